// The sheet's in-place cell editor: TxtEdit laid over the grid's current cell of
// an editable column, and the grid's cell events.
#include "sheet/frm_orbeliaoc.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "sheet/orbeliaoc.h"

namespace sheet {

namespace {

// The grid scrolls one row when the current cell reaches below its visible area.
void desplazarSiHaceFalta(ui::FlexGrid *grid)
{
    if (ui::pixelsToTwips(grid->height()) < grid->CellTop() + grid->CellHeight())
        grid->setTopRow(grid->TopRow() + 1);
}

} // namespace

void Frm_Orbeliaoc::MsflexGridEdt(ui::FlexGrid *grid, CajaTexto *editor, int keyAscii)
{
    if (!gPlanilla().columnaEditable(grid->Col()))
        return;
    if (keyAscii >= 0 && keyAscii <= 32) {
        editor->setText(grid->Text());
        editor->setSelStart(1000);
    } else {
        editor->setText(QString(QChar(keyAscii)));
        editor->setSelStart(1);
    }
    ui::placeTwips(editor, ui::pixelsToTwips(grid->x()) + grid->CellLeft(),
                   ui::pixelsToTwips(grid->y()) + grid->CellTop(), grid->CellWidth(), grid->CellHeight());
    editor->show();
    editor->raise();
    TextPropiedades(editor, grid->Col());
    desplazarSiHaceFalta(grid);
    editor->setFocus();
}

void Frm_Orbeliaoc::TextPropiedades(QWidget *caja, long columna)
{
    auto *editor = qobject_cast<CajaTexto *>(caja);
    if (!editor)
        return;
    ui::FlexGrid *g = MSflexGrid1;
    if (vb::Trim(editor->objectName()).compare(QStringLiteral("TxtEdit"), Qt::CaseInsensitive) == 0) {
        vb::resumeNext([&] { editor->setDataField(g->TextMatrix(0, int(columna))); });
        vb::resumeNext([&] {
            if (!RsPlanilla)
                vb::Err().Raise(91);
            const ado::Field campo = RsPlanilla->fields().Item(g->Col());
            const int tipo = campo.Type();
            if (data::DB_Dll::ADOText(tipo)) {
                // The longest code the column can hold, not the length of the value
                // that happens to be in the current record.
                editor->setMaxLength(int(campo.DefinedSize()));
                editor->setTag(QString());
            } else if (data::DB_Dll::adodate(tipo)) {
                editor->setMaxLength(10);
                editor->setTag(QStringLiteral("Fecha"));
            } else {
                editor->setMaxLength(0);
                editor->setTag(QString());
            }
        });
    }
    vb::resumeNext([&] {
        if (!gPlanilla().columnaEditable(g->Col()))
            editor->setTag(QString());
    });
    vb::Err().Clear();
}

void Frm_Orbeliaoc::EditKeyCode(ui::FlexGrid *grid, CajaTexto *editor, int keyCode, int shift)
{
    (void)shift;
    std::vector<vb::Step> pasos;
    const auto enfocar = [grid] { grid->setFocus(); };
    // A key the clerk types lets everything pending run; the fill-down's own
    // Enter on every row lets the window have its turn once a frame.
    const auto pendientes = [this] {
        if (completando_)
            ui::DoEventsOnTime();
        else
            ui::DoEvents();
    };
    switch (keyCode) {
    case ui::vbKeyReturn:
        pasos = {enfocar, pendientes, [grid] {
                     if (grid->Col() < grid->Cols() - 1)
                         grid->setCol(grid->Col() + 1);
                 }};
        break;
    case ui::vbKeyEscape:
        pasos = {[editor] { editor->hide(); }, enfocar};
        break;
    case ui::vbKeyUp:
        pasos = {enfocar, pendientes, [grid] {
                     if (grid->Row() > grid->FixedRows())
                         grid->setRow(grid->Row() - 1);
                 }};
        break;
    case ui::vbKeyDown:
        pasos = {enfocar, pendientes, [grid] {
                     if (grid->Row() < grid->Rows() - 1)
                         grid->setRow(grid->Row() + 1);
                 }};
        break;
    default:
        break;
    }
    pasos.push_back([grid] { desplazarSiHaceFalta(grid); });
    vb::runSteps(pasos, [](const vb::VbError &e) {
        if (e.number() == vb::ErrInvalidProcedureCall)
            return int(vb::AnswerIgnore);
        return dorvzel2::gUtil().ManejarError(e, 18, QStringLiteral("EditKeyCode"));
    });
}

// An open editor left without an accept key hides and its text is dropped:
// nothing was written, so the cell keeps the stored value it shows (the cell
// takes a new text only from a write-back that stored it).
void Frm_Orbeliaoc::cerrarEditorEnCelda()
{
    if (!TxtEdit->isVisible())
        return;
    TxtEdit->hide();
}

// The lookup item is usable only over a cell whose editor has a lookup (a date).
void Frm_Orbeliaoc::estadoConsulta()
{
    CampoActivo = TxtEdit;
    TextPropiedades(TxtEdit, MSflexGrid1->Col());
    UtilZel1->setConsultaEnabled(!vb::Trim(TxtEdit->Tag()).isEmpty());
}

void Frm_Orbeliaoc::MSflexGrid1_Click()
{
    CampoActivo = TxtEdit;
    TextPropiedades(TxtEdit, MSflexGrid1->Col());
    ordenarPorEncabezado();
}

void Frm_Orbeliaoc::MSflexGrid1_DblClick()
{
    CampoActivo = TxtEdit;
    MsflexGridEdt(MSflexGrid1, TxtEdit, ui::vbKeySpace);
}

void Frm_Orbeliaoc::MSflexGrid1_KeyPress(int &keyAscii)
{
    CampoActivo = TxtEdit;
    MsflexGridEdt(MSflexGrid1, TxtEdit, keyAscii);
    dorvzel2::gTeclado().FiltrarTecla(TxtEdit, keyAscii);
}

void Frm_Orbeliaoc::MSflexGrid1_KeyDown(int &keyCode, int shift)
{
    (void)keyCode;
    (void)shift;
    CampoActivo = TxtEdit;
    TextPropiedades(TxtEdit, MSflexGrid1->Col());
}

void Frm_Orbeliaoc::MSflexGrid1_EnterCell()
{
    estadoConsulta();
}

void Frm_Orbeliaoc::MSflexGrid1_LeaveCell()
{
    estadoConsulta();
    cerrarEditorEnCelda();
}

void Frm_Orbeliaoc::MSflexGrid1_GotFocus()
{
    MSflexGrid1_LeaveCell();
}

void Frm_Orbeliaoc::TxtEdit_GotFocus()
{
    CampoActivo = TxtEdit;
    TextPropiedades(TxtEdit, MSflexGrid1->Col());
}

void Frm_Orbeliaoc::TxtEdit_KeyDown(int keyCode, int shift)
{
    (void)shift;
    CampoActivo = TxtEdit;
    if (!dorvzel2::gTeclado().EsTeclaAceptar(keyCode))
        return;
    UpdateaCampo(TxtEdit);
    // A code the box refused keeps the clerk on its cell, to type it again: the
    // key that would have moved on closes the editor there. The fill-down moves
    // by rows of its own.
    const bool rechazada = ultimaGrabacion_ == Grabacion::Rechazada || ultimaGrabacion_ == Grabacion::OrdenInexistente;
    EditKeyCode(MSflexGrid1, TxtEdit, rechazada && !completando_ ? int(ui::vbKeyEscape) : keyCode, 0);
}

void Frm_Orbeliaoc::TxtEdit_KeyPress(int &keyAscii)
{
    CampoActivo = TxtEdit;
    TextPropiedades(CampoActivo, MSflexGrid1->Col());
    dorvzel2::gTeclado().FiltrarTecla(TxtEdit, keyAscii);
}

} // namespace sheet
