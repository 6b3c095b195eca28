// Schema upkeep: tables and columns that exist, and adding a missing column.
#include "data_fixture.h"

#include "platform/runtime/regional.h"

using data::gDB;

// Schema upkeep on both ways to the database: the embedded engine and unixODBC
// (its SQLite driver standing in for the server).
enum class Motor { Embebido, Odbc };

// Runs each schema test on both engines; for Odbc the demo opened by the base fixture is closed
// and reopened through the SQLite driver with the same file.
class SchemaTest : public DataTest, public ::testing::WithParamInterface<Motor> {
protected:
    void openDemo()
    {
        DataTest::openDemo();
        // The embedded engine needs nothing beyond the base fixture's open.
        if (GetParam() != Motor::Odbc)
            return;
        data::DB_Dll &g = gDB();
        const QString path = g.gDBName;
        g.gCnn->Close();
        // The file path comes from gDBName as left by the base openDemo; a failed ASSERT here only
        // leaves this helper.
        g.OpenServerADODB(false, 3, QStringLiteral("Driver=SQLite3;Database=") + path + QLatin1Char(';'), false, false);
        ASSERT_TRUE(g.gOpenFlag);
        ASSERT_EQ(g.gCnn->State(), ado::adStateOpen);
        ASSERT_TRUE(g.gConnString.startsWith(QStringLiteral("Driver=SQLite3")));
        // Records and trace are cleared after the reopen so its statements and boxes are not
        // counted.
        scripted.clearRecords();
        trace.clear();
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, SchemaTest, ::testing::Values(Motor::Embebido, Motor::Odbc),
                         [](const ::testing::TestParamInfo<Motor> &i) {
                             // Names each instance "Embebido" or "Odbc" in the test names.
                             return std::string(i.param == Motor::Odbc ? "Odbc" : "Embebido");
                         });

TEST_P(SchemaTest, TablesAndColumnsFromTheSchema)
{
    openDemo();
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    // Table names are matched after trimming and without regard to case; a schema-qualified name
    // is not found.
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral(" ta_usuarios ")));
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral("VT_MA_ARTICULOS")));   // a view
    EXPECT_FALSE(gDB().ExisteTablaDB(QStringLiteral("dbo.TA_USUARIOS")));
    EXPECT_FALSE(gDB().ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("TA_USUARIOS"), QStringLiteral(" administrador")));
    EXPECT_FALSE(gDB().ExisteCampoDB(QStringLiteral("TA_USUARIOS"), QStringLiteral("NoHay")));
    // With this provider set, the test expects ExisteCampoDB to answer true even for a missing
    // column.
    gDB().gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("TA_USUARIOS"), QStringLiteral("NoHay")));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(SchemaTest, AddsAMissingColumn)
{
    openDemo();
    EXPECT_TRUE(gDB().VerCampoDB(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Peso"), true, QStringLiteral("int"),
                                 false, 0));
    // The statement adds the dbo. schema, Not Null and a default constraint named
    // DF_<table>_<column>, with two spaces before CONSTRAINT.
    EXPECT_EQ(trace.last(),
              QStringLiteral("ALTER TABLE dbo.V_TA_DEPOSITO ADD Peso int Not Null  CONSTRAINT DF_V_TA_DEPOSITO_Peso DEFAULT (0)"));
    EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Peso")));
    trace.clear();
    // The column now exists and the second table is missing; both calls return true and nothing is
    // run.
    EXPECT_TRUE(gDB().VerCampoDB(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Peso"), true, QStringLiteral("int")));
    EXPECT_TRUE(gDB().VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("Peso"), true, QStringLiteral("int")));
    EXPECT_TRUE(trace.isEmpty());
    gDB().AddField(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Nota"), QStringLiteral("varchar(20)"), true);
    // A nullable column without a default gives "Null " with a trailing space.
    EXPECT_EQ(trace.last(), QStringLiteral("ALTER TABLE dbo.V_TA_DEPOSITO ADD Nota varchar(20) Null "));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(SchemaTest, NumericDefaultIsWrittenInSqlFormOnADecimalCommaWorkstation)
{
    // Under decimal-comma settings defaults must still be written with a point: 0.5 stays 0.5, a
    // Currency scaled -12345 becomes -1.2345, and a quoted string keeps its comma.
    const vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    openDemo();
    struct Case { const char *campo; vb::Variant defecto; const char *sql; };
    const std::vector<Case> cases = {
        {"Tasa", 0.5, "DEFAULT (0.5)"},
        {"Saldo", vb::Variant(vb::Currency::fromScaled(-12345)), "DEFAULT (-1.2345)"},
        {"Texto", "'a,b'", "DEFAULT ('a,b')"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.campo);
        gDB().AddField(QStringLiteral("V_TA_DEPOSITO"), QString::fromLatin1(c.campo), QStringLiteral("float"), true,
                       c.defecto);
        EXPECT_TRUE(boxes().isEmpty());
        ASSERT_FALSE(trace.isEmpty());
        EXPECT_TRUE(trace.last().endsWith(QString::fromLatin1(c.sql))) << trace.last().toStdString();
        EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("V_TA_DEPOSITO"), QString::fromLatin1(c.campo)));
    }
}

TEST_P(SchemaTest, ColumnDefinitionRefusesWhatIsNoName)
{
    openDemo();
    struct Case {
        QString tabla, campo, tipo;
        vb::Variant defecto;
    };
    // Each case puts text that is not a plain name into the table, column, type or default.
    const std::vector<Case> cases = {
        {"V_TA_DEPOSITO; DROP TABLE TA_USUARIOS", "X", "int", {}},
        {"V_TA_DEPOSITO", "X int; DROP TABLE TA_USUARIOS --", "int", {}},
        {"V_TA_DEPOSITO", "X", "int; DROP TABLE TA_USUARIOS", {}},
        {"V_TA_DEPOSITO", "X", "int", "0); DROP TABLE TA_USUARIOS; --"},
    };
    // Every case must raise one errAddField box, answered Abort, and send no statement, leaving
    // TA_USUARIOS in place.
    for (const Case &c : cases) {
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(ui::vbAbort);
        gDB().AddField(c.tabla, c.campo, c.tipo, true, c.defecto);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().title.endsWith(QStringLiteral(" - errAddField Aviso al operador!!! - 5 ")));
    }
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
}
