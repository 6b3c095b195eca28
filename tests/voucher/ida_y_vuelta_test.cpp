// What the lot and position windows write, they read back as written: each
// window's answer for a line, reopened on it unchanged (shown and accepted with
// its own key or button, or accepted unseen), hands back the same lists and
// quantity, with no question; posted, the line stores exactly the chosen units
// on the chosen lots and serials. "~" stands for Chr(255) in the lists below.
#include "lotdialogs/lot_fixture.h"
#include "platform/ui/grid_control.h"
#include "voucher/actualiza_stock.h"
#include "voucher/cls_cmn_cptes.h"

#include <QPushButton>

namespace {

struct Existencia {
    const char *lote, *serie;   // nullptr: NULL
    double cantidad;
};

class IdaYVuelta : public LotTest {
protected:
    void SetUp() override
    {
        LotTest::SetUp();
        setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        setting(QStringLiteral("MotivoStockDefault"), QStringLiteral("3"));
        session::session().gUNegocio = QStringLiteral("   1");
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        sql(QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO IN ('RM', 'IR')"));
        sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, ES, Sistema) VALUES "
                           "('RM', 'RM', 'S', 'Ventas'), ('IR', 'IR', 'E', 'STOCK')"));
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'ART1'"));
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('ART1', "
                           "'Tornillo', 'UN')"));
        grilla.setCols(120);
        grilla.setRows(1);
    }

    // The window's script: given the keyboard, then `acciones`.
    template <class Ventana>
    void guion(std::function<void(Ventana &)> acciones)
    {
        const QString nombre = QString::fromLatin1(Ventana::staticMetaObject.className()).section(QStringLiteral("::"), -1);
        scripted.setModalScript(nombre, [acciones](QWidget *wd) {
            auto *w = qobject_cast<Ventana *>(wd);
            ASSERT_NE(w, nullptr);
            ASSERT_NO_FATAL_FAILURE(mostrar(*w));
            acciones(*w);
        });
    }

    // The article grid's one line of ART1, as the voucher window keeps it.
    void linea(double cantidad, const QString &lotes, const QString &segunda, bool serie, bool lote,
               bool perecedero = false)
    {
        grilla.setRows(2);
        const QList<std::pair<int, QString>> celdas = {
            {0, QStringLiteral("ART1")}, {1, QStringLiteral("Tornillo")}, {5, QStringLiteral("UN")},
            {8, vb::Variant(cantidad).toString()}, {44, QStringLiteral("UN")},
            {22, serie ? QStringLiteral("1") : QStringLiteral("0")}, {23, lote ? QStringLiteral("1") : QStringLiteral("0")},
            {24, lotes}, {25, segunda}, {49, perecedero ? QStringLiteral("1") : QString()}};
        for (const auto &[col, texto] : celdas)
            grilla.setTextMatrix(1, col, texto);
    }

    // The grid's line posted as `tc`, executed: lot|serial|quantity of each row stored.
    QStringList posteado(const QString &tc)
    {
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        voucher::ArgumentosStock a;
        cptes.ActualizaStock(&grilla, tc, QStringLiteral("000100000012X"), QStringLiteral("0"), a);
        EXPECT_FALSE(a.HayError) << textosDeCajas().join('\n').toStdString();
        QStringList filas;
        for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(QStringLiteral(
                 "SELECT coalesce(trim(NROLOTE), '~') || '|' || coalesce(trim(NroSerie), '~') || '|' || printf('%g', "
                 "Cantidad) FROM V_MV_STOCK ORDER BY Id"));
             !rs->EOF(); rs->MoveNext())
            filas << rs->fields().Item(0).Value().toString().replace(QChar(0xFF), QLatin1Char('~'));
        return filas;
    }

    voucher::ClsCmnCptes cptes;
    ui::MemoryGrid grilla;
};

// The lot window choosing from stock (an outgoing line): the proposal accepted
// unseen, then the window reopened on it unseen and shown, F2 pressed with no
// change. The closing row names neither lot nor serial, as a stock row without
// them does: it never takes that row's units a second time.
TEST_F(IdaYVuelta, TheLotWindowGivesBackTheLotsItChoseFromStock)
{
    struct Caso {
        const char *nombre;
        QList<Existencia> existencias;
        bool serie, lote;
        double cantidad;
        const char *lotes, *cantidades;
        QStringList filas;   // posted as a delivery note
    };
    const QList<Caso> casos = {
        {"lots and a row without lot", {{"L1", nullptr, 3}, {nullptr, nullptr, 4}}, false, true, 5, "|~|L1~|~|",
         "|4|1|0|", {"~|~|-4", "L1|~|-1"}},
        {"all of a row without lot and a lot", {{"L1", nullptr, 3}, {nullptr, nullptr, 4}}, false, true, 7,
         "|~|L1~|~|", "|4|3|0|", {"~|~|-4", "L1|~|-3"}},
        {"lots", {{"L1", nullptr, 5}, {"L2", nullptr, 3}}, false, true, 6, "|L1~|L2~|~|", "|5|1|0|",
         {"L1|~|-5", "L2|~|-1"}},
        {"serials", {{nullptr, "S1", 1}, {nullptr, "S2", 1}, {nullptr, "S3", 1}}, true, false, 2, "|~S1|~S2|~S3|~|",
         "|1|1|0|0|", {"~|S1|-1", "~|S2|-1"}},
        {"lots and serials", {{"L1", "S1", 1}, {"L1", "S2", 1}, {"L2", nullptr, 2}}, true, true, 3,
         "|L1~S1|L1~S2|L2~|~|", "|1|1|1|0|", {"L1|S1|-1", "L1|S2|-1", "L2|~|-1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
        for (const Existencia &e : c.existencias)
            stock(QStringLiteral("ART1"), e.lote ? QString::fromLatin1(e.lote) : QString(),
                  e.serie ? QString::fromLatin1(e.serie) : QString(), e.cantidad);
        grilla.setRows(1);
        scripted.clearRecords();
        double cantidad = c.cantidad;
        QString lotes, cantidades, deposito = QStringLiteral("1");
        cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("Tornillo"), cantidad, {}, {},
                                    lotes, cantidades, c.lote, c.serie, false, deposito, false);
        ASSERT_EQ(lotes, y(QString::fromLatin1(c.lotes)));
        ASSERT_EQ(cantidades, QString::fromLatin1(c.cantidades));
        linea(cantidad, lotes, cantidades, c.serie, c.lote);

        for (const bool mostrada : {false, true}) {
            SCOPED_TRACE(mostrada ? "reopened shown" : "reopened unseen");
            scripted.clearRecords();
            if (mostrada)
                guion<lotdialogs::FrmCargaLotesySeries>([](auto &) { pulsar(Qt::Key_F2); });
            double otraVez = cantidad;
            QString lotes2, cantidades2;
            cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("Tornillo"), otraVez, lotes,
                                        cantidades, lotes2, cantidades2, c.lote, c.serie, false, deposito, mostrada);
            EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
            EXPECT_EQ(lotes2, lotes);
            EXPECT_EQ(cantidades2, cantidades);
            EXPECT_EQ(otraVez, c.cantidad);
        }
        EXPECT_EQ(posteado(QStringLiteral("RM")), c.filas);
    }
}

// The lot window taking what an incoming line brings (entry mode): the units'
// lots and serials typed, F2, then the window reopened on its answer and F2
// pressed with no change. A lot typed once on the first unit is filled into the
// others: one lot, which a perishable article enters whole.
TEST_F(IdaYVuelta, TheLotWindowGivesBackTheLotsAndSerialsTyped)
{
    struct Caso {
        const char *nombre;
        bool serie, lote, perecedero;
        double cantidad;
        QStringList tipeado;   // "row,column,text" in the order typed
        const char *lotes, *series;
        QStringList filas;     // posted as a receipt
    };
    const QList<Caso> casos = {
        {"a lot typed once", false, true, false, 3, {"1,1,VTO-2025-03"}, "|VTO-2025-03|VTO-2025-03|VTO-2025-03|", "",
         {"VTO-2025-03|~|1", "VTO-2025-03|~|1", "VTO-2025-03|~|1"}},
        {"a perishable lot typed once", false, true, true, 3, {"1,1,VTO-2025-03"},
         "|VTO-2025-03|VTO-2025-03|VTO-2025-03|", "", {"VTO-2025-03|~|3"}},
        {"lots typed", false, true, false, 3, {"1,1,L1", "2,1,L2", "3,1,L2"}, "|L1|L2|L2|", "",
         {"L1|~|1", "L2|~|1", "L2|~|1"}},
        {"serials typed", true, false, false, 2, {"1,1,S1", "2,1,S2"}, "", "|S1|S2|", {"~|S1|1", "~|S2|1"}},
        {"a lot and its serials typed", true, true, false, 2, {"1,2,L1", "1,3,S1", "2,3,S2"}, "|L1|L1|", "|S1|S2|",
         {"L1|S1|1", "L1|S2|1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        const QStringList tipeado = c.tipeado;
        guion<lotdialogs::FrmCargaLotesySeries>([tipeado](auto &w) {
            for (const QString &t : tipeado)
                escribir(w, t.section(QLatin1Char(','), 0, 0).toInt(), t.section(QLatin1Char(','), 1, 1).toInt(),
                         t.section(QLatin1Char(','), 2));
            pulsar(Qt::Key_F2);
        });
        QString series, lotes;
        cptes.PideSerieLote(QStringLiteral("ART1"), c.cantidad, {}, {}, series, lotes, c.serie, c.lote);
        ASSERT_EQ(lotes, QString::fromLatin1(c.lotes));
        ASSERT_EQ(series, QString::fromLatin1(c.series));

        guion<lotdialogs::FrmCargaLotesySeries>([](auto &) { pulsar(Qt::Key_F2); });
        QString series2, lotes2;
        cptes.PideSerieLote(QStringLiteral("ART1"), c.cantidad, series, lotes, series2, lotes2, c.serie, c.lote);
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_EQ(lotes2, lotes);
        EXPECT_EQ(series2, series);

        linea(c.cantidad, lotes, series, c.serie, c.lote, c.perecedero);
        EXPECT_EQ(posteado(QStringLiteral("IR")), c.filas);
    }
}

// The position window, with lots and without: the proposal accepted, then the
// window reopened on its answer and accepted with no change. Without lots a
// position has a row per lot it holds, and each item goes back on its own row.
TEST_F(IdaYVuelta, ThePositionWindowGivesBackThePositionsItChose)
{
    posicion(QStringLiteral("P1"), 1);
    posicion(QStringLiteral("P2"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("P1"), QStringLiteral("L1"), 2);
    saldo(QStringLiteral("ART1"), QStringLiteral("P2"), QStringLiteral("L1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("P1"), QStringLiteral("L2"), 3);
    saldo(QStringLiteral("ART1"), QString(), QString(), 5);
    struct Caso {
        const char *nombre;
        bool lote;
        double cantidad;
        QStringList escrito;   // the quantities typed over the proposal, row by row ("": none)
        const char *posiciones, *lotes;
    };
    const QList<Caso> casos = {
        {"positions only", false, 4, {}, "|P1*2|P2*1|P1*1|", ""},
        {"positions only, the depot too", false, 6, {"2", "1", "2", "1"}, "|P1*2|P2*1|P1*2|*1|", ""},
        // P1's first row left at 0: its units came from the second, which holds them.
        {"positions only, a position's first row left at 0", false, 3, {"0", "0", "3", "0"}, "|P1*3|", ""},
        {"positions and lots", true, 4, {}, "|P1*2|P2*1|P1*1|", "|L1|L1|L2|"},
        {"positions and lots, the depot too", true, 6, {"2", "1", "2", "1"}, "|P1*2|P2*1|P1*2|*1|",
         "|L1|L1|L2||"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        const QStringList escrito = c.escrito;
        guion<lotdialogs::FrmLoteyPosicion>([escrito](auto &w) {
            for (int i = 0; i < escrito.size(); ++i)
                escribir(w, i + 1, 4, escrito[i]);
            QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
        });
        double cantidad = c.cantidad;
        QString posiciones, lotes;
        cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QStringLiteral("   1"), {}, {},
                               posiciones, lotes, true, c.lote);
        ASSERT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        ASSERT_EQ(posiciones, QString::fromLatin1(c.posiciones));
        ASSERT_EQ(lotes, QString::fromLatin1(c.lotes));

        guion<lotdialogs::FrmLoteyPosicion>([](auto &w) { QTest::mouseClick(w.CmdAceptar, Qt::LeftButton); });
        double otraVez = cantidad;
        QString posiciones2, lotes2;
        cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), otraVez, QStringLiteral("   1"),
                               posiciones, lotes, posiciones2, lotes2, true, c.lote);
        EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
        EXPECT_EQ(posiciones2, posiciones);
        EXPECT_EQ(lotes2, lotes);
        EXPECT_EQ(otraVez, c.cantidad);
    }
}

} // namespace
