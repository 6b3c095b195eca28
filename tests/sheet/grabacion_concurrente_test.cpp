// The write-back against other writers of the same database: a second
// connection holding a write transaction, and the program killed during
// "Repetir".
#include "platform/runtime/errcontract.h"
#include "platform/ui/vkeys.h"
#include "sheet_fixture.h"

#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <sqlite3.h>

namespace {

void pressKey(QWidget *target, int qtKey, const QString &t = {})
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, t);
    QApplication::sendEvent(target, &press);
}

} // namespace

class ConcurrenciaTest : public SheetTest {
protected:
    ado::ConnectionPtr abrir()
    {
        auto c = ado::Connection::create();
        c->setCommandTimeout(1);
        c->Open(QStringLiteral("Provider=SQLite;Data Source=") + db + QLatin1Char(';'));
        return c;
    }
    // Another instance's write transaction on the order, kept open.
    void bloquear(const QString &id)
    {
        otra = abrir();
        otra->BeginTrans();
        otra->Execute(QStringLiteral("UPDATE C_MV_CPTE SET COMENTARIOS = 'otra instancia' WHERE TC = 'OC' AND "
                                     "IDCOMPROBANTE = '") + id + QLatin1Char('\''));
    }
    void liberar()
    {
        if (otra && otra->State() == ado::adStateOpen) {
            otra->CommitTrans();
            otra->Close();
        }
        otra.reset();
    }
    void TearDown() override
    {
        liberar();
        SheetTest::TearDown();
    }
    void escribir(sheet::Frm_Orbeliaoc &w, int fila, int qtKey, const QString &t)
    {
        w.editorCelda()->hide();
        w.grilla()->setRow(fila);
        w.grilla()->setCol(6);
        pressKey(w.grilla()->view(), qtKey, t);
        pressKey(w.editorCelda(), Qt::Key_Return, QStringLiteral("\r"));
    }
    static bool esEsperaAgotada(const ui::ScriptedUi::Record &r)
    {
        return r.text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (%1)").arg(long(ado::adErrTimeout)))
               && r.text.contains(QLatin1String("ocupada"));
    }
    ado::ConnectionPtr otra;
};

// The second write waits for the lock, reports the time-out and changes nothing;
// once the other transaction ends it goes through, and both writes are kept.
TEST_F(ConcurrenciaTest, ABusyDatabaseWaitsReportsAndLosesNoWrite)
{
    sheet::Frm_Orbeliaoc &w = start(30);
    ejecutar(w);
    data::gDB().cnn()->setCommandTimeout(1);
    ui::FlexGrid *g = w.grilla();
    const QString id = g->TextMatrix(2, 1);
    const QString guardado = g->TextMatrix(2, 6);
    const QString nuevo = guardado == QLatin1String("   2") ? QStringLiteral("3") : QStringLiteral("2");
    const auto antes = ordenes();

    bloquear(id);
    scripted.clearRecords();
    escribir(w, 2, Qt::Key_0 + nuevo.toInt(), nuevo);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(esEsperaAgotada(boxes()[0])) << boxes()[0].text.toStdString();
    EXPECT_EQ(w.UltimaGrabacion(), sheet::Frm_Orbeliaoc::Grabacion::Abandonada);
    EXPECT_EQ(g->TextMatrix(2, 6), guardado);
    EXPECT_EQ(ordenes(), antes);

    liberar();
    scripted.clearRecords();
    escribir(w, 2, Qt::Key_0 + nuevo.toInt(), nuevo);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(w.UltimaGrabacion(), sheet::Frm_Orbeliaoc::Grabacion::Grabada);
    EXPECT_EQ(g->TextMatrix(2, 6), QStringLiteral("   ") + nuevo);
    const auto despues = ordenes();
    const QString k = QStringLiteral("OC|") + id;
    EXPECT_EQ(cambiadas(antes, despues), QStringList{k});
    EXPECT_TRUE(despues.value(k).contains(QLatin1String("|otra instancia|")));
    EXPECT_EQ(despues.value(k).section(QLatin1Char('|'), 11, 11), QStringLiteral("   ") + nuevo);
}

// "Repetir" over rows 1-6 while another instance locks the database after the
// second row: the third row fails; abort ends the fill-down there, ignore goes on
// with the next rows (the lock is gone by then). Every row shows what it holds.
TEST_F(ConcurrenciaTest, RepetirFollowsTheAnswerToAFailedRow)
{
    struct Case {
        const char *name;
        int answer;
        QList<int> escritas;   // grid rows written
    };
    for (const Case &c : {Case{"abort", vb::AnswerAbort, {1, 2}}, Case{"ignore", vb::AnswerIgnore, {1, 2, 4, 5, 6}}}) {
        sheet::Frm_Orbeliaoc &w = start(30);
        ejecutar(w);
        data::gDB().cnn()->setCommandTimeout(1);
        ui::FlexGrid *g = w.grilla();
        escribir(w, 1, Qt::Key_5, QStringLiteral("5"));
        ASSERT_EQ(g->TextMatrix(1, 6), QStringLiteral("   5")) << c.name;
        const auto antes = ordenes();
        const QStringList grilla = column(w, 6);

        QList<int> escritas;
        QObject::connect(&w, &sheet::Frm_Orbeliaoc::CeldaGrabada, &w, [&](int fila, int, const QString &) {
            escritas << fila;
            if (fila == 2)
                bloquear(g->TextMatrix(10, 1));
        });
        // The first yield after the error box ends the other transaction.
        scripted.alCeder = [&] {
            if (!boxes().isEmpty())
                liberar();
        };
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(c.answer);
        g->setRow(1);
        g->setCol(6);
        g->setRowSel(6);
        w.CmdCompletar_Click();
        scripted.alCeder = {};
        liberar();

        EXPECT_EQ(escritas, c.escritas) << c.name;
        ASSERT_EQ(boxes().size(), 1) << c.name;
        EXPECT_TRUE(esEsperaAgotada(boxes()[0])) << c.name;
        const auto despues = ordenes();
        for (int r = 1; r <= 6; ++r) {
            const QString k = QStringLiteral("OC|") + g->TextMatrix(r, 1);
            const bool escrita = c.escritas.contains(r) || r == 1;
            EXPECT_EQ(despues.value(k), escrita ? conDeposito(antes.value(k), QStringLiteral("   5")) : antes.value(k))
                << c.name << " row " << r;
            EXPECT_EQ(g->TextMatrix(r, 6), escrita ? QStringLiteral("   5") : grilla[r - 1]) << c.name << " row " << r;
        }
        // Nothing outside the selection, apart from the other instance's comment.
        for (const QString &k : cambiadas(antes, despues))
            EXPECT_TRUE(despues.value(k).section(QLatin1Char('|'), 11, 11) == QLatin1String("   5")
                        || despues.value(k).contains(QLatin1String("otra instancia")))
                << c.name << " " << k.toStdString();
        sheet::releaseGlobals();
        resetGlobals();
        QFile::remove(db);
    }
}

// The program killed while "Repetir" runs: every row it reported written holds
// the value, no row holds anything else, and the database is sound.
TEST_F(ConcurrenciaTest, AKillDuringRepetirKeepsEveryReportedRowAndASoundDatabase)
{
    db = makeDemo(400);
    {
        auto c = abrir();
        c->Execute(QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = NULL WHERE TC = 'OC'"));
        c->Execute(QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = '   3' WHERE TC = 'OC' AND IDCOMPROBANTE = "
                                  "(SELECT MIN(IDCOMPROBANTE) FROM C_MV_CPTE WHERE TC = 'OC' AND "
                                  "SUBSTRING(IDCOMPROBANTE,1,4) = '0001' AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X')"));
        c->Close();
    }
    const auto antes = ordenes();

    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::SeparateChannels);
    hijo.start(QStringLiteral(SHEET_REPETIR_HIJO), {db, folder.path()});
    ASSERT_TRUE(hijo.waitForStarted());
    QStringList lineas;
    int filas = 0;
    while (lineas.filter(QRegularExpression(QStringLiteral("^ESCRITA "))).size() < 20) {
        if (!hijo.canReadLine() && !hijo.waitForReadyRead(60000))
            break;
        while (hijo.canReadLine())
            lineas << QString::fromUtf8(hijo.readLine()).trimmed();
    }
    hijo.kill();
    ASSERT_TRUE(hijo.waitForFinished(60000));
    lineas << QString::fromUtf8(hijo.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &l : lineas)
        if (l.startsWith(QLatin1String("FILAS ")))
            filas = l.mid(6).toInt();
    EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit) << hijo.readAllStandardError().toStdString();
    EXPECT_FALSE(lineas.contains(QStringLiteral("FIN")));

    QStringList escritas;
    for (const QString &l : lineas)
        if (l.startsWith(QLatin1String("ESCRITA ")))
            escritas << QStringLiteral("OC|") + l.mid(8).trimmed();
    ASSERT_GE(escritas.size(), 20);
    EXPECT_LT(escritas.size(), filas);   // killed midway

    EXPECT_EQ(rows(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    const auto despues = ordenes();
    for (const QString &k : escritas)
        EXPECT_EQ(despues.value(k), conDeposito(antes.value(k), QStringLiteral("   3"))) << k.toStdString();
    // Any other changed row is the one in flight at the kill, written in full.
    const QStringList cambiadasTodas = cambiadas(antes, despues);
    EXPECT_LE(cambiadasTodas.size(), escritas.size() + 1);
    for (const QString &k : cambiadasTodas)
        EXPECT_EQ(despues.value(k), conDeposito(antes.value(k), QStringLiteral("   3"))) << k.toStdString();
}

// Another process holds the whole database (it is committing): the deposit check
// cannot be read. Giving up the wait is not "the code does not exist": the box
// says the database did not answer and nothing was written.
TEST_F(ConcurrenciaTest, AnUnansweredDepositCheckIsNotAMissingCode)
{
    sheet::Frm_Orbeliaoc &w = start(30);
    ejecutar(w);
    data::gDB().cnn()->setCommandTimeout(1);
    ui::FlexGrid *g = w.grilla();
    const QString guardado = g->TextMatrix(2, 6);
    const QString nuevo = guardado == QLatin1String("   2") ? QStringLiteral("3") : QStringLiteral("2");
    const auto antes = ordenes();
    sqlite3 *otro = demodb::openDatabase(db);
    ASSERT_NE(otro, nullptr);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    scripted.busyAnswer = [](qint64) { return false; };   // Cancelar in the wait window
    scripted.pushMsgBoxAnswer(ui::vbAbort);                // Anular in the lock box
    scripted.clearRecords();
    escribir(w, 2, Qt::Key_0 + nuevo.toInt(), nuevo);
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2);
    EXPECT_TRUE(b[0].text.contains(QLatin1String("bloqueada"))) << b[0].text.toStdString();
    EXPECT_EQ(b[1].text, QStringLiteral("NO SE PUDO VERIFICAR EL CODIGO DE DEPOSITO: LA BASE DE DATOS ESTA OCUPADA O NO "
                                        "RESPONDE... NO SE ACTUALIZA EL CAMPO"));
    EXPECT_EQ(g->TextMatrix(2, 6), guardado);
    EXPECT_EQ(ordenes(), antes);
}
