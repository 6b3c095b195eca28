#pragma once
// DialogoLotes: what the lot and serial window and the position window share.
// A flex grid edited in place through one borderless text box laid over the
// current cell, a toolbar whose buttons are addressed by index (from 1), the
// label of the article, "Aceptar" and "Cancelar" (Esc), the sum of the quantity
// column and the accept's test of that sum against the quantity asked for.
//
// Editing: a character typed on a cell that opens the editor starts an edit with
// that character (Enter, Backspace, blank and the other control keys with the
// cell's text). In the editor an accept key of gTeclado checks the cell and, when
// it passes, moves through the grid; Esc drops the edit. The edit reaches its
// cell when the grid takes the focus back or its current cell changes, and only
// when it passes the cell check: a refused quantity is dropped, never written.
// The current cell is always in view (the grid scrolls to it), and the editor
// lies over its visible part.
// A quantity cell takes numbers only, typed as the regional settings write them;
// a text cell never takes a separator of the packed lists ("|", Chr(255)): the
// key filter refuses it as it is typed, the cell check when it is pasted.
#include "platform/runtime/vberror.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace ui {
class FlexGrid;
}

namespace lotdialogs {

class DialogoLotes : public QDialog {
    Q_OBJECT
public:
    ~DialogoLotes() override;

    // ---- controls ---------------------------------------------------------------
    ui::FlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *TxtEdit = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QLabel *lblArticulo = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    // Button `indice` of the toolbar, from 1.
    QAction *BotonBarra(int indice) const;

    // ---- members of the window ----------------------------------------------------
    virtual void CmdAceptar_Click() = 0;
    // The fill column's blank data cells take row 1's trimmed text.
    virtual void CompletaTodoIgual() = 0;
    // Binds the editor to a column: a quantity column takes the data field
    // "Cantidad" and no length limit, any other column no data field and 25
    // characters.
    void Text_Propiedades(QLineEdit *Texto, int Col);
    // The move through the grid after an accepted key (13, 27, 38, 40).
    void EditKeyCode(ui::FlexGrid *grilla, QLineEdit *Edt, int KeyCode, int Shift);
    // Opens the editor over the current cell for a character typed on the grid.
    void MsflexGridEdt(ui::FlexGrid *grilla, QLineEdit *Edt, int KeyAscii);
    // The check of the cell being edited; a refusal shows its message and sets
    // CeldaInvalida. A quantity that is no number ("abc", "0.5" under a decimal
    // comma) is refused in both windows before their own tests.
    void CampoValida(QLineEdit *Texto);
    bool CeldaInvalida() const { return celdaInvalida_; }
    // The sum of the quantity column over the data rows, leaving out row
    // `MenosCual` (-1: none).
    double SumaFilas(int MenosCual = -1) const;
    // True when the sum of the quantity column equals the quantity asked for as
    // the posting compares a line's items with the line (MismaCantidad: never
    // to four decimals, which the posting would then refuse). A failure goes to
    // the error dialog: retry compares again, any other answer gives False.
    bool ValidaCantidadCantidadPedida();

protected:
    // `botones`: the tool tips of the toolbar's buttons, in their order.
    DialogoLotes(const QString &captionAceptar, const QStringList &botones, QWidget *parent);

    // One test of a quantity cell: it refuses the value with its message. A test
    // may fail (a value that is no number); the error dialog then decides.
    struct PruebaCelda {
        std::function<bool()> rechaza;
        QString mensaje;
    };

    virtual bool AbreEditor(int col) const = 0;
    virtual bool EsColumnaCantidad(int col) const = 0;
    // The columns of codes (lots, serials, sizes, positions): when the screen
    // cannot give every column its width, these share what is left.
    virtual bool EsColumnaCodigo(int col) const = 0;
    // The tests of a quantity for data row `fila` (the current cell's, as it is
    // typed; any row's, at the accept), in their order.
    virtual std::vector<PruebaCelda> PruebasCantidad(const QString &valor, int fila) = 0;
    // A checked text cell (not a quantity); nothing by default.
    virtual void CeldaDeTexto(const QString &valor);
    // The move of Enter once the edit is in its cell.
    virtual void MoverConEnter() = 0;
    // A failure of the grid while moving that is passed over silently.
    virtual bool FalloDeMovimiento(long numero) const = 0;
    virtual void BotonBarra_Click(int indice) = 0;
    virtual int ColumnaSuma() const = 0;
    virtual double CantidadPedida() const = 0;

    // The accept's test of the quantities: true to go on, `cantidad` then set to
    // the sum when the user agreed to adjust it. False (the window stays as it
    // is) after the user refused to adjust, or, not shown, after
    // `menorSinMostrar` told that the sum falls short.
    bool CantidadAceptada(double &cantidad, bool mostrarForm, const QString &menorSinMostrar);
    // The accept refuses what the cell check refuses: the first data row whose
    // quantity a test refuses (a proposal, an earlier choice put back) takes
    // the current cell and its message is shown; false then.
    bool CantidadesDeFilasAceptadas();
    // The accept refuses what a cell holds: the grid takes the keyboard on cell
    // (`fila`, `col`) before the message shows, so that when it closes the clerk
    // is on the cell it is about and the next key types there (`fila` outside
    // the data rows: the first one).
    void IrACelda(int fila, int col);

    // Sizes the window to its grid once the column widths are set: it grows
    // from its design width up to the screen's available width so that every
    // column shows whole; past that the code columns share what the window can
    // give, so the quantity columns always show whole.
    void AjustarVentana();

    // Writes the open edit into the current cell and hides the editor; a quantity
    // the cell check refuses is dropped.
    void EscribirEdicion();
    // The grid takes the focus and the pending events run, so that the open edit
    // is in its cell before the current cell moves.
    void DevolverFocoAGrilla(ui::FlexGrid *grilla);
    void CmdCancelar_Click();
    void reject() override;
    // The window opens with the keyboard in the grid.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Lays the controls out for a window `ancho` pixels wide.
    void colocarControles(int ancho);
    // Brings the current cell into view, and the open editor over its visible part.
    void mostrarCeldaActual();
    void colocarEditor();
    bool teclaEnEditor(QKeyEvent *event);
    static QString separadorRechazado(QChar c);
    void rechazar(const QString &mensaje);
    // The value refused by a test: its message; "" when every test passes. With
    // `avisar`, a failing test goes to the error dialog; without, it refuses.
    QString rechazo(const QString &valor, bool avisar, int fila);

    bool celdaInvalida_ = false;
    QList<QAction *> botones_;
};

} // namespace lotdialogs
