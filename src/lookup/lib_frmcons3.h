#pragma once
// Lib_FrmCons3: the list lookup dialog (caption "Consulta..."). It runs one
// SELECT, lists its rows, narrows them by the text typed into the search box
// (rows whose first column starts with it), and hands back the value of the
// column captioned CampoDevuelto of the row the user chose (Enter, double
// click or "&Aceptar"), or the values of the ticked rows. "&Cancelar" and Esc
// leave ValorDevuelto empty.
//
// Protocol: the caller sets the public variables, runs Form_Load (or simply
// shows the dialog, which loads it), shows it modally through
// ui::services().ShowModal, reads the results after it has hidden itself and
// deletes it.
#include "lookup/collection.h"
#include "platform/runtime/variant.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ado {
class Recordset;
}

namespace lookup {

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget *parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- public variables ---------------------------------------------------
    vb::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString sql;                    // the query; empty: the caller fills the list itself
    QString CampoDevuelto;          // caption of the column whose value is returned
    CollectionPtr CmpsDevueltos;    // captions of further columns returned in Valores
    bool CheckBoxes = false;        // rows carry tick boxes; the result is the ticked rows
    QString gConnString;            // kept for the caller; not used
    vb::Variant ValorDevuelto;      // result: the chosen value
    QString FiltroInicial;          // start text of the search box
    QString CampoBusqueda;          // kept for the caller; not used
    bool OrdenarPorLwv = false;     // the list sorts its rows itself
    CollectionPtr Valores;          // result: ticked rows' values or the CmpsDevueltos values
    CollectionPtr Cantidades;       // created empty at every load
    bool UsaCantidades = false;
    QString ValoresDefault;         // rows whose value occurs in it start ticked
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;          // run the query on gUDBC instead of gDB

    // The load: runs `sql`, builds the columns and fills the rows.
    void Form_Load();
    bool cargado() const { return loaded_; }

    // "&Aceptar" (also Enter and a double click) and "&Cancelar" (also Esc).
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    // ---- access for the engine's callers and tests -----------------------------
    QTreeWidget *ListView1() const { return list_; }
    QLineEdit *CmbSearch() const { return search_; }
    QPushButton *CmdAceptar() const { return aceptar_; }
    QPushButton *CmdCancelar() const { return cancelar_; }
    // Captions of the columns, in order.
    QStringList captions() const;
    // Rows shown (not narrowed away), and the text of a cell of one of them
    // (column 0 is the first column).
    int visibleRows() const;
    QString cellText(int visibleRow, int column) const;
    // Selects the n-th row shown (0-based); false when there is none.
    bool selectVisibleRow(int visibleRow);
    // Narrows the rows as typing into the search box does.
    void setSearchText(const QString &text);

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildColumns(const ado::Recordset &rs);
    void fillRows(ado::Recordset &rs);
    void narrow(const QString &text);
    int indiceColumna(const QString &caption) const;
    QString valorColumna(const QTreeWidgetItem *item, const QString &caption) const;
    QTreeWidgetItem *visibleItem(int visibleRow) const;

    QLabel *label_ = nullptr;
    QLineEdit *search_ = nullptr;
    QTreeWidget *list_ = nullptr;
    QPushButton *aceptar_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    QPushButton *nueva_ = nullptr;
    QString firstSql_;
    bool loaded_ = false;
};

} // namespace lookup
