// Search as the user types, and the pick that hands the code to the host.
#include "codesearch/sentencias.h"
#include "codesearch_fixture.h"
#include "platform/ui/twips.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

using codesearchtest::CodeSearchTest;

// Drives the code-search control through its real widgets. Each test opens a database holding two
// small tables, shows the control and waits until its window is active, so that key clicks reach
// the focused widget. Typing into the text box leads to a search whose rows fill the list. Enter,
// the accept image, the clear image or Escape raise CodigoObtenido, and the slot connected here
// copies Codigo into obtenidos at each emission, so the order of handed-back codes can be checked.
// The fixture's statement trace, counted by busquedas, tells whether a search ran. Its scripted
// message boxes record each notice and give the answer queued for the next box.
class BusquedaTest : public CodeSearchTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it creates the database file, opens admin and installs
        // the trace, and the tables below are created through admin.
        CodeSearchTest::SetUp();
        // Rubro codes are stored right-aligned in four characters ('   1', '  12'), which is the
        // form FmtLeerCodigo gives numeric codes. The article codes have twenty and thirteen
        // digits, so a list line must carry the whole code. The doubled quote in O''Brien is SQL
        // literal syntax and is stored as O'Brien.
        admin->Execute(QStringLiteral(
            "CREATE TABLE V_TA_Rubros (IdRubro varchar(4) NOT NULL PRIMARY KEY, Descripcion varchar(50))\n"
            "CREATE TABLE MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(100))\n"
            "INSERT INTO V_TA_Rubros VALUES ('   1', 'Tornillos cabeza'), ('   2', 'Cabeza tornillos'),"
            " ('   3', 'Tornillos allen'), ('  12', 'Herramientas'), ('  13', 'O''Brien repuestos')\n"
            "INSERT INTO MA_ARTICULOS VALUES ('12345678901234567890', 'TUERCA 1/2'), ('7790001000012', 'ACEITE')"));
        // control() hands the control the fixture's connection string, so its searches read this
        // same file.
        c = control();
        c->show();
        c->activateWindow();
        // Key clicks go to QApplication::focusWidget, which becomes the text box only once the
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.get()));
        // Codigo is copied at the moment the signal fires, so a later change to it does not alter
        // what was recorded.
        QObject::connect(c.get(), &codesearch::BusquedaCodigo::CodigoObtenido, [this] { obtenidos << c->Codigo; });
    }

    // Types the text into the focused widget and lets the queued search run.
    void teclear(const QString &texto)
    {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        QCoreApplication::processEvents();
    }

    // Reads each list line from its UserRole + 1 data rather than its display text; this data
    // holds the description that a click puts into the box.
    QStringList lineas() const
    {
        QStringList out;
        for (int i = 0; i < c->LstBusqueda()->count(); ++i)
            out << c->LstBusqueda()->item(i)->data(Qt::UserRole + 1).toString();
        return out;
    }

    int busquedas() const
    {
        // Only search statements begin with "SELECT TOP 100", as SentenciaBusqueda builds them, so
        // traced procedure calls and other statements are not counted.
        return int(std::count_if(trace.begin(), trace.end(), [](const QString &s) { return s.startsWith(QLatin1String("SELECT TOP 100")); }));
    }

    std::unique_ptr<codesearch::BusquedaCodigo> c;
    // Codes handed back through CodigoObtenido, in the order they were raised.
    QStringList obtenidos;
};

// SentenciaBusqueda turns the blank in "tor cab'" into %, so any run of characters may stand
// between the words. It doubles the quote, keeping the whole typed text one LIKE literal that is
// matched against both fields, and appends the filter after the closing parenthesis.
TEST(SentenciaBusqueda, TheTypedTextIsOneLiteralAndBlanksMatchAnyRun)
{
    codesearch::Configuracion k;
    k.tabla = QStringLiteral("V_TA_Rubros");
    k.campoDescripcion = QStringLiteral("DESCRIPCION");
    k.campoCodigo = QStringLiteral("IDRubro");
    k.filtroTabla = QStringLiteral("and Activo = 1");
    EXPECT_EQ(codesearch::SentenciaBusqueda(k, QStringLiteral("tor cab'"), QString()),
              QStringLiteral("SELECT TOP 100 DESCRIPCION, IDRubro FROM V_TA_Rubros WHERE (DESCRIPCION LIKE '%tor%cab''%'"
                             " OR IDRubro LIKE '%tor%cab''%') and Activo = 1 ORDER BY DESCRIPCION"));
    // For ma_modelos the table name comes out upper-case and only NOMBRE is selected and grouped;
    // the code field and the filter set above do not appear.
    k.tabla = QStringLiteral("ma_modelos");
    EXPECT_EQ(codesearch::SentenciaBusqueda(k, QStringLiteral("gol"), QString()),
              QStringLiteral("SELECT TOP 100 NOMBRE FROM MA_MODELOS WHERE NOMBRE LIKE '%gol%' GROUP BY NOMBRE"));
    // A third argument "3" comes out right-aligned to four characters in an idlista condition
    // placed before WHERE.
    EXPECT_TRUE(codesearch::SentenciaBusqueda(k, QStringLiteral("x"), QStringLiteral("3"))
                    .contains(QStringLiteral("AND idlista = '   3' WHERE")));
}

// Every text of the code mode shows whole at the faces the control names, laid
// out at its designed size: the typed text in its box and the glyphs that accept,
// add and clear.
TEST_F(BusquedaTest, EveryTextOfTheCodeModeFits)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    // The designed size is given in twips and converted to pixels for the screen.
    c->resize(ui::twipsToPixels(3930), ui::twipsToPixels(3780));
    c->TxtBusqueda()->setFocus();
    teclear(QStringLiteral("O'Brien rep"));
    ASSERT_EQ(lineas(), QStringList{QStringLiteral("O'Brien repuestos")});
    ASSERT_TRUE(c->IMGOK()->isVisibleTo(c.get()));
    ASSERT_TRUE(c->ImgX()->isVisibleTo(c.get()));
    // textosCortados lists the texts drawn cut short; an empty list means each one fits.
    EXPECT_EQ(testsupport::textosCortados(c.get()), QStringList());
}

TEST_F(BusquedaTest, TypingListsTheMatchingRowsAndTheWordsInTheirOrder)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    c->TxtBusqueda()->setFocus();
    // "tor cab" becomes '%tor%cab%', which matches "Tornillos cabeza" but not "Cabeza tornillos",
    // because the words must appear in the typed order.
    teclear(QStringLiteral("tor cab"));
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("Tornillos cabeza")});
    // Typing sets TextoIngresado and CodigoNoConfirmado to the typed text, while Buscar, the
    // host's own search text, stays empty.
    EXPECT_EQ(c->TextoIngresado, QStringLiteral("tor cab"));
    EXPECT_EQ(c->CodigoNoConfirmado, QStringLiteral("tor cab"));
    EXPECT_EQ(c->Buscar, QString());
    c->TxtBusqueda()->clear();
    // The typed apostrophe finds the stored O'Brien because it is doubled inside the literal.
    teclear(QStringLiteral("o'b"));
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("O'Brien repuestos")});
    c->TxtBusqueda()->clear();
    teclear(QStringLiteral("12"));          // a numeric code, stored right-aligned
    // '%12%' matches only the code '  12'; the code '   1' holds no "12", and no description does
    // either.
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("Herramientas")});
    // Each of these texts is searched as a plain literal and matches no row.
    for (const char *hostil : {"' or 1=1 --", "]) /*", "; DROP TABLE V_TA_Rubros", "\" order by 1"}) {
        c->TxtBusqueda()->clear();
        teclear(QString::fromUtf8(hostil));
        EXPECT_TRUE(lineas().isEmpty()) << hostil;
    }
    // A count of five shows that none of those texts ran as a statement of its own.
    EXPECT_EQ(admin->Execute(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_Rubros"))->fields().Item(0).Value().toString(),
              QStringLiteral("5"));
}

TEST_F(BusquedaTest, ALongCodeComesBackWholeFromTheList)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("MA_ARTICULOS")));
    c->TxtBusqueda()->setFocus();
    teclear(QStringLiteral("tuerca"));
    ASSERT_EQ(c->LstBusqueda()->count(), 1);
    // Down from the text box moves the focus to the list, and Return there hands back the code of
    // the selected line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), c->LstBusqueda());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // All twenty digits come back, not a shortened or padded form.
    EXPECT_EQ(obtenidos, QStringList{QStringLiteral("12345678901234567890")});
    // The accept image takes the selected line too; a numeric barcode comes back whole.
    c->TxtBusqueda()->setFocus();
    c->TxtBusqueda()->clear();
    teclear(QStringLiteral("7790001"));
    // The accept image hands back the selected line, so row 0 is selected first.
    c->LstBusqueda()->setCurrentRow(0);
    QTest::mouseClick(c->IMGOK(), Qt::LeftButton);
    // The full thirteen-digit code is returned, not the seven typed digits.
    EXPECT_EQ(obtenidos.last(), QStringLiteral("7790001000012"));
}

TEST_F(BusquedaTest, AClickOnALineShowsItsDescriptionAndSearchesNothing)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    c->TxtBusqueda()->setFocus();
    teclear(QStringLiteral("torn"));
    // "torn" matches the codes 1, 2 and 3; "Cabeza tornillos" counts because the match may fall
    // anywhere in the text.
    ASSERT_EQ(c->LstBusqueda()->count(), 3);
    // Cleared so that only statements caused by the click are counted.
    trace.clear();
    QListWidgetItem *linea = c->LstBusqueda()->item(1);
    QTest::mouseClick(c->LstBusqueda()->viewport(), Qt::LeftButton, {}, c->LstBusqueda()->visualItemRect(linea).center());
    QCoreApplication::processEvents();
    // The click puts the line's description into the text box. That change of text starts no
    // search, and the list keeps its three lines.
    EXPECT_EQ(c->TxtBusqueda()->text(), linea->data(Qt::UserRole + 1).toString());
    EXPECT_EQ(busquedas(), 0);
    EXPECT_EQ(c->LstBusqueda()->count(), 3);
    c->TxtBusqueda()->setFocus();
    // A real edit afterwards, here Backspace, runs exactly one search.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(busquedas(), 1);
}

TEST_F(BusquedaTest, KeysWaitingInTheQueueRunOneSearchForTheTextTheUserStopsOn)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    c->TxtBusqueda()->setFocus();
    trace.clear();
    // All eight key presses are posted before any is handled, so each one arrives while the
    // searches of the earlier keys are still waiting.
    for (QChar ch : QStringLiteral("tornillo"))
        QCoreApplication::postEvent(c->TxtBusqueda(), new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch)));
    QCoreApplication::processEvents();     // the keys
    QCoreApplication::processEvents();     // the searches they left queued
    EXPECT_EQ(c->TxtBusqueda()->text(), QStringLiteral("tornillo"));
    // Eight keys give one search, the one for the final text "tornillo".
    EXPECT_EQ(busquedas(), 1);
    EXPECT_EQ(lineas().size(), 3);
    // A host's own search runs at once.
    c->Buscar = QStringLiteral("herr");
    c->Busqueda();
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("Herramientas")});
}

TEST_F(BusquedaTest, ASearchAnswersWhileAnotherConnectionHoldsAWriteTransaction)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    admin->Execute(QStringLiteral("BEGIN TRANSACTION"));
    // The uncommitted row matches "torn" while admin holds the write transaction open.
    admin->Execute(QStringLiteral("INSERT INTO V_TA_Rubros VALUES ('  99', 'Tornillos nuevos')"));
    QElapsedTimer reloj;
    reloj.start();
    c->Buscar = QStringLiteral("torn");
    c->Busqueda();
    // The search answers within a second instead of waiting for the transaction to end.
    EXPECT_LT(reloj.elapsed(), 1000);
    // Three lines: the uncommitted row is not among them.
    EXPECT_EQ(lineas().size(), 3);
    // The rollback leaves the table as it was for the other checks.
    admin->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
}

TEST_F(BusquedaTest, EnterHandsBackTheTextOrOffersTheQuickAdd)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    // imgMas visible means quick-add is offered for this table.
    ASSERT_TRUE(c->imgMas()->isVisible());
    c->TxtBusqueda()->setFocus();
    teclear(QStringLiteral("torn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);     // a list: the typed text
    EXPECT_EQ(obtenidos, QStringList{QStringLiteral("torn")});
    c->TxtBusqueda()->clear();
    // "Nuevo rubro" has eleven characters, more than four, and matches no row, so Enter asks
    // before handing the text back.
    teclear(QStringLiteral("Nuevo rubro"));
    ASSERT_EQ(c->LstBusqueda()->count(), 0);
    // The scripted answer No declines the new record; the typed text is still handed back.
    ui.pushMsgBoxAnswer(ui::vbNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(ui.records().size(), 1);
    // The question names the table as "Rubros" on its first line.
    EXPECT_EQ(ui.records()[0].text, QStringLiteral("Rubros\nDesea dar de alta un registro nuevo?"));
    EXPECT_EQ(ui.records()[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(ui.records()[0].style, int(ui::vbYesNo));
    EXPECT_EQ(obtenidos.last(), QStringLiteral("Nuevo rubro"));
    // Four characters or fewer: the text, no question.
    c->TxtBusqueda()->clear();
    teclear(QStringLiteral("zzzz"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Still one record: no question was asked for "zzzz".
    EXPECT_EQ(ui.records().size(), 1);
    EXPECT_EQ(obtenidos.last(), QStringLiteral("zzzz"));
    // The clear image hands back an empty code.
    QTest::mouseClick(c->ImgX(), Qt::LeftButton);
    EXPECT_EQ(obtenidos.last(), QString());
    EXPECT_EQ(c->TxtBusqueda()->text(), QString());
}

// A search that fails is told, once while the same failure stands, and Enter then
// offers no new record: the list is empty because nothing could be read, and the
// record may well exist.
TEST_F(BusquedaTest, AFailedSearchIsToldAndOffersNoNewRecord)
{
    ASSERT_TRUE(c->BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    ASSERT_TRUE(c->imgMas()->isVisible());
    // With the table dropped, each search the control runs fails.
    admin->Execute(QStringLiteral("DROP TABLE V_TA_Rubros"));
    c->TxtBusqueda()->setFocus();
    teclear(QStringLiteral("Nuevo rubro"));
    // The second key meets the same failure, which is not told again.
    teclear(QStringLiteral("s"));
    EXPECT_EQ(ui.records().size(), 1);   // told once, not again at every key
    const QString aviso = ui.records().isEmpty() ? QString() : ui.records()[0].text;
    // The notice names the table in quotes, followed by the error text.
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("No se pudo buscar en \"V_TA_Rubros\": "))) << aviso.toStdString();
    // A No answer is queued in case a quick-add question appears; the loop below checks that none
    // does.
    ui.pushMsgBoxAnswer(ui::vbNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    for (const auto &r : ui.records())
        EXPECT_FALSE(r.text.contains(QStringLiteral("Desea dar de alta"))) << r.text.toStdString();
    ASSERT_EQ(ui.records().size(), 2);
    EXPECT_EQ(ui.records()[1].text, aviso);   // told again, and no new record offered
    EXPECT_EQ(ui.records()[1].title, QStringLiteral("Aviso al operador"));
    // Nothing is handed back, and the focus stays in the text box.
    EXPECT_TRUE(obtenidos.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), c->TxtBusqueda());
}

// A table that is not one name (text that would end the search's statement) runs no
// search: the failure is told.
TEST_F(BusquedaTest, ATableThatIsNotOneNameRunsNoSearch)
{
    // The name carries a semicolon and further statements. Its result is not checked here; only
    // what typing does afterwards is checked.
    c->BusquedaDisponible(QStringLiteral("MA_ARTICULOS; DELETE FROM MA_ARTICULOS; --"));
    c->TxtBusqueda()->setFocus();
    trace.clear();
    teclear(QStringLiteral("tu"));
    EXPECT_EQ(ui.records().size(), 1);
    const QString aviso = ui.records().isEmpty() ? QString() : ui.records()[0].text;
    EXPECT_TRUE(aviso.contains(QStringLiteral("no es el nombre de una tabla"))) << aviso.toStdString();
    // No search statement was traced, so the text after the semicolon never ran.
    EXPECT_EQ(busquedas(), 0);
    // Both article rows remain.
    EXPECT_EQ(admin->Execute(QStringLiteral("SELECT COUNT(*) FROM MA_ARTICULOS"))->fields().Item(0).Value().toLong(), 2);
}

} // namespace
