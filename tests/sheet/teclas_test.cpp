// The sheet as a user meets it from the keyboard: real key presses sent to the
// focused control, each key reaching the action bar once; texts that fit their
// controls at the application font; the focus always visible.
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/twips.h"
#include "state/session_state.h"
#include "sheet_fixture.h"
#include "support/como_persona.h"
#include "support/text_fit.h"

#include <QDir>
#include <QDirIterator>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

QWidget *foco() { return QApplication::focusWidget(); }

// A key pressed on the keyboard: it goes to the focused control.
void tecla(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = foco();
    ASSERT_NE(w, nullptr) << "no control has the focus";
    QTest::keyClick(w, key, mods);
}

void teclear(const QString &texto)
{
    QWidget *w = foco();
    ASSERT_NE(w, nullptr) << "no control has the focus";
    QTest::keyClicks(w, texto);
}

// Alt+E, the mnemonic of "&Ejecutar >>>": the button is pressed as a click
// that shows (it goes down and comes up), then the sheet lists the orders.
void altE(sheet::Frm_Orbeliaoc &w)
{
    tecla(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.grilla()->TextMatrix(0, 0) == QLatin1String("TC"); }, 3000));
}

bool dentroDe(const QWidget *w, const QWidget *ventana) { return w && (w == ventana || ventana->isAncestorOf(w)); }

} // namespace

class TeclasTest : public SheetTest {
protected:
    int registros(ui::ScriptedUi::Kind k) const { return int(scripted.recordsOf(k).size()); }
};

// Alt+E lists the orders; Esc clears the sheet and leaves the focus on a
// control of the window; the next Esc closes it, no Tab between.
TEST_F(TeclasTest, AltEThenEscClearsAndTheNextEscCloses)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    altE(w);
    ASSERT_EQ(w.grilla()->TextMatrix(0, 0), QStringLiteral("TC"));
    EXPECT_TRUE(dentroDe(foco(), w.grilla()));

    tecla(Qt::Key_Escape);
    EXPECT_EQ(vb::Trim(w.grilla()->TextMatrix(0, 0)), QString());
    EXPECT_FALSE(w.grilla()->isEnabled());
    ASSERT_TRUE(dentroDe(foco(), &w));
    EXPECT_EQ(foco(), w.Campo(QStringLiteral("CuentaDesde")));
    EXPECT_EQ(registros(ui::ScriptedUi::Kind::EndProcess), 0);

    EXPECT_THROW(tecla(Qt::Key_Escape), ui::ProcessEnded);
    EXPECT_EQ(registros(ui::ScriptedUi::Kind::EndProcess), 1);
}

// The same key twice on the same control reaches the action bar twice: F4 in
// the grid writes the report and asks the desktop to open it each time; F5 in
// a date box after typing opens the date picker, and again.
TEST_F(TeclasTest, RepeatedKeysOnOneControlAreEachAnalysed)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    altE(w);
    ASSERT_TRUE(dentroDe(foco(), w.grilla()));
    tecla(Qt::Key_F4);
    tecla(Qt::Key_F4);
    EXPECT_EQ(registros(ui::ScriptedUi::Kind::ShellOpen), 2);

    w.Campo(QStringLiteral("FechaDesde"))->setFocus();
    ASSERT_EQ(foco(), w.Campo(QStringLiteral("FechaDesde")));
    teclear(QStringLiteral("01/01/2025"));
    scripted.pushDate(QDate(2025, 2, 3));
    tecla(Qt::Key_F5);
    EXPECT_EQ(registros(ui::ScriptedUi::Kind::DatePick), 1);
    EXPECT_EQ(w.Campo(QStringLiteral("FechaDesde"))->text(), QStringLiteral("03/02/2025"));
    w.Campo(QStringLiteral("FechaDesde"))->setFocus();
    tecla(Qt::Key_F5);
    EXPECT_EQ(registros(ui::ScriptedUi::Kind::DatePick), 2);

    // A key typed in a box and then Esc: typed keys stay the box's, Esc clears.
    altE(w);
    w.Campo(QStringLiteral("usuario"))->setFocus();
    teclear(QStringLiteral("x"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(vb::Trim(w.grilla()->TextMatrix(0, 0)), QString());
}

// Enter and Space on a focused button press it.
TEST_F(TeclasTest, EnterAndSpaceOnAFocusedButtonPressIt)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        w.InicializaGrids();
        w.botonEjecutar()->setFocus();
        ASSERT_EQ(foco(), w.botonEjecutar());
        tecla(k);
        EXPECT_EQ(w.grilla()->TextMatrix(0, 0), QStringLiteral("TC")) << k;
    }
}

// The focused filter box takes the focus colours over the flat look's style
// sheet; leaving it gives it back white on black. What the screen shows is
// read from the window's picture.
TEST_F(TeclasTest, FocusedBoxShowsTheFocusColours)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    const session::SessionState &s = session::session();
    sheet::CajaTexto *caja = w.Campo(QStringLiteral("usuario"));
    caja->setFocus();
    ASSERT_EQ(foco(), caja);
    ASSERT_NE(s.gColorFondo, 0xFFFFFFL);
    const auto fondo = [&] {
        const QImage img = caja->grab().toImage();
        return img.pixelColor(img.width() - 4, img.height() / 2);
    };
    EXPECT_EQ(fondo().rgb(), sheet::colorVb(s.gColorFondo).rgb());
    tecla(Qt::Key_Tab);
    EXPECT_NE(foco(), caja);
    EXPECT_EQ(fondo().rgb(), QColor(Qt::white).rgb());

    // A flat button draws its border, thicker and in the highlight colour
    // while it has the focus.
    const auto borde = [](QPushButton *b, int x) { return b->grab().toImage().pixelColor(x, b->height() / 2); };
    QPushButton *boton = w.botonModificar();
    ASSERT_TRUE(boton->isFlat());
    const QColor cara = borde(boton, boton->width() / 2);
    EXPECT_NE(borde(boton, 0).rgb(), cara.rgb());
    boton->setFocus();
    ASSERT_EQ(foco(), boton);
    EXPECT_EQ(borde(boton, 0).rgb(), boton->palette().color(QPalette::Active, QPalette::Highlight).rgb());
    EXPECT_EQ(borde(boton, 1).rgb(), boton->palette().color(QPalette::Active, QPalette::Highlight).rgb());
}

// The real boxes of the sheet, each answered with Enter as a clerk does: the field
// the message was about has the focus again, with its colours, and the next keys
// land there (with or without a window manager: nobody else gives the focus back).
TEST_F(TeclasTest, AfterEachBoxTheFieldItWasAboutTakesTheNextKeys)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    testsupport::CajasConTeclas cajas;
    const ui::ScopedServices reales{cajas};
    const session::SessionState &s = session::session();

    // An account filter that names no account.
    sheet::CajaTexto *desde = w.Campo(QStringLiteral("CuentaDesde"));
    desde->setFocus();
    ASSERT_EQ(foco(), desde);
    teclear(QStringLiteral("999999"));
    tecla(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(cajas.textos, QStringList{QStringLiteral("La cuenta ingresada es inexistente")});
    EXPECT_EQ(QApplication::activeWindow(), &w);
    ASSERT_EQ(foco(), desde);
    EXPECT_EQ(desde->palette().color(QPalette::Base).rgb(), sheet::colorVb(s.gColorFondo).rgb());
    desde->selectAll();
    teclear(QStringLiteral("100273"));
    EXPECT_EQ(desde->text(), QStringLiteral("100273"));

    // A deposit code that does not exist: the clerk stays on its cell, and the next
    // digit opens the editor there.
    desde->clear();
    altE(w);
    ui::FlexGrid *g = w.grilla();
    g->setRow(2);
    g->setCol(6);
    g->setFocus();
    cajas.textos.clear();
    teclear(QStringLiteral("99"));
    ASSERT_TRUE(w.editorCelda()->isVisible());
    tecla(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(cajas.textos, QStringList{QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO")});
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_TRUE(dentroDe(foco(), g));
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 6);
    teclear(QStringLiteral("3"));
    ASSERT_TRUE(w.editorCelda()->isVisible());
    EXPECT_EQ(w.editorCelda()->text(), QStringLiteral("3"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(vb::Trim(g->TextMatrix(2, 6)), QStringLiteral("3"));
    EXPECT_EQ(cajas.textos.size(), 1);
}

// A date filter holding a day no statement can name, typed as a clerk types it:
// Alt+E or Enter shows one message naming the box, the clerk is back on it with
// its text selected, and the next keys are typed there; nothing was run. Once
// mended, Alt+E lists the orders.
TEST_F(TeclasTest, AnImpossibleDateFilterNamesItsBoxAndKeepsTheClerkThere)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    testsupport::CajasConTeclas cajas;
    const ui::ScopedServices reales{cajas};
    const struct { const char *campo, *nombre; } cajasFecha[] = {{"FechaDesde", "Fecha desde"}, {"FechaHasta", "Fecha hasta"}};
    for (const auto &f : cajasFecha) {
        for (const char *texto : {"31/02/2024", "01012024", "00/00/0000", "15/03/1752"}) {
            for (const bool conEnter : {false, true}) {
                const std::string donde = std::string(f.campo) + " " + texto + (conEnter ? " Enter" : " Alt+E");
                sheet::CajaTexto *caja = w.Campo(QLatin1String(f.campo));
                for (const auto &g : cajasFecha)
                    w.Campo(QLatin1String(g.campo))->clear();
                caja->setFocus();
                ASSERT_EQ(foco(), caja) << donde;
                testsupport::teclearPausado(QString::fromLatin1(texto), 5);
                ASSERT_EQ(caja->text(), QString::fromLatin1(texto)) << donde;
                cajas.textos.clear();
                trace.clear();
                if (conEnter)
                    testsupport::teclaPausada(Qt::Key_Return, 20);
                else
                    testsupport::teclaPausada(Qt::Key_E, 20, Qt::AltModifier);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !cajas.textos.isEmpty(); }, 2000)) << donde;
                QTest::qWait(50);
                EXPECT_EQ(cajas.textos, QStringList{QStringLiteral("La fecha ingresada en \"%1\" no es v\u00E1lida: %2")
                                                        .arg(QLatin1String(f.nombre), QLatin1String(texto))})
                    << donde;
                EXPECT_FALSE(trace.join(QLatin1Char('\n')).contains(QLatin1String("C_MV_CPTE"), Qt::CaseInsensitive)) << donde;
                EXPECT_EQ(QApplication::activeWindow(), &w) << donde;
                ASSERT_EQ(foco(), caja) << donde;
                EXPECT_EQ(caja->selectedText(), QString::fromLatin1(texto)) << donde;
                testsupport::teclearPausado(QStringLiteral("01/03/2024"), 5);
                EXPECT_EQ(caja->text(), QStringLiteral("01/03/2024")) << donde;
            }
        }
    }
    cajas.textos.clear();
    altE(w);
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(QLatin1Char('|')).toStdString();
}

// The lookup of a date box opens the picker on the box's date, not on today.
TEST_F(TeclasTest, TheDatePickerOpensOnTheBoxsDate)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    sheet::CajaTexto *caja = w.Campo(QStringLiteral("FechaHasta"));
    caja->setFocus();
    ASSERT_EQ(foco(), caja);
    teclear(QStringLiteral("15/03/2024"));
    scripted.pushDate(QDate(2024, 3, 20));
    tecla(Qt::Key_F5);
    const auto picks = scripted.recordsOf(ui::ScriptedUi::Kind::DatePick);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].text, QStringLiteral("2024-03-15"));
    EXPECT_EQ(caja->text(), QStringLiteral("20/03/2024"));
}

// A clerk types F5 and the date at once, before the picker is up, then Enter once
// it shows: the picker's box gets the digits in order on its very first opening,
// and the Enter accepts the date typed. The keys reached the sheet while the
// picker was coming up and were thrown away; the Enter then took today's date.
TEST_F(TeclasTest, DigitsTypedAtOnceAfterF5ReachTheDatePicker)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    class SelectorReal : public SheetScriptedUi {
    public:
        bool PickDate(QDate &date, const QString &title) override { return ui::QtUiServices().PickDate(date, title); }
    } real;
    const ui::ScopedServices conSelector(real);
    for (const char *campo : {"FechaDesde", "FechaHasta"}) {
        SCOPED_TRACE(campo);
        sheet::CajaTexto *caja = w.Campo(QLatin1String(campo));
        caja->clear();
        caja->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return foco() == caja; }, 3000));
        QList<testsupport::TeclaEnCola> teclas{{Qt::Key_F5, QString()}};
        teclas << testsupport::digitos(QStringLiteral("05032030"));
        testsupport::TeclaEnModal enter(Qt::Key_Return);
        testsupport::encolarTeclas(w.windowHandle(), teclas);
        EXPECT_TRUE(QTest::qWaitFor([&] { return enter.vista() && !QApplication::activeModalWidget(); }, 5000));
        EXPECT_EQ(caja->text(), QStringLiteral("05/03/2030"));
    }
    EXPECT_TRUE(real.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
}

// F5 on a lookup box and the first letters of what is sought, typed at once, then
// Enter: the lookup reads the database before it shows, and the letters reach its
// search box, not the sheet's box F5 was pressed in.
TEST_F(TeclasTest, LettersTypedAtOnceAfterF5ReachTheLookup)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    int modales = 0;
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&modales](QWidget *ventana) {
        ++modales;
        QTimer::singleShot(5000, ventana, [ventana] { ADD_FAILURE() << "the lookup did not close"; ventana->hide(); });
        ui::QtUiServices().ShowModal(ventana);
    });
    sheet::CajaTexto *unidad = w.Campo(QStringLiteral("Unegocio"));
    unidad->clear();
    unidad->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return foco() == unidad; }, 3000));
    testsupport::encolarTeclas(w.windowHandle(), {{Qt::Key_F5, QString()},
                                                  {Qt::Key_S, QStringLiteral("s")},
                                                  {Qt::Key_U, QStringLiteral("u")},
                                                  {Qt::Key_Return, QStringLiteral("\r")}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return modales == 1 && !QApplication::activeModalWidget(); }, 6000));
    EXPECT_EQ(vb::Trim(unidad->text()), QStringLiteral("2"));
    EXPECT_TRUE(boxes().isEmpty());
}

// In every region the program is run in, a date chosen with the picker (F5) in a
// date filter is written with its four digits of year, reads back as that date
// and lists what the same date typed lists. A year of two digits read 2030 as 1930:
// "from 2030" listed every order and "up to 2030" none.
TEST_F(TeclasTest, ADatePickedForAFilterListsWhatTheSameDateTypedLists)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    const struct {
        const char *region, *tecleada;   // how the clerk types a date there
    } regiones[] = {{"es_AR", "dd/MM/yyyy"}, {"es_ES", "dd/MM/yyyy"}, {"es_CL", "dd-MM-yyyy"},
                    {"en_US", "MM/dd/yyyy"}, {"C", "dd/MM/yyyy"}};
    const QDate fechas[] = {QDate(2029, 12, 31), QDate(2030, 1, 1), QDate(2045, 3, 15), QDate(1999, 7, 4)};
    // Alt+E, and the orders it lists once the button has come up again.
    const auto listar = [&] {
        trace.clear();
        testsupport::teclaPausada(Qt::Key_E, 20, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lastSelect().isEmpty(); }, 3000));
        return std::make_pair(lastSelect(), column(w, 1));
    };
    for (const auto &r : regiones) {
        const vb::RegionalGuard regional(vb::RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(r.region))));
        for (const char *campo : {"FechaDesde", "FechaHasta"}) {
            sheet::CajaTexto *caja = w.Campo(QLatin1String(campo));
            for (const QDate &f : fechas) {
                const std::string donde = std::string(r.region) + " " + campo + " " + f.toString(Qt::ISODate).toStdString();
                for (const char *otro : {"FechaDesde", "FechaHasta"})
                    w.Campo(QLatin1String(otro))->clear();
                caja->setFocus();
                ASSERT_EQ(foco(), caja) << donde;
                scripted.pushDate(f);
                tecla(Qt::Key_F5);
                const QString elegida = caja->text();
                const std::optional<vb::DateValue> leida = dorvzel2::gUtil().FechaDeTexto(elegida);
                ASSERT_TRUE(leida.has_value()) << donde << " " << elegida.toStdString();
                EXPECT_EQ(vb::toQDate(*leida), f) << donde << " " << elegida.toStdString();
                const auto porElSelector = listar();
                EXPECT_TRUE(porElSelector.first.contains(f.toString(Qt::ISODate))) << donde;

                caja->setFocus();
                caja->selectAll();
                testsupport::teclearPausado(f.toString(QString::fromLatin1(r.tecleada)), 0);
                const auto tecleada = listar();
                EXPECT_EQ(tecleada.first, porElSelector.first) << donde;
                EXPECT_EQ(tecleada.second, porElSelector.second) << donde;
            }
        }
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// Every label, button and box of the sheet (an account box with the longest
// account), every grid header the column
// model gives room for, and every date of the grid show whole at the
// application font; so do the action bar's captions.
TEST_F(TeclasTest, EveryTextFitsItsControl)
{
    sheet::Frm_Orbeliaoc &w = start(40);
    w.panelAyuda()->show();
    w.Campo(QStringLiteral("usuario"))->setText(QStringLiteral("SUPERVISOR"));
    // The longest account the family allows, in each account box.
    w.Campo(QStringLiteral("CuentaDesde"))->setText(QStringLiteral("100001000010000"));
    w.Campo(QStringLiteral("CuentaHasta"))->setText(QStringLiteral("999999999999999"));
    w.Campo(QStringLiteral("FechaDesde"))->setText(QStringLiteral("01/01/2020"));
    w.Campo(QStringLiteral("FechaHasta"))->setText(QStringLiteral("31/12/2030"));
    QStringList cortados = testsupport::textosCortados(&w);

    altE(w);
    ui::FlexGrid *g = w.grilla();
    ASSERT_GT(g->Rows(), 2);
    QHeaderView *h = g->view()->horizontalHeader();
    const QFontMetrics fh(h->font());
    // Two headers are longer than the width the column model gives their
    // columns (800 twips) in any face at the design size.
    const QStringList angostas = {QStringLiteral("IDDEPOSITODESTINO"), QStringLiteral("UNEGOCIO")};
    for (int c = 0; c < g->Cols(); ++c) {
        const QString t = g->TextMatrix(0, c);
        if (!angostas.contains(t))
            cortados << testsupport::cortado(QStringLiteral("header"), t, fh.horizontalAdvance(t) + 5, h->sectionSize(c));
    }
    // The date column: the delegate keeps a margin a side.
    const QFontMetrics fc(g->view()->font());
    const int margen = g->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g->view()) + 1;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString t = g->TextMatrix(r, 2);
        EXPECT_EQ(t.size(), 10) << t.toStdString();   // dd/mm/yyyy: the year is there
        cortados << testsupport::cortado(QStringLiteral("FECHA"), t, fc.horizontalAdvance(t) + 2 * margen,
                                         h->sectionSize(2));
    }
    // The action bar's captions.
    QFont fb = w.barra()->font();
    fb.setFamily(QStringLiteral("Segoe UI"));
    const QFontMetricsF fm(fb);
    for (int i = 0; i < w.barra()->Count(); ++i) {
        const actionbar::UtilZelItem *item = w.barra()->Item(i);
        if (item->Visible)
            cortados << testsupport::cortado(QStringLiteral("action bar"), item->Caption,
                                             int(fm.horizontalAdvance(item->Caption) * ui::kTwipsPerPixel),
                                             int(item->CaptionBox.width()) - 20);
    }
    cortados.removeAll(QString());
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
}

// The grid draws its focus frame where its current cell is: the header row's
// cell after a query, a data cell after moving down.
TEST_F(TeclasTest, GridFocusFrameStandsOnTheCurrentCell)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    altE(w);
    ui::FlexGrid *g = w.grilla();
    ASSERT_TRUE(g->view()->hasFocus());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < g->Cols(); ++c)
            EXPECT_EQ(g->showsFocusAt(r, c), r == g->Row() && c == g->Col()) << r << "," << c;
    EXPECT_EQ(g->Row(), 0);

    // What the screen shows, once the grid has settled (it scrolls to show
    // the current cell): a frame on the header cell, none on row 1.
    QHeaderView *h = g->view()->horizontalHeader();
    const auto marcado = [&](int fila, int col) {
        QTest::qWait(50);
        QWidget *area = fila == 0 ? h->viewport() : g->view()->viewport();
        const QRect celda = fila == 0 ? QRect(h->sectionViewportPosition(col), 0, h->sectionSize(col), h->height())
                                      : g->view()->visualRect(g->view()->model()->index(fila - 1, col));
        const QImage img = area->grab().toImage();
        const QColor marco = area->palette().color(QPalette::Active, QPalette::Highlight).darker(140);
        return img.pixelColor(celda.left() + 1, celda.center().y()).rgb() == marco.rgb();
    };
    const int col = g->Col();
    EXPECT_TRUE(marcado(0, col));
    EXPECT_FALSE(marcado(1, col));

    tecla(Qt::Key_Down);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_TRUE(marcado(1, col));
    EXPECT_FALSE(marcado(0, col));
}

// No program text carries the damaged form of an accented letter.
TEST(TextosDelPrograma, NoneCarriesADamagedLetter)
{
    const QByteArray danado = QStringLiteral("\u00EF\u00BF\u00BD").toUtf8();
    const QByteArray reemplazo = QStringLiteral("\uFFFD").toUtf8();
    QStringList con;
    QDirIterator it(QStringLiteral(ORB_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int archivos = 0;
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        const QByteArray bytes = f.readAll();
        ++archivos;
        if (bytes.contains(danado) || bytes.contains(reemplazo) || bytes.contains("\\xEF\\xBF\\xBD")
            || bytes.contains("\\u00EF\\u00BF\\u00BD"))
            con << ruta;
    }
    EXPECT_GT(archivos, 50);
    EXPECT_TRUE(con.isEmpty()) << con.join(QLatin1Char('\n')).toStdString();
}

// A report that cannot be written says which file, in the words of the
// regional settings.
TEST_F(TeclasTest, ReportThatCannotBeWrittenNamesItsFile)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pcc.xls")));   // a folder where the file goes
    altE(w);
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    tecla(Qt::Key_F4);
    ASSERT_GE(boxes().size(), 1);
    const QString texto = boxes()[0].text;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (70) No se pudo escribir el reporte \"%1\"")
                                     .arg(folder.file(QStringLiteral("pcc.xls")))))
        << texto.toStdString();
}

// F4 when no program can open the report: the report is written, and the
// clerk is told where and that nothing could open it.
TEST_F(TeclasTest, ReportThatNoProgramOpensSaysWhereItIs)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    altE(w);
    scripted.pushShellOpenResult(false);
    tecla(Qt::Key_F4);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString::fromUtf8("El reporte se escribió en \"%1\", pero ningún programa pudo abrirlo.\n"
                                                 "Ábralo con una planilla de cálculo o un navegador.")
                                   .arg(folder.file(QStringLiteral("pcc.xls"))));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("pcc.xls"))));
}

// The query and the report run under the busy cursor, which is gone when
// they end.
TEST_F(TeclasTest, LongStepsShowTheBusyCursor)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    const auto ocupado = [] { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; };
    QList<bool> consultas;
    ado::setStatementTrace([&](const QString &) { consultas << ocupado(); });
    altE(w);
    ASSERT_FALSE(consultas.isEmpty());
    EXPECT_FALSE(consultas.contains(false));
    EXPECT_FALSE(ocupado());

    QList<bool> cajas;
    scripted.alPreguntar = [&](const QString &) { cajas << ocupado(); };
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pcc.xls")));   // the report fails part way
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    tecla(Qt::Key_F4);
    EXPECT_EQ(cajas, QList<bool>{true});
    EXPECT_FALSE(ocupado());
}

// A key press is handled once, whatever the dialog it opens does to the focus:
// F5 in U.Neg. opens the real lookup, modal, closed with real keys; the key
// does not come back to the window as a second F5 when the dialog has gone,
// and the next F5 is a key of its own.
TEST_F(TeclasTest, OneF5OpensOneRealDialog)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    int modales = 0;
    // The real modal loop; keys typed into the control that has the focus inside
    // it, then a close by the window's own means if the keys did not close it.
    const auto realConTeclas = [&](const QString &texto, Qt::Key final) {
        return [&modales, texto, final](QWidget *ventana) {
            ++modales;
            QTimer::singleShot(0, ventana, [ventana, texto, final] {
                const auto destino = [ventana] { return ventana->focusWidget() ? ventana->focusWidget() : ventana; };
                if (!texto.isEmpty())
                    QTest::keyClicks(destino(), texto);
                QTest::keyClick(destino(), final);
            });
            QTimer::singleShot(3000, ventana, [ventana] { ADD_FAILURE() << "the dialog did not close"; ventana->hide(); });
            ui::QtUiServices().ShowModal(ventana);
        };
    };
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), realConTeclas(QStringLiteral("su"), Qt::Key_Return));

    sheet::CajaTexto *unidad = w.Campo(QStringLiteral("Unegocio"));
    QTest::mouseClick(unidad, Qt::LeftButton);
    ASSERT_EQ(foco(), unidad);
    tecla(Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(modales, 1);
    EXPECT_EQ(vb::Trim(unidad->text()), QStringLiteral("2"));

    // The next F5 is a new key: it opens the lookup again, once.
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), realConTeclas(QString(), Qt::Key_Escape));
    w.activateWindow();   // as the desktop gives the window back its focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(unidad, Qt::LeftButton);
    tecla(Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(modales, 2);
}

// The database file moved away and back: Alt+E shows the loss, Reintentar
// while it is away fails again, Reintentar once it is back lists the orders;
// and after another loss answered Anular, the next Alt+E lists them.
TEST_F(TeclasTest, QueryWorksAgainWhenTheDatabaseIsBack)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    const QString away = db + QStringLiteral(".away");
    QStringList cajas;
    scripted.alPreguntar = [&](const QString &texto) {
        cajas << texto;
        if (cajas.size() == 2) {
            ASSERT_TRUE(QFile::rename(away, db));
        }
    };
    ASSERT_TRUE(QFile::rename(db, away));
    scripted.pushMsgBoxAnswer(ui::vbRetry);
    scripted.pushMsgBoxAnswer(ui::vbRetry);
    w.Campo(QStringLiteral("usuario"))->setFocus();
    altE(w);
    ASSERT_EQ(cajas.size(), 2);
    EXPECT_TRUE(cajas[0].contains(QStringLiteral("Se perdió la conexión"))) << cajas[0].toStdString();

    cajas.clear();
    scripted.alPreguntar = [&](const QString &texto) { cajas << texto; };
    ASSERT_TRUE(QFile::rename(db, away));
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    w.Campo(QStringLiteral("usuario"))->setFocus();
    tecla(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cajas.size() == 1; }, 3000));
    EXPECT_NE(w.grilla()->TextMatrix(0, 0), QStringLiteral("TC"));
    ASSERT_TRUE(QFile::rename(away, db));
    w.Campo(QStringLiteral("usuario"))->setFocus();
    altE(w);
    EXPECT_EQ(cajas.size(), 1);
}

// Made as small as the desktop lets it (560 x 360 asked), the window keeps a
// size at which every control shows whole, and no control of the filters sits
// under the action bar.
TEST_F(TeclasTest, SmallestWindowShowsEveryControlWhole)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    w.resize(560, 360);
    QApplication::processEvents();
    EXPECT_GT(w.width(), 560);
    const QRect ventana = w.rect();
    const QWidget *barra = w.findChild<QWidget *>(QStringLiteral("UtilZel1"));
    ASSERT_NE(barra, nullptr);
    const QWidget *marco = w.findChild<QWidget *>(QStringLiteral("Frame1"));
    ASSERT_NE(marco, nullptr);
    for (const QWidget *c : marco->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisibleTo(&w))
            continue;
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(ventana.contains(r)) << c->objectName().toStdString();
        EXPECT_GE(r.top(), barra->geometry().bottom() + 1) << c->objectName().toStdString();
    }
    for (const char *nombre : {"CmdEjecutar", "CmdCompletar"}) {
        const QWidget *b = w.findChild<QWidget *>(QLatin1String(nombre));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(ventana.contains(b->geometry())) << nombre;
    }
    EXPECT_GE(w.grilla()->height(), ui::twipsToPixels(4 * w.grilla()->RowHeight(0)));
}
