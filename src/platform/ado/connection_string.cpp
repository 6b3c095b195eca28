/*
 * Parses ADO and OLE DB "key=value;" connection strings into ordered pairs and turns them into a
 * BackendTarget. The target is an ODBC string for SQL Server, Oracle and DSN/Driver strings, a
 * file path for SQLite, or Invalid with a message. translateConnectionString parses first and
 * rejects malformed or empty text. It then picks a provider family from the Provider key and hands
 * the parsed pairs to that family's builder. Builders read values through find, where the last of
 * duplicate keys wins, and encode them with odbcValue. Driver names, TDS version and base folder
 * come from the single connectionSettings instance.
 */
#include "platform/ado/connection_string.h"

#include <QDir>

namespace ado {

ConnectionSettings &connectionSettings()
{
    // A function-local static, built on first call; callers get a mutable reference, so settings
    // changed before a translation apply to every later one.
    static ConnectionSettings settings;
    return settings;
}

namespace detail {

namespace {

bool sameKey(const QString &key, const char *name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Reads a value that starts at text[pos] (blanks already skipped) up to the ";" that
// ends it. Returns false with `why` set when the value is malformed.
bool readValue(const QString &text, qsizetype &pos, ConnectionPair &pair, QString &why)
{
    const qsizetype n = text.size();
    // Past the end this is a null QChar, so "Pwd=" at the end of the text takes the unquoted path
    // and yields an empty value.
    const QChar first = pos < n ? text[pos] : QChar();
    if (first == u'"' || first == u'\'' || first == u'{') {
        // A quote closes with the same character, a brace with "}"; the other quote kind inside is
        // plain text, e.g. 'say "hi"'.
        const QChar close = first == u'{' ? QChar(u'}') : first;
        QString value;
        ++pos;
        for (;;) {
            if (pos >= n) {
                why = first == u'{' ? QStringLiteral("falta la llave de cierre")
                                    : QStringLiteral("faltan las comillas de cierre");
                return false;
            }
            if (text[pos] == close) {
                // A doubled closer is one literal character: 'it''s' gives it's, and {a}}b} gives
                // a}b.
                if (pos + 1 < n && text[pos + 1] == close) {   // doubled: one literal
                    value += close;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
        // After the closer only blanks may come before ";" or the end, so "'x' y;" fails; pos is
        // left on the ";" for the caller's loop to skip.
        while (pos < n && text[pos].isSpace())
            ++pos;
        if (pos < n && text[pos] != u';') {
            why = QStringLiteral("hay texto después del valor entre comillas o llaves");
            return false;
        }
        pair.value = value;
        // Only braces are remembered, so encodedValue can rewrite the braces as written; a quoted
        // value is re-encoded from its plain text.
        pair.braced = first == u'{';
        return true;
    }
    // An unquoted value runs to the next ";" or the end and is trimmed, so "Server = db1 ;" gives
    // "db1"; it may contain "=" or quotes in the middle.
    const qsizetype end = text.indexOf(u';', pos);
    const qsizetype stop = end < 0 ? n : end;
    pair.value = text.mid(pos, stop - pos).trimmed();
    pos = stop;
    return true;
}

} // namespace

const ConnectionPair *ParsedConnectionString::find(std::initializer_list<const char *> names) const
{
    // Walking backwards makes the last occurrence win across all the names: with "Server=a;Data
    // Source=b", find({"Server","Data Source"}) returns the pair holding b.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        for (const char *name : names)
            if (sameKey(it->key, name))
                return &*it;
    return nullptr;
}

ParsedConnectionString parseConnectionString(const QString &text)
{
    ParsedConnectionString out;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    int item = 0;
    while (pos < n) {
        // Blanks and stray semicolons between elements are skipped, so ";;Server=a;;" yields one
        // pair and a trailing ";" adds no empty item.
        while (pos < n && (text[pos].isSpace() || text[pos] == u';'))
            ++pos;
        if (pos >= n)
            break;
        // Elements are numbered from 1 for the messages, which name the position only, never the
        // text.
        ++item;
        const qsizetype eq = text.indexOf(u'=', pos);
        const qsizetype semi = text.indexOf(u';', pos);
        // An "=" found after the next ";" belongs to a later element, so "abc;Server=x" fails as
        // item 1.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            out.error = QStringLiteral("Cadena de conexión mal formada: al elemento %1 le falta el signo \"=\".").arg(item);
            return out;
        }
        ConnectionPair pair;
        // The key ends at the first "=", so in "Pwd==x" the key is "Pwd" and the value "=x".
        pair.key = text.mid(pos, eq - pos).trimmed();
        if (pair.key.isEmpty()) {
            out.error = QStringLiteral("Cadena de conexión mal formada: al elemento %1 le falta el nombre de la clave.").arg(item);
            return out;
        }
        pos = eq + 1;
        // Leading blanks are skipped here so readValue sees an opening quote or brace, as in "Pwd
        // = 'a;b'".
        while (pos < n && text[pos].isSpace() && text[pos] != u';')
            ++pos;
        QString why;
        if (!readValue(text, pos, pair, why)) {
            // The key is not quoted: after an unquoted ";" in a password it is part of the password.
            out.error = QStringLiteral("Cadena de conexión mal formada: en el valor del elemento %1 %2.").arg(item).arg(why);
            return out;
        }
        // On any early error return, the pairs read so far stay in out, but ok() is false and the
        // caller discards them.
        out.pairs.push_back(std::move(pair));
    }
    return out;
}

QString odbcValue(const QString &value)
{
    // Examples: "a;b" becomes "{a;b}", " x" becomes "{ x}", "p}q" becomes "{p}}q}"; an empty value
    // is returned empty; only "}" is doubled inside.
    const bool needsBraces = value.contains(u';') || value.contains(u'{') || value.contains(u'}')
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsBraces)
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

} // namespace detail

namespace {

using detail::ConnectionPair;
using detail::ParsedConnectionString;
using detail::odbcValue;

enum class ProviderKind { None, SqlServer, Oracle, Odbc, Sqlite, Access, Unknown };

ProviderKind providerKind(const QString &provider)
{
    // Lowercased once so every test below is case-insensitive.
    const QString p = provider.toLower();
    if (p.isEmpty())
        return ProviderKind::None;
    // A family matches the exact name or the name followed by a dotted suffix: "SQLOLEDB.1"
    // matches, "SQLOLEDBX" does not; sqlncli and msoledbsql match any prefix, e.g. "SQLNCLI11".
    auto family = [&p](const char *name) {
        const QString n = QLatin1String(name);
        return p == n || p.startsWith(n + u'.');
    };
    if (family("sqloledb") || p.startsWith(QLatin1String("sqlncli")) || p.startsWith(QLatin1String("msoledbsql")))
        return ProviderKind::SqlServer;
    if (family("oraoledb.oracle") || family("msdaora"))
        return ProviderKind::Oracle;
    if (family("msdasql"))
        return ProviderKind::Odbc;
    if (family("sqlite"))
        return ProviderKind::Sqlite;
    if (p.startsWith(QLatin1String("microsoft.jet.oledb")) || p.startsWith(QLatin1String("microsoft.ace.oledb")))
        return ProviderKind::Access;
    return ProviderKind::Unknown;
}

BackendTarget invalid(const QString &provider, const QString &error)
{
    BackendTarget t;
    t.kind = BackendTarget::Invalid;
    t.provider = provider;
    t.error = error;
    return t;
}

// A missing key and an empty value both give an empty string, which addPair then leaves out.
QString valueOf(const ParsedConnectionString &parsed, std::initializer_list<const char *> names)
{
    const ConnectionPair *p = parsed.find(names);
    return p ? p->value : QString();
}

void addPair(QString &out, const char *key, const QString &value)
{
    // Empty values are omitted, so an absent port or user writes no PORT= or UID= pair.
    if (!value.isEmpty())
        out += QLatin1String(key) + u'=' + odbcValue(value) + u';';
}

// The driver name is always braced: "FreeTDS" gives "DRIVER={FreeTDS};".
QString driverPair(const QString &driver)
{
    QString escaped = driver;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QStringLiteral("DRIVER={") + escaped + QStringLiteral("};");
}

// A pair's value as the driver takes it: a value written in braces keeps them.
QString encodedValue(const ConnectionPair &p)
{
    // A value written in braces is re-wrapped even when odbcValue would not need it: "{x}" stays
    // "{x}".
    if (!p.braced)
        return odbcValue(p.value);
    return u'{' + QString(p.value).replace(u'}', QStringLiteral("}}")) + u'}';
}

bool isOneOf(const QString &key, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Splits "name:port", "name,port" and "name\instance,port"; the instance notation
// without a port is kept whole. Returns false when the port is not a number.
bool splitServer(QString server, QString &host, QString &port)
{
    if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4).trimmed();
    // The comma is tried before the colon: "db,1433" gives host "db", port "1433"; "db\SQL,1500"
    // gives host "db"; "db\SQL" stays whole with no port; "db:abc" or a port of 0 returns false.
    qsizetype sep = server.lastIndexOf(u',');
    if (sep < 0)
        sep = server.lastIndexOf(u':');
    host = server;
    port.clear();
    if (sep >= 0) {
        port = server.mid(sep + 1).trimmed();
        host = server.left(sep).trimmed();
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number <= 0 || number > 65535)
            return false;
        const qsizetype slash = host.indexOf(u'\\');
        if (slash >= 0)               // an explicit port makes the instance name unnecessary
            host = host.left(slash);
    }
    // Done after splitting, so ".,1433" also becomes localhost with port 1433.
    if (host == QLatin1String(".") || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");
    return true;
}

BackendTarget sqlServerTarget(const QString &provider, const ParsedConnectionString &parsed)
{
    QString host, port;
    const QString server = valueOf(parsed, {"Server", "Data Source", "Address", "Addr", "Network Address"});
    // An empty server splits into an empty host and returns true, so the missing-server message
    // comes from the next check.
    if (!splitServer(server, host, port))
        return invalid(provider, QStringLiteral("El puerto indicado en el servidor no es un número válido."));
    if (host.isEmpty())
        return invalid(provider, QStringLiteral("La cadena de conexión no indica el servidor."));

    const ConnectionSettings &settings = connectionSettings();
    QString out = driverPair(settings.sqlServerDriver);
    addPair(out, "SERVER", host);
    addPair(out, "PORT", port);
    addPair(out, "DATABASE", valueOf(parsed, {"Database", "Initial Catalog"}));
    addPair(out, "UID", valueOf(parsed, {"UId", "User ID", "User"}));
    addPair(out, "PWD", valueOf(parsed, {"Pwd", "Password"}));
    // Only sspi, true or yes, in any case, turn on Trusted_Connection; "false", "no" or absence
    // add nothing.
    const QString integrated = valueOf(parsed, {"Integrated Security", "Trusted_Connection"}).toLower();
    if (integrated == QLatin1String("sspi") || integrated == QLatin1String("true") || integrated == QLatin1String("yes"))
        out += QStringLiteral("Trusted_Connection=Yes;");
    addPair(out, "APP", valueOf(parsed, {"Application Name"}));
    addPair(out, "WSID", valueOf(parsed, {"Workstation ID"}));
    addPair(out, "Language", valueOf(parsed, {"Current Language"}));
    // The configured TDS version is added only when the string lacks its own, because the loop
    // below copies the string's TDS_Version through.
    if (!settings.tdsVersion.isEmpty() && !parsed.find({"TDS_Version"}))
        addPair(out, "TDS_Version", settings.tdsVersion);

    // Keys the driver takes as they are (TDS_Version, ClientCharset, Encrypt ...) pass on;
    // the OLE DB ones above and those without an ODBC meaning stay behind.
    for (const ConnectionPair &p : parsed.pairs) {
        // Keys already mapped above, or without an ODBC meaning, are dropped; any other key is
        // appended with its key as written, once per occurrence.
        if (isOneOf(p.key, {"Provider", "Server", "Data Source", "Address", "Addr", "Network Address",
                            "Database", "Initial Catalog", "UId", "User ID", "User", "Pwd", "Password",
                            "Integrated Security", "Trusted_Connection", "Application Name",
                            "Workstation ID", "Current Language", "Connect Timeout", "Connection Timeout",
                            "Persist Security Info", "Network Library", "Network", "Packet Size",
                            "Auto Translate", "Use Procedure for Prepare", "Use Encryption for Data",
                            "General Timeout", "OLE DB Services", "Locale Identifier"}))
            continue;
        out += p.key + u'=' + encodedValue(p) + u';';
    }
    BackendTarget t;
    t.kind = BackendTarget::Odbc;
    t.provider = provider;
    t.odbcString = out;
    return t;
}

BackendTarget oracleTarget(const QString &provider, const ParsedConnectionString &parsed)
{
    // Only "Data Source" names the Oracle source, which becomes DBQ; keys other than user and
    // password are not carried over.
    const QString source = valueOf(parsed, {"Data Source"});
    if (source.isEmpty())
        return invalid(provider, QStringLiteral("La cadena de conexión no indica el origen de datos de Oracle."));
    QString out = driverPair(connectionSettings().oracleDriver);
    addPair(out, "DBQ", source);
    addPair(out, "UID", valueOf(parsed, {"User Id", "UId", "User"}));
    addPair(out, "PWD", valueOf(parsed, {"Password", "Pwd"}));
    BackendTarget t;
    t.kind = BackendTarget::Odbc;
    t.provider = provider;
    t.odbcString = out;
    return t;
}

// DSN=/Driver= strings: the pairs pass on unchanged but for the Provider key. With
// MSDASQL the OLE DB names of the data source, user and password are accepted too.
BackendTarget odbcTarget(const QString &provider, const ParsedConnectionString &parsed)
{
    QString out;
    // When a DSN, FILEDSN or Driver key is present, "Data Source" is not renamed and passes
    // through under its own name.
    const bool hasSource = parsed.find({"DSN", "FILEDSN", "Driver"}) != nullptr;
    for (const ConnectionPair &p : parsed.pairs) {
        QString key = p.key;
        if (isOneOf(key, {"Provider"}))
            continue;
        if (isOneOf(key, {"Connect Timeout", "Connection Timeout", "Persist Security Info"}))
            continue;
        // With no explicit source, "Data Source=Sales" becomes "DSN=Sales"; the OLE DB user,
        // password and catalog names become UID, PWD and DATABASE.
        if (!hasSource && isOneOf(key, {"Data Source"}))
            key = QStringLiteral("DSN");
        else if (isOneOf(key, {"User ID", "User Id"}))
            key = QStringLiteral("UID");
        else if (isOneOf(key, {"Password"}))
            key = QStringLiteral("PWD");
        else if (isOneOf(key, {"Initial Catalog"}))
            key = QStringLiteral("DATABASE");
        out += key + u'=' + encodedValue(p) + u';';
    }
    // Checked after building: either an explicit source key or a "Data Source" to rename is
    // required.
    if (!hasSource && !parsed.find({"Data Source"}))
        return invalid(provider, QStringLiteral("La cadena de conexión ODBC no indica DSN ni Driver."));
    BackendTarget t;
    t.kind = BackendTarget::Odbc;
    t.provider = provider;
    t.odbcString = out;
    return t;
}

BackendTarget sqliteTarget(const QString &provider, const ParsedConnectionString &parsed)
{
    // The file comes from "Data Source" or "Database", whichever of them appears last.
    const QString file = valueOf(parsed, {"Data Source", "Database"});
    if (file.isEmpty())
        return invalid(provider, QStringLiteral("La cadena de conexión no indica el archivo de la base de datos SQLite."));
    const QString folder = connectionSettings().relativeFolder;
    // Relative paths resolve against relativeFolder, or the current directory when it is empty; an
    // absolute file name is kept as given.
    const QDir base(folder.isEmpty() ? QDir::currentPath() : folder);
    BackendTarget t;
    t.kind = BackendTarget::Sqlite;
    t.provider = provider;
    // cleanPath folds "." and "..": "data/../x.db" under "/app" gives "/app/x.db".
    t.sqliteFile = QDir::cleanPath(base.absoluteFilePath(file));
    return t;
}

} // namespace

BackendTarget translateConnectionString(const QString &adoConnectionString)
{
    const ParsedConnectionString parsed = detail::parseConnectionString(adoConnectionString);
    // A parse failure carries no provider, since the Provider key may not have been read.
    if (!parsed.ok())
        return invalid(QString(), parsed.error);
    // Text that is empty or only blanks and semicolons, such as " ; ;", parses cleanly into no
    // pairs.
    if (parsed.pairs.empty())
        return invalid(QString(), QStringLiteral("La cadena de conexión está vacía."));

    const QString provider = valueOf(parsed, {"Provider"});
    switch (providerKind(provider)) {
    case ProviderKind::SqlServer:
        return sqlServerTarget(provider, parsed);
    case ProviderKind::Oracle:
        return oracleTarget(provider, parsed);
    case ProviderKind::Sqlite:
        return sqliteTarget(provider, parsed);
    case ProviderKind::Odbc:
        return odbcTarget(provider, parsed);
    case ProviderKind::None:
        // With no Provider key, a DSN, FILEDSN or Driver key is read as an MSDASQL string;
        // "MSDASQL" is then the provider recorded in the target.
        if (parsed.find({"DSN", "FILEDSN", "Driver"}))
            return odbcTarget(QStringLiteral("MSDASQL"), parsed);
        return invalid(provider, QStringLiteral("La cadena de conexión no indica el proveedor (Provider), ni DSN ni Driver."));
    case ProviderKind::Access:
        return invalid(provider, QStringLiteral("Las bases de datos de Microsoft Access (proveedor %1) no están soportadas en esta versión.").arg(provider));
    case ProviderKind::Unknown:
        // Unknown providers break out to the message below, which names the provider as written.
        break;
    }
    return invalid(provider, QStringLiteral("Proveedor desconocido: %1").arg(provider));
}

} // namespace ado
