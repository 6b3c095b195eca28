// The sheet window: layout and texts, the query, the order boxes, the WHERE text,
// the header sort, the header colours, Esc and closing.
#include "platform/runtime/datetime.h"
#include "platform/ui/vkeys.h"
#include "sheet_fixture.h"

#include <QDir>
#include <QFrame>
#include <QImage>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include "platform/runtime/text.h"
#include "platform/ui/twips.h"
#include <algorithm>

namespace {

// Row 0 of the grid after a query must read these names, in SELECT order, with the alias Total
// where the statement selects Importe.
const QStringList kHeaders = {"TC", "IDCOMPROBANTE", "FECHA", "CUENTA", "Nombre", "Total", "IDDEPOSITODESTINO",
                              "UNEGOCIO", "USUARIO"};

// Campo finds a filter box by its data field. The tests spell the same field in more than one case
// ("CuentaHasta" and "cuentahasta", "sucursal" and "SUCURSAL"), so they rely on the lookup
// ignoring case.
QString text(sheet::Frm_Orbeliaoc &w, const char *field) { return w.Campo(QLatin1String(field))->text(); }
// setText fills the box directly, with no key events, so any key handling in the box is bypassed
// and only the text reaches the query.
void type(sheet::Frm_Orbeliaoc &w, const char *field, const QString &t) { w.Campo(QLatin1String(field))->setText(t); }

// Sends a left press and then a release to the header viewport at the middle of the section. For
// example, a section starting at x 600 that is 100 pixels wide is hit at x 650, half the header's
// height down. sendEvent delivers both events at once, so any sort they start is done when this
// returns.
void clickHeader(ui::FlexGrid *grid, int col)
{
    QHeaderView *h = grid->view()->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    QMouseEvent down(QEvent::MouseButtonPress, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &up);
}

} // namespace

TEST_F(SheetTest, WindowShowsItsControlsAndTexts)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Planilla Control de Ordenes de Compra"));
    EXPECT_EQ(w.botonEjecutar()->text(), QStringLiteral("&Ejecutar >>>"));
    EXPECT_EQ(w.botonRepetir()->text(), QStringLiteral("Repetir"));
    EXPECT_EQ(w.botonModificar()->text(), QStringLiteral("Modificar"));
    // The comparison is exact, so the label's trailing blank is part of what is checked.
    EXPECT_EQ(w.etiqueta(4)->text(), QStringLiteral("ORDEN DE COMPRA "));
    EXPECT_EQ(w.etiqueta(7)->text(), QString::fromUtf8("* Aviso: En algunas configuraciones se verá la fecha en formato "
                                                     "americano, esto es: Año, mes y día"));
    EXPECT_EQ(w.etiqueta(8)->text(), QStringLiteral("* Las columnas celeste son editables"));
    EXPECT_EQ(w.etiqueta(9)->text(), QStringLiteral("* Clic sobre la/s Columna/s para Ordenar"));
    // The help panel starts hidden and each click on the help button flips it.
    EXPECT_FALSE(w.panelAyuda()->isVisible());
    w.botonAyuda()->click();
    EXPECT_TRUE(w.panelAyuda()->isVisible());
    w.botonAyuda()->click();
    EXPECT_FALSE(w.panelAyuda()->isVisible());

    // Each box by its data field, with its settings.
    struct Box {
        const char *field;
        int index, maxLength;
        const char *tag;
    };
    for (const Box &b : {Box{"CuentaDesde", 0, 15, "VT_CLIENTES"}, Box{"cuentahasta", 1, 15, "VT_CLIENTES"},
                         Box{"FechaDesde", 2, 10, "FECHA"}, Box{"FechaHasta", 3, 10, "FECHA"},
                         Box{"ocdesde", 4, 0, ""}, Box{"usuario", 5, 10, ""},
                         Box{"Unegocio", 6, 4, "V_TA_UNIDADNEGOCIO"}, Box{"ochasta", 7, 0, ""},
                         Box{"SUCURSAL", 8, 4, "V_TA_UNIDADNEGOCIO"}}) {
        sheet::CajaTexto *c = w.Campo(QLatin1String(b.field));
        // An ASSERT ends the whole test, so a box that is not found is never dereferenced in the
        // next two lines.
        ASSERT_EQ(c, w.filtros()[size_t(b.index)]) << b.field;
        EXPECT_EQ(c->MaxLength(), b.maxLength) << b.field;
        EXPECT_EQ(c->Tag(), QLatin1String(b.tag)) << b.field;
    }
    // Defaults before any query: branch 0001 and letter X, out of two letters (the statement test
    // also selects C).
    EXPECT_EQ(text(w, "sucursal"), QStringLiteral("0001"));
    EXPECT_EQ(w.comboLetra()->currentText(), QStringLiteral("X"));
    EXPECT_EQ(w.comboLetra()->count(), 2);
    EXPECT_EQ(text(w, "ocdesde"), QString());

    // The action bar's items after loading.
    EXPECT_FALSE(w.barra()->ItemEnabled(QStringLiteral("NUEVO")));
    EXPECT_TRUE(w.barra()->ItemEnabled(QStringLiteral("REPORTE")));
    EXPECT_TRUE(w.barra()->ItemVisible(QStringLiteral("CERRAR")));
    EXPECT_FALSE(w.barra()->ItemVisible(QStringLiteral("PLANILLA")));

    // The empty grid: 30 rows, the model's widths, only the deposit header green.
    ui::FlexGrid *g = w.grilla();
    EXPECT_EQ(g->Rows(), 30);
    EXPECT_EQ(g->Cols(), 9);
    EXPECT_FALSE(g->isEnabled());
    EXPECT_EQ(g->ColWidth(4), 3600);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(g->cellBackColor(0, c) == 65280, c == 6) << c;
}

TEST_F(SheetTest, AccountRangeListsExactlyTheMatchingOrders)
{
    sheet::Frm_Orbeliaoc &w = start(200);
    type(w, "CuentaDesde", QStringLiteral("100050"));
    type(w, "CuentaHasta", QStringLiteral("100200"));
    // ejecutar runs the query; an empty boxes() afterwards means no message box was shown.
    ejecutar(w);
    EXPECT_TRUE(boxes().isEmpty());
    ui::FlexGrid *g = w.grilla();
    EXPECT_TRUE(g->isEnabled());
    ASSERT_EQ(g->Cols(), 9);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(g->TextMatrix(0, c), kHeaders[c]);
    // The independent count adds the default branch and letter, which the sheet applies even
    // though only the accounts were typed.
    const long expected =
        count(QStringLiteral("TC = 'OC' AND CUENTA >= '100050' AND CUENTA <= '100200' AND SUCURSAL = '0001' AND LETRA = 'X'"));
    // At least six matches are required so that the row checks below really test something.
    ASSERT_GT(expected, 5);
    // Rows() counts the header row, so the data rows are Rows() - 1.
    EXPECT_EQ(g->Rows() - 1, expected);
    // Column 1 holds the voucher id: the branch in the first four characters and the letter in the
    // last.
    for (const QString &id : column(w, 1)) {
        EXPECT_TRUE(id.startsWith(QLatin1String("0001"))) << id.toStdString();
        EXPECT_TRUE(id.endsWith(QLatin1Char('X'))) << id.toStdString();
    }
    for (const QString &cuenta : column(w, 3))
        EXPECT_TRUE(cuenta >= QLatin1String("100050") && cuenta <= QLatin1String("100200")) << cuenta.toStdString();
    // The deposit header light blue, no other header coloured.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(g->cellBackColor(0, c) == 0xFFFF00, c == 6) << c;
    // The query replaces the green of the deposit header; it does not add a colour on top of it.
    EXPECT_NE(g->cellBackColor(0, 6), 65280);
}

TEST_F(SheetTest, OrderBoxesTakeTheirDefaultsAndEightDigits)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    ejecutar(w);
    // An empty pair of order boxes is filled with the full range once the query runs.
    EXPECT_EQ(text(w, "ocdesde"), QStringLiteral("00000001"));
    EXPECT_EQ(text(w, "ochasta"), QStringLiteral("99999999"));

    // "15" becomes 00000015 in the box, left-padded with zeros to eight digits. The branch "1"
    // stays as typed in its box but is padded to '0001' in the statement.
    type(w, "ocdesde", QStringLiteral("15"));
    type(w, "sucursal", QStringLiteral("1"));
    ejecutar(w);
    EXPECT_EQ(text(w, "ocdesde"), QStringLiteral("00000015"));
    EXPECT_EQ(text(w, "sucursal"), QStringLiteral("1"));   // the box keeps what was typed
    // The id is split by position: characters 1-4 are the branch, 5-12 the number and 13 the
    // letter.
    EXPECT_TRUE(lastSelect().contains(QLatin1String("SUBSTRING(idcomprobante,1,4) = '0001' AND "
                                                    "SUBSTRING(idcomprobante,5,8) BETWEEN '00000015' AND '99999999'")));
    for (const QString &id : column(w, 1))
        EXPECT_GE(id.mid(4, 8), QStringLiteral("00000015"));
}

TEST_F(SheetTest, StatementTextForTheExamples)
{
    sheet::Frm_Orbeliaoc &w = start(300);
    // The captured SELECT is the prefix of every statement. Each WHERE follows it after one space
    // and is followed by two spaces and the ORDER BY.
    const QString select = sheet::gPlanilla().gSQL;
    struct Case {
        const char *name;
        std::function<void()> set;
        QString where;
    };
    // The cases run in order on the same window and each builds on what the one before left in the
    // boxes. The third case still has the empty branch and letter C from the second.
    const std::vector<Case> cases = {
        {"defaults", [] {},
         "WHERE tc = 'OC' AND SUBSTRING(idcomprobante,1,4) = '0001' AND SUBSTRING(idcomprobante,5,8) BETWEEN "
         "'00000001' AND '99999999' AND SUBSTRING(idcomprobante,13,1) = 'X'"},
        {"empty branch, letter C, last date and unit",
         [&] {
             type(w, "sucursal", QString());
             w.comboLetra()->setCurrentIndex(w.comboLetra()->findText(QStringLiteral("C")));
             type(w, "FechaHasta", QStringLiteral("30/06/2024"));
             type(w, "Unegocio", QStringLiteral(" 1 "));
         },
         "WHERE tc = 'OC' AND Fecha <= CONVERT(datetime, '2024-06-30 00:00:00', 120) AND UNEGOCIO = '   1' AND "
         "SUBSTRING(idcomprobante,5,8) BETWEEN '00000001' AND '99999999' AND SUBSTRING(idcomprobante,13,1) = 'C'"},
        {"first date and accounts",
         [&] {
             type(w, "FechaHasta", QString());
             type(w, "Unegocio", QString());
             type(w, "FechaDesde", QStringLiteral("01/03/2025"));
             type(w, "CuentaDesde", QStringLiteral("100001"));
             type(w, "CuentaHasta", QStringLiteral("100300"));
         },
         "WHERE tc = 'OC' AND Fecha >= CONVERT(datetime, '2025-03-01 00:00:00', 120) AND Cuenta >= '100001' AND "
         "Cuenta <= '100300' AND SUBSTRING(idcomprobante,5,8) BETWEEN '00000001' AND '99999999' AND "
         "SUBSTRING(idcomprobante,13,1) = 'C'"},
    };
    for (const Case &c : cases) {
        c.set();
        ejecutar(w);
        // The check is exact equality, so every space and the order of the conditions are part of
        // the contract.
        EXPECT_EQ(lastSelect(), select + QLatin1Char(' ') + c.where + QStringLiteral("  Order by idcomprobante")) << c.name;
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
    }
    // The letter C admits no X voucher, and an empty branch lists both branches.
    QStringList letras, sucursales;
    // After the loop the grid holds the third case's result.
    for (const QString &id : column(w, 1)) {
        letras << id.right(1);
        sucursales << id.left(4);
    }
    letras.removeDuplicates();
    sucursales.removeDuplicates();
    EXPECT_EQ(sucursales.size(), 2);
    EXPECT_EQ(letras, QStringList{QStringLiteral("C")});
    // A count built independently of the sheet must match the rows shown.
    EXPECT_EQ(w.grilla()->Rows() - 1,
              count(QStringLiteral("TC = 'OC' AND LETRA = 'C' AND FECHA >= '2025-03-01' AND CUENTA BETWEEN '100001' AND '100300'")));
}

TEST_F(SheetTest, UserNameWithAnApostropheRuns)
{
    sheet::Frm_Orbeliaoc &w = start(100);
    // The count below doubles the quote, as SQL needs. An empty boxes() shows that the sheet's own
    // statement with this name ran without error.
    type(w, "usuario", QStringLiteral("O'BRIEN"));
    type(w, "sucursal", QString());
    ejecutar(w);
    EXPECT_TRUE(boxes().isEmpty());
    const long expected = count(QStringLiteral("TC = 'OC' AND USUARIO = 'O''BRIEN' AND LETRA = 'X'"));
    ASSERT_GT(expected, 0);
    EXPECT_EQ(w.grilla()->Rows() - 1, expected);
    // Column 8 is USUARIO.
    for (const QString &u : column(w, 8))
        EXPECT_EQ(u, QStringLiteral("O'BRIEN"));
}

TEST_F(SheetTest, ADateThatIsNoDateShowsTheErrorAndRunsNothing)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    // 31/02/2024 has the right shape but is not a real date.
    type(w, "FechaDesde", QStringLiteral("31/02/2024"));
    ejecutar(w);
    // The box names the date filter, not a type mismatch of the statement.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString::fromUtf8("La fecha ingresada en \"Fecha desde\" no es válida: 31/02/2024"));
    // An empty lastSelect means no statement was sent. A blank header cell means the grid was not
    // filled. Trim allows for blanks left in the empty grid.
    EXPECT_EQ(lastSelect(), QString());
    EXPECT_EQ(vb::Trim(w.grilla()->TextMatrix(0, 0)), QString());
}

TEST_F(SheetTest, HeaderClickSortsDatesByValue)
{
    sheet::Frm_Orbeliaoc &w = start(60);
    // With both branches the rows arrive in id order, not date order.
    type(w, "sucursal", QString());   // both branches: dates restart with the second branch
    ejecutar(w);
    ui::FlexGrid *g = w.grilla();
    ASSERT_GT(g->Rows(), 10);
    const auto fechas = [&] {
        std::vector<double> out;
        for (const QString &t : column(w, 2))
            out.push_back(vb::CDate(vb::Variant(t)).serial);
        return out;
    };
    ASSERT_FALSE(std::is_sorted(fechas().begin(), fechas().end()));
    // The dates sorted as text; the grid must end up in a different order. For example, 01/03/2025
    // comes before 15/12/2024 as text but after it by value.
    QStringList comoTexto = column(w, 2);
    std::sort(comoTexto.begin(), comoTexto.end());

    clickHeader(g, 2);
    const std::vector<double> ordenadas = fechas();
    EXPECT_TRUE(std::is_sorted(ordenadas.begin(), ordenadas.end()));
    EXPECT_NE(column(w, 2), comoTexto);   // a text sort of dd/mm/yyyy would differ

    // Clicking another header re-sorts the rows already shown. Accounts compare as text.
    clickHeader(g, 3);
    QStringList cuentas = column(w, 3);
    EXPECT_TRUE(std::is_sorted(cuentas.begin(), cuentas.end()));
    // Either no statement was recorded, or the last one appears only once in the trace, so the
    // sort did not query again.
    EXPECT_TRUE(lastSelect().isEmpty() || trace.count(lastSelect()) == 1);   // not read again
}

TEST_F(SheetTest, EscClearsAResultAndClosesAnEmptySheet)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ejecutar(w);
    // The header cell shows TC, which proves a result is loaded before Esc is pressed.
    ASSERT_EQ(w.grilla()->TextMatrix(0, 0), QStringLiteral("TC"));
    // A key pressed in a filter box reaches the action bar first.
    w.Campo(QStringLiteral("usuario"))->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.Campo(QStringLiteral("usuario")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // With a result loaded, the first Esc empties the grid, disables it, turns the deposit header
    // green again and does not end the process.
    EXPECT_EQ(vb::Trim(w.grilla()->TextMatrix(0, 0)), QString());
    EXPECT_FALSE(w.grilla()->isEnabled());
    EXPECT_EQ(w.grilla()->cellBackColor(0, 6), 65280);
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).isEmpty());

    // On the now empty sheet a second Esc ends the process, seen as the ProcessEnded exception and
    // one EndProcess record.
    EXPECT_THROW(QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape), ui::ProcessEnded);
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).size(), 1);
}

TEST_F(SheetTest, EscRightAfterStartClosesTheWindow)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    // The same Esc sent straight to the action bar, before any query, ends the process at once.
    EXPECT_THROW(w.barra()->KeyAnalisis(ui::vbKeyEscape), ui::ProcessEnded);
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).size(), 1);
}

TEST_F(SheetTest, ResizeFollowsTheWindow)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    w.showNormal();
    // The size is 12000 by 9000 twips; processEvents lets the resize be handled before anything is
    // measured.
    w.resize(ui::twipsToPixels(12000), ui::twipsToPixels(9000));
    QApplication::processEvents();
    const int ancho = ui::pixelsToTwips(w.width());
    const int alto = ui::pixelsToTwips(w.height());
    // The grid leaves 120 twips of width. Its height is what remains after the filter frame and
    // 440 more twips. The 15-twip tolerance covers rounding between pixels and twips.
    EXPECT_NEAR(ui::pixelsToTwips(w.grilla()->width()), ancho - 120, 15);
    EXPECT_NEAR(ui::pixelsToTwips(w.grilla()->height()), alto - ui::pixelsToTwips(w.marcoFiltros()->height()) - 440, 15);
    EXPECT_NEAR(w.barra()->Width(), ancho, 15);
    // The grid's top stays at 2280 twips whatever the window size.
    EXPECT_EQ(ui::pixelsToTwips(w.grilla()->y()), 2280);
}

TEST_F(SheetTest, TheActionBarIsRestoredFromTheWindowsStoredSettings)
{
    // Icons under PathSistema of the INI file, not under the program folder.
    testsupport::TempFolder sistema;
    QDir().mkpath(sistema.file("img_menu"));
    QImage icon(24, 24, QImage::Format_ARGB32);
    icon.fill(QColor(255, 0, 0));
    // Only NUEVO gets an icon, a solid red 24 by 24 image, so red pixels can be traced to that
    // item.
    ASSERT_TRUE(icon.save(sistema.file("img_menu/NUEVO.png")));
    // The INI file in the program folder points PathSistema at the temporary folder; icons are
    // looked up under its img_menu.
    testsupport::writeBytes(folder.file("vq318kt.ini"),
                            "[DorvGestion]\r\nPathSistema=" + sistema.path().toUtf8() + "\r\n");

    sheet::Frm_Orbeliaoc &w = start(10);
    actionbar::UtilZel *bar = w.barra();
    QStringList shown;
    for (int i = 0; i < bar->Count(); ++i) {
        if (bar->Item(i)->Visible)
            shown << bar->Item(i)->Key;
    }
    // The visible items, in the order the bar holds them.
    EXPECT_EQ(shown, (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_EQ(bar->ItemHeight(), 600);
    EXPECT_EQ(bar->ImageFolder(), sistema.path() + "/img_menu/");

    QImage image(bar->size(), QImage::Format_RGB32);
    bar->render(&image);
    // Counts pure red pixels in an item's rectangle, clipped to the rendered image.
    auto redIn = [&](const char *key) {
        const QRect box = bar->itemRect(bar->FindItem(QLatin1String(key))).intersected(image.rect());
        int red = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        return red;
    };
    // Exactly 24*24 red pixels means the icon was drawn once, at its own size, wholly inside
    // NUEVO's item.
    EXPECT_EQ(redIn("NUEVO"), 24 * 24);
    // BORRAR has no image file, so nothing red may appear in it.
    EXPECT_EQ(redIn("BORRAR"), 0);
}
