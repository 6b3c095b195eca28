#include "eliminacion/form1.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/dorvzel2.h"
#include "dorvzel2/settings.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/campo_rechazado.h"
#include "platform/ui/colores_caja.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "session/acciones.h"
#include "session/apariencia.h"
#include "session/configuracion.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"
#include "eliminacion/eliminacion.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace voucherpicker {

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");
const QString kAvisoOperador = QStringLiteral("Aviso al Operador");
const QChar kCR(13);

using ui::colorVb;

QString rutaLog() { return dorvzel2::gUtil().AgregarBarra(dorvzel2::programFolder()) + QStringLiteral("VMELI.LOG"); }

void escribirLog(const QString &linea)
{
    dorvzel2::agregarArchivoPrograma(rutaLog(), (linea + QStringLiteral("\r\n")).toLocal8Bit());
}

// What the guard of a sales voucher reads: every complement of the number typed,
// since the batch deletes the entry, control, application and reservation rows
// and unlinks the mutual-aid and credit-note rows by number, across complements.
enum class Guarda { Anulada, SinAnular, Fallida };

// A header of the number, of any complement, that is not annulled keeps the
// voucher (a NULL flag is not an annulment). A read that failed has been told
// by the data layer and deletes nothing.
Guarda ventaSinAnular(const ComprobanteAEliminar &c)
{
    data::DB_Dll &db = data::gDB();
    const QString sql = QStringLiteral("SELECT ANULADA FROM V_MV_CPTE WHERE TC = ") + data::LiteralSQL(c.tipo)
        + QStringLiteral(" AND IDCOMPROBANTE = ") + data::LiteralSQL(c.id());
    const std::uint64_t antes = db.SentenciasFallidas();
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (db.FallaEnPieDesde(antes) || rs->State() != ado::adStateOpen) {
        db.CierraRecordset(rs);
        return Guarda::Fallida;
    }
    Guarda g = Guarda::Anulada;
    for (; !rs->EOF(); rs->MoveNext())
        if (!rs->fields().Item(0).Value().toBool())
            g = Guarda::SinAnular;
    db.CierraRecordset(rs);
    return g;
}

QString mensajeError(const ado::Error &e)
{
    return QStringLiteral("Se detectó un error ") + QString::number(e.Number) + QLatin1Char(' ') + e.Description;
}

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ANULACION FISICA DE COMPROBANTES"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::placeTwips(this, 0, 0, 6480, 3000);
    setFixedSize(size());

    auto *etiqueta = new QLabel(QStringLiteral("PassWord"), this);
    ui::placeTwips(etiqueta, 240, 120, 735, 255);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("txtPassWord"));
    password_->setEchoMode(QLineEdit::Password);
    ui::placeTwips(password_, 1200, 120, 2295, 285);
    password_->installEventFilter(this);

    detalle_ = new QGroupBox(this);
    detalle_->setObjectName(QStringLiteral("FrmDetalle"));
    ui::placeTwips(detalle_, 120, 480, 6255, 2415);
    tc_ = campo(detalle_, "TC", 1560, 240, 495);
    suc_ = campo(detalle_, "SUC", 1560, 600, 495);
    nro_ = campo(detalle_, "NRO", 1560, 960, 1335);
    letra_ = campo(detalle_, "LETRA", 1560, 1320, 255);
    complemento_ = campo(detalle_, "COMPLEMENTO", 1560, 1680, 375);
    tc_->setObjectName(QStringLiteral("txtTC"));
    suc_->setObjectName(QStringLiteral("txtSUC"));
    nro_->setObjectName(QStringLiteral("txtNRO"));
    letra_->setObjectName(QStringLiteral("txtLetra"));
    complemento_->setObjectName(QStringLiteral("txtComplemento"));
    complemento_->setText(QStringLiteral("0"));
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), detalle_);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    ui::placeTwips(aceptar_, 1080, 2040, 1335, 255);
    aceptar_->setAutoDefault(true);
    detalle_->setEnabled(false);

    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    ui::placeTwips(cancelar_, 3720, 2520, 1335, 255);
    cancelar_->setAutoDefault(true);

    setTabOrder(password_, tc_);
    setTabOrder(tc_, suc_);
    setTabOrder(suc_, nro_);
    setTabOrder(nro_, letra_);
    setTabOrder(letra_, complemento_);
    setTabOrder(complemento_, aceptar_);
    setTabOrder(aceptar_, cancelar_);

    connect(password_, &QLineEdit::textChanged, this, [this] { txtPassWord_Change(); });
    connect(aceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

Form1::~Form1() = default;

// A field holds whatever is typed or pasted, also past its width (AnchoCampo):
// a text cut to the width could name another voucher, so a longer one is
// refused when the deletion reads it.
QLineEdit *Form1::campo(QWidget *padre, const char *nombre, int left, int top, int width)
{
    auto *etiqueta = new QLabel(QString::fromLatin1(nombre), padre);
    ui::placeTwips(etiqueta, 120, top, 1335, 255);
    auto *caja = new QLineEdit(padre);
    ui::placeTwips(caja, left, top, width, 285);
    caja->installEventFilter(this);
    return caja;
}

void Form1::Form_Load()
{
    session::AplicarEstilo(this, true);
    dorvzel2::gUtil().InicializarFormulario(this, 0);
    // A caption wider than its place at the font the style chose grows to the
    // right, where each label has room before its field.
    for (QLabel *etiqueta : findChildren<QLabel *>())
        if (etiqueta->sizeHint().width() > etiqueta->width())
            etiqueta->resize(etiqueta->sizeHint().width(), etiqueta->height());
    if (vb::Trim(session::Cfg(QString::fromLatin1(kClaveEliminacion))).isEmpty())
        ui::services().MsgBox(QStringLiteral("No hay una clave de eliminación configurada: un administrador debe fijarla "
                                             "antes de eliminar comprobantes."),
                              ui::vbInformation, kAviso);
}

void Form1::Inicializa()
{
    for (QLineEdit *c : {tc_, suc_, nro_, letra_, complemento_})
        c->clear();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    auto *caja = qobject_cast<QLineEdit *>(watched);
    if (caja) {
        if (event->type() == QEvent::FocusIn) {
            const session::SessionState &s = session::session();
            ui::pintarCaja(caja, colorVb(s.gColorFondo), colorVb(s.gColorLetra));
        } else if (event->type() == QEvent::FocusOut) {
            ui::pintarCaja(caja, Qt::white, Qt::black);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::txtPassWord_Change()
{
    const QString guardada = session::Cfg(QString::fromLatin1(kClaveEliminacion));
    bool abrir = false;
    if (vb::Trim(guardada).isEmpty()) {
        // Refused until an administrator sets the password.
    } else if (ClaveEliminacionCoincide(password_->text(), guardada)) {
        abrir = PuedeEliminarComprobantes();
        if (!abrir)
            ui::services().MsgBox(QStringLiteral("El usuario no tiene permiso para eliminar comprobantes"),
                                  ui::vbInformation, kAviso);
    }
    detalle_->setEnabled(abrir);
}

void Form1::CmdCancelar_Click()
{
    close();
    ui::services().EndProcess(0);
}

void Form1::CmdAceptar_Click() { eliminar(); }

// After a box about the voucher typed: the clerk is on the field it is about,
// its text selected, so that the next keys type it again.
void Form1::elegirCampo(QLineEdit *campo) { ui::volverAlCampo(campo); }

void Form1::eliminar()
{
    struct Eliminacion {
        QString pc, usuario, fecha;
        ComprobanteAEliminar c;
        bool seguir = true;
        QString auditoria;
    } e;
    const dorvzel2::ClsSistema sistema;
    data::DB_Dll &db = data::gDB();
    ui::UiServices &ui = ui::services();

    const auto correr = [&] {
        // The batch and its end: its first failure undoes all of it. The
        // transaction is an object, so no path leaves it open.
        data::LoteTransaccion lote(db);
        long afectadas = -1;
        QString fallo;
        const auto enviar = [&](const QString &texto, long *cuenta) {
            db.cnn()->errors().Clear();
            try {
                lote.enviar(texto, cuenta);
            } catch (const vb::VbError &) {
                if (db.cnn()->errors().Count() == 0)
                    fallo = QStringLiteral("Ha ocurrido un Error en la ejecución de la consulta, No se podrá continuar ");
            }
            if (fallo.isEmpty() && db.cnn()->errors().Count() > 0)
                fallo = mensajeError(db.cnn()->errors().Item(0));
            return fallo.isEmpty();
        };
        QString cuerpo = QStringLiteral("BEGIN TRANSACTION") + kCR;
        for (const QString &s : SentenciasEliminacion(e.c))
            cuerpo += s + kCR;
        if (!enviar(cuerpo, &afectadas)) {
            lote.deshacer();
            ui.MsgBox(fallo, fallo.startsWith(QLatin1String("Ha ocurrido")) ? ui::vbCritical : ui::vbOKOnly,
                      fallo.startsWith(QLatin1String("Ha ocurrido")) ? kAvisoOperador : QString());
            return;
        }
        if (afectadas <= 0) {
            lote.deshacer();
            // Named as typed, its complement too: another complement of the number may exist.
            ui.MsgBox(QStringLiteral("No existe el comprobante ") + vb::Trim(e.c.tipo) + QLatin1Char(' ') + e.c.id()
                          + QStringLiteral(", complemento ") + QString::number(e.c.complemento),
                      ui::vbInformation, kAvisoOperador);
            elegirCampo(tc_);
            return;
        }
        if (!enviar(e.auditoria + kCR, nullptr)) {
            lote.deshacer();
            ui.MsgBox(fallo, ui::vbOKOnly, QString());
            return;
        }
        // A COMMIT that failed, or was refused after a failed statement: nothing was deleted.
        if (!lote.confirmar()) {
            lote.deshacer();
            ui.MsgBox(QStringLiteral("Ha ocurrido un Error en la ejecución de la consulta, No se podrá continuar "),
                      ui::vbCritical, kAvisoOperador);
            return;
        }
        // The log line and the 'B' row are written before the box: a program
        // ended while the box is open leaves the deletion recorded whole.
        escribirLog(LineaLogFin(afectadas, session::session().gUsuarioLogeado));
        QString complemento = QStringLiteral("0");
        session::RegistrarAccion(e.c.tipo, e.c.id(), complemento, false, false, QStringLiteral("Eliminado"), QString(),
                                 false);
        ui.MsgBox(QStringLiteral("Anulado sin Errores, se actualizaron ") + QString::number(afectadas)
                      + QStringLiteral(" registros "),
                  ui::vbInformation, kAvisoOperador);
    };

    vb::StepRunner([](const vb::VbError &err) {
        return dorvzel2::gUtil().ManejarError(err, 0, QStringLiteral("CmdAceptar"));
    })
        .step([&] {
            e.pc = sistema.NombrePC();
            e.usuario = sistema.NombreUsuario();
            e.fecha = vb::generalDate(vb::Now(), vb::regional());
            const LecturaComprobante l =
                LeerComprobante(tc_->text(), suc_->text(), nro_->text(), letra_->text(), complemento_->text());
            e.c = l.comprobante;
            if (l.aceptada())
                return;
            // Nothing is deleted, logged or audited for a text that names no voucher.
            e.seguir = false;
            const std::pair<const char *, QLineEdit *> campos[] = {
                {"TC", tc_}, {"SUC", suc_}, {"NRO", nro_}, {"LETRA", letra_}, {"COMPLEMENTO", complemento_}};
            QLineEdit *campo = complemento_;
            for (const auto &[nombre, caja] : campos)
                if (l.campoRechazado == QLatin1String(nombre))
                    campo = caja;
            ui.MsgBox(MensajeCampoRechazado(l.campoRechazado), ui::vbExclamation, kAviso);
            elegirCampo(campo);
        })
        .step([&] {
            if (!e.seguir)
                return;
            switch (FamiliaDe(e.c.tipo)) {
            case Familia::Ventas:
                switch (ventaSinAnular(e.c)) {
                case Guarda::Anulada:
                    break;
                case Guarda::Fallida:
                    e.seguir = false;
                    break;
                case Guarda::SinAnular:
                    ui.MsgBox(QStringLiteral("Para eliminar fisicamente este comprobante, primero debe darlo de baja "
                                             "desde Ventas, Anulaciones"),
                              ui::vbInformation, kAviso);
                    elegirCampo(tc_);
                    e.seguir = false;
                    break;
                }
                break;
            case Familia::Compras:
                ui.MsgBox(QStringLiteral("Este comprobante y todos los de compras deben ser anulados desde el menu "
                                         "compras, anulaciones\r\nFPC,NCCP, FCC, NCC,NDC, OC,RMC"),
                          ui::vbInformation, kAviso);
                elegirCampo(tc_);
                e.seguir = false;
                break;
            case Familia::Otra:
                break;
            }
        })
        .step([&] {
            if (e.seguir)
                escribirLog(LineaLogInicio(e.pc, e.usuario, e.fecha, e.c));
        })
        .step([&] {
            if (!e.seguir)
                return;
            // The voucher object's settings are read before anything is written: one
            // that could not be read was told in its box, and an answer there that
            // leaves the read unread ("Anular") leaves the deletion too.
            if (!voucher::ObjetoConAjustes(cmnCptes_)) {
                e.seguir = false;
                return;
            }
            QString insert;
            cmnCptes_->ActualizaBuchon(e.c.tipo, e.c.id(), QString::number(e.c.complemento), true, false, true, &insert);
            e.auditoria = AccionEliminada(insert);
        })
        .step([&] {
            if (e.seguir)
                correr();
        })
        .run();
}

} // namespace voucherpicker
