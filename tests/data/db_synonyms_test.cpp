// Synonym views and the @ADMIN_ marker.
#include "data_fixture.h"

using data::DB_Dll;

// With the confidentiality setting on and no administrator, each base table in the pairs must come
// back as its view in every statement shape, whichever letter case the name is written in.
TEST_F(DataTest, NonAdministratorReadsEverySynonymPair)
{
    struct Pair {
        const char *base, *view;
    };
    // The last pair's view is not the base name with a prefix, so the expected text always takes
    // the view from this table rather than building it.
    const std::vector<Pair> pairs = {
        {"MA_CUENTAS", "SS_MA_CUENTAS"},
        {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"},
        {"MV_ASIENTOS", "SS_MV_ASIENTOS"},
        {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"},
        {"V_TA_CAJAS", "SS_V_TA_CAJAS"},
        {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
        {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"},
    };
    // Every place a table name stands, including those the plain text search missed.
    const QStringList shapes = {
        "SELECT * FROM %1 WHERE A = 1",   "SELECT * FROM %1",          "SELECT * FROM %1\r\nWHERE 1=1",
        "SELECT * FROM %1\tX",            "SELECT * FROM %1, OTRA",    "SELECT * FROM (SELECT * FROM %1)",
        "SELECT %1.Codigo FROM dbo.%1",   "SELECT * FROM [%1]",        "select * from %2 where x=1",
    };
    session::session().gSSConfidencialidad = true;
    DB_Dll db;
    for (const Pair &p : pairs) {
        for (const QString &shape : shapes) {
            const QString base = QString::fromLatin1(p.base);
            // %1 takes the name in capitals and %2 its lowercase form; only the last shape uses
            // %2. For MA_CUENTAS it reads "select * from ma_cuentas where x=1" and must become
            // "select * from SS_MA_CUENTAS where x=1".
            const QString in = QString(shape).arg(base, base.toLower());
            // Both placeholders take the view as listed, so a lowercase name in the input still
            // expects the view in capitals.
            const QString out = QString(shape).arg(QString::fromLatin1(p.view), QString::fromLatin1(p.view));
            EXPECT_EQ(db.SS_TSinonimos(in), out) << in.toStdString();
        }
    }
}

TEST_F(DataTest, SynonymsLeaveLiteralsLongerNamesAndAdministratorsAlone)
{
    session::session().gSSConfidencialidad = true;
    DB_Dll db;
    struct Case {
        QString in, out;
    };
    // The marker is matched in any letter case and removed, leaving the name as written. A name
    // that only starts with a base name, or a quoted literal holding one, stays as it is. In the
    // fourth case a view named directly comes back as its base table.
    const std::vector<Case> cases = {
        {"SELECT * FROM MA_CUENTASX WHERE D = 'MA_CUENTAS'", "SELECT * FROM MA_CUENTASX WHERE D = 'MA_CUENTAS'"},
        {"SELECT * FROM @ADMIN_V_TA_Deposito D, V_TA_DEPOSITO E", "SELECT * FROM V_TA_Deposito D, SS_V_TA_DEPOSITO E"},
        {"SELECT * FROM MA_CUENTAS C JOIN @admin_V_TA_CAJAS K ON 1=1",
         "SELECT * FROM MA_CUENTAS C JOIN V_TA_CAJAS K ON 1=1"},
        {"SELECT * FROM SS_MA_CUENTAS, @Admin_MA_CUENTAS", "SELECT * FROM MA_CUENTAS, MA_CUENTAS"},
        // The marker written against a bracketed or quoted name keeps marking it.
        {"SELECT * FROM @ADMIN_[V_TA_DEPOSITO]", "SELECT * FROM [V_TA_DEPOSITO]"},
        {"SELECT * FROM @ADMIN_\"V_TA_CAJAS\" K, V_TA_CAJAS", "SELECT * FROM \"V_TA_CAJAS\" K, SS_V_TA_CAJAS"},
        {"SELECT * FROM @Admin_[MA_CUENTAS] JOIN [V_TA_FAMILIAS] F ON 1=1",
         "SELECT * FROM [MA_CUENTAS] JOIN [SS_V_TA_FAMILIAS] F ON 1=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db.SS_TSinonimos(c.in), c.out) << c.in.toStdString();

    // For an administrator nothing is mapped, but the marker is still removed, bracketed names
    // included.
    db.gEsAdmin = true;
    EXPECT_EQ(db.SS_TSinonimos(QStringLiteral("SELECT * FROM @ADMIN_V_TA_DEPOSITO, MA_CUENTAS ")),
              QStringLiteral("SELECT * FROM V_TA_DEPOSITO, MA_CUENTAS "));
    EXPECT_EQ(db.SS_TSinonimos(QStringLiteral("SELECT * FROM @ADMIN_[V_TA_DEPOSITO]")),
              QStringLiteral("SELECT * FROM [V_TA_DEPOSITO]"));
}

TEST_F(DataTest, JournalEntriesNeedTheConfidentialitySetting)
{
    DB_Dll db;
    // The marker stands alone at the end, so removing it leaves the trailing space that the
    // expected text keeps.
    const QString join = QStringLiteral("SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON A.Cuenta = C.Codigo @ADMIN_");
    session::session().gSSConfidencialidad = false;
    EXPECT_EQ(db.SS_TSinonimos(join),
              QStringLiteral("SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON A.Cuenta = C.Codigo "));
    session::session().gSSConfidencialidad = true;
    EXPECT_EQ(db.SS_TSinonimos(QStringLiteral("SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1")),
              QStringLiteral("SELECT * FROM SS_MV_ASIENTOS A JOIN SS_MA_CUENTAS C ON 1=1"));
}

TEST_F(DataTest, ProgramsInTheExceptionListsReadBaseTables)
{
    // Each list exempts only its own view, and the two spellings show the names match whatever
    // their letter case.
    data::dataSettings().depositExceptions = {QStringLiteral("orbeliaoc"), QStringLiteral("OTRO")};
    DB_Dll db;
    EXPECT_EQ(db.SS_TSinonimos(QStringLiteral("SELECT * FROM V_TA_DEPOSITO, V_TA_FAMILIAS")),
              QStringLiteral("SELECT * FROM V_TA_DEPOSITO, SS_V_TA_FAMILIAS"));
    // Clearing the deposit list maps the deposit view again, while the family list now exempts the
    // family view.
    data::dataSettings().depositExceptions.clear();
    data::dataSettings().familyExceptions = {QStringLiteral("ORBELIAOC")};
    EXPECT_EQ(db.SS_TSinonimos(QStringLiteral("SELECT * FROM V_TA_DEPOSITO, V_TA_FAMILIAS")),
              QStringLiteral("SELECT * FROM SS_V_TA_DEPOSITO, V_TA_FAMILIAS"));
}

TEST_F(DataTest, SynonymViewsAnswerOnTheDemoDatabase)
{
    openDemo(QStringLiteral("COMPRAS1"));
    // Through ExisteEnTabla the marker selects the base table and is gone from the text that
    // reaches the engine.
    EXPECT_TRUE(data::gDB().ExisteEnTabla(QStringLiteral("@ADMIN_V_TA_Deposito"), QStringLiteral("1"),
                                          QStringLiteral("IdDeposito")));
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT TOP 1  * FROM V_TA_Deposito with(nolock)  WHERE "
                                           "LTRIM(RTRIM(IdDeposito)) ='1'"));
    // The same lookup without the marker reaches the engine against the view.
    data::gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("1"), QStringLiteral("IdDeposito"));
    EXPECT_EQ(trace.last(), QStringLiteral("SELECT TOP 1  * FROM SS_V_TA_DEPOSITO with(nolock)  WHERE "
                                           "LTRIM(RTRIM(IdDeposito)) ='1'"));
    // None of these lookups may show a message box.
    EXPECT_TRUE(boxes().isEmpty());
}
