#pragma once
// Lib_FrmCons3: the list lookup dialog (caption "Consulta..."). It runs one
// SELECT and lists its rows with an editable search box over each column.
// Typing into a box selects and scrolls to the first row whose value in that
// column starts with the text (no row is hidden); F5 in a box narrows the
// query on the server by that column ("&Nueva Busqueda" goes back to the
// first query); a header click sorts by that column (date columns re-query
// with an ORDER BY). Rows may carry ticks and quantities; F12 reports an
// article as missing from stock; "N&uevo" starts the table's master-data
// editor. "&Aceptar" (Enter, double click) hands back the value of the column
// captioned CampoDevuelto of the chosen row and the CmpsDevueltos columns, or
// the values of the ticked rows; "&Cancelar" (Esc) leaves ValorDevuelto empty.
//
// Protocol: the caller sets the public variables, shows the dialog modally
// through ui::services().ShowModal (showing loads it; Form_Load may be run
// before), reads the results after it has hidden itself, runs Form_Unload
// and deletes it.
#include "lookup/collection.h"
#include "platform/runtime/variant.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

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
    vb::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4; // stock-level colours of article rows
    QString MuestraStock;           // "SI": article rows coloured by stock level
    QString sql;                    // the query; empty: the caller fills the list itself
    QString CampoDevuelto;          // caption of the column whose value is returned
    CollectionPtr CmpsDevueltos;    // captions of further columns returned in Valores
    bool CheckBoxes = false;        // rows carry tick boxes; the result is the ticked rows
    QString gConnString;            // kept for the caller; not used
    vb::Variant ValorDevuelto;      // result: the chosen value
    QString FiltroInicial;          // text put into the first search box at each load
    QString CampoBusqueda;          // kept for the caller; not used
    bool OrdenarPorLwv = false;     // the list keeps its rows sorted itself
    CollectionPtr Valores;          // result: ticked rows' values or the CmpsDevueltos values
    CollectionPtr Cantidades;       // created empty at every load
    bool UsaCantidades = false;     // Insert, Delete and Shift+Insert change the **Cantidad** column
    QString ValoresDefault;         // comma-separated values whose rows start ticked; "@10" widens columns
    bool CfgUsaConsultaLIKE = false; // F5 looks for the words anywhere instead of a prefix
    bool GrabarCfg = false;         // the column widths are saved on unload
    bool UsarUDBC = false;          // run the query on gUDBC instead of gDB; reset on unload

    // The load: runs `sql`, builds the columns and search boxes, fills the
    // rows, applies the saved widths and lays the window out. Failures go to
    // the central handler ("FORM_LOAD").
    void Form_Load();
    // The unload: saves the widths when GrabarCfg is set and empties the list.
    void Form_Unload();
    bool cargado() const { return loaded_; }

    // The buttons.
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();   // back to the first query
    void CmdNuevo_Click();   // the table's master-data editor
    void CmdTodos_Click();   // inverts every tick

    // The table the query reads (widths and "N&uevo" work with it).
    QString TablaConsulta() const { return tablaConsulta_; }

    // ---- controls, for callers that fill the list themselves and for tests --
    QTreeWidget *ListView1() const { return list_; }
    QComboBox *CmbSearch(int index = 0) const;   // null beyond the boxes that exist
    int searchBoxCount() const { return int(boxes_.size()); }
    QLabel *Label1() const { return label_; }
    QPushButton *CmdAceptar() const { return aceptar_; }
    QPushButton *CmdCancelar() const { return cancelar_; }
    QPushButton *CmdNueva() const { return nueva_; }
    QPushButton *CmdNuevo() const { return nuevo_; }
    QPushButton *CmdTodos() const { return todos_; }
    QScrollBar *HScroll1() const { return hscroll_; }

    // Captions of the columns, in order.
    QStringList captions() const;
    // Rows listed, and the text of a cell (column 0 is the first column).
    int visibleRows() const;
    QString cellText(int row, int column) const;
    // The row selected (0-based, in the list's order), -1 when none.
    int selectedRow() const;
    // Selects a row (0-based); false when there is none.
    bool selectVisibleRow(int row);
    // Types `text` into the first search box (the type-ahead search runs).
    void setSearchText(const QString &text);
    // Lays the search boxes and the list out again (after a caller changed the columns).
    void relayout();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Encolumnar(const ado::Recordset &rs);
    void Leer(ado::Recordset &rs);
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    void CalcularAncho();
    QComboBox *crearCaja(int index);
    void typeAhead(int box);
    // The first row, from `desde` on (0-based), whose value in column `clave`
    // starts with `valor` (both trimmed, case ignored); 1-based, 0 when none.
    int Busqueda(int clave, const QString &valor, int desde = 0) const;
    void busquedaServidor(int box);
    void clickEncabezado(int column);
    void OrdenarPorFecha(const QString &caption);
    bool teclaLista(QKeyEvent *event);
    bool teclaCaja(int box, QKeyEvent *event);
    void cantidades(int vbKey, int shift);
    void informarFaltante();
    int IndiceColumna(const QString &name) const;
    QString valorColumna(const QTreeWidgetItem *item, const QString &caption) const;
    void marcarCaja(int box, bool foco);
    void centrar();
    int anchoBoton() const;      // the bottom buttons' width: their design width, at least their text
    void anchoMinimo();
    void ordenTabulacion();

    QPointer<QWidget> owner_;
    QPushButton *nuevo_ = nullptr;
    QLabel *label_ = nullptr;
    QPushButton *todos_ = nullptr;
    QWidget *panel_ = nullptr;        // picFields: the search boxes over the list
    std::vector<QComboBox *> boxes_;  // CmbSearch(0..)
    QStringList campos_;              // the field each search box filters on
    QTreeWidget *list_ = nullptr;
    QScrollBar *hscroll_ = nullptr;
    QWidget *frame_ = nullptr;        // Frame1: the bottom buttons
    QPushButton *aceptar_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    QPushButton *nueva_ = nullptr;

    QString tablaConsulta_;
    // The saved width each column was shown with: its text as the file holds it and the
    // pixels it became. A column still that wide is saved with that text, so that a
    // width the clerk did not move never drifts by the pixels' rounding.
    struct AnchoAplicado {
        int pixeles = -1;
        QString texto;
    };
    std::vector<AnchoAplicado> anchosAplicados_;
    QString primeraConsulta_;         // the first query of the dialog's life
    QString base_;                    // the query last loaded: F5 narrows it
    bool articulos_ = false;          // the query reads articles
    int cajaActual_ = 0;              // the search box that last had the focus
    Qt::SortOrder orden_ = Qt::AscendingOrder;   // flipped by every header click
    bool loaded_ = false;
    bool consultaFallida_ = false;    // the last load's query did not run
    QString tablaAnchos_;  // the table whose columns the list shows, its widths' name; empty until a load ran
    // The last type-ahead search. A text that extends it, in the same column,
    // cannot match a row before its match, so the next scan starts there; any
    // change to the list's rows forgets it.
    struct UltimaBusqueda {
        int columna = -1;
        QString texto;   // trimmed
        int desde = 0;   // 0-based row of its match; the row count when none matched
    };
    UltimaBusqueda ultima_;
    bool centrado_ = false;
};

} // namespace lookup
