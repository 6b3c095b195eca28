// The account check: by code, by optional code, in either order, codes with
// apostrophes, and the recordset handed back.
#include "lookup_fixture.h"

#include <sqlite3.h>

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

// Another process holds the whole database: the account check reports the lock
// once, runs no second search and reads nothing of the closed recordset; its
// false then means "not known" (the recordset is left closed).
TEST_F(LookupTest, ExisteCuentaUnderALockReportsOnceAndReadsNothing)
{
    openDemo();
    data::gDB().cnn()->setCommandTimeout(1);
    sqlite3 *otro = demodb::openDatabase(data::gDB().gDBName);
    ASSERT_NE(otro, nullptr);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    scripted.busyAnswer = [](qint64) { return false; };   // Cancelar in the wait window
    scripted.pushMsgBoxAnswer(ui::vbAbort);                // Anular in the lock box
    trace.clear();
    QString cuenta = QStringLiteral("100002");
    ado::RecordsetPtr rs = ado::Recordset::create();
    bool hallada = true;
    EXPECT_NO_THROW(hallada = lookup::ExisteCuenta(cuenta, &rs, true));
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    EXPECT_FALSE(hallada);
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QLatin1String("bloqueada"))) << boxes()[0].text.toStdString();
    for (const QString &t : trace)   // no search by the optional code
        EXPECT_FALSE(t.contains(QLatin1String("CodigoOpcional"))) << t.toStdString();
}
