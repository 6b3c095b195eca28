// The unixODBC back end: SQL Server through FreeTDS, Oracle, any data source, and
// the SQLite ODBC driver used by the tests.
//
// Texts travel as UTF-16 (the "W" functions) except with the SQLite ODBC driver,
// which has no Unicode entry points: there the narrow functions carry UTF-8, which
// the driver hands to SQLite unchanged (the driver manager's own UTF-16 to narrow
// conversion would depend on the locale).
#include "platform/ado/backend.h"
#include "platform/ado/sql_types.h"
#include "platform/runtime/text.h"
#include "platform/ado/sql_values.h"
#include "platform/ado/tsql_adapter.h"

#include <QDate>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <optional>
#include <thread>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must use 2-byte SQLWCHAR");

namespace ado::detail {

namespace {

constexpr int kChunk = 4096;   // characters read per SQLGetData call

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

SQLWCHAR *wide(const QString &s)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<ushort *>(s.utf16()));
}

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

bool isLostConnectionState(const QString &state)
{
    return state == QLatin1String("08S01") || state == QLatin1String("08003") || state == QLatin1String("08007");
}

// "[unixODBC][FreeTDS][SQL Server]Invalid object name 'x'." -> "Invalid object name 'x'."
QString withoutComponentPrefixes(QString text)
{
    while (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            break;
        text.remove(0, close + 1);
    }
    return text.trimmed();
}

// The value of a "key=value" pair of an ODBC connection string; empty when absent.
QString odbcAttribute(const QString &odbcString, const QString &key)
{
    for (const QString &part : odbcString.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

bool namesSqliteDriver(const QString &odbcString)
{
    return odbcAttribute(odbcString, QStringLiteral("Driver")).contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

// The string with "LoadExt=<extension>" added for the SQLite ODBC driver. The driver
// reads a value up to the next ";", splits it at "," into several extensions and keeps
// at most 511 bytes of it, without quoting: a path it would misread is not given.
// Unchanged (with the reason in `problem`) when no extension can be given; a LoadExt
// of the string itself is left as it is.
QString withSqliteExtension(const QString &odbcString, QString &problem)
{
    if (!odbcAttribute(odbcString, QStringLiteral("LoadExt")).isEmpty())
        return odbcString;
    const QString path = connectionSettings().sqliteExtensionPath;
    if (path.isEmpty()) {
        problem = QStringLiteral("no hay ninguna extensión configurada");
        return odbcString;
    }
    if (path.contains(u';') || path.contains(u',') || path.contains(u'{') || path.toUtf8().size() > 500) {
        problem = QStringLiteral("la ruta de la extensión \"%1\" no puede pasarse al controlador SQLite").arg(path);
        return odbcString;
    }
    QString out = odbcString.trimmed();
    if (!out.isEmpty() && !out.endsWith(u';'))
        out += u';';
    return out + QStringLiteral("LoadExt=") + path + u';';
}

// The string with "Timeout=1" for the SQLite ODBC driver, in place of any Timeout it
// gives. The driver reads its own wait for a lock (in milliseconds) only when it
// connects, and after the engine's wait it waits again by itself up to that time: it
// is given the least, and the engine's wait is set on the open connection
// (setCommandTimeout): the Timeout the string gave, else the command time-out, so that
// a statement waits once, as on the embedded engine, with the busy-wait window shown.
QString withDriverTimeout(const QString &odbcString)
{
    if (odbcAttribute(odbcString, QStringLiteral("Timeout")).isEmpty()) {
        QString out = odbcString.trimmed();
        if (!out.isEmpty() && !out.endsWith(u';'))
            out += u';';
        return out + QStringLiteral("Timeout=1;");
    }
    QStringList kept;
    for (const QString &part : odbcString.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("Timeout"), Qt::CaseInsensitive) == 0)
            continue;
        if (!part.trimmed().isEmpty())
            kept << part;
    }
    kept << QStringLiteral("Timeout=1");
    return kept.join(u';') + u';';
}

// The lock wait a "Timeout=" of the string gives, in milliseconds, read as the driver
// reads it: a number (0x.. and 0.. too), out of 1 .. 1000000 or not a number the most.
int driverTimeoutMs(const QString &given)
{
    bool ok = false;
    const long ms = given.trimmed().toLong(&ok, 0);
    return ok && ms >= 1 && ms <= 1000000 ? int(ms) : 1000000;
}

// A date-time as the runtime keeps it: days since 1899-12-30, the time as a fraction
// whose sign follows the day part.
vb::DateValue toDateValue(int year, int month, int day, int hour, int minute, int second, unsigned fractionNs)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    const double days = double(QDate(year, month, day).toJulianDay() - epoch);
    const double time = (hour * 3600.0 + minute * 60.0 + second + fractionNs / 1e9) / 86400.0;
    return vb::DateValue{days >= 0 ? days + time : days - time};
}

// Money from the text the driver gives ("-1234.5600"), always with "." as the
// decimal point whatever the workstation's settings.
bool parseCurrency(const QString &text, vb::Currency &out)
{
    QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        t.remove(0, 1);
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    frac = frac.leftJustified(4, u'0');
    bool ok1 = true, ok2 = false;
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&ok1);
    const qint64 f = frac.toLongLong(&ok2);
    if (ok1 && ok2 && frac.size() == 4 && w < 922337203685477LL) {
        out = vb::Currency::fromScaled((negative ? -1 : 1) * (w * 10000 + f));
        return true;
    }
    // A driver that keeps money as a floating number may give more decimals or an
    // exponent: the amount is rounded to four decimals.
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !(std::fabs(d) < 922337203685477.0))
        return false;
    out = vb::Currency::fromDouble(d);
    return true;
}

// ADO type and byte size of a result column from its ODBC description.
struct TypeMapping {
    int type;
    long fixedSize;   // > 0: DefinedSize for fixed-width types; 0: the column size
};

bool isCharacterSqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
        return true;
    default:
        return false;
    }
}

// Some drivers (the SQLite one) describe money and decimal columns as character
// data although the column's type name says what it holds. Such a column is read
// as a number: its text is the database's own form ("-12.3456"), which as a text
// value would later be read with the workstation's separators.
bool numberNamedAsText(SQLSMALLINT sqlType, const QString &typeName, TypeMapping &out)
{
    if (!isCharacterSqlType(sqlType))
        return false;
    static const char *const numberNames[] = {"money", "smallmoney", "decimal", "numeric"};
    const QString base = typeName.section(u'(', 0, 0).trimmed();
    if (std::none_of(std::begin(numberNames), std::end(numberNames),
                     [&](const char *n) { return base.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; }))
        return false;
    DeclaredType declared;
    mapDeclaredType(typeName, declared);
    out = {declared.type, declared.type == adCurrency ? 8 : 19};
    return true;
}

TypeMapping mapSqlType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, const QString &typeName)
{
    if (TypeMapping named; numberNamedAsText(sqlType, typeName, named))
        return named;
    switch (sqlType) {
    case SQL_CHAR: return {adChar, 0};
    case SQL_VARCHAR: return {adVarChar, 0};
    case SQL_LONGVARCHAR: return {adLongVarChar, 0};
    case SQL_WCHAR: return {adWChar, 0};
    case SQL_WVARCHAR: return {adVarWChar, 0};
    case SQL_WLONGVARCHAR: return {adLongVarWChar, 0};
    case SQL_BIT: return {adBoolean, 2};
    case SQL_TINYINT: return {adUnsignedTinyInt, 1};
    case SQL_SMALLINT: return {adSmallInt, 2};
    case SQL_INTEGER: return {adInteger, 4};
    case SQL_BIGINT: return {adBigInt, 8};
    case SQL_REAL: return {adSingle, 4};
    case SQL_FLOAT:
    case SQL_DOUBLE: return {adDouble, 8};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        if (digits == 4 && (size == 19 || size == 10) && typeName.contains(QLatin1String("money"), Qt::CaseInsensitive))
            return {adCurrency, 8};
        return {adNumeric, 19};
    case SQL_TYPE_DATE: return {adDBDate, 6};
    case SQL_TYPE_TIME: return {adDBTime, 6};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_DATETIME: return {adDBTimeStamp, 16};
    case SQL_BINARY: return {adBinary, 0};
    case SQL_VARBINARY: return {adVarBinary, 0};
    case SQL_LONGVARBINARY: return {adLongVarBinary, 0};
    case SQL_GUID: return {adGUID, 16};
    default: return {adVarWChar, 0};
    }
}

struct Diag {
    QString state;
    long native = 0;
    QString text;
};

class Statement {
public:
    Statement() = default;
    ~Statement() { if (h) SQLFreeHandle(SQL_HANDLE_STMT, h); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    SQLHSTMT h = SQL_NULL_HSTMT;
};

class OdbcBackend final : public Backend {
public:
    ~OdbcBackend() override { close(); }

    bool open(const BackendTarget &target, long timeoutSeconds, std::vector<Error> &errs) override;
    void close() override;
    bool isOpen() const override { return dbc_ != SQL_NULL_HDBC; }
    QString dbmsName() const override { return dbms_; }
    bool needsTsqlAdapter() const override { return isSqlite_; }
    bool hasSqlServerCollation() const override { return !isSqlite_ || extensionLoaded_; }
    void setCommandTimeout(long seconds) override;
    bool schemaChanged() override
    {
        if (!isSqlite_)
            return false;
        return schema_.changed([this]() -> std::optional<quint32> {
            StatementResult r;
            std::vector<Error> errs;
            if (!run(QStringLiteral("PRAGMA schema_version"), r, errs) || r.table.rowCount() == 0)
                return std::nullopt;
            return quint32(r.table.cell(0, 0).toDouble());
        }, nullptr, inTransaction_);
    }

    bool run(const QString &sql, StatementResult &out, std::vector<Error> &errs) override;
    bool runBatch(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs) override;
    bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params,
                     StatementResult &out, std::vector<Error> &errs) override;

    bool begin(std::vector<Error> &errs) override;
    bool commit(std::vector<Error> &errs) override { return endTransaction(SQL_COMMIT, errs); }
    bool rollback(std::vector<Error> &errs) override { return endTransaction(SQL_ROLLBACK, errs); }
    bool transactionStands() override;
    bool failureEndedTransaction() override { return inTransaction_ && !transactionStands(); }

    bool tables(const QString &tableName, const QString &tableType, StatementResult &out, std::vector<Error> &errs) override;
    bool columns(const QString &tableName, const QString &columnName, StatementResult &out, std::vector<Error> &errs) override;
    QStringList primaryKey(const QString &table) override;
    qint64 lastInsertId() override;

private:
    std::vector<Diag> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) const;
    Error toError(const Diag &d) const;
    QString sinFuncionesDeServidor(const QString &text) const;
    void addErrors(SQLSMALLINT handleType, SQLHANDLE handle, std::vector<Error> &errs, bool infoOnly = false) const;
    void addNotOpen(std::vector<Error> &errs) const;
    bool newStatement(Statement &st, std::vector<Error> &errs);
    bool execute(const QString &sql, std::vector<StatementResult> &results, std::vector<Error> &errs);
    bool collect(Statement &st, SQLRETURN rc, std::vector<StatementResult> &results, std::vector<Error> &errs);
    bool readResult(SQLHSTMT st, StatementResult &out, std::vector<Error> &errs);
    bool describe(SQLHSTMT st, ResultTable &table);
    bool fetchRows(SQLHSTMT st, ResultTable &table, std::vector<Error> &errs);
    bool readCell(SQLHSTMT st, int column, ResultTable &table);
    bool readText(SQLHSTMT st, int column, bool &isNull, QString &text);
    bool readBinary(SQLHSTMT st, int column, bool &isNull, QByteArray &bytes);
    QString describeText(SQLHSTMT st, SQLUSMALLINT column, SQLUSMALLINT field) const;
    bool catalogCall(Statement &st, int which, const QString &a, const QString &b, std::vector<Error> &errs);
    bool endTransaction(SQLSMALLINT completion, std::vector<Error> &errs);
    // SQLite driver: whether the engine holds a transaction of this connection, read
    // from the engine, leaving the connection as it was.
    std::optional<bool> engineHoldsTransaction();
    enum class ConnectOutcome { Connected, Failed, TimedOut };
    ConnectOutcome connectWithin(const QString &odbcString, long timeoutSeconds);
    void addTimeout(long timeoutSeconds, std::vector<Error> &errs) const;
    SQLRETURN connect(const QString &odbcString);
    bool reconnectWith(const QString &odbcString, std::vector<Error> &errs);
    void checkExtension(std::vector<Error> &errs);
    bool namesStayNames(std::vector<Error> &errs);
    bool holdDatabaseFile(std::vector<Error> &errs);

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;       // SQLDriverConnect succeeded
    bool narrow_ = false;          // UTF-8 through the narrow functions (SQLite driver)
    bool isSqlite_ = false;
    bool isSqlServer_ = false;
    bool extensionLoaded_ = false; // SQLite: the SQL Server functions and SQLSRV are there
    QString extensionProblem_;     // SQLite: why they are not
    QString extensionGiven_;       // SQLite: the extension the string names itself (LoadExt=)
    QString databaseGiven_;        // SQLite: the database file the string names (Database=)
    QString sqliteFile_;           // SQLite: the engine's database file
    bool inTransaction_ = false;
    // SQLite driver: a statement failed inside the transaction since the engine was
    // last asked whether it holds one: it may have ended it.
    bool stateUnsure_ = false;
    long commandTimeout_ = 0;
    bool driverWaitGiven_ = false;   // SQLite: the string gives the lock wait itself (Timeout=, ms)
    int driverWaitMs_ = 0;           // that wait
    sqlite3 *driverDb_ = nullptr;    // SQLite: the driver's engine connection, when the process shares its engine
    EsperaOcupada espera_;           // SQLite: the lock wait set on driverDb_
    void findDriverConnection();
    QString dbms_;
    QString source_;
    QString password_;             // to keep it out of driver messages
    SchemaWatch schema_;   // the embedded file behind the SQLite driver
};

// ----------------------------------------------------------------------------- errors

std::vector<Diag> OdbcBackend::diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) const
{
    std::vector<Diag> out;
    for (SQLSMALLINT rec = 1; rec < 100; ++rec) {
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        Diag d;
        if (narrow_) {
            SQLCHAR state[6] = {}, text[2048] = {};
            if (!succeeded(SQLGetDiagRec(handleType, handle, rec, state, &native, text, sizeof text, &length)))
                break;
            d.state = QString::fromLatin1(reinterpret_cast<char *>(state), 5);
            d.text = QString::fromUtf8(reinterpret_cast<char *>(text), std::min<int>(length, sizeof text - 1));
        } else {
            SQLWCHAR state[6] = {}, text[2048] = {};
            if (!succeeded(SQLGetDiagRecW(handleType, handle, rec, state, &native, text, 2048, &length)))
                break;
            d.state = fromWide(state, 5);
            d.text = fromWide(text, std::min<int>(length, 2047));
        }
        d.native = native;
        out.push_back(d);
    }
    return out;
}

Error OdbcBackend::toError(const Diag &given) const
{
    // The SQLite driver's native number is the engine's result code, its text the
    // engine's with the code after it: a failure of the file is reported as the
    // embedded engine reports it, so that the clerk's box and the data layer's answer
    // are the same on both ways in.
    if (isSqlite_ && !given.state.startsWith(QLatin1String("08")) && !given.state.startsWith(QLatin1String("IM"))) {
        static const QRegularExpression code(QStringLiteral("\\s*\\((\\d+)\\)$"));
        QString engineText = withoutComponentPrefixes(given.text);
        const QRegularExpressionMatch m = code.match(engineText);
        engineText.remove(code);
        if (m.hasMatch() && m.captured(1).toLong() == given.native && given.native > 0) {
            // The engine's own failure (the driver's text ends with the engine's code).
            Error e = sqliteEngineError(int(given.native), sqliteFile_, engineText, source_);
            e.Description += sinFuncionesDeServidor(engineText);
            return e;
        }
        if (const std::optional<Error> e = sqliteFileError(int(given.native), sqliteFile_, engineText, source_))
            return *e;
    }
    // A server's messages, and the SQLite driver's own (a link, the driver itself: never the
    // engine's, whose failures all end in their code above), as the driver words them.
    QString text = withoutComponentPrefixes(given.text);
    text += sinFuncionesDeServidor(text);
    if (password_.size() >= 3)
        text.replace(password_, QStringLiteral("****"));
    const long native = isLostConnectionState(given.state) ? long(nativeLostConnection) : given.native;
    return makeError(native, given.state, text, source_);
}

// Why a function the statement names is missing, for the end of its failure's text:
// the SQLite driver did not load the program's extension (empty elsewhere).
QString OdbcBackend::sinFuncionesDeServidor(const QString &text) const
{
    if (!isSqlite_ || extensionLoaded_ || !text.contains(QLatin1String("no such function"), Qt::CaseInsensitive))
        return QString();
    return QStringLiteral(" (las funciones de SQL Server no están disponibles en esta conexión: ") + extensionProblem_
           + QLatin1Char(')');
}

// Appends the handle's messages. With infoOnly (the call succeeded with information)
// only the server's informational messages are kept, as the OLE DB providers report them.
void OdbcBackend::addErrors(SQLSMALLINT handleType, SQLHANDLE handle, std::vector<Error> &errs, bool infoOnly) const
{
    const std::vector<Diag> diags = diagnostics(handleType, handle);
    for (const Diag &d : diags) {
        if (infoOnly && (d.native == 0 || d.native == 5701 || d.native == 5703))
            continue;   // driver notes and "changed database context/language"
        errs.push_back(toError(d));
    }
    if (diags.empty() && !infoOnly) {
        Error e;
        e.Number = adErrUnspecified;
        e.Description = QStringLiteral("El controlador ODBC informó un error sin detalle.");
        e.Source = source_;
        errs.push_back(e);
    }
}

void OdbcBackend::addNotOpen(std::vector<Error> &errs) const
{
    Error e;
    e.Number = adErrInvalidConnection;
    e.SQLState = QStringLiteral("08003");
    e.Description = QStringLiteral("La conexión no está abierta.");
    e.Source = source_;
    errs.push_back(e);
}

// ----------------------------------------------------------------------------- open/close

namespace {

// Every connection the process's engine opens (the SQLite driver's, when it links the
// same engine) answers orb_conexion_propia() with its own handle, so that the back end
// can give the driver's connection the embedded engine's lock wait.
void conexionPropia(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray handle = QByteArray::number(quint64(reinterpret_cast<quintptr>(sqlite3_user_data(ctx))), 16);
    sqlite3_result_text(ctx, handle.constData(), int(handle.size()), SQLITE_TRANSIENT);
}

int alAbrirConexion(sqlite3 *db, const char **, const void *)
{
    sqlite3_create_function_v2(db, "orb_conexion_propia", 0, SQLITE_UTF8, db, conexionPropia, nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void registrarConexionPropia()
{
    static std::once_flag una;
    std::call_once(una, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(alAbrirConexion)); });
}

} // namespace

bool OdbcBackend::open(const BackendTarget &target, long timeoutSeconds, std::vector<Error> &errs)
{
    close();
    source_ = target.provider.isEmpty() ? QStringLiteral("MSDASQL") : target.provider;
    narrow_ = target.odbcString.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    password_.clear();
    for (const QString &part : target.odbcString.split(u';'))
        if (part.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive))
            password_ = part.mid(4).trimmed();

    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        env_ = SQL_NULL_HENV;
        Error e;
        e.Number = adErrProviderNotFound;
        e.Description = QStringLiteral("No se pudo iniciar el administrador de controladores ODBC.");
        e.Source = source_;
        errs.push_back(e);
        return false;
    }
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        addErrors(SQL_HANDLE_ENV, env_, errs);
        dbc_ = SQL_NULL_HDBC;
        close();
        return false;
    }
    if (timeoutSeconds > 0) {
        SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds)), 0);
        SQLSetConnectAttr(dbc_, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds)), 0);
    }

    const bool sqliteDriver = namesSqliteDriver(target.odbcString);
    if (sqliteDriver) {
        // The SQLite driver would create a missing file: a mistyped name must
        // not open an empty database, as it does not on the embedded path.
        const QString file = odbcAttribute(target.odbcString, QStringLiteral("Database"));
        const QFileInfo fi(file);
        if (file.isEmpty() || !fi.exists()) {
            errs.push_back(makeError(14 /* SQLITE_CANTOPEN */, QStringLiteral("08001"),
                                     QStringLiteral("No existe la base de datos \"%1\".").arg(file), source_));
            close();
            return false;
        }
        // The driver's engine would wait for ever on a pipe beside the database.
        if (const QString refused = refusedDatabaseFile(file); !refused.isEmpty()) {
            errs.push_back(makeError(nativeRefusedFile, QStringLiteral("08001"), refused, source_));
            close();
            return false;
        }
    }
    extensionProblem_.clear();
    extensionGiven_ = odbcAttribute(target.odbcString, QStringLiteral("LoadExt"));
    databaseGiven_ = odbcAttribute(target.odbcString, QStringLiteral("Database"));
    const QString withExt =
        sqliteDriver ? withDriverTimeout(withSqliteExtension(target.odbcString, extensionProblem_)) : target.odbcString;
    registrarConexionPropia();
    const ConnectOutcome outcome = connectWithin(withExt, timeoutSeconds);
    if (outcome == ConnectOutcome::TimedOut) {
        addTimeout(timeoutSeconds, errs);
        close();
        return false;
    }
    if (outcome == ConnectOutcome::Failed) {
        addErrors(SQL_HANDLE_DBC, dbc_, errs);
        close();
        return false;
    }
    connected_ = true;

    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (succeeded(SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &length)))
        dbms_ = fromWide(name, std::min<int>(length / int(sizeof(SQLWCHAR)), 255));
    isSqlite_ = dbms_.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    isSqlServer_ = dbms_.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive);
    narrow_ = isSqlite_;
    const QString givenWait = odbcAttribute(target.odbcString, QStringLiteral("Timeout"));
    driverWaitGiven_ = !givenWait.isEmpty();
    driverWaitMs_ = driverWaitGiven_ ? driverTimeoutMs(givenWait) : 0;
    if (isSqlite_)
        findDriverConnection();
    setCommandTimeout(commandTimeout_);   // before the first statement waits
    if (isSqlite_ && !holdDatabaseFile(errs)) {
        close();
        return false;
    }
    if (isSqlite_ && !sqliteDriver) {
        // A data source that names the SQLite driver: the extension and the wait can
        // only be given when connecting.
        const QString again = withDriverTimeout(withSqliteExtension(target.odbcString, extensionProblem_));
        if (again != target.odbcString && !reconnectWith(again, errs))
            return false;
        findDriverConnection();
        setCommandTimeout(commandTimeout_);
    }
    if (isSqlite_) {
        // The engine checks references only where the connection asks it to, as the
        // embedded engine's connections do: a row naming a missing one is refused.
        StatementResult r;
        if (!run(QStringLiteral("PRAGMA foreign_keys = ON"), r, errs) || !namesStayNames(errs)) {
            close();
            return false;
        }
        checkExtension(errs);
    }
    return true;
}

namespace {

// One connection attempt run on a thread of its own, so that a server that
// takes the connection and never answers cannot hold the program: drivers do
// not all honour the login time-out while they wait for the server's answer
// (FreeTDS waits without end for the reply to its first packet). The attempt
// owns its handles once it is given up, and frees them when the driver returns.
struct ConnectAttempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    SQLRETURN rc = SQL_ERROR;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

// The grace beyond the time-out given to the driver to report its own expiry.
constexpr long kConnectGraceSeconds = 1;

} // namespace

OdbcBackend::ConnectOutcome OdbcBackend::connectWithin(const QString &odbcString, long timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        return succeeded(connect(odbcString)) ? ConnectOutcome::Connected : ConnectOutcome::Failed;

    auto attempt = std::make_shared<ConnectAttempt>();
    attempt->env = env_;
    attempt->dbc = dbc_;
    std::thread([attempt, narrow = narrow_, text = odbcString] {
        SQLRETURN rc;
        if (narrow) {
            QByteArray s = text.toUtf8();
            rc = SQLDriverConnect(attempt->dbc, nullptr, reinterpret_cast<SQLCHAR *>(s.data()), SQL_NTS, nullptr, 0,
                                  nullptr, SQL_DRIVER_NOPROMPT);
        } else {
            rc = SQLDriverConnectW(attempt->dbc, nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr,
                                   SQL_DRIVER_NOPROMPT);
        }
        std::lock_guard<std::mutex> lock(attempt->mutex);
        attempt->rc = rc;
        attempt->done = true;
        if (attempt->abandoned) {
            if (succeeded(rc))
                SQLDisconnect(attempt->dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, attempt->dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, attempt->env);
        }
        attempt->finished.notify_all();
    }).detach();

    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (!attempt->finished.wait_for(lock, std::chrono::seconds(timeoutSeconds + kConnectGraceSeconds),
                                    [&] { return attempt->done; })) {
        attempt->abandoned = true;   // the attempt frees the handles
        dbc_ = SQL_NULL_HDBC;
        env_ = SQL_NULL_HENV;
        return ConnectOutcome::TimedOut;
    }
    return succeeded(attempt->rc) ? ConnectOutcome::Connected : ConnectOutcome::Failed;
}

void OdbcBackend::addTimeout(long timeoutSeconds, std::vector<Error> &errs) const
{
    Error e;
    e.Number = adErrTimeout;
    e.SQLState = QStringLiteral("HYT00");
    e.Description = QStringLiteral("El servidor no respondió en %1 segundos: se agotó el tiempo de espera de la conexión.")
                        .arg(timeoutSeconds);
    e.Source = source_;
    errs.push_back(e);
}

SQLRETURN OdbcBackend::connect(const QString &odbcString)
{
    if (narrow_) {
        QByteArray s = odbcString.toUtf8();
        return SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR *>(s.data()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }
    QString s = odbcString;
    return SQLDriverConnectW(dbc_, nullptr, wide(s), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
}

bool OdbcBackend::reconnectWith(const QString &odbcString, std::vector<Error> &errs)
{
    SQLDisconnect(dbc_);
    connected_ = false;
    if (!succeeded(connect(odbcString))) {
        addErrors(SQL_HANDLE_DBC, dbc_, errs);
        close();
        return false;
    }
    connected_ = true;
    return true;
}

// The file the driver's engine has open, whatever named it (Driver=, a data source, a
// driver registered under any name), as the engine itself tells it: the program's
// descriptors of it are held while this connection is open, and its indexes are put
// in the collation's order before the session runs anything. False, with the reason,
// when the file may not be used.
bool OdbcBackend::holdDatabaseFile(std::vector<Error> &errs)
{
    std::vector<Error> ignored, unread;
    StatementResult r;
    // A read first: in a WAL file the engine then holds the file and maps its
    // wal-index before the program's descriptors are taken.
    const bool read = run(QStringLiteral("SELECT count(*) FROM sqlite_master"), r, unread);
    const int code = read || !driverDb_ ? 0 : sqlite3_extended_errcode(driverDb_);
    const QString engineText = read || !driverDb_ ? QString() : QString::fromUtf8(sqlite3_errmsg(driverDb_));
    const bool named = run(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"), r, ignored)
                       && r.table.rowCount() > 0;
    const QString file = named ? r.table.cellText(0, 0) : QString();
    // A file the engine cannot read (a WAL file in a folder this user cannot write,
    // whose wal-index cannot be made) is refused as the embedded engine refuses it at
    // its open, rather than failing every statement; a lock is waited for below.
    const int primary = code ? code & 0xFF : unread.empty() ? 0 : int(unread.front().NativeError & 0xFF);
    if (!read && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && !unread.empty()) {
        errs.push_back(makeError(code ? code : unread.front().NativeError, QStringLiteral("08001"),
                                 QStringLiteral("El archivo \"%1\" no es una base de datos que se pueda abrir: %2")
                                     .arg(file.isEmpty() ? databaseGiven_ : file,
                                          code ? engineText : unread.front().Description),
                                 source_));
        return false;
    }
    if (file.isEmpty())
        return true;   // a database in memory (or one the engine would not name): no file to hold
    sqliteFile_ = file;
    schema_.watch(file);
    long native = 0;
    const QString refused = prepareCollationOrder(file, commandTimeout_, native);
    if (refused.isEmpty())
        return true;
    errs.push_back(makeError(native, QStringLiteral("08001"), refused, source_));
    return false;
}

// A name is written for SQLite in double quotes (tsql::sqliteName): the engine must not
// read one that names no column as a text, as its legacy reading does ("WHERE
// "NoSuchColumn" <> 'X'" would hold for every row). The program's extension turns that
// reading off; without it, the driver's engine connection is told so where the driver
// links the process's engine. A connection that still reads such a name as a text is
// refused, saying why.
bool OdbcBackend::namesStayNames(std::vector<Error> &errs)
{
    if (driverDb_) {
        for (const int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL})
            sqlite3_db_config(driverDb_, option, 0, nullptr);
    }
    StatementResult r;
    std::vector<Error> ignored;
    if (!run(QStringLiteral("SELECT \"orb_nombre_sin_columna\""), r, ignored))
        return true;
    errs.push_back(makeError(0, QStringLiteral("08001"),
                             QStringLiteral("El controlador SQLite de \"%1\" lee como texto un nombre entre comillas que "
                                            "no nombra ninguna columna: la conexión no puede usarse.")
                                 .arg(sqliteFile_),
                             source_));
    return false;
}

// The driver gives no word when an extension does not load: a statement that needs
// the collation and a function tells. Without them the connection still serves, and
// the error list says so once.
void OdbcBackend::checkExtension(std::vector<Error> &errs)
{
    StatementResult r;
    std::vector<Error> ignored;
    extensionLoaded_ = run(QStringLiteral("SELECT len('a') WHERE 'a' = 'A' COLLATE %1").arg(QLatin1String(tsql::kCollation)),
                           r, ignored)
                       && r.table.rowCount() == 1;
    if (extensionLoaded_)
        return;
    if (extensionProblem_.isEmpty())
        extensionProblem_ = QStringLiteral("el controlador SQLite no cargó la extensión \"%1\"")
                                .arg(extensionGiven_.isEmpty() ? connectionSettings().sqliteExtensionPath : extensionGiven_);
    Error e;
    e.SQLState = QStringLiteral("01000");
    e.Description = QStringLiteral("Las funciones de SQL Server y la intercalación %1 no están disponibles: %2.")
                        .arg(QLatin1String(tsql::kCollation), extensionProblem_);
    e.Source = source_;
    errs.push_back(e);
}

void OdbcBackend::close()
{
    driverDb_ = nullptr;
    if (dbc_ != SQL_NULL_HDBC) {
        if (connected_) {
            if (inTransaction_ && isSqlite_) {
                std::vector<StatementResult> ignored;
                std::vector<Error> errs;
                execute(QStringLiteral("ROLLBACK"), ignored, errs);
            } else if (inTransaction_) {
                SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            }
            SQLDisconnect(dbc_);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }
    // After the driver's connection let go of the file: the watch's descriptor is
    // the last of the program's on it when no other connection has it open.
    schema_.stop();
    if (env_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = SQL_NULL_HENV;
    }
    connected_ = false;
    inTransaction_ = false;
    stateUnsure_ = false;
    isSqlite_ = isSqlServer_ = false;
    extensionLoaded_ = false;
    sqliteFile_.clear();
    dbms_.clear();
}

// ----------------------------------------------------------------------------- statements

bool OdbcBackend::newStatement(Statement &st, std::vector<Error> &errs)
{
    if (dbc_ == SQL_NULL_HDBC) {
        addNotOpen(errs);
        return false;
    }
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st.h))) {
        st.h = SQL_NULL_HSTMT;
        addErrors(SQL_HANDLE_DBC, dbc_, errs);
        return false;
    }
    if (commandTimeout_ > 0)
        SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(commandTimeout_)), 0);
    espera_.nuevaSentencia();
    return true;
}

// Runs a text and reads every result it produces. A failing statement inside a batch
// adds its messages and the reading goes on with the next result, as the server
// goes on with the next statement.
bool OdbcBackend::execute(const QString &sql, std::vector<StatementResult> &results, std::vector<Error> &errs)
{
    Statement st;
    if (!newStatement(st, errs))
        return false;
    SQLRETURN rc;
    if (narrow_) {
        QByteArray text = sql.toUtf8();
        rc = SQLExecDirect(st.h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    } else {
        QString text = sql;
        rc = SQLExecDirectW(st.h, wide(text), SQLINTEGER(text.size()));
    }
    return collect(st, rc, results, errs);
}

// Reads every result of an executed statement (rc: what the execution returned).
bool OdbcBackend::collect(Statement &st, SQLRETURN rc, std::vector<StatementResult> &results, std::vector<Error> &errs)
{
    bool ok = true;
    for (int guard = 0; guard < 100000; ++guard) {
        if (rc == SQL_ERROR) {
            ok = false;
            const size_t before = errs.size();
            addErrors(SQL_HANDLE_STMT, st.h, errs);
            const bool lost = std::any_of(errs.begin() + long(before), errs.end(),
                                          [](const Error &e) { return isLostConnectionState(e.SQLState); });
            if (lost)
                break;
        } else if (rc == SQL_NO_DATA && guard == 0) {
            StatementResult r;
            r.affected = 0;   // a searched UPDATE or DELETE that matched no row
            results.push_back(std::move(r));
        } else if (succeeded(rc)) {
            if (rc == SQL_SUCCESS_WITH_INFO)
                addErrors(SQL_HANDLE_STMT, st.h, errs, true);
            StatementResult r;
            if (!readResult(st.h, r, errs)) {
                ok = false;
                break;
            }
            if (r.hasRows || r.affected >= 0)
                results.push_back(std::move(r));
        } else {
            break;   // SQL_NO_DATA after the last result, SQL_INVALID_HANDLE
        }
        rc = SQLMoreResults(st.h);
        if (rc == SQL_NO_DATA)
            break;
    }
    if (!ok && inTransaction_)
        stateUnsure_ = true;
    return ok;
}

bool OdbcBackend::readResult(SQLHSTMT st, StatementResult &out, std::vector<Error> &errs)
{
    SQLSMALLINT count = 0;
    if (!succeeded(SQLNumResultCols(st, &count))) {
        addErrors(SQL_HANDLE_STMT, st, errs);
        return false;
    }
    if (count > 0) {
        out.hasRows = true;
        return describe(st, out.table) && fetchRows(st, out.table, errs);
    }
    SQLLEN rows = -1;
    if (succeeded(SQLRowCount(st, &rows)))
        out.affected = long(rows);
    return true;
}

QString OdbcBackend::describeText(SQLHSTMT st, SQLUSMALLINT column, SQLUSMALLINT field) const
{
    SQLSMALLINT length = 0;
    if (narrow_) {
        char text[512] = {};
        if (!succeeded(SQLColAttribute(st, column, field, text, sizeof text, &length, nullptr)))
            return {};
        return QString::fromUtf8(text, std::min<int>(length, sizeof text - 1));
    }
    SQLWCHAR text[512] = {};
    if (!succeeded(SQLColAttributeW(st, column, field, text, sizeof text, &length, nullptr)))
        return {};
    return fromWide(text, std::min<int>(length / int(sizeof(SQLWCHAR)), 511));
}

bool OdbcBackend::describe(SQLHSTMT st, ResultTable &table)
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(st, &count);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLSMALLINT sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN, nameLength = 0;
        SQLULEN size = 0;
        ColumnInfo info;
        if (narrow_) {
            SQLCHAR name[512] = {};
            SQLDescribeCol(st, c, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable);
            info.name = QString::fromUtf8(reinterpret_cast<char *>(name), std::min<int>(nameLength, sizeof name - 1));
        } else {
            SQLWCHAR name[512] = {};
            SQLDescribeColW(st, c, name, 512, &nameLength, &sqlType, &size, &digits, &nullable);
            info.name = fromWide(name, std::min<int>(nameLength, 511));
        }
        const QString typeName = describeText(st, c, SQL_DESC_TYPE_NAME);
        const TypeMapping m = mapSqlType(sqlType, size, digits, typeName);
        info.type = m.type;
        info.definedSize = m.fixedSize > 0 ? m.fixedSize : long(std::min<SQLULEN>(size, 0x7fffffff));
        // The column is of the kind the embedded engine reads from its declared type. The
        // SQLite driver gives the declared type's name without its width, takes a type it
        // does not know (smalldatetime ...) for a text and caps a long text (text, ntext)
        // at a width of its own.
        DeclaredType declared;
        if (isSqlite_ && mapDeclaredType(typeName, declared)) {
            if (!isTextType(declared.type)) {
                info.type = declared.type;
                info.definedSize = declared.definedSize;
            } else if (isTextType(info.type) && declared.definedSize >= 1073741823) {
                info.definedSize = declared.definedSize;
            }
        }
        info.precision = info.type == adNumeric ? int(size) : info.type == adCurrency ? (size == 10 ? 10 : 19) : 0;
        info.scale = info.type == adNumeric ? int(digits) : info.type == adCurrency ? 4 : 0;
        info.baseTable = describeText(st, c, SQL_DESC_BASE_TABLE_NAME);
        info.baseColumn = describeText(st, c, SQL_DESC_BASE_COLUMN_NAME);
        info.nullable = nullable != SQL_NO_NULLS;
        table.columns.push_back(info);
    }
    return true;
}

bool OdbcBackend::fetchRows(SQLHSTMT st, ResultTable &table, std::vector<Error> &errs)
{
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            return true;
        if (!succeeded(rc)) {
            addErrors(SQL_HANDLE_STMT, st, errs);
            return false;
        }
        table.beginRow();
        for (int c = 0; c < table.columnCount(); ++c) {
            if (!readCell(st, c, table)) {
                addErrors(SQL_HANDLE_STMT, st, errs);
                table.removeRow(table.rowCount() - 1);
                return false;
            }
        }
    }
}

bool OdbcBackend::readText(SQLHSTMT st, int column, bool &isNull, QString &text)
{
    isNull = false;
    text.clear();
    QByteArray bytes;
    const SQLUSMALLINT col = SQLUSMALLINT(column + 1);
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc;
        qsizetype got = 0;
        if (narrow_) {
            char buffer[kChunk + 1];
            rc = SQLGetData(st, col, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            if (succeeded(rc) && indicator != SQL_NULL_DATA) {
                got = (indicator == SQL_NO_TOTAL || indicator > kChunk) ? kChunk : indicator;
                bytes.append(buffer, got);
            }
        } else {
            SQLWCHAR buffer[kChunk + 1];
            rc = SQLGetData(st, col, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (succeeded(rc) && indicator != SQL_NULL_DATA) {
                const SQLLEN units = indicator == SQL_NO_TOTAL ? kChunk : indicator / SQLLEN(sizeof(SQLWCHAR));
                got = std::min<SQLLEN>(units, kChunk);
                text += fromWide(buffer, got);
            }
        }
        if (rc == SQL_NO_DATA)
            break;
        if (!succeeded(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        if (rc == SQL_SUCCESS)
            break;   // SQL_SUCCESS_WITH_INFO (01004): more to read
    }
    if (narrow_)
        text = QString::fromUtf8(bytes);
    return true;
}

bool OdbcBackend::readBinary(SQLHSTMT st, int column, bool &isNull, QByteArray &bytes)
{
    isNull = false;
    bytes.clear();
    for (;;) {
        char buffer[kChunk];
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, SQLUSMALLINT(column + 1), SQL_C_BINARY, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        if (!succeeded(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        bytes.append(buffer, (indicator == SQL_NO_TOTAL || indicator > kChunk) ? kChunk : indicator);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// Reads one cell of the current row into the table, typed by the column's ADO type.
bool OdbcBackend::readCell(SQLHSTMT st, int column, ResultTable &table)
{
    const SQLUSMALLINT col = SQLUSMALLINT(column + 1);
    const ColumnInfo &info = table.columns[size_t(column)];
    SQLLEN indicator = 0;
    switch (info.type) {
    case adBoolean: case adUnsignedTinyInt: case adSmallInt: case adInteger: case adBigInt: {
        SQLBIGINT v = 0;
        if (!succeeded(SQLGetData(st, col, SQL_C_SBIGINT, &v, 0, &indicator)))
            return false;
        if (indicator == SQL_NULL_DATA)
            table.appendNull(column);
        else if (info.type == adBoolean)
            table.append(column, vb::Variant(v != 0));
        else if (info.type == adUnsignedTinyInt)
            table.append(column, vb::Variant::byte(std::uint8_t(v)));
        else if (info.type == adSmallInt)
            table.append(column, vb::Variant::integer(std::int16_t(v)));
        else
            table.appendInteger(column, qint64(v));
        return true;
    }
    case adSingle: case adDouble: {
        double v = 0;
        if (!succeeded(SQLGetData(st, col, SQL_C_DOUBLE, &v, 0, &indicator)))
            return false;
        if (indicator == SQL_NULL_DATA)
            table.appendNull(column);
        else if (info.type == adSingle)
            table.append(column, vb::Variant::single(float(v)));
        else
            table.appendReal(column, v);
        return true;
    }
    case adDBTimeStamp: case adDBDate: case adDBTime: {
        SQL_TIMESTAMP_STRUCT ts = {};
        if (!succeeded(SQLGetData(st, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator)))
            return false;
        if (indicator == SQL_NULL_DATA)
            table.appendNull(column);
        else if (info.type == adDBTime)
            table.append(column, vb::Variant(toDateValue(1899, 12, 30, ts.hour, ts.minute, ts.second, ts.fraction)));
        else
            table.append(column, vb::Variant(toDateValue(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction)));
        return true;
    }
    case adBinary: case adVarBinary: case adLongVarBinary: {
        bool isNull = false;
        QByteArray bytes;
        if (!readBinary(st, column, isNull, bytes))
            return false;
        if (isNull)
            table.appendNull(column);
        else
            table.appendText(column, QString::fromLatin1(bytes));   // one character per byte
        return true;
    }
    default:
        break;
    }
    bool isNull = false;
    QString text;
    if (!readText(st, column, isNull, text))
        return false;
    if (isNull) {
        table.appendNull(column);
    } else if (info.type == adCurrency) {
        vb::Currency money;
        if (parseCurrency(text, money))
            table.append(column, vb::Variant(money));
        else
            table.appendText(column, text);
    } else if (info.type == adNumeric) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        ok ? table.appendReal(column, v) : table.appendText(column, text);
    } else {
        table.appendText(column, text);
    }
    return true;
}

// On SQLite the engine's wait for a lock another connection holds is the Timeout the
// string gave (in milliseconds, as the driver reads it), else the command time-out the
// connection has now, as on the embedded engine (0: without limit); the driver itself
// was given the least wait (withDriverTimeout), so that the statement waits once.
void OdbcBackend::setCommandTimeout(long seconds)
{
    commandTimeout_ = std::max(0L, seconds);
    if (!connected_ || !isSqlite_)
        return;
    espera_.timeoutMs = driverWaitGiven_ ? driverWaitMs_ : timeoutMsDe(commandTimeout_);
    if (driverDb_) {
        // The embedded engine's own wait, the clerk's window after a second included.
        espera_.porSentencia = true;
        sqlite3_busy_handler(driverDb_, &EsperaOcupada::esperar, &espera_);
        return;
    }
    StatementResult r;
    std::vector<Error> ignored;
    run(QStringLiteral("PRAGMA busy_timeout = %1").arg(espera_.timeoutMs), r, ignored);
}

// The driver's engine connection, when the driver links the process's engine (no
// database can define the function: only this process's engine gives it).
void OdbcBackend::findDriverConnection()
{
    driverDb_ = nullptr;
    StatementResult r;
    std::vector<Error> ignored;
    if (!run(QStringLiteral("SELECT orb_conexion_propia()"), r, ignored) || r.table.rowCount() != 1)
        return;
    bool ok = false;
    const quint64 handle = r.table.cellText(0, 0).toULongLong(&ok, 16);
    driverDb_ = ok ? reinterpret_cast<sqlite3 *>(quintptr(handle)) : nullptr;
}

bool OdbcBackend::run(const QString &sql, StatementResult &out, std::vector<Error> &errs)
{
    std::vector<StatementResult> results;
    const bool ok = execute(sql, results, errs);
    out = StatementResult();
    auto rows = std::find_if(results.begin(), results.end(), [](const StatementResult &r) { return r.hasRows; });
    if (rows != results.end())
        out = std::move(*rows);
    else if (!results.empty())
        out = std::move(results.front());
    return ok;
}

bool OdbcBackend::runBatch(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs)
{
    return execute(sql, out, errs);
}

namespace {

// A value bound to a "?" placeholder; the buffers live until the statement has run.
struct BoundValue {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT stamp = {};
    QByteArray bytes;     // texts: UTF-8 (narrow) or UTF-16 with a terminator
};

SQL_TIMESTAMP_STRUCT toTimestamp(double serial)
{
    static const QDate epoch(1899, 12, 30);
    const double days = serial < 0 ? std::ceil(serial) : std::floor(serial);
    qint64 ms = qint64(std::llround(std::fabs(serial - days) * 86400000.0));
    QDate date = epoch.addDays(qint64(days));
    if (ms >= 86400000) {
        ms -= 86400000;
        date = date.addDays(1);
    }
    SQL_TIMESTAMP_STRUCT t = {};
    t.year = SQLSMALLINT(date.year());
    t.month = SQLUSMALLINT(date.month());
    t.day = SQLUSMALLINT(date.day());
    t.hour = SQLUSMALLINT(ms / 3600000);
    t.minute = SQLUSMALLINT(ms / 60000 % 60);
    t.second = SQLUSMALLINT(ms / 1000 % 60);
    return t;
}

// `sqlite`: the driver is SQLite's, which stores a bound timestamp as its own text
// ("2024-03-10 00:00:00.000"): a date goes as the text the embedded engine stores
// (formatIsoDate), so that one date has one stored form whichever connection wrote it
// and a comparison with a date's text finds it.
void prepareValue(const vb::Variant &v, bool narrow, bool sqlite, BoundValue &b)
{
    auto asText = [&](const QString &text) {
        if (narrow) {
            b.bytes = text.toUtf8();
            b.cType = SQL_C_CHAR;
            b.sqlType = SQL_VARCHAR;
        } else {
            b.bytes = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            b.cType = SQL_C_WCHAR;
            b.sqlType = SQL_WVARCHAR;
        }
        b.indicator = SQLLEN(b.bytes.size());
        b.size = SQLULEN(std::max<qsizetype>(1, text.size()));
    };
    switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
        b.indicator = SQL_NULL_DATA;
        break;
    case vb::VarType::Boolean:
        b.cType = SQL_C_SBIGINT;
        b.sqlType = SQL_BIT;
        b.integer = v.rawBool() ? 1 : 0;
        break;
    case vb::VarType::Integer: case vb::VarType::Long: case vb::VarType::Byte:
        b.cType = SQL_C_SBIGINT;
        b.sqlType = SQL_BIGINT;
        b.integer = v.rawLong();
        break;
    case vb::VarType::Single: case vb::VarType::Double:
        b.cType = SQL_C_DOUBLE;
        b.sqlType = SQL_DOUBLE;
        b.real = v.rawDouble();
        break;
    case vb::VarType::Currency: {
        const qint64 scaled = v.rawCurrency().scaled;
        const quint64 mag = scaled < 0 ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
        QString text = QString::number(mag / 10000) + u'.' + QString::number(mag % 10000).rightJustified(4, u'0');
        if (scaled < 0)
            text.prepend(u'-');
        b.bytes = text.toLatin1();
        b.indicator = SQLLEN(b.bytes.size());
        b.cType = SQL_C_CHAR;
        b.sqlType = SQL_DECIMAL;
        b.size = 19;
        b.digits = 4;
        break;
    }
    case vb::VarType::Date:
        if (sqlite) {
            asText(formatIsoDate(v.rawDate()));
            break;
        }
        b.cType = SQL_C_TYPE_TIMESTAMP;
        b.sqlType = SQL_TYPE_TIMESTAMP;
        b.stamp = toTimestamp(v.rawDate().serial);
        b.size = 23;
        b.digits = 3;
        break;
    default:
        asText(v.toString());
        break;
    }
}

} // namespace

bool OdbcBackend::runPrepared(const QString &sql, const std::vector<vb::Variant> &params,
                              StatementResult &out, std::vector<Error> &errs)
{
    Statement st;
    if (!newStatement(st, errs))
        return false;
    SQLRETURN rc;
    if (narrow_) {
        QByteArray text = sql.toUtf8();
        rc = SQLPrepare(st.h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    } else {
        QString text = sql;
        rc = SQLPrepareW(st.h, wide(text), SQLINTEGER(text.size()));
    }
    if (!succeeded(rc)) {
        addErrors(SQL_HANDLE_STMT, st.h, errs);
        return false;
    }
    std::vector<BoundValue> values(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        BoundValue &b = values[i];
        prepareValue(params[i], narrow_, isSqlite_, b);
        SQLPOINTER data = b.cType == SQL_C_SBIGINT ? SQLPOINTER(&b.integer)
                        : b.cType == SQL_C_DOUBLE ? SQLPOINTER(&b.real)
                        : b.cType == SQL_C_TYPE_TIMESTAMP ? SQLPOINTER(&b.stamp)
                        : SQLPOINTER(b.bytes.data());
        rc = SQLBindParameter(st.h, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType, b.size, b.digits,
                              data, SQLLEN(b.bytes.size()), &b.indicator);
        if (!succeeded(rc)) {
            addErrors(SQL_HANDLE_STMT, st.h, errs);
            return false;
        }
    }
    std::vector<StatementResult> results;
    const bool ok = collect(st, SQLExecute(st.h), results, errs);
    out = results.empty() ? StatementResult() : std::move(results.front());
    return ok;
}

// ----------------------------------------------------------------------------- transactions

bool OdbcBackend::begin(std::vector<Error> &errs)
{
    if (dbc_ == SQL_NULL_HDBC) {
        addNotOpen(errs);
        return false;
    }
    if (!connected_) {   // the driver manager would accept the attribute on a dead handle
        errs.push_back(lostConnectionError(QStringLiteral("Se perdió la conexión con el servidor."), source_));
        return false;
    }
    if (inTransaction_ && transactionStands()) {   // the connection counts the levels above the engine's one
        Error e;
        e.Number = adErrOperationNotAllowedInContext;
        e.Description = QStringLiteral("Ya hay una transacción en curso en esta conexión.");
        e.Source = source_;
        errs.push_back(e);
        return false;
    }
    if (isSqlite_) {
        // As the embedded engine begins one: the file is held for the transaction's write
        // from here on, so that no other writer makes what it reads old (in a WAL file its
        // first write would then wait for a lock no wait can give, and fail).
        std::vector<StatementResult> ignored;
        if (!execute(QStringLiteral("BEGIN IMMEDIATE"), ignored, errs))
            return false;
        inTransaction_ = true;
        stateUnsure_ = false;
        return true;
    }
    if (!succeeded(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        addErrors(SQL_HANDLE_DBC, dbc_, errs);
        return false;
    }
    inTransaction_ = true;
    return true;
}

// The SQLite driver is never told of a transaction (it would note one it began, and not
// learn that the engine ended it at a failure: it would then send the next statements
// each on its own, and fail every COMMIT and ROLLBACK of the connection): the engine's
// own BEGIN, COMMIT and ROLLBACK are sent to it as statements, and whether it holds a
// transaction is read from the engine: by the program's function where the driver loaded
// the extension; else by a BEGIN, which the engine refuses only inside a transaction, and
// whose empty transaction, taken, is ended at once, so that the look leaves the
// connection as it found it. nullopt when the engine cannot be asked (a lost link).
std::optional<bool> OdbcBackend::engineHoldsTransaction()
{
    std::vector<Error> errs;
    const auto perdida = [&] {
        return std::any_of(errs.begin(), errs.end(), [](const Error &e) { return isLostConnectionState(e.SQLState); });
    };
    if (extensionLoaded_) {
        StatementResult r;
        if (run(QStringLiteral("SELECT tsql_trancount()"), r, errs) && r.table.rowCount() == 1)
            return r.table.cell(0, 0).toLong() > 0;
        if (perdida())
            return std::nullopt;
        errs.clear();
    }
    std::vector<StatementResult> ignored;
    if (execute(QStringLiteral("BEGIN"), ignored, errs)) {
        std::vector<Error> ignoredErrs;
        execute(QStringLiteral("ROLLBACK"), ignored, ignoredErrs);
        return false;
    }
    if (perdida())
        return std::nullopt;
    return true;
}

// The back end's note of its transaction, put in step with the engine where it may have
// changed without the note: after a statement failed inside the transaction (the engine
// may have ended it), and, on SQL Server, outside one of its own (a batch's BEGIN
// TRANSACTION opens one the server counts in its @@TRANCOUNT). A transaction the engine
// ended is over here too: the connection commits each statement again at once, as the
// engine does.
bool OdbcBackend::transactionStands()
{
    if (!connected_)
        return false;
    if (inTransaction_ && !stateUnsure_)
        return true;
    if (isSqlite_) {
        if (!inTransaction_)
            return false;
        const std::optional<bool> stands = engineHoldsTransaction();
        stateUnsure_ = false;
        if (stands && !*stands)
            inTransaction_ = false;
        return stands.value_or(false);
    }
    stateUnsure_ = false;
    StatementResult r;
    std::vector<Error> errs;
    const bool stands = run(QStringLiteral("SELECT @@TRANCOUNT"), r, errs) && r.table.rowCount() > 0
                        && r.table.cell(0, 0).toDouble() > 0;
    if (inTransaction_ && !stands && connected_) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        inTransaction_ = false;
    }
    return stands;
}

bool OdbcBackend::endTransaction(SQLSMALLINT completion, std::vector<Error> &errs)
{
    if (dbc_ == SQL_NULL_HDBC) {
        addNotOpen(errs);
        return false;
    }
    if (!transactionStands()) {
        if (isSqlite_) {   // as the embedded engine answers, whether one was begun or the engine ended it
            errs.push_back(noTransactionError(completion == SQL_COMMIT, source_));
            return false;
        }
        Error e;
        e.Number = adErrOperationNotAllowedInContext;
        e.Description = QStringLiteral("No hay ninguna transacción en curso en esta conexión.");
        e.Source = source_;
        errs.push_back(e);
        return false;
    }
    if (isSqlite_) {
        std::vector<StatementResult> ignored;
        if (execute(completion == SQL_COMMIT ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), ignored, errs)) {
            inTransaction_ = false;
            return true;
        }
        // A COMMIT the engine refused while it still holds the transaction (another
        // connection's read it gave up waiting for) leaves it to its owner: a caller's
        // RollbackTrans, or the batch that began it (the connection rolls that back).
        // One the engine ended is over.
        if (!transactionStands())
            inTransaction_ = false;
        return false;
    }
    if (!inTransaction_) {
        // A batch's own BEGIN TRANSACTION, which the server counts: ended as the batch would
        // end it (the driver's end of a transaction does nothing while it commits each
        // statement itself).
        std::vector<StatementResult> ignored;
        return execute(completion == SQL_COMMIT ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("ROLLBACK TRANSACTION"),
                       ignored, errs);
    }
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
    if (!succeeded(rc))
        addErrors(SQL_HANDLE_DBC, dbc_, errs);
    // The transaction is over (a failed commit leaves nothing to roll back on a lost
    // link); the connection goes back to committing each statement.
    inTransaction_ = false;
    if (connected_)
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return succeeded(rc);
}

// ----------------------------------------------------------------------------- schema

// which: 0 SQLTables(table, type), 1 SQLColumns(table, column), 2 SQLPrimaryKeys(table).
// Names are passed as patterns (an "_" in a name only widens the search); the caller
// keeps the exact matches.
bool OdbcBackend::catalogCall(Statement &st, int which, const QString &a, const QString &b, std::vector<Error> &errs)
{
    if (!newStatement(st, errs))
        return false;
    SQLRETURN rc;
    if (narrow_) {
        QByteArray x = a.toUtf8(), y = b.toUtf8();
        SQLCHAR *pa = a.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR *>(x.data());
        SQLCHAR *pb = b.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR *>(y.data());
        const SQLSMALLINT la = a.isEmpty() ? 0 : SQL_NTS, lb = b.isEmpty() ? 0 : SQL_NTS;
        if (which == 0)
            rc = SQLTables(st.h, nullptr, 0, nullptr, 0, pa, la, pb, lb);
        else if (which == 1)
            rc = SQLColumns(st.h, nullptr, 0, nullptr, 0, pa, la, pb, lb);
        else
            rc = SQLPrimaryKeys(st.h, nullptr, 0, nullptr, 0, pa, la);
    } else {
        QString x = a, y = b;
        SQLWCHAR *pa = a.isEmpty() ? nullptr : wide(x);
        SQLWCHAR *pb = b.isEmpty() ? nullptr : wide(y);
        const SQLSMALLINT la = a.isEmpty() ? 0 : SQL_NTS, lb = b.isEmpty() ? 0 : SQL_NTS;
        if (which == 0)
            rc = SQLTablesW(st.h, nullptr, 0, nullptr, 0, pa, la, pb, lb);
        else if (which == 1)
            rc = SQLColumnsW(st.h, nullptr, 0, nullptr, 0, pa, la, pb, lb);
        else
            rc = SQLPrimaryKeysW(st.h, nullptr, 0, nullptr, 0, pa, la);
    }
    if (!succeeded(rc)) {
        addErrors(SQL_HANDLE_STMT, st.h, errs);
        return false;
    }
    return true;
}

namespace {

ColumnInfo schemaColumn(const char *name, int type)
{
    ColumnInfo c;
    c.name = QLatin1String(name);
    c.type = type;
    c.definedSize = type == adVarWChar ? 128 : 4;
    return c;
}

// An empty name matches every row.
bool nameMatches(const vb::Variant &v, const QString &name)
{
    return name.isEmpty() || (!v.isNull() && vb::sameText(v.toString().trimmed(), name.trimmed()));
}

} // namespace

bool OdbcBackend::tables(const QString &tableName, const QString &tableType, StatementResult &out, std::vector<Error> &errs)
{
    Statement st;
    if (!catalogCall(st, 0, tableName, tableType, errs))
        return false;
    StatementResult raw;
    if (!readResult(st.h, raw, errs))
        return false;
    out = StatementResult();
    out.hasRows = true;
    out.table.columns = {schemaColumn("TABLE_CATALOG", adVarWChar), schemaColumn("TABLE_SCHEMA", adVarWChar),
                         schemaColumn("TABLE_NAME", adVarWChar), schemaColumn("TABLE_TYPE", adVarWChar)};
    for (long r = 0; r < raw.table.rowCount(); ++r) {
        if (!nameMatches(raw.table.cell(r, 2), tableName))
            continue;
        out.table.beginRow();
        for (int c = 0; c < 4; ++c)
            out.table.append(c, raw.table.cell(r, c));
    }
    return true;
}

bool OdbcBackend::columns(const QString &tableName, const QString &columnName, StatementResult &out, std::vector<Error> &errs)
{
    Statement st;
    if (!catalogCall(st, 1, tableName, columnName, errs))
        return false;
    StatementResult raw;
    if (!readResult(st.h, raw, errs))
        return false;
    out = StatementResult();
    out.hasRows = true;
    out.table.columns = {schemaColumn("TABLE_NAME", adVarWChar), schemaColumn("COLUMN_NAME", adVarWChar),
                         schemaColumn("ORDINAL_POSITION", adInteger), schemaColumn("DATA_TYPE", adSmallInt),
                         schemaColumn("CHARACTER_MAXIMUM_LENGTH", adInteger), schemaColumn("IS_NULLABLE", adBoolean)};
    const bool hasOrdinal = raw.table.columnCount() >= 17;
    for (long r = 0; r < raw.table.rowCount(); ++r) {
        if (!nameMatches(raw.table.cell(r, 2), tableName) || !nameMatches(raw.table.cell(r, 3), columnName))
            continue;
        const vb::Variant sqlType = raw.table.cell(r, 4), size = raw.table.cell(r, 6), digits = raw.table.cell(r, 8);
        const TypeMapping m = mapSqlType(SQLSMALLINT(sqlType.isNull() ? 0 : sqlType.toLong()),
                                         SQLULEN(size.isNull() ? 0 : std::max(0, size.toLong())),
                                         SQLSMALLINT(digits.isNull() ? 0 : digits.toLong()),
                                         raw.table.cell(r, 5).isNull() ? QString() : raw.table.cell(r, 5).toString());
        out.table.beginRow();
        out.table.append(0, raw.table.cell(r, 2));
        out.table.append(1, raw.table.cell(r, 3));
        out.table.append(2, hasOrdinal ? raw.table.cell(r, 16) : vb::Variant(int(out.table.rowCount())));
        out.table.append(3, vb::Variant::integer(std::int16_t(m.type)));
        if (m.fixedSize == 0 && !size.isNull())
            out.table.append(4, size);
        else
            out.table.appendNull(4);
        const vb::Variant nullable = raw.table.cell(r, 10);
        out.table.append(5, vb::Variant(nullable.isNull() || nullable.toLong() != SQL_NO_NULLS));
    }
    return true;
}

QStringList OdbcBackend::primaryKey(const QString &table)
{
    std::vector<Error> ignored;
    Statement st;
    StatementResult raw;
    if (!catalogCall(st, 2, table, QString(), ignored) || !readResult(st.h, raw, ignored))
        return {};
    std::vector<std::pair<long, QString>> keys;   // KEY_SEQ, COLUMN_NAME
    for (long r = 0; r < raw.table.rowCount(); ++r)
        if (nameMatches(raw.table.cell(r, 2), table))
            keys.emplace_back(raw.table.cell(r, 4).toLong(), raw.table.cell(r, 3).toString());
    std::sort(keys.begin(), keys.end());
    QStringList names;
    for (const auto &k : keys)
        names << k.second;
    return names;
}

// The identity given by the connection's last INSERT. Each ODBC call is a batch of its
// own on SQL Server, so SCOPE_IDENTITY() would be out of scope here: @@IDENTITY is the
// session's last identity.
qint64 OdbcBackend::lastInsertId()
{
    QString sql;
    if (isSqlite_)
        sql = QStringLiteral("SELECT last_insert_rowid()");
    else if (isSqlServer_)
        sql = QStringLiteral("SELECT @@IDENTITY");
    else
        return 0;
    std::vector<Error> ignored;
    StatementResult r;
    if (!run(sql, r, ignored) || !r.hasRows || r.table.rowCount() == 0 || r.table.columnCount() == 0)
        return 0;
    const vb::Variant v = r.table.cell(0, 0);
    return v.isNull() ? 0 : qint64(v.toDouble());
}

} // namespace

std::unique_ptr<Backend> makeOdbcBackend()
{
    return std::make_unique<OdbcBackend>();
}

} // namespace ado::detail
