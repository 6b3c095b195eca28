#pragma once
// Frm_Orbeliaoc: the purchase-order control sheet, the program's main window.
// Filter boxes above, the grid of purchase orders below, the action bar across
// the top. The grid shows the recordset of the last query (RsPlanilla); one
// column (the destination deposit) is edited in place with TxtEdit and written
// back at once.
//
// The window previews every key: a key pressed anywhere in it first reaches
// Form_KeyDown, once per key press, which hands it to the action bar's
// shortcut analysis.
#include "actionbar/utilzel.h"
#include "platform/ado/ado.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/key_preview.h"
#include "sheet/caja_texto.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace sheet {

class Frm_Orbeliaoc : public QWidget {
    Q_OBJECT
public:
    // Builds the controls and runs the load handler.
    explicit Frm_Orbeliaoc(QWidget *parent = nullptr);
    ~Frm_Orbeliaoc() override;

    // ---- controls and state, read only ---------------------------------------
    actionbar::UtilZel *barra() const { return UtilZel1; }
    QFrame *marcoFiltros() const { return Frame1; }
    QLabel *etiqueta(int index) const { return Label1[size_t(index)]; }
    const std::array<CajaTexto *, 9> &filtros() const { return TxtFields; }
    QComboBox *comboLetra() const { return CmbLetra; }
    QPushButton *botonModificar() const { return cmdEdit; }
    QToolButton *botonAyuda() const { return ImgHelp; }
    QPushButton *botonEjecutar() const { return CmdEjecutar; }
    QPushButton *botonRepetir() const { return CmdCompletar; }
    QFrame *panelAyuda() const { return FrmHelp; }
    CajaTexto *editorCelda() const { return TxtEdit; }
    ui::FlexGrid *grilla() const { return MSflexGrid1; }
    // The result of the last query, the grid's data source.
    const ado::RecordsetPtr &planilla() const { return RsPlanilla; }
    // The field the lookup command serves.
    QWidget *campoActivo() const { return CampoActivo.data(); }
    // The last account check found no account.
    bool cuentaInvalida() const { return CuentaInvalida; }

    // The filter box with that DataField (case ignored); null when none.
    CajaTexto *Campo(const QString &dataField) const;

    // ---- column expressions --------------------------------------------------
    // The expression without its alias ("X.Importe as Total" -> "X.Importe ");
    // `campo` is trimmed in place.
    QString EliminaResto(QString &campo) const;
    // Index of the first grid column whose header equals the trimmed name (case
    // ignored); 0 when none.
    int IndiceFG(const QString &nombre) const;

    // ---- grid ----------------------------------------------------------------
    // Empty grid with the column model's layout, the editable header green.
    void InicializaGrids();
    // The empty grid, and the last query's result released.
    void SoltarPlanilla();
    // The header of each editable column light blue.
    void Pintaeditar();

    // ---- events ----------------------------------------------------------------
    void Form_Load();
    void Form_Resize();
    // Hands the window to the component library and ends the process.
    void Form_Unload();
    void Form_KeyDown(int keyCode, int shift);
    void CmdEjecutar_Click();
    void ImgHelp_Click();
    void UtilZel1_click(QString &BTag);
    void MSflexGrid1_Click();
    void MSflexGrid1_DblClick();
    void MSflexGrid1_KeyPress(int &keyAscii);
    void MSflexGrid1_KeyDown(int &keyCode, int shift);
    void MSflexGrid1_EnterCell();
    void MSflexGrid1_LeaveCell();
    void MSflexGrid1_GotFocus();

    // ---- filter boxes ----------------------------------------------------------
    void TxtFields_GotFocus(int index);
    void TxtFields_LostFocus(int index);
    void TxtFields_KeyDown(int index, int keyCode, int shift);
    void TxtFields_KeyPress(int index, int &keyAscii);
    void TxtFields_MouseDown(int index, int button, int shift);
    // Opens the lookup that the Tag of CampoActivo names and puts the chosen
    // value into it.
    void cmdConsultar();

    // ---- in-place editor -------------------------------------------------------
    // Opens the editor over the grid's current cell when its column is editable.
    void MsflexGridEdt(ui::FlexGrid *grid, CajaTexto *editor, int keyAscii);
    // DataField, MaxLength and Tag of the editor for the column.
    void TextPropiedades(QWidget *caja, long columna);
    // Acts on a key that ended an entry in the editor.
    void EditKeyCode(ui::FlexGrid *grid, CajaTexto *editor, int keyCode, int shift);
    void TxtEdit_GotFocus();
    void TxtEdit_KeyDown(int keyCode, int shift);
    void TxtEdit_KeyPress(int &keyAscii);

    // ---- write-back ------------------------------------------------------------
    // What the last write-back did.
    enum class Grabacion {
        SinCambio,          // column not editable: nothing tried
        Grabada,            // the UPDATE changed the order's row
        Rechazada,          // refused before writing (unknown deposit, no key)
        OrdenInexistente,   // the UPDATE found no row: the order no longer exists
        Fallida,            // a step failed and the user went on (ignore)
        Abandonada,         // a step failed and the user left (abort)
    };
    // Writes the editor's text into the current cell's column of the row. The
    // cell then shows what the database holds: the value written, or the value
    // it showed before when nothing was written.
    void UpdateaCampo(CajaTexto *editor);
    Grabacion UltimaGrabacion() const { return ultimaGrabacion_; }
    // "Repetir": the current cell's value down the selected rows, one UPDATE per
    // row, yielding to pending events between rows. Stops when the user leaves a
    // failed write-back, or when the grid no longer shows the orders selected at
    // the start (a new query while it yields).
    void CmdCompletar_Click();

    // ---- other commands --------------------------------------------------------
    // "Modificar": the purchase-voucher program on the current order.
    void cmdEdit_Click();
    // The grid as an HTML table in pcc.xls, opened with its program when
    // written whole; a failure names the file and keeps the previous report.
    void Reporte();

signals:
    // A write-back changed the order of grid row `fila`; the cell shows `valor`,
    // the value now stored.
    void CeldaGrabada(int fila, int col, const QString &valor);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    actionbar::UtilZel *UtilZel1 = nullptr;
    QFrame *Frame1 = nullptr;
    std::array<QLabel *, 14> Label1{};
    std::array<CajaTexto *, 9> TxtFields{};
    QComboBox *CmbLetra = nullptr;
    QPushButton *cmdEdit = nullptr;
    QToolButton *ImgHelp = nullptr;
    QPushButton *CmdEjecutar = nullptr;
    QPushButton *CmdCompletar = nullptr;
    QFrame *FrmHelp = nullptr;
    CajaTexto *TxtEdit = nullptr;
    ui::FlexGrid *MSflexGrid1 = nullptr;

    ado::RecordsetPtr RsPlanilla;        // result of the last query, the grid's data source
    QPointer<QWidget> CampoActivo;       // the field the lookup command serves
    // Every key pressed in the window goes to Form_KeyDown once.
    std::unique_ptr<ui::KeyPreview> vistaPrevia_;
    bool CuentaInvalida = false;         // the last account check found no account
    bool AyudaVisible = false;

    void crearControles();
    void fijarTamanoMinimo();
    void crearFiltro(int index, int label, const QString &texto, const QString &dataField, int maxLength,
                     const QString &tag, const QRect &etiqueta, const QRect &caja);
    void conectarEventos();
    // Runs the query; false when a filter box refused it (nothing ran, the clerk
    // is back on the box).
    bool EjecutarConsulta();
    void ValidarCuenta(CajaTexto *caja, int indice);
    // A date box holding a text that is no date a statement may name: the message
    // naming the box, the clerk back on it with its text selected, false. Any
    // other box, or a date box empty or holding such a date: true.
    bool ValidarFecha(CajaTexto *caja);
    // Both date boxes, the first first.
    bool ValidarFechas();
    void cerrarEditorEnCelda();
    void estadoConsulta();
    void ordenarPorEncabezado();
    // Writes the report to `ruta` (EscribirReporteHtml) through a work file;
    // false when it was not written (the error box was shown).
    bool GeneraHTML(QString &ruta, QString &titulo);

    Grabacion ultimaGrabacion_ = Grabacion::SinCambio;
    bool completando_ = false;   // "Repetir" is running (it yields to events)

};

// The main window, created (and loaded) on first use.
Frm_Orbeliaoc &frmOrbeliaoc();
// True while the main window exists.
bool frmOrbeliaocCargado();
// Destroys the main window without its unload handler; the next use creates
// (and loads) a fresh one.
void releaseGlobals();

} // namespace sheet
