// The Oracle dialect: statement rewriting and the script runner.
#include "data_fixture.h"

#include "platform/runtime/regional.h"

using data::DB_Dll;

namespace {

// ORACLE_Dicc rewrites only when the connection string names the Oracle provider; a SQLOLEDB
// string returns the text unchanged, as checked at the end of the first test.
void makeOracle(DB_Dll &db) { db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORA;"); }

// Day-first order with dd/MM/yyyy, so '31/12/2024' is read as a date and wrapped in TO_DATE with
// DD/MM/YYYY.
vb::RegionalSettings dayMonthYear()
{
    vb::RegionalSettings rs = vb::regional();
    rs.dateOrder = vb::DateOrder::DMY;
    rs.shortDatePattern = QStringLiteral("dd/MM/yyyy");
    return rs;
}

} // namespace

TEST_F(DataTest, OracleRewritingRules)
{
    const vb::RegionalGuard regional(dayMonthYear());
    struct Case {
        QString in, out;
    };
    // TOP n becomes a ROWNUM <= n condition, joined to an existing WHERE with that WHERE
    // bracketed, or placed in a new WHERE before GROUP BY or ORDER BY. Other rules: [name] becomes
    // "name", date literals become TO_DATE, = '' becomes IS NULL in the WHERE part only, CONVERT
    // with style 103 becomes TO_CHAR in DD/MM/YYYY, and text that is no date stays quoted as
    // given.
    const std::vector<Case> cases = {
        {"SELECT TOP 10 CODIGO FROM MA_CUENTAS WHERE X = 1 ORDER BY CODIGO",
         "SELECT CODIGO FROM MA_CUENTAS WHERE (X = 1) AND (ROWNUM <= 10) ORDER BY CODIGO"},
        // The limit is joined as a condition: an OR of the statement's own stays inside its brackets,
        // and a TOP inside a literal or a sub-query is not the statement's.
        {"SELECT TOP 2 A FROM T WHERE B = 1 OR B = 2 ORDER BY A", "SELECT A FROM T WHERE (B = 1 OR B = 2) AND (ROWNUM <= 2) ORDER BY A"},
        {"SELECT (SELECT TOP 1 X FROM U) AS M, 'top 9' FROM T", "SELECT (SELECT TOP 1 X FROM U) AS M, 'top 9' FROM T"},
        {"SELECT TOP 5 A FROM T", "SELECT A FROM T WHERE (ROWNUM <= 5)"},
        {"SELECT TOP 3 A, COUNT(*) FROM T GROUP BY A", "SELECT A, COUNT(*) FROM T WHERE (ROWNUM <= 3) GROUP BY A"},
        {"SELECT A, LEN  (B), LEN(C),LEN(D) FROM T", "SELECT A, LENGTH(B), LENGTH(C),LEN(D) FROM T"},
        {"SELECT [Mi Campo] FROM [Mi Tabla]", "SELECT \"Mi Campo\" FROM \"Mi Tabla\""},
        {"SELECT * FROM T WHERE F = '31/12/2024' OR G = '31/12/2024'",
         "SELECT * FROM T WHERE F = TO_DATE('31/12/2024','DD/MM/YYYY') OR G = TO_DATE('31/12/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE N = 'abc' AND M = '12'", "SELECT * FROM T WHERE N = 'abc' AND M = '12'"},
        {"SELECT Charindex('a', B) FROM T", "SELECT InStr('a', B) FROM T"},
        {"SELECT CONVERT(NVARCHAR, F, 103), CONVERT(INT, N) FROM T",
         "SELECT TO_CHAR( F, 'DD/MM/YYYY'), TO_NUMBER( N) FROM T"},
        {"SELECT A = '' FROM T WHERE B = '' AND C=''", "SELECT A = '' FROM T WHERE B  IS NULL  AND C IS NULL "},
        {"SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
    };
    DB_Dll db;
    makeOracle(db);
    for (const Case &c : cases)
        EXPECT_EQ(db.ORACLE_Dicc(c.in), c.out) << c.in.toStdString();
    // A text that is only a function name maps through the dictionary directly.
    EXPECT_EQ(db.ORACLE_Dicc(QStringLiteral("len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(db.ORACLE_Dicc(QStringLiteral("LEN(A)")), QStringLiteral("LEN(A)"));
    // An unclosed literal and a TOP with nothing after its number both raise VbError 5.
    for (const char *bad : {"SELECT * FROM T WHERE A = 'abc", "SELECT TOP 10"}) {
        try {
            db.ORACLE_Dicc(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const vb::VbError &e) {
            EXPECT_EQ(e.number(), 5);
        }
    }

    DB_Dll sqlServer;
    sqlServer.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=s;");
    EXPECT_EQ(sqlServer.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LEN"));
    EXPECT_EQ(sqlServer.ORACLE_Dicc(cases.front().in), cases.front().in);
}

TEST_F(DataTest, OracleFilterDropsWhatOracleCannotRun)
{
    DB_Dll db;
    // filtra empties both its result and the string passed in for statements Oracle cannot run,
    // and returns any other statement unchanged; the connection string plays no part here.
    for (const char *dropped : {"SET NOCOUNT ON", "IF NOT EXISTS (SELECT 1 FROM T)"}) {
        QString s = QString::fromLatin1(dropped);
        EXPECT_EQ(data::DbDllTestAccess::filtra(db, s), QString());
        EXPECT_TRUE(s.isEmpty());
    }
    QString kept = QStringLiteral("UPDATE T SET A = 1");
    EXPECT_EQ(data::DbDllTestAccess::filtra(db, kept), kept);
}

// The script runner on the embedded database: a connection string naming
// ORACLE sends statements through it.
class OracleScriptTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // openDemo gives the embedded database; appending ORACLE as extended properties and
        // reconnecting makes EjecutaConsultaSQL run scripts statement by statement.
        openDemo();
        data::gDB().gConnString += QStringLiteral("Extended Properties=ORACLE;");
        ASSERT_TRUE(data::gDB().ReintentaConectar());
        // trace is cleared after setup so each test sees only its own statements.
        trace.clear();
    }
    QString description(const QString &id)
    {
        // Ids are padded to four characters, so the caller passes them padded and they go inside
        // the quotes as given.
        ado::RecordsetPtr rs = data::gDB().gCnn->Execute(
            QStringLiteral("SELECT Descripcion FROM V_TA_DEPOSITO WHERE IdDeposito = '") + id + QStringLiteral("'"));
        return rs->fields().Item(0).Value().toString();
    }
};

TEST_F(OracleScriptTest, ScriptRunsStatementByStatementInsideATransaction)
{
    // The script is split into its UPDATE statements, each sent on its own; BEGIN and COMMIT
    // TRANSACTION never appear in the trace.
    QString script = QStringLiteral("BEGIN TRANSACTION\rUPDATE V_TA_DEPOSITO SET Descripcion = 'A' WHERE IdDeposito = "
                                    "'   1'\rUPDATE V_TA_DEPOSITO SET Descripcion = 'B' WHERE IdDeposito IN ('   2', "
                                    "'   3')\rCOMMIT TRANSACTION");
    long affected = 1;
    data::gDB().EjecutaConsultaSQL(script, &affected);
    EXPECT_EQ(trace, (QStringList{"UPDATE V_TA_DEPOSITO SET Descripcion = 'A' WHERE IdDeposito = '   1'",
                                  "UPDATE V_TA_DEPOSITO SET Descripcion = 'B' WHERE IdDeposito IN ('   2', '   3')"}));
    EXPECT_EQ(affected, 4);
    // A script that runs to its end is consumed: the string passed by reference ends empty.
    EXPECT_TRUE(script.isEmpty());
    EXPECT_EQ(description(QStringLiteral("   2")), QStringLiteral("B"));
}

TEST_F(OracleScriptTest, KeywordsInsideLiteralsAndBracketsDoNotSplit)
{
    // SET NOCOUNT ON is dropped, GO is never sent, the IF NOT EXISTS test is dropped leaving its
    // INSERT, and [IdDeposito] reaches the server as "IdDeposito".
    QString script = QStringLiteral("SET NOCOUNT ON\r\nUPDATE V_TA_DEPOSITO SET Descripcion = 'INSERT DELETE x' WHERE "
                                    "[IdDeposito] = '   1'\r\nGO\r\nIF NOT EXISTS (SELECT 1 FROM V_TA_DEPOSITO) INSERT "
                                    "INTO V_TA_DEPOSITO (IdDeposito) VALUES ('  77')");
    data::gDB().EjecutaConsultaSQL(script);
    EXPECT_EQ(trace, (QStringList{"UPDATE V_TA_DEPOSITO SET Descripcion = 'INSERT DELETE x' WHERE \"IdDeposito\" = '   1'",
                                  "INSERT INTO V_TA_DEPOSITO (IdDeposito) VALUES ('  77')"}));
    // The keywords inside the literal reach the column as plain text.
    EXPECT_EQ(description(QStringLiteral("   1")), QStringLiteral("INSERT DELETE x"));
}

TEST_F(OracleScriptTest, FailedStatementRollsBackWhatTheScriptBegan)
{
    // The INSERT fails, so the UPDATE before it is rolled back and the last UPDATE never runs.
    QString script = QStringLiteral("BEGIN TRANSACTION\rUPDATE V_TA_DEPOSITO SET Descripcion = 'A' WHERE IdDeposito = "
                                    "'   1'\rINSERT INTO V_TA_DEPOSITO (IdDeposito) VALUES ('   2')\rUPDATE V_TA_DEPOSITO "
                                    "SET Descripcion = 'C'\rCOMMIT TRANSACTION");
    const QString before = description(QStringLiteral("   1"));
    trace.clear();
    data::gDB().EjecutaConsultaSQL(script);
    EXPECT_EQ(trace.size(), 2);   // nothing runs after the failed statement
    ASSERT_GE(data::gDB().gCnn->errors().Count(), 1);
    EXPECT_EQ(data::gDB().gCnn->errors().Item(0).NativeError, 2627);
    EXPECT_EQ(description(QStringLiteral("   1")), before);
    // On failure the script is left starting at the failed statement, so the caller sees what did
    // not run.
    EXPECT_TRUE(script.startsWith(QStringLiteral("INSERT INTO V_TA_DEPOSITO")));
    // The failure is reported through the connection's errors, not through a box.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(OracleScriptTest, TextWithoutKeywordsRunsNothing)
{
    // A lone SELECT is not a statement the runner sends: nothing runs and the text stays as given.
    QString script = QStringLiteral("SELECT * FROM V_TA_DEPOSITO");
    data::gDB().EjecutaConsultaSQL(script);
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(script, QStringLiteral("SELECT * FROM V_TA_DEPOSITO"));
}

// The textual rules read the statement's own text, never a literal or a comment: a
// literal keeps its value, and a comment reaches the server as the blank T-SQL reads
// it as.
TEST_F(DataTest, OracleRulesLeaveLiteralsAndCommentsAlone)
{
    const vb::RegionalGuard regional(dayMonthYear());
    struct Case {
        QString in, out;
    };
    const std::vector<Case> cases = {
        {"SELECT ISNULL(A,0), 'ISNULL( [x] Charindex SUBSTRING(' FROM [T]",
         "SELECT NVL(A,0), 'ISNULL( [x] Charindex SUBSTRING(' FROM \"T\""},
        {"SELECT * FROM T WHERE N = '= ''x''' AND M = '' AND D >= ''",
         "SELECT * FROM T WHERE N = '= ''x''' AND M  IS NULL  AND D >= ''"},
        {"SELECT CONVERT(NVARCHAR, F, 103), 'TO_CHAR(103' FROM T", "SELECT TO_CHAR( F, 'DD/MM/YYYY'), 'TO_CHAR(103' FROM T"},
        {"SELECT * FROM T /* F = '31/12/2024' */ WHERE F = '31/12/2024'",
         "SELECT * FROM T   WHERE F = TO_DATE('31/12/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE F = TO_DATE('31/12/2024', 'DD/MM/YYYY')",
         "SELECT * FROM T WHERE F = TO_DATE('31/12/2024', 'DD/MM/YYYY')"},
        {"SELECT A FROM T /* x /* y */ OR 1 = 1 */ WHERE B = 1", "SELECT A FROM T   WHERE B = 1"},
        {"SELECT A FROM T WHERE B = 1 -- nota\r AND C = 2", "SELECT A FROM T WHERE B = 1  \r AND C = 2"},
        {"SELECT [a]]b] FROM T", "SELECT \"a]b\" FROM T"},
    };
    DB_Dll db;
    makeOracle(db);
    for (const Case &c : cases)
        EXPECT_EQ(db.ORACLE_Dicc(c.in).toStdString(), c.out.toStdString()) << c.in.toStdString();
    // An unclosed comment or bracket raises VbError 5 like an unclosed literal.
    for (const char *bad : {"SELECT * FROM T /* sin cerrar", "SELECT [A FROM T"}) {
        try {
            db.ORACLE_Dicc(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const vb::VbError &e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
    // What is dropped is dropped for its own words, not for a literal's.
    QString kept = QStringLiteral("UPDATE T SET A = 'IF NOT EXISTS' /* SET NOCOUNT */");
    EXPECT_EQ(data::DbDllTestAccess::filtra(db, kept), kept);
}

// A script's carriage return becomes a blank in its code only: a literal keeps it,
// and a line comment it ended still ends there. A keyword in a comment or a literal
// splits nothing.
TEST_F(OracleScriptTest, ScriptKeepsLiteralsAndEndsCommentsWhereTheyEnd)
{
    // Deposit 2's description is kept to prove each statement's WHERE still limits it to deposit
    // 1.
    const QString antes2 = description(QStringLiteral("   2"));
    struct Case {
        const char *script;
        const char *descripcion1;   // deposit 1's description after it
    };
    // A CR inside a literal stays; a line comment's CR ends it, so WHERE still applies; DELETE in
    // a comment splits nothing; SET NOCOUNT inside a literal is not filtered.
    const Case cases[] = {
        {"UPDATE V_TA_DEPOSITO SET Descripcion = 'A\rB' WHERE IdDeposito = '   1'", "A\rB"},
        {"UPDATE V_TA_DEPOSITO SET Descripcion = 'C' -- nota\rWHERE IdDeposito = '   1'", "C"},
        {"UPDATE V_TA_DEPOSITO SET Descripcion = 'D' /* DELETE FROM V_TA_DEPOSITO */ WHERE IdDeposito = '   1'", "D"},
        {"UPDATE V_TA_DEPOSITO SET Descripcion = 'SET NOCOUNT ON' WHERE IdDeposito = '   1'", "SET NOCOUNT ON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        QString script = QString::fromLatin1(c.script);
        data::gDB().EjecutaConsultaSQL(script);
        EXPECT_EQ(description(QStringLiteral("   1")), QString::fromLatin1(c.descripcion1));
        EXPECT_EQ(description(QStringLiteral("   2")), antes2);
    }
    EXPECT_TRUE(boxes().isEmpty());
}
