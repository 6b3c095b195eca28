/*
 * Tests the INI reader and writer and the program-folder lookup. A fixture points the program
 * folder at a new temporary folder before each test and clears it afterwards, so relative names
 * given to ClsIni and resolveProgramFile resolve inside that folder. The cases check that file,
 * section and key names match regardless of letter case and that both UTF-8 and Latin-1 files are
 * read. They also check that writes leave other lines alone and that the setter overrides
 * ORB_PROGRAM_FOLDER.
 */
#include "dorvzel2/dorvzel2.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { dorvzel2::setProgramFolder(temp.path()); }
    // Setting an empty folder drops the override, so later tests, including the one reading the
    // environment variable, see the default lookup again.
    void TearDown() override { dorvzel2::setProgramFolder({}); }
    TempFolder temp;
};

} // namespace

TEST_F(ProgramFolderTest, LeerIniReadsWindowsIniFiles)
{
    // The file mixes the cases the reader must handle: a UTF-8 byte-order mark, CRLF ends, spaces
    // around a value, an empty value, and a commented-out key ahead of a real one in other case.
    // It also has a quoted value, UTF-8 text, and a second [general] section whose Servidor must
    // not win over the first.
    const QByteArray ini = "\xEF\xBB\xBF"
                           "; configuracion del puesto\r\n"
                           "[General]\r\n"
                           "Servidor = SRV01 \r\n"
                           "Vacio=\r\n"
                           "\r\n"
                           "[PC01|JUAN|GESTION]\r\n"
                           ";Styles=9\r\n"
                           "styles=3\r\n"
                           "Fuente=\"Arial Narrow\"\r\n"
                           "Empresa=Compa\xC3\xB1ia\r\n"
                           "[general]\r\n"
                           "Servidor=OTRO\r\n";
    // The file is written in upper case while the cases ask for vq318kt.ini, so the file name must
    // match regardless of case.
    testsupport::writeBytes(temp.file(QStringLiteral("VQ318KT.INI")), ini);

    struct Case { QString file, section, key, def, expected; };
    // The default comes back only when the file, section or key is missing; a key present with an
    // empty value returns empty, as the Vacio case with default x shows.
    const Case cases[] = {
        {QStringLiteral("vq318kt.ini"), QStringLiteral("GENERAL"), QStringLiteral("servidor"), QString(), QStringLiteral("SRV01")},
        {QStringLiteral("vq318kt.ini"), QStringLiteral("pc01|juan|gestion"), QStringLiteral("STYLES"), QStringLiteral("0"), QStringLiteral("3")},
        {QStringLiteral("vq318kt.ini"), QStringLiteral("PC01|JUAN|GESTION"), QStringLiteral("Fuente"), QString(), QStringLiteral("Arial Narrow")},
        {QStringLiteral("vq318kt.ini"), QStringLiteral("PC01|JUAN|GESTION"), QStringLiteral("Empresa"), QString(), QStringLiteral("Compañia")},
        {QStringLiteral("vq318kt.ini"), QStringLiteral("General"), QStringLiteral("Vacio"), QStringLiteral("x"), QString()},
        {QStringLiteral("vq318kt.ini"), QStringLiteral("General"), QStringLiteral("NoEsta"), QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("vq318kt.ini"), QStringLiteral("NoEsta"), QStringLiteral("Servidor"), QStringLiteral("d"), QStringLiteral("d")},
        {QStringLiteral("noexiste.ini"), QStringLiteral("General"), QStringLiteral("Servidor"), QStringLiteral("0"), QStringLiteral("0")},
    };
    dorvzel2::ClsIni reader;
    for (const Case &c : cases)
        EXPECT_EQ(reader.LeerIni(c.file, c.section, c.key, c.def), c.expected)
            << c.section.toStdString() << "/" << c.key.toStdString();
}

TEST_F(ProgramFolderTest, AnsiFileAndWriterKeepsTheRest)
{
    const QString path = temp.file(QStringLiteral("puesto.ini"));
    testsupport::writeBytes(path, "[Datos]\nNombre=Pe\xF1" "a\n; nota\nOtro=1\n[Resto]\nA=B\n");
    dorvzel2::ClsIni ini;
    EXPECT_EQ(ini.LeerIni(path, QStringLiteral("datos"), QStringLiteral("nombre")), QStringLiteral("Peña"));

    // Each write either updates a key in place, or appends a new key at the end of its section
    // before the next header, or adds a missing section at the end; the CRLF inside the value
    // becomes one space so the entry stays on one line.
    ASSERT_TRUE(ini.EscribirIni(path, QStringLiteral("DATOS"), QStringLiteral("Otro"), QStringLiteral("2")));
    ASSERT_TRUE(ini.EscribirIni(path, QStringLiteral("Datos"), QStringLiteral("Nuevo"), QStringLiteral("año")));
    ASSERT_TRUE(ini.EscribirIni(path, QStringLiteral("Mas"), QStringLiteral("K"), QStringLiteral("v\r\nw")));
    EXPECT_EQ(testsupport::readBytes(path),
              QByteArray("[Datos]\nNombre=Pe\xF1" "a\n; nota\nOtro=2\nNuevo=a\xF1o\n[Resto]\nA=B\n[Mas]\nK=v w\n"));
}

TEST_F(ProgramFolderTest, ProgramFilesResolveWhateverTheirLetterCase)
{
    testsupport::writeBytes(temp.file(QStringLiteral("BASES.TXT")), "x");
    QDir(temp.path()).mkdir(QStringLiteral("Styles"));
    testsupport::writeBytes(temp.file(QStringLiteral("Styles/Azul.cjstyles")), "x");

    struct Case { QString name; QString expected; };
    const Case cases[] = {
        {QStringLiteral("bases.txt"), temp.file(QStringLiteral("BASES.TXT"))},
        {QStringLiteral("Bases.Txt"), temp.file(QStringLiteral("BASES.TXT"))},
        {temp.path() + QStringLiteral("/bases.TXT"), temp.file(QStringLiteral("BASES.TXT"))},
        {QStringLiteral("styles\\AZUL.CJSTYLES"), temp.file(QStringLiteral("Styles/Azul.cjstyles"))},
        {QStringLiteral("VMERR.LOG"), temp.file(QStringLiteral("VMERR.LOG"))}, // none: as spelled
    };
    // Bare names, absolute paths inside the folder and backslash subpaths all resolve to the
    // spelling on disk; a name with no match is joined to the folder as given.
    for (const Case &c : cases)
        EXPECT_EQ(dorvzel2::resolveProgramFile(c.name), c.expected) << c.name.toStdString();
    EXPECT_EQ(dorvzel2::gSistema().CarpetaPrograma(), QDir::cleanPath(temp.path()));
}

// This test uses no fixture, so it must clear both the setter and the environment variable itself
// before checking the fallback to the executable's folder.
TEST(ProgramFolder, EnvironmentVariableAndSetter)
{
    TempFolder a, b;
    qputenv("ORB_PROGRAM_FOLDER", a.path().toUtf8());
    EXPECT_EQ(dorvzel2::programFolder(), QDir::cleanPath(a.path()));
    dorvzel2::setProgramFolder(b.path());
    EXPECT_EQ(dorvzel2::programFolder(), QDir::cleanPath(b.path()));
    dorvzel2::setProgramFolder({});
    qunsetenv("ORB_PROGRAM_FOLDER");
    EXPECT_EQ(dorvzel2::programFolder(), QCoreApplication::applicationDirPath());
}
