#pragma once
// FrmSolicitudAdmin: the main window of the purchase-requisition program. From
// the open purchase-requisition lines it builds requests for quotation (vouchers
// "SCOT"), saves, annuls and prints them, lists the pending and annulled ones and
// hands a request to the purchase-voucher program.
//
// Three tabs: the requisition lists (by article or by requester, the upper one
// with check boxes, the lower one the detail of the clicked row), the request
// being edited (header fields, its article lines, the providers of its articles,
// the pending requests) and the annulled requests.
#include "platform/runtime/vberror.h"
#include "platform/ado/ado.h"
#include "platform/ui/key_preview.h"
#include "quotations/sentencias.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace actionbar {
class UtilZel;
}
namespace ui {
class ListView;
}
namespace voucher {
class ClsCmnCptes;
}

namespace quotations {

class FrmSolicitudAdmin : public QWidget {
    Q_OBJECT
public:
    explicit FrmSolicitudAdmin(QWidget *parent = nullptr);
    ~FrmSolicitudAdmin() override;

    // The load after the family's start-up: the look, the additional
    // parameter in capitals ("0" when empty), and the window's first state.
    void Form_Load();

    // ---- public members -----------------------------------------------------
    // Back to the start state: lists reloaded, an empty request with a proposed
    // number, tab 0 shown.
    void Inicializa();
    void DetalleOn(bool Off);
    // A storage position of the deposit with room for the article (see the
    // finder in posiciones.cpp).
    void Lctr_DarUbicacion(const QString &IdArticulo, const QString &IdDeposito, const QString &IdUnidad,
                           const QString &IdLote, float CantidadPedida, float &CantidadAsignada,
                           QString &UbicacionAsignada);
    void AbrirRecordset(const QString &lTablaActiva);
    void AsignarDatos() {}
    // Every header field checked in order; only the first failing one reports.
    bool Datosvalidos();
    // One header field checked by its data field; false when it failed (its
    // message shown, the focus back on it when it can take it).
    bool CampoValida(QLineEdit *Texto);
    // The lookup of the header field that had the focus last; nothing before
    // any had it.
    void cmdConsultar();
    void InicializaGrids() {}

    // ---- controls (window code and tests) ----------------------------------
    actionbar::UtilZel *UtilZel1() const { return utilZel1_; }
    QTabWidget *SSTab1() const { return tabs_; }
    ui::ListView *LvwCab() const { return lvwCab_; }
    ui::ListView *LvwDet() const { return lvwDet_; }
    ui::ListView *LvwArt() const { return lvwArt_; }
    ui::ListView *LvwPen() const { return lvwPen_; }
    ui::ListView *LvwAnul() const { return lvwAnul_; }
    QListWidget *LstPro() const { return lstPro_; }
    QRadioButton *optArticulos() const { return optArticulos_; }
    QRadioButton *optUsuarios() const { return optUsuarios_; }
    QLineEdit *TxtFields(int i) const { return txtFields_.at(size_t(i)); }
    // The header field of a data field (letter case ignored).
    QLineEdit *Campo(const QString &dataField) const;
    QLabel *lblProv() const { return lblProv_; }
    QLabel *lblCCosto() const { return lblCCosto_; }
    QLabel *lblDet() const { return lblDet_; }
    QPushButton *cmdGuardar() const { return cmdGuardar_; }
    QPushButton *cmdOC() const { return cmdOC_; }
    QPushButton *cmdAnular() const { return cmdAnular_; }
    QPushButton *cmdImprimir() const { return cmdImprimir_; }
    QWidget *picNivel() const { return picNivel_; }
    QWidget *picNivel2() const { return picNivel2_; }
    QGroupBox *FrmSol() const { return frmSol_; }

    // The action bar's command (also raised by its keys).
    void UtilZel1_click(QString &BTag);
    // Saves the request shown; true when it was written.
    bool cmdGuardar_Click();
    void cmdAnular_Click();
    void cmdOC_Click();
    void cmdImprimir_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construir();
    void Form_Resize();
    void Form_Unload();
    void splitter(QWidget *barra, int dy);

    // requisition lists
    void CargaVista();
    void AnchosVista();
    void ColumnasArticulos(ui::ListView *lista);
    void ColumnasSolicitudes(ui::ListView *lista);
    void anchosArticulos(ui::ListView *lista);
    void anchosSolicitudes(ui::ListView *lista);
    void CargaArticulos(ui::ListView *lista, int fila);
    void CargaSolicitudes(ui::ListView *lista, int fila);
    void LvwCab_ItemClick(int fila);
    Fuentes lineasDeFila(int fila) const;
    QStringList claveDeFila(int fila) const;
    void LeerListasDeNuevo();
    void SoltarSolicitudes();
    void ordenar(ui::ListView *lista, int &direccion, int columna);

    // selecting
    void InicializaArticulos();
    void LvwCab_ItemCheck(int fila);
    void AgregaProveedor(const QString &codigo);
    void MarcaArticulosProveedor(const QString &codigo);
    void LstPro_Click();
    bool HayArticulosMarcados() const;
    void QuitaArticulosMarcados();

    // header fields
    void campoKeyDown(QLineEdit *campo, int keyCode, int shift);
    // After a box about a header field or the article lines: the keyboard there.
    void IrACampo(QLineEdit *campo);
    void IrALineas();
    bool validarAlSalir(QLineEdit *campo);
    bool cambiaDePestana(QObject *watched, QEvent *event) const;
    bool salirDeLaPestana();
    void pintarFoco(QLineEdit *campo, bool conFoco);

    // saving, pending, annulled
    void esperarPrograma(qint64 handle);
    void LimpiaCabecera();
    void AsignaNumeroCotizacion();
    QString idCotizacion() const;
    Cotizacion cotizacionMostrada() const;
    void InicializaPendientes();
    void CargaPendientes();
    void CargaAnuladas();
    void LvwPen_ItemCheck(int fila);

    // printing
    void ImprimeSolicitudCompra(const QString &numero);
    void ImprimeCotizacion();

    // a user action's failure through the error contract under `rutina`
    template <typename F> void protegido(const QString &rutina, F &&f);

    actionbar::UtilZel *utilZel1_ = nullptr;
    QPushButton *cmdImprimir_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QLabel *lblcab_ = nullptr, *lblDet_ = nullptr, *label1_ = nullptr, *lblpen_ = nullptr, *lblAnul_ = nullptr;
    QRadioButton *optArticulos_ = nullptr, *optUsuarios_ = nullptr;
    ui::ListView *lvwCab_ = nullptr, *lvwDet_ = nullptr, *lvwArt_ = nullptr, *lvwPen_ = nullptr, *lvwAnul_ = nullptr;
    QWidget *picNivel_ = nullptr, *picNivel2_ = nullptr;
    QListWidget *lstPro_ = nullptr;
    QGroupBox *frmSol_ = nullptr;
    QPushButton *cmdGuardar_ = nullptr, *cmdOC_ = nullptr, *cmdAnular_ = nullptr;
    std::array<QLineEdit *, 5> txtFields_{};
    QLabel *lblProv_ = nullptr, *lblCCosto_ = nullptr;

    QString TablaActiva;
    ado::RecordsetPtr RsTabla;
    bool HayError = false;
    bool ValidandoCabecera = false;
    QLineEdit *CampoActivo = nullptr;
    std::unique_ptr<voucher::ClsCmnCptes> CmnCptes;
    bool Moviendo = false;
    int ordenCab_ = 0, ordenDet_ = 0;
    bool enDisenio_ = true;
    std::unique_ptr<ui::KeyPreview> preVista_;
    bool cargada_ = false;     // a stored request is loaded: its save keeps its id
    bool esperando_ = false;   // the hand-off waits for the purchase-voucher program
};

} // namespace quotations
