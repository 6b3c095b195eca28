#include "session/tratar_error.h"

#include "platform/runtime/archivo_comun.h"

#include "data/db_dll.h"
#include "platform/ado/ado.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/session_internal.h"
#include "state/session_state.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace session {

namespace {

QString dosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString archivoErroresCentral()
{
    // A folder of the user's own: the shared temporary folder lets another user
    // plant the log's name there. The cache folder keeps the log across
    // sessions; the runtime folder serves when there is no cache folder.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        carpeta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (carpeta.trimmed().isEmpty())
        return QString();
    return QDir(carpeta).filePath(QStringLiteral("VMERR.LOG"));
}

namespace {

// Opens the log for appending without following a link in its place (a link,
// a pipe, a device or a second name of another file there is not written
// through); created readable by the user alone. A database file the program has
// open, or one of its side files, is never opened (`rechazo` then says why):
// closing the descriptor would drop the locks of the program's connections, an
// open transaction's included.
bool abrirLog(QFile &log, const QString &ruta, QString &rechazo)
{
    if (ruta.isEmpty())
        return false;
    rechazo = ado::rechazoArchivoDeBase(ruta);
    if (!rechazo.isEmpty())
        return false;
    const int fd = vb::abrirArchivoComun(ruta, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0600).fd;
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return false;
    }
    return log.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

} // namespace

QString lineaLogError(const QString &rutina, bool conRutina, const QString &mensaje, int respuesta)
{
    const vb::DateParts t = vb::splitDate(vb::Now());
    const QString fecha = dosDigitos(t.month) + QLatin1Char('-') + dosDigitos(t.day) + QLatin1Char('-')
                          + QStringLiteral("%1").arg(t.year, 4, 10, QLatin1Char('0'));
    const QString hora = dosDigitos(t.hour) + QLatin1Char(':') + dosDigitos(t.minute) + QLatin1Char(':')
                         + dosDigitos(t.second);
    const QString parteRutina = conRutina ? vb::Trim(QStringLiteral(" - ") + rutina) : QString();
    return fecha + QLatin1Char(' ') + hora + QStringLiteral(" Rutina: ") + parteRutina + QStringLiteral(" Mensaje ")
           + vb::Trim(mensaje) + QStringLiteral(" Respondió : ") + ui::answerWord(respuesta);
}

std::int16_t TratarError(const vb::ErrObject &CodErr, std::optional<int> Botones, const std::optional<QString> &Rutina)
{
    std::int16_t respuesta = 0;
    try {
        QFile log;
        QString rechazo;
        const bool abierto = abrirLog(log, archivoErroresCentral(), rechazo);
        const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number)
                                + QStringLiteral(") ") + vb::Trim(CodErr.Description);
        const QString parteRutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString();
        const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");
        if (CodErr.Number != 0) {
            respuesta = std::int16_t(ui::services().MsgBox(mensaje, Botones.value_or(18), titulo));
            if (abierto) {
                const QString linea = lineaLogError(Rutina.value_or(QString()), Rutina.has_value(), mensaje, respuesta);
                log.write(vb::toAnsi(linea + QStringLiteral("\r\n")));
            }
        }
        // Told once in the run, after the transaction when one is open.
        static QSet<QString> avisados;
        if (!rechazo.isEmpty() && !avisados.contains(rechazo)) {
            avisados.insert(rechazo);
            data::gDB().Aviso(rechazo, ui::vbExclamation, QString());
        }
    } catch (const ui::ProcessEnded &) {
        throw;
    } catch (...) {
    }
    return respuesta;
}

std::int16_t TratarError(const vb::VbError &CodErr, std::optional<int> Botones, const std::optional<QString> &Rutina)
{
    return TratarError(CodErr.err(), Botones, Rutina);
}

void RegistrarErrorBD(const QString &Sentencia, long NumeroError, const QString &Mensaje)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    auto campo = [&](const char *nombre, const vb::Variant &valor) {
        vb::resumeNext([&] { rs->fields().Item(QString::fromLatin1(nombre)).setValue(valor); });
    };
    vb::resumeNext([&] {
        db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, db.cnn(),
                          ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    vb::resumeNext([&] { rs->AddNew(); });
    campo("Proceso", dorvzel2::gSistema().NombreArchivoPrograma());
    campo("fecha", detail::currentTimeText());
    campo("Error", vb::Variant(NumeroError));
    campo("Descripcion", dorvzel2::gUtil().AjustarLargo(Mensaje, 250));
    campo("sql", Sentencia);
    campo("PC", dorvzel2::gSistema().NombrePC());
    campo("Usuario", session().gUsuarioLogeado);
    vb::resumeNext([&] { rs->Update(); });
    vb::resumeNext([&] { db.CierraRecordset(rs); });
}

} // namespace session
