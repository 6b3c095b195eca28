// A request's number, its save and its annulment; the pending and annulled
// requests and the load of a pending one back into the editor.
#include "quotations/frm_solicitud_admin.h"

#include "actionbar/utilzel.h"
#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/avance.h"
#include "platform/runtime/errcontract.h"
#include "numbering/nro_comprobante.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/ui_services.h"
#include "quotations/sentencias.h"
#include "session/ayudas.h"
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

QString texto(const ado::RecordsetPtr &rs, const char *campo)
{
    return dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QString::fromLatin1(campo)).Value()).toString();
}

// The save's transaction on the shared connection, statement by statement: it
// is rolled back when it ends open, and never where none was begun.
class TransaccionGrabacion {
public:
    explicit TransaccionGrabacion(ado::ConnectionPtr cn) : cn_(std::move(cn)) {}
    ~TransaccionGrabacion() { deshacer(); }
    TransaccionGrabacion(const TransaccionGrabacion &) = delete;
    TransaccionGrabacion &operator=(const TransaccionGrabacion &) = delete;

    void comenzar()
    {
        cn_->Execute(QStringLiteral("BEGIN TRANSACTION"));
        abierta_ = true;
    }
    void confirmar()
    {
        cn_->Execute(QStringLiteral("COMMIT TRANSACTION"));
        abierta_ = false;
    }
    void deshacer()
    {
        if (!abierta_)
            return;
        abierta_ = false;
        try {
            cn_->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (...) {   // a lost link has already undone it
        }
    }

private:
    ado::ConnectionPtr cn_;
    bool abierta_ = false;
};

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

bool FrmSolicitudAdmin::cmdGuardar_Click()
{
    if (esperando_)
        return false;
    if (!HayArticulosMarcados()) {
        ui::MsgBox(QStringLiteral("Acción cancelada!!!\r\nNo se encontraron artículos seleccionados para la solicitud de "
                                  "cotización."),
                   ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        return false;
    }
    if (!Datosvalidos())
        return false;
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    Cotizacion c;
    c.cuenta = Campo(QStringLiteral("cuenta"))->text();
    c.nombre = lblProv_->text();
    c.fechaSQL = util.FechaHoraSQL(vb::fromQDate(QDate::currentDate()));
    c.ccosto = util.FormatoCodigo(Campo(QStringLiteral("CCOSTO"))->text(), 4);
    c.porArticulo = optArticulos_->isChecked();
    for (int i = 0; i < lvwArt_->count(); ++i) {
        if (!lvwArt_->isChecked(i))
            continue;
        LineaCotizacion l;
        l.idArticulo = util.FormatoCodigo(lvwArt_->text(i, 1), 25);
        l.descripcion = lvwArt_->text(i, 2);
        l.cantidadSQL = data::gDB().SQLValue(lvwArt_->text(i, 5), QStringLiteral("@")).toString();
        l.solicitudes = lvwArt_->rowData(i).toStringList();
        c.lineas << l;
    }
    QString suc = Campo(QStringLiteral("SUCURSAL"))->text();
    QString nro = Campo(QStringLiteral("NUMERO"))->text();
    QString letra = Campo(QStringLiteral("LETRA"))->text();
    const bool nueva = !cargada_;
    if (!CmnCptes)
        CmnCptes = std::make_unique<voucher::ClsCmnCptes>();
    data::DB_Dll &db = data::gDB();
    for (;;) {
        TransaccionGrabacion t(db.cnn());
        try {
            t.comenzar();
            // A new request takes its number inside the transaction: no other
            // workstation can take it meanwhile, and a save that fails gives it back.
            if (nueva) {
                bool modifica = false;
                suc.clear();
                letra.clear();
                if (numbering::TomarNroComprobante(QStringLiteral("SCOT"), suc, nro, letra, modifica, true, QString(),
                                                   false)
                    != numbering::Toma::Tomada)
                    return false;
            }
            c.id = suc + nro + letra;
            for (const QString &s : SentenciasGrabacion(c))
                db.cnn()->Execute(s);
            CmnCptes->ActualizaBuchon(QStringLiteral("SCOT"), c.id, QStringLiteral("0"), true, false, false);
            t.confirmar();
            break;
        } catch (const vb::EndSignal &) {
            throw;
        } catch (const vb::VbError &e) {
            // Nothing stays written and no transaction waits on the answer.
            t.deshacer();
            if (dorvzel2::gUtil().ManejarError(e) != vb::AnswerRetry)
                return false;
        }
    }
    if (!nueva) {
        QString l = letra, sentencia;
        numbering::ActualizaNumeracionComprobante(QStringLiteral("SCOT"), QStringLiteral("COMPRAS"), suc,
                                                  QString::number(qlonglong(vb::Val(nro)) + 1), l, false, sentencia,
                                                  false, false);
    }
    CargaVista();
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
    data::gDB().cnn()->Execute(SentenciaAnulacion(id));
    CargaPendientes();
    QuitaArticulosMarcados();
    LimpiaCabecera();
    CargaAnuladas();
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

} // namespace

void FrmSolicitudAdmin::InicializaPendientes() { columnasCotizaciones(lvwPen_, 300); }

void FrmSolicitudAdmin::llenarCotizaciones(ui::ListView *lista, const QString &sentencia)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(sentencia, rs, db.cnn(), 0, 1, -1, true);
    if (rs->State() == ado::adStateOpen && !rs->BOF()) {
        for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) {
            const int r = lista->addRow();
            lista->setText(r, 1, texto(rs, "fecha"));
            lista->setText(r, 2, texto(rs, "IdComprobante"));
            lista->setText(r, 3, texto(rs, "Cuenta") + QStringLiteral("   ") + texto(rs, "nombre"));
            lista->setText(r, 4, texto(rs, "CCOSTO"));
        }
    }
    db.CierraRecordset(rs);
}

void FrmSolicitudAdmin::CargaPendientes()
{
    InicializaPendientes();
    llenarCotizaciones(lvwPen_, SentenciaPendientes());
}

void FrmSolicitudAdmin::CargaAnuladas()
{
    columnasCotizaciones(lvwAnul_, 0);
    llenarCotizaciones(lvwAnul_, SentenciaAnuladas());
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

    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(SentenciaLineasCotizacion(id), rs, db.cnn(), 0, 1, -1, true);
    if (rs->State() == ado::adStateOpen && !rs->BOF()) {
        for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) {
            const int r = lvwArt_->addRow();
            lvwArt_->setChecked(r, true);
            const QString codigo = texto(rs, "idarticulo");
            lvwArt_->setText(r, 1, codigo);
            lvwArt_->setText(r, 2, texto(rs, "descripcion"));
            QString presentacion, marca;
            if (datosArticulo(codigo, presentacion, marca)) {
                lvwArt_->setText(r, 4, presentacion);
                lvwArt_->setText(r, 3, marca);
            }
            lvwArt_->setText(r, 5, session::FmtMoneda(texto(rs, "cantidad"), session::kDecimalesConfigurados, false));
        }
    }
    db.CierraRecordset(rs);
    lvwArt_->setEnabled(false);
    cmdAnular_->setEnabled(true);
    cmdOC_->setEnabled(true);
    utilZel1_->setReporteEnabled(true);
}

} // namespace quotations
