// The connection's error list and the one table that turns an engine failure
// (native number, SQL state) into the ADO number the program tests.
#include "platform/ado/backend.h"

namespace ado {

const Error &Errors::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw vb::VbError(adErrItemNotFound,
                          QStringLiteral("No se encontró el elemento %1 en la colección de errores.").arg(index),
                          QStringLiteral("ADODB.Errors"));
    return items_[size_t(index)];
}

namespace detail {

namespace {

// Native numbers that decide by themselves (SQL Server numbers; the SQLite back
// end reports its failures with the same numbers).
struct NativeRule {
    long native;
    long number;
};
const NativeRule kNativeRules[] = {
    {nativeLostConnection, adErrUnspecified},   // general network error
    {nativeDuplicateKey, adErrIntegrityViolation},
    {2601, adErrIntegrityViolation},            // duplicate key in a unique index
    {nativeConstraint, adErrIntegrityViolation},
    {515, adErrIntegrityViolation},             // NULL into a NOT NULL column
    {208, adErrNoSuchTable},                    // invalid object name
    {nativeTruncation, adErrSyntax},            // string or binary data would be truncated
    {18456, adErrLoginFailed},                  // login failed
    {4060, adErrLoginFailed},                   // cannot open the database of the login
};

// SQL states by prefix, the longest first.
struct StateRule {
    const char *prefix;
    long number;
};
const StateRule kStateRules[] = {
    {"08S01", adErrUnspecified},   // communication link failure
    {"08003", adErrUnspecified},   // connection not open
    {"08007", adErrUnspecified},   // connection failure during a transaction
    {"08001", adErrUnspecified},   // unable to establish the connection
    {"08004", adErrUnspecified},   // server rejected the connection
    {"HYT00", adErrTimeout},       // time-out expired
    {"HYT01", adErrUnspecified},   // connection time-out expired: the link is gone
    {"42S02", adErrNoSuchTable},
    {"28", adErrLoginFailed},      // invalid authorisation
    {"23", adErrIntegrityViolation},
    {"42", adErrSyntax},
    {"37", adErrSyntax},
    {"22", adErrSyntax},
    {"21", adErrSyntax},
    {"08", adErrUnspecified},
};

} // namespace

bool serverErrorOfMessage(const QString &message, long &native, QString &sqlState)
{
    struct MessageRule {
        const char *text;
        long native;
        const char *state;
    };
    static const MessageRule rules[] = {
        {"Conversion failed when converting the varchar value", 245, "22018"},
        {"Conversion failed when converting date and/or time from character string", 241, "22007"},
        {"The conversion of a varchar data type to a datetime data type resulted in an out-of-range value", 242, "22008"},
        {"Error converting data type varchar to", 8114, "22018"},
        {"String or binary data would be truncated", nativeTruncation, "22001"},
    };
    for (const MessageRule &r : rules) {
        if (message.contains(QLatin1String(r.text))) {
            native = r.native;
            sqlState = QLatin1String(r.state);
            return true;
        }
    }
    return false;
}

long adoNumberFor(long nativeError, const QString &sqlState)
{
    for (const NativeRule &r : kNativeRules) {
        if (r.native == nativeError)
            return r.number;
    }
    for (const StateRule &r : kStateRules) {
        if (sqlState.startsWith(QLatin1String(r.prefix), Qt::CaseInsensitive))
            return r.number;
    }
    return adErrSyntax;
}

Error makeError(long nativeError, const QString &sqlState, const QString &description, const QString &source)
{
    Error e;
    e.Number = adoNumberFor(nativeError, sqlState);
    e.NativeError = nativeError;
    e.SQLState = sqlState;
    e.Description = description;
    e.Source = source;
    return e;
}

Error lostConnectionError(const QString &description, const QString &source)
{
    return makeError(nativeLostConnection, QStringLiteral("08S01"), description, source);
}

Error noTransactionError(bool commit, const QString &source)
{
    return makeError(commit ? 3902 : 3903, QStringLiteral("25000"),
                     commit ? QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION.")
                            : QStringLiteral("La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."),
                     source);
}

Error unknownTransactionNameError(const QString &name, const QString &source)
{
    return makeError(6401, QStringLiteral("25000"),
                     QStringLiteral("No se puede revertir %1. No se encontró ninguna transacción ni punto de "
                                    "almacenamiento con ese nombre.")
                         .arg(name),
                     source);
}

Error nulOutsideALiteralError(const QString &source)
{
    return makeError(102, QStringLiteral("42000"),
                     QStringLiteral("La sentencia tiene un carácter NUL fuera de un literal; no se ejecuta."), source);
}

std::optional<Error> sqliteFileError(int code, const QString &file, const QString &engineText, const QString &source)
{
    switch (code & 0xFF) {
    case 5:   // SQLITE_BUSY
    case 6:   // SQLITE_LOCKED
        return makeError(code, QStringLiteral("HYT00"),
                         QStringLiteral("La base de datos \"%1\" está bloqueada: otra conexión la tiene ocupada; se dejó de "
                                        "esperar (%2).")
                             .arg(file, engineText),
                         source);
    case 10:  // SQLITE_IOERR
    case 11:  // SQLITE_CORRUPT
    case 14:  // SQLITE_CANTOPEN
    case 26: {  // SQLITE_NOTADB
        Error e = makeError(code, QStringLiteral("HY000"),
                            QStringLiteral("Error de acceso a la base de datos \"%1\": %2").arg(file, vb::textoDeFallo(engineText)),
                            source);
        e.Number = adErrUnspecified;
        return e;
    }
    default: return std::nullopt;
    }
}

Error sqliteEngineError(int code, const QString &file, const QString &engineText, const QString &source)
{
    constexpr int kError = 1, kConstraint = 19;
    constexpr int kConstraintNotNull = kConstraint | (5 << 8), kConstraintPrimaryKey = kConstraint | (6 << 8),
                  kConstraintTrigger = kConstraint | (7 << 8), kConstraintUnique = kConstraint | (8 << 8);
    const int primary = code & 0xFF;
    // A statement (or a trigger) that raises one of the server's messages raises its number.
    if (primary == kError || code == kConstraintTrigger || code == kConstraint) {
        long native = 0;
        QString state;
        if (serverErrorOfMessage(engineText, native, state))
            return makeError(native, state, engineText, source);
    }
    if (primary == kConstraint) {
        // The driver gives the primary code alone: the kind is in the engine's text.
        const bool plain = code == kConstraint;
        const auto dice = [&](const char *t) { return plain && engineText.contains(QLatin1String(t), Qt::CaseInsensitive); };
        if (code == kConstraintPrimaryKey || code == kConstraintUnique || dice("UNIQUE constraint failed")
            || dice("PRIMARY KEY must be unique") || dice("is not unique"))
            return makeError(nativeDuplicateKey, QStringLiteral("23000"), engineText, source);
        if (code == kConstraintNotNull || dice("NOT NULL constraint failed") || dice("may not be NULL"))
            return makeError(515, QStringLiteral("23000"), engineText, source);
        return makeError(nativeConstraint, QStringLiteral("23000"), engineText, source);
    }
    if (std::optional<Error> e = sqliteFileError(code, file, engineText, source))
        return *e;
    if (primary == kError) {
        if (engineText.startsWith(QLatin1String("no such table")))
            return makeError(208, QStringLiteral("42S02"), vb::textoDeFallo(engineText), source);
        if (engineText.startsWith(QLatin1String("no such column")))
            return makeError(207, QStringLiteral("42S22"), vb::textoDeFallo(engineText), source);
        return makeError(102, QStringLiteral("42000"), engineText, source);
    }
    return makeError(code, QStringLiteral("HY000"), vb::textoDeFallo(engineText), source);
}

bool Backend::runPrepared(const QString &, const std::vector<vb::Variant> &, StatementResult &, std::vector<Error> &errs)
{
    Error e;
    e.Number = adErrFeatureNotAvailable;
    e.Description = QStringLiteral("Este origen de datos no admite escribir filas desde un recordset.");
    e.Source = dbmsName();
    errs.push_back(e);
    return false;
}

} // namespace detail
} // namespace ado
