// The filter boxes: the lookup item per box, the account check on Enter, the
// lookups of the lookup command; and the editor closing into the cell it leaves.
#include "platform/ui/vkeys.h"
#include "sheet_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QRegularExpression>
#include <QTimer>

TEST_F(SheetTest, EnteringABoxTurnsTheLookupItemOnOnlyWhereThereIsALookup)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    struct Case {
        const char *field;
        bool lookup;
    };
    for (const Case &c : {Case{"FechaDesde", true}, Case{"ocdesde", false}, Case{"CuentaHasta", true},
                          Case{"usuario", false}, Case{"sucursal", true}}) {
        w.TxtFields_GotFocus(w.Campo(QLatin1String(c.field))->property("Index").toInt());
        EXPECT_EQ(w.barra()->ItemEnabled(QStringLiteral("CONSULTAR")), c.lookup) << c.field;
        EXPECT_EQ(w.campoActivo(), w.Campo(QLatin1String(c.field))) << c.field;
    }
    // Three blanks before the text: as many characters selected as the trimmed text has.
    sheet::CajaTexto *u = w.Campo(QStringLiteral("usuario"));
    u->setText(QStringLiteral("   abc"));
    w.TxtFields_GotFocus(5);
    EXPECT_EQ(u->selectionStart(), 0);
    EXPECT_EQ(u->selectedText(), QStringLiteral("   "));
}

TEST_F(SheetTest, EnterOnAnAccountBoxChecksTheAccount)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    sheet::CajaTexto *desde = w.Campo(QStringLiteral("CuentaDesde"));
    const int i = desde->property("Index").toInt();

    // An account that does not exist: the message, the flag set.
    desde->setText(QStringLiteral("999999"));
    w.TxtFields_KeyDown(i, ui::vbKeyReturn, 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("La cuenta ingresada es inexistente"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Operador..."));
    EXPECT_EQ(boxes()[0].style, int(ui::vbInformation));
    EXPECT_TRUE(w.cuentaInvalida());

    // An account typed by its optional code shows its main code; the flag clears.
    desde->setText(QStringLiteral("P0003"));
    w.TxtFields_KeyDown(i, ui::vbKeyReturn, 0);
    EXPECT_EQ(desde->text(), QStringLiteral("100003"));
    EXPECT_FALSE(w.cuentaInvalida());
    EXPECT_EQ(boxes().size(), 1);

    // An empty box is not checked.
    desde->setText(QString());
    w.TxtFields_KeyDown(i, ui::vbKeyReturn, 0);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_FALSE(w.cuentaInvalida());
}

TEST_F(SheetTest, LookupCommandServesTheBoxLastEntered)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    // Right click on an order-number box: no lookup.
    sheet::CajaTexto *oc = w.Campo(QStringLiteral("ocdesde"));
    oc->setText(QStringLiteral("12"));
    w.TxtFields_MouseDown(oc->property("Index").toInt(), 2, 0);
    EXPECT_EQ(oc->text(), QStringLiteral("12"));
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::DatePick).isEmpty());

    // Right click on a date box: the date picker; its date goes into the box.
    sheet::CajaTexto *fecha = w.Campo(QStringLiteral("FechaDesde"));
    scripted.pushDate(QDate(2024, 5, 17));
    w.TxtFields_MouseDown(fecha->property("Index").toInt(), 2, 0);
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::DatePick).size(), 1);
    EXPECT_EQ(fecha->text(), QStringLiteral("17/05/2024"));

    // A cancelled account lookup empties the box.
    sheet::CajaTexto *cuenta = w.Campo(QStringLiteral("CuentaHasta"));
    cuenta->setText(QStringLiteral("100001"));
    w.TxtFields_GotFocus(cuenta->property("Index").toInt());   // the user is in the box
    QString comando = QStringLiteral("CONSULTAR");
    w.UtilZel1_click(comando);
    EXPECT_EQ(cuenta->text(), QString());
}

// An edit left without Enter writes nothing, and the cell keeps the stored value
// it showed: by another cell, by a filter box and coming back to the grid.
TEST_F(SheetTest, LeavingAnEditedCellWithoutEnterKeepsTheStoredValue)
{
    sheet::Frm_Orbeliaoc &w = start(20);
    ejecutar(w);
    ui::FlexGrid *g = w.grilla();
    const QStringList grilla = column(w, 6);
    struct Case {
        const char *name;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"another cell", [&] { g->setRow(4); }},
        {"a filter box, then the grid again", [&] {
             w.Campo(QStringLiteral("usuario"))->setFocus();
             g->setRow(5);
             emit g->GotFocus();
         }},
    };
    for (const Case &c : cases) {
        g->setRow(2);
        g->setCol(6);
        trace.clear();
        int a = '3';
        emit g->KeyPress(a);
        ASSERT_TRUE(w.editorCelda()->isVisibleTo(&w)) << c.name;
        c.leave();
        EXPECT_FALSE(w.editorCelda()->isVisibleTo(&w)) << c.name;
        EXPECT_EQ(column(w, 6), grilla) << c.name;
        EXPECT_TRUE(trace.filter(QRegularExpression(QStringLiteral("^UPDATE "))).isEmpty()) << c.name;
    }
}

TEST_F(SheetTest, ReportWritesTheGridAsAnHtmlTable)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ejecutar(w);
    const int filas = w.grilla()->Rows() - 1;
    ASSERT_GT(filas, 0);
    QString comando = QStringLiteral("REPORTE");
    w.UtilZel1_click(comando);
    const QByteArray bytes = testsupport::readBytes(folder.file(QStringLiteral("pcc.xls")));
    const QList<QByteArray> lineas = bytes.split('\n');
    ASSERT_EQ(lineas.size() - 1, 13 + 8 + filas + 4);
    EXPECT_EQ(lineas[0], QByteArray("<html>\r"));
    EXPECT_EQ(lineas[19], QByteArray("<TH bgcolor = \"yellow\">........................IDDEPOSITODESTINO........................\r"));
    EXPECT_FALSE(bytes.contains("USUARIO"));
    EXPECT_EQ(lineas.last(), QByteArray());
    EXPECT_EQ(lineas[lineas.size() - 2], QByteArray("</HTML>\r"));
    ASSERT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::ShellOpen).size(), 1);
}

TEST_F(SheetTest, ModificarNeedsAnOrderAndWaitsForTheProgram)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    ejecutar(w);
    w.botonModificar()->click();   // the header row is current after a query
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al Usuario"));
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess).isEmpty());

    w.grilla()->setRow(1);
    testsupport::writeBytes(folder.file(QStringLiteral("compras")), "#!/bin/sh\n");
    scripted.pushProcess(2, 0);
    // While the program runs the sheet shows that it waits.
    bool visto = false;
    QTimer::singleShot(0, &w, [&] {
        visto = true;
        EXPECT_TRUE(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        for (QWidget *c : {static_cast<QWidget *>(w.barra()), static_cast<QWidget *>(w.botonModificar()),
                           static_cast<QWidget *>(w.botonEjecutar()), static_cast<QWidget *>(w.botonRepetir())})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    });
    w.botonModificar()->click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.botonModificar()->isEnabled());
    EXPECT_TRUE(w.barra()->isEnabled());
    const auto starts = scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].text.endsWith(QLatin1String("/compras")));
    const QString id = w.grilla()->TextMatrix(1, 1).trimmed();
    EXPECT_TRUE(starts[0].environment.value(0).contains(QStringLiteral("@ParametroAdicional=OC ") + id
                                                 + w.grilla()->TextMatrix(1, 3) + QLatin1Char(';')));
    // Each one-second poll waits with the window's events running, never asleep.
    EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::Pause).size(), 3);
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::Sleep).isEmpty());
}
