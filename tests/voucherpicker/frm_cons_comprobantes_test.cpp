// The voucher picker opened as its callers open it and driven with real
// keys and clicks: the statement the two boxes send, what each type hands back,
// ticked orders, the rows' columns, looks and icons, the transport list, the
// touch layout, and buttons pressed while a list fills.
#include "support/voucher_fixture.h"
#include "voucherpicker/columnas.h"
#include "voucherpicker/consultas.h"
#include "voucherpicker/frm_cons_comprobantes.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "support/como_persona.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

using voucherpicker::FrmConsComprobantes;

namespace {

// Returns the widget that has the keyboard focus; keys are sent there so they reach wherever the
// form moved the focus.
QWidget *foco() { return QApplication::focusWidget(); }

// Waits for the button a key pressed: it clicks a moment later, as on the desktop.
void esperarCierre(QWidget *w)
{
    // Polls every 10 ms for at most 200 rounds, about two seconds. It returns early when the
    // window hides, and returns silently when it never hides, so the caller's own visibility check
    // is what fails.
    for (int i = 0; i < 200 && w->isVisible(); ++i)
        QTest::qWait(10);
}

// Types as a user does: a click to take the focus, then the keys. The ASSERT only returns from
// this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop there as well.
void escribirEn(QLineEdit *caja, const QString &texto)
{
    QTest::mouseClick(caja, Qt::LeftButton);
    QTest::qWait(1);   // the box selects its text when it takes the focus
    ASSERT_EQ(foco(), caja);
    QTest::keyClicks(caja, texto);
}

// The row's rectangle in viewport coordinates, used as the target point for mouse clicks on the
// list.
QRect filaEnPantalla(ui::ListView *lista, int row)
{
    return lista->visualItemRect(lista->topLevelItem(row));
}

} // namespace

// Fixture for the picker tests. It relies on VoucherTest for sql, statementsOn, setting, boxes,
// trace and the scripted UI.
class PickerTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // The four tables are emptied first, so the row counts asserted in the tests depend only
        // on the rows seeded below.
        for (const char *t : {"V_MV_CPTE", "C_MV_CPTE", "V_MV_STOCK", "MV_APLICACION"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The four sales cover observations without a comment; complement 2 with a comment, a
        // recording time and approval; an apostrophe in the name on an annulled voucher; and a
        // null name. Their dates, 1 to 4 March, fix the newest-first order as …200A, …123A, …012A,
        // …001A.
        venta("FC", "000100000001A", 0, "abc", "2026-03-01", "COMENTARIOS = '', OBSERVACIONES = 'Ver obs'");
        venta("FC", "000100000012A", 2, "Cabal", "2026-03-02",
              "COMENTARIOS = 'urgente', FechaHora_Grabacion = '2026-03-02 10:11:12', APROBADO = 1");
        venta("FC", "000100000123A", 0, "O'Brien", "2026-03-03", "ANULADA = 1");
        venta("FC", "000100000200A", 0, QString(), "2026-03-04", QString());
        compra("FCC", "000100000010A", "P1", "Proveedor uno", QString());
        compra("FCC", "000100000011A", "P2", "Proveedor dos", QString());
        // Four approved orders for P1. By id descending they list as …023X, …022X, …021X, …020X.
        for (const char *id : {"000100000020X", "000100000021X", "000100000022X", "000100000023X"})
            compra("OC", id, "P1", "Proveedor uno", QStringLiteral("APROBADO = 1"));
    }
    // Inserts a sale for account C1 with amount 100 at midnight of `fecha`. A null `nombre` is
    // stored as SQL NULL, and any other name goes through lit(). `mas` is a SET list applied by an
    // UPDATE keyed on the id, so it must be valid SQL assignments.
    void venta(const char *tc, const char *id, int complemento, const QString &nombre, const char *fecha,
               const QString &mas)
    {
        sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Nombre, FECHA, CUENTA, Importe) "
                           "VALUES ('%1', '%2', %3, %4, '%5 00:00:00', 'C1', 100)")
                .arg(QLatin1String(tc), QLatin1String(id))
                .arg(complemento)
                .arg(nombre.isNull() ? QStringLiteral("NULL") : lit(nombre), QLatin1String(fecha)));
        // An empty `mas` skips the UPDATE.
        if (!mas.isEmpty())
            sql(QStringLiteral("UPDATE V_MV_CPTE SET ") + mas + QStringLiteral(" WHERE IDCOMPROBANTE = '")
                + QLatin1String(id) + QLatin1Char('\''));
    }
    // Purchases all fall on 1 April 2026, with amount 50 and complement 0. Account and name are
    // put between quotes as given, so they must not contain an apostrophe.
    void compra(const char *tc, const char *id, const char *cuenta, const char *nombre, const QString &mas)
    {
        sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Nombre, FECHA, Importe) "
                           "VALUES ('%1', '%2', 0, '%3', '%4', '2026-04-01 00:00:00', 50)")
                .arg(QLatin1String(tc), QLatin1String(id), QLatin1String(cuenta), QLatin1String(nombre)));
        if (!mas.isEmpty())
            sql(QStringLiteral("UPDATE C_MV_CPTE SET ") + mas + QStringLiteral(" WHERE IDCOMPROBANTE = '")
                + QLatin1String(id) + QLatin1Char('\''));
    }

    // The three answers read from the picker after it closed, the condition as the window left it,
    // and the captions and cells seen when it first showed.
    struct Resultado {
        QString respuesta = QStringLiteral("sin tocar"), complemento, proveedor, filtroFinal;
        QStringList columnas;
        QList<QStringList> filas;
    };
    // Opens the picker as its callers do (TC and Filtro set, the answer emptied,
    // shown modally, the answers read after it closed); `usuario` plays the user
    // on the open window.
    Resultado consultar(const QString &tc, const std::optional<QString> &filtro,
                        const std::function<void(FrmConsComprobantes *)> &usuario)
    {
        // `r` is captured by reference. The script fills it while the modal window is open, and
        // the rest is copied from the picker's members once ShowModal returns.
        Resultado r;
        FrmConsComprobantes *visto = nullptr;
        // The script runs when ShowModal opens a window of that class. An ASSERT inside it ends
        // only the lambda, which leaves `visto` null so the check after ShowModal reports it.
        scripted.setModalScript(QStringLiteral("FrmConsComprobantes"), [&](QWidget *w) {
            auto *p = qobject_cast<FrmConsComprobantes *>(w);
            ASSERT_NE(p, nullptr);
            visto = p;
            p->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(p));
            // The list is read before the user script runs, so `columnas` and `filas` describe the
            // first fill, not what later searches leave.
            leerLista(p, r);
            usuario(p);
            // Scripts end with a click or key that closes the window; waiting here lets a click
            // that lands a moment later finish before the checks.
            esperarCierre(p);
            EXPECT_FALSE(p->isVisible());
            EXPECT_EQ(p->ListView1()->count(), 0);   // closing clears the rows
            r.filtroFinal = p->Filtro;
        });
        FrmConsComprobantes picker;
        picker.TC = tc;
        // std::nullopt gives an empty Filtro, the same as a caller that sets no condition.
        picker.Filtro = filtro.value_or(QString());
        picker.NroComprobante.clear();
        ui::services().ShowModal(&picker);
        r.respuesta = picker.NroComprobante;
        r.complemento = picker.IdComplemento;
        r.proveedor = picker.Proveedor;
        EXPECT_NE(visto, nullptr);
        return r;
    }
    // Replaces the contents of `r` with every caption and every cell text of the list, row by row.
    static void leerLista(FrmConsComprobantes *p, Resultado &r)
    {
        ui::ListView *l = p->ListView1();
        r.columnas.clear();
        r.filas.clear();
        for (int c = 0; c < l->columns(); ++c)
            r.columnas << l->columnCaption(c);
        for (int i = 0; i < l->count(); ++i) {
            QStringList fila;
            for (int c = 0; c < l->columns(); ++c)
                fila << l->text(i, c);
            r.filas << fila;
        }
    }
    // Column `c` of every row; a row with fewer cells contributes an empty string through value().
    static QStringList columna(const Resultado &r, int c)
    {
        QStringList out;
        for (const QStringList &f : r.filas)
            out << f.value(c);
        return out;
    }
    // The last statement on the table that contains SELECT, or an empty string when none ran.
    QString ultimaLista(const char *tabla) const
    {
        const QStringList s = statementsOn(QLatin1String(tabla)).filter(QStringLiteral("SELECT"));
        return s.isEmpty() ? QString() : s.last();
    }
};

TEST_F(PickerTest, TheBoxesNarrowTheListAsTyped)
{
    const Resultado r = consultar(QStringLiteral("FC"), std::nullopt, [&](FrmConsComprobantes *p) {
        // When the window opens, the list holds the focus; with no text typed, all four sales are
        // listed.
        EXPECT_EQ(foco(), p->ListView1());
        // The prompts add no clause: the newest first.
        EXPECT_EQ(p->ListView1()->count(), 4);
        ASSERT_NO_FATAL_FAILURE(escribirEn(p->TxtNombre(), QStringLiteral("ab")));
        // Return in the name box moves the focus to the number box, and Return there moves it to
        // Buscar, as each ASSERT after a key confirms.
        QTest::keyClick(foco(), Qt::Key_Return);
        ASSERT_EQ(foco(), p->TxtNumero());
        // Lets the number box select its text on taking the focus before the digits are typed, as
        // escribirEn does.
        QTest::qWait(1);
        QTest::keyClicks(foco(), QStringLiteral("12"));
        QTest::keyClick(foco(), Qt::Key_Return);
        ASSERT_EQ(foco(), p->CmdBuscar());
        QTest::keyClick(foco(), Qt::Key_Return);
        // "abc" and "Cabal" contain "ab", and of those two ids only 000100000012A contains "12",
        // so one row remains.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->ListView1()->count() == 1; }));
        // The whole text is compared, including the double spaces and the missing blank before
        // AND, so any change in how the clauses are joined fails here.
        EXPECT_EQ(ultimaLista("V_MV_CPTE"),
                  QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%ab%' AND "
                                 "IDCOMPROBANTE LIKE '%12%'  ORDER BY  fecha DESC, idcomprobante desc  "));
        EXPECT_EQ(p->ListView1()->text(0, 1), QStringLiteral("000100000012A"));

        // An apostrophe is searched for literally; a box of blanks matches every
        // name that is not null.
        for (const auto &[nombre, esperados] : std::vector<std::pair<QString, QStringList>>{
                 {QStringLiteral("O'Brien"), {QStringLiteral("000100000123A")}},
                 {QStringLiteral("   "),
                  {QStringLiteral("000100000123A"), QStringLiteral("000100000012A"), QStringLiteral("000100000001A")}},
                 {QStringLiteral("x' OR 1=1 --"), {}}}) {
            // Putting the prompt back in the number box drops the number clause, so only the name
            // narrows each of these searches.
            p->TxtNumero()->setText(QString::fromLatin1(voucherpicker::kPromptNumero));
            ASSERT_NO_FATAL_FAILURE(escribirEn(p->TxtNombre(), nombre));
            QTest::mouseClick(p->CmdBuscar(), Qt::LeftButton);
            // Read right after the click. The fill runs inside the click, as the last test shows,
            // so the rows are already there when mouseClick returns.
            Resultado ahora;
            leerLista(p, ahora);
            EXPECT_EQ(columna(ahora, 1), esperados) << nombre.toStdString();
        }
        QTest::mouseClick(p->CmdCancelar(), Qt::LeftButton);
    });
    // Cancelar hands an empty answer, and none of the searches raised a message box.
    EXPECT_EQ(r.respuesta, QString());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PickerTest, WhatEachTypeHandsBack)
{
    // A pending purchase delivery and a third-party voucher, in tables other than the seeded ones,
    // for the lists that read them.
    sql(QStringLiteral("INSERT INTO C_RemitosPendientes (TC, IDCOMPROBANTE, CUENTA, Nombre, FECHA) VALUES "
                       "('RMC', '000100000031R', 'P7', 'Prov', '2026-01-01 00:00:00')"));
    sql(QStringLiteral("INSERT INTO V_MV_CPTETERCEROS (ID, TC, IDCOMPROBANTE, FECHA) VALUES "
                       "(77, 'T3', '000100000099A', '2026-01-01 00:00:00')"));
    venta("PR", "000100000050X", 0, "Presu", "2026-02-01", QString());
    venta("SCOT", "000100000060X", 0, "Cotiz", "2026-02-01", QString());
    struct Caso {
        const char *tc, *filtro, *respuesta, *complemento, *proveedor;
    };
    // Only …012A is approved, so it is the one FC that the condition keeps, and it hands
    // complement 2. For FCC, both purchases share a date and the id order puts …011A first, so P2
    // is handed as provider. T3 hands its ID, 77, as the answer.
    const Caso casos[] = {
        {"FC", "CUENTA = 'C1' AND APROBADO = 1", "000100000012A", "2", ""},
        {"fcc", nullptr, "000100000011A", "", "P2"},
        // A type as a char(4) column hands it: the same list as without its blanks.
        {"FC  ", "CUENTA = 'C1' AND APROBADO = 1", "000100000012A", "2", ""},
        {"FCC ", nullptr, "000100000011A", "", "P2"},
        {"RM/PENDIENTES_COMPRAS", nullptr, "000100000031R", "", "P7"},
        {"T3", "CUENTA = 'nadie'", "77", "0", ""},   // T3 ignores the condition
        {"PR", nullptr, "000100000050X", "0", ""},
        {"SCOT", nullptr, "000100000060X", "", ""},
    };
    // The list holds the focus on opening, so Return takes the top row of each list.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tc);
        const Resultado r = consultar(QLatin1String(c.tc),
                                      c.filtro ? std::optional<QString>(QLatin1String(c.filtro)) : std::nullopt,
                                      [](FrmConsComprobantes *) { QTest::keyClick(foco(), Qt::Key_Return); });
        EXPECT_EQ(r.respuesta, QLatin1String(c.respuesta));
        EXPECT_EQ(r.complemento, QLatin1String(c.complemento));
        EXPECT_EQ(r.proveedor, QLatin1String(c.proveedor));
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PickerTest, TickedOrdersInListOrderWhateverRowIsSelected)
{
    // The condition arrives with a leading "where", which the window strips, as checked below.
    const Resultado r = consultar(QStringLiteral("oc"), QStringLiteral("where CUENTA = 'P1'"), [](FrmConsComprobantes *p) {
        ui::ListView *l = p->ListView1();
        ASSERT_EQ(l->count(), 4);
        // Ticks the fourth, the first and the second row, then selects the third.
        QTest::keyClick(l, Qt::Key_End);
        QTest::keyClick(l, Qt::Key_Space);
        QTest::keyClick(l, Qt::Key_Home);
        QTest::keyClick(l, Qt::Key_Space);
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Space);
        QTest::keyClick(l, Qt::Key_Down);
        EXPECT_EQ(l->selectedRow(), 2);
        QTest::mouseClick(p->CmdAceptar(), Qt::LeftButton);
    });
    // The ticked ids are joined by commas in list order (rows 0, 1 and 3), not in the order they
    // were ticked, and the selected row 2 is left out.
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000023X,000100000022X,000100000020X"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));
    // The condition lost its WHERE, and the window keeps it so.
    EXPECT_EQ(r.filtroFinal, QStringLiteral(" CUENTA = 'P1'"));
    // ANULADA = 0 is the list's own clause; the caller's condition follows in parentheses, before
    // the list's ORDER BY.
    EXPECT_TRUE(ultimaLista("C_MV_CPTE").endsWith(QStringLiteral("(ANULADA = 0) AND (CUENTA = 'P1') ORDER BY IDCOMPROBANTE DESC")));
    EXPECT_EQ(r.columnas, (QStringList{"FECHA", "PROVEEDOR", "COMPROBANTE", "IMPORTE", "COMENTARIOS", "Inf. Recepción"}));
    // The provider column shows the account and the name joined by a blank.
    EXPECT_EQ(r.filas.value(0).value(1), QStringLiteral("P1 Proveedor uno"));

    // None ticked: the selected order; none selected: nothing.
    Resultado sola = consultar(QStringLiteral("OC"), std::nullopt, [](FrmConsComprobantes *p) {
        // End selects the last row, the oldest order …020X; with nothing ticked, Return hands that
        // row.
        QTest::keyClick(p->ListView1(), Qt::Key_End);
        QTest::keyClick(foco(), Qt::Key_Return);
    });
    EXPECT_EQ(sola.respuesta, QStringLiteral("000100000020X"));
    Resultado ninguna = consultar(QStringLiteral("OC"), std::nullopt, [](FrmConsComprobantes *p) {
        ui::ListView *l = p->ListView1();
        QTest::keyClick(l, Qt::Key_Space);   // ticked, but no row is selected
        // A Ctrl click on row 0 toggles its selection off, as the next check confirms.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, filaEnPantalla(l, 0).center());
        EXPECT_EQ(l->selectedRow(), -1);
        QTest::keyClick(l, Qt::Key_Return);
    });
    // The test expects a tick without a selected row to hand neither an answer nor a complement.
    EXPECT_EQ(ninguna.respuesta, QString());
    EXPECT_EQ(ninguna.complemento, QString());
}

TEST_F(PickerTest, DoubleClickChoosesTheCloseButtonCancels)
{
    Resultado r = consultar(QStringLiteral("FC"), std::nullopt, [](FrmConsComprobantes *p) {
        ui::ListView *l = p->ListView1();
        // A double click as the desktop sends it: a click, then the second press.
        const QPoint en = filaEnPantalla(l, 2).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, en);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, en);
    });
    // Row 2 of the newest-first list is …012A, whose complement is 2.
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000012A"));
    EXPECT_EQ(r.complemento, QStringLiteral("2"));
    // close() stands for the window's close button; it leaves both answers empty, as Cancelar
    // does.
    r = consultar(QStringLiteral("FC"), std::nullopt, [](FrmConsComprobantes *p) { p->close(); });
    EXPECT_EQ(r.respuesta, QString());
    EXPECT_EQ(r.complemento, QString());
}

TEST_F(PickerTest, RowsShowTheirColumnsLooksAndIcons)
{
    // The application font is applied before the window opens, so the check for cut texts measures
    // with the font the program uses.
    session::AplicarFuenteAplicacion();
    Resultado r = consultar(QStringLiteral("FC"), std::nullopt, [](FrmConsComprobantes *p) {
        ui::ListView *l = p->ListView1();
        // Newest first; the comment falls back to the observations, bold and orange.
        ASSERT_EQ(l->count(), 4);
        // Row 3 is the oldest sale, …001A. Its empty comment gives way to its observations.
        EXPECT_EQ(l->text(3, 4), QStringLiteral("Ver obs"));
        EXPECT_TRUE(l->cellBold(3, 4));
        // Only the RGB bits are compared; the alpha byte is masked off on both sides.
        EXPECT_EQ(l->cellColor(3, 4).rgb() & 0xFFFFFF, QColor(255, 128, 0).rgb() & 0xFFFFFF);
        // Row 3 (plain) gets the FC image, row 2 (approved) Aprobado, and row 1 (annulled)
        // Anulado.
        EXPECT_EQ(p->ImagenDeFila(3), p->ObtieneIndiceImagen(QStringLiteral("FC")));
        EXPECT_EQ(p->ImagenDeFila(2), p->ObtieneIndiceImagen(QStringLiteral("Aprobado")));
        EXPECT_EQ(p->ImagenDeFila(1), p->ObtieneIndiceImagen(QStringLiteral("Anulado")));
        EXPECT_EQ(p->ObtieneIndiceImagen(QStringLiteral("oc")), 10);
        EXPECT_EQ(p->ObtieneIndiceImagen(QStringLiteral(" RM ")), 8);
        // Any text the helper reports is printed when the check fails.
        const QStringList cortados = testsupport::textosCortados(p);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(foco(), Qt::Key_Escape);
    });
    EXPECT_EQ(r.columnas, (QStringList{"FECHA", "COMPROBANTE", "ID", "NOMBRE", "Referencia", "IMPORTE"}));
    // A recording time shows to the second; none, the day as dd/mm/yy.
    EXPECT_EQ(r.filas.value(2),
              (QStringList{"02/03/2026 10:11:12", "000100000012A", "2", "Cabal", "urgente", "100"}));
    EXPECT_EQ(r.filas.value(3), (QStringList{"01/03/26", "000100000001A", "0", "abc", "Ver obs", "100"}));

    // Header clicks: the first column's does nothing; another sorts one way, then the other.
    r = consultar(QStringLiteral("FC"), std::nullopt, [](FrmConsComprobantes *p) {
        QHeaderView *h = p->ListView1()->header();
        const auto clic = [&](int c) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
        };
        const auto nombres = [&] {
            QStringList n;
            for (int i = 0; i < p->ListView1()->count(); ++i)
                n << p->ListView1()->text(i, 3);
            return n;
        };
        const QStringList antes = nombres();
        clic(0);
        EXPECT_EQ(nombres(), antes);
        // The first click sorts descending and ignores case: O'Brien, Cabal, abc, then the null
        // name as an empty text. A case-sensitive order would put abc first.
        clic(3);
        EXPECT_EQ(nombres(), (QStringList{"O'Brien", "Cabal", "abc", ""}));
        clic(3);
        EXPECT_EQ(nombres(), (QStringList{"", "abc", "Cabal", "O'Brien"}));
        QTest::keyClick(foco(), Qt::Key_Escape);
    });

    // A pending order not prepared yet is not listed; one prepared is approved.
    venta("NP", "000100000070A", 0, "Sin preparar", "2026-05-01", QString());
    venta("NP", "000100000071A", 0, "Preparado", "2026-05-02", QStringLiteral("FechaPreparacion = '2026-05-03 00:00:00'"));
    r = consultar(QStringLiteral("NP/PENDIENTES"), std::nullopt, [](FrmConsComprobantes *p) {
        ASSERT_EQ(p->ListView1()->count(), 1);
        EXPECT_EQ(p->ImagenDeFila(0), p->ObtieneIndiceImagen(QStringLiteral("Aprobado")));
        QTest::keyClick(foco(), Qt::Key_Escape);
    });
    EXPECT_EQ(columna(r, 1), QStringList{"000100000071A"});

    // A purchase order's first reception shows beside it.
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, Tc_Origen, IdComprobante_Origen) VALUES "
                       "('IR', '000100000444R', 'OC', '000100000021X')"));
    r = consultar(QStringLiteral("OC"), std::nullopt, [](FrmConsComprobantes *) { QTest::keyClick(foco(), Qt::Key_Escape); });
    // The id order puts …021X third, so only that row shows the reception's id in the "Inf.
    // Recepción" column.
    EXPECT_EQ(columna(r, 5), (QStringList{"", "", "000100000444R", ""}));
}

TEST(PickerIcons, EachListsRule)
{
    using voucherpicker::ClaseLista;
    using voucherpicker::ImagenFila;
    using voucherpicker::MarcasFila;
    struct Caso {
        ClaseLista clase;
        MarcasFila marcas;
        const char *imagen;
    };
    // Read from the cases: the first flag marks annulled, the second approved, the third a
    // guarantee (OCG), and the fourth, on the NP class built with `true`, gives Aprobado. Annulled
    // wins over guarantee, and T3 and the RM class built with a third `true` get no image at all.
    const Caso casos[] = {
        {{"OC"}, {false, false, true, false}, "OCG"},
        {{"OC"}, {true, false, true, false}, "Anulado"},   // an annulled order with a guarantee
        {{"OC"}, {}, "OC"},
        {{"FC"}, {true, true, false, false}, "Anulado"},
        {{"FC"}, {false, true, false, false}, "Aprobado"},
        {{"RM"}, {}, "RM"},
        {{"FCC"}, {false, true, false, false}, "FCC"},     // purchase vouchers show no approval
        {{"PR"}, {true, false, false, false}, "Anulado"},
        {{"NCPE"}, {true, true, true, false}, "NCPE"},
        {{"NP", true}, {false, false, false, true}, "Aprobado"},
        {{"T3"}, {true, true, true, true}, ""},
        {{"RM", false, true}, {true, true, true, true}, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ImagenFila(c.clase, c.marcas), QLatin1String(c.imagen)) << c.clase.TC.toStdString();
    const QStringList &tags = voucherpicker::EtiquetasImagenes();
    // The lower-case "ocg" still finds index 11. A tag list with no "Generico" entry falls back to
    // index 0 for an unknown type.
    EXPECT_EQ(voucherpicker::IndiceImagen(tags, QStringLiteral("ocg")), 11);
    EXPECT_EQ(voucherpicker::IndiceImagen(tags, QStringLiteral("FCC")), 8);
    EXPECT_EQ(voucherpicker::IndiceImagen({QStringLiteral("PR")}, QStringLiteral("FC")), 0);   // no "Generico"
}

TEST_F(PickerTest, TransportNotesAgainAfterBuscar)
{
    // Two identical rows for …301R, one for …302R with complement 1, and …303R already reviewed
    // (Revisado = 1).
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, CuentaProveedor, IDVIAJE, "
                       "Revisado) VALUES ('RM', '000100000301R', 0, '2026-06-01 00:00:00', 'P1', 'TTE', 0), "
                       "('RM', '000100000301R', 0, '2026-06-01 00:00:00', 'P1', 'TTE', 0), "
                       "('RM', '000100000302R', 1, '2026-06-02 00:00:00', 'P2', 'TTE', 0), "
                       "('RM', '000100000303R', 0, '2026-06-03 00:00:00', 'P2', 'TTE', 1)"));
    sql(QStringLiteral("INSERT INTO MV_APLICACION (TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC) VALUES "
                       "('RM', '000100000301R', 'FC'), ('RM', '000100000302R', 'TK'), ('RM', '000100000303R', 'FC')"));
    const Resultado r = consultar(QStringLiteral("RM/TRANSPORTE"), std::nullopt, [&](FrmConsComprobantes *p) {
        ui::ListView *l = p->ListView1();
        // The test expects two rows, before and after Buscar: the repeated …301R shows once, and
        // the reviewed …303R is not listed.
        EXPECT_EQ(l->count(), 2);
        QTest::mouseClick(p->CmdBuscar(), Qt::LeftButton);
        EXPECT_EQ(l->columns(), 5);
        EXPECT_EQ(l->count(), 2);
        // Image index 0 and a null icon: in the plain layout this list shows no picture.
        EXPECT_EQ(p->ImagenDeFila(0), 0);
        EXPECT_TRUE(l->topLevelItem(0)->icon(0).isNull());
        QTest::keyClick(l, Qt::Key_Home);
        QTest::keyClick(l, Qt::Key_Return);
    });
    EXPECT_EQ(r.columnas, (QStringList{"ID", "COMPROBANTE", "COMPLEMENTO", "FECHA", "CUENTA"}));
    // …302R, dated 2 June, is newer than …301R and comes first; its ID cell is empty.
    EXPECT_EQ(r.filas.value(0), (QStringList{"", "000100000302R", "1", "02/06/26", "P2"}));
    EXPECT_EQ(r.respuesta, QStringLiteral("000100000302R"));
    EXPECT_EQ(r.complemento, QStringLiteral("1"));
    // Two statements on the stock view, the first fill and the one Buscar ran, so Buscar reads the
    // notes again instead of keeping the rows.
    EXPECT_EQ(statementsOn(QStringLiteral("dbo.V_MV_Stock")).size(), 2);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PickerTest, DatesAndAmountsSortByTheirValue)
{
    // A date shows as dd/mm/yy, without its century: a click on its header still
    // orders the days, and amounts go by value, not by their texts.
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, CuentaProveedor, IDVIAJE, "
                       "Revisado) VALUES ('RM', '000100000401R', 0, '2030-01-05 00:00:00', 'P1', 'TTE', 0), "
                       "('RM', '000100000402R', 0, '1999-12-31 00:00:00', 'P1', 'TTE', 0), "
                       "('RM', '000100000403R', 0, '2026-06-02 00:00:00', 'P1', 'TTE', 0), "
                       "('RM', '000100000404R', 0, NULL, 'P1', 'TTE', 0)"));
    sql(QStringLiteral("INSERT INTO MV_APLICACION (TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC) VALUES "
                       "('RM', '000100000401R', 'FC'), ('RM', '000100000402R', 'FC'), ('RM', '000100000403R', 'FC'), "
                       "('RM', '000100000404R', 'FC')"));
    // Clicks the header of `columna` twice and records, after each click, every row as "id text".
    const auto ordenPor = [&](const QString &tc, int columna, int columnaId) {
        QList<QStringList> vistas;
        consultar(tc, std::nullopt, [&](FrmConsComprobantes *p) {
            QHeaderView *h = p->ListView1()->header();
            const auto leer = [&] {
                QStringList ids;
                for (int i = 0; i < p->ListView1()->count(); ++i)
                    ids << p->ListView1()->text(i, columnaId) + QLatin1Char(' ') + p->ListView1()->text(i, columna);
                vistas << ids;
            };
            for (int vez = 0; vez < 2; ++vez) {
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(columna) + 5, h->height() / 2));
                leer();
            }
            QTest::keyClick(foco(), Qt::Key_Escape);
        });
        return vistas;
    };
    const QList<QStringList> fechas = ordenPor(QStringLiteral("RM/TRANSPORTE"), 3, 1);
    ASSERT_EQ(fechas.size(), 2);
    // The first click sorts descending by date: 2030, 2026, 1999, then the row with no date.
    // Sorting by the texts would put "31/12/99" first.
    EXPECT_EQ(fechas[0], (QStringList{"000100000401R 05/01/30", "000100000403R 02/06/26", "000100000402R 31/12/99",
                                      "000100000404R "}));
    EXPECT_EQ(fechas[1], (QStringList{"000100000404R ", "000100000402R 31/12/99", "000100000403R 02/06/26",
                                      "000100000401R 05/01/30"}));

    // The amounts become 9, 100, 10.5 and -3 (the ELSE covers …200A).
    sql(QStringLiteral("UPDATE V_MV_CPTE SET Importe = CASE IDCOMPROBANTE WHEN '000100000001A' THEN 9 "
                       "WHEN '000100000012A' THEN 100 WHEN '000100000123A' THEN 10.5 ELSE -3 END"));
    const QList<QStringList> importes = ordenPor(QStringLiteral("FC"), 5, 1);
    ASSERT_EQ(importes.size(), 2);
    const auto ids = [](const QStringList &filas) {
        QStringList r;
        for (const QString &f : filas)
            r << f.section(QLatin1Char(' '), 0, 0);
        return r;
    };
    // Descending by value gives 100, 10.5, 9, -3. As texts, "9" would sort above "100".
    EXPECT_EQ(ids(importes[0]), (QStringList{"000100000012A", "000100000123A", "000100000001A", "000100000200A"}))
        << importes[0].join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(ids(importes[1]), (QStringList{"000100000200A", "000100000001A", "000100000123A", "000100000012A"}));
}

TEST_F(PickerTest, TouchLayoutOnThisComputerOnly)
{
    // The key ends in this computer's host name; the key for another host, set further down, must
    // not turn the touch layout on.
    const QString clave = QStringLiteral("TRUV_USATOUCH_") + QSysInfo::machineHostName();
    // The mixed-case "sI" still turns the touch layout on.
    setting(clave, QStringLiteral("sI"));
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, Fecha, IDVIAJE, Revisado) VALUES "
                       "('RM', '000100000301R', '2026-06-01 00:00:00', 'TTE', 0)"));
    sql(QStringLiteral("INSERT INTO MV_APLICACION (TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC) VALUES ('RM', '000100000301R', 'FC')"));
    consultar(QStringLiteral("RM/TRANSPORTE"), std::nullopt, [](FrmConsComprobantes *p) {
        EXPECT_TRUE(p->Tactil());
        ui::ListView *l = p->ListView1();
        EXPECT_EQ(QFontInfo(l->font()).family(), QStringLiteral("Liberation Sans"));   // Arial's metrics
        EXPECT_EQ(l->font().pointSize(), 14);
        EXPECT_TRUE(l->font().bold());
        // The designed widths, a column widened only where its caption in the touch
        // font needs more: every header is read whole.
        const int anchos[] = {2200, 2500, 1000, 3500, 2500};
        ASSERT_EQ(l->columns(), 5);
        for (int c = 0; c < 5; ++c)
            EXPECT_GE(l->columnWidthTwips(c), ui::pixelsToTwips(ui::twipsToPixels(anchos[c]))) << c;
        EXPECT_EQ(l->columnWidthTwips(1), ui::pixelsToTwips(ui::twipsToPixels(2500)));
        EXPECT_EQ(testsupport::textosCortados(p), QStringList());
        // The touch window is 13730 twips wide and the list 100 twips narrower; the plain window
        // below is 11640.
        EXPECT_EQ(p->width(), ui::twipsToPixels(13730));
        EXPECT_EQ(l->width(), ui::twipsToPixels(13730 - 100));
        EXPECT_FALSE(l->topLevelItem(0)->icon(0).isNull());   // the one touch image
        QTest::keyClick(foco(), Qt::Key_Escape);
    });
    // Only another computer's key remains, so the next window uses the plain layout.
    setting(clave, std::nullopt);
    setting(QStringLiteral("TRUV_USATOUCH_OTRAPC"), QStringLiteral("SI"));
    consultar(QStringLiteral("FC"), std::nullopt, [](FrmConsComprobantes *p) {
        EXPECT_FALSE(p->Tactil());
        EXPECT_EQ(p->width(), ui::twipsToPixels(11640));
        QTest::keyClick(foco(), Qt::Key_Escape);
    });
}

namespace {

// How many pixels of a cell stand out from the cell's own background (its
// commonest colour): a text drawn in a colour that can be read on it.
int pixelesDeTexto(const QImage &imagen, const QRect &celda)
{
    // Counts every colour in the cell, and takes the commonest as the background.
    QHash<QRgb, int> cuenta;
    for (int y = celda.top(); y <= celda.bottom(); ++y)
        for (int x = celda.left(); x <= celda.right(); ++x)
            ++cuenta[imagen.pixel(x, y)];
    // An empty rectangle leaves background 0 and returns 0.
    QRgb fondo = 0;
    int mas = -1;
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        if (it.value() > mas) {
            mas = it.value();
            fondo = it.key();
        }
    // Luma weights 299/587/114 per thousand. Pure orange (255,128,0) gives (76245 + 75136 + 0) /
    // 1000 = 151; on white (255) the difference is 104, above 90, so orange text is counted.
    const auto luz = [](QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; };
    int texto = 0;
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        if (std::abs(luz(it.key()) - luz(fondo)) > 90)
            texto += it.value();
    return texto;
}

} // namespace

// The selected row shows its texts in both layouts, the list with or without the
// focus: a clerk sees which voucher Aceptar takes.
TEST_F(PickerTest, TheSelectedRowShowsItsTextsInBothLayouts)
{
    const QString clave = QStringLiteral("TRUV_USATOUCH_") + QSysInfo::machineHostName();
    for (const bool tactil : {false, true}) {
        setting(clave, tactil ? std::optional<QString>(QStringLiteral("SI")) : std::nullopt);
        consultar(QStringLiteral("FC"), std::nullopt, [&](FrmConsComprobantes *p) {
            EXPECT_EQ(p->Tactil(), tactil);
            ui::ListView *l = p->ListView1();
            // The row with a comment (drawn bold and orange) chosen with a click.
            int fila = -1;
            // Finds the row by its comment "urgente", because its position depends on the order
            // the list shows.
            for (int r = 0; r < l->count(); ++r)
                if (l->text(r, 4) == QLatin1String("urgente"))
                    fila = r;
            ASSERT_GE(fila, 0);
            testsupport::clicPausado(l->viewport(), 30, filaEnPantalla(l, fila).center());
            ASSERT_EQ(l->selectedRow(), fila);
            for (const bool conFoco : {true, false}) {
                if (!conFoco)
                    p->findChild<QLineEdit *>(QStringLiteral("TxtNombre"))->setFocus();
                // Gives the list time to repaint before the grab.
                QTest::qWait(30);
                const QImage imagen = l->viewport()->grab().toImage();
                // Blank cells are skipped, since they have no text to see.
                for (int c = 1; c <= 5; ++c) {
                    if (l->text(fila, c).trimmed().isEmpty())
                        continue;
                    // The row's rectangle narrowed to column `c`, with 2 pixels trimmed on each
                    // side so grid lines and frames stay out of the count.
                    QRect celda = filaEnPantalla(l, fila);
                    celda.setLeft(l->header()->sectionViewportPosition(c) + 2);
                    celda.setWidth(l->header()->sectionSize(c) - 4);
                    celda.adjust(0, 2, 0, -2);
                    EXPECT_GT(pixelesDeTexto(imagen, celda), 5)
                        << (tactil ? "touch" : "plain") << " layout, " << (conFoco ? "focused" : "unfocused")
                        << ", column " << c << " \"" << l->text(fila, c).toStdString() << "\"";
                }
                imagen.save(QStringLiteral("/tmp/picker_%1_%2.png").arg(tactil).arg(conFoco));
            }
            QTest::keyClick(foco(), Qt::Key_Escape);
        });
    }
}

TEST_F(PickerTest, ButtonsPressedWhileAListFillsActWhenItEnds)
{
    // Each case starts a fill with "&Buscar" and presses a button during it,
    // from the events the fill lets through.
    struct Caso {
        const char *boton;
        const char *respuesta;
        int listas;   // list statements run in all
    };
    // Cancelar and Aceptar run two list statements (the first fill and Buscar); a Buscar pressed
    // during the fill adds a third.
    for (const Caso &c : {Caso{"CmdCancelar", "", 2}, Caso{"CmdAceptar", "000100000200A", 2},
                          Caso{"CmdBuscar", "", 3}}) {
        SCOPED_TRACE(c.boton);
        trace.clear();
        bool durante = false;
        const Resultado r = consultar(QStringLiteral("FC"), std::nullopt, [&](FrmConsComprobantes *p) {
            QPushButton *boton = p->findChild<QPushButton *>(QLatin1String(c.boton));
            // A zero-delay timer fires only when events are processed, and the fill started by the
            // next click lets them through; `durante` records whether the list was still filling
            // at that moment.
            QTimer::singleShot(0, p, [&, p, boton] {
                durante = p->Llenando();
                QTest::mouseClick(boton, Qt::LeftButton);
                // The window is still open though Cancelar or Aceptar was pressed: the press acts
                // only once the fill ends.
                EXPECT_TRUE(p->isVisible());
            });
            QTest::mouseClick(p->CmdBuscar(), Qt::LeftButton);
            // The fill has ended when the click returns.
            EXPECT_FALSE(p->Llenando());
            if (QLatin1String(c.boton) == QLatin1String("CmdBuscar")) {
                // The Buscar pressed during the fill runs its own SELECT afterwards, which the
                // test waits for; the four rows are listed again, and Cancelar closes the window.
                EXPECT_TRUE(QTest::qWaitFor([&] { return statementsOn(QStringLiteral("V_MV_CPTE")).size() == 3; }));
                EXPECT_EQ(p->ListView1()->count(), 4);
                QTest::mouseClick(p->CmdCancelar(), Qt::LeftButton);
            }
        });
        EXPECT_TRUE(durante);
        // Aceptar pressed during the fill hands the top row, …200A, the newest sale.
        EXPECT_EQ(r.respuesta, QLatin1String(c.respuesta));
        EXPECT_EQ(statementsOn(QStringLiteral("V_MV_CPTE")).filter(QStringLiteral("SELECT")).size(), c.listas);
    }
}

TEST_F(PickerTest, EveryListRunsOnTheEmbeddedEngine)
{
    const QStringList tipos = {"RM/PENDIENTES_COMPRAS", "RM/PENDIENTES", "T3", "NCPE", "NDPR", "FCC", "RMC",
                               "OT/PENDIENTES", "OT", "NP/PENDIENTES", "PR/PENDIENTES", "OC", "FP/PENDIENTES",
                               "RM/TRANSPORTE", "NP", "RM", "FC/ANTICIPOS", "SCOT"};
    // The first pass runs with the defaults; the second sets all four options, and they stay set
    // for every type of that pass.
    const QList<QList<std::pair<const char *, const char *>>> ajustes = {
        {},
        {{"UsaRemitoContado", "SI"}, {"FacturaNPPreparadas", "SI"}, {"NPSinAprobar", "NO"}, {"VigenciaPresupuestos", "30"}},
    };
    for (const auto &a : ajustes) {
        for (const auto &[k, v] : a)
            setting(QLatin1String(k), QLatin1String(v));
        for (const QString &tc : tipos)
            for (const std::optional<QString> &filtro :
                 {std::optional<QString>(), std::optional<QString>(tc == QLatin1String("RM/TRANSPORTE")
                                                                        ? QStringLiteral("CuentaProveedor = 'C1'")
                                                                        : QStringLiteral("CUENTA = 'C1'"))}) {
                SCOPED_TRACE((tc + QLatin1Char(' ') + filtro.value_or(QString())).toStdString());
                consultar(tc, filtro, [](FrmConsComprobantes *p) {
                    // With the boxes too, but for the lists that ignore them.
                    p->TxtNombre()->setText(QStringLiteral("a"));
                    QTest::mouseClick(p->CmdBuscar(), Qt::LeftButton);
                    QTest::keyClick(foco(), Qt::Key_Escape);
                });
                // The ASSERT stops the whole test at the first list that raised a message box, and
                // prints that box's text.
                ASSERT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
            }
    }
}

TEST_F(PickerTest, PendingQuotesOfTheValidityDaysCountedFromTheServersDay)
{
    const QDate hoy = QDate::currentDate();
    // Inserts a pending quote dated `diasAtras` days before today.
    const auto presupuesto = [&](const char *id, int diasAtras, int aprobado) {
        sql(QStringLiteral("INSERT INTO V_PR_PENDIENTES (TC, IDCOMPROBANTE, FECHA, Nombre, APROBADO) VALUES "
                           "('PR', '%1', '%2 00:00:00', 'Cliente', %3)")
                .arg(QLatin1String(id), hoy.addDays(-diasAtras).toString(QStringLiteral("yyyy-MM-dd")))
                .arg(aprobado));
    };
    presupuesto("000100000081X", 10, 0);
    presupuesto("000100000082X", 40, 1);
    presupuesto("000100000083X", 5, 1);
    struct Caso {
        const char *vigencia, *sinAprobar;
        QStringList listados;
    };
    const Caso casos[] = {
        {"", "", {"000100000083X", "000100000082X", "000100000081X"}},
        {"-3", "", {"000100000083X", "000100000082X", "000100000081X"}},
        {"30", "", {"000100000083X", "000100000081X"}},
        {"30", "no", {"000100000083X"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.vigencia);
        setting(QStringLiteral("VigenciaPresupuestos"), QLatin1String(c.vigencia));
        setting(QStringLiteral("NPSinAprobar"), QLatin1String(c.sinAprobar));
        const Resultado r = consultar(QStringLiteral("PR/PENDIENTES"), std::nullopt,
                                      [](FrmConsComprobantes *) { QTest::keyClick(foco(), Qt::Key_Escape); });
        EXPECT_EQ(columna(r, 1), c.listados);
        // The day goes as a date literal, never as text read by the server's date order.
        if (QLatin1String(c.vigencia) == QLatin1String("30")) {
            // The lower bound is today minus 30 days, written as yyyy-MM-dd hh:mm:ss with CONVERT
            // style 120.
            EXPECT_TRUE(ultimaLista("V_PR_PENDIENTES").contains(
                QStringLiteral(" and fecha >= CONVERT(datetime, '") + hoy.addDays(-30).toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral(" 00:00:00', 120) ")));
        }
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// The caller's condition (Filtro) joined to each list's own as a condition: plain, with an
// OR of its own, a comment at its end, a final ";", a sub-query, beside the list's
// ORDER BY. The list holds exactly the vouchers both allow, in the list's order.
TEST_F(PickerTest, TheCallersConditionJoinsEachListsOwnAsACondition)
{
    // An annulled approved order for P2 and a valid order for P3.
    compra("OC", "000100000030X", "P2", "Proveedor dos", QStringLiteral("APROBADO = 1, ANULADA = 1"));
    compra("OC", "000100000031X", "P3", "Proveedor tres", QStringLiteral("APROBADO = 1"));
    struct Caso {
        const char *nombre, *filtro;
        QStringList oc, fcc;   // the ids listed, in the list's order
    };
    const QStringList unoOC = {"000100000023X", "000100000022X", "000100000021X", "000100000020X"};
    // The sub-query admits P1, P2 and P3. The OC list keeps …031X and P1's four orders, while the
    // annulled …030X stays out. The ORDER BY case matches no name, so it leaves only P2's purchase
    // …011A, since P2's order is annulled.
    const Caso casos[] = {
        {"plain", "CUENTA = 'P3'", {"000100000031X"}, {}},
        // An OR of the caller's never lets an annulled order or another type's voucher in.
        {"top-level OR", "CUENTA = 'P3' OR CUENTA = 'P2'", {"000100000031X"}, {"000100000011A"}},
        // A comment at its end never swallows the list's ORDER BY.
        {"trailing comment", "CUENTA = 'P1' -- uno", unoOC, {"000100000010A"}},
        {"final ;", "CUENTA = 'P3';", {"000100000031X"}, {}},
        {"sub-query", "CUENTA IN (SELECT CUENTA FROM C_MV_CPTE WHERE TC = 'FCC' OR CUENTA = 'P3')",
         QStringList{"000100000031X"} + unoOC, {"000100000011A", "000100000010A"}},
        {"ORDER BY", "NOMBRE LIKE '%ORDER BY%' OR CUENTA = 'P2'", {}, {"000100000011A"}},
    };
    // Builds the list's statement directly, without opening the window. It has an empty search
    // clause and the given condition, and runs on the fixture's connection.
    const auto ids = [&](const char *tc, const char *filtro) {
        voucherpicker::PedidoLista p;
        p.clase = voucherpicker::ResolverTipo(QString::fromLatin1(tc));
        p.S = voucherpicker::ClausulaBusqueda(QString(), QString());
        QString f = QString::fromLatin1(filtro);
        QStringList out;
        try {
            // IDCOMPROBANTE of each row, in the order the statement returns them.
            for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(voucherpicker::SentenciaLista(p, f)); !rs->EOF();
                 rs->MoveNext())
                out << rs->fields().Item(QStringLiteral("IDCOMPROBANTE")).Value().toString();
        } catch (const vb::VbError &e) {
            // A failing statement becomes one entry with its message, so the comparison shows why
            // instead of the test aborting.
            out << QStringLiteral("<falló> ") + e.description();
        }
        return out;
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(ids("OC", c.filtro), c.oc) << c.nombre;
        EXPECT_EQ(ids("FCC", c.filtro), c.fcc) << c.nombre;
    }
}
