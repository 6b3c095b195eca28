// The list lookup dialog as its user meets it: search boxes over the columns,
// type-ahead, the server-side search, header sorting, ticks, quantities, the
// stock-shortage report, the master-data editor, widths and colours. Keys are
// real key events sent to the focused widget.
#include "lookup_fixture.h"
#include "support/como_persona.h"

#include "lookup/anchos.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/ui/twips.h"
#include "support/side_connection.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <tuple>
#include <QTest>

using lookup::gConsulta;
using lookup::Lib_FrmCons3;

namespace {

Lib_FrmCons3 *dialogo(QWidget *w)
{
    auto *dlg = qobject_cast<Lib_FrmCons3 *>(w);
    EXPECT_NE(dlg, nullptr);
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
    return dlg;
}

QWidget *foco() { return QApplication::focusWidget(); }

// Types into search box k as the user does: focus it, then the keys.
void escribir(Lib_FrmCons3 *dlg, int k, const QString &texto)
{
    dlg->CmbSearch(k)->setFocus();
    QTest::keyClicks(foco(), texto);
}

void clickEncabezado(Lib_FrmCons3 *dlg, int col)
{
    QHeaderView *h = dlg->ListView1()->header();
    const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

QStringList columna(Lib_FrmCons3 *dlg, int col)
{
    QStringList out;
    for (int i = 0; i < dlg->visibleRows(); ++i)
        out << dlg->cellText(i, col);
    return out;
}

} // namespace

class ListaTest : public LookupTest {
protected:
    // Stock shown in article lookups, its four levels red, green, blue and grey, on a
    // fresh engine.
    void coloresDeStock()
    {
        config[QStringLiteral("MostrarStockenConsultas")] = QStringLiteral("SI");
        config[QStringLiteral("Stk_Nivel1")] = QString::number(0x0000FF);   // red
        config[QStringLiteral("Stk_Nivel2")] = QString::number(0x00FF00);   // green
        config[QStringLiteral("Stk_Nivel3")] = QString::number(0xFF0000);   // blue
        config[QStringLiteral("Stk_Nivel4")] = QString::number(0x808080);   // grey
        reiniciarMotor();
    }
    // A fresh engine (it reads its settings when created) on the open database.
    void reiniciarMotor()
    {
        lookup::releaseGlobals();
        gConsulta().gConnString = data::gDB().gConnString;
        gConsulta().gUsarMascarasConsultas = true;
        gConsulta().gRutaMascaraConsultas = folder.file(QStringLiteral("consultas.vml"));
    }
    void ejecutar(const QString &sentencia)
    {
        data::gDB().EjecutaConsultaSQL(sentencia);
    }
    // Runs a lookup over `sql` with `script` as the user.
    void consultar(const QString &sql, const std::function<void(Lib_FrmCons3 *)> &script, const QString &campo = {},
                   const QString &valoresDefault = {})
    {
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) { script(dialogo(w)); });
        gConsulta().CampoDevuelto = campo;
        gConsulta().ConsultaSearch(sql, nullptr, {}, nullptr, nullptr, {}, false, valoresDefault);
    }
};

TEST_F(ListaTest, TypeAheadSelectsTheFirstMatchWithoutHidingRowsAndEnterAccepts)
{
    openDemo();
    ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (Codigo, Descripcion) VALUES ('AB12', 'ALMACEN BAHIA')"));
    ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (Codigo, Descripcion) VALUES ('AB07', 'ZONA BAHIA')"));
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(dlg->captions(), (QStringList{QStringLiteral("Descripcion"), QStringLiteral("Codigo")}));
        EXPECT_EQ(dlg->searchBoxCount(), 2);
        escribir(dlg, 1, QStringLiteral("ab"));
        EXPECT_EQ(dlg->visibleRows(), 5);                       // every row stays listed
        EXPECT_EQ(dlg->cellText(dlg->selectedRow(), 1), QStringLiteral("AB12"));   // first in the list's order
        // Backspace and more keys: the search follows the text.
        QTest::keyClick(foco(), Qt::Key_Backspace);
        QTest::keyClicks(foco(), QStringLiteral("b0"));
        EXPECT_EQ(dlg->cellText(dlg->selectedRow(), 1), QStringLiteral("AB07"));
        // The search boxes stand over their columns.
        QHeaderView *h = dlg->ListView1()->header();
        EXPECT_NEAR(dlg->CmbSearch(1)->x(), dlg->ListView1()->x() + h->sectionViewportPosition(1) + 1, 2);
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("Codigo"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QStringLiteral("AB07"));
}

// Each key extends the text, so the search goes on from the last match; a sort
// of the list, or a shorter text, starts it from the first row again.
TEST_F(ListaTest, TypeAheadFindsTheFirstMatchAfterASortAndAfterBackspace)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE T_TIPOS (Codigo varchar(4), Nombre varchar(20))"));
    ejecutar(QStringLiteral("INSERT INTO T_TIPOS VALUES ('1', 'ALFA 1')"));
    ejecutar(QStringLiteral("INSERT INTO T_TIPOS VALUES ('2', 'ALFA 2')"));
    ejecutar(QStringLiteral("INSERT INTO T_TIPOS VALUES ('3', 'CASA')"));
    ejecutar(QStringLiteral("INSERT INTO T_TIPOS VALUES ('4', 'BETA')"));
    consultar(QStringLiteral("SELECT Codigo, Nombre FROM T_TIPOS"), [](Lib_FrmCons3 *dlg) {
        const auto elegido = [dlg] { return dlg->cellText(dlg->selectedRow(), 1); };
        ASSERT_EQ(columna(dlg, 1), (QStringList{"ALFA 1", "ALFA 2", "CASA", "BETA"}));
        clickEncabezado(dlg, 0);
        ASSERT_EQ(columna(dlg, 1), (QStringList{"BETA", "CASA", "ALFA 2", "ALFA 1"}));
        escribir(dlg, 1, QStringLiteral("alf"));
        EXPECT_EQ(elegido(), QStringLiteral("ALFA 2"));
        // Names from the lowest: "ALFA 1" is now first, above the last match.
        clickEncabezado(dlg, 1);
        ASSERT_EQ(columna(dlg, 1), (QStringList{"ALFA 1", "ALFA 2", "BETA", "CASA"}));
        escribir(dlg, 1, QStringLiteral("a"));
        EXPECT_EQ(dlg->CmbSearch(1)->currentText(), QStringLiteral("alfa"));
        EXPECT_EQ(elegido(), QStringLiteral("ALFA 1"));
        QTest::keyClicks(foco(), QStringLiteral(" 2"));
        EXPECT_EQ(elegido(), QStringLiteral("ALFA 2"));
        // Backspace: "alfa " again, whose first match is above the last one.
        QTest::keyClick(foco(), Qt::Key_Backspace);
        EXPECT_EQ(elegido(), QStringLiteral("ALFA 1"));
        // A text no row starts with leaves the selection; one more key still finds nothing.
        QTest::keyClicks(foco(), QStringLiteral("9"));
        QTest::keyClicks(foco(), QStringLiteral("9"));
        EXPECT_EQ(elegido(), QStringLiteral("ALFA 1"));
        EXPECT_EQ(dlg->visibleRows(), 4);
        // A reload whose query fails keeps the rows listed.
        dlg->sql = QStringLiteral("SELECT Codigo FROM T_NO_EXISTE");
        dlg->Form_Load();
        EXPECT_EQ(dlg->visibleRows(), 4);
        dlg->CmdCancelar()->click();
    });
}

TEST_F(ListaTest, KeysOnTheListGoToTheCurrentSearchBox)
{
    openDemo();
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [](Lib_FrmCons3 *dlg) {
        dlg->ListView1()->setFocus();
        QTest::keyClick(foco(), Qt::Key_S);                       // a letter: capital, into box 0
        EXPECT_EQ(foco(), dlg->CmbSearch(0));
        EXPECT_EQ(dlg->CmbSearch(0)->currentText(), QStringLiteral("S"));
        EXPECT_EQ(dlg->cellText(dlg->selectedRow(), 0), QStringLiteral("SUCURSAL NORTE"));
        QTest::keyClick(foco(), Qt::Key_Down);                    // Down: to the list, nothing else
        EXPECT_EQ(foco(), dlg->ListView1());
        EXPECT_EQ(dlg->cellText(dlg->selectedRow(), 0), QStringLiteral("SUCURSAL NORTE"));
        QTest::keyClick(foco(), Qt::Key_Backspace);               // Backspace takes the last character off
        EXPECT_EQ(dlg->CmbSearch(0)->currentText(), QString());
        dlg->ListView1()->setFocus();
        QTest::keyClick(foco(), Qt::Key_F1);                      // a function key adds nothing
        QTest::keyClick(foco(), Qt::Key_3, Qt::KeypadModifier);   // a keypad digit adds the digit
        EXPECT_EQ(dlg->CmbSearch(0)->currentText(), QStringLiteral("3"));
        // The focused box is cyan, the others white.
        EXPECT_EQ(dlg->CmbSearch(0)->lineEdit()->palette().color(QPalette::Base), QColor(0, 255, 255));
        EXPECT_EQ(dlg->CmbSearch(1)->lineEdit()->palette().color(QPalette::Base), QColor(Qt::white));
        // Labels cannot be edited.
        EXPECT_EQ(dlg->ListView1()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QTest::keyClick(foco(), Qt::Key_Escape);
    });
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    EXPECT_EQ(gConsulta().Valores, nullptr);
}

TEST_F(ListaTest, F5NarrowsOnTheServerAndNuevaBusquedaGoesBack)
{
    openDemo();
    config[QStringLiteral("UsaConsultaLike")] = QStringLiteral("SI");
    reiniciarMotor();
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [this](Lib_FrmCons3 *dlg) {
        escribir(dlg, 0, QStringLiteral("sucursal n"));
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_EQ(trace[0], QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock) "
                                           "WHERE (Descripcion LIKE '%sucursal%n%')  ORDER BY Descripcion  "));
        EXPECT_EQ(columna(dlg, 0), QStringList{QStringLiteral("SUCURSAL NORTE")});
        EXPECT_EQ(dlg->CmbSearch(0)->currentText(), QString());
        // A second F5 is joined with AND, an apostrophe doubled.
        escribir(dlg, 1, QStringLiteral("o'b"));
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_TRUE(trace[0].contains(QStringLiteral("WHERE (Descripcion LIKE '%sucursal%n%') AND (Codigo LIKE '%o''b%')  ORDER BY")))
            << trace[0].toStdString();
        EXPECT_EQ(dlg->visibleRows(), 0);
        trace.clear();
        dlg->CmdNueva()->click();
        ASSERT_EQ(trace.size(), 1);
        EXPECT_EQ(trace[0], QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion  "));
        EXPECT_EQ(dlg->visibleRows(), 3);
        dlg->CmdCancelar()->click();
    });
    // Without the setting: "*" shows as "%" and the text is a prefix.
    config[QStringLiteral("UsaConsultaLike")] = QStringLiteral("NO");
    reiniciarMotor();
    consultar(QStringLiteral("SELECT Descripcion, Codigo FROM V_TA_UNIDADNEGOCIO GROUP BY Descripcion, Codigo"),
              [this](Lib_FrmCons3 *dlg) {
        escribir(dlg, 0, QStringLiteral("S*N"));
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_EQ(trace[0], QStringLiteral("SELECT Descripcion, Codigo FROM V_TA_UNIDADNEGOCIO WHERE (Descripcion LIKE 'S%N%') "
                                           "GROUP BY Descripcion, Codigo  "));
        EXPECT_EQ(columna(dlg, 0), QStringList{QStringLiteral("SUCURSAL NORTE")});
        dlg->CmdCancelar()->click();
    });
}

TEST_F(ListaTest, HeaderClicksSortAndDateColumnsRequery)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE T_FECHAS (Codigo varchar(4), FechaAlta datetime, fechahorafinromaneo datetime)"));
    ejecutar(QStringLiteral("INSERT INTO T_FECHAS VALUES ('A', '2024-03-01 00:00:00', '2024-01-01 00:00:00')"));
    ejecutar(QStringLiteral("INSERT INTO T_FECHAS VALUES ('B', '2024-01-01 00:00:00', '2024-03-01 00:00:00')"));
    ejecutar(QStringLiteral("INSERT INTO T_FECHAS VALUES ('C', '2024-02-01 00:00:00', '2024-02-01 00:00:00')"));
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [](Lib_FrmCons3 *dlg) {
        clickEncabezado(dlg, 1);
        const QStringList primero = columna(dlg, 1);
        clickEncabezado(dlg, 1);
        QStringList invertido = columna(dlg, 1);
        std::reverse(invertido.begin(), invertido.end());
        EXPECT_EQ(primero, invertido);
        EXPECT_NE(primero, columna(dlg, 1));
        dlg->CmdCancelar()->click();
    });
    consultar(QStringLiteral("SELECT Codigo, FechaAlta, fechahorafinromaneo FROM T_FECHAS"), [this](Lib_FrmCons3 *dlg) {
        trace.clear();
        clickEncabezado(dlg, 1);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_EQ(trace[0], QStringLiteral("SELECT Codigo, FechaAlta, fechahorafinromaneo FROM T_FECHAS order by FechaAlta  "));
        EXPECT_EQ(columna(dlg, 0), (QStringList{"B", "C", "A"}));
        trace.clear();
        clickEncabezado(dlg, 2);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_EQ(trace[0], QStringLiteral("SELECT Codigo, FechaAlta, fechahorafinromaneo FROM T_FECHAS order by "
                                           "fechahorafinromaneo desc  "));
        EXPECT_EQ(columna(dlg, 0), (QStringList{"B", "C", "A"}));
        // F5 after a date sort puts its condition before the ORDER BY.
        escribir(dlg, 0, QStringLiteral("c"));
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_TRUE(trace[0].contains(QStringLiteral("T_FECHAS WHERE (Codigo LIKE 'c%') order by fechahorafinromaneo desc")))
            << trace[0].toStdString();
        EXPECT_EQ(columna(dlg, 0), QStringList{"C"});
        dlg->CmdCancelar()->click();
    });
}

TEST_F(ListaTest, TicksFollowTheDefaultValuesExactlyAndMarcarInverts)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE T_VALORES (Codigo varchar(4), Nombre varchar(10))"));
    for (const char *v : {"1", "2", "5", "0", "10", "25", "250"})
        ejecutar(QStringLiteral("INSERT INTO T_VALORES VALUES ('%1', 'N%1')").arg(QLatin1String(v)));
    gConsulta().Checks = true;
    consultar(QStringLiteral("SELECT Codigo, Nombre FROM T_VALORES ORDER BY Nombre"), [](Lib_FrmCons3 *dlg) {
        EXPECT_TRUE(dlg->CmdTodos()->isVisible());
        QStringList marcados;
        for (int i = 0; i < dlg->visibleRows(); ++i)
            if (dlg->ListView1()->topLevelItem(i)->checkState(0) == Qt::Checked)
                marcados << dlg->cellText(i, 0);
        EXPECT_EQ(marcados, (QStringList{"10", "25"}));
        dlg->CmdTodos()->click();
        dlg->CmdTodos()->click();
        // Space on the list ticks the selected row.
        dlg->ListView1()->setFocus();
        dlg->selectVisibleRow(0);
        QTest::keyClick(foco(), Qt::Key_Space);
        dlg->CmdAceptar()->click();
    }, QStringLiteral("Codigo"), QStringLiteral("10, 25"));
    ASSERT_TRUE(gConsulta().Valores);
    QStringList valores;
    for (const vb::Variant &v : gConsulta().Valores->items())
        valores << v.toString();
    EXPECT_EQ(valores, (QStringList{"0", "10", "25"}));
    EXPECT_FALSE(gConsulta().Checks);
}

TEST_F(ListaTest, QuantitiesWithInsertDeleteAndShiftInsert)
{
    openDemo();
    vb::RegionalGuard regional(vb::RegionalSettings::englishUS());
    gConsulta().Checks = true;
    gConsulta().UsaCantidades = true;
    consultar(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, 2 AS [**Cantidad**] FROM V_MA_ARTICULOS ORDER BY IDARTICULO"),
              [this](Lib_FrmCons3 *dlg) {
        QTreeWidgetItem *fila = dlg->ListView1()->topLevelItem(0);
        dlg->ListView1()->setFocus();
        dlg->selectVisibleRow(0);
        QTest::keyClick(foco(), Qt::Key_Insert);
        EXPECT_EQ(fila->text(2), QStringLiteral("3.0"));
        EXPECT_EQ(fila->checkState(0), Qt::Checked);
        for (const char *esperado : {"2.0", "1.0", "0.00", "0.00"}) {
            QTest::keyClick(foco(), Qt::Key_Delete);
            EXPECT_EQ(fila->text(2), QLatin1String(esperado));
        }
        EXPECT_EQ(fila->checkState(0), Qt::Unchecked);
        // Shift+Insert: a number with a point, a cancel, a zero.
        scripted.pushInput(QStringLiteral("2.5"));
        QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(2), QStringLiteral("2.50"));
        EXPECT_EQ(fila->checkState(0), Qt::Checked);
        scripted.pushInputCancel();
        QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(2), QStringLiteral("2.50"));
        scripted.pushInput(QStringLiteral("0"));
        QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(2), QStringLiteral("0.00"));
        EXPECT_EQ(fila->checkState(0), Qt::Unchecked);
        const auto inputs = scripted.recordsOf(ui::ScriptedUi::Kind::InputBox);
        ASSERT_EQ(inputs.size(), 3);
        EXPECT_EQ(inputs[0].text, QStringLiteral("Ingrese la Cantidad del Articulo..."));
        EXPECT_EQ(inputs[0].title, QStringLiteral("Carga de Datos"));
        EXPECT_EQ(inputs[1].answerText.isEmpty(), true);
        dlg->CmdCancelar()->click();
    }, QStringLiteral("IDARTICULO"));
    EXPECT_TRUE(gConsulta().UsaCantidades);   // the engine never resets it
}

TEST_F(ListaTest, F12ReportsTheSelectedArticleAsMissing)
{
    openDemo();
    const vb::ClockGuard reloj(QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)));
    QString codigo;
    consultar(QStringLiteral("V_MA_ARTICULOS"), [&](Lib_FrmCons3 *dlg) {
        dlg->ListView1()->setFocus();
        dlg->selectVisibleRow(0);
        codigo = dlg->cellText(0, 1);
        scripted.pushMsgBoxAnswer(ui::vbYes);
        QTest::keyClick(foco(), Qt::Key_F12);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Desea informar el articulo ") + codigo + QLatin1Char(' ')
                                       + dlg->cellText(0, 0) + QStringLiteral("\r\ncomo un faltante de stock?"));
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Atención!"));
        EXPECT_EQ(boxes()[0].style, int(ui::vbYesNo | ui::vbQuestion));
        dlg->CmdCancelar()->click();
    }, QStringLiteral("IDARTICULO"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    data::gDB().AbrirRecordset(QStringLiteral("SELECT FechaHora, IdArticulo, Usuario FROM V_MV_FALTANTES"), rs);
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(vb::splitDate(vb::CDate(rs->fields().Item(0).Value())).hour, 10);
    EXPECT_EQ(vb::CDate(rs->fields().Item(0).Value()), vb::makeDate(2025, 3, 4, 10, 20, 30));
    EXPECT_EQ(rs->fields().Item(1).Value().toString(), codigo.rightJustified(25));
    EXPECT_EQ(rs->fields().Item(2).Value().toString(), QStringLiteral("DEMO"));
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF());

    // Outside article lookups F12 is not taken: no question, no row.
    scripted.clearRecords();
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [](Lib_FrmCons3 *dlg) {
        dlg->ListView1()->setFocus();
        QTest::keyClick(foco(), Qt::Key_F12);
        dlg->CmdCancelar()->click();
    });
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ListaTest, ColumnWidthsCaptionsAndStockColours)
{
    openDemo();
    config[QStringLiteral("NOM_PCLASE1")] = QStringLiteral("Lista Mayorista");
    coloresDeStock();
    const auto letras = [](Lib_FrmCons3 *dlg, int n) { return QFontMetrics(dlg->font()).horizontalAdvance(QString(n, 'X')); };
    for (const auto &[defaults, texto, dinero] : {std::tuple{QString(), 60, 12}, std::tuple{QStringLiteral("@10"), 70, 22}}) {
        consultar(QStringLiteral("SELECT COMENTARIOS, Importe FROM C_MV_CPTE"), [&](Lib_FrmCons3 *dlg) {
            EXPECT_EQ(dlg->ListView1()->columnWidth(0), letras(dlg, texto));
            EXPECT_EQ(dlg->ListView1()->columnWidth(1), letras(dlg, dinero));
            dlg->CmdCancelar()->click();
        }, {}, defaults);
    }
    consultar(QStringLiteral("SELECT IDARTICULO, PRECIO1, PUNTOPEDIDO, Stock FROM STK_MA_ARTICULOS"), [&](Lib_FrmCons3 *dlg) {
        ASSERT_EQ(dlg->captions().size(), 4);
        EXPECT_EQ(dlg->captions()[1], QStringLiteral("Lista Mayorista"));
        dlg->CmdCancelar()->click();
    }, {}, QStringLiteral("@10"));
    consultar(QStringLiteral("SELECT IDARTICULO, PUNTOPEDIDO, Stock FROM V_MA_ARTICULOS ORDER BY IDARTICULO"),
              [&](Lib_FrmCons3 *dlg) {
        // The demo's levels repeat every five articles: (0, 5) (0, 0) (10, 25) (10, 10) (10, 3).
        const QList<QColor> esperados = {Qt::red, QColor(0x80, 0x80, 0x80), Qt::green, QColor(0x80, 0x80, 0x80), Qt::blue};
        for (int i = 0; i < 5; ++i) {
            QTreeWidgetItem *fila = dlg->ListView1()->topLevelItem(i);
            EXPECT_EQ(fila->foreground(0).color(), esperados[i]) << i;
            EXPECT_TRUE(fila->font(2).bold());
        }
        dlg->CmdCancelar()->click();
    });
}

// The stock colour compares the reorder point and the stock as the values they
// are, in every region the program runs in: under a decimal comma the fields'
// text ("0,5") was read back up to its comma, a stock of half a unit as none.
TEST_F(ListaTest, StockColoursCompareTheValuesInEveryRegion)
{
    openDemo();
    coloresDeStock();
    ejecutar(QStringLiteral("CREATE TABLE T_ARTICULOS_NIVEL (IDARTICULO varchar(25), PUNTOPEDIDO money, Stock money)"));
    const QColor gris(0x80, 0x80, 0x80);
    const struct {
        const char *id, *punto, *stock;
        QColor color;
    } filas[] = {
        {"A1", "0", "0.5", Qt::red},          // no reorder point and some stock
        {"A2", "10", "10.5", Qt::green},      // above the point by half a unit
        {"A3", "0.5", "0.25", Qt::blue},      // below a point of half a unit
        {"A4", "0.5", "0.5", gris},           // at the point
        {"A5", "1234.5", "1234.75", Qt::green},
        {"A6", "0", "-0.5", gris},
    };
    for (const auto &f : filas)
        ejecutar(QStringLiteral("INSERT INTO T_ARTICULOS_NIVEL VALUES ('%1', %2, %3)")
                     .arg(QLatin1String(f.id), QLatin1String(f.punto), QLatin1String(f.stock)));
    for (const char *region : {"es_AR", "es_ES", "es_CL", "es_UY", "en_US", "C", "sv_SE"}) {
        SCOPED_TRACE(region);
        const vb::RegionalGuard regional(vb::RegionalSettings::ofWorkstation(QLocale(QString::fromLatin1(region))));
        QStringList vistos;
        consultar(QStringLiteral("SELECT IDARTICULO, PUNTOPEDIDO, Stock FROM T_ARTICULOS_NIVEL ORDER BY IDARTICULO"),
                  [&](Lib_FrmCons3 *dlg) {
            for (int i = 0; i < dlg->ListView1()->topLevelItemCount(); ++i) {
                QTreeWidgetItem *fila = dlg->ListView1()->topLevelItem(i);
                vistos << fila->text(0) + QLatin1Char(' ') + fila->foreground(0).color().name();
            }
            dlg->CmdCancelar()->click();
        });
        QStringList esperados;
        for (const auto &f : filas)
            esperados << QLatin1String(f.id) + QLatin1Char(' ') + f.color.name();
        EXPECT_EQ(vistos, esperados);
    }
}

TEST_F(ListaTest, NuevoStartsTheMasterDataEditorOfTheTable)
{
    openDemo();
    QList<QStringList> iniciados;
    lookup::setProgramLauncher([&](const QString &p, const QString &a) { iniciados << QStringList{p, a}; });
    lookup::lookupSettings().programaClientesProveedores = QStringLiteral("ctacte");
    lookup::lookupSettings().programaTablas = QStringLiteral("tablas");
    for (const char *tabla : {"VT_PROVEEDORES", "MA_CUENTAS"})
        consultar(QString::fromLatin1(tabla), [](Lib_FrmCons3 *dlg) {
            dlg->CmdNuevo()->click();
            EXPECT_TRUE(dlg->isVisible());   // the dialog stays open
            dlg->CmdCancelar()->click();
        });
    EXPECT_EQ(iniciados, (QList<QStringList>{{"SHELL:ctacte", "0"}, {"SHELL:tablas", "MA_CUENTAS"}}));
    // No launcher and no editor: the user is told.
    lookup::setProgramLauncher({});
    lookup::lookupSettings().programaTablas.clear();
    consultar(QStringLiteral("MA_CUENTAS"), [](Lib_FrmCons3 *dlg) {
        dlg->CmdNuevo()->click();
        dlg->CmdCancelar()->click();
    });
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Opcion no Implementada!")));
}

TEST_F(ListaTest, SavedWidthsAreAppliedAndWrittenOnUnload)
{
    openDemo();
    const QString anchos = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    testsupport::writeBytes(anchos, "\"x\",\"100|\"\r\n\"vt_ma_articulos\",\"1500|2400,5|\"\r\n");
    consultar(QStringLiteral("SELECT DESCRIPCION, IDARTICULO, IDUNIDAD FROM STK_MA_ARTICULOS"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(dlg->TablaConsulta(), QStringLiteral("VT_MA_ARTICULOS"));
        EXPECT_EQ(dlg->ListView1()->columnWidth(0), 100);
        EXPECT_EQ(dlg->ListView1()->columnWidth(1), 160);
        dlg->ListView1()->setColumnWidth(2, 50);
        dlg->GrabarCfg = true;
        dlg->CmdCancelar()->click();
    });
    // The widths not moved are written as they were read, the moved one from its pixels.
    EXPECT_EQ(testsupport::readBytes(anchos), QByteArray("\"x\",\"100|\"\r\n\"VT_MA_ARTICULOS\",\"1500|2400,5|750|\"\r\n"));
}

// A list over TT saving its widths in a width file written by hand and by other
// programs: every other table's line stays as it stood, whatever its form; a width the
// clerk did not move is written as it was read (2000 twips are 133 pixels, which would
// come back as 1995), the one dragged with the mouse from its new width.
TEST_F(ListaTest, SavingTheWidthsKeepsEveryOtherLineAndAWidthNotMovedAsItWasRead)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE TT (A varchar(10), B varchar(10), C varchar(10))"));
    ejecutar(QStringLiteral("INSERT INTO TT VALUES ('1', 'UNO', 'X')"));
    const QString anchos = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    const QByteArray otras = "OTRA,1500|700|\r\n\"Y\", \"900|\"\nlinea sin coma\r\n\"Z\",\"1|\"";
    testsupport::writeBytes(anchos, otras + "\r\n\"TT\",\"2000|1000|1439,811|\"\r\n");
    int arrastrada = 0;
    consultar(QStringLiteral("SELECT A, B, C FROM TT"), [&](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(dlg->TablaConsulta(), QStringLiteral("TT"));
        QTreeWidget *lista = dlg->ListView1();
        EXPECT_EQ(lista->columnWidth(0), 133);
        EXPECT_EQ(lista->columnWidth(2), 96);
        // The edge of the middle column dragged 30 pixels to the right.
        QHeaderView *h = lista->header();
        const int borde = h->sectionViewportPosition(1) + h->sectionSize(1) - 1;
        const int y = h->height() / 2;
        // At a person's pace: the loop runs between the press, each move and the release.
        QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(borde, y));
        QTest::qWait(20);
        QTest::mouseMove(h->viewport(), QPoint(borde + 15, y));
        QTest::qWait(20);
        QTest::mouseMove(h->viewport(), QPoint(borde + 30, y));
        QTest::qWait(20);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(borde + 30, y));
        QTest::qWait(20);
        arrastrada = lista->columnWidth(1);
        EXPECT_EQ(arrastrada, 67 + 30);
        dlg->GrabarCfg = true;
        testsupport::clicPausado(dlg->CmdCancelar(), 20);
    });
    EXPECT_EQ(testsupport::readBytes(anchos),
              otras + "\r\n\"TT\",\"2000|" + QByteArray::number(ui::pixelsToTwips(arrastrada)) + "|1439,811|\"\r\n");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ListaTest, ACancelledCattleLotLookupLeavesNoIdAndNoBox)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE V_MV_TROPA (id int, FechaDte datetime, Dte varchar(20), IdTropa varchar(10), "
                            "Patente varchar(10), Chofer varchar(40), NroGuia varchar(20), CuitVendedor varchar(13))"));
    ejecutar(QStringLiteral("INSERT INTO V_MV_TROPA VALUES (7, '2025-01-02 00:00:00', 'D1', 'T1', 'AB123', 'JUAN', 'G1', '20')"));
    QString resultado = QStringLiteral("previo"), dato1 = QStringLiteral("previo");
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) { dialogo(w)->CmdCancelar()->click(); });
    lookup::SubConsultaLike(QStringLiteral("V_MV_TROPA"), QString(), resultado, 0, false, {}, &dato1);
    EXPECT_EQ(resultado, QString());
    EXPECT_EQ(dato1, QString());
    EXPECT_TRUE(boxes().isEmpty());
    // Accepted: the row's id.
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) { dialogo(w)->CmdAceptar()->click(); });
    lookup::SubConsultaLike(QStringLiteral("V_MV_TROPA"), QString(), resultado, 0, false, {}, &dato1);
    EXPECT_EQ(resultado, QStringLiteral("D1"));
    EXPECT_EQ(dato1, QStringLiteral("7"));
}

// The dialog opens ready for typing: the first search box has the focus, so the
// first keys find a row, and every caption shows whole. Enter on a focused
// button presses that button.
TEST_F(ListaTest, TypingStartsAtOnceAndEnterPressesTheFocusedButton)
{
    openDemo();
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(foco(), dlg->CmbSearch(0));
        const QStringList cortados = testsupport::textosCortados(dlg);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        QTest::keyClicks(foco(), QStringLiteral("su"));
        EXPECT_EQ(dlg->cellText(dlg->selectedRow(), 0), QStringLiteral("SUCURSAL NORTE"));
        dlg->CmdCancelar()->setFocus();
        ASSERT_EQ(foco(), dlg->CmdCancelar());
        QTest::keyClick(foco(), Qt::Key_Return);
        EXPECT_FALSE(dlg->isVisible());
    }, QStringLiteral("Codigo"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
}

// ---- the dialog as a clerk meets it: regional quantities, order, ticks by Space,
// a window that keeps its shape.

namespace {

QPoint centroCelda(Lib_FrmCons3 *dlg, int row, int col)
{
    QTreeWidget *l = dlg->ListView1();
    return l->visualItemRect(l->topLevelItem(row)).topLeft()
        + QPoint(l->header()->sectionViewportPosition(col) + l->header()->sectionSize(col) / 2,
                 l->visualItemRect(l->topLevelItem(row)).height() / 2);
}

Qt::CheckState tick(Lib_FrmCons3 *dlg, int row) { return dlg->ListView1()->topLevelItem(row)->checkState(0); }

} // namespace

// A clerk with a decimal comma types "5,5" and sees 5,50 in the quantity cell,
// and Insert and Delete go on from there.
TEST_F(ListaTest, QuantitiesAreTypedAndShownUnderTheRegionalSettings)
{
    openDemo();
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    gConsulta().Checks = true;
    gConsulta().UsaCantidades = true;
    consultar(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, PRECIO1, 2 AS [**Cantidad**] FROM V_MA_ARTICULOS "
                             "ORDER BY IDARTICULO"),
              [this](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(dlg->cellText(1, 2), QStringLiteral("112,5"));   // prices under the same settings
        QTreeWidgetItem *fila = dlg->ListView1()->topLevelItem(0);
        QTest::mouseClick(dlg->ListView1()->viewport(), Qt::LeftButton, Qt::NoModifier, centroCelda(dlg, 0, 1));
        ASSERT_EQ(foco(), dlg->ListView1());
        scripted.pushInput(QStringLiteral("5,5"));
        QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(3), QStringLiteral("5,50"));
        EXPECT_EQ(fila->checkState(0), Qt::Checked);
        QTest::keyClick(foco(), Qt::Key_Insert);
        EXPECT_EQ(fila->text(3), QStringLiteral("6,5"));
        QTest::keyClick(foco(), Qt::Key_Delete);
        EXPECT_EQ(fila->text(3), QStringLiteral("5,5"));
        // The proposed text is the cell as shown; an answer that is no number changes nothing.
        scripted.pushInput(QStringLiteral("dos"));
        QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(3), QStringLiteral("5,5"));
        // Accepting the proposed text (the cell as shown) reads it back whole.
        QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(3), QStringLiteral("5,50"));
        dlg->CmdCancelar()->click();
    }, QStringLiteral("IDARTICULO"));
}

// The quantity a clerk types under a decimal comma follows the one rule of
// every window that takes a typed quantity: "1.234" is 1234, "2,5" two and a
// half, and "0.5" or "abc" no number, refused with the dialog's message while
// the cell keeps its quantity.
TEST_F(ListaTest, ATypedQuantityWhosePointsAreNoThousandsIsRefused)
{
    openDemo();
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    gConsulta().Checks = true;
    gConsulta().UsaCantidades = true;
    consultar(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, 2 AS [**Cantidad**] FROM V_MA_ARTICULOS "
                             "ORDER BY IDARTICULO"),
              [this](Lib_FrmCons3 *dlg) {
        QTreeWidgetItem *fila = dlg->ListView1()->topLevelItem(0);
        QTest::mouseClick(dlg->ListView1()->viewport(), Qt::LeftButton, Qt::NoModifier, centroCelda(dlg, 0, 1));
        ASSERT_EQ(foco(), dlg->ListView1());
        struct Caso {
            const char *tipeado, *celda;
            bool refusado;
        };
        for (const Caso &c : {Caso{"1.234", "1234,00", false}, Caso{"0.5", "1234,00", true},
                              Caso{"12.5", "1234,00", true}, Caso{"2,5", "2,50", false},
                              Caso{"abc", "2,50", true}, Caso{"", "2,50", false}}) {
            SCOPED_TRACE(c.tipeado);
            scripted.clearRecords();
            scripted.pushInput(QString::fromLatin1(c.tipeado));
            QTest::keyClick(foco(), Qt::Key_Insert, Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_EQ(fila->text(2), QLatin1String(c.celda));
            ASSERT_EQ(boxes().size(), c.refusado ? 1 : 0);
            if (c.refusado) {
                EXPECT_EQ(boxes()[0].text, QStringLiteral("La Cantidad no es un Número"));
                EXPECT_EQ(boxes()[0].title, QStringLiteral("Carga de Datos"));
            }
        }
        dlg->CmdCancelar()->click();
    }, QStringLiteral("IDARTICULO"));
}

// The sheet's salesperson lookup has no ORDER BY: the list keeps its rows sorted
// itself, opens ascending on the first column with the first row selected, and
// the first header click turns it descending.
TEST_F(ListaTest, AListWithoutOrderByOpensAscendingAndTheFirstClickTurnsIt)
{
    openDemo();
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(columna(dlg, 0), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(dlg->selectedRow(), 0);
        clickEncabezado(dlg, 0);
        EXPECT_EQ(columna(dlg, 0), (QStringList{"4", "3", "2", "1"}));
        clickEncabezado(dlg, 0);
        EXPECT_EQ(columna(dlg, 0), (QStringList{"1", "2", "3", "4"}));
        EXPECT_TRUE(dlg->ListView1()->header()->isSortIndicatorShown());
        dlg->CmbSearch(0)->setFocus();
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("IDVENDEDOR"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QStringLiteral("1"));
    // The statement's own order stands, with no arrow claiming another.
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES ORDER BY NOMBRE"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(columna(dlg, 0), (QStringList{"2", "3", "4", "1"}));
        EXPECT_FALSE(dlg->ListView1()->header()->isSortIndicatorShown());
        dlg->CmdCancelar()->click();
    });
}

// Space ticks the selected row whatever cell the clerk clicked last.
TEST_F(ListaTest, SpaceTicksTheSelectedRowWhereverTheCurrentCellIs)
{
    openDemo();
    gConsulta().Checks = true;
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR"), [](Lib_FrmCons3 *dlg) {
        for (int col : {1, 0, 1}) {
            QTest::mouseClick(dlg->ListView1()->viewport(), Qt::LeftButton, Qt::NoModifier, centroCelda(dlg, 2, col));
            ASSERT_EQ(foco(), dlg->ListView1());
            ASSERT_EQ(dlg->selectedRow(), 2);
            const Qt::CheckState antes = tick(dlg, 2);
            QTest::keyClick(foco(), Qt::Key_Space);
            EXPECT_NE(tick(dlg, 2), antes) << "column " << col;
        }
        EXPECT_EQ(tick(dlg, 0), Qt::Unchecked);
        dlg->CmdAceptar()->click();
    }, QStringLiteral("IDVENDEDOR"));
    ASSERT_TRUE(gConsulta().Valores);
    ASSERT_EQ(gConsulta().Valores->Count(), 1);
    EXPECT_EQ(gConsulta().Valores->items().at(0).toString(), QStringLiteral("3"));
}

// A damaged width in the width file is ignored: the dialog keeps its shape and
// the buttons inside it, and saving writes the column's real width while every
// other line of the file stays.
TEST_F(ListaTest, WidthsOutOfRangeAreIgnoredAndTheOtherLinesKept)
{
    openDemo();
    const QString anchos = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    testsupport::writeBytes(anchos, "\"V_TA_DEPOSITO\",\"2400|1200|\"\r\n"
                                    "\"V_TA_VENDEDORES\",\"99999999999|-300|\"\r\n\"Z\",\"900|\"\r\n");
    int primera = 0;
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), [&](Lib_FrmCons3 *dlg) {
        primera = dlg->ListView1()->columnWidth(0);
        EXPECT_GT(primera, 20);
        EXPECT_LT(primera, 300);
        EXPECT_GT(dlg->ListView1()->columnWidth(1), 100);
        EXPECT_GE(dlg->width(), dlg->minimumWidth());
        for (QPushButton *b : {dlg->CmdAceptar(), dlg->CmdCancelar(), dlg->CmdNueva()})
            EXPECT_TRUE(dlg->rect().contains(b->mapTo(dlg, b->rect().bottomRight()))) << b->text().toStdString();
        dlg->GrabarCfg = true;
        dlg->CmdCancelar()->click();
    });
    const QByteArray escrito = testsupport::readBytes(anchos);
    EXPECT_TRUE(escrito.startsWith("\"V_TA_DEPOSITO\",\"2400|1200|\"\r\n\"Z\",\"900|\"\r\n\"V_TA_VENDEDORES\",\""
                                   + QByteArray::number(ui::pixelsToTwips(primera)) + "|"))
        << escrito.toStdString();
    EXPECT_FALSE(escrito.contains("99999999999"));
}

// A narrowing that fails on the server, or F5 in the quantity column (which the
// server does not have), leaves the list as it was: its rows, ticks, quantities
// and width. A lookup whose first query fails keeps the dialog's design width.
TEST_F(ListaTest, AFailedQueryAndF5OnQuantitiesKeepTheRowsTicksAndWidth)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE T_PEDIDO (Codigo varchar(4), Nombre varchar(30))"));
    for (const char *v : {"10", "20", "30"})
        ejecutar(QStringLiteral("INSERT INTO T_PEDIDO VALUES ('%1', 'ARTICULO %1')").arg(QLatin1String(v)));
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    gConsulta().Checks = true;
    gConsulta().UsaCantidades = true;
    consultar(QStringLiteral("SELECT Codigo, Nombre, 0 AS [**Cantidad**] FROM T_PEDIDO ORDER BY Codigo"),
              [this](Lib_FrmCons3 *dlg) {
        QTest::mouseClick(dlg->ListView1()->viewport(), Qt::LeftButton, Qt::NoModifier, centroCelda(dlg, 1, 1));
        QTest::keyClick(foco(), Qt::Key_Insert);
        QTest::keyClick(foco(), Qt::Key_Insert);
        const int ancho = dlg->width();
        const auto comoEstaba = [&] {
            EXPECT_EQ(columna(dlg, 0), (QStringList{"10", "20", "30"}));
            EXPECT_EQ(dlg->cellText(1, 2), QStringLiteral("2,0"));
            EXPECT_EQ(tick(dlg, 1), Qt::Checked);
            EXPECT_EQ(dlg->width(), ancho);
            EXPECT_EQ(dlg->captions().size(), 3);
        };
        trace.clear();
        escribir(dlg, 2, QStringLiteral("2"));
        QTest::keyClick(foco(), Qt::Key_F5);
        EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char('\n')).toStdString();
        comoEstaba();
        // The table goes away under the dialog: the narrowing fails.
        ejecutar(QStringLiteral("DROP TABLE T_PEDIDO"));
        escribir(dlg, 1, QStringLiteral("ART"));
        QTest::keyClick(foco(), Qt::Key_F5);
        EXPECT_FALSE(boxes().isEmpty());   // the data layer reports it
        comoEstaba();
        dlg->CmdAceptar()->click();
    }, QStringLiteral("Codigo"));
    ASSERT_TRUE(gConsulta().Valores);
    EXPECT_EQ(gConsulta().Valores->Count(), 1);
    consultar(QStringLiteral("SELECT NoExiste FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(dlg->width(), ui::twipsToPixels(7245));
        dlg->CmdCancelar()->click();
    });
}

// Tab runs through the search boxes in column order, then the list and the buttons.
TEST_F(ListaTest, TabRunsThroughTheSearchBoxesThenTheListAndTheButtons)
{
    openDemo();
    consultar(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, IDUNIDAD FROM V_MA_ARTICULOS ORDER BY IDARTICULO"),
              [](Lib_FrmCons3 *dlg) {
        ASSERT_EQ(foco(), dlg->CmbSearch(0));
        const QList<QWidget *> orden = {dlg->CmbSearch(1), dlg->CmbSearch(2), dlg->ListView1(), dlg->CmdAceptar(),
                                        dlg->CmdCancelar(), dlg->CmdNueva()};
        for (QWidget *esperado : orden) {
            QTest::keyClick(foco(), Qt::Key_Tab);
            QWidget *f = foco();
            EXPECT_TRUE(f == esperado || (f && f->parentWidget() == esperado && qobject_cast<QComboBox *>(esperado)))
                << (f ? f->objectName().toStdString() : "none") << " instead of " << esperado->objectName().toStdString();
        }
        dlg->CmdCancelar()->click();
    });
}

// Each caption shows whole beside the sort arrow that a header click shows.
TEST_F(ListaTest, HeaderCaptionsShowWholeBesideTheSortArrow)
{
    openDemo();
    const QStringList sentencias = {QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"),
                                    QStringLiteral("SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO FROM V_MV_CPTE")};
    for (const QString &sentencia : sentencias)
        consultar(sentencia, [](Lib_FrmCons3 *dlg) {
            clickEncabezado(dlg, 0);
            QHeaderView *h = dlg->ListView1()->header();
            for (int c = 0; c < h->count(); ++c) {
                QStyleOptionHeader opt;
                opt.initFrom(h);
                opt.rect = QRect(0, 0, h->sectionSize(c), h->height());
                opt.text = dlg->captions().at(c);
                opt.sortIndicator = QStyleOptionHeader::SortDown;
                opt.orientation = Qt::Horizontal;
                opt.state |= QStyle::State_Horizontal;
                const QRect etiqueta = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
                EXPECT_LE(QFontMetrics(h->font()).horizontalAdvance(opt.text), etiqueta.width())
                    << opt.text.toStdString();
            }
            dlg->CmdCancelar()->click();
        });
}

// A narrow dialog keeps its three buttons whole and apart; a list that fits has
// no sideways scroll bar, a wide one has.
TEST_F(ListaTest, ANarrowDialogKeepsItsButtonsWholeAndTheScrollBarShowsOnlyToScroll)
{
    openDemo();
    consultar(QStringLiteral("SELECT IDVENDEDOR FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        dlg->resize(120, dlg->height());
        QApplication::processEvents();
        const QPushButton *a = dlg->CmdAceptar(), *c = dlg->CmdCancelar(), *n = dlg->CmdNueva();
        EXPECT_LE(a->geometry().right(), c->geometry().left());
        EXPECT_LE(c->geometry().right(), n->geometry().left());
        EXPECT_LE(n->mapTo(dlg, QPoint(n->width(), 0)).x(), dlg->width());
        const QStringList cortados = testsupport::textosCortados(dlg);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(dlg->HScroll1()->isVisible());
        dlg->CmdCancelar()->click();
    });
    QString anchas = QStringLiteral("SELECT ");
    for (int i = 0; i < 12; ++i)
        anchas += QStringLiteral("%1DESCRIPCION AS D%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
    consultar(anchas + QStringLiteral(" FROM V_MA_ARTICULOS"), [](Lib_FrmCons3 *dlg) {
        QApplication::processEvents();
        EXPECT_TRUE(dlg->HScroll1()->isVisible());
        dlg->CmdCancelar()->click();
    });
}

// A bit column reads as the family shows a Boolean: Verdadero and Falso in Spanish.
TEST_F(ListaTest, BitColumnsShowTheRegionalBooleanText)
{
    openDemo();
    ejecutar(QStringLiteral("CREATE TABLE T_BIT (Codigo varchar(4), Activo bit)"));
    ejecutar(QStringLiteral("INSERT INTO T_BIT VALUES ('1', 1)"));
    ejecutar(QStringLiteral("INSERT INTO T_BIT VALUES ('2', 0)"));
    for (const auto &[regional, si, no] : {std::tuple{vb::RegionalSettings::spanishArgentina(), "Verdadero", "Falso"},
                                           std::tuple{vb::RegionalSettings::englishUS(), "True", "False"}}) {
        vb::RegionalGuard guard(regional);
        consultar(QStringLiteral("SELECT Codigo, Activo FROM T_BIT ORDER BY Codigo"), [&](Lib_FrmCons3 *dlg) {
            EXPECT_EQ(columna(dlg, 1), (QStringList{QLatin1String(si), QLatin1String(no)}));
            dlg->CmdCancelar()->click();
        });
    }
}

// What a clerk types into a search box is one literal in the statement F5 sends:
// a clause word inside an earlier search is not the statement's, so nothing typed
// can end the statement, and every table keeps its rows.
TEST_F(ListaTest, TypedSearchTextsStayLiteralsThroughF5)
{
    openDemo();
    const QString base = folder.file(QStringLiteral("demo.db"));
    const auto filas = [&] {
        QStringList out;
        for (const QString &t : testsupport::rowsOf(base, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            out << t + QLatin1Char('=') + testsupport::valueOf(base, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t));
        return out;
    };
    const QStringList antes = filas();
    ASSERT_TRUE(antes.contains(QStringLiteral("MA_CUENTAS=") + testsupport::valueOf(base, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"))));
    ASSERT_NE(testsupport::valueOf(base, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), QStringLiteral("0"));
    const auto f5 = [&](Lib_FrmCons3 *dlg, int caja, const QString &texto) {
        escribir(dlg, caja, texto);
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        return trace.join(QLatin1Char('\n'));
    };
    // The business-unit lookup of the sheet.
    consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [&](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(f5(dlg, 0, QStringLiteral("order by")),
                  QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock) "
                                 "WHERE (Descripcion LIKE 'order by%')  ORDER BY Descripcion  "));
        EXPECT_EQ(f5(dlg, 0, QStringLiteral("x; DELETE FROM MA_CUENTAS --")),
                  QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock) "
                                 "WHERE (Descripcion LIKE 'order by%') AND (Descripcion LIKE 'x; DELETE FROM MA_CUENTAS --%')  "
                                 "ORDER BY Descripcion   "));
        EXPECT_EQ(dlg->visibleRows(), 0);
        dlg->CmdCancelar()->click();
    });
    // A LIKE lookup whose own text holds "group by".
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
        Lib_FrmCons3 *dlg = dialogo(w);
        EXPECT_EQ(f5(dlg, 0, QStringLiteral("x); DELETE FROM MA_CUENTAS --")),
                  QStringLiteral("SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock) WHERE "
                                 "((RAZON_SOCIAL LIKE '%group by%' OR NUMERO_DOCUMENTO LIKE '%group by%') AND (Dada_De_Baja = 0)) "
                                 "AND (RAZON_SOCIAL LIKE 'x); DELETE FROM MA_CUENTAS --%')  "));
        dlg->CmdCancelar()->click();
    });
    QString valor;
    lookup::SubConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("group by"), valor);
    for (const QString &texto : {QStringLiteral("'"), QStringLiteral(";"), QStringLiteral("--"), QStringLiteral("/*"),
                                 QStringLiteral("]"), QStringLiteral("where"), QStringLiteral("group by")}) {
        consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), [&](Lib_FrmCons3 *dlg) {
            f5(dlg, 0, texto);
            const QString sql = f5(dlg, 1, texto);
            QString literal = texto;
            literal.replace(QLatin1Char('\''), QLatin1String("''")).replace(QLatin1Char('*'), QLatin1Char('%'));
            EXPECT_TRUE(sql.endsWith(QStringLiteral(" AND (Codigo LIKE '%1%')  ORDER BY Descripcion   ").arg(literal)))
                << sql.toStdString();
            dlg->CmdCancelar()->click();
        });
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(filas(), antes);
}

// A lookup whose query fails never showed its table's columns: closing it saves no
// widths, and the table's saved widths stay as they were (an empty line used to
// replace them). A lookup of the same table whose query runs saves its widths again.
TEST_F(ListaTest, AListWhoseQueryFailedSavesNoWidths)
{
    openDemo();
    const QString anchos = folder.file(QStringLiteral("CONSULTASLEN.VML"));
    const QByteArray antes = "\"V_TA_VENDEDORES\",\"1500|2400|\"\r\n\"Z\",\"900|\"\r\n";
    testsupport::writeBytes(anchos, antes);
    consultar(QStringLiteral("SELECT NoExiste FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        EXPECT_EQ(dlg->ListView1()->columnCount(), 0);
        dlg->GrabarCfg = true;
        dlg->CmdCancelar()->click();
    });
    EXPECT_FALSE(boxes().isEmpty());   // the data layer reports the query
    EXPECT_EQ(testsupport::readBytes(anchos), antes);
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        dlg->ListView1()->setColumnWidth(1, 50);
        dlg->GrabarCfg = true;
        dlg->CmdCancelar()->click();
    });
    EXPECT_EQ(testsupport::readBytes(anchos), "\"Z\",\"900|\"\r\n\"V_TA_VENDEDORES\",\"1500|750|\"\r\n");
    // A later load of another table that fails leaves the list on the columns shown:
    // their widths are kept under the table they belong to, never the failed one's.
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        dlg->sql = QStringLiteral("SELECT NoExiste FROM V_TA_CLIENTES");
        dlg->Form_Load();
        dlg->ListView1()->setColumnWidth(1, 60);
        dlg->GrabarCfg = true;
        dlg->CmdCancelar()->click();
    });
    EXPECT_EQ(testsupport::readBytes(anchos), "\"Z\",\"900|\"\r\n\"V_TA_VENDEDORES\",\"1500|900|\"\r\n");
}

// The widths are saved through the program folder's one writer: a link planted
// as the width file is refused with the unload's box naming the file, and the
// file it points to is left as it was.
TEST_F(ListaTest, SavingWidthsRefusesALinkPlantedAsTheWidthFile)
{
    openDemo();
    const QString ajeno = folder.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(ajeno, "datos de otro usuario\r\n");
    ASSERT_TRUE(QFile::link(ajeno, folder.file(QStringLiteral("CONSULTASLEN.VML"))));
    consultar(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), [](Lib_FrmCons3 *dlg) {
        dlg->GrabarCfg = true;
        dlg->CmdCancelar()->click();
    });
    EXPECT_EQ(testsupport::readBytes(ajeno), QByteArray("datos de otro usuario\r\n"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("CONSULTASLEN.VML"))) << boxes()[0].text.toStdString();
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador"));
}
