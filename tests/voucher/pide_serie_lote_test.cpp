// The voucher object's prompts of lots, serials and positions: the window each
// opens (shown modally and driven with keys), what it is told, and what comes
// back; and the lots the article grid's lines already hold. "~" stands for
// Chr(255) in the lists below.
#include "lotdialogs/lot_fixture.h"
#include "platform/ui/grid_control.h"
#include "support/como_persona.h"
#include "voucher/cls_cmn_cptes.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

class Prompts : public LotTest {
protected:
    void SetUp() override
    {
        LotTest::SetUp();
        // Twenty-six columns make column 25, the last one `linea` writes, the highest index; the
        // one row left as row 0 means the first line a test adds lands on row 1.
        grilla.setCols(26);
        grilla.setRows(1);
    }

    // A line of the article grid: article, lots (column 24), quantities (25),
    // and its own quantity (8).
    void linea(const QString &articulo, const QString &lotes, const QString &cantidades,
               const QString &cantidad = {})
    {
        // The current row count is the index of the new row, so each call appends below the lines
        // already there; the lots pass through `y`, the quantities are stored as written.
        const int r = grilla.Rows();
        grilla.setRows(r + 1);
        grilla.setTextMatrix(r, 0, articulo);
        grilla.setTextMatrix(r, 8, cantidad);
        grilla.setTextMatrix(r, 24, y(lotes));
        grilla.setTextMatrix(r, 25, cantidades);
    }

    // The window's script: given the keyboard, then `acciones`.
    template <class Ventana>
    void guion(const QString &nombre, std::function<void(Ventana &)> acciones)
    {
        // The script runs when the code under test shows a window of that name modally; if the
        // widget is not of the expected type, the failed ASSERT_NE only leaves the lambda, so
        // `acciones` never runs on the wrong window.
        scripted.setModalScript(nombre, [acciones](QWidget *wd) {
            auto *w = qobject_cast<Ventana *>(wd);
            ASSERT_NE(w, nullptr);
            ASSERT_NO_FATAL_FAILURE(mostrar(*w));
            acciones(*w);
        });
    }

    // Each modal window the code under test showed leaves one record, so tests compare this count
    // with 0, 1 or 2 to prove how many windows opened.
    int ventanas() const { return int(scripted.recordsOf(ui::ScriptedUi::Kind::Modal).size()); }

    // Both are fresh for each test; `grilla` is passed to the lot prompts and to
    // `CuentaLotesEnGrilla` as the voucher's article grid.
    voucher::ClsCmnCptes cptes;
    ui::MemoryGrid grilla;
};

// With a quantity of 0, `PideSerieLote` and `PidePosicionLote` empty their seeded "x" outputs,
// while `PideSerieLote_Salidas` leaves the lists it was given as they were and only sets the
// deposit.
TEST_F(Prompts, AQuantityOfZeroOpensNoWindow)
{
    QString serie = QStringLiteral("x"), lote = QStringLiteral("x");
    cptes.PideSerieLote(QStringLiteral("ART1"), 0, {}, {}, serie, lote, true);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(lote, QString());
    double cantidad = 0;
    QString lotes = y("|A~|"), cantidades = QStringLiteral("|1|"), deposito;
    cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), {}, cantidad, {}, {}, lotes, cantidades, true, false,
                                false, deposito);
    EXPECT_EQ(lotes, y("|A~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|1|"));
    EXPECT_EQ(deposito, QStringLiteral(" "));   // no DepositoDefault: the missing key's value
    QString posiciones = QStringLiteral("x");
    cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QStringLiteral("   1"), {}, {},
                           posiciones, lote);
    EXPECT_EQ(posiciones, QString());
    EXPECT_EQ(ventanas(), 0);
}

TEST_F(Prompts, IncomingSerialsAreTypedPerUnit)
{
    // Column 1 has one row per unit of the quantity 2: the earlier serial S1, then an empty row,
    // which the script fills with S7 before F2 accepts, giving "|S1|S7|".
    guion<lotdialogs::FrmCargaLotesySeries>(QStringLiteral("FrmCargaLotesySeries"), [](auto &w) {
        EXPECT_EQ(w.lblArticulo->text(), QStringLiteral("ART1"));
        EXPECT_EQ(columna(w, 1), (QStringList{"S1", ""}));
        escribir(w, 2, 1, QStringLiteral("S7"));
        pulsar(Qt::Key_F2);
    });
    QString serie, lote;
    cptes.PideSerieLote(QStringLiteral("ART1"), 2, QStringLiteral("|S1|"), {}, serie, lote, true);
    EXPECT_EQ(serie, QStringLiteral("|S1|S7|"));
    EXPECT_EQ(lote, QString());
    // Cancelled: two empty texts.
    guion<lotdialogs::FrmCargaLotesySeries>(QStringLiteral("FrmCargaLotesySeries"),
                                            [](auto &) { pulsar(Qt::Key_Escape); });
    // The same call as before, now cancelled with Escape; both windows count, so two modal records
    // are expected.
    cptes.PideSerieLote(QStringLiteral("ART1"), 2, QStringLiteral("|S1|"), {}, serie, lote, true);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(ventanas(), 2);
}

TEST_F(Prompts, OutgoingLotsAreChosenFromStockLessWhatOtherLinesTake)
{
    // Stock is L1 5 and L2 3. The ART1 line takes 4 of L1, leaving 1. The OTRO line's L2 is
    // another article's, so L2 still shows 3. The window shows 1, 3 and an empty row; the script
    // types 2 for L2, and L1's 1 was not typed, so it comes from the window itself: 1+2 = 3.
    setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    stock(QStringLiteral("ART1"), QStringLiteral("L2"), QString(), 3);
    linea(QStringLiteral("ART1"), "|L1~|", QStringLiteral("|4|"), QStringLiteral("4"));
    linea(QStringLiteral("OTRO"), "|L2~|", QStringLiteral("|3|"), QStringLiteral("3"));
    guion<lotdialogs::FrmCargaLotesySeries>(QStringLiteral("FrmCargaLotesySeries"), [](auto &w) {
        // The deposit is padded to four characters in the title, yet returned as "1", the value of
        // the DepositoDefault setting.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Números de Lote (Deposito:    1)"));
        EXPECT_EQ(w.lblArticulo->text(), QStringLiteral("ART1 - TORNILLO"));
        EXPECT_EQ(columna(w, 2), (QStringList{"1", "3", ""}));
        escribir(w, 2, 3, QStringLiteral("2"));
        pulsar(Qt::Key_F2);
    });
    double cantidad = 3;
    QString lotes, cantidades, deposito;
    cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("TORNILLO"), cantidad, {}, {}, lotes,
                                cantidades, true, false, false, deposito);
    EXPECT_EQ(deposito, QStringLiteral("1"));
    // The empty row of the window comes back too: a lot entry of its own with quantity 0.
    EXPECT_EQ(lotes, y("|L1~|L2~|~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|1|2|0|"));
    EXPECT_EQ(cantidad, 3);
}

// A line below 0 of the same article (a return, its lists counts) gives its
// units back: the lot shows its stock and them, never less.
TEST_F(Prompts, AReturnLineOfTheArticleGivesItsUnitsBackToTheStockShown)
{
    setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    // A line of the article with quantity 7 but no lots takes no lot units, so it lowers nothing
    // shown.
    linea(QStringLiteral("ART1"), "", QString(), QStringLiteral("7"));
    linea(QStringLiteral("ART1"), "|L1~|", QStringLiteral("|3|"), QStringLiteral("-3"));
    guion<lotdialogs::FrmCargaLotesySeries>(QStringLiteral("FrmCargaLotesySeries"), [](auto &w) {
        // L1 shows its 5 in stock plus the 3 the return line gives back: 8, enough for the 7
        // asked, so F2 accepts without a message box.
        EXPECT_EQ(columna(w, 2), (QStringList{"8", ""}));
        pulsar(Qt::Key_F2);
    });
    double cantidad = 7;
    QString lotes, cantidades, deposito;
    cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), QStringLiteral("TORNILLO"), cantidad, {}, {}, lotes,
                                cantidades, true, false, false, deposito);
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
    EXPECT_EQ(lotes, y("|L1~|~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|7|0|"));
    EXPECT_EQ(cantidad, 7);
}

TEST_F(Prompts, WithoutAGridTheFailureIsReportedAndIgnoreGoesOn)
{
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    // The one answer queued here is taken by the one error box, and Ignore lets the call go on to
    // return the proposal L1 2.
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    double cantidad = 2;
    QString lotes, cantidades, deposito = QStringLiteral("1");
    // A null grid, and the last argument false: no window is scripted, and the proposal is built
    // from stock alone.
    cptes.PideSerieLote_Salidas(nullptr, QStringLiteral("ART1"), {}, cantidad, {}, {}, lotes, cantidades, true, false,
                                false, deposito, false);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (91)")));
    EXPECT_EQ(lotes, y("|L1~|~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|2|0|"));
}

TEST_F(Prompts, CancelGivesBackTheEarlierChoice)
{
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    // The 1 typed in L1's quantity cell is discarded: Return on the focused Cancel button cancels,
    // so the earlier lists "|L1~|" and "|2|" come back and the quantity stays 2.
    guion<lotdialogs::FrmCargaLotesySeries>(QStringLiteral("FrmCargaLotesySeries"), [](auto &w) {
        escribir(w, 1, 3, QStringLiteral("1"));
        w.CmdCancelar->setFocus();
        pulsar(Qt::Key_Return);
    });
    double cantidad = 2;
    QString lotes, cantidades, deposito = QStringLiteral("1");
    cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), {}, cantidad, y("|L1~|"), QStringLiteral("|2|"),
                                lotes, cantidades, true, false, false, deposito);
    EXPECT_EQ(lotes, y("|L1~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|2|"));
    EXPECT_EQ(cantidad, 2);
}

TEST_F(Prompts, NotShownTheProposalComesBackOrTheShortStockIsTold)
{
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    // With the last argument false no window opens: 5 in stock covers the 4, so L1 4 plus an empty
    // entry of 0 come back with no message box.
    double cantidad = 4;
    QString lotes, cantidades, deposito = QStringLiteral("1");
    cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), {}, cantidad, {}, {}, lotes, cantidades, true, false,
                                false, deposito, false);
    EXPECT_EQ(lotes, y("|L1~|~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|4|0|"));
    EXPECT_TRUE(boxes().isEmpty());
    // 5 in stock for 9: told, and the lists passed in come back.
    cantidad = 9;
    // Stock short of the quantity: one box is shown, the outputs become the earlier lists passed
    // in, and the quantity is left at 9 rather than lowered to what stock holds.
    cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), {}, cantidad, y("|L1~|"), QStringLiteral("|3|"),
                                lotes, cantidades, true, false, false, deposito, false);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    EXPECT_EQ(lotes, y("|L1~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|3|"));
    EXPECT_EQ(cantidad, 9);
    EXPECT_EQ(ventanas(), 0);
}

// A deposit typed as a number reaches both windows as the deposit stored under
// that number: "01", "1" and " 1" find the stock of deposit "   1".
TEST_F(Prompts, ADepositTypedAsANumberFindsItsStockInBothWindows)
{
    stock(QStringLiteral("ART1"), QStringLiteral("L1"), QString(), 5);
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);
    // Each code is tried in both calls; only the deposit differs between passes, so lots,
    // quantities and positions must match for all three.
    for (const char *codigo : {"01", "1", " 1"}) {
        SCOPED_TRACE(codigo);
        double cantidad = 4;
        QString lotes, cantidades, deposito = QString::fromLatin1(codigo);
        cptes.PideSerieLote_Salidas(&grilla, QStringLiteral("ART1"), {}, cantidad, {}, {}, lotes, cantidades, true,
                                    false, false, deposito, false);
        EXPECT_EQ(lotes, y("|L1~|~|"));
        EXPECT_EQ(cantidades, QStringLiteral("|4|0|"));

        // The script is set again before each position prompt; the window proposes the quantity 4
        // for position A1, and a mouse click on accept returns "|A1*4|".
        guion<lotdialogs::FrmLoteyPosicion>(QStringLiteral("FrmLoteyPosicion"), [](auto &w) {
            EXPECT_EQ(columna(w, 0), (QStringList{"A1"}));
            EXPECT_EQ(columna(w, 4), (QStringList{"4"}));
            QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
        });
        QString posiciones, lotesPosicion;
        cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QString::fromLatin1(codigo), {},
                               {}, posiciones, lotesPosicion);
        EXPECT_EQ(posiciones, QStringLiteral("|A1*4|"));
    }
    EXPECT_TRUE(boxes().isEmpty()) << textosDeCajas().join('\n').toStdString();
}

TEST_F(Prompts, PositionsFilledAboveTheQuantityAdjustItOnYes)
{
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);
    // A1 holds 10, and the window proposes the asked 5 in column 4; the script raises it to 7,
    // above the quantity.
    guion<lotdialogs::FrmLoteyPosicion>(QStringLiteral("FrmLoteyPosicion"), [](auto &w) {
        EXPECT_EQ(w.lblArticulo->text(), QStringLiteral("ART1"));
        // False on this first call, made with no earlier positions; the second call passes the
        // positions returned here, and the flag reads true there.
        EXPECT_FALSE(w.EsConsultaDePosicionLote);
        EXPECT_EQ(columna(w, 4), (QStringList{"5"}));
        escribir(w, 1, 4, QStringLiteral("7"));
        // After typing, focus is already on the accept button, so Return presses it.
        ASSERT_EQ(foco(), w.CmdAceptar);
        pulsar(Qt::Key_Return);
    });
    // The Yes answer is for the box about the sum exceeding the quantity, raised after accept; Yes
    // makes the call raise the quantity from 5 to 7 and keep "|A1*7|".
    scripted.pushMsgBoxAnswer(ui::vbYes);
    double cantidad = 5;
    QString posiciones, lotes;
    cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QStringLiteral("   1"), {}, {},
                           posiciones, lotes);
    EXPECT_EQ(cantidad, 7);
    EXPECT_EQ(posiciones, QStringLiteral("|A1*7|"));
    EXPECT_EQ(lotes, QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("La suma de las cantidades Informadas, supera")));
    // Cancelled: empty lists and the quantity as it was.
    guion<lotdialogs::FrmLoteyPosicion>(QStringLiteral("FrmLoteyPosicion"), [](auto &w) {
        EXPECT_TRUE(w.EsConsultaDePosicionLote);
        EXPECT_EQ(columna(w, 4), (QStringList{"7"}));
        pulsar(Qt::Key_Escape);
    });
    // The positions returned by the first call are passed back in, so the window opens showing the
    // 7 chosen before; Escape empties the positions and leaves the quantity at 7.
    cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QStringLiteral("   1"), posiciones,
                           {}, posiciones, lotes);
    EXPECT_EQ(posiciones, QString());
    EXPECT_EQ(cantidad, 7);
}

TEST_F(Prompts, TheGridsLotsAreJoinedLineByLine)
{
    // Each case lists grid lines of article, lots, quantities, line quantity and column 22, and
    // the lot and quantity lists expected for ART1.
    struct Caso {
        const char *nombre;
        struct Linea {
            const char *articulo, *lotes, *cantidades;
            const char *cantidad = "";
            const char *pideSerie = "";   // column 22
        };
        std::vector<Linea> lineas;
        const char *lotes;
        const char *cantidades;
    };
    // In the missing-quantity case, L1 alone takes its line's 2; in "|L2~|L3~|" with "|4|", L2
    // takes 4 and L3 none; L4 takes 6, giving "|2|4|6|".
    const Caso casos[] = {
        {"TwoLines", {{"ART1", "|L1~|", "|3|", "3"}, {"ART1", "|L2~|", "|4|", "4"}}, "|L1~|L2~|", "|3|4|"},
        {"OtherArticlesSkipped", {{"ART1", "|L1~|", "|3|", "3"}, {"ART2", "|L2~|", "|4|", "4"}}, "|L1~|", "|3|"},
        // A lot chosen alone without its quantity takes the line, as the
        // posting takes it; an item without one among quantities takes none.
        {"AMissingQuantityCountsAsThePostingTakesIt",
         {{"ART1", "|L1~|", "", "2"}, {"ART1", "|L2~|L3~|", "|4|", "4"}, {"ART1", "|L4~|", "|6|", "6"}},
         "|L1~|L2~|L4~|",
         "|2|4|6|"},
        // Lists whole in neither kind take nothing: the posting refuses the line.
        {"ALineThePostingRefusesTakesNothing",
         {{"ART1", "|L1~|L2~|", "|5|5|", "2"}, {"ART1", "|L4~|", "|6|", "6"}}, "|L4~|", "|6|"},
        // Codes compared as the database compares them.
        {"TrailingBlanksIgnored", {{"ART1 ", "|L1~|", "|3|", "3"}}, "|L1~|", "|3|"},
        {"LeadingBlankDiffers", {{" ART1", "|L1~|", "|3|", "3"}}, "", ""},
        {"CaseIgnored", {{"art1", "|L1~|", "|3|", "3"}}, "|L1~|", "|3|"},
        {"NoLines", {}, "", ""},
        // A line below 0 (a return, its lists counts) gives its units back.
        {"AReturnLineGivesItsUnitsBack", {{"ART1", "|L1~|", "|7|", "7"}, {"ART1", "|L1~|", "|3|", "-3"}},
         "|L1~|L1~|", "|7|-3|"},
        // Serials typed on a line stored so by the earlier loader: the units they are.
        {"SerialsTypedCountAsTheirUnits", {{"ART1", "", "|S1|S2|", "2", "1"}}, "|~S1|~S2|", "|1|1|"},
    };
    for (const Caso &c : casos) {
        // Dropping back to one row removes the previous case's lines, so every case starts from an
        // empty grid.
        grilla.setRows(1);
        for (const auto &l : c.lineas) {
            linea(QString::fromLatin1(l.articulo), QString::fromLatin1(l.lotes), QString::fromLatin1(l.cantidades),
                  QString::fromLatin1(l.cantidad));
            // Column 22 is written on the row `linea` just appended, the last one.
            grilla.setTextMatrix(grilla.Rows() - 1, 22, QString::fromLatin1(l.pideSerie));
        }
        // The "x" seeds show the call writes both outputs even when nothing is found, as in
        // NoLines, where both come back empty.
        QString lotes = QStringLiteral("x"), cantidades = QStringLiteral("x");
        cptes.CuentaLotesEnGrilla(&grilla, QStringLiteral("ART1"), lotes, cantidades);
        EXPECT_EQ(lotes, y(QString::fromLatin1(c.lotes))) << c.nombre;
        EXPECT_EQ(cantidades, QString::fromLatin1(c.cantidades)) << c.nombre;
    }
}

} // namespace

// The voucher's window asks for the serials or the positions of a line, or a
// voucher, on a key of its own; the clerk types the answer and accepts it (or
// gives up) at once, before the window is up: the keys reach that window, in
// order (the position window's accept is its mnemonic, a shortcut), and the
// window takes them; none reaches the voucher.
TEST_F(Prompts, KeysTypedAheadReachTheWindowAKeyOpens)
{
    class Comprobante : public QWidget {
    public:
        std::function<void()> alF6;
        QStringList propias;   // the keys that reached this window
    protected:
        void keyPressEvent(QKeyEvent *e) override
        {
            if (e->key() == Qt::Key_F6 && alF6)
                alF6();
            else
                propias << QKeySequence(e->key() | e->modifiers()).toString();
        }
    } comprobante;
    // StrongFocus lets the widget take keyboard focus, so the queued F6 reaches its keyPressEvent.
    comprobante.setFocusPolicy(Qt::StrongFocus);
    comprobante.resize(300, 200);
    comprobante.show();
    comprobante.activateWindow();
    // Waiting for activation makes the window that will receive the queued keys this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&comprobante));
    comprobante.setFocus();
    posicion(QStringLiteral("A1"), 1);
    saldo(QStringLiteral("ART1"), QStringLiteral("A1"), QString(), 10);

    QString respuesta;
    struct Caso {
        const char *ventana;
        std::function<void()> abrir;
        QList<testsupport::TeclaEnCola> teclas;
        QString esperada;
    };
    // Serials: S1, Return, S2, Return, F2 give "|S1|S2|". Positions: Alt+A alone accepts the
    // proposed 5, giving "|A1*5|". The picker: Escape leaves the answer empty.
    const QList<Caso> casos = {
        {"FrmCargaLotesySeries",
         [&] {
             QString lote;
             cptes.PideSerieLote(QStringLiteral("ART1"), 2, {}, {}, respuesta, lote, true);
         },
         {{Qt::Key_S, QStringLiteral("S")}, {Qt::Key_1, QStringLiteral("1")}, {Qt::Key_Return, QStringLiteral("\r")},
          {Qt::Key_S, QStringLiteral("S")}, {Qt::Key_2, QStringLiteral("2")}, {Qt::Key_Return, QStringLiteral("\r")},
          {Qt::Key_F2, QString()}},
         QStringLiteral("|S1|S2|")},
        {"FrmLoteyPosicion",
         [&] {
             double cantidad = 5;
             QString lotes;
             cptes.PidePosicionLote(QStringLiteral("ART1"), QStringLiteral("UN"), cantidad, QStringLiteral("   1"), {},
                                    {}, respuesta, lotes);
         },
         {{Qt::Key_A, QStringLiteral("a"), Qt::AltModifier}},
         QStringLiteral("|A1*5|")},
        // The voucher picker, given up at once.
        {"FrmConsComprobantes", [&] { cptes.ConsultaComprobante(QStringLiteral("FC"), respuesta, std::nullopt); },
         {{Qt::Key_Escape, QStringLiteral("\x1b")}},
         QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ventana);
        scripted.clearRecords();
        respuesta.clear();
        comprobante.propias.clear();
        // This script shows the window through the real ShowModal instead of driving it, so only
        // the queued keys can close it; after 5 seconds a timer records a failure and hides it, so
        // a window that keeps the keys cannot stall the test.
        scripted.setModalScript(QLatin1String(c.ventana), [](QWidget *w) {
            QTimer::singleShot(5000, w, [w] { ADD_FAILURE() << "the window did not close"; w->hide(); });
            ui::QtUiServices().ShowModal(w);
        });
        comprobante.alF6 = c.abrir;
        // F6 is queued first and the case's keys after it, all before any window is up, so they
        // are typed ahead of the window F6 opens.
        QList<testsupport::TeclaEnCola> teclas{{Qt::Key_F6, QString()}};
        teclas << c.teclas;
        testsupport::encolarTeclas(comprobante.windowHandle(), teclas);
        // The case is done once exactly one modal window was recorded and none is still active,
        // within 8 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ventanas() == 1 && !QApplication::activeModalWidget(); }, 8000));
        EXPECT_EQ(respuesta, c.esperada);
        EXPECT_EQ(comprobante.propias, QStringList());
        EXPECT_TRUE(boxes().isEmpty());
        // Focus returns to the voucher before the next case, so its F6 again reaches
        // `comprobante`.
        comprobante.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&comprobante));
        comprobante.setFocus();
    }
}
