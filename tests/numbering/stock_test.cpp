// The stock questions of stock posting: the id of a stock voucher (also two
// programs taking ids at once), the lots taken first in first out and the
// components of an article, and the stock balance.
#include "numbering/avance.h"
#include "numbering/stock.h"
#include "numbering_fixture.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <memory>
#include <vector>

namespace {
// Tests stock posting's numbering and stock queries against the demo database that the
// NumeracionTest fixture opens, each test starting with no rows in MV_ASIENTOS or V_MV_STOCK.
// Tests insert books, lots, balances and components with plain SQL through the fixture's exec and
// lit. They then call AsignarNumeroComprobante, ArticuloTieneLotes, IdArticuloTieneInsumos or
// ControlStock and compare the results, the book rows, the traced statements and the recorded
// message boxes with expected values. The concurrency test starts child programs through Tomador
// and checks the ids they print and the movements they write. art right-justifies an article code
// to the 25-character stored form, and leer flattens a ListaArticuloCantidad into comparable text.
QString art(const char *codigo) { return QString::fromLatin1(codigo).rightJustified(25, QLatin1Char(' ')); }

// A list as (code, unit, quantity) with the blanks and Chr(0) of the fixed texts removed.
QStringList leer(const numbering::ListaArticuloCantidad &l)
{
    QStringList out;
    for (const auto &e : l) {
        // Every entry must hold a 25-character code and a 4-character unit whatever was stored, so
        // a wrongly sized entry fails here rather than only in the list comparison.
        EXPECT_EQ(e.Codigo.size(), 25);
        EXPECT_EQ(e.IdUnidad.size(), 4);
        // Chr(0) is removed before trimming, so an unfilled entry reads as empty fields; such an
        // entry shows up as "//0" in the expected lists.
        const auto limpio = [](QString t) { return t.remove(QChar(0)).trimmed(); };
        // Example: code "1001" right-justified to 25 characters, unit "UN" and quantity 0.5 give
        // "1001/UN/0.5"; QString::number drops trailing zeros, so 2.0 reads "2".
        out << limpio(e.Codigo) + QLatin1Char('/') + limpio(e.IdUnidad) + QLatin1Char('/') + QString::number(e.Cantidad);
    }
    return out;
}
} // namespace

// Every test runs on the demo database with its entries and stock movements removed, so stored ids
// and balances come only from what the test itself writes.
class StockTest : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        openDemo();
        // The deletes follow openDemo so they act on the opened demo data.
        exec(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        exec(QStringLiteral("DELETE FROM V_MV_STOCK"));
    }
    // The branch and letter are copies, so any change AsignarNumeroComprobante writes back into
    // them is lost here; StockVoucherIdWithoutABook calls it directly to see those changes.
    QString asignar(QString sucursal = QStringLiteral("0001"), QString letra = QStringLiteral("A"),
                    const QString &tc = QStringLiteral("PI"))
    {
        return numbering::AsignarNumeroComprobante(tc, sucursal, letra);
    }
    // Counts traced queries for the highest stored id; 0 means the id came from the book alone.
    int maximos() const { return trace.filter(QStringLiteral("MAX(IDCOMPROBANTE)")).size(); }
    // The article and deposit go in exactly as given, so callers pass the stored fixed-width
    // forms; nro can be a Null Variant for lot-less stock.
    void lote(const QString &articulo, const QString &deposito, const vb::Variant &nro, double cant)
    {
        exec(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad) VALUES "
                            "(%1, %2, %3, %4)")
                 .arg(lit(articulo), lit(deposito), lit(nro), QString::number(cant)));
    }
    // One balance of an article in one unit and deposit, as ControlStock reads it when the units
    // table is off.
    void saldo(const QString &articulo, const QString &unidad, const QString &deposito, double stock)
    {
        exec(QStringLiteral("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES "
                            "(%1, %2, %3, %4)")
                 .arg(lit(articulo), lit(unidad), lit(deposito), QString::number(stock)));
    }
};

TEST_F(StockTest, StockVoucherIdFromTheBook)
{
    libro(libroSimple("PI", "A", 1, 7));
    // Free in the stock movements: the book's number, no second query, the book moves on.
    trace.clear();
    // The book stands at 7 and nothing is stored, so the id is branch 0001, number 00000007,
    // letter A, and the book moves to 8.
    EXPECT_EQ(asignar(), QStringLiteral("000100000007A"));
    EXPECT_EQ(maximos(), 0);
    EXPECT_EQ(ultimo(QStringLiteral("PI"), QStringLiteral("A")), QStringLiteral("8"));
    // Taken: the highest stored number of the type, branch and letter + 1.
    for (const char *id : {"000100000008A", "000100000041A", "000100000099B", "000200000077A"})
        movimientoStock(QStringLiteral("PI"), QString::fromLatin1(id));
    // A movement of another type, with the larger number 500, must not count for PI.
    movimientoStock(QStringLiteral("AJ"), QStringLiteral("000100000500A"));
    trace.clear();
    // Of the stored PI ids only branch 0001 with letter A counts (8 and 41; 99 is letter B and 77
    // is branch 0002), so the id is 41 + 1 = 42, found with one MAX query, and the book is moved
    // past it to 43.
    EXPECT_EQ(asignar(), QStringLiteral("000100000042A"));
    EXPECT_EQ(maximos(), 1);
    EXPECT_EQ(ultimo(QStringLiteral("PI"), QStringLiteral("A")), QStringLiteral("43"));
    EXPECT_TRUE(boxes().isEmpty());
}

// Three takes per case against different book setups, checking the ids, each book's A_ULTIMO_NRO
// afterwards and the used-up messages.
TEST_F(StockTest, StockVoucherIdFromTheBookItsProposalChose)
{
    const auto simple = &NumeracionTest::libroSimple;
    const auto conLetras = [](Libro l, const vb::Variant &letras) {
        l.letras = letras;
        return l;
    };
    const auto conUnidad = [](Libro l, const QString &unidad) {
        l.unegocio = unidad;
        return l;
    };
    struct Caso {
        const char *nombre;
        std::vector<Libro> libros;
        QString unegocio;
        bool programaStock;   // the running program is the stock-voucher program
        QStringList ids;      // three takes in a row
        QString libroSal;     // each book's A next number afterwards, "talonario:next|..."
        int cajas;            // boxes in all: one per take without an id
    };
    // Every box in every case must carry this text; no other message is expected.
    const QString usado = QStringLiteral("Todos los talonarios del comprobante PI se encuentran utilizados, debe dar "
                                         "de alta un nuevo talonario para el comprobante PI");
    // Example: with book 1 used up at 1000 of 1000 and book 2 at 1001, the takes give 1001, 1002
    // and 1003 from book 2, which then stands at 1004. With unit "3", the unit's book ("   3",
    // blank-padded) is used and reaches 503. With unit "4", the book for all units is used
    // instead.
    const std::vector<Caso> casos = {
        {"used up, in the stock-voucher program", {simple("PI", "A", 1, 1000, 1, 1000, 1)}, "", true,
         {"", "", ""}, "1:1000", 3},
        {"used up, in another program", {simple("PI", "A", 1, 1000, 1, 1000, 1)}, "", false, {"", "", ""}, "1:1000", 3},
        {"a Null next number", {simple("PI", "A", 1, vb::Variant::null(), 1, 1000, 1)}, "", true, {"", "", ""},
         "1:<null>", 3},
        {"a used-up book, then a free one",
         {simple("PI", "A", 1, 1000, 1, 1000, 1), simple("PI", "A", 1, 1001, 1001, 2000, 2)}, "", true,
         {"000100001001A", "000100001002A", "000100001003A"}, "1:1000|2:1004", 0},
        {"two books of the type, letters A and B",
         {conLetras(simple("PI", "A", 1, 100, 1, 1000, 1), "A"),
          conLetras(simple("PI", "A", 1, 0, 1, 1000, 2), "B")},
         "", true, {"000100000100A", "000100000101A", "000100000102A"}, "1:103|2:0", 0},
        {"a unit's book beside a book for all units",
         {conUnidad(simple("PI", "A", 1, 500, 1, 1000, 1), "   3"), conUnidad(simple("PI", "A", 1, 100, 1, 1000, 2), "")},
         "3", true, {"000100000500A", "000100000501A", "000100000502A"}, "1:503|2:100", 0},
        {"the book for all units, for another unit",
         {conUnidad(simple("PI", "A", 1, 500, 1, 1000, 1), "   3"), conUnidad(simple("PI", "A", 1, 100, 1, 1000, 2), "")},
         "4", true, {"000100000100A", "000100000101A", "000100000102A"}, "1:500|2:103", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case sees only its own books.
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        for (const Libro &l : c.libros)
            libro(l);
        // The first two cases expect the same ids and boxes whether the stock-voucher program is
        // set or not.
        numbering::numeracionSettings().programaComprobantesStock =
            c.programaStock ? QStringLiteral("ORBELIAOC") : QString();
        session::session().gUNegocio = c.unegocio;
        // Boxes of the previous case are discarded so boxes() counts only this case's.
        scripted.clearRecords();
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            const QString id = asignar();
            ids << id;
            // The caller writes the movement of each id it gets.
            if (!id.isEmpty())
                movimientoStock(QStringLiteral("PI"), id);
        }
        EXPECT_EQ(ids, c.ids);
        // Stock posting's advance after the last id: the book the id came from
        // already stands past it, so no statement moves any book.
        if (!ids.last().isEmpty()) {
            // Example: last id 000100000102A gives branch 0001, number 102 + 1 passed as " 103",
            // and letter A.
            QString sentencia, letra = ids.last().right(1);
            numbering::ActualizaNumeracionComprobante(
                QStringLiteral("PI"), QStringLiteral("STOCK"), ids.last().left(4),
                QLatin1Char(' ') + QString::number(ids.last().mid(4, 8).toInt() + 1), letra, true, sentencia, false,
                false);
            // The book already stands at 103, so an advance to 103 must build no statement.
            EXPECT_EQ(sentencia, QString());
        }
        QStringList libros;
        // rowsOf joins each row's columns with '|'; they become "talonario:next" and the rows are
        // joined with '|' again to match libroSal.
        for (const QString &f : testsupport::rowsOf(db, QStringLiteral("SELECT Talonario, A_ULTIMO_NRO FROM V_TA_CPTE "
                                                                       "ORDER BY Talonario")))
            libros << QString(f).replace(QLatin1Char('|'), QLatin1Char(':'));
        EXPECT_EQ(libros.join(QLatin1Char('|')), c.libroSal);
        EXPECT_EQ(boxes().size(), c.cajas);
        for (const auto &b : boxes())
            EXPECT_TRUE(b.text.contains(usado)) << b.text.toStdString();
        // Stored ids are removed so they cannot raise the next case's MAX.
        exec(QStringLiteral("DELETE FROM V_MV_STOCK"));
    }
}

TEST_F(StockTest, LockedDatabaseOneBoxNothingWritten)
{
    libro(libroSimple("PI", "A", 1, 7));
    // Another workstation holds the whole database locked.
    sqlite3 *otro = demodb::openDatabase(db);
    ASSERT_NE(otro, nullptr);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool liberar = false;
    // When liberar is set, the handler first ends and closes the other connection, so the retry
    // finds the database free. It always answers false, so the code stops waiting and shows its
    // message.
    scripted.busyAnswer = [&](qint64) {
        if (liberar && otro) {   // the other workstation ends while the user waits
            sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(otro);
            otro = nullptr;
        }
        return false;   // the user stops waiting
    };
    // "Anular": no id, nothing written, the book unchanged.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    EXPECT_EQ(asignar(), QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("bloqueada"))) << boxes()[0].text.toStdString();
    // Only the low four bits of the style, the button set, are compared, so an icon or other flag
    // may also be set.
    EXPECT_EQ(boxes()[0].style & 0xF, ui::vbAbortRetryIgnore);
    // "Reintentar" once the lock is gone takes the number.
    scripted.clearRecords();
    // From here the next busy call releases the lock before the user answers.
    liberar = true;
    scripted.pushMsgBoxAnswer(ui::vbRetry);
    const QString id = asignar();
    // If the busy handler was never reached the other connection is still open and is released
    // here in any case.
    if (otro) {
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
    }
    // The aborted take wrote nothing, so the retry gets the same 7 and the book goes to 8.
    EXPECT_EQ(id, QStringLiteral("000100000007A"));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(ultimo(QStringLiteral("PI"), QStringLiteral("A")), QStringLiteral("8"));
}

TEST_F(StockTest, StockVoucherIdWithoutABook)
{
    // Stored ids of another letter or branch do not count as taken.
    movimientoStock(QStringLiteral("PI"), QStringLiteral("000100000001A"));
    movimientoStock(QStringLiteral("PI"), QStringLiteral("000200000001X"));
    // Asked for branch 0003 and letter B, the call writes branch 0001 and letter X back into these
    // variables. The stored ids 0001…A and 0002…X are not in that series, so it starts at 1.
    QString sucursal = QStringLiteral("0003"), letra = QStringLiteral("B");
    EXPECT_EQ(numbering::AsignarNumeroComprobante(QStringLiteral("PI"), sucursal, letra),
              QStringLiteral("000100000001X"));
    EXPECT_EQ(sucursal, QStringLiteral("0001"));
    EXPECT_EQ(letra, QStringLiteral("X"));
    // Handed out, even before its movement is written: never again.
    EXPECT_EQ(asignar(), QStringLiteral("000100000002X"));
    // Past the numbers handed out, then past the stored ids when that one is used.
    movimientoStock(QStringLiteral("PI"), QStringLiteral("000100000003X"));
    // With 3 and 9 stored, the next id is 9 + 1 = 10, past the 2 already handed out; 11 then
    // follows from the kept counter though no movement was written for 10.
    movimientoStock(QStringLiteral("PI"), QStringLiteral("000100000009X"));
    EXPECT_EQ(asignar(), QStringLiteral("000100000010X"));
    EXPECT_EQ(asignar(), QStringLiteral("000100000011X"));
    // Each type, branch and letter is a series of its own.
    EXPECT_EQ(asignar(QStringLiteral("0001"), QStringLiteral("A"), QStringLiteral("AJ")),
              QStringLiteral("000100000001X"));
    // The kept counters, one per type, branch and letter: AJ at 1 and PI at 11.
    EXPECT_EQ(testsupport::rowsOf(db, QStringLiteral("SELECT * FROM TA_NUMERACION_SIN_TALONARIO ORDER BY CODIGO")),
              (QStringList{"AJ|0001|X|1", "PI|0001|X|11"}));
    EXPECT_TRUE(boxes().isEmpty());
}

namespace {

// A program taking stock voucher ids of one type, as another workstation.
class Tomador {
public:
    // The child gets the database, the folder, type PI, branch 0001, letter A, the count and the
    // "stock" mode. Standard error is kept apart so the parsed output holds standard output only.
    Tomador(const QString &db, const QString &carpeta, int cantidad)
    {
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.start(QStringLiteral(NUMBERING_TOMA_HIJO), {db, carpeta, QStringLiteral("PI"), QStringLiteral("0001"),
                                                        QStringLiteral("A"), QString::number(cantidad),
                                                        QStringLiteral("stock")});
    }
    // Killed without warning once it has printed `cuantos` ids.
    void matarTras(int cuantos)
    {
        QElapsedTimer reloj;
        reloj.start();
        // Reads until enough whole TOMADO lines have arrived, the child has ended, or 240 s have
        // passed, waiting at most 1 s for each read. One read can bring several lines, so more
        // than `cuantos` ids may be read.
        while (tomados().size() < cuantos && p_.state() != QProcess::NotRunning && reloj.elapsed() < 240000) {
            p_.waitForReadyRead(1000);
            salida_ += p_.readAllStandardOutput();
        }
        // The kill lands at whatever point the child has reached, possibly inside a take.
        p_.kill();
        p_.waitForFinished(30000);
        // Output the child wrote before the kill is still collected.
        salida_ += p_.readAllStandardOutput();
    }
    bool terminar()
    {
        // Returns false if the child has not finished within 240 s; its output is read either way.
        const bool fin = p_.waitForFinished(240000);
        salida_ += p_.readAllStandardOutput();
        return fin;
    }
    // The ids it printed, whole lines only (a killed program may leave half a line).
    QStringList tomados() const
    {
        QStringList ids;
        const QString texto = QString::fromLocal8Bit(salida_);
        // The text after the last newline is dropped. With no newline at all, lastIndexOf gives -1
        // and left(0) keeps nothing.
        const QStringList lineas = texto.left(texto.lastIndexOf(QLatin1Char('\n')) + 1).split(QLatin1Char('\n'));
        for (const QString &l : lineas)
            if (l.startsWith(QLatin1String("TOMADO ")))
                ids << l.mid(7);
        return ids;
    }
    // Boxes but the one of a take that lost every round to the other program's
    // saves, which the user answers with "Reintentar".
    QStringList cajas() const
    {
        // Each line holding CAJA reports a box the child showed.
        QStringList c = QString::fromLocal8Bit(salida_).split(QLatin1Char('\n')).filter(QStringLiteral("CAJA"));
        c.removeIf([](const QString &t) { return t.contains(QStringLiteral("No se pudo reservar un número libre")); });
        return c;
    }
    QString salida() const { return QString::fromLocal8Bit(salida_); }

private:
    QProcess p_;
    // All raw standard output so far; tomados and cajas parse it again on each call.
    QByteArray salida_;
};

} // namespace

TEST_F(StockTest, TwoProgramsNeverShareAStockId)
{
    struct Caso {
        const char *nombre;
        bool conLibro;
        bool matarUno;   // one program is killed at a random moment and another takes its place
    };
    const Caso casos[] = {
        {"a type with a book", true, false},
        {"a type without a book", false, false},
        {"a type with a book, one program killed", true, true},
        {"a type without a book, one program killed", false, true},
    };
    // Each child takes 100 ids, so 200 distinct ids are expected per case.
    const int cada = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        exec(QStringLiteral("DELETE FROM V_MV_STOCK"));
        exec(QStringLiteral("DELETE FROM TA_NUMERACION_SIN_TALONARIO"));
        if (c.conLibro)
            libro(libroSimple("PI", "A", 1, 1, 1, 100000));
        std::vector<std::unique_ptr<Tomador>> tomadores;
        tomadores.push_back(std::make_unique<Tomador>(db, folder.path(), cada));
        tomadores.push_back(std::make_unique<Tomador>(db, folder.path(), cada));
        if (c.matarUno) {
            // bounded excludes its upper limit, so the kill comes after 5 to 59 ids. faltan uses
            // the ids actually read, which may be more, so the three children still take 200 in
            // all.
            tomadores[0]->matarTras(int(QRandomGenerator::global()->bounded(5, 60)));
            const int faltan = cada - int(tomadores[0]->tomados().size());
            tomadores.push_back(std::make_unique<Tomador>(db, folder.path(), faltan));
        }
        QStringList todos;
        for (size_t i = 0; i < tomadores.size(); ++i) {
            Tomador &t = *tomadores[i];
            // The killed child is neither waited for nor checked for boxes or FIN; only its
            // printed ids count.
            if (!(c.matarUno && i == 0)) {
                ASSERT_TRUE(t.terminar());
                EXPECT_TRUE(t.cajas().isEmpty()) << t.salida().toStdString();
                EXPECT_TRUE(t.salida().contains(QStringLiteral("FIN"))) << t.salida().toStdString();
            }
            todos += t.tomados();
        }
        EXPECT_EQ(todos.size(), 2 * cada);
        // The set equals the count only if no id was taken twice.
        EXPECT_EQ(QSet<QString>(todos.cbegin(), todos.cend()).size(), 2 * cada);
        // Every id is 4 branch digits, 8 number digits and 1 letter, as in 000100000007A.
        for (const QString &id : todos)
            EXPECT_EQ(id.size(), 13) << id.toStdString();
        // Every movement written carries an id of its own (a killed program may
        // have written one whose line it did not print).
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = 'PI'")),
                  value(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PI'")));
        // At least 200, because a killed child may have written a movement whose TOMADO line never
        // came out.
        EXPECT_GE(value(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PI'")).toInt(), 2 * cada);
    }
}

TEST_F(StockTest, LotsFirstInFirstOut)
{
    const QString a = art("1001");
    struct Caso {
        const char *nombre;
        QList<double> lotes;    // lots 0001, 0002, ... in deposit "   1"
        bool resultado;
        QStringList lista;
    };
    // Example: taking 10 from lots of 4 and 9, lot 0001 gives 4 and lot 0002 gives 6. When the
    // lots exactly cover the quantity, one more entry follows with 0. With 3 in stock, the missing
    // 7 goes in an entry without a lot. With no lot at all the call returns false and one entry
    // holds all 10.
    const Caso casos[] = {
        {"the second lot in part", {4, 9}, true, {"0001//4", "0002//6"}},
        {"exactly the last lot", {4, 6}, true, {"0001//4", "0002//6", "//0"}},
        {"exactly, with a further lot", {4, 6, 5}, true, {"0001//4", "0002//6", "0003//0"}},
        {"short of stock", {3}, true, {"0001//3", "//0", "//7"}},
        {"no lot", {}, false, {"//10"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
        int n = 0;
        for (double s : c.lotes)
            lote(a, QStringLiteral("   1"), QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0')), s);
        // Not read: another deposit, no stock.
        lote(a, QStringLiteral("   2"), QStringLiteral("0000"), 50);
        lote(a, QStringLiteral("   1"), QStringLiteral("0000"), 0);
        // A negative quantity is left out as well, as the CANTIDAD > 0 condition of the lot query
        // shows.
        lote(a, QStringLiteral("   1"), QStringLiteral("00000"), -3);
        // The list starts with 3 entries; the expected results show it resized to what the call
        // fills.
        numbering::ListaArticuloCantidad l(3);
        // Deposit "1" must find the rows stored as "   1".
        EXPECT_EQ(numbering::ArticuloTieneLotes(QStringLiteral("1001"), QStringLiteral("1"), l, 10), c.resultado);
        EXPECT_EQ(leer(l), c.lista);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(StockTest, LotsOfTheGridAndTheDepositLiteral)
{
    lote(art("1001"), QStringLiteral("   1"), QStringLiteral("L1"), 4);
    numbering::ListaArticuloCantidad l(2);
    l[0].setCodigo(QStringLiteral("previo"));
    trace.clear();
    // A deposit that is no code returns false before any statement, so the trace stays empty and
    // the list keeps its size and first entry.
    EXPECT_FALSE(numbering::ArticuloTieneLotes(QStringLiteral("1001"), QStringLiteral("ElDelGrid"), l, 10));
    EXPECT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Codigo.trimmed(), QStringLiteral("previo"));
    EXPECT_TRUE(trace.isEmpty());
    // The deposit in its stored form, as a literal: found on the embedded engine.
    EXPECT_TRUE(numbering::ArticuloTieneLotes(QStringLiteral("1001"), QStringLiteral("   1"), l, 4));
    EXPECT_EQ(leer(l), (QStringList{"L1//4", "//0"}));
    // The article is right-justified to 25 characters and " 1 " becomes "   1". Only rows with
    // positive quantities and a lot number that is neither Null nor empty are read, ordered by lot
    // number as text.
    EXPECT_EQ(numbering::detail::sentenciaLotes(QStringLiteral("1001"), QStringLiteral(" 1 ")),
              QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + art("1001")
                  + QStringLiteral("' AND CANTIDAD > 0  AND IDDEPOSITO = '   1' and not nrolote is null and nrolote <> '' "
                                   "ORDER BY NROLOTE"));
    // A deposit that is no code stays inside its literal.
    EXPECT_FALSE(numbering::ArticuloTieneLotes(QStringLiteral("1001"), QStringLiteral("1 OR 1=1"), l, 4));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(StockTest, StockWithoutALotNumberIsNoLot)
{
    const QString a = art("1001");
    // Stock without a lot, held as an empty text, blanks or Null, beside two lots.
    lote(a, QStringLiteral("   1"), QStringLiteral(""), 50);
    lote(a, QStringLiteral("   1"), QStringLiteral("   "), 20);
    lote(a, QStringLiteral("   1"), vb::Variant::null(), 30);
    lote(a, QStringLiteral("   1"), QStringLiteral("L2"), 4);
    lote(a, QStringLiteral("   1"), QStringLiteral("L10"), 9);
    // Lots in the order of their numbers as texts ("L10" before "L2").
    numbering::ListaArticuloCantidad l;
    // Taking 10: L10 gives all 9 and L2 gives the remaining 1; the rows with an empty, blank or
    // Null lot number are passed over.
    EXPECT_TRUE(numbering::ArticuloTieneLotes(QStringLiteral("1001"), QStringLiteral("1"), l, 10));
    EXPECT_EQ(leer(l), (QStringList{"L10//9", "L2//1"}));
    // Lot-less stock only: no lot at all, the whole quantity without one.
    lote(a, QStringLiteral("   2"), QStringLiteral(""), 50);
    lote(a, QStringLiteral("   2"), vb::Variant::null(), 50);
    EXPECT_FALSE(numbering::ArticuloTieneLotes(QStringLiteral("1001"), QStringLiteral("2"), l, 10));
    EXPECT_EQ(leer(l), QStringList{"//10"});
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(StockTest, DepositCodesTypedAsNumbers)
{
    const QString a = art("1001");
    lote(a, QStringLiteral("   1"), QStringLiteral("L1"), 4);
    saldo(a, QStringLiteral("UN"), QStringLiteral("   1"), 7);
    lote(a, QStringLiteral("A1"), QStringLiteral("L9"), 2);
    saldo(a, QStringLiteral("UN"), QStringLiteral("A1"), 3);
    struct Caso {
        QString deposito;
        bool lotes;
        double stock;
    };
    // Every form of deposit 1 reaches "   1": "1", "01", " 1", "0001" and "  01 ". "10" and "0A1"
    // match no row, while "A1" finds its own. Texts holding quotes or a statement find nothing,
    // and ControlStock gives 0 for each non-match.
    const Caso casos[] = {
        {"1", true, 7}, {"01", true, 7}, {" 1", true, 7}, {"0001", true, 7}, {"  01 ", true, 7},
        {"10", false, 0}, {"A1", true, 3}, {"0A1", false, 0},
        {"1' OR '1'='1", false, 0}, {"1; DELETE FROM STK_SERIES_Y_LOTES --", false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.deposito.toStdString());
        numbering::ListaArticuloCantidad l;
        EXPECT_EQ(numbering::ArticuloTieneLotes(QStringLiteral("1001"), c.deposito, l, 1), c.lotes);
        // Starting at -1 shows that ControlStock writes 0 for a non-match rather than leaving
        // stock as it was.
        double stock = -1;
        numbering::ControlStock(c.deposito, QStringLiteral("1001"), QStringLiteral("UN"), stock);
        EXPECT_DOUBLE_EQ(stock, c.stock);
    }
    // The deposit text holding a DELETE removed no row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES")), QStringLiteral("2"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(StockTest, ComponentsOfAnArticle)
{
    const QString a = art("2001");
    // Three components, the third with a Null unit.
    for (const auto &[insumo, unidad, cant] : {std::tuple{"3001", "UN", 2.0}, {"3002", "KG", 0.5}, {"3003", "", 1.0}})
        exec(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                            "VALUES (%1, %2, %3, %4)")
                 .arg(lit(a), lit(art(insumo)), *unidad ? lit(QString::fromLatin1(unidad)) : QStringLiteral("NULL"),
                      QString::number(cant)));
    numbering::ListaArticuloCantidad l;
    // The code given with blanks around it is still found; after the three components the list
    // ends with an empty entry of 0.
    EXPECT_TRUE(numbering::IdArticuloTieneInsumos(QStringLiteral(" 2001 "), l, false));
    EXPECT_EQ(leer(l), (QStringList{"3001/UN/2", "3002/KG/0.5", "3003//1", "//0"}));
    // With the last argument true, the call still returns true but the list holds a single entry.
    EXPECT_TRUE(numbering::IdArticuloTieneInsumos(QStringLiteral("2001"), l, true));
    EXPECT_EQ(l.size(), 1);
    // An article without components returns false and leaves the global list with only an empty
    // entry of 0.
    EXPECT_FALSE(numbering::IdArticuloTieneInsumos(QStringLiteral("2002"), numbering::gInsumosArticulo(), false));
    EXPECT_EQ(leer(numbering::gInsumosArticulo()), QStringList{"//0"});
}

TEST_F(StockTest, Balance)
{
    const QString a = art("1001");
    saldo(a, QStringLiteral("UN"), QStringLiteral("   1"), 5);
    saldo(a, QStringLiteral("UN"), QStringLiteral("   2"), -2);
    saldo(a, QStringLiteral("CJ"), QStringLiteral("   1"), 100);
    // The units table holds 8 in deposit 1 and 1 in deposit 2.
    exec(QStringLiteral("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES (%1, '   1', 8), "
                        "(%1, '   2', 1)")
             .arg(lit(a)));
    struct Caso {
        const char *nombre;
        bool udKg;
        QString deposito, articulo, unidad;
        double stock;
    };
    // Without the units table, UN over all deposits is 5 + (-2) = 3. With gUsaStkStockUdKg,
    // CantidadUd is read whatever the unit: 8 in deposit 1 and 8 + 1 = 9 over all deposits. A
    // blank article leaves the starting -7 untouched.
    const Caso casos[] = {
        {"all deposits", false, "", "1001", "UN", 3},
        {"blanks are all deposits", false, "   ", "1001", "UN", 3},
        {"one deposit", false, "2", "1001", "UN", -2},
        {"another unit", false, "1", "1001", "CJ", 100},
        {"no row", false, "1", "1001", "KG", 0},
        {"no row in any deposit", false, "", "1009", "UN", 0},
        {"the units table, one deposit", true, "1", "1001", "UN", 8},
        {"the units table ignores the unit", true, "1", "1001", "CJ", 8},
        {"the units table, all deposits", true, "", "1001", "KG", 9},
        {"a blank article asks nothing", false, "1", "  ", "UN", -7},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        session::session().gUsaStkStockUdKg = c.udKg;
        // -7 marks the case in which the call must not write stock.
        double stock = -7;
        numbering::ControlStock(c.deposito, c.articulo, c.unidad, stock);
        EXPECT_DOUBLE_EQ(stock, c.stock);
    }
    EXPECT_TRUE(boxes().isEmpty());
}
