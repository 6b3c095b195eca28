/*
 * Reads a database's login from the installation's login file in the program folder. The file is
 * refused when it is not a regular file, or when group or others may read it. The refusal message
 * is shown until reportRefusal sets the shared flag, and again only after forgetLoginsRefusal
 * clears it. A lookup tries the database's own section first and then the "*" section. A section
 * counts only when its Usuario is non-empty, and its stored password is decoded before it is
 * returned.
 */
#include "data/database_logins.h"

#include "data/db_internal.h"

#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clsini.h"
#include "dorvzel2/clsutil.h"
#include "dorvzel2/settings.h"
#include "platform/ui/ui_services.h"

#include <QFileInfo>

namespace data {

namespace {

bool &refusalShown()
{
    static bool shown = false;
    return shown;
}

// Group or others may read the file.
bool readableByOthers(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void reportRefusal(const QString &path)
{
    if (refusalShown())
        return;
    refusalShown() = true;
    ui::MsgBox(QStringLiteral("El archivo de inicios de sesión de las bases de datos \"%1\" puede ser leído por "
                              "otros usuarios del equipo y no se usará.\r\nQuite los permisos de lectura del grupo "
                              "y de otros usuarios (chmod 600) para que el programa lo use.")
                   .arg(path),
               ui::vbExclamation, QStringLiteral("Aviso al operador"));
}

std::optional<DatabaseLogin> readSection(const QString &path, const QString &section)
{
    dorvzel2::ClsIni ini;
    const QString usuario = ini.LeerIni(path, section, QStringLiteral("Usuario"));
    // An absent section or one without a user yields nothing, so the lookup falls back to "*"; a
    // password alone is ignored.
    if (usuario.isEmpty())
        return std::nullopt;
    const QString stored = ini.LeerIni(path, section, QStringLiteral("Password"));
    return DatabaseLogin{usuario, dorvzel2::ClsUtil().DecodificarClave(stored)};
}

} // namespace

QString databaseLoginsPath()
{
    return dorvzel2::resolveProgramFile(QString::fromLatin1(kDatabaseLoginsFile));
}

std::optional<DatabaseLogin> databaseLogin(const QString &dbName)
{
    const QString path = databaseLoginsPath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    // A pipe or a folder in its place is refused as what it is (named once in the run),
    // before its permissions say anything.
    if (!dorvzel2::esArchivoComunAvisando(path))
        return std::nullopt;
    if (readableByOthers(path)) {
        reportRefusal(path);
        return std::nullopt;
    }
    const QString name = dbName.trimmed();
    // A blank name or "*" itself goes straight to the default section, which is then read only
    // once.
    if (!name.isEmpty() && name != QLatin1String("*")) {
        if (auto own = readSection(path, name))
            return own;
    }
    return readSection(path, QStringLiteral("*"));
}

void detail::forgetLoginsRefusal() { refusalShown() = false; }

} // namespace data
