// Schema upkeep: tables and columns that exist, and adding a missing column.
#include "data_fixture.h"

#include "platform/runtime/regional.h"

using data::gDB;

TEST_F(DataTest, TablesAndColumnsFromTheSchema)
{
    openDemo();
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral(" ta_usuarios ")));
    EXPECT_TRUE(gDB().ExisteTablaDB(QStringLiteral("VT_MA_ARTICULOS")));   // a view
    EXPECT_FALSE(gDB().ExisteTablaDB(QStringLiteral("dbo.TA_USUARIOS")));
    EXPECT_FALSE(gDB().ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("TA_USUARIOS"), QStringLiteral(" administrador")));
    EXPECT_FALSE(gDB().ExisteCampoDB(QStringLiteral("TA_USUARIOS"), QStringLiteral("NoHay")));
    gDB().gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("TA_USUARIOS"), QStringLiteral("NoHay")));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, AddsAMissingColumn)
{
    openDemo();
    EXPECT_TRUE(gDB().VerCampoDB(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Peso"), true, QStringLiteral("int"),
                                 false, 0));
    EXPECT_EQ(trace.last(),
              QStringLiteral("ALTER TABLE dbo.V_TA_DEPOSITO ADD Peso int Not Null  CONSTRAINT DF_V_TA_DEPOSITO_Peso DEFAULT (0)"));
    EXPECT_TRUE(gDB().ExisteCampoDB(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Peso")));
    trace.clear();
    EXPECT_TRUE(gDB().VerCampoDB(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Peso"), true, QStringLiteral("int")));
    EXPECT_TRUE(gDB().VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("Peso"), true, QStringLiteral("int")));
    EXPECT_TRUE(trace.isEmpty());
    gDB().AddField(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("Nota"), QStringLiteral("varchar(20)"), true);
    EXPECT_EQ(trace.last(), QStringLiteral("ALTER TABLE dbo.V_TA_DEPOSITO ADD Nota varchar(20) Null "));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(DataTest, NumericDefaultIsWrittenInSqlFormOnADecimalCommaWorkstation)
{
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

TEST_F(DataTest, ColumnDefinitionRefusesWhatIsNoName)
{
    openDemo();
    struct Case {
        QString tabla, campo, tipo;
        vb::Variant defecto;
    };
    const std::vector<Case> cases = {
        {"V_TA_DEPOSITO; DROP TABLE TA_USUARIOS", "X", "int", {}},
        {"V_TA_DEPOSITO", "X int; DROP TABLE TA_USUARIOS --", "int", {}},
        {"V_TA_DEPOSITO", "X", "int; DROP TABLE TA_USUARIOS", {}},
        {"V_TA_DEPOSITO", "X", "int", "0); DROP TABLE TA_USUARIOS; --"},
    };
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
