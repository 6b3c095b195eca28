// The tree lookup: the hierarchy read from the codes (both builders), the
// search as the user types, F5 on the server, ticks spread to six generations,
// what "&Aceptar" returns per return field, "&Cancelar", and a parent that a
// user without the administrator flag may not list. Keys are real key events
// sent to the focused widget.
#include "lookup/arbol_codigos.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup_fixture.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QTest>

using lookup::gConsulta;
using lookup::Lib_FrmCons3Tree;

// Each expected entry is the index of that code's parent, -1 for the root and -2 for a repeated
// code. Only earlier codes count as parents: in "a child before its parent", "0101" comes before
// "01" and so hangs from the root, while "010101" takes "0101" at index 0, its longest present
// beginning. In "blanks are part of the code", "12" hangs from "1" at index 1, because "1 " is no
// beginning of it.
TEST(ArbolCodigos, ParentsByTheLongestPresentBeginning)
{
    struct Case {
        const char *name;
        std::vector<QString> codigos;
        std::vector<int> padres;
    };
    const Case cases[] = {
        {"two levels", {"01", "0101", "0102", "02", "0201"}, {-1, 0, 0, -1, 3}},
        {"no present beginning: the root", {"1", "2", "35"}, {-1, -1, -1}},
        {"a child before its parent", {"0101", "01", "010101"}, {-1, -1, 0}},
        {"skips a missing level", {"01", "010101"}, {-1, 0}},
        {"letter case ignored", {"AB", "ab1", "Ab1x"}, {-1, 0, 1}},
        {"a repeated code hangs nowhere", {"01", "01", "0101"}, {-1, -2, 0}},
        {"blanks are part of the code", {"1 ", "1", "12"}, {-1, -1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookup::PadresAutomaticos(c.codigos), c.padres) << c.name;
}

// The typed text becomes a LIKE condition on Descripcion with each quote doubled ("o'x" gives
// '%o''x%'). An existing condition is put in parentheses and joined with AND, so an OR inside it
// stays whole. The new condition goes before the statement's own ORDER BY, or before a trailing
// comment or ";". Each branch of a UNION gets it.
TEST(ArbolCodigos, F5PutsTheConditionBeforeTheOrdering)
{
    struct Case {
        const char *sql, *texto, *nueva;
    };
    const Case cases[] = {
        {"SELECT C, Descripcion FROM T ORDER BY C", "abc",
         "SELECT C, Descripcion FROM T WHERE (Descripcion LIKE '%abc%') ORDER BY C"},
        {"SELECT C, Descripcion FROM T WHERE X = 1 order by C", "abc",
         "SELECT C, Descripcion FROM T WHERE (X = 1) AND (Descripcion LIKE '%abc%') order by C"},
        {"SELECT C, Descripcion FROM T", "abc", "SELECT C, Descripcion FROM T WHERE (Descripcion LIKE '%abc%')"},
        {"SELECT C, Descripcion FROM T", "o'x", "SELECT C, Descripcion FROM T WHERE (Descripcion LIKE '%o''x%')"},
        // A sub-query's ORDER BY and a literal's "order by" are not the statement's.
        {"SELECT C, (SELECT TOP 1 C FROM U WHERE U.C < T.C ORDER BY C DESC) AS R FROM T Where C<>'' ORDER BY C", "x",
         "SELECT C, (SELECT TOP 1 C FROM U WHERE U.C < T.C ORDER BY C DESC) AS R FROM T Where (C<>'') AND "
         "(Descripcion LIKE '%x%') ORDER BY C"},
        {"SELECT C, Descripcion FROM T WHERE X = 1 UNION SELECT C, Descripcion FROM U ORDER BY C", "abc",
         "SELECT C, Descripcion FROM T WHERE (X = 1) AND (Descripcion LIKE '%abc%') UNION SELECT C, Descripcion FROM U "
         "WHERE (Descripcion LIKE '%abc%') ORDER BY C"},
        {"SELECT C, Descripcion FROM T  where Descripcion LIKE '%order by%' ORDER BY C", "x; DELETE FROM T --",
         "SELECT C, Descripcion FROM T  where (Descripcion LIKE '%order by%') AND (Descripcion LIKE "
         "'%x; DELETE FROM T --%') ORDER BY C"},
        // The tree's statement with an OR of its own, a trailing comment or a final ";".
        {"SELECT C, Descripcion FROM T WHERE X = 1 OR X = 2", "abc",
         "SELECT C, Descripcion FROM T WHERE (X = 1 OR X = 2) AND (Descripcion LIKE '%abc%')"},
        {"SELECT C, Descripcion FROM T -- todos;", "abc", "SELECT C, Descripcion FROM T WHERE (Descripcion LIKE '%abc%') -- todos;"},
        {"SELECT C, Descripcion FROM T ORDER BY C;", "abc", "SELECT C, Descripcion FROM T WHERE (Descripcion LIKE '%abc%') ORDER BY C;"},
    };
    // Compared as std::string so that a failure prints both statements in full.
    for (const Case &c : cases)
        EXPECT_EQ(lookup::ConsultaArbolF5(QLatin1String(c.sql), QLatin1String(c.texto)).toStdString(), c.nueva);
}

namespace {

// Key events go to whatever widget has focus, as a user's keys would, so a key sent after a focus
// move reaches the new widget.
QWidget *foco() { return QApplication::focusWidget(); }

// Casts the modal widget to the tree dialog, then activates it and waits until it is active so
// that the key events that follow reach its focused widget.
Lib_FrmCons3Tree *dialogo(QWidget *w)
{
    auto *dlg = qobject_cast<Lib_FrmCons3Tree *>(w);
    EXPECT_NE(dlg, nullptr);
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
    return dlg;
}

// A node's key is "A" followed by its code, so the code is given the same prefix before comparing.
// Returns nullptr when no node has the code.
QTreeWidgetItem *nodo(Lib_FrmCons3Tree *dlg, const QString &codigo)
{
    for (QTreeWidgetItem *n : dlg->nodos())
        if (Lib_FrmCons3Tree::clave(n) == QLatin1Char('A') + codigo)
            return n;
    return nullptr;
}

} // namespace

// Each test opens the demo database and creates an empty T_ARBOL whose two columns use the SQLSRV
// collation.
class ArbolTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        openDemo();
        ejecutar("CREATE TABLE T_ARBOL (Codigo varchar(20) COLLATE SQLSRV, Descripcion varchar(50) COLLATE SQLSRV)");
    }
    void ejecutar(const char *sentencia) { data::gDB().EjecutaConsultaSQL(QLatin1String(sentencia)); }
    // Replaces every row of V_TA_FAMILIAS with one family per code, described as "FAMILIA <code>".
    void familias(const QStringList &codigos)
    {
        ejecutar("DELETE FROM V_TA_FAMILIAS");
        for (const QString &c : codigos)
            data::gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_FAMILIAS VALUES ('%1', 'FAMILIA %1')").arg(c));
    }
    // Only adds rows, so a test that builds several trees must empty T_ARBOL between them.
    void arbol(const QStringList &codigos)
    {
        for (const QString &c : codigos)
            data::gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_ARBOL VALUES ('%1', 'RAMA %1')").arg(c));
    }
    // Runs the engine's tree lookup over `sql` with `script` as the user.
    void consultar(const QString &sql, const std::function<void(Lib_FrmCons3Tree *)> &script,
                   const QString &campo = {}, bool checks = false)
    {
        // The script must be registered before the call, because the dialog is modal and runs the
        // script while ConsultaSearch is still running. Capturing `script` by reference holds only
        // because the dialog has closed by the time consultar returns.
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3Tree"), [&](QWidget *w) { script(dialogo(w)); });
        // The return field and the tick mode are read from the shared lookup state, so they are
        // set before each call. A test later checks that the lookup resets them.
        gConsulta().CampoDevuelto = campo;
        gConsulta().Checks = checks;
        gConsulta().ConsultaSearch(sql, nullptr, {}, nullptr, nullptr, {}, true);
    }
    static const QString kArbol;
};

const QString ArbolTest::kArbol = QStringLiteral("SELECT Codigo, Descripcion FROM T_ARBOL ORDER BY Codigo");

// The same codes are loaded into both T_ARBOL and the families. In the structure text, parentheses
// hold the children of a node and commas separate siblings. The two builders differ only in "no
// present beginning": the automatic tree keeps "35" at the top, while the families tree puts it
// under "2".
TEST_F(ArbolTest, BothBuildersReadTheHierarchyFromTheCodes)
{
    struct Case {
        const char *name;
        QStringList codigos;
        QString automatico, familias;
    };
    const Case cases[] = {
        {"two levels", {"01", "0101", "0102", "02", "0201"}, "(01(0101,0102),02(0201))", "(01(0101,0102),02(0201))"},
        {"no present beginning", {"1", "2", "35"}, "(1,2,35)", "(1,2(35))"},
        {"nothing", {}, "", ""},
    };
    for (const Case &c : cases) {
        // arbol() only adds rows, so each case starts from an empty table.
        ejecutar("DELETE FROM T_ARBOL");
        arbol(c.codigos);
        familias(c.codigos);
        QString automatico, porFamilias, texto;
        consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
            automatico = dlg->estructura();
            // The root node reads "Consulta..." and is expanded when the dialog opens.
            EXPECT_EQ(dlg->TreeV()->topLevelItem(0)->text(0), QStringLiteral("Consulta..."));
            EXPECT_TRUE(dlg->TreeV()->topLevelItem(0)->isExpanded());
            // A node's text is its code, " - " and its description.
            if (QTreeWidgetItem *n = nodo(dlg, QStringLiteral("0101")))
                texto = n->text(0);
            dlg->CmdCancelar()->click();
        });
        consultar(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), [&](Lib_FrmCons3Tree *dlg) {
            porFamilias = dlg->estructura();
            // The families tree runs the families statement with every "@Admin_" removed, not the
            // statement passed to the lookup.
            EXPECT_EQ(dlg->sql, lookup::ConsultaFamilias().replace(QStringLiteral("@Admin_"), QString()));
            dlg->CmdCancelar()->click();
        });
        EXPECT_EQ(automatico, c.automatico) << c.name;
        EXPECT_EQ(porFamilias, c.familias) << c.name;
        if (c.codigos.contains(QStringLiteral("0101"))) {
            EXPECT_EQ(texto, QStringLiteral("0101 - RAMA 0101")) << c.name;
        }
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// A user without the administrator flag reads the families through SS_V_TA_FAMILIAS. Here that
// view leaves out '02', so "0201" finds no parent it may list and hangs directly under the root.
TEST_F(ArbolTest, AParentTheUserMayNotListLeavesItsFamilyUnderTheRoot)
{
    ejecutar("DROP VIEW SS_V_TA_FAMILIAS");
    ejecutar("CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS WHERE IdFamilia <> '02'");
    familias({"01", "0101", "02", "0201"});
    data::gDB().gEsAdmin = false;
    QString estructura;
    consultar(QStringLiteral("v_ta_familias"), [&](Lib_FrmCons3Tree *dlg) {
        estructura = dlg->estructura();
        dlg->CmdCancelar()->click();
    });
    EXPECT_EQ(estructura, QStringLiteral("(01(0101),0201)"));
    EXPECT_TRUE(boxes().isEmpty());
}

// Focus starts in the search box. Each text is typed fresh after the box is cleared. A match may
// be on the code or, ignoring letter case, on the description ("rama 02" selects "02"). Typing "c"
// or "Consulta" selects the root, whose key is "A" alone.
TEST_F(ArbolTest, TypingSelectsAndArrowKeysMoveToTheTree)
{
    arbol({"01", "0101", "02", "03-A"});
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        EXPECT_EQ(foco(), dlg->CmbSearch());
        struct Case {
            const char *texto, *clave;
        };
        const Case cases[] = {{"c", "A"}, {"Consulta", "A"}, {"0101", "A0101"}, {"rama 02", "A02"}, {"02", "A02"},
                             {"03-a", "A03-A"}};   // a code with a dash is matched whole
        for (const Case &c : cases) {
            dlg->CmbSearch()->lineEdit()->clear();
            QTest::keyClicks(foco(), QLatin1String(c.texto));
            EXPECT_EQ(Lib_FrmCons3Tree::clave(dlg->TreeV()->currentItem()), QLatin1String(c.clave)) << c.texto;
        }
        // No match: the selection stays.
        QTest::keyClicks(foco(), QStringLiteral("zz"));
        EXPECT_EQ(Lib_FrmCons3Tree::clave(dlg->TreeV()->currentItem()), QStringLiteral("A03-A"));
        // The first Down only moves focus from the search box to the tree, so the selected node
        // stays the same.
        QTest::keyClick(foco(), Qt::Key_Down);
        EXPECT_EQ(foco(), dlg->TreeV());
        EXPECT_EQ(Lib_FrmCons3Tree::clave(dlg->TreeV()->currentItem()), QStringLiteral("A03-A"));   // the key went no further
        dlg->CmdCancelar()->click();
    });
}

// F5 sends the narrowed statement to the server. Only the row whose description holds "abc" comes
// back, so "0101" is left at the top with no parent.
TEST_F(ArbolTest, F5NarrowsTheQueryOnTheServer)
{
    arbol({"01", "0101", "02"});
    ejecutar("UPDATE T_ARBOL SET Descripcion = 'TORNILLOS ABC' WHERE Codigo = '0101'");
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        QTest::keyClicks(foco(), QStringLiteral("abc"));
        // Cleared so that the first statement recorded afterwards is the one F5 sent.
        trace.clear();
        QTest::keyClick(foco(), Qt::Key_F5);
        EXPECT_EQ(dlg->sql, QStringLiteral("SELECT Codigo, Descripcion FROM T_ARBOL WHERE (Descripcion LIKE '%abc%') "
                                           "ORDER BY Codigo"));
        EXPECT_EQ(trace.value(0), dlg->sql);
        // The search box is emptied once F5 has run.
        EXPECT_EQ(dlg->CmbSearch()->currentText(), QString());
        EXPECT_EQ(dlg->estructura(), QStringLiteral("(0101)"));
        dlg->CmdCancelar()->click();
    });
    // On the families tree F5 reloads the whole tree.
    familias({"01", "0101"});
    // For the families tree the typed text is not used, and F5 rebuilds the whole tree.
    consultar(QStringLiteral("v_ta_familias"), [&](Lib_FrmCons3Tree *dlg) {
        QTest::keyClicks(foco(), QStringLiteral("nada"));
        QTest::keyClick(foco(), Qt::Key_F5);
        EXPECT_EQ(dlg->estructura(), QStringLiteral("(01(0101))"));
        dlg->CmdCancelar()->click();
    });
}

// Tick order: "12345678" first; then "1", which spreads down to "1234567"; then "1" is unticked
// and the spread is undone; then "1" is ticked again. All eight chain nodes end ticked because the
// eighth kept its own tick. "9" stays unticked.
TEST_F(ArbolTest, AUsersTickReachesTheSixthGeneration)
{
    // Eight generations under the root: "1", "12", ... "12345678".
    QStringList cadena;
    for (int n = 1; n <= 8; ++n)
        cadena << QStringLiteral("12345678").left(n);
    arbol(cadena);
    ejecutar("INSERT INTO T_ARBOL VALUES ('9', 'OTRA')");
    QStringList tildados;
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        QTreeWidgetItem *siete = nodo(dlg, QStringLiteral("1234567"));
        QTreeWidgetItem *ocho = nodo(dlg, QStringLiteral("12345678"));
        ASSERT_TRUE(siete && ocho);
        dlg->TreeV()->expandAll();
        // The seventh generation below "1" keeps its own tick.
        dlg->TreeV()->setFocus();
        dlg->TreeV()->setCurrentItem(ocho);
        QTest::keyClick(foco(), Qt::Key_Space);
        ASSERT_EQ(ocho->checkState(0), Qt::Checked);
        dlg->TreeV()->setCurrentItem(nodo(dlg, QStringLiteral("1")));
        QTest::keyClick(foco(), Qt::Key_Space);
        QTest::keyClick(foco(), Qt::Key_Space);   // untick: the spread undoes itself
        QTest::keyClick(foco(), Qt::Key_Space);
        for (QTreeWidgetItem *n : dlg->nodos())
            if (n->checkState(0) == Qt::Checked)
                tildados << lookup::Lib_FrmCons3Tree::clave(n).mid(1);
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("IDFAMILIA"), true);
    EXPECT_EQ(tildados, (QStringList{"1", "12", "123", "1234", "12345", "123456", "1234567", "12345678"}));
    ASSERT_TRUE(gConsulta().Valores);
    // Every ticked node comes back in the collection, "1" first; the collection is read from index
    // 1.
    EXPECT_EQ(gConsulta().Valores->Count(), 8);
    EXPECT_EQ(gConsulta().Valores->Item(1).toString(), QStringLiteral("1"));
    // Accepting resets the tick mode and the return field in the shared state.
    EXPECT_FALSE(gConsulta().Checks);
    EXPECT_TRUE(gConsulta().CampoDevuelto.isEmpty());
}

// Ticking "1" reaches "1234567", the sixth generation below it, but not "12345678", the seventh.
// Cancelling leaves no collection.
TEST_F(ArbolTest, ATickOnANodeSpreadsSixGenerationsDown)
{
    QStringList cadena;
    for (int n = 1; n <= 8; ++n)
        cadena << QStringLiteral("12345678").left(n);
    arbol(cadena);
    QStringList tildados;
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        dlg->TreeV()->setFocus();
        dlg->TreeV()->setCurrentItem(nodo(dlg, QStringLiteral("1")));
        QTest::keyClick(foco(), Qt::Key_Space);
        for (QTreeWidgetItem *n : dlg->nodos())
            if (n->checkState(0) == Qt::Checked)
                tildados << lookup::Lib_FrmCons3Tree::clave(n).mid(1);
        dlg->CmdCancelar()->click();
    }, QStringLiteral("IDFAMILIA"), true);
    EXPECT_EQ(tildados, (QStringList{"1", "12", "123", "1234", "12345", "123456", "1234567"}));
    EXPECT_EQ(gConsulta().Valores, nullptr);
}

// For "1000" the search selects "100001". The lowercase "codigo" is accepted, so the return field
// is matched without regard to letter case. When nothing is ticked, a collection is still
// returned, but it is empty.
TEST_F(ArbolTest, AcceptReturnsByTheReturnField)
{
    // "1" is a cost centre, "100001" an account, "ZZ" neither.
    arbol({"1", "100001", "ZZ"});
    struct Case {
        const char *name, *campo, *buscar;
        QString valor;
    };
    const Case cases[] = {
        {"cost centre", "CODIGO", "1", "1"},
        {"account", "codigo", "1000", "100001"},
        {"neither", "CODIGO", "ZZ", ""},
        {"the root", "CODIGO", "Consulta", ""},
        {"not a family", "IDFAMILIA", "ZZ", ""},
    };
    for (const Case &c : cases) {
        // Preset so that an empty result shows that the lookup overwrote the value.
        gConsulta().ValorDevuelto = QStringLiteral("<antes>");
        consultar(kArbol, [&](Lib_FrmCons3Tree *) {
            QTest::keyClicks(foco(), QLatin1String(c.buscar));
            QTest::keyClick(foco(), Qt::Key_Return);
        }, QLatin1String(c.campo));
        EXPECT_EQ(gConsulta().ValorDevuelto.toString(), c.valor) << c.name;
        ASSERT_TRUE(gConsulta().Valores) << c.name;
        EXPECT_EQ(gConsulta().Valores->Count(), 0) << c.name;
    }
    // Any other return field leaves the dialog's value as it was.
    QString valor;
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        dlg->ValorDevuelto = QStringLiteral("<antes>");
        QTest::keyClicks(foco(), QStringLiteral("ZZ"));
        QTest::keyClick(foco(), Qt::Key_Return);
        valor = dlg->ValorDevuelto.toString();
    }, QStringLiteral("OTRO"));
    EXPECT_EQ(valor, QStringLiteral("<antes>"));
    EXPECT_TRUE(boxes().isEmpty());
    // Nothing selected: the error box; ignore gives "".
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        dlg->ValorDevuelto = QStringLiteral("<antes>");
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("CODIGO"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    ASSERT_EQ(boxes().size(), 1);
    scripted.clearRecords();
    // Esc cancels: "" and no collection, nor the quantities of an earlier list lookup.
    gConsulta().Valores = std::make_shared<lookup::Collection>();
    gConsulta().Cantidades = std::make_shared<lookup::Collection>();
    consultar(kArbol, [&](Lib_FrmCons3Tree *) { QTest::keyClick(foco(), Qt::Key_Escape); }, QStringLiteral("CODIGO"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    EXPECT_EQ(gConsulta().Valores, nullptr);
    EXPECT_EQ(gConsulta().Cantidades, nullptr);
    EXPECT_TRUE(boxes().isEmpty());
}

// T_ARBOL gets the stored positions plus "A0103", which MA_POSICIONES lacks. Trace of the ticks:
// "A01" spreads to its three children; the root ticks everything; unticking "A" clears "A", "A01"
// and its children; "A0103" is ticked again. Of the ticked nodes (root, "B", "B01", "A0103"), the
// root is not returned and "A0103" is dropped as no stored position, which leaves "B" and "B01".
TEST_F(ArbolTest, TickedPositionsComeBackAsStoredWhenTheyExist)
{
    ejecutar("INSERT INTO T_ARBOL SELECT IDPOSICION, Descripcion FROM MA_POSICIONES");
    ejecutar("INSERT INTO T_ARBOL VALUES ('A0103', 'NO EXISTE')");
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        EXPECT_EQ(dlg->estructura(), QStringLiteral("(A(A01(A0101,A0102,A0103)),B(B01))"));
        dlg->TreeV()->setFocus();
        dlg->TreeV()->setCurrentItem(nodo(dlg, QStringLiteral("A01")));
        QTest::keyClick(foco(), Qt::Key_Space);
        dlg->TreeV()->setCurrentItem(dlg->nodos().front());
        QTest::keyClick(foco(), Qt::Key_Space);   // the root: everything
        dlg->TreeV()->setCurrentItem(nodo(dlg, QStringLiteral("A")));
        QTest::keyClick(foco(), Qt::Key_Space);   // "A" and below untick
        dlg->TreeV()->setCurrentItem(nodo(dlg, QStringLiteral("A0103")));
        QTest::keyClick(foco(), Qt::Key_Space);
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("IDPOSICION"), true);
    ASSERT_TRUE(gConsulta().Valores);
    QStringList valores;
    for (const vb::Variant &v : gConsulta().Valores->items())
        valores << v.toString();
    EXPECT_EQ(valores, (QStringList{"B", "B01"}));
}

TEST_F(ArbolTest, ARowThatCannotBeAddedIsReportedAndTheAnswerDecides)
{
    // Two rows cannot be added to the tree: the second "01" and the row with a NULL code. Each of
    // them raises a box.
    ejecutar("INSERT INTO T_ARBOL VALUES ('01', 'UNO'), ('01', 'OTRA VEZ'), (NULL, 'SIN CODIGO'), ('0101', 'HIJA')");
    const QString sinOrden = QStringLiteral("SELECT Codigo, Descripcion FROM T_ARBOL");
    struct Case {
        const char *name;
        QList<int> respuestas;
        QString estructura;
        int cajas;
    };
    // Ignoring both boxes keeps "0101" under "01". Aborting at the first box stops the load,
    // leaving only "01".
    const Case cases[] = {
        {"ignore goes on with the next row", {ui::vbIgnore, ui::vbIgnore}, "(01(0101))", 2},
        {"abort keeps the tree built so far", {ui::vbAbort}, "(01)", 1},
    };
    for (const Case &c : cases) {
        scripted.clearRecords();
        for (int r : c.respuestas)
            scripted.pushMsgBoxAnswer(r);
        QString estructura;
        consultar(sinOrden, [&](Lib_FrmCons3Tree *dlg) {
            estructura = dlg->estructura();
            dlg->CmdCancelar()->click();
        });
        EXPECT_EQ(estructura, c.estructura) << c.name;
        EXPECT_EQ(boxes().size(), c.cajas) << c.name;
    }
}

TEST_F(ArbolTest, TextsFitAndEnterPressesTheFocusedButton)
{
    arbol({"01", "0101"});
    // Makes "0101" a cost centre, so accepting it under "CODIGO" has a value to return, as the
    // second lookup shows.
    ejecutar("INSERT INTO TA_CCOSTO VALUES ('0101', 'RAMA')");
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        const QStringList cortados = testsupport::textosCortados(dlg);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        QTest::keyClicks(foco(), QStringLiteral("0101"));
        // Tab to the tree, to "&Aceptar", to "&Cancelar": Enter there cancels.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(foco(), Qt::Key_Tab);
        EXPECT_EQ(foco(), dlg->CmdCancelar());
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("CODIGO"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QString());
    EXPECT_EQ(gConsulta().Valores, nullptr);
    // Enter in the tree accepts the selected node.
    consultar(kArbol, [&](Lib_FrmCons3Tree *dlg) {
        QTest::keyClicks(foco(), QStringLiteral("0101"));
        QTest::keyClick(foco(), Qt::Key_Tab);
        EXPECT_EQ(foco(), dlg->TreeV());
        QTest::keyClick(foco(), Qt::Key_Return);
    }, QStringLiteral("CODIGO"));
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QStringLiteral("0101"));
}
