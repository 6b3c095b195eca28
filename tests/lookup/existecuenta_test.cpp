// The account check: by code, by optional code, in either order, codes with
// apostrophes, and the recordset handed back.
#include "lookup_fixture.h"

TEST_F(LookupTest, ExisteCuentaFindsByCodeOrOptionalCode)
{
    openDemo();
    data::gDB().EjecutaConsultaSQL(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Nombre, Descripcion, Titulo) "
        "VALUES ('O''NEIL', 'X''1', 'O''NEIL SA', 'O''NEIL SA', 0)"));
    trace.clear();
    struct Case {
        const char *name;
        QString cuenta;
        int porOpcional;
        bool found;
        QString cuentaAfter;
        int porOpcionalAfter;
        QStringList statements;
    };
    const QString head = QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock) WHERE ");
    const Case cases[] = {
        {"code", "100002", 0, true, "100002", 0, {head + "Codigo = '100002'"}},
        {"optional code", "P0003", 0, true, "100003", -1,
         {head + "Codigo = 'P0003'", head + "CodigoOpcional = 'P0003'"}},
        {"optional first, found as optional", "P0004", 1, true, "100004", 1, {head + "CodigoOpcional = 'P0004'"}},
        {"optional first, found as code", "100005", 1, true, "100005", 1,
         {head + "CodigoOpcional = '100005'", head + "Codigo = '100005'"}},
        {"apostrophe in the code", "O'NEIL", 0, true, "O'NEIL", 0, {head + "Codigo = 'O''NEIL'"}},
        {"apostrophe in the optional code", "X'1", 0, true, "O'NEIL", -1,
         {head + "Codigo = 'X''1'", head + "CodigoOpcional = 'X''1'"}},
        {"hostile text", "' OR '1'='1", 0, false, "' OR '1'='1", 0,
         {head + "Codigo = ''' OR ''1''=''1'", head + "CodigoOpcional = ''' OR ''1''=''1'"}},
        {"not found", "999999", 0, false, "999999", 0,
         {head + "Codigo = '999999'", head + "CodigoOpcional = '999999'"}},
    };
    for (const Case &c : cases) {
        trace.clear();
        QString cuenta = c.cuenta;
        int porOpcional = c.porOpcional;
        ado::RecordsetPtr rs;
        EXPECT_EQ(lookup::ExisteCuenta(cuenta, &rs, true, &porOpcional), c.found) << c.name;
        EXPECT_EQ(cuenta, c.cuentaAfter) << c.name;
        EXPECT_EQ(porOpcional, c.porOpcionalAfter) << c.name;
        EXPECT_EQ(trace, c.statements) << c.name;
        ASSERT_TRUE(rs) << c.name;
        EXPECT_EQ(rs->State(), ado::adStateOpen) << c.name;
        EXPECT_EQ(rs->EOF(), !c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(rs->fields().Item(QStringLiteral("Codigo")).Value().toString(), c.cuentaAfter) << c.name;
        }
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LookupTest, ExisteCuentaRecordsetModes)
{
    openDemo();
    // Read-only: forward-only; for update: dynamic with optimistic locking.
    for (const bool soloLectura : {true, false}) {
        QString cuenta = QStringLiteral("100010");
        ado::RecordsetPtr rs = ado::Recordset::create();
        ASSERT_TRUE(lookup::ExisteCuenta(cuenta, &rs, soloLectura));
        EXPECT_EQ(rs->LockType(), soloLectura ? ado::adLockReadOnly : ado::adLockOptimistic);
    }
    // Without a recordset of the caller's nothing stays open, and an open one is reused.
    QString cuenta = QStringLiteral("100011");
    EXPECT_TRUE(lookup::ExisteCuenta(cuenta));
    ado::RecordsetPtr rs = ado::Recordset::create();
    QString otra = QStringLiteral("100012");
    ASSERT_TRUE(lookup::ExisteCuenta(otra, &rs, true));
    const ado::RecordsetPtr same = rs;
    otra = QStringLiteral("P0013");
    ASSERT_TRUE(lookup::ExisteCuenta(otra, &rs, true));
    EXPECT_EQ(rs, same);
    EXPECT_EQ(otra, QStringLiteral("100013"));
}

TEST_F(LookupTest, ExisteCuentaReadsTheConfidentialViewForOtherUsers)
{
    openDemo();
    data::gDB().gEsAdmin = false;
    QString cuenta = QStringLiteral("100300");    // the demo's confidential account
    EXPECT_FALSE(lookup::ExisteCuenta(cuenta));
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_EQ(trace[0], QStringLiteral("SELECT * FROM SS_MA_CUENTAS with(nolock) WHERE Codigo = '100300'"));
    data::gDB().gEsAdmin = true;
    EXPECT_TRUE(lookup::ExisteCuenta(cuenta));
}
