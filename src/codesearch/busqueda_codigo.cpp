#include "codesearch/busqueda_codigo.h"

#include "codesearch/alta.h"
#include "codesearch/sentencias.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/ui/campo_rechazado.h"
#include "platform/ui/fuentes.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QDate>
#include <QEvent>
#include <QPushButton>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <tuple>

namespace codesearch {

namespace {

// Design places and sizes, in twips.
constexpr int kAncho = 3930, kAlto = 3780;
constexpr int kTxtAlto = 285;
constexpr int kOkAncho = 200, kMasAncho = 195, kXAncho = 195, kImgAlto = 195;

// The settings whose text lives in ValorAux when Valor is empty.
const QStringList &clavesDeMensaje()
{
    static const QStringList claves{QStringLiteral("Mensaje_Respuesta"), QStringLiteral("Mensaje_Recibido"),
                                    QStringLiteral("Mensaje_Bienvenida"), QStringLiteral("Mensaje_FueraHorario"),
                                    QStringLiteral("Mensaje_ContactosIgnorados")};
    return claves;
}

QLabel *imagen(QWidget *parent, const QString &nombre, const QString &glifo, const QString &ayuda)
{
    auto *l = new QLabel(glifo, parent);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setToolTip(ayuda);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

QString NombreBaseDatos(const QString &connString)
{
    const qsizetype desde = connString.indexOf(QLatin1String("database"), 0, Qt::CaseInsensitive);
    if (desde < 0)
        vb::Err().Raise(5, QStringLiteral("BusquedaCodigo"));
    QString item = connString.mid(desde);
    const qsizetype fin = item.indexOf(QLatin1Char(';'));
    if (fin >= 0)
        item = item.left(fin);
    const qsizetype igual = item.indexOf(QLatin1Char('='));
    return igual < 0 ? QString() : item.mid(igual + 1);
}

QString FmtLeerCodigo(const QString &codigo, int Largo)
{
    const int ancho = Largo > 0 ? Largo : int(codigo.size());
    const QString limpio = codigo.trimmed();
    if (!vb::IsNumeric(vb::Variant(codigo)))
        return limpio;
    return limpio.rightJustified(ancho, QLatin1Char(' '), true);
}

QString FieldVal(const vb::Variant &recFieldVal)
{
    return recFieldVal.isNull() || recFieldVal.isEmpty() ? QString() : recFieldVal.toString();
}

BusquedaCodigo::BusquedaCodigo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BusquedaCodigo"));
    txt_ = new QLineEdit(this);
    txt_->setObjectName(QStringLiteral("TxtBusqueda"));
    txt_->setFont(ui::fuenteDeCara(QStringLiteral("Arial Rounded MT Bold"), 8.25));
    lst_ = new QListWidget(this);
    lst_->setObjectName(QStringLiteral("LstBusqueda"));
    imgOk_ = imagen(this, QStringLiteral("IMGOK"), QStringLiteral("\u2714"), QStringLiteral("Aceptar"));
    imgMas_ = imagen(this, QStringLiteral("imgMas"), QStringLiteral("+"), QStringLiteral("Agregar"));
    imgX_ = imagen(this, QStringLiteral("ImgX"), QStringLiteral("\u2716"), QStringLiteral("Borrar"));
    calendar_ = new QFrame(this);
    calendar_->setObjectName(QStringLiteral("Calendar"));
    calendar_->setFrameShape(QFrame::NoFrame);
    calendar_->setAutoFillBackground(true);
    calendar_->hide();
    construirCalendario();

    ui::placeTwips(txt_, 0, 0, 3045, kTxtAlto);
    ui::placeTwips(lst_, 30, 280, 3885, 1590);
    ui::placeTwips(imgOk_, 3160, 10, kOkAncho, 200);
    ui::placeTwips(imgMas_, 3435, 0, kMasAncho, kImgAlto);
    ui::placeTwips(imgX_, 3660, 10, kXAncho, kImgAlto);
    ui::placeTwips(calendar_, 0, 240, 2775, 3255);
    resize(ui::twipsToPixels(kAncho), ui::twipsToPixels(kAlto));

    // The control sees every key before its children.
    for (QWidget *w : {static_cast<QWidget *>(txt_), static_cast<QWidget *>(lst_), static_cast<QWidget *>(imgOk_),
                       static_cast<QWidget *>(imgMas_), static_cast<QWidget *>(imgX_)})
        w->installEventFilter(this);
    connect(txt_, &QLineEdit::textChanged, this, &BusquedaCodigo::textoCambiado);
    connect(lst_, &QListWidget::itemClicked, this, &BusquedaCodigo::clickEnLinea);
    connect(lst_, &QListWidget::itemDoubleClicked, this, [this] { ObtieneCodigo(false); });
    setFocusProxy(txt_);
    aplicarApariencia();
}

BusquedaCodigo::~BusquedaCodigo() = default;

void BusquedaCodigo::aplicarApariencia()
{
    vb::resumeNext([&] {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        calendar_->setPalette(p);
        txt_->setFrame(false);
        QPalette t = txt_->palette();
        t.setColor(QPalette::Base, Qt::white);
        t.setColor(QPalette::Text, Qt::black);
        txt_->setPalette(t);
    });
}

void BusquedaCodigo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    acomodar();
}

// The date mode is as large as the calendar with the text box above it; otherwise
// the list fills the control under the text box.
void BusquedaCodigo::acomodar()
{
    static thread_local bool dentro = false;
    if (dentro)
        return;
    dentro = true;
    aplicarApariencia();
    const int txtAlto = ui::twipsToPixels(kTxtAlto);
    if (txt_->property("Tag").toString().compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0) {
        vb::resumeNext([&] { resize(calendar_->width(), calendar_->height() + txtAlto); });
        vb::resumeNext([&] { lst_->hide(); });
    } else {
        vb::resumeNext([&] { calendar_->hide(); });
        vb::resumeNext([&] { lst_->show(); });
    }
    const int sep = ui::twipsToPixels(10);
    vb::resumeNext([&] {
        const int txtAncho = width() - ui::twipsToPixels(kXAncho + kMasAncho + kOkAncho + 100);
        txt_->setGeometry(0, 0, std::max(0, txtAncho), txtAlto);
        imgOk_->move(txt_->x() + txt_->width() + sep, imgOk_->y());
        imgMas_->move(imgOk_->x() + imgOk_->width() + sep, imgMas_->y());
        imgX_->move(imgMas_->x() + imgMas_->width() + sep, imgX_->y());
    });
    vb::resumeNext([&] {
        const int top = txt_->y() + txt_->height() + ui::twipsToPixels(20);
        const int left = ui::twipsToPixels(20);
        // Within the control, so that the last lines and the scroll bar's end stay in sight.
        lst_->setGeometry(left, top, std::max(0, width() - 2 * left), std::max(0, height() - top));
    });
    dentro = false;
}

void BusquedaCodigo::ponerTexto(const QString &texto)
{
    if (txt_->text() != texto)
        txt_->setText(texto);
}

int BusquedaCodigo::TratamientoErrores(const vb::ErrObject &error, int Botones, const QString &Rutina)
{
    if (error.Number == 0)
        return 0;
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number)
        + QStringLiteral(") ") + error.Description.trimmed();
    QString titulo = error.Source;
    if (!Rutina.isEmpty())
        titulo += QStringLiteral(" - ") + Rutina;
    titulo += QStringLiteral(" Aviso al operador!!! ");
    return ui::MsgBox(mensaje, Botones, titulo);
}

int BusquedaCodigo::errorDeConexion(const vb::VbError &e)
{
    return TratamientoErrores(e.err());
}

void BusquedaCodigo::AbrirConexion()
{
    if (connString_.trimmed().isEmpty()) {
        conectado_ = false;
        return;
    }
    // The embedded engine's string names a file, not a database of a server.
    const bool embebido = ado::translateConnectionString(connString_).kind == ado::BackendTarget::Sqlite;
    QString base;
    vb::StepRunner([this](const vb::VbError &e) { return errorDeConexion(e); })
        .step([&] {
            if (!embebido)
                base = NombreBaseDatos(connString_);
        })
        .step([&] {
            if (!conexion_)
                conexion_ = ado::Connection::create();
            if (conexion_->State() == ado::adStateOpen && conexion_->ConnectionString() != connString_)
                conexion_->Close();
            if (conexion_->State() != ado::adStateOpen)
                conexion_->Open(connString_, QString(), QString());
            conectado_ = true;
        })
        .step([&] {
            if (embebido)
                return;
            conexion_->setDefaultDatabase(base);
            conexion_->setCommandTimeout(60);
        })
        .step([&] {
            DeshabilitarBCArticulos = sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
            DeshabilitarBCTodos = sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        })
        .run();
}

QString BusquedaCodigo::sp_Cfg(const QString &clave)
{
    QString aux;
    return sp_Cfg(clave, aux);
}

QString BusquedaCodigo::sp_Cfg(const QString &clave, QString &valorAux)
{
    QString resultado;
    ado::Command cmd;
    ado::RecordsetPtr rs;
    const std::vector<vb::Step> pasos{
        [&] {
            if (!conexion_)
                conexion_ = ado::Connection::create();
            cmd.ActiveConnection = conexion_;
            cmd.CommandText = QStringLiteral("sp1_getCfg");
            cmd.CommandType = ado::adCmdStoredProc;
            cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50, clave));
        },
        [&] {
            ui::services().DoEvents();
            rs = cmd.Execute();
        },
        [&] {
            if (!rs)
                throw vb::VbError(91, QStringLiteral("Variable de objeto no establecida"), QStringLiteral("BusquedaCodigo"));
            if (rs->State() != ado::adStateOpen || rs->EOF()) {
                resultado = QStringLiteral(" ");
                valorAux.clear();
            } else {
                resultado = FieldVal(rs->fields().Item(QStringLiteral("Valor")).Value());
                valorAux = FieldVal(rs->fields().Item(QStringLiteral("ValorAux")).Value());
            }
        },
        [&] {
            const bool deMensaje = std::any_of(clavesDeMensaje().begin(), clavesDeMensaje().end(),
                                               [&](const QString &k) { return k.compare(clave, Qt::CaseInsensitive) == 0; });
            if (deMensaje && resultado.isEmpty() && !valorAux.isEmpty())
                resultado = valorAux;
        },
    };
    for (const vb::Step &paso : pasos) {
        const std::optional<vb::VbError> fallo = vb::attempt(paso);
        if (!fallo)
            continue;
        if (TratamientoErrores(fallo->err(), kBotonesError, QStringLiteral("sp_Cfg")) != vb::AnswerIgnore)
            return QString();
    }
    return resultado;
}

bool BusquedaCodigo::BusquedaDisponible(QString &nombre)
{
    vb::resumeNext([&] { txt_->setProperty("Tag", nombre); });
    if (DeshabilitarBCTodos)
        return false;
    vb::resumeNext([&] { calendar_->hide(); });
    const ResultadoConfiguracion r = Configurar(nombre, config_, DeshabilitarBCArticulos);
    if (r.cortada)
        return false;
    if (r.fecha)
        CargarCalendario();
    if (r.restringirVendedor)
        restringirVendedor();
    if (!conectado_)
        AbrirConexion();
    vb::resumeNext([&] { imgMas_->setVisible(AltaDisponible()); });
    vb::resumeNext([&] { txt_->setMaxLength(50); });
    if (!config_.tabla.isEmpty() && !Buscar.isEmpty())
        vb::resumeNext([&] { ponerTexto(Buscar.trimmed()); });
    return r.disponible;
}

// A user tied to a seller searches only that seller's customers and suppliers; when
// the user's row cannot be read, no restriction is added.
void BusquedaCodigo::restringirVendedor()
{
    const QString usuario = Usuario.trimmed();
    if (usuario.isEmpty())
        return;
    if (!conectado_)
        AbrirConexion();
    vb::resumeNext([&] {
        ado::RecordsetPtr rs = conexion_->Execute(
            QStringLiteral("SELECT * FROM ta_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = ") + data::LiteralSQL(Usuario));
        if (rs->State() != ado::adStateOpen || rs->EOF())
            return;
        const QString vendedor = FieldVal(rs->fields().Item(QStringLiteral("IdVendedor")).Value());
        if (!vendedor.isEmpty())
            config_.filtroTabla += FiltroVendedor(vendedor);
    });
}

bool BusquedaCodigo::AltaDisponible()
{
    largoCodigo_ = 4;
    const TablaAlta *t = TablaDeAlta(config_.tabla);
    if (!t)
        return false;
    largoCodigo_ = t->largo;
    const QString usuario = Usuario.trimmed();
    if (usuario.isEmpty())
        return true;
    bool concedida = false;
    vb::resumeNext([&] {
        if (!conexion_)
            conexion_ = ado::Connection::create();
        ado::RecordsetPtr rs = conexion_->Execute(
            QStringLiteral("SELECT TAREA FROM TA_TAREAS WHERE TAREA = ") + data::LiteralSQL(QString::fromLatin1(t->tarea))
            + QStringLiteral(" AND USUARIO = ") + data::LiteralSQL(Usuario));
        concedida = rs->State() == ado::adStateOpen && !rs->EOF();
    });
    return concedida;
}

void BusquedaCodigo::textoCambiado(const QString &texto)
{
    // In date mode a text the mask did not write (a day click, a stored value, a
    // host's text, an edit of the box's own) takes the mask's shape before
    // anything reads it or a key applies to it; that change comes back here.
    if (enFecha()) {
        const CampoFecha campo = fechaEnForma(texto, txt_->cursorPosition());
        if (campo.texto != texto) {
            ponerEnCampo(txt_, campo);
            return;
        }
    }
    Buscar = texto;
    CodigoNoConfirmado = Buscar;
    const quint64 este = ++cambios_;
    // In date mode the "search" moves the calendar and the caret, and the date
    // mask puts the caret after the digit it wrote once the change is over:
    // it runs inside the change, so that the mask's step comes last at any
    // typing speed (the calendar costs no statement).
    if (calendar_->isVisible()) {
        Busqueda();
        return;
    }
    QPointer<BusquedaCodigo> yo(this);
    QMetaObject::invokeMethod(this, [yo, este] {
        if (yo && este == yo->cambios_)
            yo->Busqueda();
    }, Qt::QueuedConnection);
}

void BusquedaCodigo::Busqueda()
{
    if (calendar_->isVisible()) {
        if (!txt_->text().trimmed().isEmpty()) {
            TextoIngresado = txt_->text();
            Buscar = TextoIngresado;
        } else {
            TextoIngresado = Buscar;
        }
        CargarCalendario();
        txt_->setFocus();
        return;
    }
    if (omitirBusqueda_) {
        omitirBusqueda_ = false;
        return;
    }
    lst_->clear();
    TextoIngresado = txt_->text();
    if (config_.tabla.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0)
        return;
    if (!Buscar.isEmpty() && !config_.tabla.isEmpty()) {
        const bool modelos = idLista.trimmed().isEmpty() && config_.tabla.compare(QLatin1String("MA_MODELOS"), Qt::CaseInsensitive) == 0;
        ado::RecordsetPtr rs;
        const std::optional<vb::VbError> fallo = vb::attempt([&] {
            if (!conexion_)
                conexion_ = ado::Connection::create();
            rs = conexion_->Execute(SentenciaBusqueda(config_, Buscar, idLista));
        });
        // A search that failed found nothing: it says so (once while the same failure
        // stands, not at every key), and an empty list is then no proof of no match.
        if (fallo) {
            const QString aviso = QStringLiteral("No se pudo buscar en \"%1\": %2")
                                      .arg(config_.tabla.trimmed(), fallo->description().trimmed());
            const bool otra = aviso != busquedaFallida_;
            busquedaFallida_ = aviso;
            if (otra)
                ui::MsgBox(aviso, ui::vbExclamation, QStringLiteral("Aviso al operador"));
        } else {
            busquedaFallida_.clear();
        }
        if (rs && rs->State() == ado::adStateOpen && !rs->EOF()) {
            lst_->setVisible(true);
            for (; !rs->EOF(); rs->MoveNext()) {
                vb::resumeNext([&] {
                    const QString descripcion = FieldVal(rs->fields().Item(modelos ? QStringLiteral("NOMBRE") : config_.campoDescripcion).Value());
                    const QString codigo = FieldVal(rs->fields().Item(modelos ? QStringLiteral("NOMBRE") : config_.campoCodigo).Value());
                    // The line keeps its code whole: a long code is never cut from the text.
                    auto *linea = new QListWidgetItem(descripcion + QString(50, QLatin1Char(' ')) + codigo, lst_);
                    linea->setData(Qt::UserRole, codigo);
                    linea->setData(Qt::UserRole + 1, descripcion.trimmed());
                });
            }
        }
    }
    Buscar.clear();
}

void BusquedaCodigo::enterEnTexto()
{
    if (imgMas_->isHidden() || lst_->count() > 0 || txt_->text().trimmed().size() <= 4) {
        ObtieneCodigo(true);
        return;
    }
    // The list is empty because the search failed: no new record is offered for a
    // text whose record may well exist.
    if (!busquedaFallida_.isEmpty()) {
        ui::MsgBox(busquedaFallida_, ui::vbExclamation, QStringLiteral("Aviso al operador"));
        return;
    }
    QString nombre = config_.tabla;
    for (const char *prefijo : {"v_ta_", "v_ma_", "ta_", "ma_"})
        nombre.remove(QLatin1String(prefijo), Qt::CaseInsensitive);
    const int respuesta = ui::MsgBox(nombre + QStringLiteral("\nDesea dar de alta un registro nuevo?"), ui::vbYesNo,
                                     QStringLiteral("Aviso al operador"));
    if (respuesta == ui::vbYes)
        altaRapida();
    else
        ObtieneCodigo(true);
}

namespace {

bool conFilas(const ado::RecordsetPtr &rs) { return rs && rs->State() == ado::adStateOpen && !rs->EOF(); }

const QString kErrorAlta = QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MEN\u00DA CORRESPONDIENTE.");

} // namespace

// The duplicate test, the next code, the record and a motive's input rows are one
// transaction: two users never take one code, and a failure leaves nothing written.
// Every box comes after the transaction has ended: while one shows, no other
// workstation waits for this clerk's OK.
void BusquedaCodigo::altaRapida()
{
    const QString texto = txt_->text().trimmed();
    if (texto.isEmpty() || config_.tabla.trimmed().isEmpty())
        return;
    const QString descripcion = DescripcionNueva(texto);
    FinAlta fin = FinAlta::Hecha;
    QString insercion;
    QString codigo;
    QString falla;
    try {
        if (!conexion_)
            conexion_ = ado::Connection::create();
        // On the embedded engine it begins with the write lock taken (BEGIN IMMEDIATE).
        data::TransaccionConexion tx(conexion_);
        tx.comenzar();
        fin = grabarAlta(descripcion, codigo, insercion);
        if (fin == FinAlta::Hecha)
            tx.confirmar();
    } catch (const vb::VbError &e) {
        // What failed (a busy database among others) is named after the statement.
        fin = FinAlta::Fallida;
        falla = e.err().Description.trimmed();
    }
    switch (fin) {
    case FinAlta::Duplicada:
        ui::MsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), ui::vbOKOnly);
        return;
    case FinAlta::SinFilas:
        ui::MsgBox(kErrorAlta + QStringLiteral("\r\n") + config_.tabla + QStringLiteral("\r\n") + insercion, ui::vbOKOnly);
        return;
    case FinAlta::Fallida:
        ui::MsgBox(kErrorAlta + QStringLiteral("\r\n") + config_.tabla + insercion + QStringLiteral("\r\n") + falla,
                   ui::vbOKOnly);
        return;
    case FinAlta::Hecha:
        break;
    }
    ponerTexto(codigo);
    ObtieneCodigo(true);
}

// The add's statements inside its transaction; it shows nothing.
BusquedaCodigo::FinAlta BusquedaCodigo::grabarAlta(const QString &descripcion, QString &codigo, QString &insercion)
{
    if (conFilas(conexion_->Execute(SentenciaDuplicado(config_, descripcion))))
        return FinAlta::Duplicada;
    long numero = 1;
    const ado::RecordsetPtr maximo = conexion_->Execute(SentenciaProximoCodigo(config_));
    if (conFilas(maximo)) {
        const vb::Variant v = maximo->fields().Item(0).Value();
        if (!v.isNull())
            numero = long(vb::Val(v.toString())) + 1;
    }
    const QString nuevo = CodigoNuevo(numero, largoCodigo_);
    insercion = SentenciaAlta(config_, nuevo, descripcion, Cuenta, dorvzel2::ClsUtil().FechaHoraSQL(vb::Date()));
    long afectadas = 0;
    conexion_->Execute(insercion, &afectadas);
    if (afectadas < 1)
        return FinAlta::SinFilas;
    const QString fuente = SentenciaFilaInput(config_.tabla);
    if (!fuente.isEmpty()) {
        const ado::RecordsetPtr fila = conexion_->Execute(fuente);
        if (conFilas(fila))
            conexion_->Execute(SentenciasInput(config_.tabla, nuevo, *fila));
    }
    codigo = nuevo;
    return FinAlta::Hecha;
}

void BusquedaCodigo::clickEnLinea(QListWidgetItem *linea)
{
    if (!linea)
        return;
    const QString descripcion = linea->data(Qt::UserRole + 1).toString();
    // Only a change of the text runs a search, so only a change has one to skip.
    if (txt_->text() != descripcion) {
        omitirBusqueda_ = true;
        ponerTexto(descripcion);
    }
}

void BusquedaCodigo::clickEnAceptar()
{
    const QListWidgetItem *linea = lst_->currentItem();
    if (linea && !linea->text().trimmed().isEmpty())
        ObtieneCodigo(false);
    else
        enterEnTexto();
}

void BusquedaCodigo::clickEnBorrar()
{
    ponerTexto(QString());
    ObtieneCodigo(true);
}

void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt)
{
    const bool delTexto = DesdeTxt || calendar_->isVisible();
    // A date that does not exist (31/02, a month 13, a year half typed) is never
    // handed over: the field keeps it and says so. A field without a digit is no date.
    const bool fecha = delTexto && enFecha();
    if (fecha && !fechaVacia(txt_->text())) {
        const QString entregada = fechaEntregada(txt_->text());
        if (entregada.isEmpty()) {
            ui::MsgBox(QStringLiteral("La fecha ingresada no es v\u00E1lida: ") + txt_->text().trimmed(), ui::vbExclamation,
                       QStringLiteral("Aviso al operador"));
            ui::volverAlCampo(txt_);
            return;
        }
        // The date handed over is the one on screen: a two-digit year or a
        // place left blank ("15/03/30", "15/ 3/2024") is written whole first.
        ponerTexto(entregada);
    }
    vb::resumeNext([&] {
        if (fecha && fechaVacia(txt_->text())) {
            Codigo.clear();
            if (!DesdeTxt)
                calendar_->hide();
        } else if (DesdeTxt) {
            Codigo = txt_->text().trimmed();
        } else if (calendar_->isVisible()) {
            Codigo = txt_->text().trimmed();
            calendar_->hide();
        } else {
            const QListWidgetItem *linea = lst_->currentItem();
            Codigo = linea ? linea->data(Qt::UserRole).toString().trimmed() : QString();
        }
    });
    emit CodigoObtenido();
}

bool BusquedaCodigo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The control's own handling comes first, then the text box's.
        vb::resumeNext([&] { ponerTexto(QString()); });
        Buscar.clear();
        ObtieneCodigo(true);
        if (watched == txt_) {
            vb::resumeNext([&] { ponerTexto(QString()); });
            ObtieneCodigo(true);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched->property("OptDia").isValid()) {
        textoDelDia(watched->property("OptDia").toInt());
        ObtieneCodigo(false);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == imgOk_)
            clickEnAceptar();
        else if (watched == imgX_)
            clickEnBorrar();
        else if (watched == imgMas_)
            altaRapida();
    }
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (watched == txt_ && enter) {
            enterEnTexto();
            return true;
        }
        if (watched == txt_ && tecla == Qt::Key_Down && !calendar_->isVisible()) {
            lst_->setFocus();
            if (lst_->count() > 0)
                lst_->setCurrentRow(0);
            return true;
        }
        if (watched == lst_ && enter) {
            ObtieneCodigo(false);
            return true;
        }
        const auto *k = static_cast<QKeyEvent *>(event);
        if (watched == txt_ && enFecha() && teclaDeEdicion(k))
            return true;
        // A combination with Ctrl or Alt is a command of the box (select all, undo), not a character typed.
        const bool caracter = !k->text().isEmpty() && k->text()[0].isPrint()
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (watched == txt_ && (tecla == Qt::Key_Backspace || caracter)) {
            int ascii = tecla == Qt::Key_Backspace ? 8 : int(k->text()[0].unicode());
            ClsDatosOk(txt_, ascii);
            if (ascii == 0)
                return true;
        }
        if (enter && watched->property("OptDia").isValid()) {
            ObtieneCodigo(false);
            return true;
        }
        if (watched->property("OptDia").isValid() && flechaEntreDias(watched->property("OptDia").toInt(), tecla))
            return true;
    }
    if (event->type() == QEvent::KeyRelease && watched == lst_
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        const QString t = txt_->text().trimmed();
        if (!t.isEmpty())
            ponerTexto(txt_->text().left(t.size() - 1));
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

const char *const kMeses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                              "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr int kPrimerAnio = 1930, kUltimoAnio = 2049;

void colorear(QPushButton *b, const QColor &color)
{
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, color);
    b->setPalette(p);
}

QColor colorDe(const QPushButton *b) { return b->palette().color(QPalette::ButtonText); }

// A date written day first ("d/m/yyyy"); invalid when it is none.
} // namespace

void BusquedaCodigo::construirCalendario()
{
    cmbMes_ = new QComboBox(calendar_);
    cmbMes_->setObjectName(QStringLiteral("CmbMes"));
    ui::placeTwips(cmbMes_, 120, 240, 1335, 315);
    cmbAnio_ = new QComboBox(calendar_);
    cmbAnio_->setObjectName(QStringLiteral("CmbA\u00F1o"));
    ui::placeTwips(cmbAnio_, 1680, 240, 975, 315);
    const char *const nombres[] = {"D", "L", "Ma", "Mi", "J", "V", "S"};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(QString::fromLatin1(nombres[i]), calendar_);
        l->setObjectName(QStringLiteral("LblDesc%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        ui::placeTwips(l, 120 + 360 * i, 720, 360, 240);
    }
    QFont letra = ui::fuenteDeCara(QStringLiteral("Arial"), 8.25);
    letra.setBold(true);
    for (int k = 0; k < 42; ++k) {
        auto *b = new QPushButton(QStringLiteral("."), calendar_);
        b->setObjectName(QStringLiteral("OptDia%1").arg(k));
        b->setProperty("OptDia", k);
        b->setCheckable(true);
        b->setFont(letra);
        ui::placeTwips(b, 120 + 360 * (k % 7), 960 + 360 * (k / 7), 360, 360);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, k] { elegirDia(k); });
        optDia_[size_t(k)] = b;
    }
    const auto armar = [this] { ArmarAlmanaque(Nromes(cmbMes_->currentText()), cmbAnio_->currentText().trimmed().toInt()); };
    connect(cmbMes_, &QComboBox::activated, this, armar);
    connect(cmbAnio_, &QComboBox::activated, this, armar);
}

// The day clicked in the mask's shape, "dd/mm/yyyy", of the month and year laid
// out (whatever the lists could show): a month written without its zero would put
// the year's first digit where the mask keeps a slash.
void BusquedaCodigo::textoDelDia(int k)
{
    if (mesArmado_ == 0)
        return;
    const QString dia = optDia_[size_t(k)]->text().trimmed().rightJustified(2, QLatin1Char('0'));
    const QString mes = QString::number(mesArmado_).rightJustified(2, QLatin1Char('0'));
    ponerTexto(dia + QLatin1Char('/') + mes + QLatin1Char('/') + QString::number(anioArmado_).rightJustified(4, QLatin1Char('0')));
}

// Writing the date moves the calendar to it, which lays the month out again:
// the button pressed is the one of the day chosen, found by its caption.
void BusquedaCodigo::elegirDia(int k)
{
    if (!aceptaClickDia_)
        return;
    const QString dia = optDia_[size_t(k)]->text().trimmed();
    textoDelDia(k);
    Seleccionar(IndCaption(dia), false);
}

// Moving among option buttons with the arrows chooses the one moved to, as Space
// does; the keyboard stays on the days, so that the next arrow moves on.
bool BusquedaCodigo::flechaEntreDias(int k, int tecla)
{
    int paso = 0;
    switch (tecla) {
    case Qt::Key_Left: paso = -1; break;
    case Qt::Key_Right: paso = 1; break;
    case Qt::Key_Up: paso = -7; break;
    case Qt::Key_Down: paso = 7; break;
    default: return false;
    }
    const int destino = k + paso;
    if (destino < 0 || destino >= 42 || !optDia_[size_t(destino)]->isEnabled())
        return true;
    elegirDia(destino);
    optDia_[size_t(destino)]->setFocus(Qt::TabFocusReason);
    return true;
}

void BusquedaCodigo::mostrarMesAnio(int mes, int anio)
{
    if (mes >= 1 && mes <= 12 && cmbMes_->count() >= 12)
        cmbMes_->setCurrentIndex(mes - 1);
    if (cmbAnio_->count() == 0)
        return;
    // At most one year beside the fixed list: the one shown, first or last.
    const int agregado = cmbAnio_->findData(true);
    const QString texto = QString::number(anio);
    if (anio >= kPrimerAnio && anio <= kUltimoAnio) {
        if (agregado >= 0)
            cmbAnio_->removeItem(agregado);
        cmbAnio_->setCurrentText(texto);
        return;
    }
    if (agregado >= 0 && cmbAnio_->itemText(agregado) == texto) {
        cmbAnio_->setCurrentIndex(agregado);
        return;
    }
    if (agregado >= 0)
        cmbAnio_->removeItem(agregado);
    const int donde = anio < kPrimerAnio ? 0 : cmbAnio_->count();
    cmbAnio_->insertItem(donde, texto, true);
    cmbAnio_->setCurrentIndex(donde);
}

QString BusquedaCodigo::NombreMes(int n) { return n >= 1 && n <= 12 ? QString::fromLatin1(kMeses[n - 1]) : QString(); }

int BusquedaCodigo::Nromes(const QString &nombre)
{
    for (int i = 0; i < 12; ++i)
        if (nombre.compare(QLatin1String(kMeses[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

int BusquedaCodigo::CantidadDeDiasDelmes(int Mes, int año)
{
    if (Mes == 12)
        return 31;
    const QDate primero(año, Mes, 1);
    return primero.isValid() ? primero.daysInMonth() : 0;
}

void BusquedaCodigo::CargarMesAño()
{
    const QDate hoy = QDate::currentDate();
    for (int i = 1; i <= 12; ++i)
        cmbMes_->addItem(NombreMes(i));
    cmbMes_->setCurrentIndex(hoy.month() - 1);
    for (int a = kPrimerAnio; a <= kUltimoAnio; ++a)
        cmbAnio_->addItem(QString::number(a));
    mostrarMesAnio(hoy.month(), hoy.year());
}

void BusquedaCodigo::ArmarAlmanaque(int Mes, int año)
{
    const QDate primero(año, Mes, 1);
    const int desde = primero.isValid() ? primero.dayOfWeek() % 7 : 42;
    const int dias = primero.isValid() ? CantidadDeDiasDelmes(Mes, año) : 0;
    int dia = 1;
    aceptaClickDia_ = false;
    mesArmado_ = primero.isValid() ? Mes : 0;
    anioArmado_ = primero.isValid() ? año : 0;
    for (int k = 0; k < 42; ++k) {
        QPushButton *b = optDia_[size_t(k)];
        if (k < desde || k > desde + dias - 1) {
            b->setText(QStringLiteral("."));
            b->setEnabled(false);
            colorear(b, Qt::black);
        } else {
            b->setText(QString::number(dia));
            b->setEnabled(true);
            const int semana = QDate(año, Mes, dia).dayOfWeek();
            colorear(b, semana >= 6 ? Qt::red : Qt::blue);
            ++dia;
        }
        b->setChecked(false);
    }
    if (primero.isValid())
        mostrarMesAnio(Mes, año);
    aceptaClickDia_ = true;
}

void BusquedaCodigo::Seleccionar(int DIA, bool Asignar)
{
    for (QPushButton *b : optDia_)
        if (b->text() == QLatin1String("."))
            colorear(b, Qt::black);
    if (DIA < 0 || DIA >= 42)
        return;
    QPushButton *elegido = optDia_[size_t(DIA)];
    if (Asignar)
        colorear(elegido, colorDe(elegido) == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red));
    // One day pressed at most, as option buttons of one group; each day stays a
    // stop of the Tab key, in order.
    aceptaClickDia_ = false;
    for (QPushButton *b : optDia_)
        b->setChecked(b == elegido);
    aceptaClickDia_ = true;
}

int BusquedaCodigo::IndCaption(const QString &Caption) const
{
    for (int k = 0; k < 42; ++k)
        if (optDia_[size_t(k)]->text().compare(Caption, Qt::CaseInsensitive) == 0)
            return k;
    return 0;
}

void BusquedaCodigo::CargarCalendario()
{
    vb::resumeNext([&] {
        calendar_->show();
        lst_->hide();
        txt_->setMaxLength(10);
        ponerTexto(Buscar);
    });
    vb::resumeNext([&] { txt_->setCursorPosition(std::min<int>(selStartInicial_, int(txt_->text().size()))); });
    // The lists show the month and year laid out.
    const auto mostrar = [this](const QDate &d) {
        ArmarAlmanaque(d.month(), d.year());
        Seleccionar(IndCaption(QString::number(d.day())), false);
    };
    if (cmbMes_->count() < 2) {
        CargarMesAño();
        mostrar(QDate::currentDate());
    }
    // A date with every place typed, the year of two digits or four, moves the
    // calendar to it; the field already shows it in the mask's shape. A place still
    // blank ("15/1 /2024") is a date the clerk is still typing: the calendar stays.
    const QString campo = txt_->text();
    if (fechaTecleada(campo) && fechaCompleta(campo))
        mostrar(fechaDelCampo(campo));
    txt_->setFocus();
}

namespace {

// The date field's text as it stands, and the caret or the selection a key
// replaces: from its start, never its end. The mask puts the text in its ten
// places, the caret and the selection with their digits, before the key applies.
std::tuple<QString, int, int> campoConSeleccion(const QLineEdit *Textos)
{
    const int desde = Textos->hasSelectedText() ? Textos->selectionStart() : Textos->cursorPosition();
    const int hasta = Textos->hasSelectedText() ? Textos->selectionEnd() : desde;
    return {Textos->text(), desde, hasta};
}

} // namespace

void BusquedaCodigo::ClsDatosOk(QLineEdit *Textos, int &KeyAscii)
{
    if (Textos->property("Tag").toString().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) != 0)
        return;
    const auto [s, desde, hasta] = campoConSeleccion(Textos);
    CampoFecha campo;
    if (KeyAscii == 13) {
        // The check reads the field as the mask leaves it, the text it keeps.
        campo = teclaEnFecha(s, desde, desde, QChar(0));
        if (!fechaCompleta(campo.texto))
            campo = {QString(), 0};
    } else {
        campo = teclaEnFecha(s, desde, hasta, QChar(KeyAscii));
    }
    ponerEnCampo(Textos, campo);
    KeyAscii = 0;
}

bool BusquedaCodigo::enFecha() const
{
    return txt_->property("Tag").toString().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
}

// Delete, cut and paste in the date field go through the mask, as typed digits and
// Backspace do: the box's own editing would shift the places after the caret.
bool BusquedaCodigo::teclaDeEdicion(const QKeyEvent *k)
{
    const auto [s, desde, hasta] = campoConSeleccion(txt_);
    if (k->matches(QKeySequence::Paste)) {
        ponerEnCampo(txt_, pegarEnFecha(s, desde, hasta, QGuiApplication::clipboard()->text()));
        return true;
    }
    if (k->matches(QKeySequence::Cut) || k->key() == Qt::Key_Delete) {
        if (k->matches(QKeySequence::Cut) && txt_->hasSelectedText())
            QGuiApplication::clipboard()->setText(txt_->selectedText());
        ponerEnCampo(txt_, teclaEnFecha(s, desde, hasta, kTeclaSuprimir));
        return true;
    }
    return false;
}

void BusquedaCodigo::ponerEnCampo(QLineEdit *Textos, const CampoFecha &campo)
{
    if (Textos->text() != campo.texto)
        Textos->setText(campo.texto);
    Textos->setCursorPosition(std::clamp(campo.cursor, 0, int(campo.texto.size())));
}

} // namespace codesearch
