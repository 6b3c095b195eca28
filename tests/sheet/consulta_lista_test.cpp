// The sheet's business-unit box opens the list lookup dialog: the right button,
// the type-ahead in the code's search box, Enter back into the box.
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "sheet_fixture.h"

#include <QComboBox>
#include <QTest>

TEST_F(SheetTest, BusinessUnitBoxOpensTheListDialogAndTakesTheTypedCode)
{
    sheet::Frm_Orbeliaoc &w = start(10);
    data::gDB().EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (Codigo, Descripcion) VALUES ('AB12', 'ZONA BAHIA')"));
    sheet::CajaTexto *unidad = w.Campo(QStringLiteral("Unegocio"));
    trace.clear();
    int filas = 0;
    QString seleccionado;
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *wd) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(wd);
        ASSERT_NE(dlg, nullptr);
        // A modal dialog takes the keyboard from the sheet.
        dlg->activateWindow();
        for (int i = 0; i < 100 && QApplication::activeWindow() != dlg; ++i)
            QTest::qWait(5);
        ASSERT_EQ(QApplication::activeWindow(), dlg);
        EXPECT_EQ(dlg->captions(), (QStringList{QStringLiteral("Descripcion"), QStringLiteral("Codigo")}));
        EXPECT_EQ(dlg->searchBoxCount(), 2);
        // Centred on the sheet.
        EXPECT_LE((dlg->frameGeometry().center() - w.frameGeometry().center()).manhattanLength(), 4);
        dlg->CmbSearch(1)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        filas = dlg->visibleRows();
        seleccionado = dlg->cellText(dlg->selectedRow(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(unidad, Qt::RightButton);
    EXPECT_TRUE(trace.contains(QStringLiteral(
        "SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion ")))
        << trace.join('\n').toStdString();
    EXPECT_EQ(filas, 4);
    EXPECT_EQ(seleccionado, QStringLiteral("AB12"));
    EXPECT_EQ(unidad->text(), QStringLiteral("AB12"));
    // The sheet goes on as after Enter in the box: the focus moved on.
    EXPECT_NE(QApplication::focusWidget(), unidad);
}
