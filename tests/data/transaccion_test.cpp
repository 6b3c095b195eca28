// Transactions as objects: what a scope leaves behind when it ends before the
// COMMIT, on the shared connection of a small demo database.
#include "data_fixture.h"

#include "data/transaccion.h"

namespace {

class TransaccionTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        openDemo();
    }
    QString description(const QString &id)
    {
        ado::RecordsetPtr rs = data::gDB().gCnn->Execute(
            QStringLiteral("SELECT Descripcion FROM V_TA_DEPOSITO WHERE IdDeposito = '") + id + QStringLiteral("'"));
        return rs->fields().Item(0).Value().toString();
    }
    static QString update(const QString &text)
    {
        return QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = '") + text
               + QStringLiteral("' WHERE IdDeposito = '   1'");
    }
};

} // namespace

TEST_F(TransaccionTest, ABatchLeftBeforeItsCommitIsRolledBackOnce)
{
    const QString before = description(QStringLiteral("   1"));
    struct Case {
        const char *what;
        std::function<void(data::LoteTransaccion &)> end;
        QString expected;   // empty: the text before
        int rollbacks;
    };
    const std::vector<Case> cases = {
        {"scope left (a failure of its own)", [](data::LoteTransaccion &) { throw std::runtime_error("x"); }, {}, 1},
        {"rolled back by hand", [](data::LoteTransaccion &t) { t.deshacer(); }, {}, 1},
        {"committed", [](data::LoteTransaccion &t) { t.confirmar(); }, QStringLiteral("Confirmado"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        try {
            data::LoteTransaccion t(data::gDB());
            t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Confirmado")));
            EXPECT_TRUE(t.abierta());
            c.end(t);
            EXPECT_FALSE(t.abierta());
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(description(QStringLiteral("   1")), c.expected.isEmpty() ? before : c.expected);
        EXPECT_EQ(trace.filter(QStringLiteral("ROLLBACK")).size(), c.rollbacks) << trace.join('|').toStdString();
        EXPECT_EQ(data::gDB().gCnn->BeginTrans(), 1);   // the connection is outside any transaction
        data::gDB().gCnn->RollbackTrans();
    }
}

TEST_F(TransaccionTest, AConnectionTransactionLeftOpenIsRolledBackKeepingTheErrorList)
{
    const QString before = description(QStringLiteral("   1"));
    ado::ConnectionPtr cn = data::gDB().gCnn;
    {
        data::TransaccionConexion t(cn);
        t.comenzar();
        cn->Execute(update(QStringLiteral("Perdido")));
        try {
            cn->Execute(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito) VALUES ('   2')"));
        } catch (const vb::VbError &) {
        }
        ASSERT_GE(cn->errors().Count(), 1);
    }
    ASSERT_GE(cn->errors().Count(), 1);   // the failure that led here is still the one reported
    EXPECT_EQ(cn->errors().Item(0).NativeError, 2627);
    EXPECT_EQ(description(QStringLiteral("   1")), before);
    EXPECT_EQ(cn->BeginTrans(), 1);
    cn->RollbackTrans();

    // Let go: open for the statements that follow, as a batch whose COMMIT comes later.
    {
        data::TransaccionConexion t(cn);
        t.comenzar();
        cn->Execute(update(QStringLiteral("Suelto")));
        t.soltar();
    }
    cn->CommitTrans();
    EXPECT_EQ(description(QStringLiteral("   1")), QStringLiteral("Suelto"));
}
