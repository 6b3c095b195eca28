// Option lists and the file-driven lookup in the list dialog.
#include "lookup_fixture.h"

#include "platform/ui/twips.h"

using lookup::gConsulta;

namespace {
// The first-column text of each visible row, with "+" appended when its box is ticked, e.g. "a+".
QStringList filas(lookup::Lib_FrmCons3 *dlg)
{
    QStringList out;
    for (int i = 0; i < dlg->visibleRows(); ++i)
        out << dlg->cellText(i, 0) + (dlg->ListView1()->topLevelItem(i)->checkState(0) == Qt::Checked ? "+" : "");
    return out;
}
} // namespace

// Each option begins with '1' or '0' for its initial tick, and the rest is its text; Accept
// returns an empty string and leaves the ticked texts in Valores (1-based), while Cancel leaves
// Valores null.
TEST_F(LookupTest, CheckOpcionesListsEveryOptionWithItsTick)
{
    QStringList vistas;
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
        vistas = filas(dlg);
        EXPECT_EQ(dlg->captions(), QStringList{QStringLiteral("Opciones")});
        EXPECT_FALSE(dlg->CmdNueva()->isVisible());
        dlg->CmdAceptar()->click();
    });
    EXPECT_EQ(gConsulta().CheckOpciones(QStringLiteral("Opciones"), nullptr, {"1a", "0b", "1c"}), QString());
    EXPECT_EQ(vistas, (QStringList{"a+", "b", "c+"}));
    ASSERT_TRUE(gConsulta().Valores);
    EXPECT_EQ(gConsulta().Valores->Count(), 2);
    EXPECT_EQ(gConsulta().Valores->Item(1).toString(), QStringLiteral("a"));
    EXPECT_EQ(gConsulta().Valores->Item(2).toString(), QStringLiteral("c"));
    // One option is listed too; a cancel leaves no values.
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
        vistas = filas(dlg);
        dlg->CmdCancelar()->click();
    });
    gConsulta().CheckOpciones(QStringLiteral("T"), nullptr, {"1sola"});
    EXPECT_EQ(vistas, QStringList{"sola+"});
    EXPECT_EQ(gConsulta().Valores, nullptr);
}

// selectVisibleRow counts from 0, so row 1 is "dos cinco"; the choice comes back as the result and
// ValorDevuelto is left as it was.
TEST_F(LookupTest, MenuOpcionesReturnsTheChosenOptionInADialogSizedByItsTexts)
{
    int ancho = 0, minimo = 0;
    bool botonesEnteros = false;
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
        ancho = dlg->width();
        minimo = dlg->minimumWidth();
        // Two buttons, each whole and apart, inside the dialog.
        const QRect a = dlg->CmdAceptar()->geometry(), c = dlg->CmdCancelar()->geometry();
        botonesEnteros = a.right() < c.left() && c.right() < dlg->width()
                         && a.width() >= dlg->CmdAceptar()->sizeHint().width()
                         && c.width() >= dlg->CmdCancelar()->sizeHint().width();
        dlg->selectVisibleRow(1);
        dlg->CmdAceptar()->click();
    });
    gConsulta().ValorDevuelto = QStringLiteral("sin cambio");
    EXPECT_EQ(gConsulta().MenuOpciones(QStringLiteral("0123456789"), {"uno", "dos cinco", "12345678"}),
              QStringLiteral("dos cinco"));
    // Sized by its texts, but never narrower than its two buttons side by side.
    EXPECT_EQ(ancho, qMax(ui::twipsToPixels(1200), minimo));
    EXPECT_GT(minimo, ui::twipsToPixels(1200));
    EXPECT_TRUE(botonesEnteros);
    EXPECT_EQ(gConsulta().ValorDevuelto.toString(), QStringLiteral("sin cambio"));
}

// CR LF counts as one break, while a lone LF or CR each end a line, so "\n\r" yields an empty row;
// the last line needs no break and bytes are read as Windows-1252 (D1 is Ñ, FA is ú). Row 4 from 0
// is "Ñandú".
TEST_F(LookupTest, ConsultaDesdeArchivoReadsEveryLineEnding)
{
    const QString ruta = folder.file(QStringLiteral("lista.txt"));
    testsupport::writeBytes(ruta, "uno\r\ndos\n\rtres\r\n\xD1" "and\xFA");
    QStringList vistas;
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
        auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
        vistas = filas(dlg);
        dlg->selectVisibleRow(4);
        dlg->CmdAceptar()->click();
    });
    EXPECT_EQ(gConsulta().ConsultaDesdeArchivo(QStringLiteral("Lista"), QLatin1Char('"') + ruta + QLatin1Char('"')),
              QStringLiteral("Ñandú"));
    EXPECT_EQ(vistas, (QStringList{"uno", "dos", "", "tres", "Ñandú"}));
    // A missing file: the message, no dialog.
    scripted.clearRecords();
    const QString falta = folder.file(QStringLiteral("no.txt"));
    // A missing file gives an empty result and one OK-only message naming the path, and opens no
    // dialog.
    EXPECT_EQ(gConsulta().ConsultaDesdeArchivo(QStringLiteral("Lista"), falta), QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("No existe el archivo ") + falta + QStringLiteral(" que desea consultar consulta "));
    EXPECT_EQ(boxes()[0].style, int(ui::vbOKOnly));
    EXPECT_TRUE(modals().isEmpty());
}
