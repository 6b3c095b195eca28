// The action bar's style context: which INI section and value decide the
// colour style of a user and database, and the command-line database name.
#include "actionbar/modutilzelbar.h"
#include "dorvzel2/settings.h"
#include "platform/runtime/vberror.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <optional>

using namespace actionbar;

namespace {

// Each test gets its own empty program folder, a command line naming database Demo, user oper1 and
// computer pc1 from the environment, and an empty style library.
class StyleContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        dorvzel2::setProgramFolder(folder.path());
        setCommandLine(QStringLiteral("/x @dbname=Demo;@user=a"));
        setStyleLibrary({});
        qputenv("USERNAME", "oper1");
        qputenv("COMPUTERNAME", "pc1");
    }
    // The settings are process-wide, so they are reset for the tests that follow.
    void TearDown() override
    {
        dorvzel2::setProgramFolder(QString());
        setCommandLine(QString());
        setStyleLibrary({});
    }
    // The style INI file that EstiloParaContexto reads from the program folder.
    void writeIni(const QByteArray &text) { testsupport::writeBytes(folder.file("vq318kt.ini"), text); }
    testsupport::TempFolder folder;
};

} // namespace

// Each case sets up an INI text, or no file, and expects the mapped style. The mapped style is the
// stored value passed through MapearEstilo; for example, Styles=2 gives 3.
TEST_F(StyleContext, TheStoredValueOfTheFirstMatchingSectionDecides)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> ini;  // nothing: no file
        // The style after mapping, not the value stored in the file.
        int style;
    };
    const std::vector<Case> cases = {
        {"no file: the library's default 0", std::nullopt, 1},
        {"user section", "[OPER1Styles]\nStyles=2\n", 3},
        {"section names ignore case", "[oper1styles]\nstyles = 3\n", 4},
        {"computer and user", "[PC1|OPER1Styles]\nStyles=4\n", 5},
        {"user and database", "[OPER1_DEMOStyles]\nStyles=0\n", 1},
        {"the user section comes first", "[OPER1_DEMOStyles]\nStyles=0\n[OPER1Styles]\nStyles=3\n", 4},
        {"database twice", "[DEMO_DEMOStyles]\nStyles=1\n", 2},
        {"a value of 5..99 gives style 2", "[OPER1Styles]\nStyles=7\n", 2},
        {"a text counts as 0", "[OPER1Styles]\nStyles=abc\n", 1},
        {"halves round to even", "[OPER1Styles]\nStyles=2.5\n", 3},
        {"first ...Styles section of the file", "[Other]\nx=1\n[ANYStyles]\nStyles=3\n", 4},
        {"an invalid value leaves the first ...Styles section",
         "[OPER1Styles]\nStyles=150\n[ZStyles]\nStyles=3\n", 2},
        {"-1 does not count either", "[OPER1Styles]\nStyles=-1\n[ZStyles]\nStyles=3\n", 2},
        {"a number too large ends the section search", "[OPER1Styles]\nStyles=99999\n[ZStyles]\nStyles=3\n", 1},
        {"a ...Styles section without the key: the library's default", "[Xstyle]\nStyles=3\n[OPER1STYLES]\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before every case, so one case's sections never reach the next.
        QFile::remove(folder.file("vq318kt.ini"));
        if (c.ini)
            writeIni(*c.ini);
        // An empty user and database make the call use the environment's user and the command
        // line's database.
        EXPECT_EQ(EstiloParaContexto(QString(), QString()), c.style);
    }
}

TEST_F(StyleContext, FallbacksWhenTheLibraryGivesNothing)
{
    // The library is given a user function returning "oper1" and a four-argument lookup returning
    // nothing. Values then come from the bar's own fallbacks instead.
    setStyleLibrary({[] { return QStringLiteral("oper1"); },
                     [](const QString &, const QString &, const QString &, const QString &) { return QString(); }});
    EXPECT_EQ(EstiloParaContexto("", ""), 5);  // the value "4"
    // The UtilZelBar_DEMO section applies only to database Demo: it gives 3 here but not for
    // "other" below.
    writeIni("[UtilZelBar_DEMO]\nEstilo=2\n");
    EXPECT_EQ(EstiloParaContexto("", ""), 3);
    EXPECT_EQ(EstiloParaContexto("", "other"), 5);

    // A user function that throws a VbError does not make the call fail. The UtilZelBar_DEMO value
    // still decides, giving 3.
    setStyleLibrary({[]() -> QString { throw vb::VbError(5, "no user"); }, {}});
    EXPECT_EQ(EstiloParaContexto("", ""), 3);
}

TEST_F(StyleContext, TheBarsOwnContextNamesReplaceTheEnvironment)
{
    writeIni("[ANA_SALESStyles]\nStyles=3\n[OPER1Styles]\nStyles=0\n");
    // " ana " is trimmed and upper-cased, and matches ANA_SALESStyles=3, which gives 4. The OPER1
    // section below it is not consulted.
    EXPECT_EQ(EstiloParaContexto(" ana ", "Sales"), 4);
    EXPECT_EQ(EstiloParaContexto("", ""), 1);
    // Candidates come in this order: user, computer|user, user_database, computer|user_database,
    // then database_database.
    EXPECT_EQ(CandidatasStyles("ana", "sales"),
              (QStringList{"ANAStyles", "PC1|ANAStyles", "ANA_SALESStyles", "PC1|ANA_SALESStyles",
                           "SALES_SALESStyles"}));
    // Without a user only the database_database name remains.
    EXPECT_EQ(CandidatasStyles("", "sales"), QStringList{"SALES_SALESStyles"});
}

TEST(StyleMapping, StoredValuesMapToStyles)
{
    // Stored 0 to 4 give styles 1 to 5. Any other stored value, such as 5, 99 or -1, gives 2.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5},
                                                    {5, 2}, {99, 2}, {-1, 2}};
    for (auto [stored, style] : cases)
        EXPECT_EQ(MapearEstilo(stored), style) << stored;
}

TEST(CommandLine, TheValueAfterTheKey)
{
    struct Case {
        const char *line;
        const char *value;
    };
    // The key is matched without regard to case, even after other text. The value runs to ';',
    // trimmed and unquoted. A key with no '=' answers "".
    const std::vector<Case> cases = {
        {"@dbname= Demo ;@x=1", "Demo"},
        {"@DBNAME=\"My Db\";", "My Db"},
        {"a @dbname=Demo", "Demo"},
        {"@dbname Demo", ""},
        {"@dbname", ""},
        {"", ""},
        {"@other=1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValorParametroLinea("@dbname", QString::fromLatin1(c.line)), c.value) << c.line;
}

TEST(Folders, NormalisedWithOneTrailingSeparator)
{
    // Surrounding spaces are trimmed and one separator is added when missing. An existing
    // backslash is kept, and a blank folder stays empty.
    EXPECT_EQ(NormalizarCarpeta("  /opt/app "), "/opt/app/");
    EXPECT_EQ(NormalizarCarpeta("/opt/app/"), "/opt/app/");
    EXPECT_EQ(NormalizarCarpeta("C:\\app\\"), "C:\\app\\");
    EXPECT_EQ(NormalizarCarpeta("   "), "");
}
