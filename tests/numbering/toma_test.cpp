// Taking a number for a save: the number is this workstation's alone, a book
// moved by another workstation meanwhile makes a new proposal, the tries are
// bounded, and two programs taking numbers at once never get the same one.
#include "data/transaccion.h"
#include "numbering/avance.h"
#include "numbering/nro_comprobante.h"
#include "numbering_fixture.h"
#include "support/bloqueo.h"
#include "support/fin_de_transaccion.h"
#include "support/operador_bloqueo.h"

#include <QProcess>
#include <QSet>

class TomaTest : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        openDemo();
        exec(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    }
    numbering::Toma tomar(QString &id, const QString &tc = QStringLiteral("FC"),
                          const std::function<void(QString &, QString &, QString &)> &chequeo = {})
    {
        QString sucursal = QStringLiteral("0001"), numero, letra = QStringLiteral("A");
        bool modifica = false;
        const numbering::Toma t =
            numbering::TomarNroComprobante(tc, sucursal, numero, letra, modifica, true, QString(), false, chequeo);
        id = sucursal + numero + letra;
        return t;
    }
};

TEST_F(TomaTest, EachTakeMovesTheBook)
{
    libro(libroSimple("FC", "A", 1, 10));
    QString id;
    ASSERT_EQ(tomar(id), numbering::Toma::Tomada);
    EXPECT_EQ(id, QStringLiteral("000100000010A"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("11"));
    // The save with 10 failed: 10 is skipped, never handed out again.
    ASSERT_EQ(tomar(id), numbering::Toma::Tomada);
    EXPECT_EQ(id, QStringLiteral("000100000011A"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("12"));
    // The caller's check moves the proposal: the book goes past it.
    ASSERT_EQ(tomar(id, QStringLiteral("FC"), [](QString &, QString &n, QString &) { n = QStringLiteral("00000020"); }),
              numbering::Toma::Tomada);
    EXPECT_EQ(id, QStringLiteral("000100000020A"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("21"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TomaTest, NumberTakenMeanwhileMakesANewProposal)
{
    libro(libroSimple("FC", "A", 1, 10));
    QStringList propuestas;
    QString id;
    const numbering::Toma t = tomar(id, QStringLiteral("FC"), [&](QString &s, QString &n, QString &l) {
        propuestas << s + n + l;
        if (propuestas.size() == 1)   // another workstation saves 10 first
            exec(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 11 WHERE CODIGO = 'FC'"));
    });
    ASSERT_EQ(t, numbering::Toma::Tomada);
    EXPECT_EQ(propuestas, (QStringList{"000100000010A", "000100000011A"}));
    EXPECT_EQ(id, QStringLiteral("000100000011A"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("12"));
}

TEST_F(TomaTest, TriesAreBoundedThenReported)
{
    libro(libroSimple("FC", "A", 1, 10));
    numbering::numeracionSettings().intentosToma = 3;
    int propuestas = 0;
    const auto otroSiempreAntes = [&](QString &, QString &n, QString &) {
        ++propuestas;
        exec(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = %1 WHERE CODIGO = 'FC'").arg(n.toInt() + 1));
    };
    scripted.pushMsgBoxAnswer(ui::vbRetry);   // one more round
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    QString id;
    EXPECT_EQ(tomar(id, QStringLiteral("FC"), otroSiempreAntes), numbering::Toma::NoTomada);
    EXPECT_EQ(propuestas, 6);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("No se pudo reservar un número libre del talonario del "
                                                        "comprobante FC")));
    EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("TomarNroComprobante")));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("16"));   // only the other's saves
}

TEST_F(TomaTest, TheBookOfTheProposalMoves)
{
    // Book 2 serves letter B; its A columns hold branch 1 at 0, a range that
    // also holds the numbers of book 1.
    Libro a = libroSimple("FC", "A", 1, 100, 1, 1000, 1);
    Libro b = libroSimple("FC", "A", 1, 0, 1, 1000, 2);
    b.letras = QStringLiteral("B");
    libro(a);
    libro(b);
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        QString id;
        EXPECT_EQ(tomar(id), numbering::Toma::Tomada);
        ids << id;
    }
    EXPECT_EQ(ids, (QStringList{"000100000100A", "000100000101A", "000100000102A"}));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A"), 1), QStringLiteral("103"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A"), 2), QStringLiteral("0"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TomaTest, WithoutABookOrWithNoneFree)
{
    // No book: the series' reservation row moves past each number handed out.
    QString id;
    EXPECT_EQ(tomar(id), numbering::Toma::Tomada);
    EXPECT_EQ(id, QStringLiteral("000100000001X"));
    EXPECT_EQ(tomar(id), numbering::Toma::Tomada);
    EXPECT_EQ(id, QStringLiteral("000100000002X"));
    EXPECT_EQ(testsupport::rowsOf(db, QStringLiteral("SELECT * FROM TA_NUMERACION_SIN_TALONARIO")),
              QStringList{"FC|0001|X|2"});
    EXPECT_TRUE(boxes().isEmpty());
    // A check that moves the number back onto one handed out gets no number.
    numbering::numeracionSettings().intentosToma = 2;
    EXPECT_EQ(tomar(id, QStringLiteral("FC"), [](QString &, QString &n, QString &) { n = QStringLiteral("00000002"); }),
              numbering::Toma::NoTomada);
    EXPECT_EQ(testsupport::rowsOf(db, QStringLiteral("SELECT * FROM TA_NUMERACION_SIN_TALONARIO")),
              QStringList{"FC|0001|X|2"});
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("No se pudo reservar un número libre")));
    scripted.clearRecords();
    // Used up: the user is told once, nothing is taken.
    libro(libroSimple("FC", "A", 1, 1000, 1, 1000));
    EXPECT_EQ(tomar(id), numbering::Toma::SinLibroLibre);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("1000"));
    // A book of another branch only: told through the error contract, where
    // "Reintentar" looks again.
    exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
    libro(libroSimple("FC", "A", 2, 30));
    scripted.clearRecords();
    EXPECT_EQ(tomar(id), numbering::Toma::SinLibroLibre);
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("30"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(
        QStringLiteral("Ningún talonario del comprobante FC sirve para la sucursal 0001 y la letra A")))
        << boxes()[0].text.toStdString();
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbRetry);
    EXPECT_EQ(tomar(id), numbering::Toma::SinLibroLibre);
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("30"));
}

TEST_F(TomaTest, TwoProgramsNeverTakeTheSameNumber)
{
    libro(libroSimple("FC", "A", 1, 1, 1, 100000));
    const int cada = 200;
    QList<QProcess *> hijos;
    for (int i = 0; i < 2; ++i) {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(NUMBERING_TOMA_HIJO),
                 {db, folder.path(), QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("A"),
                  QString::number(cada)});
        hijos << p;
    }
    QSet<QString> todos;
    int propuestas = 0;
    for (QProcess *p : hijos) {
        ASSERT_TRUE(p->waitForFinished(240000)) << p->errorString().toStdString();
        const QStringList lineas = QString::fromLocal8Bit(p->readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                              Qt::SkipEmptyParts);
        QStringList tomados = lineas.filter(QStringLiteral("TOMADO "));
        EXPECT_EQ(tomados.size(), cada) << lineas.join(QLatin1Char('\n')).toStdString()
                                        << QString::fromLocal8Bit(p->readAllStandardError()).toStdString();
        EXPECT_EQ(lineas.last(), QStringLiteral("FIN"));
        for (const QString &l : lineas.filter(QStringLiteral("PROPUESTAS ")))
            propuestas += l.mid(11).toInt();
        int anterior = 0;
        for (const QString &t : tomados) {
            const QString id = t.mid(7);
            EXPECT_EQ(id.size(), 13);
            const int n = id.mid(4, 8).toInt();
            EXPECT_GT(n, anterior) << "numbers of one program rise";
            anterior = n;
            todos.insert(id);
        }
        delete p;
    }
    EXPECT_EQ(todos.size(), 2 * cada);
    // The programs' proposals met: some numbers were proposed to both, and the
    // one that came second proposed again.
    EXPECT_GT(propuestas, 2 * cada);
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QString::number(1 + 2 * cada));
}

TEST_F(TomaTest, ProposalAndAdvanceOverOdbc)
{
    data::DB_Dll &g = data::gDB();
    g.gCnn->Close();
    g.gServidor = QStringLiteral("odbc");
    g.OpenServerADODB(false, 3, QStringLiteral("Driver=SQLite3;Database=") + db + QLatin1Char(';'), false, false);
    ASSERT_TRUE(g.gOpenFlag);
    ASSERT_TRUE(ado::translateConnectionString(g.gCnn->ConnectionString()).kind == ado::BackendTarget::Odbc)
        << g.gCnn->ConnectionString().toStdString();
    libro(libroSimple("OC", "A", 1, 5));
    exec(QStringLiteral("DELETE FROM C_MV_CPTE"));
    ordenCompra(QStringLiteral("000100000005A"));
    ordenCompra(QStringLiteral("000100000008A"));
    // The proposal with its duplicate check, then the advance after the save.
    QString sucursal = QStringLiteral("0001"), numero, letra = QStringLiteral("A");
    bool modifica = false;
    numbering::Obtener_Nro_Comprobante(QStringLiteral("OC"), sucursal, numero, letra, modifica, true, {}, {}, false);
    EXPECT_EQ(sucursal + numero + letra, QStringLiteral("000100000009A"));
    QString sentencia;
    numbering::ActualizaNumeracionComprobante(QStringLiteral("OC"), QStringLiteral("COMPRAS"), sucursal,
                                              QStringLiteral("10"), letra, false, sentencia, false, false);
    EXPECT_EQ(ultimo(QStringLiteral("OC"), QStringLiteral("A")), QStringLiteral("10"));
    QString id;
    EXPECT_EQ(tomar(id, QStringLiteral("OC")), numbering::Toma::Tomada);
    EXPECT_EQ(id, QStringLiteral("000100000010A"));
    EXPECT_EQ(ultimo(QStringLiteral("OC"), QStringLiteral("A")), QStringLiteral("11"));
    EXPECT_TRUE(boxes().isEmpty());
}

// The engine ends the take's statement by itself (a trigger's ROLLBACK on the book,
// an I/O error on a read or a write, a full file), on the embedded engine and through
// the SQLite ODBC driver: the number is taken and the book moved, or neither, with
// one box, and the next take goes on from the book as it stands.
TEST_F(TomaTest, ATakeTheEngineEndsTakesTheNumberOrNothing)
{
    data::DB_Dll &g = data::gDB();
    for (const testsupport::CasoDeFin &c : testsupport::casosDeFin()) {
        SCOPED_TRACE(c.nombre());
        exec(QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO = 'FC'"));
        libro(libroSimple("FC", "A", 1, 10));
        testsupport::FinEnSentencia fin(c.como, db, QStringLiteral("UPDATE V_TA_CPTE"), QStringLiteral("UPDATE ON V_TA_CPTE"),
                                        [] { return data::gDB().gCnn; });
        g.gCnn->Close();
        g.gServidor = c.odbc ? QStringLiteral("odbc") : QStringLiteral("sqlite");
        g.OpenServerADODB(false, 3, c.odbc ? QStringLiteral("Driver=SQLite3;Database=") + db + QLatin1Char(';') : QString(),
                          false, false);
        ASSERT_TRUE(g.gOpenFlag);
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(ui::vbAbort);
        QString id;
        const numbering::Toma t = tomar(id);
        EXPECT_TRUE(fin.alcanzado());
        if (t == numbering::Toma::Tomada) {
            EXPECT_EQ(c.como, testsupport::FinDeTransaccion::ArchivoLleno);
            EXPECT_EQ(id, QStringLiteral("000100000010A"));
            EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("11"));
            EXPECT_TRUE(boxes().isEmpty());
            continue;
        }
        EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("10"));
        EXPECT_EQ(boxes().size(), 1);
    }
}

// A read of a take or of an advance that failed (another workstation held the
// database, and let go while the clerk read the box) moves no book and hands
// back no number, whatever the clerk answered but "Reintentar": the type's
// redirection read as none would move the type's own books, its external flag
// read as none would check and move a book the type does not number from.
TEST_F(TomaTest, AReadThatFailedMovesNoBook)
{
    using Operador = testsupport::OperadorDelBloqueo;
    cfg(QStringLiteral("NUM_NCC"), QStringLiteral("FCC"));
    // Avance writes the book; Sentencias hands its statements to the caller's batch.
    enum class Que { Toma, Avance, Sentencias };
    struct Caso {
        const char *nombre;
        Que que;
        const char *marca;
        int respuesta;
        const char *fcc, *ncc;   // the books afterwards
    };
    const Caso casos[] = {
        {"take, the redirection, Anular", Que::Toma, "CLAVE = 'NUM_NCC'", ui::vbAbort, "41", "7"},
        {"take, the redirection, Omitir", Que::Toma, "CLAVE = 'NUM_NCC'", ui::vbIgnore, "41", "7"},
        {"take, the redirection, Reintentar", Que::Toma, "CLAVE = 'NUM_NCC'", ui::vbRetry, "42", "7"},
        {"advance, the redirection, Anular", Que::Avance, "CLAVE = 'NUM_NCC'", ui::vbAbort, "41", "7"},
        {"advance, the redirection, Omitir", Que::Avance, "CLAVE = 'NUM_NCC'", ui::vbIgnore, "41", "7"},
        {"advance, the external flag, Anular", Que::Avance, "LTRIM(RTRIM(CODIGO))", ui::vbAbort, "41", "7"},
        {"advance, the external flag, Omitir", Que::Avance, "LTRIM(RTRIM(CODIGO))", ui::vbIgnore, "41", "7"},
        {"advance, the external flag, Reintentar", Que::Avance, "LTRIM(RTRIM(CODIGO))", ui::vbRetry, "50", "7"},
        {"statements, the redirection, Anular", Que::Sentencias, "CLAVE = 'NUM_NCC'", ui::vbAbort, "41", "7"},
        {"statements, the external flag, Omitir", Que::Sentencias, "LTRIM(RTRIM(CODIGO))", ui::vbIgnore, "41", "7"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        libro(libroSimple("FCC", "A", 1, 41));
        libro(libroSimple("NCC", "A", 1, 7));
        numbering::TalonarioActual() = 1;
        data::DB_Dll &g = data::gDB();
        testsupport::BloqueoEnSentencia bloqueo(db, QString::fromLatin1(c.marca));
        g.cnn()->setCommandTimeout(1);
        Operador operador;
        operador.bloqueo = &bloqueo;
        operador.pushMsgBoxAnswer(c.respuesta);
        ui::ScopedServices servicios(operador);
        QString sucursal = QStringLiteral("0001"), numero = QStringLiteral("00000050"), letra = QStringLiteral("A");
        if (c.que == Que::Toma) {
            bool modifica = false;
            numero.clear();
            const numbering::Toma t = numbering::TomarNroComprobante(QStringLiteral("NCC"), sucursal, numero, letra,
                                                                     modifica, true, QString(), false);
            EXPECT_EQ(t == numbering::Toma::Tomada, c.respuesta == ui::vbRetry);
        } else {
            // The caller's batch so far comes back as it went, without a statement of a book.
            QString sentencia = QStringLiteral("PREVIA");
            numbering::ActualizaNumeracionComprobante(QStringLiteral("NCC"), QStringLiteral("VENTAS"), sucursal, numero,
                                                      letra, c.que == Que::Sentencias, sentencia, false, false);
            if (c.que == Que::Sentencias)
                EXPECT_EQ(sentencia, QStringLiteral("PREVIA"));
        }
        EXPECT_TRUE(bloqueo.alcanzado());
        const auto cajas = operador.recordsOf(ui::ScriptedUi::Kind::MsgBox);
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_TRUE(cajas[0].text.contains(QStringLiteral("bloqueada"))) << cajas[0].text.toStdString();
        EXPECT_EQ(ultimo(QStringLiteral("FCC"), QStringLiteral("A")), QString::fromLatin1(c.fcc));
        EXPECT_EQ(ultimo(QStringLiteral("NCC"), QStringLiteral("A")), QString::fromLatin1(c.ncc));
    }
}

// A write of the take meets another workstation's lock (the book's move, or the
// reservation row of a type without books, written first or moved), inside a
// caller's write; the clerk answers "Reintentar" once the lock is gone. The
// number is taken as if nothing had failed: one box, the number handed back,
// the book or the reservation at it, and the caller's write goes on.
TEST_F(TomaTest, AWriteOfTheTakeRetriedWithSuccessTakesTheNumberAndTheCallerGoesOn)
{
    struct Operador : testsupport::OperadorDelBloqueo {
        Operador() { respuestas = {ui::vbRetry}; }
    };
    struct Caso {
        const char *nombre, *tc, *marca;
        int previas;   // takes without a lock before
        const char *id, *despues;
    };
    const Caso casos[] = {
        {"the book's move", "FC", "UPDATE V_TA_CPTE SET", 0, "000100000041A",
         "SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'"},
        {"a reservation written first", "ZZ", "INSERT INTO TA_NUMERACION_SIN_TALONARIO", 0, "000100000001X",
         "SELECT ULTIMO_NRO FROM TA_NUMERACION_SIN_TALONARIO WHERE CODIGO = 'ZZ'"},
        {"a reservation moved", "ZZ", "UPDATE TA_NUMERACION_SIN_TALONARIO SET", 1, "000100000002X",
         "SELECT ULTIMO_NRO FROM TA_NUMERACION_SIN_TALONARIO WHERE CODIGO = 'ZZ'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        exec(QStringLiteral("DELETE FROM TA_NUMERACION_SIN_TALONARIO"));
        libro(libroSimple("FC", "A", 1, 41));
        const QString tc = QString::fromLatin1(c.tc);
        QString id;
        for (int i = 0; i < c.previas; ++i)
            ASSERT_EQ(tomar(id, tc), numbering::Toma::Tomada);
        data::DB_Dll &g = data::gDB();
        testsupport::BloqueoEnSentencia bloqueo(db, QString::fromLatin1(c.marca));
        g.cnn()->setCommandTimeout(1);
        Operador operador;
        operador.bloqueo = &bloqueo;
        ui::ScopedServices servicios(operador);
        const data::EscrituraEnCurso llamador(g);
        EXPECT_EQ(tomar(id, tc), numbering::Toma::Tomada);
        EXPECT_TRUE(bloqueo.alcanzado());
        EXPECT_EQ(id, QString::fromLatin1(c.id));
        const auto cajas = operador.recordsOf(ui::ScriptedUi::Kind::MsgBox);
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_TRUE(cajas[0].text.contains(QStringLiteral("bloqueada"))) << cajas[0].text.toStdString();
        EXPECT_EQ(value(QString::fromLatin1(c.despues)), QString::number(id.mid(4, 8).toInt() + (tc == "FC" ? 1 : 0)));
        EXPECT_FALSE(llamador.fallida());
    }
}
