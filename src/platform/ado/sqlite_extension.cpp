// Where the SQLite loadable extension with the SQL Server functions is found.
#include "platform/ado/ado.h"

namespace ado {

QString defaultSqliteExtensionPath()
{
    const QString configured = qEnvironmentVariable("ORB_SQLITE_EXT");
    if (!configured.isEmpty())
        return configured;
#ifdef ORB_SQLITE_EXT_PATH
    return QStringLiteral(ORB_SQLITE_EXT_PATH);
#else
    return QString();
#endif
}

} // namespace ado
