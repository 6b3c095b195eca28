// The faces the windows draw with: every face a window, a skin or the INI names is
// drawn by the installed family of its metrics, whatever family the desktop gives
// for sans-serif, and the application font is the windows' own from the start.
#include "platform/ui/fuentes.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString dibujada(const QFont &f) { return QFontInfo(f).family(); }

} // namespace

TEST(Fuentes, EveryFaceTheWindowsNameIsDrawnByTheFamilyOfItsMetrics)
{
    const struct {
        const char *cara, *familia;
    } casos[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Arial Rounded MT Bold", "Liberation Sans"},
        {"sans-serif", "Liberation Sans"},
        {"", "Liberation Sans"},
        {"Comic Sans MS", "Liberation Sans"},   // a face of another desktop, absent here
        {"Times New Roman", "Liberation Serif"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Courier New", "Liberation Mono"},
        {"DejaVu Sans", "DejaVu Sans"},         // a family this computer has keeps its own face
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cara);
        const QFont f = ui::fuenteDeCara(QString::fromLatin1(c.cara), 9);
        EXPECT_EQ(dibujada(f), QString::fromLatin1(c.familia));
        EXPECT_EQ(f.pointSizeF(), 9);
    }
    // No size given: the application font's.
    EXPECT_EQ(ui::fuenteDeCara(QStringLiteral("Tahoma")).pointSizeF(), ui::kPuntosVentanas);
}

// Nothing of the program called for it: the application font is the windows' own
// from the moment the application started, so a window shown by any host (or a
// test) lays out as designed; a face reached by its name alone, as a skin names it,
// is drawn by the same family.
TEST(Fuentes, TheApplicationFontIsTheWindowsOwnFromTheStart)
{
    EXPECT_EQ(dibujada(QApplication::font()), ui::kCaraVentanas);
    EXPECT_EQ(QApplication::font().pointSizeF(), ui::kPuntosVentanas);
    QPushButton boton(QStringLiteral("&Buscar"));
    EXPECT_EQ(dibujada(boton.font()), ui::kCaraVentanas);
    QLabel etiqueta(QStringLiteral("Fecha"));
    etiqueta.setStyleSheet(QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 9pt; }"));
    etiqueta.ensurePolished();
    EXPECT_EQ(dibujada(etiqueta.font()), QStringLiteral("Liberation Sans"));

    // Asked again with the same face and size it changes nothing; another size is taken.
    ui::instalarFuentes();
    EXPECT_EQ(QApplication::font().pointSizeF(), ui::kPuntosVentanas);
    ui::instalarFuentes(QStringLiteral("Tahoma"), 10);
    EXPECT_EQ(dibujada(QApplication::font()), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font().pointSizeF(), 10);
    ui::instalarFuentes();
    EXPECT_EQ(QApplication::font().pointSizeF(), ui::kPuntosVentanas);
}

// The run under tests/support/otra_sans.conf means something only when that
// configuration does give another family for sans-serif.
TEST(Fuentes, TheOtherSansSerifRunHasAnotherDefaultFamily)
{
    if (!qEnvironmentVariable("FONTCONFIG_FILE").endsWith(QLatin1String("otra_sans.conf")))
        GTEST_SKIP() << "only under tests/support/otra_sans.conf";
    const QString fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
    if (fcMatch.isEmpty())
        GTEST_SKIP() << "fc-match is not installed";
    QProcess p;
    p.start(fcMatch, {QStringLiteral("-f"), QStringLiteral("%{family}"), QStringLiteral("sans-serif")});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString familia = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_FALSE(familia.isEmpty());
    EXPECT_FALSE(familia.startsWith(QLatin1String("Liberation"))) << familia.toStdString();
    EXPECT_EQ(dibujada(QApplication::font()), ui::kCaraVentanas);
}
