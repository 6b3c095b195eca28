// The Oracle dialect: statement rewriting and the script runner.
#include "data_fixture.h"

#include "platform/runtime/regional.h"

using data::DB_Dll;

namespace {

void makeOracle(DB_Dll &db) { db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORA;"); }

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
    EXPECT_EQ(db.ORACLE_Dicc(QStringLiteral("len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(db.ORACLE_Dicc(QStringLiteral("LEN(A)")), QStringLiteral("LEN(A)"));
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
        openDemo();
        data::gDB().gConnString += QStringLiteral("Extended Properties=ORACLE;");
        ASSERT_TRUE(data::gDB().ReintentaConectar());
        trace.clear();
    }
    QString description(const QString &id)
    {
        ado::RecordsetPtr rs = data::gDB().gCnn->Execute(
            QStringLiteral("SELECT Descripcion FROM V_TA_DEPOSITO WHERE IdDeposito = '") + id + QStringLiteral("'"));
        return rs->fields().Item(0).Value().toString();
    }
};

TEST_F(OracleScriptTest, ScriptRunsStatementByStatementInsideATransaction)
{
    QString script = QStringLiteral("BEGIN TRANSACTION\rUPDATE V_TA_DEPOSITO SET Descripcion = 'A' WHERE IdDeposito = "
                                    "'   1'\rUPDATE V_TA_DEPOSITO SET Descripcion = 'B' WHERE IdDeposito IN ('   2', "
                                    "'   3')\rCOMMIT TRANSACTION");
    long affected = 1;
    data::gDB().EjecutaConsultaSQL(script, &affected);
    EXPECT_EQ(trace, (QStringList{"UPDATE V_TA_DEPOSITO SET Descripcion = 'A' WHERE IdDeposito = '   1'",
                                  "UPDATE V_TA_DEPOSITO SET Descripcion = 'B' WHERE IdDeposito IN ('   2', '   3')"}));
    EXPECT_EQ(affected, 4);
    EXPECT_TRUE(script.isEmpty());
    EXPECT_EQ(description(QStringLiteral("   2")), QStringLiteral("B"));
}

TEST_F(OracleScriptTest, KeywordsInsideLiteralsAndBracketsDoNotSplit)
{
    QString script = QStringLiteral("SET NOCOUNT ON\r\nUPDATE V_TA_DEPOSITO SET Descripcion = 'INSERT DELETE x' WHERE "
                                    "[IdDeposito] = '   1'\r\nGO\r\nIF NOT EXISTS (SELECT 1 FROM V_TA_DEPOSITO) INSERT "
                                    "INTO V_TA_DEPOSITO (IdDeposito) VALUES ('  77')");
    data::gDB().EjecutaConsultaSQL(script);
    EXPECT_EQ(trace, (QStringList{"UPDATE V_TA_DEPOSITO SET Descripcion = 'INSERT DELETE x' WHERE \"IdDeposito\" = '   1'",
                                  "INSERT INTO V_TA_DEPOSITO (IdDeposito) VALUES ('  77')"}));
    EXPECT_EQ(description(QStringLiteral("   1")), QStringLiteral("INSERT DELETE x"));
}

TEST_F(OracleScriptTest, FailedStatementRollsBackWhatTheScriptBegan)
{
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
    EXPECT_TRUE(script.startsWith(QStringLiteral("INSERT INTO V_TA_DEPOSITO")));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(OracleScriptTest, TextWithoutKeywordsRunsNothing)
{
    QString script = QStringLiteral("SELECT * FROM V_TA_DEPOSITO");
    data::gDB().EjecutaConsultaSQL(script);
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(script, QStringLiteral("SELECT * FROM V_TA_DEPOSITO"));
}
