/*
 * Shows any table of the open database in a read-only modal grid, with one row per record and one
 * column per field. It also registers that viewer for the report component's table view. A name
 * that is not a plain identifier is refused with a message before any read.
 */
#include "quotations/visor_tabla.h"

#include "data/db_dll.h"
#include "dorvzel2/clsreporte.h"
#include "platform/ado/ado.h"
#include "platform/ui/teclas_adelantadas.h"
#include "platform/ui/ui_services.h"

#include <QDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quotations {

void VerTabla(const QString &tabla, const QString &conexion, const QString &titulo)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed while the table is read are the window's
    (void)conexion;
    // The name must be letters, digits and underscores and must not start with a digit. It is
    // pasted into the SELECT, so only a single bare identifier passes; schema-qualified or
    // bracketed names are refused.
    static const QRegularExpression kNombre(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!kNombre.match(tabla).hasMatch()) {
        ui::MsgBox(QStringLiteral("\"%1\" no es el nombre de una tabla.").arg(tabla), ui::vbExclamation, titulo);
        return;
    }
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + tabla, rs, db.cnn(), 0, 1, -1, true);
    if (rs->State() != ado::adStateOpen)
        return;   // the data layer has reported why
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmVerTabla"));
    ventana.setWindowTitle(titulo);
    auto *grilla = new QTableWidget(&ventana);
    grilla->setObjectName(QStringLiteral("Grilla"));
    // Cells cannot be edited, and clicks select whole rows.
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    const ado::Fields campos = rs->fields();
    grilla->setColumnCount(campos.Count());
    QStringList titulos;
    for (int c = 0; c < campos.Count(); ++c)
        titulos << campos.Item(c).Name();
    grilla->setHorizontalHeaderLabels(titulos);
    // Rows are inserted as records are read, and a NULL field shows as an empty cell.
    for (int r = 0; !rs->EOF(); rs->MoveNext(), ++r) {
        grilla->insertRow(r);
        for (int c = 0; c < campos.Count(); ++c) {
            const vb::Variant v = rs->fields().Item(c).Value();
            grilla->setItem(r, c, new QTableWidgetItem(v.isNull() ? QString() : v.toString()));
        }
    }
    // The recordset is closed before the dialog runs, so nothing stays open while it is shown.
    db.CierraRecordset(rs);
    // The grid and the layout are children of the dialog on the stack, so they are destroyed with
    // it when the function returns.
    auto *disposicion = new QVBoxLayout(&ventana);
    disposicion->addWidget(grilla);
    ventana.resize(900, 500);
    ui::services().ShowModal(&ventana);
}

// Hands VerTabla to the report table class as its viewer.
void InstalarVisorTabla() { dorvzel2::ClsReporteTabla::setViewer(&VerTabla); }

} // namespace quotations
