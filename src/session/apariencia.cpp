#include "session/apariencia.h"

#include "data/db_dll.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/button_keys.h"
#include "platform/ui/fuentes.h"
#include "platform/ui/ui_services.h"
#include "session/session_internal.h"
#include "session/session_settings.h"
#include "state/session_state.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>
#include <functional>

namespace session {

namespace {

using detail::sameText;

// Dynamic property holding the window's own style sheet, kept under the skin's.
const char *const kHojaPropia = "orbHojaPropia";
// The flat single border of text and combo boxes.
const QString kBordePlano = QStringLiteral("border: 1px solid palette(dark);");

const QStringList &tiposFuente()
{
    static const QStringList tipos = {
        QStringLiteral("CommandButton"), QStringLiteral("Label"),   QStringLiteral("TextBox"),
        QStringLiteral("CheckBox"),      QStringLiteral("OptionButton"), QStringLiteral("ComboBox"),
        QStringLiteral("ListBox"),       QStringLiteral("SSTab"),   QStringLiteral("ListView"),
        QStringLiteral("MSFlexGrid")};
    return tipos;
}

bool esTipo(const QString &tipo, const QString &nombre) { return sameText(tipo, nombre); }

bool esTipoFuente(const QString &tipo)
{
    for (const QString &t : tiposFuente())
        if (sameText(tipo, t))
            return true;
    return false;
}

QString tipoDeclarado(const QWidget *control)
{
    if (control->metaObject()->indexOfMethod("TypeName()") >= 0) {
        QString nombre;
        if (QMetaObject::invokeMethod(const_cast<QWidget *>(control), "TypeName", Qt::DirectConnection,
                                      Q_RETURN_ARG(QString, nombre)))
            return nombre;
    }
    return control->property("TypeName").toString();
}

QString tipoDeClase(const QWidget *control)
{
    if (qobject_cast<const QCheckBox *>(control))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton *>(control))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QPushButton *>(control))
        return QStringLiteral("CommandButton");
    if (qobject_cast<const QLabel *>(control))
        return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox *>(control))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QTabWidget *>(control))
        return QStringLiteral("SSTab");
    if (control->inherits("ui::FlexGrid") || qobject_cast<const QTableView *>(control))
        return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const QTreeView *>(control))
        return QStringLiteral("ListView");
    if (qobject_cast<const QAbstractItemView *>(control))
        return QStringLiteral("ListBox");
    if (qobject_cast<const QAbstractSpinBox *>(control))
        return QStringLiteral("UpDown");
    if (qobject_cast<const QGroupBox *>(control))
        return QStringLiteral("Frame");
    return {};
}

// Plain containers, frames and the pages of a tab control hold controls of
// the window; any other control is walked as one piece.
bool contieneControles(const QString &tipo)
{
    return tipo.isEmpty() || esTipo(tipo, QStringLiteral("Frame")) || esTipo(tipo, QStringLiteral("SSTab"));
}

void recorrer(QWidget *padre, const std::function<void(QWidget *, const QString &)> &accion)
{
    for (QObject *hijo : padre->children()) {
        auto *control = qobject_cast<QWidget *>(hijo);
        if (!control || control->isWindow() || qobject_cast<QTabBar *>(control))
            continue;
        const QString tipo = TipoControl(control);
        accion(control, tipo);
        if (contieneControles(tipo))
            recorrer(control, accion);
    }
}

// Writes a property the control's class declares, as late-bound window code
// does: a control without it fails with error 438.
void escribirPropiedad(QObject *control, const char *nombre, const QVariant &valor)
{
    const int indice = control->metaObject()->indexOfProperty(nombre);
    if (indice < 0 || !control->metaObject()->property(indice).write(control, valor))
        vb::raise(vb::ErrObjectDoesNotSupport);
}

void llamarConEntero(QObject *control, const char *metodo, int valor)
{
    if (!QMetaObject::invokeMethod(control, metodo, Qt::DirectConnection, Q_ARG(int, valor)))
        vb::raise(vb::ErrObjectDoesNotSupport);
}

QString nombreCorto(const QObject *objeto)
{
    const QString clase = QString::fromLatin1(objeto->metaObject()->className());
    return clase.mid(clase.lastIndexOf(QLatin1Char(':')) + 1);
}

bool ventanaMdi(const QWidget *ventana)
{
    return sameText(ventana->objectName(), QStringLiteral("FRMMdi")) || sameText(nombreCorto(ventana), QStringLiteral("FRMMdi"));
}

bool exenta(const QWidget *ventana)
{
    return ventanaMdi(ventana)
           || sameText(dorvzel2::gSistema().NombreArchivoPrograma(), aparienciaSettings().programaConfiguracion);
}

QString leerApariencia(const QString &clave, const QString &porDefecto)
{
    const QString seccion = vb::UCase(dorvzel2::gSistema().NombreUsuario()) + QLatin1Char('_')
                            + vb::UCase(data::gDB().gDBName) + clave;
    return dorvzel2::gIni().LeerIni(sessionSettings().iniFile, seccion, clave, porDefecto).trimmed();
}

// The copies of the pictures a skin names, in a folder of this run that only its user
// can write: the toolkit opens a style sheet's pictures by name itself, and must never
// open one in the program folder, where a pipe planted in a picture's place would hang
// it. By the picture's path; an empty copy for a picture that could not be read.
QString copiaDeImagen(const QString &ruta)
{
    static QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/orb-imagenes-XXXXXX"));
    static QHash<QString, QString> copias;
    const auto hecha = copias.constFind(ruta);
    if (hecha != copias.constEnd())
        return hecha.value();
    QString copia;
    const std::optional<QByteArray> bytes = dorvzel2::leerArchivoProgramaAvisando(ruta, dorvzel2::ClaseArchivo::Apariencia);
    if (bytes && carpeta.isValid()) {
        const QString destino = carpeta.filePath(QString::number(copias.size()) + QLatin1Char('.')
                                                 + QFileInfo(ruta).suffix());
        QFile archivo(destino);
        if (archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly) && archivo.write(*bytes) == bytes->size())
            copia = destino;
    }
    copias.insert(ruta, copia);
    return copia;
}

} // namespace

QString HojaConImagenesLeidas(const QString &hoja)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*(["']?)([^"')]*)\1\s*\))"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype desde = 0;
    for (QRegularExpressionMatchIterator it = url.globalMatch(hoja); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(hoja).sliced(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QString nombre = m.captured(2).trimmed();
        if (nombre.startsWith(QLatin1Char(':'))) {   // a picture built into the program
            out += m.captured(0);
            continue;
        }
        // Named from the program folder, whatever the current folder; a picture
        // that cannot be read (missing, refused) shows none.
        const QString copia = copiaDeImagen(dorvzel2::resolveProgramFile(nombre));
        out += copia.isEmpty() ? QStringLiteral("none") : QStringLiteral("url(\"%1\")").arg(copia);
    }
    out += QStringView(hoja).sliced(desde);
    return out;
}

namespace {

void cargarSkin(QWidget *ventana, int estilo)
{
    const std::optional<QByteArray> leido =
        dorvzel2::leerArchivoProgramaAvisando(dorvzel2::resolveProgramFile(ArchivoEstilo(estilo)),
                                              dorvzel2::ClaseArchivo::Apariencia);
    if (!leido)
        return;
    const QString hoja = HojaConImagenesLeidas(QString::fromUtf8(*leido));
    if (!ventana->property(kHojaPropia).isValid())
        ventana->setProperty(kHojaPropia, ventana->styleSheet());
    const QString propia = ventana->property(kHojaPropia).toString();
    ventana->setStyleSheet(propia.isEmpty() ? hoja : hoja + QLatin1Char('\n') + propia);
}

// The size of the INI text: its leading number when it is a size a window can
// show (6 to 72 points), else the default 9 (5000 would turn labels into bars).
double tamanoFuente(const QString &texto)
{
    constexpr double kMinimo = 6, kMaximo = 72, kPorOmision = 9;
    const double puntos = vb::Val(texto);
    return puntos >= kMinimo && puntos <= kMaximo ? puntos : kPorOmision;
}

void aplicarFuente(QWidget *control, const QString &tipo, const QString &nombre, double tamano)
{
    QWidget *destino = control;
    if (esTipo(tipo, QStringLiteral("SSTab")))
        if (auto *pestanas = qobject_cast<QTabWidget *>(control))
            destino = pestanas->tabBar();
    QFont fuente = destino->font();
    if (sameText(fuente.family(), QStringLiteral("Marlett")) || fuente.pointSizeF() > 12)
        return;
    if (!nombre.isEmpty())
        fuente.setFamilies(ui::familiasDeCara(nombre));
    if (tamano > 0)
        fuente.setPointSizeF(tamano);
    destino->setFont(fuente);
}

// A flat button still looks and acts like a button: a single border, a lighter
// face under the mouse, a darker one while pressed, and a thick frame while it
// has the focus (the border's width stays in the padding, so the caption does
// not move).
const QString kBotonPlano = QStringLiteral(
    "QPushButton { border: 1px solid palette(shadow); border-radius: 0px; background-color: palette(button); "
    "padding: 1px 3px; }\n"
    "QPushButton:hover { background-color: palette(light); border-color: palette(highlight); }\n"
    "QPushButton:pressed { background-color: palette(mid); }\n"
    "QPushButton:focus { border: 2px solid palette(highlight); padding: 0px 2px; }\n"
    "QPushButton:disabled { color: palette(mid); border-color: palette(mid); }");

// A flat list shows where the focus is by its border: the desktop's own frame
// marks neither a focused combo nor an empty list.
const QString kComboPlano = QStringLiteral(
    "QComboBox { border: 1px solid palette(dark); }\n"
    "QComboBox:focus { border: 2px solid palette(highlight); }");

void agregarHoja(QWidget *control, const QString &hoja)
{
    if (!control->styleSheet().contains(hoja))
        control->setStyleSheet(control->styleSheet().isEmpty() ? hoja : control->styleSheet() + QLatin1Char('\n') + hoja);
}

void agregarBordePlano(QWidget *control) { agregarHoja(control, kBordePlano); }

void aplicarPlano(QWidget *control, const QString &tipo)
{
    if (esTipo(tipo, QStringLiteral("TextBox"))) {
        control->setProperty("BorderStyle", 1);
        control->setProperty("Appearance", 0);
        if (auto *linea = qobject_cast<QLineEdit *>(control)) {
            linea->setFrame(true);
            agregarBordePlano(control);
            // A flat box keeps its text close to its border, as the flat text
            // box of the platform the layouts come from (the font's leftmost
            // bearing still keeps a pixel or two).
            linea->setTextMargins(-2, 0, -1, 0);
        } else if (auto *marco = qobject_cast<QFrame *>(control)) {
            marco->setFrameShape(QFrame::Box);
            marco->setFrameShadow(QFrame::Plain);
            marco->setLineWidth(1);
        }
    } else if (esTipo(tipo, QStringLiteral("ComboBox"))) {
        control->setProperty("Appearance", 0);
        agregarHoja(control, kComboPlano);
    } else if (esTipo(tipo, QStringLiteral("CommandButton"))) {
        control->setProperty("Style", 1);
        control->setProperty("Appearance", 0);
        if (auto *boton = qobject_cast<QPushButton *>(control)) {
            boton->setFlat(true);
            agregarHoja(boton, kBotonPlano);
        }
    } else {
        return;
    }
    control->style()->unpolish(control);
    control->style()->polish(control);
}

QWidget *controlLlamado(QWidget *ventana, const QString &nombre)
{
    const QList<QWidget *> controles = ventana->findChildren<QWidget *>();
    for (QWidget *control : controles)
        if (sameText(control->objectName(), nombre))
            return control;
    return nullptr;
}

} // namespace

AparienciaSettings &aparienciaSettings()
{
    static AparienciaSettings settings;
    return settings;
}

int &gEstilo()
{
    static int estilo = 0;
    return estilo;
}

int EstiloColor(int Estilo)
{
    return (Estilo >= 0 && Estilo <= 4) ? Estilo + 1 : 2;
}

QString ArchivoEstilo(int Estilo)
{
    const QString carpeta = aparienciaSettings().carpetaEstilos + QLatin1Char('/');
    switch (Estilo) {
    case 1: return carpeta + QStringLiteral("Vista.qss");
    case 2: return carpeta + QStringLiteral("WinXP.Luna.qss");
    case 3: return carpeta + QStringLiteral("WinXP.Royale.qss");
    case 4: return carpeta + QStringLiteral("iTunes/Normalitunes.qss");
    default: return carpeta + QStringLiteral("Office2007.qss");
    }
}

QString TipoControl(const QWidget *control)
{
    const QString declarado = tipoDeclarado(control);
    return declarado.isEmpty() ? tipoDeClase(control) : declarado;
}

void AplicarFuenteAplicacion()
{
    const AparienciaSettings &ajustes = aparienciaSettings();
    ui::instalarFuentes(ajustes.fuenteAplicacion, ajustes.tamanoAplicacion);
}

void AplicarEstilo(QWidget *Formulario, bool Plano)
{
    if (!Formulario)
        return;
    vb::resumeNext([] { AplicarFuenteAplicacion(); });
    vb::resumeNext([] { ui::installButtonKeys(); });
    vb::resumeNext([] { ui::installToolkitTranslations(); });
    const AparienciaSettings &ajustes = aparienciaSettings();
    QString fuente;
    QString tamano;
    vb::resumeNext([&] { fuente = leerApariencia(QStringLiteral("Font"), ajustes.fuenteAplicacion); });
    vb::resumeNext([&] { tamano = leerApariencia(QStringLiteral("FontSize"), QString::number(ajustes.tamanoAplicacion)); });
    vb::resumeNext([&] {
        gEstilo() = vb::CInt(vb::Variant(vb::Val(leerApariencia(QStringLiteral("Styles"), QStringLiteral("4")))));
    });
    vb::resumeNext([&] { cargarSkin(Formulario, gEstilo()); });
    const int color = EstiloColor(gEstilo());

    if (!exenta(Formulario)) {
        const double puntos = tamanoFuente(tamano);
        recorrer(Formulario, [&](QWidget *control, const QString &tipo) {
            if (esTipoFuente(tipo))
                vb::resumeNext([&] { aplicarFuente(control, tipo, fuente, puntos); });
            if (Plano)
                vb::resumeNext([&] { aplicarPlano(control, tipo); });
        });
    }

    recorrer(Formulario, [&](QWidget *control, const QString &tipo) {
        if (!esTipo(tipo, QStringLiteral("UtilZelBar")) && !esTipo(tipo, QStringLiteral("UtilZel")))
            return;
        vb::resumeNext([&] { escribirPropiedad(control, "Theme", color); });
        vb::resumeNext([&] { llamarConEntero(control, "ApplyColorStyle", color); });
    });
}

void AplicarIcono(QWidget *Formulario)
{
    if (!Formulario)
        return;
    vb::resumeNext([] { ui::installToolkitTranslations(); });
    const AparienciaSettings &ajustes = aparienciaSettings();
    vb::resumeNext([&] {
        if (QFile::exists(ajustes.iconoRecurso))
            if (const QIcon icono(ajustes.iconoRecurso); !icono.isNull())
                Formulario->setWindowIcon(icono);
    });
    vb::resumeNext([&] {
        if (!Formulario->windowIcon().isNull())
            return;
        // Read from the program folder through the one opener, never by the toolkit
        // from the current folder: a pipe planted in its place would hang the window.
        const std::optional<QByteArray> bytes =
            dorvzel2::leerArchivoProgramaAvisando(dorvzel2::resolveProgramFile(ajustes.archivoIcono),
                                                  dorvzel2::ClaseArchivo::Apariencia);
        QPixmap imagen;
        if (bytes && imagen.loadFromData(*bytes))
            Formulario->setWindowIcon(QIcon(imagen));
    });
    if (!ventanaMdi(Formulario)) {
        const QVariant barras = session().gFlatToolbars;
        for (const QString &nombre : {QStringLiteral("UtilZel1"), QStringLiteral("TBarRep1"), QStringLiteral("Util0011")})
            vb::resumeNext([&] {
                QWidget *barra = controlLlamado(Formulario, nombre);
                if (!barra)
                    vb::raise(vb::ErrObjectDoesNotSupport);
                escribirPropiedad(barra, "StyleBar", barras);
            });
    }
    vb::resumeNext([] { ui::services().DoEvents(); });
}

} // namespace session
