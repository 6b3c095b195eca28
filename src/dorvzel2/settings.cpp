/*
 * Keeps the library's process-wide settings in file-scope and function-local statics. It also
 * resolves program file names against the program folder, matching each path part without regard
 * to letter case when the exact spelling does not exist.
 */
#include "dorvzel2/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace dorvzel2 {

namespace {

SqlDialect g_dialect = SqlDialect::SqlServer;

const QByteArray &builtInKey()
{
    static const QByteArray key("DZ2-cl4v3-k3y");
    return key;
}

QByteArray &keyStore()
{
    static QByteArray key;
    return key;
}

QString &folderStore()
{
    static QString folder;
    return folder;
}

// The entry of `folder` whose name equals `name` without regard to case
// (the exact name first); empty when none.
QString findEntry(const QDir &folder, const QString &name)
{
    if (folder.exists(name))
        return name;
    // Hidden and system entries are listed too, so a name starting with a dot can still match.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

SqlDialect sqlDialect() { return g_dialect; }
void setSqlDialect(SqlDialect dialect) { g_dialect = dialect; }

// The stored key is used only when it is non-empty; otherwise the built-in key is returned.
QByteArray passwordKey() { return keyStore().isEmpty() ? builtInKey() : keyStore(); }
void setPasswordKey(const QByteArray &key) { keyStore() = key; }

QString programFolder()
{
    // A folder set in code wins over ORB_PROGRAM_FOLDER, which wins over the executable's folder;
    // the working folder is used only before a Qt application exists.
    if (!folderStore().isEmpty())
        return folderStore();
    const QString env = qEnvironmentVariable("ORB_PROGRAM_FOLDER").trimmed();
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder) { folderStore() = folder.isEmpty() ? QString() : QDir::cleanPath(folder); }

QString resolveProgramFile(const QString &name)
{
    QString spelled = name.trimmed();
    spelled.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(spelled))
        spelled = QDir(programFolder()).filePath(spelled);
    spelled = QDir::cleanPath(spelled);
    if (QFileInfo::exists(spelled))
        return spelled;

    // Walk the path from the root, matching each part without regard to case.
    const QStringList parts = spelled.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // With the folder /opt/p holding BASES.TXT, the name bases.txt walks opt, then p, then matches
    // BASES.TXT and gives /opt/p/BASES.TXT.
    QDir current(spelled.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QDir::currentPath());
    QString resolved = current.path();
    for (int i = 0; i < parts.size(); ++i) {
        const QString entry = findEntry(current, parts[i]);
        // Any part with no match returns the cleaned path as spelled, not a partly resolved one.
        if (entry.isEmpty())
            return spelled;
        resolved = current.filePath(entry);
        // Only the parts before the last are entered as folders, since the last may be a file.
        if (i + 1 < parts.size() && !current.cd(entry))
            return spelled;
    }
    return resolved;
}

} // namespace dorvzel2
