// Transactions as objects: what a scope leaves behind when it ends before the
// COMMIT, on the shared connection of a small demo database.
#include "data_fixture.h"

#include "data/transaccion.h"
#include "platform/runtime/errcontract.h"
#include "support/bloqueo.h"
#include "support/operador_bloqueo.h"
#include "support/procesos_base.h"
#include "support/side_connection.h"

#include <sys/stat.h>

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

// A ROLLBACK that fails while the engine still holds the transaction (it met a lock)
// is never taken as done: the connection is opened anew, which ends it, so that the
// next write's BEGIN opens a transaction of its own, whose COMMIT stores it for
// every connection to read.
TEST_F(TransaccionTest, ARollbackThatFailsIsNotTakenAsDone)
{
    data::DB_Dll &db = data::gDB();
    const QString archivo = db.gDBName;
    const auto guardada = [&] {
        return testsupport::rowsOf(archivo, QStringLiteral("SELECT Descripcion FROM V_TA_DEPOSITO WHERE IdDeposito = '   1'"))
            .value(0);
    };
    {
        testsupport::BloqueoEnSentencia bloqueo(archivo, QStringLiteral("ROLLBACK"));
        ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db));
        data::LoteTransaccion t(db);
        t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Deshecha")));
        t.deshacer();
        EXPECT_TRUE(bloqueo.alcanzado());
        EXPECT_FALSE(db.TransaccionAbierta());
    }
    ASSERT_TRUE(db.gOpenFlag);
    data::LoteTransaccion t(db);
    t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Confirmada")));
    EXPECT_TRUE(t.confirmar());
    EXPECT_EQ(guardada(), QStringLiteral("Confirmada"));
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

// A statement that fails while a transaction of the shared connection is open
// (a read included: a missing table here, a lock on a server) shows no box
// (the transaction's locks would wait on the answer) and fails the
// transaction: the commit refuses, rolls back and leaves that failure for its
// owner, who tells the user once nothing is held.
TEST_F(TransaccionTest, AStatementThatFailsInsideATransactionFailsItWithoutABox)
{
    const QString before = description(QStringLiteral("   1"));
    data::DB_Dll &db = data::gDB();
    const QString falta = QStringLiteral("NO_EXISTE");
    struct Caso {
        const char *que;
        std::function<void()> falla;
    };
    const std::vector<Caso> casos = {
        {"a recordset", [&] {
             ado::RecordsetPtr rs;
             db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + falta, rs);
             EXPECT_EQ(rs->State(), ado::adStateClosed);
         }},
        {"a value of a table", [&] { EXPECT_EQ(db.DatosTabla(falta, QStringLiteral("1"), QStringLiteral("X")).toString(), QString()); }},
        {"an existence test", [&] {
             EXPECT_FALSE(db.ExisteEnTabla(falta, QStringLiteral("1")));
             EXPECT_TRUE(db.UltimaBusquedaFallida());
         }},
        {"a routine's error", [&] {
             EXPECT_EQ(db.TratamientoErrores(vb::VbError(208, QStringLiteral("No existe la tabla o vista: NO_EXISTE")),
                                             vb::Variant(), QStringLiteral("Rutina")),
                       vb::AnswerAbort);
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        scripted.clearRecords();
        {
            data::LoteTransaccion t(db);
            t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Perdido")));
            c.falla();
            EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
            db.cnn()->errors().Clear();
            EXPECT_FALSE(t.confirmar());
            EXPECT_FALSE(t.abierta());
            ASSERT_GE(db.cnn()->errors().Count(), 1);
            EXPECT_TRUE(db.cnn()->errors().Item(0).Description.contains(QStringLiteral("NO_EXISTE"), Qt::CaseInsensitive)
                        || db.cnn()->errors().Item(0).Description.contains(QStringLiteral("No existe")))
                << db.cnn()->errors().Item(0).Description.toStdString();
        }
        EXPECT_EQ(description(QStringLiteral("   1")), before);
        {
            data::TransaccionConexion t(db.cnn());
            t.comenzar();
            db.cnn()->Execute(update(QStringLiteral("Perdido")));
            c.falla();
            EXPECT_TRUE(boxes().isEmpty());
            EXPECT_THROW(t.confirmar(), vb::VbError);
            EXPECT_FALSE(t.abierta());
        }
        EXPECT_EQ(description(QStringLiteral("   1")), before);
        EXPECT_FALSE(db.TransaccionAbierta());
    }
    // With no transaction open the same read asks, as ever.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + falta, rs);
    EXPECT_EQ(boxes().size(), 1);
}

// The data layer's log refused (a pipe in its place) while a transaction is open:
// its notice waits for the transaction to end, and is shown once.
TEST_F(TransaccionTest, ARefusedLogIsToldAfterTheTransaction)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("VMERR.LOG"))).constData(), 0600), 0);
    data::DB_Dll &db = data::gDB();
    const vb::VbError falla(208, QStringLiteral("No existe la tabla o vista: NO_EXISTE"));
    {
        data::LoteTransaccion t(db);
        t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Perdido")));
        EXPECT_EQ(db.TratamientoErrores(falla, vb::Variant(), QStringLiteral("Rutina")), vb::AnswerAbort);
        EXPECT_EQ(db.TratamientoErrores(falla, vb::Variant(), QStringLiteral("Rutina")), vb::AnswerAbort);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
        EXPECT_FALSE(t.confirmar());
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("VMERR.LOG"))) << boxes()[0].text.toStdString();
    // Outside a transaction the error asks, and the refusal is not told again.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    db.TratamientoErrores(falla, vb::Variant(), QStringLiteral("Rutina"));
    EXPECT_EQ(boxes().size(), 2);
}

// The data layer's log named by a path to the open database (another link to the
// file, as a setting may name it): never opened, so the transaction keeps its lock on
// the file; the refusal is told after the transaction, naming the path.
TEST_F(TransaccionTest, ALogPathNamingTheOpenDatabaseIsRefusedAndTheTransactionKeepsItsLock)
{
    data::DB_Dll &db = data::gDB();
    const QString enlace = folder.file(QStringLiteral("errores.log"));
    ASSERT_EQ(::link(QFile::encodeName(db.gDBName).constData(), QFile::encodeName(enlace).constData()), 0);
    db.gLogErr = enlace;
    const vb::VbError falla(208, QStringLiteral("No existe la tabla o vista: NO_EXISTE"));
    {
        data::LoteTransaccion t(db);
        t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Guardado")));
        EXPECT_EQ(db.TratamientoErrores(falla, vb::Variant(), QStringLiteral("Rutina")), vb::AnswerAbort);
        QString mensaje;
        EXPECT_EQ(testsupport::escribirDesdeOtroProceso(
                      db.gDBName, QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'Ajeno' WHERE IdDeposito = '   1'"),
                      &mensaje),
                  5)
            << mensaje.toStdString();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
        EXPECT_FALSE(t.confirmar());
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(enlace)) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(db.gDBName)) << boxes()[0].text.toStdString();
    EXPECT_EQ(description(QStringLiteral("   1")).trimmed().isEmpty(), false);
    EXPECT_NE(description(QStringLiteral("   1")), QStringLiteral("Ajeno"));
}

// Inside a transaction a lost link is not mended by reopening the connection:
// the transaction went with it, and what followed would commit statement by
// statement. The read fails, and so does the transaction.
TEST_F(TransaccionTest, AReadInsideATransactionNeverReconnects)
{
    data::DB_Dll &db = data::gDB();
    data::LoteTransaccion t(db);
    t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Perdido")));
    testsupport::cutLink(*db.gCnn);
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO"), rs);
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    EXPECT_EQ(db.DatosTabla(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("1"), QStringLiteral("Descripcion"),
                            QStringLiteral("IdDeposito"))
                  .toString(),
              QString());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
    EXPECT_THROW(db.gCnn->Execute(QStringLiteral("SELECT 1")), vb::VbError);   // still the lost link
    EXPECT_FALSE(t.confirmar());
}

// A write under way (a posting, a save): "Omitir" on a failed read is no way on
// (the write has failed), and what fails after the failure the user was shown
// shows no box of its own. A read whose failure its caller tolerates says so:
// no box, and the write goes on.
TEST_F(TransaccionTest, AWriteGoesOnOnlyFromReadsThatSucceeded)
{
    data::DB_Dll &db = data::gDB();
    const auto leer = [&](const char *tabla) {
        ado::RecordsetPtr rs;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + QLatin1String(tabla), rs);
        return rs->State() == ado::adStateOpen;
    };
    {
        data::EscrituraEnCurso escritura(db);
        {
            const data::FallaTolerada opcional(db);
            EXPECT_FALSE(leer("NO_EXISTE"));
        }
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_FALSE(escritura.fallida());
        EXPECT_TRUE(leer("V_TA_DEPOSITO"));
        scripted.pushMsgBoxAnswer(ui::vbIgnore);
        EXPECT_FALSE(leer("NO_EXISTE"));
        EXPECT_TRUE(escritura.fallida());
        EXPECT_TRUE(escritura.falla().mostrada);
        EXPECT_EQ(boxes().size(), 1);
        // Its consequences, and the routines that report them, ask nothing more.
        EXPECT_FALSE(leer("TAMPOCO_EXISTE"));
        EXPECT_EQ(db.TratamientoErrores(vb::VbError(3704, QStringLiteral("objeto cerrado")), vb::Variant(),
                                        QStringLiteral("Rutina")),
                  vb::AnswerAbort);
        EXPECT_EQ(boxes().size(), 1);
        // A routine's own error, before any statement failed, is asked: "Omitir"
        // is taken as "Anular" inside a write.
    }
    {
        data::EscrituraEnCurso escritura(db);
        scripted.pushMsgBoxAnswer(ui::vbIgnore);
        EXPECT_EQ(db.TratamientoErrores(vb::VbError(5, QStringLiteral("propia")), vb::Variant(), QStringLiteral("R")),
                  vb::AnswerAbort);
        EXPECT_TRUE(escritura.fallida());
        EXPECT_EQ(boxes().size(), 2);
    }
    // Outside a write "Omitir" goes on, as the error contract says.
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    EXPECT_EQ(db.TratamientoErrores(vb::VbError(5, QStringLiteral("propia")), vb::Variant(), QStringLiteral("R")),
              vb::AnswerIgnore);
}

// A failure counts against a write only while it stands. A step whose handler
// ran it again and that then succeeded withdraws what its failed runs counted,
// whether it runs under the error contract or in a loop of tries of its own; a
// step passed over on purpose counts nothing. What the successful run counted
// itself, and a retry that failed again, still fail the write.
TEST_F(TransaccionTest, AFailureCountsOnlyWhileItStands)
{
    data::DB_Dll &db = data::gDB();
    const QString insercion = QStringLiteral("INSERT INTO REINTENTO (N) VALUES (1)");
    const auto crear = [&] { db.gCnn->Execute(QStringLiteral("CREATE TABLE REINTENTO (N int)")); };
    // A statement of the write: its failure, counted by the data layer, raises.
    const auto escribir = [&](const QString &sql) {
        db.cnn()->errors().Clear();
        db.EjecutaConsultaSQL(sql);
        if (db.cnn()->errors().Count() > 0)
            throw vb::VbError(ado::toErrObject(db.cnn()->errors().Item(0)));
    };
    // The handler of a statement that failed under a lock: the lock goes (the
    // table comes), and the step runs again; once `vueltas` are used up it leaves.
    const auto reintentar = [&](int vueltas) {
        return [&, vueltas, n = std::make_shared<int>(0)](const vb::VbError &) {
            if ((*n)++ >= vueltas)
                return int(vb::AnswerAbort);
            vb::attempt(crear);
            return int(vb::AnswerRetry);
        };
    };
    struct Caso {
        const char *que;
        std::function<void()> paso;
        bool fallida;
    };
    const std::vector<Caso> casos = {
        {"retried under the error contract, then done",
         [&] { vb::runSteps({[&] { escribir(insercion); }}, reintentar(1)); }, false},
        {"a failed retry, then left", [&] {
             vb::runSteps({[&] {
                              escribir(QStringLiteral("INSERT INTO NO_EXISTE (N) VALUES (1)"));
                          }},
                          reintentar(1));
         }, true},
        {"the successful run's own failure", [&] {
             vb::runSteps({[&] {
                              db.EjecutaConsultaSQL(QStringLiteral("DELETE FROM NO_EXISTE"));
                              escribir(insercion);
                          }},
                          reintentar(1));
         }, true},
        {"a loop of tries of its own, then done", [&] {
             data::Reintentos reintentos(db);
             for (int i = 0; i < 3; ++i) {
                 if (!vb::attempt([&] { escribir(insercion); })) {
                     reintentos.logrado();
                     return;
                 }
                 crear();
                 reintentos.otraVez();
             }
         }, false},
        {"a loop of tries whose last failed", [&] {
             data::Reintentos reintentos(db);
             for (int i = 0; i < 2; ++i) {
                 if (!vb::attempt([&] { escribir(QStringLiteral("INSERT INTO NO_EXISTE (N) VALUES (1)")); }))
                     reintentos.logrado();
                 reintentos.otraVez();
             }
         }, true},
        {"a step passed over on purpose", [&] {
             const data::FallaTolerada sinFila(db);
             vb::resumeNext([&] { escribir(insercion); });
         }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        db.gCnn->Execute(QStringLiteral("DROP TABLE IF EXISTS REINTENTO"));
        scripted.clearRecords();
        {
            data::EscrituraEnCurso escritura(db);
            c.paso();
            EXPECT_EQ(escritura.fallida(), c.fallida);
            EXPECT_EQ(escritura.falla().error.Number != 0, c.fallida);
        }
        EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
        // A commit of a batch begun before the step refuses only while a failure stands.
        {
            data::LoteTransaccion lote(db);
            lote.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + update(QStringLiteral("Tras el paso"))
                        + QStringLiteral("\rDROP TABLE IF EXISTS REINTENTO"));
            c.paso();
            EXPECT_EQ(lote.confirmar(), !c.fallida);
        }
        EXPECT_EQ(description(QStringLiteral("   1")) == QLatin1String("Tras el paso"), !c.fallida);
        db.gCnn->Execute(update(QStringLiteral("Antes")));
    }
}
