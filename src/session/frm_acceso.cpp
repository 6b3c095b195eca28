/*
 * The login dialog the data layer shows through a hook. instalarVentanaAcceso registers
 * mostrarVentanaAcceso, which builds a FrmAcceso, fills it with cargar, shows it modally and reads
 * back Aceptar, the database name, the chosen server and the platform. The boxes show hints as
 * placeholder text; valor reads text equal to a hint as empty, and the password box has no hint.
 * conectar stores the user and password in the session globals before the dialog closes.
 * CrearAccesoDirecto writes a desktop entry that starts the running executable with a session
 * string built from the same boxes.
 */
#include "session/frm_acceso.h"

#include "platform/ui/fuentes.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "session/session_settings.h"
#include "state/session_state.h"

#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "session/apariencia.h"
#include "session/cadena_sesion.h"
#include "session/menu_exes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace session {

namespace {

// Returned by servidorElegido whenever the local platform is chosen, whatever the server box
// holds.
const QString kServidorLocal = QStringLiteral("sqlite");

// A Windows colour number (&HBBGGRR) as a style-sheet colour.
QString colorCss(unsigned bgr)
{
    // The low byte is red: 0xB95F23 gives red 0x23, green 0x5F, blue 0xB9, so "rgb(35,95,185)".
    return QStringLiteral("rgb(%1,%2,%3)").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

QLabel *etiqueta(QWidget *parent, const char *name, const QString &text, int l, int t, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    ui::placeTwips(label, l, t, w, h);
    return label;
}

// Builds on etiqueta, then adds centred bold white text over the given Windows colour.
QLabel *cabecera(QWidget *parent, const char *name, const QString &text, unsigned fondo, int l, int t, int w, int h)
{
    QLabel *label = etiqueta(parent, name, text, l, t, w, h);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background-color: %1; font-weight: bold;").arg(colorCss(fondo)));
    return label;
}

// A frameless white box; the tooltip is separate from the placeholder hint that MensajeInicial
// sets.
QLineEdit *caja(QWidget *parent, const char *name, const QString &toolTip, int l, int t, int w, int h)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(toolTip);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("color: black; background-color: white;"));
    ui::placeTwips(box, l, t, w, h);
    return box;
}

// Neither default nor auto-default, so no button takes the dialog's default role; Return in the
// boxes moves the focus through the returnPressed connections in buildControls.
QPushButton *boton(QWidget *parent, const char *name, const QString &text, bool negrita, int l, int t, int w, int h)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    if (negrita) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    ui::placeTwips(b, l, t, w, h);
    return b;
}

} // namespace

FrmAcceso::FrmAcceso(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    buildControls();
    // Form_Load: centred on the screen; the empty boxes show their hints.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    llenarlist();
    // Runs after llenarlist. Each box holding only blanks is cleared here, so the single blank put
    // in TxtUserId by buildControls gives way to its placeholder.
    for (QLineEdit *box : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(box);
    AplicarEstilo(this, true);
}

void FrmAcceso::buildControls()
{
    // Every position and size in this form is in twips, converted by ui::placeTwips.
    ui::placeTwips(this, 0, 0, 8685, 4695);
    Label1[2] = cabecera(this, "Label1_2", QStringLiteral("Control de Acceso"), 0x323232, 0, 0, 8775, 375);
    Label7 = etiqueta(this, "Label7", QStringLiteral("DORV ZEL"), 0, 360, 8775, 735);
    Label7->setAlignment(Qt::AlignCenter);
    QFont titulo = ui::fuenteDeCara(QStringLiteral("Tahoma"), 24);
    titulo.setBold(true);
    Label7->setFont(titulo);
    Label7->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(0x232323)));
    Label8 = etiqueta(this, "Label8", sessionSettings().makerWebAddress, 0, 900, 8775, 255);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label8->setCursor(Qt::UpArrowCursor);
    // Shown only when a maker address is set; its clicks are caught in eventFilter.
    Label8->setVisible(!sessionSettings().makerWebAddress.trimmed().isEmpty());
    Label8->installEventFilter(this);
    Label1[0] = cabecera(this, "Label1_0", QStringLiteral("AUTENTICACION"), 0xB95F23, 240, 1200, 4575, 255);
    Label1[1] = cabecera(this, "Label1_1", QStringLiteral("Conexiones registradas"), 0xB95F23, 5040, 1200, 3375, 255);

    framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::NoFrame);
    ui::placeTwips(framAcceso, 120, 1440, 4695, 2340);
    Label2 = etiqueta(framAcceso, "Label2", QStringLiteral("Usuario"), 240, 240, 1150, 285);
    Label3 = etiqueta(framAcceso, "Label3", QStringLiteral("Contraseña"), 240, 600, 1150, 285);
    Label4 = etiqueta(framAcceso, "Label4", QStringLiteral("Base de datos"), 240, 960, 1150, 285);
    Label5 = etiqueta(framAcceso, "Label5", QStringLiteral("Servidor"), 240, 1320, 1150, 285);
    Label6 = etiqueta(framAcceso, "Label6", QStringLiteral("Plataforma"), 240, 1890, 1150, 285);
    TxtUserId = caja(framAcceso, "TxtUserId", QStringLiteral("Ingrese el nombre de usuario"), 1440, 240, 3135, 285);
    // A single blank that MensajeInicial clears when the constructor runs.
    TxtUserId->setText(QStringLiteral(" "));
    TxtUserPassword = caja(framAcceso, "TxtUserPassword", QStringLiteral("Ingrese la contraseña"), 1440, 600, 3135, 285);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = caja(framAcceso, "TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"), 1440, 960, 3135, 285);
    TxtServidor = caja(framAcceso, "TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"), 1440,
                       1320, 3135, 285);
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE"), QStringLiteral("Base de datos local")});
    CboPlataformaDB->setEditable(false);
    ui::placeTwips(CboPlataformaDB, 1425, 1890, 2190, 315);
    TxtPuerto = caja(framAcceso, "TxtPuerto", QStringLiteral("Ingrese el Puerto "), 3840, 1920, 735, 285);
    // The port box starts at 1433; mostrarVentanaAcceso does not read it back.
    TxtPuerto->setText(QStringLiteral("1433"));

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->setFont(ui::fuenteDeCara(QStringLiteral("Segoe UI"), 9));
    // An empty list draws no current item: its border shows that it has the focus.
    lstBases->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid palette(dark); }\n"
                                           "QListWidget:focus { border: 2px solid palette(highlight); }"));
    ui::placeTwips(lstBases, 5040, 1440, 3375, 1830);
    CmdRegistrar = boton(this, "CmdRegistrar", QStringLiteral("Registrar"), false, 5040, 3480, 1095, 255);
    CmdLineaComando = boton(this, "CmdLineaComando", QStringLiteral("Crear Acceso Directo"), false, 6360, 3480, 1950, 255);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    ui::placeTwips(Line1, 240, 3960, 8160, 15);
    bcAceptar = boton(this, "bcAceptar", QStringLiteral("Conectar"), true, 2527, 4200, 1590, 375);
    bcCancelar = boton(this, "bcCancelar", QStringLiteral("Cancelar"), true, 4567, 4200, 1590, 372);

    connect(bcAceptar, &QPushButton::clicked, this, [this] { conectar(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { Registrar(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CrearAccesoDirecto(); });
    // Both signals call AsignarDatosBase, so clicking the row that is already current still loads
    // it.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this] { AsignarDatosBase(); });
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    // Loads the clicked row, then connects as if Conectar had been pressed.
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        conectar();
    });
    connect(TxtUserId, &QLineEdit::returnPressed, TxtUserPassword, [this] { TxtUserPassword->setFocus(); });
    connect(TxtUserPassword, &QLineEdit::returnPressed, TxtDbName, [this] { TxtDbName->setFocus(); });
    connect(TxtDbName, &QLineEdit::returnPressed, TxtServidor, [this] { TxtServidor->setFocus(); });
    connect(TxtServidor, &QLineEdit::returnPressed, bcAceptar, [this] { bcAceptar->setFocus(); });
    // TxtUserId is left out here; eventFilter calls MensajeInicial for it on focus-in instead.
    for (QLineEdit *box : {TxtUserPassword, TxtDbName, TxtServidor})
        connect(box, &QLineEdit::textChanged, this, [this, box] { MensajeInicial(box); });
    TxtUserId->installEventFilter(this);
}

// Only three boxes have a hint; the password box gets an empty one, so valor never mistakes a
// password for a hint. TxtUserId's hint differs from its tooltip.
QString FrmAcceso::hint(const QLineEdit *box)
{
    const QString name = box ? box->objectName() : QString();
    if (name == QLatin1String("TxtUserId"))
        return QStringLiteral("Ingrese el usuario");
    if (name == QLatin1String("TxtDbName"))
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (name == QLatin1String("TxtServidor"))
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return QString();
}

// When the text is blank or equals the hint it is cleared. Clearing fires textChanged, which calls
// this again; the text is empty by then, so the isEmpty check ends the loop.
void FrmAcceso::MensajeInicial(QLineEdit *ObjTxt)
{
    if (!ObjTxt)
        return;
    const QString h = hint(ObjTxt);
    ObjTxt->setPlaceholderText(h);
    if (ObjTxt->text() == h || ObjTxt->text().trimmed().isEmpty()) {
        if (!ObjTxt->text().isEmpty())
            ObjTxt->clear();
        ObjTxt->setCursorPosition(0);
    }
}

// Text equal to the box's hint gives an empty result; any other text, blanks included, is returned
// as it stands.
QString FrmAcceso::valor(const QLineEdit *box)
{
    const QString h = hint(box);
    return !h.isEmpty() && box->text() == h ? QString() : box->text();
}

void FrmAcceso::cargar(const QString &dbName, const QString &servidor, const QString &usuario, const QString &password)
{
    // An embedded server leaves the server box empty and selects the local platform; any other
    // server selects SQL Server.
    const bool local = data::isEmbeddedServer(servidor);
    TxtDbName->setText(dbName);
    TxtServidor->setText(local ? QString() : servidor);
    TxtUserId->setText(usuario);
    TxtUserPassword->setText(password);
    CboPlataformaDB->setCurrentIndex(local ? PlataformaLocal : PlataformaSqlServer);
    for (QLineEdit *box : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(box);
}

QString FrmAcceso::servidorElegido() const
{
    // Local platform gives kServidorLocal; SQL Server and ORACLE both give the typed server.
    return CboPlataformaDB->currentIndex() == PlataformaLocal ? kServidorLocal : valor(TxtServidor);
}

void FrmAcceso::conectar()
{
    // Set before RegistrarBases and done, so both already see the typed credentials.
    session().gUsuarioLogeado = valor(TxtUserId);
    session().gPassword = valor(TxtUserPassword);
    Aceptar = true;
    RegistrarBases();
    done(QDialog::Accepted);
}

void FrmAcceso::reject()
{
    // Cancel, Escape and closing all pass through here, so the caller reads Aceptar as false.
    Aceptar = false;
    QDialog::reject();
}

bool FrmAcceso::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtUserId && event->type() == QEvent::FocusIn)
        MensajeInicial(TxtUserId);
    if (watched == Label8 && event->type() == QEvent::MouseButtonRelease)
        AbrirDocumento(sessionSettings().makerWebAddress, true);
    // Never consumes the event; it always goes on to QDialog.
    return QDialog::eventFilter(watched, event);
}

// The desktopFolder setting wins over the standard desktop location. The name comes from the
// window title, or else from the program file name.
QString FrmAcceso::archivoAccesoDirecto()
{
    QString carpeta = sessionSettings().desktopFolder;
    if (carpeta.trimmed().isEmpty())
        carpeta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QString nombre = vb::Trim(ui::appTitle());
    if (nombre.isEmpty())
        nombre = dorvzel2::gSistema().NombreArchivoPrograma();
    nombre = vb::Trim(nombre);
    // Keeps the name a single path component: "Ventas/Caja" becomes "Ventas-Caja.desktop".
    nombre.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(carpeta).filePath(nombre + QStringLiteral(".desktop"));
}

namespace {

// A string value of a desktop entry: backslashes and control characters escaped.
QString valorEntrada(const QString &texto)
{
    // A tab becomes the two characters backslash and t; a single backslash becomes two.
    QString v;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\'))
            v += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            v += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            v += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            v += QLatin1String("\\t");
        else
            v += c;
    }
    return v;
}

// One argument of an Exec line: in double quotes, with the characters that
// the format reserves inside quotes escaped, and "%" doubled.
QString argumentoExec(const QString &argumento)
{
    QString q;
    for (const QChar c : argumento) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    q.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QString FrmAcceso::lineaExec(const QString &programa, const QString &argumento)
{
    // Quoting comes first and string escaping second, so a backslash is escaped twice. For C:\x,
    // quoting gives "C:\\x" and escaping then gives "C:\\\\x".
    return valorEntrada(argumentoExec(programa) + QLatin1Char(' ') + argumentoExec(argumento));
}

bool FrmAcceso::CrearAccesoDirecto()
{
    const auto error = [](const QString &descripcion) {
        ui::services().MsgBox(QStringLiteral("Se ha producido un error: ") + descripcion, ui::vbCritical,
                              QStringLiteral("Error"));
        return false;
    };
    const QString archivo = archivoAccesoDirecto();
    // The executable that runs now: the program folder may be elsewhere
    // (ORB_PROGRAM_FOLDER) and holds no program of that name.
    const QString destino = QCoreApplication::applicationFilePath();
    // Only an existing file that is no symlink counts as a shortcut already made. A link falls
    // through to the writer, which never writes through it.
    if (QFileInfo::exists(archivo) && !QFileInfo(archivo).isSymLink()) {
        ui::services().MsgBox(QStringLiteral("El acceso directo ya existe."), ui::vbInformation,
                              QStringLiteral("Acceso Directo"));
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(archivo).absolutePath()))
        return error(QStringLiteral("no se pudo crear la carpeta \"") + QFileInfo(archivo).absolutePath()
                     + QLatin1Char('"'));
    // Built from the same values mostrarVentanaAcceso returns: the chosen server, the database and
    // the user.
    const QString argumento = CadenaSesionAccesoDirecto(servidorElegido(), valor(TxtDbName), valor(TxtUserId));
    // completeBaseName drops only the final ".desktop", so a dotted title survives in Name.
    const QString nombre = QFileInfo(archivo).completeBaseName();
    const QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=") + valorEntrada(nombre)
                          + QStringLiteral("\nExec=") + lineaExec(destino, argumento) + QStringLiteral("\nIcon=")
                          + valorEntrada(destino) + QStringLiteral("\nTerminal=false\n");
    // Never through a link planted in the shortcut's place, dangling or not.
    try {
        // Owner read, write and execute; group and others read only.
        dorvzel2::escribirArchivoPrograma(archivo, texto.toUtf8(),
                                          {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther});
    } catch (const vb::VbError &e) {
        // Errors raised by the writer reach the user through the same message as a folder failure,
        // and the method then returns false.
        return error(e.description());
    }
    ui::services().MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), ui::vbInformation,
                          QStringLiteral("Acceso Directo"));
    return true;
}

data::LoginWindowAnswer mostrarVentanaAcceso(const data::LoginWindowRequest &request)
{
    FrmAcceso w;
    w.cargar(request.dbName, request.servidor, request.usuarioLogeado, request.password);
    const dorvzel2::ClsEspera::Aparte aparte(dorvzel2::gSplash());   // the clerk types here, unhidden
    ui::services().ShowModal(&w);
    data::LoginWindowAnswer answer;
    answer.aceptar = w.Aceptar;
    answer.dbName = FrmAcceso::valor(w.TxtDbName);
    answer.servidor = w.servidorElegido();
    // Only ORACLE maps to 1; SQL Server and the local database both give 0.
    answer.plataforma = w.CboPlataformaDB->currentIndex() == FrmAcceso::PlataformaOracle ? 1 : 0;
    return answer;
}

// Must run before the data layer needs a login; until then no window is hooked in.
void instalarVentanaAcceso() { data::DB_Dll::setLoginWindowHook(&mostrarVentanaAcceso); }

} // namespace session
