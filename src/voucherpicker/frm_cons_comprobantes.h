#pragma once
// FrmConsComprobantes: the modal window that picks a stored voucher of one
// type, or several purchase orders. The caller sets TC and Filtro, empties
// NroComprobante, shows the window modally, and reads NroComprobante,
// IdComplemento and Proveedor after it has closed.
#include "voucherpicker/consultas.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QLineEdit;
class QPushButton;

namespace ado {
class Recordset;
}
namespace ui {
class ListView;
}

namespace voucherpicker {

class FrmConsComprobantes : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget *parent = nullptr);
    ~FrmConsComprobantes() override;

    // ---- public variables ---------------------------------------------------
    QString Filtro;           // in: an extra SQL condition, "" for none
    QString TC;               // in: a type code or a list alias; then the code it stands for
    QString NroComprobante;   // in, out: the chosen number(s), "" when nothing was chosen
    QString IdComplemento;    // out
    QString Proveedor;        // out

    // Empties the list and fills it anew with the vouchers of the list kind the
    // caller asked for, narrowed by the two boxes.
    void ConsultaCptes();
    // The index of the image tagged `nombre` (case ignored), else of "Generico".
    int ObtieneIndiceImagen(const QString &nombre) const;
    // Lays out the column set of the type TC holds.
    void Encolumnar();

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdBuscar_Click();

    ui::ListView *ListView1() const { return lista_; }
    QLineEdit *TxtNombre() const { return nombre_; }
    QLineEdit *TxtNumero() const { return numero_; }
    QPushButton *CmdBuscar() const { return buscar_; }
    QPushButton *CmdAceptar() const { return aceptar_; }
    QPushButton *CmdCancelar() const { return cancelar_; }
    // Whether a fill of the list is running (it yields to the user after
    // each row); the buttons pressed meanwhile act when it ends.
    bool Llenando() const { return llenando_; }
    // The image index each row was given (0: none), in list order.
    int ImagenDeFila(int row) const;
    bool Tactil() const { return tactil_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;   // Esc
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Accion { Ninguna, Buscar, Aceptar, Cancelar };
    void Form_Load();
    void Form_Unload();
    void FormatoTactil();
    // A button or key that arrives while a fill runs waits for its end.
    bool esperar(Accion accion);
    void llenar();
    // What the list's voucher type decides about every row of a fill, asked once a fill.
    struct TipoDeLista {
        bool transporte = false, t3 = false, oc = false, pr = false, compras = false, asiento = false;
        bool npPendientes = false;
        bool conComplemento = false;   // OT, FC, NP: the complement in column 2
        bool conComentarios = false;   // NP, FC, RM: the comments in column 4, the row marked but for RM
        bool rm = false;
    };
    TipoDeLista tipoDeLista() const;
    // Adds the row of the current record; the error dialog's answer when the
    // user ended the run there, else 0.
    int agregarFila(ado::Recordset &rs, const TipoDeLista &tipo);
    // The list's image for a row's tag, remembered for the tag given last.
    int indiceImagenDeFila(const QString &etiqueta);
    void anchosTactiles();
    // Adds the rows read since the last time to the list.
    void volcarFilas();
    void aceptar();
    void ordenar(int column);

    ui::ListView *lista_ = nullptr;
    QLineEdit *nombre_ = nullptr;
    QLineEdit *numero_ = nullptr;
    QPushButton *buscar_ = nullptr;
    QPushButton *aceptar_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    QList<QIcon> imagenes_;     // ImageList1, index i + 1 has tag EtiquetasImagenes()[i]
    QIcon imagenTactil_;        // imgTouch

    // Rows read and not yet shown.
    struct FilaLeida {
        QStringList celdas;
        std::array<double, 6> claves;   // what each cell sorts by; NaN: its text
        int imagen = 0;
        bool resaltar = false;
    };
    std::vector<FilaLeida> llegadas_;
    QString ultimaEtiqueta_;
    int ultimoIndice_ = 0;

    bool cargado_ = false;
    bool claseFijada_ = false;
    ClaseLista clase_;
    bool llenando_ = false;
    Accion pendiente_ = Accion::Ninguna;
    bool tactil_ = false;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
};

} // namespace voucherpicker
