// The request in the editor: its proposed number, the save and the annulment
// the user asks for, the pending and annulled lists and the load of a pending
// request back into the editor. The work itself is grabacion.h's: these read
// the window's fields and lists and show what comes back.
#include "quotations/frm_solicitud_admin.h"

#include "actionbar/utilzel.h"
#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/nro_comprobante.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/ui_services.h"
#include "quotations/grabacion.h"
#include "voucher/cls_cmn_cptes.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace quotations {

namespace {

const QString kAtencion = QStringLiteral("ATENCIÓN");

} // namespace

QString FrmSolicitudAdmin::idCotizacion() const
{
    return Campo(QStringLiteral("SUCURSAL"))->text() + Campo(QStringLiteral("NUMERO"))->text()
           + Campo(QStringLiteral("LETRA"))->text();
}

// The number shown for a new request is a proposal: the save takes the number.
void FrmSolicitudAdmin::AsignaNumeroCotizacion()
{
    QString suc, nro, letra;
    bool modifica = false;
    numbering::Obtener_Nro_Comprobante(QStringLiteral("SCOT"), suc, nro, letra, modifica, true, QString(), QString(),
                                       false);
    Campo(QStringLiteral("SUCURSAL"))->setText(suc);
    Campo(QStringLiteral("NUMERO"))->setText(nro);
    Campo(QStringLiteral("LETRA"))->setText(letra);
}

void FrmSolicitudAdmin::LimpiaCabecera()
{
    cargada_ = false;
    AsignaNumeroCotizacion();
    lblCCosto_->setText(QStringLiteral("..."));
    lblProv_->setText(QStringLiteral("..."));
    for (const char *c : {"cuenta", "CCOSTO"}) {
        QLineEdit *t = Campo(QString::fromLatin1(c));
        t->clear();
        t->setEnabled(true);
    }
    lvwArt_->setEnabled(true);
    tabs_->setTabEnabled(0, true);
    cmdAnular_->setEnabled(false);
    cmdOC_->setEnabled(false);
    utilZel1_->setReporteEnabled(false);
}

// The request as the editor shows it: the header fields and the ticked article
// lines, in list order.
Cotizacion FrmSolicitudAdmin::cotizacionMostrada() const
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    Cotizacion c;
    c.cuenta = Campo(QStringLiteral("cuenta"))->text();
    c.nombre = lblProv_->text();
    c.fechaSQL = util.FechaHoraSQL(vb::fromQDate(QDate::currentDate()));
    c.ccosto = util.FormatoCodigo(Campo(QStringLiteral("CCOSTO"))->text(), 4);
    for (int i = 0; i < lvwArt_->count(); ++i) {
        if (!lvwArt_->isChecked(i))
            continue;
        LineaCotizacion l;
        l.idArticulo = util.FormatoCodigo(lvwArt_->text(i, 1), 25);
        l.descripcion = lvwArt_->text(i, 2);
        // The exact quantity, never the cell's rounded text: the sum of the
        // requisition lines the row is made of, or a loaded request's stored sum.
        const QVariant dato = lvwArt_->rowData(i);
        if (dato.metaType() == QMetaType::fromType<Fuentes>()) {
            l.fuentes = dato.value<Fuentes>();
            l.cantidadSQL = NumeroLeidoSQL(CantidadDe(l.fuentes));
        } else {
            l.cantidadSQL = dato.toString();
        }
        c.lineas << l;
    }
    return c;
}

bool FrmSolicitudAdmin::cmdGuardar_Click()
{
    if (esperando_)
        return false;
    if (!HayArticulosMarcados()) {
        ui::MsgBox(QStringLiteral("Acción cancelada!!!\r\nNo se encontraron artículos seleccionados para la solicitud de "
                                  "cotización."),
                   ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        IrALineas();
        return false;
    }
    if (!Datosvalidos())
        return false;
    const NumeroCotizacion numero{Campo(QStringLiteral("SUCURSAL"))->text(), Campo(QStringLiteral("NUMERO"))->text(),
                                  Campo(QStringLiteral("LETRA"))->text()};
    // The voucher object's settings are read before anything is written: an answer
    // to the box of one that could not be read that leaves it unread leaves the save.
    if (!voucher::ObjetoConAjustes(CmnCptes))
        return false;
    const ResultadoGrabacion r = GrabarCotizacion(cotizacionMostrada(), numero, !cargada_, *CmnCptes);
    if (!r.cambiados.isEmpty()) {
        // Nothing was written: the request is made again of the lines still open.
        ui::MsgBox(MensajeLineasCambiadas(r.cambiados), ui::vbExclamation, QStringLiteral("Aviso al Usuario"));
        LeerListasDeNuevo();
        return false;
    }
    if (!r.rechazo.isEmpty()) {
        // Nothing was written: the stored requests are listed as they are now.
        ui::MsgBox(r.rechazo, ui::vbExclamation, QStringLiteral("Aviso al Usuario"));
        CargaPendientes();
        CargaAnuladas();
        return false;
    }
    if (!r.grabada)
        return false;
    LeerListasDeNuevo();
    CargaPendientes();
    QuitaArticulosMarcados();
    LimpiaCabecera();
    return true;
}

void FrmSolicitudAdmin::cmdAnular_Click()
{
    if (esperando_)
        return;
    const QString id = idCotizacion();
    if (ui::MsgBox(QStringLiteral("¿Confirma la anulación de la solicitud de cotización número: ") + id
                       + QStringLiteral(" ?"),
                   ui::vbYesNo + ui::vbQuestion, kAtencion)
        != ui::vbYes)
        return;
    QString rechazo;
    if (!AnularCotizacion(id, rechazo)) {
        // Nothing was annulled: the request stays in the editor, the lists as they are now.
        if (!rechazo.isEmpty())
            ui::MsgBox(rechazo, ui::vbExclamation, QStringLiteral("Aviso al Usuario"));
        CargaPendientes();
        CargaAnuladas();
        return;
    }
    CargaPendientes();
    QuitaArticulosMarcados();
    LimpiaCabecera();
    CargaAnuladas();
}

// The message was about the article lines: the clerk is put on them, on a row,
// so that the space bar ticks it. A list that cannot take the keyboard (a loaded
// request's, or an empty one) leaves the focus where it was.
void FrmSolicitudAdmin::IrALineas()
{
    if (!lvwArt_->isEnabled() || !lvwArt_->isVisible() || lvwArt_->count() == 0)
        return;
    if (!lvwArt_->currentItem())
        lvwArt_->setSelectedRow(0);
    lvwArt_->setFocus();
}

// ---------------------------------------------------------------------------
// pending and annulled

namespace {

void columnasCotizaciones(ui::ListView *lista, int primera)
{
    lista->clearColumns();
    lista->addColumn(QString(), primera);
    lista->addColumn(QStringLiteral("Fecha"), 1500);
    lista->addColumn(QStringLiteral("Nro Solicitud"), 1500);
    lista->addColumn(QStringLiteral("Proveedor"), 7000);
    lista->addColumn(QStringLiteral("C.Costo"), 1500);
}

void llenarCotizaciones(ui::ListView *lista, const QList<CotizacionGuardada> &cotizaciones)
{
    for (const CotizacionGuardada &c : cotizaciones) {
        const int r = lista->addRow();
        lista->setText(r, 1, c.fecha);
        lista->setText(r, 2, c.id);
        lista->setText(r, 3, c.cuenta + QStringLiteral("   ") + c.nombre);
        lista->setText(r, 4, c.ccosto);
    }
}

} // namespace

void FrmSolicitudAdmin::InicializaPendientes() { columnasCotizaciones(lvwPen_, 300); }

void FrmSolicitudAdmin::CargaPendientes()
{
    InicializaPendientes();
    llenarCotizaciones(lvwPen_, CotizacionesPendientes());
}

void FrmSolicitudAdmin::CargaAnuladas()
{
    columnasCotizaciones(lvwAnul_, 0);
    llenarCotizaciones(lvwAnul_, CotizacionesAnuladas());
}

void FrmSolicitudAdmin::LvwPen_ItemCheck(int fila)
{
    // No other request is loaded while the handed one is in the other program.
    if (esperando_) {
        lvwPen_->setChecked(fila, !lvwPen_->isChecked(fila));
        return;
    }
    if (!lvwPen_->isChecked(fila))
        return;
    for (int i = 0; i < lvwPen_->count(); ++i)
        lvwPen_->setChecked(i, false);
    lvwPen_->setChecked(fila, true);
    const QString id = lvwPen_->text(fila, 2);
    if (ui::MsgBox(QStringLiteral("Al realizar esta acción se abortará la carga actual y se presentará la solicitud "
                                  "número: ")
                       + id + QStringLiteral(" como la solicitud activa.\r\n¿Confirma?"),
                   ui::vbYesNo + ui::vbQuestion, kAtencion)
        != ui::vbYes) {
        lvwPen_->setChecked(fila, false);
        return;
    }
    // The load ends the request being made: its requisition rows are let go.
    SoltarSolicitudes();
    lstPro_->clear();
    InicializaArticulos();
    Campo(QStringLiteral("sucursal"))->setText(id.mid(0, 4));
    Campo(QStringLiteral("numero"))->setText(id.mid(4, 8));
    Campo(QStringLiteral("letra"))->setText(id.mid(12, 1));
    cargada_ = true;
    QLineEdit *ccosto = Campo(QStringLiteral("ccosto"));
    ccosto->setText(vb::Trim(lvwPen_->text(fila, 4)));
    ccosto->setEnabled(false);
    campoKeyDown(ccosto, 13, 0);
    const QString proveedor = lvwPen_->text(fila, 3);
    const qsizetype blanco = proveedor.indexOf(QLatin1Char(' '));
    QLineEdit *cuenta = Campo(QStringLiteral("cuenta"));
    cuenta->setText(blanco < 0 ? QString() : vb::Trim(proveedor.left(blanco)));
    campoKeyDown(cuenta, 13, 0);
    tabs_->setTabEnabled(0, false);

    for (const LineaGuardada &l : LeerCotizacion(id)) {
        const int r = lvwArt_->addRow();
        lvwArt_->setChecked(r, true);
        lvwArt_->setText(r, 1, l.idArticulo);
        lvwArt_->setText(r, 2, l.descripcion);
        lvwArt_->setText(r, 3, l.marca);
        lvwArt_->setText(r, 4, l.presentacion);
        lvwArt_->setText(r, 5, l.cantidad);
        lvwArt_->setRowData(r, l.cantidadSQL);
    }
    lvwArt_->setEnabled(false);
    cmdAnular_->setEnabled(true);
    cmdOC_->setEnabled(true);
    utilZel1_->setReporteEnabled(true);
}

} // namespace quotations
