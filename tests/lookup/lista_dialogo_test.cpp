// The list lookup dialog as its user meets it: search boxes over the columns,
// type-ahead, the server-side search, header sorting, ticks, quantities, the
// stock-shortage report, the master-data editor, widths and colours. Keys are
// real key events sent to the focused widget.
#include "lookup_fixture.h"

#include "lookup/anchos.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/twips.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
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
        ASSERT_EQ(columna(dlg, 1), (QStringList{"BETA", "CASA", "ALFA 2", "ALFA 1"}));
        escribir(dlg, 1, QStringLiteral("alf"));
        EXPECT_EQ(elegido(), QStringLiteral("ALFA 2"));
        // Names from the lowest: "ALFA 1" is now first, above the last match.
        clickEncabezado(dlg, 1);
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
        // A reload whose query fails lists none of the old rows.
        dlg->sql = QStringLiteral("SELECT Codigo FROM T_NO_EXISTE");
        dlg->Form_Load();
        EXPECT_EQ(dlg->visibleRows(), 0);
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
        EXPECT_EQ(trace[0], QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)   "
                                           "WHERE Descripcion LIKE '%sucursal%n%' ORDER BY Descripcion  "));
        EXPECT_EQ(columna(dlg, 0), QStringList{QStringLiteral("SUCURSAL NORTE")});
        EXPECT_EQ(dlg->CmbSearch(0)->currentText(), QString());
        // A second F5 is joined with AND, an apostrophe doubled.
        escribir(dlg, 1, QStringLiteral("o'b"));
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_TRUE(trace[0].contains(QStringLiteral("WHERE Descripcion LIKE '%sucursal%n%'  AND Codigo LIKE '%o''b%' ORDER BY")))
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
        EXPECT_EQ(trace[0], QStringLiteral("SELECT Descripcion, Codigo FROM V_TA_UNIDADNEGOCIO  WHERE Descripcion LIKE 'S%N%' "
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
        EXPECT_EQ(trace[0], QStringLiteral("SELECT Codigo, FechaAlta, fechahorafinromaneo FROM T_FECHAS  order by FechaAlta "));
        EXPECT_EQ(columna(dlg, 0), (QStringList{"B", "C", "A"}));
        trace.clear();
        clickEncabezado(dlg, 2);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_EQ(trace[0], QStringLiteral("SELECT Codigo, FechaAlta, fechahorafinromaneo FROM T_FECHAS  order by "
                                           "fechahorafinromaneo desc  "));
        EXPECT_EQ(columna(dlg, 0), (QStringList{"B", "C", "A"}));
        // F5 after a date sort puts its condition before the ORDER BY.
        escribir(dlg, 0, QStringLiteral("c"));
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        ASSERT_EQ(trace.size(), 1);
        EXPECT_TRUE(trace[0].contains(QStringLiteral("T_FECHAS   WHERE Codigo LIKE 'c%' order by fechahorafinromaneo desc")))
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
    config[QStringLiteral("MostrarStockenConsultas")] = QStringLiteral("SI");
    config[QStringLiteral("Stk_Nivel1")] = QString::number(0x0000FF);   // red
    config[QStringLiteral("Stk_Nivel2")] = QString::number(0x00FF00);   // green
    config[QStringLiteral("Stk_Nivel3")] = QString::number(0xFF0000);   // blue
    config[QStringLiteral("Stk_Nivel4")] = QString::number(0x808080);   // grey
    reiniciarMotor();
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
    EXPECT_EQ(testsupport::readBytes(anchos), QByteArray("\"x\",\"100|\"\r\n\"VT_MA_ARTICULOS\",\"1500|2400|750|\"\r\n"));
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
