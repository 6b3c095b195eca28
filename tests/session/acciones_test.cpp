// The voucher-action audit row.
#include "session/acciones.h"
#include "session_fixture.h"

#include "data/transaccion.h"
#include "platform/runtime/datetime.h"
#include "session/configuracion.h"
#include "session/sentencias.h"
#include "support/bloqueo.h"

#include <sqlite3.h>

class AccionesTest : public SessionTest {};

TEST_F(AccionesTest, WritesOneRowPerAction)
{
    const QString db = openDemo();
    // Cleared once before the cases, so no case carries an additional parameter.
    session::session().gParametroAdicional.clear();
    struct Case {
        QString tc;
        QString complemento;
        bool alta, modificacion, error;
        QString usuarioSistema;
        QString cuenta;
        // Tipo_accion comes from the flags: error with alta gives ER, alta alone or alta with
        // modificacion gives A, modificacion alone gives M, and neither gives B. In the second
        // case, 300 characters of SYSTEMUSER are stored as 255, and 20 nines in Cuenta as 15. In
        // the third case, " 1 " is stored as 1.
        QString esperado;   // TC (a letter code keeps its form)|IdComplemento|Tipo_accion|Usuario|length(SYSTEMUSER)|Cuenta|length(Proceso)
    };
    const std::vector<Case> cases = {
        {"OC", "", true, false, true, "x", "", "OC|0|ER|O'BRIEN|1||255"},
        {"FC", "3", true, true, false, QString(300, QLatin1Char('s')), QString(20, QLatin1Char('9')),
         "FC|3|A|O'BRIEN|255|999999999999999|255"},
        {"NC", "1", false, true, false, "m", " 1 ", "NC|1|M|O'BRIEN|1|1|255"},
        {"", "0", false, false, false, "Eliminado", "", "|0|B|O'BRIEN|9||255"},
    };
    session::session().gUsuarioLogeado = QStringLiteral("O'BRIEN");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tc.toStdString());
        rows(db, QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        QString complemento = c.complemento;
        session::RegistrarAccion(c.tc, QStringLiteral("0001000000012X"), complemento, c.alta, c.modificacion,
                                 c.usuarioSistema, c.cuenta, c.error);
        // An empty complement is written as 0 and is also handed back as 0 through the reference
        // argument.
        EXPECT_EQ(complemento, c.complemento.isEmpty() ? QStringLiteral("0") : c.complemento);
        EXPECT_EQ(rows(db, QStringLiteral("SELECT TC, IdComplemento, Tipo_accion, Usuario, length(SYSTEMUSER), Cuenta, "
                                          "length(Proceso) FROM V_MV_CPTEACCIONES")),
                  QStringList{c.esperado});
        // No field list is left behind once an action has been registered.
        EXPECT_TRUE(session::gListaCampos().isEmpty());
    }
    // Proceso begins with the program name followed by a space, and its length is 255 in every
    // case above.
    EXPECT_TRUE(rows(db, QStringLiteral("SELECT Proceso FROM V_MV_CPTEACCIONES"))[0].startsWith(
        QStringLiteral("ORBELIAOC ")));
}

// Steps whose failure their Part passes over, met inside a write (a save's
// transaction, a write building its statements): the action row that cannot be
// written (its insert refused), and the server's date that cannot be read (a
// lock met inside the transaction, its configured fallback's table gone). None
// shows a box or counts against the write: the row is missing, the date is the
// workstation's, and the write commits.
TEST_F(AccionesTest, StepsPassedOverCountNothingAgainstTheWriteUnderWay)
{
    const QString db = openDemo();
    // A separate connection changes the schema apart from the program's own connection.
    sqlite3 *otra = demodb::openDatabase(db);
    ASSERT_NE(otra, nullptr);
    // The trigger makes every insert into the action table abort. The rename removes the table
    // that the configured date fallback reads.
    ASSERT_EQ(sqlite3_exec(otra,
                           "CREATE TRIGGER sin_permiso BEFORE INSERT ON V_MV_CPTEACCIONES BEGIN "
                           "SELECT RAISE(ABORT, 'permiso denegado'); END; "
                           "ALTER TABLE TA_CONFIGURACION RENAME TO TA_CONFIGURACION_APARTE",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(otra);
    session::session().gUtilizarFechaDia = true;
    data::DB_Dll &g = data::gDB();
    // Each call tries one action insert, which the trigger refuses.
    const auto registrar = [] {
        QString complemento;
        session::RegistrarAccion(QStringLiteral("FC"), QStringLiteral("000100000012A"), complemento, true, false,
                                 QStringLiteral("x"), QString(), false);
    };
    // Snapshot of the counter, compared at the end to show that the passed-over steps were not
    // counted as failed configuration reads.
    const std::uint64_t ajustesFallidos = session::LecturasCfgFallidas();
    {
        const data::EscrituraEnCurso escritura(g);
        registrar();
        const vb::DateValue antes = vb::Now();
        const vb::DateValue fecha = session::FechaServidor();
        // The date falls back to the workstation clock, so it is no earlier than the moment taken
        // just before the call.
        EXPECT_GE(fecha.serial, antes.serial);
        // Neither the refused insert nor the unreadable date marks the write under way as failed.
        EXPECT_FALSE(escritura.fallida());
    }
    // Makes the statement that reads the server date meet a lock.
    testsupport::BloqueoEnSentencia bloqueo(db, QStringLiteral("getDate()"));
    g.gCnn->Close();
    g.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(g.gOpenFlag);
    {
        // The batch opens a transaction with an update, and confirmar commits it.
        data::LoteTransaccion lote(g);
        lote.enviar(QStringLiteral("BEGIN TRANSACTION\rUPDATE V_TA_DEPOSITO SET Descripcion = 'Guardado'"));
        const vb::DateValue antes = vb::Now();
        const vb::DateValue fecha = session::FechaServidor();
        EXPECT_TRUE(bloqueo.dentroDeTransaccion());
        EXPECT_GE(fecha.serial, antes.serial);
        // A date between the two readings of the local clock shows that the workstation's time was
        // used.
        EXPECT_LE(fecha.serial, vb::Now().serial);
        registrar();
        EXPECT_TRUE(lote.confirmar());
    }
    // No action row reached the table, yet the update committed.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), QStringList{"0"});
    EXPECT_EQ(rows(db, QStringLiteral("SELECT DISTINCT Descripcion FROM V_TA_DEPOSITO")), QStringList{"Guardado"});
    EXPECT_EQ(session::LecturasCfgFallidas(), ajustesFallidos);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
}
