// The widths file is shared by every clerk of the office and every program of the
// family: processes that save their tables' widths at the same moment each keep every
// other line of the file, and the file keeps its permissions, so that the other users
// keep reading it.
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

QSet<QByteArray> lineasDe(const QByteArray &bytes)
{
    QSet<QByteArray> out;
    for (const QByteArray &l : bytes.split('\n'))
        out.insert(l.endsWith('\r') ? l.chopped(1) : l);
    return out;
}

mode_t modo(const QString &ruta)
{
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

// Three processes save the widths of their own tables a hundred times each over a file
// that holds 300 other tables' lines (in the forms other programs write them): every
// other line is there at every read made meanwhile and at the end, every save that
// reported success is in the file (read back at once by its process, and the last one
// at the end), the file keeps the permissions it had, and no work file is left.
TEST(AnchosEntreProcesos, SavesOfSeveralProcessesAtOnceKeepEveryOtherLineEverySaveAndTheMode)
{
    testsupport::TempFolder folder;
    const QString archivo = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    QList<QByteArray> otras;
    QByteArray contenido;
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray l = i % 3 == 0   ? "\"OTRA" + n + "\",\"" + n + "|1500|\""
                             : i % 3 == 1 ? "OTRA" + n + "," + n + "|700|"
                                          : "\"Otra " + n + "\", \"1439," + n + "|\"";
        otras << l;
        contenido += l + "\r\n";
    }
    testsupport::writeBytes(archivo, contenido);
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0664), 0);

    const QStringList tablas = {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")};
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (const QString &t : tablas) {
        hijos.push_back(std::make_unique<QProcess>());
        hijos.back()->start(QStringLiteral(ANCHOS_HIJO), {folder.path(), t, QStringLiteral("100")});
        ASSERT_TRUE(hijos.back()->waitForStarted(30000));
    }
    // Reads while the saves go on: each finds every other line.
    int lecturas = 0, incompletas = 0;
    const auto faltan = [&] {
        const QSet<QByteArray> hay = lineasDe(testsupport::readBytes(archivo));
        int n = 0;
        for (const QByteArray &l : otras)
            n += hay.contains(l) ? 0 : 1;
        return n;
    };
    for (bool corriendo = true; corriendo;) {
        corriendo = false;
        for (auto &h : hijos)
            if (h->state() != QProcess::NotRunning && !h->waitForFinished(1))
                corriendo = true;
        ++lecturas;
        if (faltan() > 0)
            ++incompletas;
    }
    EXPECT_EQ(incompletas, 0) << "of " << lecturas << " reads made while the saves went on";

    for (size_t i = 0; i < hijos.size(); ++i) {
        const QString salida = QString::fromUtf8(hijos[i]->readAllStandardOutput() + hijos[i]->readAllStandardError());
        SCOPED_TRACE(tablas[int(i)].toStdString());
        EXPECT_EQ(hijos[i]->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(hijos[i]->exitCode(), 0);
        EXPECT_TRUE(salida.contains(QStringLiteral("FIN\n"))) << salida.toStdString();
        EXPECT_EQ(salida.count(QStringLiteral("GUARDADO ")), 100) << salida.toStdString();
    }
    const QByteArray final = testsupport::readBytes(archivo);
    const QSet<QByteArray> hay = lineasDe(final);
    EXPECT_EQ(faltan(), 0);
    for (const QString &t : tablas) {
        EXPECT_TRUE(hay.contains("\"" + t.toLatin1() + "\",\"100|\"")) << t.toStdString();
        EXPECT_EQ(final.count("\"" + t.toLatin1() + "\","), 1) << t.toStdString();
    }
    EXPECT_EQ(modo(archivo), mode_t(0664));
    // Nothing but the file and its lock stands in the folder: no work file is left.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral(".CONSULTASLEN.VML.lock"), QStringLiteral("CONSULTASLEN.VML")}));
}
