/*
 * Starts the family's programs and pages of its local web service, handing each the run's session
 * string through the environment. MenuExes first keeps the text after the first blank of
 * ParametroAdicional, builds the session string from it, then lanzar picks the target's form: a
 * path, a local page whose loopback host becomes the database server's host, or a program name
 * that BuscarPrograma looks up in the programs' folder. The steps run under vb::runSteps, so a
 * VbError thrown by iniciarPrograma reaches TratarError under the routine "MenuExes". Every launch
 * reads the one process-wide lanzadorSettings instance.
 */
#include "session/menu_exes.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/cadena_sesion.h"
#include "session/session_internal.h"
#include "session/tratar_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace session {

namespace {

const QString kRutina = QStringLiteral("MenuExes");
const QString kExe = QStringLiteral(".exe");

bool contiene(const QString &texto, const QString &parte)
{
    // An empty part never matches, so an empty prefijoWebLocal makes no target a page.
    return !parte.isEmpty() && texto.contains(parte, Qt::CaseInsensitive);
}

// The source of the launcher's failures: the running program.
QString origen() { return dorvzel2::gSistema().NombreArchivoPrograma(); }

QString carpetaProgramas()
{
    const QString carpeta = lanzadorSettings().carpetaProgramas.trimmed();
    // A folder setting of only blanks counts as none and falls back to the program folder.
    return carpeta.isEmpty() ? dorvzel2::programFolder() : carpeta;
}

// The host of the database server: the server text cut before its first "/"
// and then before its first "\". The embedded database has no server of its
// own, so its pages stay on this computer.
QString hostServidor()
{
    QString host = data::gDB().gServidor;
    // Example: "SRV01/inst" becomes "SRV01", and "srv\sql" becomes "srv"; an empty result or
    // "sqlite" (any case) gives hostLocal.
    if (const qsizetype p = host.indexOf(QLatin1Char('/')); p >= 0)
        host = host.left(p);
    if (const qsizetype p = host.indexOf(QLatin1Char('\\')); p >= 0)
        host = host.left(p);
    host = host.trimmed();
    if (host.isEmpty() || detail::sameText(host, QStringLiteral("sqlite")))
        return lanzadorSettings().hostLocal;
    return host;
}

// Starts `ruta` handing it the session string; the handle, or a failure naming it. A program of the programs' folder (`enCarpeta`) is the
// folder and the name joined, whatever the name begins with; a path stays a
// path (a relative one lies below the folder).
qint32 iniciarPrograma(const QString &ruta, const QString &cadena, bool enCarpeta)
{
    const QString carpeta = carpetaProgramas();
    // With enCarpeta the name is glued to the folder as text, so "compras" becomes
    // "<folder>/compras"; otherwise BuscarPrograma puts a relative path below the folder itself.
    const QString buscado = enCarpeta ? dorvzel2::gUtil().AgregarBarra(carpeta) + ruta : ruta;
    const QString programa = BuscarPrograma(carpeta, buscado);
    // Empty when neither the name nor its ".exe" variant is an existing file.
    if (programa.isEmpty())
        throw vb::VbError(vb::ErrFileNotFound, MensajeNoSeInicio(buscado, QStringLiteral("el archivo no existe")),
                          origen());
    const ui::ProcessStart inicio = IniciarConSesion(programa, cadena);
    if (!inicio.ok())
        throw vb::VbError(vb::ErrInvalidProcedureCall, MensajeNoSeInicio(programa, inicio.error), origen());
    return static_cast<qint32>(inicio.handle);
}

// The page of the local web service, served by the database server.
QString direccionWeb(QString programa)
{
    programa.remove(QStringLiteral("shell:"), Qt::CaseInsensitive);
    const QString local = lanzadorSettings().hostLocal;
    if (!local.isEmpty())
        programa.replace(local, hostServidor(), Qt::CaseInsensitive);
    return programa;
}

// Runs the target (steps 3 to 6 of the launch).
void lanzar(QString &Programa, const QString &cadena, qint32 &IdProceso)
{
    // The order of these tests decides the form: a backslash wins over the web prefix and over
    // "SHELL".
    if (Programa.contains(QLatin1Char('\\'))) {
        IdProceso = iniciarPrograma(Programa.mid(6), cadena, false);
    } else if (contiene(Programa, lanzadorSettings().prefijoWebLocal)) {
        Programa = direccionWeb(Programa);
        AbrirURL(Programa);
        // 1 marks an opened page even when AbrirURL could not open it, since AbrirURL reports that
        // in its own box.
        IdProceso = 1;
    } else if (!contiene(Programa, QStringLiteral("SHELL"))) {
        IdProceso = iniciarPrograma(Programa, cadena, true);
    } else {
        // "SHELL:compras".mid(6) is "compras", since "SHELL:" is six characters.
        IdProceso = iniciarPrograma(Programa.mid(6), cadena, true);
    }
}

// A local file path as the shell would see it (no address).
bool esArchivoLocal(const QString &texto)
{
    return !texto.contains(QStringLiteral("://")) && !texto.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

} // namespace

ui::ProcessStart IniciarConSesion(const QString &programa, const QString &cadena)
{
    return ui::services().StartProcess(programa, {}, {}, {EntradaEntornoSesion(cadena)});
}

void EsperarPrograma(qint64 handle)
{
    ui::UiServices &servicios = ui::services();
    long codigo;
    do {
        // The code is read before the pause, so the loop waits one more second after the program
        // has ended.
        codigo = servicios.ProcessExitCode(handle);
        servicios.DoEvents();
        servicios.PauseWithEvents(1000);
        servicios.DoEvents();
    } while (codigo == ui::kStillActive);
}

QString MensajeNoSeInicio(const QString &programa, const QString &motivo)
{
    return QStringLiteral("No se pudo iniciar el programa \"%1\": %2")
        .arg(QString(programa).replace(QLatin1Char('\\'), QLatin1Char('/')), motivo);
}

LanzadorSettings &lanzadorSettings()
{
    // Function-local static: built on first call and shared by every caller, so a change made
    // through the reference holds for later launches.
    static LanzadorSettings settings;
    return settings;
}


QString BuscarPrograma(const QString &carpeta, const QString &ruta)
{
    QString nombre = ruta.trimmed();
    nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name ending in "/" names a folder, never a program file.
    if (nombre.isEmpty() || nombre.endsWith(QLatin1Char('/')))
        return {};
    if (QDir::isRelativePath(nombre))
        nombre = QDir(carpeta).filePath(nombre);

    // Example: "Compras.exe" tries "Compras.exe" then "Compras"; "compras" tries "compras" then
    // "compras.exe".
    QStringList candidatos{nombre};
    if (nombre.endsWith(kExe, Qt::CaseInsensitive))
        candidatos << nombre.chopped(kExe.size());
    else
        candidatos << nombre + kExe;
    for (const QString &candidato : candidatos) {
        const QString archivo = dorvzel2::resolveProgramFile(candidato);
        if (QFileInfo(archivo).isFile())
            return archivo;
    }
    return {};
}

void MenuExes(QString &Programa, QString &ParametroAdicional, qint32 &IdProceso)
{
    QString cadena;
    vb::runSteps(
        {
            [&] {
                // "x abc def" becomes "abc def"; text without a blank stays as it is.
                if (const qsizetype p = ParametroAdicional.indexOf(QLatin1Char(' ')); p >= 0)
                    ParametroAdicional = ParametroAdicional.mid(p + 1);
            },
            [&] { cadena = CadenaSesionLanzador(ParametroAdicional); },
            [&] { lanzar(Programa, cadena, IdProceso); },
            [&] {
                // IdProceso is 0 only when no step set it, as after a launch failure that the
                // handler chose to ignore.
                if (IdProceso == 0)
                    ui::services().MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                                          ui::vbCritical, QStringLiteral("Atención"));
            },
        },
        [](const vb::VbError &e) { return int(TratarError(e, std::nullopt, kRutina)); });
}

qint32 MenuExes(const QString &Programa, const QString &ParametroAdicional)
{
    QString programa = Programa;
    QString parametro = ParametroAdicional;
    // Starts at 0, so a launch that fails before lanzar sets it returns 0.
    qint32 id = 0;
    MenuExes(programa, parametro, id);
    return id;
}

void AbrirURL(const QString &url)
{
    const QString direccion = url.trimmed();
    if (direccion.isEmpty()) {
        ui::services().MsgBox(QStringLiteral("URL vacía"), ui::vbExclamation);
        return;
    }
    if (ui::services().ShellOpen(direccion))
        return;
    // 2 for a local path that does not exist; any other failure, including every address, gives
    // 31.
    const int codigo = esArchivoLocal(direccion) && !QFileInfo::exists(direccion) ? 2 : 31;
    ui::services().MsgBox(QStringLiteral("No se pudo abrir la URL: ") + direccion + QStringLiteral("\r\nCódigo: ")
                              + QString::number(codigo),
                          ui::vbCritical);
}

void AbrirDocumento(const QString &archivo, bool opcion)
{
    QString texto = archivo;
    // A text that already holds a quote is left as it is, even when it has blanks.
    if (!texto.contains(QLatin1Char('"')) && texto.contains(QLatin1Char(' ')))
        texto = QLatin1Char('"') + texto + QLatin1Char('"');
    dorvzel2::gSistema().EjecutarArchivo(0, QString(), texto, QString(), QString(), opcion ? 6 : 1);
}

} // namespace session
