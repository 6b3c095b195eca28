// The demo's action-bar icons: each command's disabled picture is a greyed copy of
// its normal one, lighter than black and without colour, beside the coloured forms.
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kTema = QStringLiteral("/usr/share/icons/Adwaita/24x24");

bool correr(const QStringList &args, QString *salida = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("bash"), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (salida)
        *salida = QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}

// The mean intensity of the visible pixels, and whether any carries colour.
struct Tono { double intensidad = 0; bool color = false; int visibles = 0; };
Tono tonoDe(const QImage &imagen)
{
    Tono t;
    const QImage im = imagen.convertToFormat(QImage::Format_ARGB32);
    double suma = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QRgb p = im.pixel(x, y);
            if (qAlpha(p) < 64)
                continue;
            ++t.visibles;
            suma += qGray(p);
            if (std::abs(qRed(p) - qGreen(p)) > 12 || std::abs(qGreen(p) - qBlue(p)) > 12)
                t.color = true;
        }
    t.intensidad = t.visibles ? suma / t.visibles : 0;
    return t;
}

TEST(IconosDemo, EachDisabledIconIsAGreyedCopyOfItsNormalOne)
{
    if (!QDir(kTema + QStringLiteral("/legacy")).exists())
        GTEST_SKIP() << "adwaita-icon-theme is not installed";
    testsupport::TempFolder temp;
    const QString carpeta = temp.file(QStringLiteral("img_menu"));
    QDir().mkpath(carpeta);
    // What an earlier set-up left (the theme's black symbolic icon) is made again;
    // an installation's own disabled picture is kept.
    QFile::copy(kTema + QStringLiteral("/actions/document-new-symbolic.symbolic.png"), carpeta + QStringLiteral("/NUEVO_dis.png"));
    testsupport::writeBytes(carpeta + QStringLiteral("/GRABAR_dis.png"), QByteArray("propio"));
    QString errores;
    ASSERT_TRUE(correr({QStringLiteral(ORB_SOURCE_DIR "/scripts/demo-icons.sh"), carpeta, QStringLiteral(ORB_ICONO_GRIS)},
                       &errores))
        << errores.toStdString();
    EXPECT_EQ(testsupport::readBytes(carpeta + QStringLiteral("/GRABAR_dis.png")), QByteArray("propio"));
    for (const char *clave : {"NUEVO", "BORRAR", "CERRAR", "CONSULTAR"}) {
        const QString base = carpeta + QLatin1Char('/') + QString::fromLatin1(clave);
        const QImage normal(base + QStringLiteral(".png"));
        const QImage gris(base + QStringLiteral("_dis.png"));
        ASSERT_FALSE(normal.isNull()) << clave;
        ASSERT_FALSE(gris.isNull()) << clave;
        EXPECT_EQ(gris.size(), normal.size()) << clave;
        const Tono tn = tonoDe(normal), tg = tonoDe(gris);
        EXPECT_TRUE(tn.color) << clave;   // the enabled form keeps its colours
        EXPECT_FALSE(tg.color) << clave;
        EXPECT_GT(tg.visibles, 0) << clave;
        // Lighter than the black symbolic icons, and softer than the coloured form.
        EXPECT_GT(tg.intensidad, 120) << clave;
        EXPECT_GT(tg.intensidad, tn.intensidad) << clave;
    }
}

TEST(IconosDemo, TheGreyingToolSaysWhatItCouldNotReadOrWrite)
{
    testsupport::TempFolder temp;
    const QString roto = temp.file(QStringLiteral("roto.png"));
    testsupport::writeBytes(roto, QByteArray("no es un png"));
    QProcess p;
    p.start(QStringLiteral(ORB_ICONO_GRIS), {roto, temp.file(QStringLiteral("gris.png"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(roto));
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("gris.png"))));

    // A pipe planted in the icon's place is refused at once, never waited on.
    const QString tuberia = temp.file(QStringLiteral("NUEVO.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    p.start(QStringLiteral(ORB_ICONO_GRIS), {tuberia, temp.file(QStringLiteral("gris.png"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(tuberia));
}

} // namespace
