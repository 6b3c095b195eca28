/*
 * Answers questions about the workstation and the running program from the host name, the
 * effective user's account record, the environment, the temporary folder and the executable path.
 * A name set through setProgramFileName sits in one static shared by every ClsSistema and
 * overrides the executable's name. EjecutarArchivo cleans up a path and hands it to the UI
 * services to open.
 */
#include "dorvzel2/clssistema.h"

#include "dorvzel2/settings.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/ui_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace dorvzel2 {

namespace {

QString &programFileNameStore()
{
    static QString name;
    return name;
}

} // namespace

void setProgramFileName(const QString &name)
{
    programFileNameStore() = name;
    // The same name is also given to the runtime as its error source.
    vb::setProgramErrorSource(name);
}

QString ClsSistema::NombrePC() const { return QSysInfo::machineHostName(); }

QString ClsSistema::NombreUsuario() const
{
    // The effective user's account comes first; without a record, the first nonblank of USER,
    // LOGNAME and USERNAME is used, and none of them gives an empty text.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    for (const char *var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty())
            return v;
    }
    return {};
}

QString ClsSistema::CarpetaSistema() const { return QDir::cleanPath(QDir::tempPath()); }

QString ClsSistema::NombreArchivoPrograma() const
{
    if (!programFileNameStore().isEmpty())
        return programFileNameStore();
    // Without an application object there is no path, so the result is empty; completeBaseName
    // cuts only the last extension ("tool.v2.bin" gives "tool.v2").
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return QFileInfo(path).completeBaseName();
}

QString ClsSistema::CarpetaPrograma() const { return programFolder(); }

bool ClsSistema::EjecutarArchivo(long window, const QString &operation, const QString &file,
                                 const QString &parameters, const QString &folder, int mode) const
{
    Q_UNUSED(window);
    Q_UNUSED(operation);
    Q_UNUSED(parameters);
    Q_UNUSED(folder);
    Q_UNUSED(mode);
    // Quotes go only when both ends carry one, and backslashes turn into slashes unless the text
    // is an address, so "\"C:\docs\a b.pdf\"" becomes C:/docs/a b.pdf.
    QString target = file.trimmed();
    // Callers quote paths with blanks for the shell; the desktop takes the bare path.
    if (target.size() >= 2 && target.startsWith(QLatin1Char('"')) && target.endsWith(QLatin1Char('"')))
        target = target.mid(1, target.size() - 2);
    // A local path may be spelled with "\" separators; addresses stay as given.
    if (!target.contains(QLatin1String("://")) && !target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ui::services().ShellOpen(target);
}

} // namespace dorvzel2
