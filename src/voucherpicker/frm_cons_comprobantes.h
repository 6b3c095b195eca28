#pragma once
// FrmConsComprobantes: the modal window that picks a stored voucher of one
// type. The caller sets TC and Filtro, shows it modally, and reads
// NroComprobante, IdComplemento and Proveedor after it has closed.
#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace voucherpicker {

// The side of a voucher type: sales vouchers (V_MV_CPTE) or purchase vouchers
// (C_MV_CPTE).
enum class Lado { Ventas, Compras };

// The vouchers of type TC on that side, newest first, with the caller's extra
// condition (an SQL condition of the program, "" for none) added in brackets.
QString SentenciaComprobantes(const QString &TC, const QString &Filtro, Lado lado);

// What "&Aceptar" stores for the chosen voucher: for OC the numbers of the
// ticked orders joined by "," (the selected one when none is ticked) and "0";
// for PR and T3 the number and "0"; for purchase types the number and the
// supplier account in Proveedor; for sales types the number and its complement.
struct Eleccion {
    QString NroComprobante, IdComplemento, Proveedor;
};
struct FilaComprobante {
    QString IdComprobante, IdComplemento, Cuenta;
    bool tildado = false;
};
Eleccion Elegir(const QString &TC, Lado lado, const FilaComprobante &seleccionada,
                const QList<FilaComprobante> &filas);

class FrmConsComprobantes : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget *parent = nullptr);

    // ---- public variables ---------------------------------------------------
    QString TC;               // in: the voucher type
    QString Filtro;           // in: an extra SQL condition, "" for none
    QString NroComprobante;   // out
    QString IdComplemento;    // out
    QString Proveedor;        // out

    // The load: lists the vouchers of TC with Filtro (runs when the window is
    // shown). Failures go to the data layer's handler ("Form_Load").
    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    QTreeWidget *LvwComprobantes() const { return lista_; }
    QPushButton *CmdAceptar() const { return aceptar_; }
    QPushButton *CmdCancelar() const { return cancelar_; }
    Lado lado() const { return lado_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static FilaComprobante fila(const QTreeWidgetItem *item);

    QTreeWidget *lista_ = nullptr;
    QPushButton *aceptar_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    Lado lado_ = Lado::Ventas;
};

} // namespace voucherpicker
