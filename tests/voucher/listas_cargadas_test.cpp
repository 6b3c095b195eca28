// The lots and serials of a voucher loaded into a voucher made from it. A
// line's lists are of the kind its voucher's way gives them: lots chosen from
// stock with their quantities on a line that takes stock out, lots and serials
// typed per unit on a line that brings it in. The loader hands a line made of
// a voucher of the other way to the posting and to the lot window in the kind
// each reads there, or refuses the load naming the line; the voucher made then
// posts exactly the inverse of its source's units (or their continuation,
// where the load keeps their way), lot and serial by lot and serial, and the
// lot window reopened on a loaded line hands back what the posting reads as
// the same units. "~" stands for Chr(255) in the lists below.
#include "cargar_fixture.h"
#include "dorvzel2/dorvzel2.h"
#include "lotdialogs/lot_fixture.h"
#include "voucher/actualiza_stock.h"

#include <QMap>

using voucher::ClsCmnCptes;

namespace {

class ListasCargadas : public LotesSobre<LoaderTest> {
protected:
    using LoaderTest::escribir;
    using LotesSobre<LoaderTest>::escribir;
    using LoaderTest::columna;
    using LotesSobre<LoaderTest>::columna;

    void SetUp() override
    {
        LotesSobre<LoaderTest>::SetUp();
        session::session().gUNegocio = QStringLiteral("   1");
        setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        setting(QStringLiteral("MotivoStockDefault"), QStringLiteral("3"));
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        for (const char *tc : {"FC", "RM", "NC"})
            voucherType(QString::fromLatin1(tc), QStringLiteral("Ventas"));
        for (const char *tc : {"FCC", "RMC", "NCC"})
            voucherType(QString::fromLatin1(tc), QStringLiteral("Compras"));
        voucherType(QStringLiteral("IR"), QStringLiteral("STOCK"));
        const QString si = QStringLiteral("1");
        articulo(QStringLiteral("L1A"), {{QStringLiteral("UsaLote"), si}});
        articulo(QStringLiteral("S1A"), {{QStringLiteral("UsaSerie"), si}});
        articulo(QStringLiteral("LSA"), {{QStringLiteral("UsaLote"), si}, {QStringLiteral("UsaSerie"), si}});
        articulo(QStringLiteral("PEA"), {{QStringLiteral("UsaLote"), si}, {QStringLiteral("Perecedero"), si}});
    }

    // A stored voucher of one line of `articulo`, its lists given as SQL literals.
    CpteGuardado guardado(const QString &tc, const QString &articulo, const QString &cantidad, const QString &lotes,
                          const QString &segunda)
    {
        return guardado(tc, {art(articulo, cantidad, {{QStringLiteral("Nro_Lote"), lotes}, {QStringLiteral("Nro_Serie"), segunda}})});
    }
    CpteGuardado guardado(const QString &tc, const QList<Campos> &lineas)
    {
        CpteGuardado v;
        v.tc = tc;
        v.prefijo = enLista(tc, {"FCC", "RMC", "NCC"}) ? QStringLiteral("C_") : QStringLiteral("V_");
        v.id = QStringLiteral("00010000%1A").arg(++numero_, 4, 10, QLatin1Char('0'));
        v.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("0")}};
        v.lineas = lineas;
        escribir(v);
        return v;
    }

    static bool enLista(const QString &tc, std::initializer_list<const char *> tipos)
    {
        for (const char *t : tipos)
            if (tc == QLatin1String(t))
                return true;
        return false;
    }

    // The grid posted as voucher `tc` (id `id`), executed or as the caller's
    // SQL text run afterwards; false when the posting refused it (its boxes
    // reported).
    bool postear(ui::GridControl &g, const QString &tc, const QString &id, bool texto, const QString &loteFijo = {})
    {
        voucher::ArgumentosStock a;
        a.GeneraSentenciaSQL = texto;
        a.LoteFijo = loteFijo;
        ClsCmnCptes().ActualizaStock(&g, tc, id, QStringLiteral("0"), a);
        EXPECT_FALSE(a.HayError) << textosDeCajas().join('\n').toStdString();
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        if (a.HayError)
            return false;
        if (texto)
            data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp
                                           + QStringLiteral("\rCOMMIT TRANSACTION"));
        return true;
    }

    // The units a voucher's stock rows moved, summed by lot and serial: one
    // "lot|serial|units" each ("~": none), in the order of lot and serial.
    QStringList unidades(const QString &id)
    {
        QMap<QString, double> suma;
        for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
                 QStringLiteral("SELECT coalesce(nullif(trim(NROLOTE), ''), '~') || '|' || coalesce(nullif(trim(NroSerie), "
                                "''), '~'), Cantidad FROM V_MV_STOCK WHERE IDCOMPROBANTE = ")
                 + lit(id));
             !rs->EOF(); rs->MoveNext())
            suma[rs->fields().Item(0).Value().toString()] += rs->fields().Item(1).Value().toDouble();
        return texto(suma, 1);
    }
    // Rows "lot|serial|units" summed by lot and serial, their units times `factor`.
    static QStringList unidades(const QStringList &filas, double factor = 1)
    {
        QMap<QString, double> suma;
        for (const QString &f : filas)
            suma[f.section(QLatin1Char('|'), 0, 1)] += f.section(QLatin1Char('|'), 2).toDouble();
        return texto(suma, factor);
    }
    static QStringList texto(const QMap<QString, double> &suma, double factor)
    {
        QStringList out;
        for (auto it = suma.cbegin(); it != suma.cend(); ++it)
            if (it.value() != 0)
                out << it.key() + QLatin1Char('|') + QString::number(it.value() * factor, 'g', 15);
        return out;
    }

    // The window's script: given the keyboard, F2 with nothing changed.
    void aceptarSinCambios()
    {
        scripted.setModalScript(QStringLiteral("FrmCargaLotesySeries"), [](QWidget *wd) {
            auto *w = qobject_cast<lotdialogs::FrmCargaLotesySeries *>(wd);
            ASSERT_NE(w, nullptr);
            ASSERT_NO_FATAL_FAILURE(mostrar(*w));
            pulsar(Qt::Key_F2);
        });
    }

    int numero_ = 0;
};

constexpr double kInversa = -1, kContinuacion = 1;

struct Par {
    const char *nombre, *origen, *destino, *articulo, *cantidad;
    const char *lotes, *segunda;   // the stored lists, as SQL literals with "~" for Chr(255)
    QStringList fuente;            // lot|serial|units the source posts
    double relacion;               // the voucher made posts the source's units times this
    const char *loteFijo = "";     // the source posted with this fixed lot
};

QString literal(const char *t) { return y(QString::fromUtf8(t)); }

// Every pair of vouchers the loader makes one of the other, with lists of every
// kind a line holds (lots, serials, lots and serials, chosen from stock and
// typed, a perishable lot, a row without lot or serial among chosen lots),
// executed and as SQL text: the voucher made posts exactly the inverse of its
// source's units, lot and serial by lot and serial; a credit note of a
// delivery note (its quantity turned by the load) and a voucher of the same way
// post their continuation.
TEST_F(ListasCargadas, AVoucherMadeOfAnotherPostsTheInverseOrTheContinuationOfItsUnits)
{
    const QString elegidos = QStringLiteral("'|L1~|L2~|~|'");
    const QList<Par> pares = {
        // Chosen from stock, into a voucher that brings the stock back in.
        {"lots chosen, invoice into credit note", "FC", "NC", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'",
         {"L1|~|-2", "L2|~|-3"}, kInversa},
        {"serials chosen, invoice into credit note", "FC", "NC", "S1A", "2", "'|~S1|~S2|~S3|~|'", "'|1|1|0|0|'",
         {"~|S1|-1", "~|S2|-1"}, kInversa},
        {"lots and serials chosen, invoice into credit note", "FC", "NC", "LSA", "3", "'|L1~S1|L1~S2|L2~|~|'",
         "'|1|1|1|0|'", {"L1|S1|-1", "L1|S2|-1", "L2|~|-1"}, kInversa},
        {"a row without lot among the lots chosen, invoice into credit note", "FC", "NC", "L1A", "5",
         "'|~|L1~|~|'", "'|4|1|0|'", {"~|~|-4", "L1|~|-1"}, kInversa},
        {"a perishable lot chosen, invoice into credit note", "FC", "NC", "PEA", "3", "'|L1~|~|'", "'|3|0|'",
         {"L1|~|-3"}, kInversa},
        {"one lot chosen for units that are not whole, invoice into credit note", "FC", "NC", "L1A", "2.5",
         "'|L1~|~|'", "'|2,5|0|'", {"L1|~|-2.5"}, kInversa},
        {"lots chosen, delivery note into receipt", "RM", "IR", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'",
         {"L1|~|-2", "L2|~|-3"}, kInversa},
        {"serials chosen, delivery note into receipt", "RM", "IR", "S1A", "2", "'|~S1|~S2|~S3|~|'", "'|1|1|0|0|'",
         {"~|S1|-1", "~|S2|-1"}, kInversa},
        {"lots and serials chosen, delivery note into receipt", "RM", "IR", "LSA", "3", "'|L1~S1|L1~S2|L2~|~|'",
         "'|1|1|1|0|'", {"L1|S1|-1", "L1|S2|-1", "L2|~|-1"}, kInversa},
        {"a perishable lot chosen, delivery note into receipt", "RM", "IR", "PEA", "3", "'|L1~|~|'", "'|3|0|'",
         {"L1|~|-3"}, kInversa},
        {"lots chosen, purchase credit note into purchase invoice", "NCC", "FCC", "L1A", "5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", {"L1|~|-2", "L2|~|-3"}, kInversa},
        {"serials chosen, purchase credit note into purchase invoice", "NCC", "FCC", "S1A", "2",
         "'|~S1|~S2|~S3|~|'", "'|1|1|0|0|'", {"~|S1|-1", "~|S2|-1"}, kInversa},
        // A credit note of a delivery note turns its quantity: it goes on taking out.
        {"lots chosen, delivery note into credit note", "RM", "NC", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'",
         {"L1|~|-2", "L2|~|-3"}, kContinuacion},
        {"serials chosen, delivery note into credit note", "RM", "NC", "S1A", "2", "'|~S1|~S2|~S3|~|'",
         "'|1|1|0|0|'", {"~|S1|-1", "~|S2|-1"}, kContinuacion},
        {"lots and serials chosen, delivery note into credit note", "RM", "NC", "LSA", "3",
         "'|L1~S1|L1~S2|L2~|~|'", "'|1|1|1|0|'", {"L1|S1|-1", "L1|S2|-1", "L2|~|-1"}, kContinuacion},
        // Typed per unit, into a voucher that takes the stock back out.
        {"serials typed, purchase invoice into purchase credit note", "FCC", "NCC", "S1A", "3", "NULL",
         "'|S1|S2|S3|'", {"~|S1|1", "~|S2|1", "~|S3|1"}, kInversa},
        {"lots typed, purchase invoice into purchase credit note", "FCC", "NCC", "L1A", "3", "'|L1|L1|L2|'", "NULL",
         {"L1|~|2", "L2|~|1"}, kInversa},
        {"lots and serials typed, purchase invoice into purchase credit note", "FCC", "NCC", "LSA", "2",
         "'|L1|L1|'", "'|S1|S2|'", {"L1|S1|1", "L1|S2|1"}, kInversa},
        {"one lot typed for the line, purchase invoice into purchase credit note", "FCC", "NCC", "L1A", "4",
         "'|L1|'", "NULL", {"L1|~|4"}, kInversa},
        {"lots in InsertaCHR255's form and serials typed, purchase invoice into purchase credit note", "FCC", "NCC",
         "LSA", "2", "'|L1~|L1~|'", "'|S1|S2|'", {"L1|S1|1", "L1|S2|1"}, kInversa},
        {"a perishable lot found in its stock rows, purchase invoice into purchase credit note", "FCC", "NCC", "PEA",
         "4", "NULL", "NULL", {"L7|~|4"}, kInversa, "L7"},
        {"serials typed, purchase delivery note into purchase credit note", "RMC", "NCC", "S1A", "3", "NULL",
         "'|S1|S2|S3|'", {"~|S1|1", "~|S2|1", "~|S3|1"}, kInversa},
        {"serials typed, receipt into delivery note", "IR", "RM", "S1A", "2", "NULL", "'|S1|S2|'",
         {"~|S1|1", "~|S2|1"}, kInversa},
        {"lots typed, credit note into invoice", "NC", "FC", "L1A", "3", "'|L1|L2|L2|'", "NULL",
         {"L1|~|1", "L2|~|2"}, kInversa},
        {"serials typed, credit note into invoice", "NC", "FC", "S1A", "2", "NULL", "'|S1|S2|'",
         {"~|S1|1", "~|S2|1"}, kInversa},
        {"lots and serials typed, credit note into invoice", "NC", "FC", "LSA", "2", "'|L1|L2|'", "'|S1|S2|'",
         {"L1|S1|1", "L2|S2|1"}, kInversa},
        {"lots typed, receipt into delivery note", "IR", "RM", "L1A", "3", "'|L1|L1|L2|'", "NULL",
         {"L1|~|2", "L2|~|1"}, kInversa},
        {"lots and serials typed, receipt into delivery note", "IR", "RM", "LSA", "2", "'|L1|L1|'", "'|S1|S2|'",
         {"L1|S1|1", "L1|S2|1"}, kInversa},
        {"a perishable lot typed, purchase invoice into purchase credit note", "FCC", "NCC", "PEA", "4", "'|L7|'",
         "NULL", {"L7|~|4"}, kInversa},
        {"a perishable lot typed on every unit, receipt into delivery note", "IR", "RM", "PEA", "3",
         "'|L7|L7|L7|'", "NULL", {"L7|~|3"}, kInversa},
        {"units typed without lot beside a lot, purchase invoice into purchase credit note", "FCC", "NCC", "L1A",
         "3", "'|L1|-|L1|'", "NULL", {"L1|~|2", "~|~|1"}, kInversa},
        {"units typed without serial beside a serial, purchase invoice into purchase credit note", "FCC", "NCC",
         "S1A", "3", "NULL", "'|S1|-|-|'", {"~|S1|1", "~|~|2"}, kInversa},
        {"one lot typed for units that are not whole, purchase invoice into purchase credit note", "FCC", "NCC",
         "L1A", "2.5", "'|L1|'", "NULL", {"L1|~|2.5"}, kInversa},
        // The same way: the lists are the kind they were.
        {"lots chosen, delivery note into invoice", "RM", "FC", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'",
         {"L1|~|-2", "L2|~|-3"}, kContinuacion},
        {"lots typed, purchase delivery note into purchase invoice", "RMC", "FCC", "L1A", "3", "'|L1|L1|L2|'",
         "NULL", {"L1|~|2", "L2|~|1"}, kContinuacion},
        {"serials chosen, delivery note into invoice", "RM", "FC", "S1A", "2", "'|~S1|~S2|~S3|~|'", "'|1|1|0|0|'",
         {"~|S1|-1", "~|S2|-1"}, kContinuacion},
        {"lots and serials chosen, delivery note into invoice", "RM", "FC", "LSA", "3", "'|L1~S1|L1~S2|L2~|~|'",
         "'|1|1|1|0|'", {"L1|S1|-1", "L1|S2|-1", "L2|~|-1"}, kContinuacion},
        {"serials typed, purchase delivery note into purchase invoice", "RMC", "FCC", "S1A", "3", "NULL",
         "'|S1|S2|S3|'", {"~|S1|1", "~|S2|1", "~|S3|1"}, kContinuacion},
        {"lots and serials typed, purchase delivery note into purchase invoice", "RMC", "FCC", "LSA", "2",
         "'|L1|L1|'", "'|S1|S2|'", {"L1|S1|1", "L1|S2|1"}, kContinuacion},
        // A delivery note's return line (below 0, its lists counts) keeps
        // bringing its units back in a voucher made of it.
        {"a return line's lots chosen, delivery note into invoice", "RM", "FC", "L1A", "-5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", {"L1|~|2", "L2|~|3"}, kContinuacion},
        {"a return line's lots chosen, delivery note into credit note", "RM", "NC", "L1A", "-5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", {"L1|~|2", "L2|~|3"}, kContinuacion},
        // Stored in the other kind: the earlier loader copied its source's
        // lists as they stood. Each posts, and is made into another, with
        // the units its lists give.
        {"lots chosen on a credit note made of an invoice, credit note into invoice", "NC", "FC", "L1A", "5",
         "'|L1~|L2~|~|'", "'|2|3|0|'", {"L1|~|2", "L2|~|3"}, kInversa},
        {"one lot chosen alone among the lots of a credit note made of an invoice, credit note into invoice", "NC",
         "FC", "L1A", "5", "'|L1~|L2~|~|'", "'|0|5|0|'", {"L2|~|5"}, kInversa},
        {"lots and serials chosen on a credit note made of an invoice, credit note into invoice", "NC", "FC", "LSA",
         "2", "'|L1~S1|L1~S2|~|'", "'|1|1|0|'", {"L1|S1|1", "L1|S2|1"}, kInversa},
        {"serials chosen on a credit note made of an invoice, credit note into invoice", "NC", "FC", "S1A", "3",
         "'|~S1|~S2|~S3|'", "'|1|1|1|'", {"~|S1|1", "~|S2|1", "~|S3|1"}, kInversa},
        {"one lot chosen under half a unit on a credit note made of an invoice, credit note into invoice", "NC",
         "FC", "L1A", "0.4", "'|L1~|'", "'|0,4|'", {"L1|~|0.4"}, kInversa},
        {"serials typed on a purchase credit note made of a purchase invoice, into purchase invoice", "NCC", "FCC",
         "S1A", "3", "NULL", "'|S1|S2|S3|'", {"~|S1|-1", "~|S2|-1", "~|S3|-1"}, kInversa},
        {"lots typed on a purchase credit note made of a purchase invoice, into purchase invoice", "NCC", "FCC",
         "L1A", "3", "'|L1|L1|L2|'", "NULL", {"L1|~|-2", "L2|~|-1"}, kInversa},
        {"lots and serials typed on a purchase credit note made of a purchase invoice, into purchase invoice", "NCC",
         "FCC", "LSA", "2", "'|L1|L1|'", "'|S1|S2|'", {"L1|S1|-1", "L1|S2|-1"}, kInversa},
        {"lots in InsertaCHR255's form and serials typed on a purchase credit note, into purchase invoice", "NCC",
         "FCC", "LSA", "2", "'|L1~|L1~|'", "'|S1|S2|'", {"L1|S1|-1", "L1|S2|-1"}, kInversa},
        {"one lot typed for units that are not whole on a purchase credit note, into purchase invoice", "NCC", "FCC",
         "L1A", "2.5", "'|L1|'", "NULL", {"L1|~|-2.5"}, kInversa},
        {"serials typed on a delivery note made of a receipt, delivery note into invoice", "RM", "FC", "S1A", "2",
         "NULL", "'|S1|S2|'", {"~|S1|-1", "~|S2|-1"}, kContinuacion},
        {"serials typed on a delivery note made of a receipt, delivery note into receipt", "RM", "IR", "S1A", "2",
         "NULL", "'|S1|S2|'", {"~|S1|-1", "~|S2|-1"}, kInversa},
        {"serials typed on a delivery note made of a receipt, delivery note into credit note", "RM", "NC", "S1A", "2",
         "NULL", "'|S1|S2|'", {"~|S1|-1", "~|S2|-1"}, kContinuacion},
    };
    for (const Par &p : pares) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(p.nombre) + (texto ? ", sql text" : ", execute"));
            scripted.clearRecords();
            const CpteGuardado v = guardado(QString::fromLatin1(p.origen), QString::fromLatin1(p.articulo),
                                            QString::fromLatin1(p.cantidad), literal(p.lotes), literal(p.segunda));
            // The source posts its own lists first (its stock rows are what the
            // load looks a perishable lot up in).
            ASSERT_TRUE(postear(cargar(v), v.tc, v.id, texto, QString::fromLatin1(p.loteFijo)));
            ASSERT_EQ(unidades(v.id), unidades(p.fuente));
            const QString destino = QString::fromLatin1(p.destino);
            const QString hecho = QStringLiteral("00090000%1A").arg(numero_, 4, 10, QLatin1Char('0'));
            ui::GridControl &g = cargar(v, destino);
            ASSERT_EQ(g.TextMatrix(1, 0), QString::fromLatin1(p.articulo)) << textosDeCajas().join('\n').toStdString();
            if (!postear(g, destino, hecho, texto))
                continue;
            EXPECT_EQ(unidades(hecho), unidades(p.fuente, p.relacion));
        }
    }
}

// A line whose lists the voucher made cannot say as its source says them (lots
// chosen in units that are not whole, which a line that brings stock in takes
// one lot a unit, or one lot for the line) is refused with the load, naming
// the voucher, the line and why: no article row is loaded, nothing is posted
// on lots the source never named.
TEST_F(ListasCargadas, ALineTheVoucherMadeCannotSayIsRefusedByName)
{
    const CpteGuardado v = guardado(QStringLiteral("FC"), QStringLiteral("L1A"), QStringLiteral("2.5"),
                                    y(QStringLiteral("'|L1~|L2~|~|'")), QStringLiteral("'|1,5|1|0|'"));
    ui::GridControl &g = cargar(v, QStringLiteral("NC"));
    ASSERT_EQ(boxes().size(), 1) << textosDeCajas().join('\n').toStdString();
    const QString caja = boxes()[0].text;
    for (const QString &nombre : {QStringLiteral("FC"), v.id, QStringLiteral("L1A"), QStringLiteral("línea 1")})
        EXPECT_TRUE(caja.contains(nombre)) << caja.toStdString();
    EXPECT_TRUE(g.TextMatrix(1, 0).trimmed().isEmpty());
}

// Each window a loaded line opens (the lots and serials typed per unit on a
// line that brings stock in, chosen from stock on one that takes it out),
// shown and accepted with F2 and no change, hands back lists the posting reads
// as the same units on the same lots and serials as the line had loaded.
TEST_F(ListasCargadas, TheLotWindowOpenedOnALoadedLineGivesBackItsUnits)
{
    struct Caso {
        const char *nombre, *origen, *destino, *articulo, *cantidad;
        const char *lotes, *segunda;
        bool serie, lote;
    };
    const QList<Caso> casos = {
        {"lots chosen, in a credit note", "FC", "NC", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'", false, true},
        {"serials chosen, in a credit note", "FC", "NC", "S1A", "2", "'|~S1|~S2|~S3|~|'", "'|1|1|0|0|'", true, false},
        {"lots and serials chosen, in a credit note", "FC", "NC", "LSA", "3", "'|L1~S1|L1~S2|L2~|~|'",
         "'|1|1|1|0|'", true, true},
        {"a row without lot among the lots chosen, in a credit note", "FC", "NC", "L1A", "5", "'|~|L1~|~|'",
         "'|4|1|0|'", false, true},
        {"a perishable lot chosen, in a credit note", "FC", "NC", "PEA", "3", "'|L1~|~|'", "'|3|0|'", false, true},
        {"serials typed, in a purchase credit note", "FCC", "NCC", "S1A", "3", "NULL", "'|S1|S2|S3|'", true, false},
        {"lots typed, in a purchase credit note", "FCC", "NCC", "L1A", "3", "'|L1|L1|L2|'", "NULL", false, true},
        {"lots and serials typed, in a purchase credit note", "FCC", "NCC", "LSA", "2", "'|L1|L1|'", "'|S1|S2|'",
         true, true},
        {"lots chosen, in an invoice of a delivery note", "RM", "FC", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'",
         false, true},
        {"lots typed, in a purchase invoice of a delivery note", "RMC", "FCC", "L1A", "3", "'|L1|L1|L2|'", "NULL",
         false, true},
        {"lots and serials chosen, in a receipt", "RM", "IR", "LSA", "3", "'|L1~S1|L1~S2|L2~|~|'", "'|1|1|1|0|'",
         true, true},
        {"one lot chosen for units that are not whole, in a credit note", "FC", "NC", "L1A", "2.5", "'|L1~|~|'",
         "'|2,5|0|'", false, true},
        {"lots chosen, in a credit note of a delivery note", "RM", "NC", "L1A", "5", "'|L1~|L2~|~|'", "'|2|3|0|'",
         false, true},
        {"serials chosen, in a credit note of a delivery note", "RM", "NC", "S1A", "2", "'|~S1|~S2|~S3|~|'",
         "'|1|1|0|0|'", true, false},
        {"lots chosen, in a purchase invoice of a purchase credit note", "NCC", "FCC", "L1A", "5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", false, true},
        {"serials typed, in a delivery note of a receipt", "IR", "RM", "S1A", "2", "NULL", "'|S1|S2|'", true, false},
        {"lots typed, in an invoice of a credit note", "NC", "FC", "L1A", "3", "'|L1|L2|L2|'", "NULL", false, true},
        {"one lot typed for the line, in a purchase credit note", "FCC", "NCC", "L1A", "4", "'|L1|'", "NULL", false,
         true},
        {"a perishable lot typed, in a purchase credit note", "FCC", "NCC", "PEA", "4", "'|L7|'", "NULL", false,
         true},
        {"units typed without lot beside a lot, in a purchase credit note", "FCC", "NCC", "L1A", "3",
         "'|L1|-|L1|'", "NULL", false, true},
        {"units typed without serial beside a serial, in a purchase credit note", "FCC", "NCC", "S1A", "3", "NULL",
         "'|S1|-|-|'", true, false},
        {"lots in InsertaCHR255's form and serials typed, in a purchase credit note", "FCC", "NCC", "LSA", "2",
         "'|L1~|L1~|'", "'|S1|S2|'", true, true},
        {"serials chosen, in an invoice of a delivery note", "RM", "FC", "S1A", "2", "'|~S1|~S2|~S3|~|'",
         "'|1|1|0|0|'", true, false},
        {"serials typed, in a purchase invoice of a delivery note", "RMC", "FCC", "S1A", "3", "NULL",
         "'|S1|S2|S3|'", true, false},
        {"a return line's lots chosen, in an invoice of a delivery note", "RM", "FC", "L1A", "-5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", false, true},
        {"a return line's lots chosen, in a credit note of a delivery note", "RM", "NC", "L1A", "-5",
         "'|L1~|L2~|~|'", "'|2|3|0|'", false, true},
        // Stored in the other kind (the earlier loader copied its source's
        // lists): the window takes them as the posting reads them.
        {"lots chosen on a credit note made of an invoice, as itself", "NC", "NC", "L1A", "5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", false, true},
        {"lots and serials chosen on a credit note made of an invoice, as itself", "NC", "NC", "LSA", "2",
         "'|L1~S1|L1~S2|~|'", "'|1|1|0|'", true, true},
        {"serials chosen on a credit note made of an invoice, as itself", "NC", "NC", "S1A", "3", "'|~S1|~S2|~S3|'",
         "'|1|1|1|'", true, false},
        {"one lot chosen alone on a credit note made of an invoice, as itself", "NC", "NC", "L1A", "5",
         "'|L1~|L2~|~|'", "'|0|5|0|'", false, true},
        {"a perishable lot chosen on a credit note made of an invoice, as itself", "NC", "NC", "PEA", "3",
         "'|L1~|~|'", "'|3|0|'", false, true},
        {"lots chosen on a credit note made of an invoice, in an invoice", "NC", "FC", "L1A", "5", "'|L1~|L2~|~|'",
         "'|2|3|0|'", false, true},
        {"serials typed on a purchase credit note made of a purchase invoice, as itself", "NCC", "NCC", "S1A", "3",
         "NULL", "'|S1|S2|S3|'", true, false},
        {"lots and serials typed on a purchase credit note made of a purchase invoice, as itself", "NCC", "NCC",
         "LSA", "2", "'|L1|L1|'", "'|S1|S2|'", true, true},
        {"serials typed on a purchase credit note made of a purchase invoice, in a purchase invoice", "NCC", "FCC",
         "S1A", "3", "NULL", "'|S1|S2|S3|'", true, false},
        {"serials typed on a delivery note made of a receipt, in an invoice", "RM", "FC", "S1A", "2", "NULL",
         "'|S1|S2|'", true, false},
        // Lots without quantities, in either mode: the window shows, checks
        // and hands back the units the posting reads them as, never none.
        {"lots typed on a delivery note, as itself", "RM", "RM", "L1A", "3", "'|L1|L1|L2|'", "NULL", false, true},
        {"one lot typed on a delivery note, as itself", "RM", "RM", "L1A", "3", "'|L1|'", "NULL", false, true},
        {"a bare lot on a delivery note, as itself", "RM", "RM", "L1A", "5", "'L1'", "NULL", false, true},
        {"a perishable bare lot on a delivery note, as itself", "RM", "RM", "PEA", "3", "'V1'", "NULL", false, true},
        {"lots typed on a purchase credit note, as itself", "NCC", "NCC", "L1A", "3", "'|L1|L1|L2|'", "NULL", false,
         true},
        {"lots chosen without quantities on an invoice, as itself", "FC", "FC", "L1A", "2", "'|L1~|L2~|'", "NULL",
         false, true},
        {"lots chosen without quantities on a credit note, as itself", "NC", "NC", "L1A", "2", "'|L1~|L2~|'", "NULL",
         false, true},
        {"a bare lot on a purchase invoice, as itself", "FCC", "FCC", "L1A", "5", "'L1'", "NULL", false, true},
        {"a perishable bare lot on a purchase invoice, as itself", "FCC", "FCC", "PEA", "3", "'V1'", "NULL", false,
         true},
        {"lots typed per unit on a purchase invoice, as itself", "FCC", "FCC", "L1A", "3", "'|L1|-|L2|'", "NULL",
         false, true},
        // Under half a unit: the window still has the unit's row.
        {"one lot typed under half a unit, as itself", "FCC", "FCC", "L1A", "0.4", "'|L1|'", "NULL", false, true},
        {"one lot chosen under half a unit, in a credit note", "FC", "NC", "L1A", "0.4", "'|L1~|'", "'|0,4|'", false,
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        const CpteGuardado v = guardado(QString::fromLatin1(c.origen), QString::fromLatin1(c.articulo),
                                        QString::fromLatin1(c.cantidad), literal(c.lotes), literal(c.segunda));
        const QString destino = QString::fromLatin1(c.destino);
        ui::GridControl &g = cargar(v, destino);
        ASSERT_EQ(g.TextMatrix(1, 0), QString::fromLatin1(c.articulo)) << textosDeCajas().join('\n').toStdString();
        ASSERT_TRUE(postear(g, destino, QStringLiteral("000900000001A"), false));
        const QStringList cargadas = unidades(QStringLiteral("000900000001A"));
        ASSERT_FALSE(cargadas.isEmpty());

        const bool entra = enLista(destino, {"NC", "IR", "FCC", "RMC"});
        const double cantidad = dorvzel2::gUtil().ValorDoble(g.TextMatrix(1, 8));
        aceptarSinCambios();
        if (entra) {
            QString series, lotes;
            ClsCmnCptes().PideSerieLote(QString::fromLatin1(c.articulo), cantidad, g.TextMatrix(1, 25),
                                        g.TextMatrix(1, 24), series, lotes, c.serie, c.lote);
            g.setTextMatrix(1, 24, lotes);
            g.setTextMatrix(1, 25, series);
        } else {
            double otra = cantidad;
            QString lotes, cantidades, deposito = QStringLiteral("1");
            ClsCmnCptes().PideSerieLote_Salidas(&g, QString::fromLatin1(c.articulo), QString(), otra,
                                                g.TextMatrix(1, 24), g.TextMatrix(1, 25), lotes, cantidades, c.lote,
                                                c.serie, false, deposito, true);
            EXPECT_EQ(otra, cantidad);
            g.setTextMatrix(1, 24, lotes);
            g.setTextMatrix(1, 25, cantidades);
        }
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        ASSERT_TRUE(postear(g, destino, QStringLiteral("000900000002A"), false));
        EXPECT_EQ(unidades(QStringLiteral("000900000002A")), cargadas);
    }
}

// A stored line whose lists the lot window cannot show in its mode (lots
// chosen in units that are not whole, which entry takes a unit a row): the
// window does not open, the clerk is told why naming the article, and the line
// keeps its lists, which still post as they read.
TEST_F(ListasCargadas, TheLotWindowRefusesByNameALineItCannotShow)
{
    const CpteGuardado v = guardado(QStringLiteral("NC"), QStringLiteral("L1A"), QStringLiteral("2.5"),
                                    y(QStringLiteral("'|L1~|L2~|'")), QStringLiteral("'|1,5|1|'"));
    ui::GridControl &g = cargar(v);
    ASSERT_EQ(g.TextMatrix(1, 0), QStringLiteral("L1A")) << textosDeCajas().join('\n').toStdString();
    const QString lotes = g.TextMatrix(1, 24), segunda = g.TextMatrix(1, 25);
    scripted.clearRecords();
    QString series, lotesNuevos;
    ClsCmnCptes().PideSerieLote(QStringLiteral("L1A"), 2.5, segunda, lotes, series, lotesNuevos, false, true);
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::Modal).isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("L1A"))) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("unidades que no son enteras"))) << boxes()[0].text.toStdString();
    EXPECT_EQ(lotesNuevos, lotes);
    EXPECT_EQ(series, segunda);
    scripted.clearRecords();
    ASSERT_TRUE(postear(g, QStringLiteral("NC"), QStringLiteral("000900000001A"), false));
    EXPECT_EQ(unidades(QStringLiteral("000900000001A")),
              unidades(QStringList{QStringLiteral("L1|~|1.5"), QStringLiteral("L2|~|1")}));
}

// With the lots assigned automatically, a purchase invoice posts its lines
// without lots into the lot its posting assigns; a purchase credit note made
// of it takes them back from that lot (found in the invoice's stock rows, as
// a perishable lot is), never from none, in both modes.
TEST_F(ListasCargadas, ALotThePostingAssignedItselfIsTakenBack)
{
    // The posting asks the setting; the loader, the session that read it at start-up.
    setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
    session::session().gAsignacionAutomaticaDeLoteING = true;
    for (const char *articulo : {"L1A", "S1A"}) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(articulo) + (texto ? ", sql text" : ", execute"));
            scripted.clearRecords();
            const bool series = QLatin1String(articulo) == QLatin1String("S1A");
            const CpteGuardado v = guardado(QStringLiteral("FCC"), QString::fromLatin1(articulo), QStringLiteral("2"),
                                            QStringLiteral("NULL"),
                                            series ? QStringLiteral("'|S1|S2|'") : QStringLiteral("NULL"));
            ASSERT_TRUE(postear(cargar(v), v.tc, v.id, texto));
            const QStringList fuente = unidades(v.id);
            ASSERT_EQ(fuente.size(), series ? 2 : 1);
            for (const QString &f : fuente)
                ASSERT_FALSE(f.startsWith(QStringLiteral("~|"))) << f.toStdString();
            const QString hecho = QStringLiteral("00090000%1A").arg(numero_, 4, 10, QLatin1Char('0'));
            ui::GridControl &g = cargar(v, QStringLiteral("NCC"));
            ASSERT_EQ(g.TextMatrix(1, 0), QString::fromLatin1(articulo)) << textosDeCajas().join('\n').toStdString();
            ASSERT_TRUE(postear(g, QStringLiteral("NCC"), hecho, texto));
            EXPECT_EQ(unidades(hecho), unidades(fuente, kInversa));
        }
    }
    session::session().gAsignacionAutomaticaDeLoteING = false;
}

// A voucher of several lines of one article, each line's lots typed, left to
// the lot its posting assigns, perishable, serials, a unit without lot beside
// lots, lots chosen, in either order: the voucher made of it takes back each
// line's own units from the lots and serials that line's posting moved (found
// in that line's own stock rows), whether the lots were assigned automatically
// when the source was posted, whatever the setting and the session say when it
// is loaded, on every voucher the posting assigns lots to, in both modes.
TEST_F(ListasCargadas, EachLineOfAVoucherMadeOfAnotherTakesBackItsOwnLots)
{
    struct Linea {
        const char *cantidad, *lotes, *segunda;   // the stored lists, as SQL literals with "~" for Chr(255)
    };
    struct Caso {
        const char *nombre, *origen, *destino, *articulo;
        QList<Linea> lineas;
    };
    const QList<Caso> casos = {
        {"a lot typed, then none", "FCC", "NCC", "L1A", {{"2", "'|L9|'", "NULL"}, {"3", "NULL", "NULL"}}},
        {"none, then a lot typed", "FCC", "NCC", "L1A", {{"3", "NULL", "NULL"}, {"2", "'|L9|'", "NULL"}}},
        {"lots and serials typed, then serials alone", "FCC", "NCC", "LSA",
         {{"2", "'|L9|L9|'", "'|S1|S2|'"}, {"2", "NULL", "'|S3|S4|'"}}},
        {"serials alone, then lots and serials typed", "FCC", "NCC", "LSA",
         {{"2", "NULL", "'|S3|S4|'"}, {"2", "'|L9|L9|'", "'|S1|S2|'"}}},
        {"a perishable lot typed, then none", "FCC", "NCC", "PEA", {{"2", "'|V1|'", "NULL"}, {"3", "NULL", "NULL"}}},
        {"a perishable line without lot, then a lot typed", "FCC", "NCC", "PEA",
         {{"3", "NULL", "NULL"}, {"2", "'|V1|'", "NULL"}}},
        {"a unit without lot between lots, then none", "FCC", "NCC", "L1A",
         {{"3", "'|L1|-|L1|'", "NULL"}, {"2", "NULL", "NULL"}}},
        {"a lot typed, then none, on a receipt", "IR", "RM", "L1A", {{"2", "'|L9|'", "NULL"}, {"3", "NULL", "NULL"}}},
        {"serials alone, then lots and serials typed, on a receipt", "IR", "RM", "LSA",
         {{"2", "NULL", "'|S3|S4|'"}, {"2", "'|L9|L9|'", "'|S1|S2|'"}}},
        {"a lot typed, then none, on a credit note", "NC", "FC", "L1A", {{"2", "'|L9|'", "NULL"}, {"3", "NULL", "NULL"}}},
        {"a perishable line without lot, then a lot typed, on a credit note", "NC", "FC", "PEA",
         {{"3", "NULL", "NULL"}, {"2", "'|V1|'", "NULL"}}},
        {"lots chosen on two lines, on an invoice", "FC", "NC", "L1A",
         {{"2", "'|L2~|L1~|'", "'|1|1|'"}, {"3", "'|L1~|'", "'|3|'"}}},
        {"serials chosen on two lines, on an invoice", "FC", "NC", "LSA",
         {{"1", "'|L1~S2|'", "'|1|'"}, {"2", "'|L1~S1|L2~S3|'", "'|1|1|'"}}},
        {"lots chosen on two lines, on a purchase credit note", "NCC", "FCC", "L1A",
         {{"3", "'|L1~|'", "'|3|'"}, {"2", "'|L2~|L1~|'", "'|1|1|'"}}},
    };
    struct Ajustes {
        const char *nombre;
        bool alPostear, alCargar, sesion;   // the setting at the posting, at the load, and the session's flag
    };
    const Ajustes ajustes[] = {
        {"assigned at the posting, still on", true, true, true},
        {"assigned at the posting, turned off since", true, false, false},
        {"assigned at the posting, the session's flag off", true, true, false},
        {"not assigned at the posting, on since", false, true, true},
    };
    for (const Caso &c : casos) {
        for (const Ajustes &a : ajustes) {
            for (const bool texto : {false, true}) {
                SCOPED_TRACE(std::string(c.nombre) + ", " + a.nombre + (texto ? ", sql text" : ", execute"));
                scripted.clearRecords();
                QList<Campos> lineas;
                for (const Linea &l : c.lineas)
                    lineas << art(QString::fromLatin1(c.articulo), QString::fromLatin1(l.cantidad),
                                  {{QStringLiteral("Nro_Lote"), literal(l.lotes)},
                                   {QStringLiteral("Nro_Serie"), literal(l.segunda)}});
                const CpteGuardado v = guardado(QString::fromLatin1(c.origen), lineas);
                setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), a.alPostear ? QStringLiteral("SI")
                                                                                   : QStringLiteral("NO"));
                ASSERT_TRUE(postear(cargar(v), v.tc, v.id, texto));
                const QStringList fuente = unidades(v.id);
                const bool entra = enLista(v.tc, {"FCC", "IR", "NC"});
                // Where the posting assigned its lot, no unit came in without one.
                for (const QString &f : fuente) {
                    if (entra && a.alPostear) {
                        ASSERT_FALSE(f.startsWith(QStringLiteral("~|"))) << f.toStdString();
                    }
                }
                setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), a.alCargar ? QStringLiteral("SI")
                                                                                  : QStringLiteral("NO"));
                session::session().gAsignacionAutomaticaDeLoteING = a.sesion;
                const QString destino = QString::fromLatin1(c.destino);
                const QString hecho = QStringLiteral("00090000%1A").arg(numero_, 4, 10, QLatin1Char('0'));
                ui::GridControl &g = cargar(v, destino);
                session::session().gAsignacionAutomaticaDeLoteING = false;
                ASSERT_EQ(columna(g, 0).count(QString::fromLatin1(c.articulo)), c.lineas.size())
                    << textosDeCajas().join('\n').toStdString();
                ASSERT_TRUE(postear(g, destino, hecho, texto));
                EXPECT_EQ(unidades(hecho), unidades(fuente, kInversa));
            }
        }
    }
}

// A credit note's line of lots chosen on an invoice, its units brought down to
// 2 in the window: the first units' lots, never the quantities read as lots.
TEST_F(ListasCargadas, FewerUnitsInTheWindowKeepTheFirstUnitsLots)
{
    const CpteGuardado v = guardado(QStringLiteral("FC"), QStringLiteral("L1A"), QStringLiteral("5"),
                                    y(QStringLiteral("'|L1~|L2~|~|'")), QStringLiteral("'|2|3|0|'"));
    ui::GridControl &g = cargar(v, QStringLiteral("NC"));
    aceptarSinCambios();
    QString series, lotes;
    ClsCmnCptes().PideSerieLote(QStringLiteral("L1A"), 2, g.TextMatrix(1, 25), g.TextMatrix(1, 24), series, lotes,
                                false, true);
    g.setTextMatrix(1, 8, QStringLiteral("2"));
    g.setTextMatrix(1, 24, lotes);
    g.setTextMatrix(1, 25, series);
    for (const bool texto : {false, true}) {
        SCOPED_TRACE(texto ? "sql text" : "execute");
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        ASSERT_TRUE(postear(g, QStringLiteral("NC"), QStringLiteral("000900000001A"), texto));
        EXPECT_EQ(unidades(QStringLiteral("000900000001A")), unidades(QStringList{QStringLiteral("L1|~|2")}));
    }
}

} // namespace
