// The query engine: the query it builds for a table name or a SELECT, the list
// dialog it shows, and what it hands back.
#include "lookup_fixture.h"

#include <QApplication>
#include <QKeyEvent>

using lookup::gConsulta;

namespace {

// The query the engine builds (no dialog).
QString built(const QString &sql, const QString &where = {}, const QString &campo = {})
{
    return gConsulta().ArmarConsulta(sql, campo, where, {}).sql;
}

void pressKey(QWidget *w, int key)
{
    // Only a press is sent, with no release. sendEvent delivers it straight to the widget, so the
    // handler has run before this returns, while the modal script is still active.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST_F(LookupTest, BuiltQueriesFromTheDefinitionFile)
{
    openDemo();
    const QString c = QStringLiteral("RAZON_SOCIAL LIKE 'A%'");
    struct Case {
        QString sql, where, expected;
    };
    // Table names are replaced by the definition's columns, view and condition, for example
    // V_MA_ARTICULOS reading from VT_MA_ARTICULOS. A full SELECT gets no TOP. Trailing and doubled
    // blanks differ between entries and are compared exactly.
    const Case cases[] = {
        {"V_TA_UNIDADNEGOCIO", {}, "SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion"},
        {"V_MA_ARTICULOS", {}, "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock) WHERE (SUSPENDIDO = 0) ORDER BY DESCRIPCION "},
        {"VT_PROVEEDORES", {}, "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE (Dada_De_Baja = 0) ORDER BY RAZON_SOCIAL "},
        {"V_TA_Unidad", {}, "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad"},
        {"vt_clientes", c, "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock) WHERE (" + c + ") ORDER BY RAZON_SOCIAL "},
        {"SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES", c, "SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES WHERE (" + c + ")"},
        {"select * from V_MA_ARTICULOS", "(x = 1)", "select * from VT_MA_ARTICULOS WHERE (x = 1)"},
        {"V_TA_Unidad", "x", "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad WHERE (x) ORDER BY IdUnidad"},
        // A caller's condition joins the statement's own WHERE, before its own ORDER BY.
        {"SELECT A FROM T WHERE B = 1 order by A", "x = 'order by'",
         "SELECT A FROM T WHERE (B = 1) AND (x = 'order by') order by A"},
        {"SELECT IdWhereabouts FROM T", "IdWhereabouts = 2", "SELECT IdWhereabouts FROM T WHERE (IdWhereabouts = 2)"},
        {"SELECT A FROM T WHERE D LIKE '%group by%' ORDER BY A", "x = 1",
         "SELECT A FROM T WHERE (D LIKE '%group by%') AND (x = 1) ORDER BY A"},
        // A caller's condition that begins with "(" and holds an OR is wrapped too.
        {"SELECT A FROM T WHERE B = 1", "(x = 1) OR (x = 2)", "SELECT A FROM T WHERE (B = 1) AND ((x = 1) OR (x = 2))"},
        // Each SELECT of a UNION is narrowed; a literal that names the article view stays.
        {"SELECT A FROM T WHERE B = 1 UNION SELECT A FROM U ORDER BY A", "x = 1",
         "SELECT A FROM T WHERE (B = 1) AND (x = 1) UNION SELECT A FROM U WHERE (x = 1) ORDER BY A"},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE D <> 'V_MA_ARTICULOS'", {},
         "SELECT IDARTICULO FROM VT_MA_ARTICULOS WHERE D <> 'V_MA_ARTICULOS'"},
    };
    // The failing statement is streamed so the report names which case broke.
    for (const Case &k : cases)
        EXPECT_EQ(built(k.sql, k.where), k.expected) << k.sql.toStdString();
    // Building a query on its own shows no message box.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LookupTest, RowLimitComesFromTopConsArt)
{
    openDemo();
    // "0" and a non-number fall back to 1000. Halves round to the even neighbour: 12.5 gives 12
    // and 13.5 gives 14.
    for (const auto &[value, n] : {std::pair{"250", "250"}, std::pair{"0", "1000"}, std::pair{"abc", "1000"},
                                   std::pair{"12.5", "12"}, std::pair{"13.5", "14"}}) {
        // The setting changes between builds and each result follows it, so it is read at every
        // build, not once.
        config[QStringLiteral("TopConsArt")] = QString::fromLatin1(value);
        EXPECT_TRUE(built(QStringLiteral("V_TA_DEPOSITO")).startsWith(QStringLiteral("SELECT TOP %1 ").arg(QLatin1String(n))))
            << value;
    }
}

TEST_F(LookupTest, TableWithoutDefinitionUsesItsOwnColumnsReversed)
{
    // With definitions off, columns come from a one-row probe of the table. They are listed in
    // reverse and carry no with(nolock).
    openDemo(false);   // the definition file switched off
    gConsulta().gUsarMascarasConsultas = false;
    QString campo = QStringLiteral("IGNORADO");
    const auto c = gConsulta().ArmarConsulta(QStringLiteral("V_TA_UNIDADNEGOCIO"), campo, {}, {});
    EXPECT_EQ(c.sql, QStringLiteral("SELECT TOP 1000 PDV,Cuit,razon_social,Descripcion,Codigo FROM V_TA_UNIDADNEGOCIO  ORDER BY Descripcion"));
    // The passed "IGNORADO" is overwritten by the column the engine settles on as its search
    // column.
    EXPECT_EQ(c.campoBusqueda, QStringLiteral("Descripcion"));
    ASSERT_FALSE(trace.isEmpty());
    // The first statement run is the probe that finds the table's columns.
    EXPECT_EQ(trace.first(), QStringLiteral("select top 1 * from V_TA_UNIDADNEGOCIO"));
    // The optional statement replaces the default query.
    EXPECT_EQ(gConsulta().ArmarConsulta(QStringLiteral("X"), {}, {}, QStringLiteral("SELECT 1")).sql,
              QStringLiteral("SELECT 1"));
    // Switched on but no file: the bare name is the query.
    gConsulta().gUsarMascarasConsultas = true;
    // With definitions switched on but no file written, no query is built and the bare name comes
    // back unchanged.
    EXPECT_EQ(built(QStringLiteral("V_TA_UNIDADNEGOCIO")), QStringLiteral("V_TA_UNIDADNEGOCIO"));
}

TEST_F(LookupTest, SingleColumnDefinitionStopsWithAMessage)
{
    openDemo();
    lookup::RegMascara r;
    r.Tabla = QStringLiteral("V_TA_UNA");
    // The column list is pipe-delimited; here it holds a single column.
    r.Campos = QStringLiteral("|Codigo|");
    // Appends this record to the definitions file the engine reads.
    lookup::agregarMascara(gConsulta().gRutaMascaraConsultas, r);
    gConsulta().ValorDevuelto = QStringLiteral("anterior");
    gConsulta().CampoDevuelto = QStringLiteral("Codigo");
    // A one-column definition with no search column stops before any dialog. It shows an
    // information box and clears both ValorDevuelto and CampoDevuelto.
    gConsulta().ConsultaSearch(QStringLiteral("V_TA_UNA"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Debe configurar la consulta para esta tabla"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(boxes()[0].style, int(ui::vbInformation));
    EXPECT_TRUE(modals().isEmpty());
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    EXPECT_TRUE(gConsulta().CampoDevuelto.isEmpty());
    // With a search column the same record opens ordered by it.
    QString campo = QStringLiteral("Codigo");
    // The same record builds a query once a search column is supplied.
    EXPECT_EQ(gConsulta().ArmarConsulta(QStringLiteral("V_TA_UNA"), campo, {}, {}).sql,
              QStringLiteral("SELECT TOP 1000 Codigo FROM V_TA_UNA  with(nolock)  ORDER BY Codigo"));
}

TEST_F(LookupTest, ConsultaSearchReturnsThePickedRowAndEmptyOnCancel)
{
    openDemo();
    struct Case {
        const char *name;
        ui::ScriptedUi::ModalScript script;
        QString expected;
    };
    const Case cases[] = {
        {"search and accept", pickFirst(QStringLiteral("sucursal n")), QStringLiteral("2")},
        {"enter on the list", [](QWidget *w) {
             auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
             // The list shows all three rows of the demo table, so index 2 is the last row, whose
             // code is "3".
             ASSERT_EQ(dlg->visibleRows(), 3);
             dlg->selectVisibleRow(2);
             pressKey(dlg->ListView1(), Qt::Key_Return);
         }, QStringLiteral("3")},
        {"double click", [](QWidget *w) {
             auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
             dlg->selectVisibleRow(0);
             // The signal is emitted directly to stand in for a real double click on the current
             // item.
             emit dlg->ListView1()->itemDoubleClicked(dlg->ListView1()->currentItem(), 0);
         }, QStringLiteral("1")},
        {"escape", [](QWidget *w) {
             auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
             dlg->selectVisibleRow(0);
             // Escape in the search box cancels; the expected value is empty.
             pressKey(dlg->CmbSearch(), Qt::Key_Escape);
         }, QString()},
        {"cancel button", [](QWidget *w) { qobject_cast<lookup::Lib_FrmCons3 *>(w)->CmdCancelar()->click(); },
         QString()},
        {"a text that matches nothing keeps the selected row", [](QWidget *w) {
             auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
             dlg->selectVisibleRow(1);
             dlg->setSearchText(QStringLiteral("zzz"));
             // Search text that matches nothing hides no row and leaves the earlier selection, so
             // accepting returns row 1's code.
             EXPECT_EQ(dlg->visibleRows(), 3);   // no row is hidden
             EXPECT_EQ(dlg->selectedRow(), 1);
             dlg->CmdAceptar()->click();
         }, QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        // The value is seeded so that an empty expected result proves the engine cleared it.
        gConsulta().ValorDevuelto = QStringLiteral("anterior");
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), c.script);
        trace.clear();
        scripted.clearRecords();
        gConsulta().CampoDevuelto = QStringLiteral("CODIGO");
        gConsulta().ConsultaSearch(QStringLiteral("V_TA_UNIDADNEGOCIO"), nullptr, {}, nullptr, nullptr, {}, false, {});
        EXPECT_EQ(gConsulta().ValorDevuelto.toString(), c.expected) << c.name;
        EXPECT_TRUE(gConsulta().CampoDevuelto.isEmpty()) << c.name;
        ASSERT_EQ(modals().size(), 1) << c.name;
        EXPECT_EQ(modals()[0].title, QStringLiteral("Consulta...")) << c.name;
        ASSERT_EQ(trace.size(), 1) << c.name;
        EXPECT_EQ(trace[0], QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion "))
            << c.name;
    }
    // No dialog is kept once the search returns.
    EXPECT_EQ(gConsulta().dialogo(), nullptr);
}

TEST_F(LookupTest, DialogListsTheRowsAndStartsFromTheKey)
{
    openDemo();
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
        EXPECT_EQ(dlg->captions(), (QStringList{QStringLiteral("Descripcion"), QStringLiteral("Codigo")}));
        // The third argument seeds the search box.
        EXPECT_EQ(dlg->CmbSearch()->currentText(), QStringLiteral("SUCURSAL"));
        ASSERT_EQ(dlg->visibleRows(), 3);   // every row stays listed; the first match is selected
        EXPECT_EQ(dlg->cellText(0, 0), QStringLiteral("CASA CENTRAL"));
        // Every row stays listed and the first row matching "SUCURSAL" is selected, so accepting
        // returns code "2".
        EXPECT_EQ(dlg->selectedRow(), 1);
        EXPECT_EQ(dlg->cellText(1, 0), QStringLiteral("SUCURSAL NORTE"));
        EXPECT_FALSE(dlg->OrdenarPorLwv);   // the query has its own ORDER BY
        dlg->CmdAceptar_Click();            // the first row shown is selected
    });
    // The lowercase name still selects the column "Codigo", so the match is not case-sensitive.
    gConsulta().CampoDevuelto = QStringLiteral("codigo");
    gConsulta().ConsultaSearch(QStringLiteral("V_TA_UNIDADNEGOCIO"), nullptr, QStringLiteral("SUCURSAL"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QStringLiteral("2"));
}

TEST_F(LookupTest, FurtherColumnsComeBackInValoresAndTheCollectionIsEmptied)
{
    openDemo();
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), pickFirst(QStringLiteral("CASA")));
    // The engine's own collection: emptied, kept.
    gConsulta().CmpsDevueltos->Add(QStringLiteral("Descripcion"));
    // A field the table lacks still takes a slot in Valores, holding an empty value at Item(2).
    // Items are numbered from 1.
    gConsulta().CmpsDevueltos->Add(QStringLiteral("NoExiste"));
    gConsulta().ConsultaSearch(QStringLiteral("V_TA_UNIDADNEGOCIO"), &gConsulta().CmpsDevueltos);
    ASSERT_TRUE(gConsulta().Valores);
    ASSERT_EQ(gConsulta().Valores->Count(), 2);
    EXPECT_EQ(gConsulta().Valores->Item(1).toString(), QStringLiteral("CASA CENTRAL"));
    EXPECT_EQ(gConsulta().Valores->Item(2).toString(), QString());
    // No CampoDevuelto: the value returned is the last one added.
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    ASSERT_TRUE(gConsulta().CmpsDevueltos);
    // The engine's own collection is emptied but kept, so later searches can fill it again.
    EXPECT_EQ(gConsulta().CmpsDevueltos->Count(), 0);

    // A caller's own collection: emptied and its variable set to nothing.
    lookup::CollectionPtr mine = lookup::newCollection();
    mine->Add(QStringLiteral("Descripcion"));
    lookup::CollectionPtr shared = mine;
    gConsulta().ConsultaSearch(QStringLiteral("V_TA_UNIDADNEGOCIO"), &mine);
    EXPECT_EQ(mine, nullptr);
    EXPECT_EQ(shared->Count(), 0);
    // Only "Descripcion" was asked for, so it is both the last value and the one returned.
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QStringLiteral("CASA CENTRAL"));
}

TEST_F(LookupTest, TickedRowsComeBackInValores)
{
    openDemo();
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
        // "   1" and "   3" are pre-ticked by the default values.
        dlg->CmdAceptar_Click();
    });
    gConsulta().Checks = true;
    gConsulta().CampoDevuelto = QStringLiteral("Codigo");
    gConsulta().ValorDevuelto = QStringLiteral("previo");
    // The last argument lists the values ticked by default; they match the blank-padded codes "
    // 1" and "   3".
    gConsulta().ConsultaSearch(QStringLiteral("V_TA_UNIDADNEGOCIO"), nullptr, {}, nullptr, nullptr, {}, false,
                               QStringLiteral("1,3"));
    ASSERT_TRUE(gConsulta().Valores);
    ASSERT_EQ(gConsulta().Valores->Count(), 2);
    EXPECT_EQ(gConsulta().Valores->Item(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(gConsulta().Valores->Item(2).toString(), QStringLiteral("3"));
    // In tick mode the returned single value is the dialog's own empty value, not the prior
    // "previo".
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());   // a fresh dialog's value
    EXPECT_FALSE(gConsulta().Checks);
}

TEST_F(LookupTest, WhereAndSearchColumnAreWrittenBack)
{
    openDemo();
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) {
        qobject_cast<lookup::Lib_FrmCons3 *>(w)->CmdCancelar_Click();
    });
    QString campo, where = QStringLiteral("Codigo <> '   2'");
    // Passing campo and where by pointer makes the engine write back the definition's search
    // column and the wrapped condition.
    gConsulta().ConsultaSearch(QStringLiteral("V_TA_UnidadNegocio"), nullptr, {}, &campo, &where);
    EXPECT_EQ(campo, QStringLiteral("Descripcion"));
    EXPECT_EQ(where, QStringLiteral(" (Codigo <> '   2') "));
    ASSERT_EQ(trace.size(), 1);
    // The executed statement carries two trailing blanks.
    EXPECT_EQ(trace[0], QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock) WHERE (Codigo <> '   2') ORDER BY Descripcion  "));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    // A cancel with no fields requested leaves Valores null.
    EXPECT_EQ(gConsulta().Valores, nullptr);
}

TEST_F(LookupTest, EngineReadsItsSettingsOnCreation)
{
    config[QStringLiteral("MostrarStockenConsultas")] = QStringLiteral("SI");
    config[QStringLiteral("Stk_Nivel1")] = QStringLiteral("255");
    config[QStringLiteral("Stk_Nivel2")] = QString();
    // Dropping the globals makes the next gConsulta() build a fresh engine that reads these
    // settings.
    lookup::releaseGlobals();
    EXPECT_EQ(gConsulta().MuestraStock, QStringLiteral("SI"));
    EXPECT_EQ(gConsulta().StkNivel1.toString(), QStringLiteral("255"));
    EXPECT_EQ(gConsulta().StkNivel2.type(), vb::VarType::Long);
    EXPECT_EQ(gConsulta().StkNivel2.toLong(), 0);
    EXPECT_EQ(gConsulta().StkNivel3.toString(), QStringLiteral(" "));   // a missing key
    ASSERT_TRUE(gConsulta().CmpsDevueltos);
    EXPECT_EQ(gConsulta().CmpsDevueltos->Count(), 0);
}
