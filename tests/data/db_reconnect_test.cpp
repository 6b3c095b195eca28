// A lost connection: silent reconnection, the questions when the database is
// away, the reconnection window, and writes that must not run twice.
#include "data_fixture.h"

#include "data/frmreconectar.h"
#include "support/como_persona.h"
#include "support/text_fit.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using data::DB_Dll;
using data::gDB;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Reads the description of one deposit through the shared connection; the argument is spliced into
// the SQL as written, so callers pass it already quoted, as in "'   1'".
QString description(const QString &deposit)
{
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(QStringLiteral("SELECT Descripcion FROM V_TA_DEPOSITO WHERE IdDeposito = ") + deposit, rs);
    return rs->fields().Item(0).Value().toString();
}

// Appends one '+' to deposit '   1', so a write that ran twice would leave two; the tests compare
// the description with the value read in SetUp plus exactly one '+'.
const QString kAppend =
    QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = Descripcion + '+' WHERE IdDeposito = '   1'");

} // namespace

class ReconnectTest : public DataTest {
protected:
    // Opens the demo database, keeps the file path for renaming and reads deposit '   1' before
    // any test step; the recorded boxes and the trace are cleared last so that this setup's own
    // statement and any boxes it raised are not counted by the tests.
    void SetUp() override
    {
        DataTest::SetUp();
        openDemo();
        path = folder.file(QStringLiteral("demo.db"));
        before = description(QStringLiteral("'   1'"));
        scripted.clearRecords();
        trace.clear();
    }
    // Renaming the file makes every reconnection fail until it is renamed back; ASSERT_TRUE here
    // only leaves this helper, not the calling test.
    void takeDatabaseAway() { ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away"))); }
    // The rename's result is not checked, so the test does not fail when the file is already in
    // place.
    void bringDatabaseBack() { QFile::rename(path + QStringLiteral(".away"), path); }
    // Counts the recorded requests to end the process; the tests expect 1 after the user chose to
    // close and 0 when the statement finally ran.
    int endings() const { return int(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).size()); }

    QString path;
    QString before;
};

TEST_F(ReconnectTest, LostConnectionBetweenStatementsIsRepairedSilently)
{
    // A statement run again after the link is repaired leaves no failure standing
    // against a write under way.
    const std::uint64_t marca = gDB().SentenciasFallidas();
    testsupport::cutLink(*gDB().gCnn);
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().EjecutaConsultaSQL(QStringLiteral("SELECT COUNT(*) FROM V_TA_DEPOSITO"), nullptr, &rs);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), demodb::kDeposits);
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gCnn->errors().Count(), 0);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(trace.size(), 2);   // the failed run and the run after reconnecting
    // After the silent reconnection the test expects the connection string to end with a
    // five-second connect timeout.
    EXPECT_TRUE(gDB().gCnn->ConnectionString().endsWith(QStringLiteral(";;Connect Timeout=5")));

    // The same through a recordset.
    testsupport::cutLink(*gDB().gCnn);
    // The recordset path must repair the cut link the same way, with no box and no failure left
    // standing since the mark.
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_DEPOSITO"), rs);
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(gDB().FallaEnPieDesde(marca));
}

TEST_F(ReconnectTest, WriteFoundDeadBeforeSendingRunsOnceAfterReconnecting)
{
    // The link is cut before the write is sent; one affected row and a single '+' show it ran
    // exactly once after reconnecting.
    testsupport::cutLink(*gDB().gCnn);
    long affected = 0;
    gDB().EjecutaConsultaSQL(kAppend, &affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(gDB().gCnn->errors().Count(), 0);
    EXPECT_EQ(description(QStringLiteral("'   1'")), before + QStringLiteral("+"));
}

TEST_F(ReconnectTest, WriteThatMayHaveReachedTheServerIsNotRunAgain)
{
    // Declaring every lost-connection error as possibly after sending forbids the repeat for
    // writes, so the trace holds only the first run and the error stays in the connection's list.
    data::dataSettings().lostBeforeSending = [](const ado::Error &) { return false; };
    testsupport::cutLink(*gDB().gCnn);
    gDB().EjecutaConsultaSQL(kAppend);
    EXPECT_EQ(trace.size(), 1);
    EXPECT_TRUE(gDB().gOpenFlag);
    ASSERT_GE(gDB().gCnn->errors().Count(), 1);   // the caller learns that it failed
    EXPECT_EQ(gDB().gCnn->errors().Item(0).NativeError, ado::nativeLostConnection);
    // The description is unchanged, so neither the cut run nor any repeat reached the file.
    EXPECT_EQ(description(QStringLiteral("'   1'")), before);

    // A read still runs again.
    trace.clear();
    // Reads are still repeated under the same setting, hence two trace entries and an empty error
    // list.
    testsupport::cutLink(*gDB().gCnn);
    gDB().EjecutaConsultaSQL(QStringLiteral("SELECT 1"));
    EXPECT_EQ(trace.size(), 2);
    EXPECT_EQ(gDB().gCnn->errors().Count(), 0);
}

TEST_F(ReconnectTest, DatabaseAwayAsksAndNoEndsTheProgram)
{
    // Database and server names are set so the expected question text can be built from them.
    gDB().gDBName = QStringLiteral("VENTAS");
    gDB().gServidor = QStringLiteral("srv1");
    takeDatabaseAway();
    // Yes, then No: the first answer retries against the missing file, which fails again, so the
    // same question appears twice before the program is ended.
    scripted.pushMsgBoxAnswer(ui::vbYes);
    scripted.pushMsgBoxAnswer(ui::vbNo);
    EXPECT_THROW(gDB().EjecutaConsultaSQL(QStringLiteral("SELECT 1")), ui::ProcessEnded);
    ASSERT_EQ(boxes().size(), 2);
    const QString text = kCrLf + kCrLf + kCrLf + QStringLiteral("Se perdio la conexion con la base de datos VENTAS")
                         + kCrLf + QStringLiteral(" Servidor srv1") + kCrLf + kCrLf
                         + QStringLiteral("Elija SI para reintentar conectarse") + kCrLf
                         + QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLf + kCrLf + kCrLf;
    for (const auto &box : boxes()) {
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.title, QStringLiteral("AVISO AL OPERADOR"));
        EXPECT_EQ(box.style, ui::vbYesNo + ui::vbCritical);
    }
    EXPECT_EQ(endings(), 1);
    // A single statement is traced, so the retry after Yes did not send it again while the file
    // was away.
    EXPECT_EQ(trace.size(), 1);
}

TEST_F(ReconnectTest, DatabaseBackAfterYesRunsTheStatement)
{
    takeDatabaseAway();
    // The file is restored while the question is showing, so the reconnection that follows the Yes
    // succeeds and the query runs after just one box.
    scripted.onMsgBox = [this](const QString &) { bringDatabaseBack(); };
    scripted.pushMsgBoxAnswer(ui::vbYes);
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().EjecutaConsultaSQL(QStringLiteral("SELECT COUNT(*) FROM V_TA_DEPOSITO"), nullptr, &rs);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(endings(), 0);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->fields().Item(0).Value().toLong(), demodb::kDeposits);
}

TEST_F(ReconnectTest, RecordsetWithDatabaseAwayAsksTheQuestion)
{
    // The recordset path asks with its own title and wording, naming the server in parentheses;
    // answering No ends the program.
    gDB().gServidor = QStringLiteral("srv1");
    takeDatabaseAway();
    scripted.pushMsgBoxAnswer(ui::vbNo);
    ado::RecordsetPtr rs = ado::Recordset::create();
    EXPECT_THROW(gDB().AbrirRecordset(QStringLiteral("SELECT 1"), rs), ui::ProcessEnded);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().title, QStringLiteral("Conexión a la base de datos"));
    EXPECT_EQ(boxes().first().text, QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (srv1) ") + kCrLf + kCrLf
                                        + QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + kCrLf
                                        + QStringLiteral("o cerrar la aplicación (No)?"));
    EXPECT_EQ(boxes().first().style, ui::vbYesNo + ui::vbCritical);
    EXPECT_EQ(endings(), 1);
}

TEST_F(ReconnectTest, ReconnectionWindowCyclesUntilTheUserClosesTheProgram)
{
    takeDatabaseAway();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    QList<int> progress;
    QList<bool> retryEnabled;
    // Each sleep of the reconnection window samples the progress bar and the retry button; at the
    // twelfth sleep the test presses cancel.
    scripted.onSleep = [&] {
        data::FrmReconectar *w = data::loadedFrmReconectar();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        progress << w->prgIntentos->value();
        retryEnabled << w->CmdReintentar->isEnabled();
        if (scripted.sleeps == 12)
            w->cmdCancelar->click();
    };
    ado::RecordsetPtr rs = ado::Recordset::create();
    EXPECT_THROW(gDB().AbrirRecordset(QStringLiteral("SELECT 1"), rs), ui::ProcessEnded);
    // Progress rises by 10 per sleep and reaches 100 at the tenth, the only sample where retry is
    // enabled; the eleventh sleep starts a new cycle at 10, and after cancel at the twelfth the
    // window is unloaded and the process ends.
    EXPECT_EQ(progress, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20}));
    EXPECT_EQ(retryEnabled, (QList<bool>{false, false, false, false, false, false, false, false, false, true, false, false}));
    EXPECT_EQ(data::loadedFrmReconectar(), nullptr);
    EXPECT_EQ(endings(), 1);
}

// Every text of the reconnection window shows whole at the font the program
// gets, the message naming the routine that lost the link included; the clerk
// closes the program from the keyboard (Tab to "Cerrar Sistema", Space).
TEST_F(ReconnectTest, EveryTextOfTheReconnectionWindowFits)
{
    takeDatabaseAway();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    QStringList cortados;
    QString mensaje;
    scripted.onSleep = [&] {
        data::FrmReconectar *w = data::loadedFrmReconectar();
        ASSERT_NE(w, nullptr);
        // Only on the first sleep: the message and any clipped texts are captured, then focus goes
        // to the close button and Space is pressed from the keyboard.
        if (scripted.sleeps == 1) {
            mensaje = w->lblMensaje->text();
            cortados = testsupport::textosCortados(w);
            w->activateWindow();
            w->cmdCancelar->setFocus();
            QTest::qWait(0);
            testsupport::teclaPausada(Qt::Key_Space, 0);
        }
    };
    ado::RecordsetPtr rs = ado::Recordset::create();
    EXPECT_THROW(gDB().AbrirRecordset(QStringLiteral("SELECT 1"), rs), ui::ProcessEnded);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Intentando reconectar con el servidor...\r\n"))) << mensaje.toStdString();
    // The fixed prefix "Intentando reconectar con el servidor...\r\n" is 42 characters long, so a
    // longer message shows that more text, the routine's name, follows it.
    EXPECT_GT(mensaje.size(), 42) << "the routine is named";
    EXPECT_EQ(cortados, QStringList());
    EXPECT_EQ(endings(), 1);
}

// The window has a title and no control box (no system menu, no minimize,
// maximize or close button), and a close from the desktop leaves it showing.
TEST_F(ReconnectTest, ReconnectionWindowHasNoControlBoxAndStaysOpen)
{
    takeDatabaseAway();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    scripted.onSleep = [&] {
        data::FrmReconectar *w = data::loadedFrmReconectar();
        ASSERT_NE(w, nullptr);
        // On the first sleep the window flags are checked and a close request is refused; at the
        // second sleep the file comes back and the recordset opens.
        if (scripted.sleeps == 1) {
            const Qt::WindowFlags f = w->windowFlags();
            EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
            EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
            for (const Qt::WindowType sin : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                             Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
                EXPECT_FALSE(f.testFlag(sin)) << sin;
            // close() returning false means the window rejected the close, so it must still be
            // showing.
            EXPECT_FALSE(w->close());
            EXPECT_TRUE(w->isVisible());
        }
        if (scripted.sleeps == 2)
            bringDatabaseBack();
    };
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(QStringLiteral("SELECT 1 AS N"), rs);
    EXPECT_EQ(rs->State(), ado::adStateOpen);
}

TEST_F(ReconnectTest, RetryButtonBeginsANewCycle)
{
    takeDatabaseAway();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    QList<int> progress;
    scripted.onSleep = [&] {
        data::FrmReconectar *w = data::loadedFrmReconectar();
        progress << w->prgIntentos->value();
        if (scripted.sleeps == 3) {
            // Retry is only enabled once the bar reaches 100, so the test enables it by hand
            // before clicking.
            w->CmdReintentar->setEnabled(true);
            w->CmdReintentar->click();
        }
        if (scripted.sleeps == 5)
            bringDatabaseBack();
    };
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(QStringLiteral("SELECT 1 AS N"), rs);
    // Three sleeps give 10, 20, 30; the click restarts the cycle, so sleeps four and five give 10
    // and 20, and the file's return at the fifth lets the recordset open.
    EXPECT_EQ(progress, (QList<int>{10, 20, 30, 10, 20}));
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(endings(), 0);
}

TEST_F(ReconnectTest, ServerBackDuringTheThirdAttemptRunsTheStatementAgain)
{
    takeDatabaseAway();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    // The file returns during the second sleep and the attempt after it succeeds, so the sleep
    // count stays at 2 and the window is unloaded.
    scripted.onSleep = [&] {
        if (scripted.sleeps == 2)
            bringDatabaseBack();
    };
    ado::RecordsetPtr rs = ado::Recordset::create();
    gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_DEPOSITO"), rs);
    EXPECT_EQ(scripted.sleeps, 2);
    EXPECT_EQ(endings(), 0);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->fields().Item(QStringLiteral("N")).Value().toLong(), demodb::kDeposits);
    EXPECT_EQ(data::loadedFrmReconectar(), nullptr);
}

TEST_F(ReconnectTest, SecondQuestionWhileOneIsOpenIsTurnedAway)
{
    takeDatabaseAway();
    long inner = -1;
    // While the outer question's box is showing, the callback asks again; inner starts at -1, so
    // the nested call is made only on the first box.
    scripted.onMsgBox = [&](const QString &) {
        if (inner < 0) {
            std::int16_t count = 2;
            inner = data::DbDllTestAccess::trataErrorConexion(gDB(), 3709, count);
        }
    };
    scripted.pushMsgBoxAnswer(ui::vbNo);
    std::int16_t count = 0;
    // The outer call, answered No, returns 2, while the nested call made during its box returns 0
    // and shows no box of its own, leaving exactly one.
    EXPECT_EQ(data::DbDllTestAccess::trataErrorConexion(gDB(), 3709, count), 2);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(boxes().size(), 1);
    std::int16_t other = 0;
    // A call with code 13 returns 0.
    EXPECT_EQ(data::DbDllTestAccess::trataErrorConexion(gDB(), 13, other), 0);
}

TEST_F(ReconnectTest, GuardedStatementReportsWhatIsNotALostConnection)
{
    // EjecutaConsultaRSQL runs the write and it lands, as the next read shows.
    gDB().EjecutaConsultaRSQL(QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'R' WHERE IdDeposito = '   1'"));
    EXPECT_EQ(description(QStringLiteral("'   1'")), QStringLiteral("R"));
    gDB().EjecutaConsultaRSQL(QStringLiteral("UPDATE NO_EXISTE SET A = 1"));   // one of the quiet provider errors
    EXPECT_TRUE(boxes().isEmpty());

    // Closing the connection and pointing the connection string at a file named nada.db makes the
    // reconnection fail, so the lost-connection question appears and No ends the program.
    gDB().gCnn->Close();
    gDB().gConnString = QStringLiteral("Provider=SQLite;Data Source=") + folder.file(QStringLiteral("nada.db"));
    scripted.pushMsgBoxAnswer(ui::vbNo);
    EXPECT_THROW(gDB().EjecutaConsultaRSQL(QStringLiteral("SELECT 1")), ui::ProcessEnded);
    EXPECT_EQ(boxes().last().title, QStringLiteral("Conexión a la base de datos"));
}

TEST_F(DataTest, ReopeningNeedsAConnectionString)
{
    // A fresh DB_Dll has no connection string, so ReintentaConectar fails and the open flag stays
    // false.
    DB_Dll db;
    EXPECT_FALSE(db.ReintentaConectar());
    EXPECT_FALSE(db.gOpenFlag);

    const QString path = makeDemo();
    db.gConnString = QStringLiteral("Provider=SQLite;Data Source=") + path + QStringLiteral(";Connect Timeout=9;");
    EXPECT_TRUE(db.ReintentaConectar());
    EXPECT_EQ(db.gCnn->ConnectionString(), db.gConnString);
    // The test expects a connect timeout of 5 and a command timeout of 10 even though the string
    // asks for 9; the stored string itself is kept as given.
    EXPECT_EQ(db.gCnn->ConnectionTimeout(), 5);
    EXPECT_EQ(db.gCnn->CommandTimeout(), 10);
    EXPECT_TRUE(db.AsegurarConexion());
}
