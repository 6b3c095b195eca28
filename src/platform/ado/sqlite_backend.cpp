// The embedded SQLite engine as a back end: one database file per connection,
// never created by opening, with a busy wait of the command time-out, foreign
// keys on and the SQL Server functions and collation of the T-SQL adapter.
#include "platform/ado/backend.h"
#include "platform/ado/sqlite_functions.h"
#include "platform/ado/sql_values.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/vberror.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <sqlite3.h>
#include <sys/stat.h>

namespace ado::detail {

namespace {

const QString kSource = QStringLiteral("SQLite");

// The embedded engine is the workstation's own server: its GETDATE() reads the
// runtime's clock, which tests pin.
QDateTime runtimeClock()
{
    const auto c = vb::clock();
    return c ? c() : QDateTime::currentDateTime();
}

bool fileIdentity(const QByteArray &path, dev_t &dev, ino_t &ino)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

// The first keyword of a statement, upper-cased (comments skipped).
QByteArray firstKeyword(const char *sql)
{
    const char *p = sql;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '(')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
            continue;
        }
        if (p[0] == '/' && p[1] == '*') {
            const char *e = strstr(p + 2, "*/");
            p = e ? e + 2 : p + strlen(p);
            continue;
        }
        break;
    }
    QByteArray w;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
        w.append(char(*p++ & ~0x20));
    return w;
}

// A prepared statement is finalized by its owner, on every way out.
struct Finalizar {
    void operator()(sqlite3_stmt *s) const noexcept { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, Finalizar>;

// The fields a statement's result describes, as read once from a kept statement:
// the engine prepares a statement again by itself when the schema changes, and
// its count of such preparations tells a description that still holds.
// One flag per column of a result: a table's whole row (SELECT * of a look-up) fits
// without a block of the heap.
using ColumnFlags = QVarLengthArray<char, 64>;

struct Description {
    QList<ColumnInfo> columns;
    ColumnFlags typed;           // per column: its type comes from its declaration
    int preparedAs = -1;         // SQLITE_STMTSTATUS_REPREPARE when described; -1: not yet
};

// A statement kept for the next run of its text, with its result's description.
struct Kept {
    Sentencia statement;
    Description description;
    bool plainRead = false;      // it reads rows and changes nothing (plainRead())
};

// A statement that only reads rows: a SELECT (WITH ... SELECT, VALUES) that
// changes nothing. A read group keeps its read transaction for these alone.
bool plainRead(sqlite3_stmt *st)
{
    if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0)
        return false;
    const QByteArray k = firstKeyword(sqlite3_sql(st));
    return k == "SELECT" || k == "WITH" || k == "VALUES";
}

// Runs tsql::reindexForCollation on `db`, a connection with the collation, with the
// busy wait it has. Empty, or the refusal naming `file`, with its native number in
// `native` (nativeRefusedFile when waiting again cannot help).
QString ordenDeIntercalacion(sqlite3 *db, const QString &file, long &native)
{
    int ultimo = SQLITE_OK;
    const bool soloLectura = sqlite3_db_readonly(db, "main") == 1;
    const QString problema = tsql::reindexForCollation(
        [&](const QString &sql, QString &error) -> std::optional<QStringList> {
            sqlite3_stmt *st = nullptr;
            const QByteArray texto = sql.toUtf8();
            int rc = sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, nullptr);
            QStringList filas;
            while (rc == SQLITE_OK || rc == SQLITE_ROW) {
                rc = sqlite3_step(st);
                if (rc == SQLITE_ROW)
                    filas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            }
            sqlite3_finalize(st);
            if (rc == SQLITE_DONE)
                return filas;
            ultimo = sqlite3_extended_errcode(db);
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return std::nullopt;
        },
        soloLectura);
    if (problema.isEmpty())
        return {};
    const int primario = ultimo & 0xFF;
    native = soloLectura || primario == SQLITE_READONLY || primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB
                 || ultimo == SQLITE_OK
             ? long(nativeRefusedFile)
             : long(ultimo);
    return QStringLiteral("No se abre la base de datos \"%1\": %2.").arg(file, problema);
}

class SqliteBackend;

// The back ends of the process that keep a read group's transaction, and the
// pauses under way (the connections are used on one thread).
std::vector<SqliteBackend *> &holdingGroups()
{
    static std::vector<SqliteBackend *> holding;
    return holding;
}
int readGroupPauses = 0;

bool changesRows(sqlite3_stmt *st)
{
    const QByteArray k = firstKeyword(sqlite3_sql(st));
    if (k == "INSERT" || k == "UPDATE" || k == "DELETE" || k == "REPLACE")
        return true;
    return k == "WITH" && !sqlite3_stmt_readonly(st) && sqlite3_column_count(st) == 0;
}

class SqliteBackend final : public Backend {
public:
    ~SqliteBackend() override { close(); }

    bool open(const BackendTarget &target, long, std::vector<Error> &errs) override;
    void close() override;
    bool isOpen() const override { return db_ != nullptr; }
    QString dbmsName() const override { return kSource; }
    bool needsTsqlAdapter() const override { return true; }
    bool keepsPreparedStatements() const override { return true; }
    void setReadGroup(bool on) override;
    bool schemaChanged() override;
    void setCommandTimeout(long seconds) override;

    bool run(const QString &sql, StatementResult &out, std::vector<Error> &errs) override
    {
        return afterCall(runOne(sql, out, errs));
    }
    bool runBatch(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs) override
    {
        return afterCall(runStatements(sql, out, errs, false));
    }
    bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params, StatementResult &out,
                     std::vector<Error> &errs) override
    {
        return afterCall(runBound(sql, params, out, errs));
    }

    bool begin(std::vector<Error> &errs) override;
    bool commit(std::vector<Error> &errs) override;
    bool rollback(std::vector<Error> &errs) override;
    bool transactionStands() override;
    bool failureEndedTransaction() override { return std::exchange(endedByFailure_, false); }

    bool tables(const QString &tableName, const QString &tableType, StatementResult &out, std::vector<Error> &errs) override;
    bool columns(const QString &tableName, const QString &columnName, StatementResult &out, std::vector<Error> &errs) override;
    QStringList primaryKey(const QString &table) override;
    qint64 lastInsertId() override { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

    // Ends the read transaction a read group keeps, unless a statement of this
    // connection is under way (a pause made while it waits for a lock).
    void endGroupRead(bool evenWhileStepping = true);

private:
    void beforeStatement(bool read);
    bool groupReadFresh() const { return holding_ && heldSince_.elapsed() < kReadGroupMs; }
    bool linkAlive(std::vector<Error> &errs, bool groupRead = false);
    // A link lost while the engine held a transaction of the connection took the
    // transaction with it: the engine's is rolled back at once, so that the file's lock
    // goes with it, and the connection stays lost until its owner opens it again (its
    // later statements never run on their own).
    void releaseLostTransaction();
    bool afterCall(bool ok)
    {
        if (!ok)
            releaseLostTransaction();
        return ok;
    }
    bool runOne(const QString &sql, StatementResult &out, std::vector<Error> &errs);
    bool runBound(const QString &sql, const std::vector<vb::Variant> &params, StatementResult &out,
                  std::vector<Error> &errs);
    std::pair<const QString, Kept> *keptFor(const QString &sql);
    bool reopenAfterLoss();
    bool fileGone() const;
    Error engineError(int rc, const QString &message);
    bool prepare(const char *&p, const char *end, Sentencia &st, std::vector<Error> &errs);
    // Runs the statements of the text; `one`: the text is one statement, and one the
    // engine reads as more is refused before any runs.
    bool runStatements(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs, bool one);
    // Whether [p, end) holds blanks and comments alone; else a refusal naming `sql`.
    bool onlyTrivia(const char *p, const char *end, const QString &sql, std::vector<Error> &errs);
    bool execute(sqlite3_stmt *st, StatementResult &out, std::vector<Error> &errs, Description *kept = nullptr);
    void describeColumns(sqlite3_stmt *st, ResultTable &t, ColumnFlags &typed);
    void describe(sqlite3_stmt *st, ResultTable &t, ColumnFlags &typed, Description *kept);
    bool execSimple(const char *sql, std::vector<Error> &errs);
    void syncLevel();
    // After a statement the engine failed: the level as the engine now has it, and
    // whether the failure ended the transaction held before it.
    void syncAfterFailure();
    QStringList names(const QString &tableName, const QString &tableType, QStringList *types, std::vector<Error> &errs);

    // Statements run with bound values stay prepared for the next run of the same
    // text (the engine prepares one again by itself when the schema changes).
    static constexpr size_t kMaxKept = 256;
    std::unordered_map<QString, Kept> kept_;
    std::pair<const QString, Kept> *last_ = nullptr;   // the statement run last (keptFor)
    sqlite3 *db_ = nullptr;
    EsperaOcupada espera_;
    QString file_;
    QByteArray encodedFile_;     // file_ as the system names it, for the check of every call
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool broken_ = false;
    bool lostInTransaction_ = false;   // the link was lost while a transaction stood (see releaseLostTransaction)
    int level_ = 0;                 // 1 while the engine holds a transaction of the connection
    bool endedByFailure_ = false;   // the last failure of the engine ended the transaction (asked once)
    // The read group: wanted by the connection's owner; holding_ while this
    // connection keeps the group's read transaction (outside it, level_ is 0).
    bool groupWanted_ = false;
    bool holding_ = false;
    // The schema was looked at while the group's transaction already held the file's
    // shared lock: until the group ends, no connection can have changed it.
    bool lookedInGroup_ = false;
    bool stepping_ = false;
    QElapsedTimer heldSince_;
    SchemaWatch schema_;
    mutable std::optional<struct stat> seen_;   // the file as the schema check saw it
    QElapsedTimer seenAt_;
};

void SqliteBackend::setReadGroup(bool on)
{
    groupWanted_ = on;
    if (!on)
        endGroupRead();
}

// A read inside a wanted group joins the transaction the group keeps, or starts
// one (BEGIN DEFERRED: the shared lock is taken by the read itself). Anything
// else, a pause and a transaction kept a frame long first end the one kept.
void SqliteBackend::beforeStatement(bool read)
{
    endedByFailure_ = false;   // the note is of the statement about to run
    if (holding_ && (!read || readGroupPauses > 0 || !groupReadFresh()))
        endGroupRead();
    if (!read || holding_ || !groupWanted_ || readGroupPauses > 0 || level_ != 0 || !sqlite3_get_autocommit(db_))
        return;
    if (sqlite3_exec(db_, "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;   // the read runs on its own, as outside a group
    holding_ = true;
    lookedInGroup_ = false;
    heldSince_.start();
    holdingGroups().push_back(this);
}

void SqliteBackend::endGroupRead(bool evenWhileStepping)
{
    if (!holding_ || (stepping_ && !evenWhileStepping))
        return;
    holding_ = false;
    lookedInGroup_ = false;
    auto &holding = holdingGroups();
    holding.erase(std::remove(holding.begin(), holding.end(), this), holding.end());
    // Only reads ran in it: ending it writes nothing.
    if (db_ && !sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteBackend::open(const BackendTarget &target, long, std::vector<Error> &errs)
{
    close();
    file_ = target.sqliteFile;
    encodedFile_ = QFile::encodeName(file_);
    const QFileInfo fi(file_);
    if (file_.isEmpty() || !fi.exists()) {
        errs.push_back(makeError(SQLITE_CANTOPEN, QStringLiteral("08001"),
                                 QStringLiteral("No existe la base de datos \"%1\".").arg(file_), kSource));
        return false;
    }
    // Looked at before the engine opens anything: it would wait for ever on a pipe.
    if (const QString refused = refusedDatabaseFile(file_); !refused.isEmpty()) {
        errs.push_back(makeError(nativeRefusedFile, QStringLiteral("08001"), refused, kSource));
        return false;
    }
    // The program's descriptors of the file are held before the engine has it, so
    // that no other connection of the program closing drops this one's locks, nor
    // this one's closing the others'.
    schema_.watch(file_);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(encodedFile_.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        errs.push_back(makeError(rc, QStringLiteral("08001"),
                                 QStringLiteral("No se pudo abrir la base de datos \"%1\": %2")
                                     .arg(file_, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))),
                                 kSource));
        sqlite3_close_v2(db);
        schema_.stop();
        return false;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &EsperaOcupada::esperar, &espera_);
    // Reading the schema tells a database from any other file.
    char *msg = nullptr;
    if (sqlite3_exec(db_, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &msg) != SQLITE_OK) {
        const int rc = sqlite3_extended_errcode(db_);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            // Another connection holds the file locked: a lock, not a damaged file.
            errs.push_back(engineError(rc, QString::fromUtf8(msg ? msg : "")));
            sqlite3_free(msg);
            close();
            return false;
        }
        errs.push_back(makeError(rc, QStringLiteral("08001"),
                                 QStringLiteral("El archivo \"%1\" no es una base de datos que se pueda abrir: %2")
                                     .arg(file_, QString::fromUtf8(msg ? msg : "")),
                                 kSource));
        sqlite3_free(msg);
        close();
        return false;
    }
    if (!tsql::registerSqliteExtensions(db_, runtimeClock)) {
        errs.push_back(makeError(sqlite3_extended_errcode(db_), QStringLiteral("HY000"),
                                 QStringLiteral("No se pudieron registrar las funciones SQL en \"%1\": %2")
                                     .arg(file_, QString::fromUtf8(sqlite3_errmsg(db_))),
                                 kSource));
        close();
        return false;
    }
    // Before any statement of the session: a file indexed in another order than the
    // collation's is indexed again, waiting for the file as any write waits, or not
    // opened at all.
    long native = 0;
    if (const QString refused = ordenDeIntercalacion(db_, file_, native); !refused.isEmpty()) {
        errs.push_back(makeError(native, QStringLiteral("08001"), refused, kSource));
        close();
        return false;
    }
    fileIdentity(encodedFile_, dev_, ino_);
    return true;
}

bool SqliteBackend::schemaChanged()
{
    if (!db_)
        return false;
    // While a read group's transaction holds the shared lock of a rollback-journal
    // file, no connection can write to it: once the schema was looked at under that
    // lock, it is still the one looked at (a statement that is no read ends the group,
    // and writes under a lock of its own taken at once after it). The look before the
    // group's first read is not enough: the lock is taken by that read's step, and
    // another connection may commit a schema change in between.
    const bool bajoElBloqueo = holding_ && !schema_.enWal() && sqlite3_txn_state(db_, "main") == SQLITE_TXN_READ;
    if (bajoElBloqueo && lookedInGroup_ && groupReadFresh())
        return false;
    // The stat taken here serves the check of the file's identity that follows.
    struct stat st;
    if (::stat(encodedFile_.constData(), &st) != 0)
        return false;   // gone: the statement's own check reports it
    seen_ = st;
    seenAt_.start();
    lookedInGroup_ = bajoElBloqueo;
    return schema_.changed([this]() -> std::optional<quint32> {
        sqlite3_stmt *pragma = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &pragma, nullptr) != SQLITE_OK)
            return std::nullopt;
        std::optional<quint32> v;
        if (sqlite3_step(pragma) == SQLITE_ROW)
            v = quint32(sqlite3_column_int64(pragma, 0));
        sqlite3_finalize(pragma);
        return v;
    }, &st, !sqlite3_get_autocommit(db_));
}

void SqliteBackend::close()
{
    endGroupRead();
    last_ = nullptr;
    kept_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    schema_.stop();
    broken_ = false;
    lostInTransaction_ = false;
    level_ = 0;
}

void SqliteBackend::setCommandTimeout(long seconds)
{
    espera_.timeoutMs = timeoutMsDe(seconds);
    if (db_)
        sqlite3_busy_handler(db_, &EsperaOcupada::esperar, &espera_);
}

bool SqliteBackend::fileGone() const
{
    // The stat the schema check took a moment ago, for this same statement.
    if (seen_ && seenAt_.isValid() && seenAt_.nsecsElapsed() < 1000000) {
        const bool gone = seen_->st_dev != dev_ || seen_->st_ino != ino_;
        seen_.reset();
        return gone;
    }
    seen_.reset();
    dev_t dev;
    ino_t ino;
    return !fileIdentity(encodedFile_, dev, ino) || dev != dev_ || ino != ino_;
}

// A broken link (the file deleted or replaced under the open
// connection) fails every call: SQLite itself would go on reading and writing
// a deleted file without a word. The loss is reported once; once the file is
// back, a later call made outside any transaction opens it again and goes on; a transaction the loss cut
// short stays lost until the connection is opened again by its owner, so that
// its later statements never run on their own.
bool SqliteBackend::linkAlive(std::vector<Error> &errs, bool groupRead)
{
    if (broken_ && reopenAfterLoss())
        return true;
    // A read of a group was checked when the group's transaction started, a frame
    // at most before; anything else is checked now.
    if (db_ && !broken_ && !(groupRead && groupReadFresh()) && fileGone())
        broken_ = true;
    if (broken_) {
        releaseLostTransaction();
        errs.push_back(lostConnectionError(
            QStringLiteral("Se perdió la conexión con la base de datos \"%1\" (el archivo ya no está disponible).").arg(file_),
            kSource));
        return false;
    }
    if (!db_) {
        errs.push_back(lostConnectionError(QStringLiteral("La conexión con la base de datos no está abierta."), kSource));
        return false;
    }
    return true;
}

bool SqliteBackend::reopenAfterLoss()
{
    if (lostInTransaction_ || level_ != 0 || !QFileInfo::exists(file_))
        return false;
    BackendTarget target;
    target.kind = BackendTarget::Sqlite;
    target.sqliteFile = file_;
    std::vector<Error> ignored;
    if (open(target, 0, ignored))
        return true;
    file_ = target.sqliteFile;
    broken_ = true;
    return false;
}

Error SqliteBackend::engineError(int rc, const QString &message)
{
    const int primary = rc & 0xFF;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT
         || primary == SQLITE_READONLY)
        && (fileGone() || rc == SQLITE_READONLY_DBMOVED)) {
        broken_ = true;
        return lostConnectionError(QStringLiteral("Se perdió la conexión con la base de datos \"%1\" (%2).").arg(file_, message),
                                   kSource);
    }
    return sqliteEngineError(rc, file_, message, kSource);
}

bool SqliteBackend::prepare(const char *&p, const char *end, Sentencia &st, std::vector<Error> &errs)
{
    const char *tail = nullptr;
    sqlite3_stmt *prepared = nullptr;
    const int rc = sqlite3_prepare_v2(db_, p, int(end - p), &prepared, &tail);
    st.reset(prepared);
    if (rc != SQLITE_OK) {
        errs.push_back(engineError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_))));
        syncAfterFailure();
        return false;
    }
    // The engine ends its reading of a text at a NUL: what follows would never be read,
    // nor would the reading move on.
    if (!prepared && tail == p && p < end) {
        errs.push_back(nulOutsideALiteralError(kSource));
        return false;
    }
    p = tail ? tail : end;
    return true;
}

void SqliteBackend::describeColumns(sqlite3_stmt *st, ResultTable &t, ColumnFlags &typed)
{
    const int n = sqlite3_column_count(st);
    t.columns.resize(n);
    typed.resize(n);
    std::fill(typed.begin(), typed.end(), char(0));
    for (int c = 0; c < n; ++c) {
        ColumnInfo &ci = t.columns[c];
        ci.name = QString::fromUtf8(sqlite3_column_name(st, c));
        DeclaredType dt = typeForText();
        if (const char *decl = sqlite3_column_decltype(st, c)) {
            if (mapDeclaredType(QString::fromUtf8(decl), dt))
                typed[c] = 1;
        }
        ci.type = dt.type;
        ci.definedSize = dt.definedSize;
        ci.precision = dt.precision;
        ci.scale = dt.scale;
        const char *table = sqlite3_column_table_name(st, c);
        const char *origin = sqlite3_column_origin_name(st, c);
        if (table && origin) {
            ci.baseTable = QString::fromUtf8(table);
            ci.baseColumn = QString::fromUtf8(origin);
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db_, sqlite3_column_database_name(st, c), table, origin, nullptr,
                                              nullptr, &notNull, &pk, &autoinc) == SQLITE_OK) {
                ci.isKey = pk != 0;
                ci.nullable = notNull == 0;
            }
        }
    }
}

void SqliteBackend::syncAfterFailure()
{
    const bool held = level_ > 0;
    syncLevel();
    endedByFailure_ = held && level_ == 0;
    if (held && broken_ && level_ == 0)
        lostInTransaction_ = true;   // ended with the link: nothing after it runs on its own
}

bool SqliteBackend::transactionStands()
{
    if (!db_)
        return false;
    if (broken_) {
        releaseLostTransaction();
        return false;
    }
    syncLevel();
    return level_ > 0;
}

void SqliteBackend::releaseLostTransaction()
{
    if (!broken_ || !db_ || stepping_ || level_ == 0)
        return;
    endGroupRead();
    if (!sqlite3_get_autocommit(db_)) {
        for (auto &k : kept_)
            sqlite3_reset(k.second.statement.get());
        // Through the descriptors the engine still has: a file moved or deleted under it
        // is rolled back all the same, and a file put back is left as it was before.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    level_ = 0;
    lostInTransaction_ = true;
    endedByFailure_ = true;
}

void SqliteBackend::syncLevel()
{
    const bool autocommit = sqlite3_get_autocommit(db_) != 0;
    if (autocommit) {
        level_ = 0;
        if (holding_)
            endGroupRead();   // the engine ended it (a failure): nothing is kept
    } else if (level_ == 0 && !holding_) {
        level_ = 1;
    }
}

// A kept statement's description is read once and used again while the engine has
// not prepared the statement anew (after a schema change).
void SqliteBackend::describe(sqlite3_stmt *st, ResultTable &t, ColumnFlags &typed, Description *kept)
{
    const int prepared = kept ? sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) : -1;
    if (kept && kept->preparedAs == prepared && kept->columns.size() == sqlite3_column_count(st)) {
        t.columns = kept->columns;
        typed = kept->typed;
        return;
    }
    describeColumns(st, t, typed);
    if (kept) {
        kept->columns = t.columns;
        kept->typed = typed;
        kept->preparedAs = prepared;
    }
}

bool SqliteBackend::execute(sqlite3_stmt *st, StatementResult &out, std::vector<Error> &errs, Description *kept)
{
    // The columns are read after the first step: a kept statement whose table
    // changed since is prepared again by that step, with the columns as they now are.
    stepping_ = true;
    const auto stepped = qScopeGuard([this] { stepping_ = false; });
    int rc = sqlite3_step(st);
    const int n = rc == SQLITE_ROW || rc == SQLITE_DONE ? sqlite3_column_count(st) : 0;
    ResultTable &t = out.table;
    ColumnFlags typed;
    ColumnFlags isDate(n, 0);
    if (n > 0) {
        out.hasRows = true;
        describe(st, t, typed, kept);
        for (int c = 0; c < n; ++c)
            isDate[c] = isDateType(std::as_const(t.columns)[c].type);
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        t.beginRow();
        for (int c = 0; c < n; ++c) {
            sqlite3_value *v = sqlite3_column_value(st, c);
            const int kind = sqlite3_value_type(v);
            switch (kind) {
            case SQLITE_INTEGER:
                t.appendInteger(c, sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                t.appendReal(c, sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
                const int len = sqlite3_value_bytes(v);
                double serial;
                if (isDate[c] && parseIsoDate(p, len, serial))
                    t.appendDate(c, serial);
                else
                    t.appendUtf8(c, p, len);
                break;
            }
            case SQLITE_BLOB:
                t.appendText(c, QString::fromLatin1(static_cast<const char *>(sqlite3_value_blob(v)),
                                                    sqlite3_value_bytes(v)));
                break;
            default:
                t.appendNull(c);
                break;
            }
            if (!typed[c] && kind != SQLITE_NULL) {
                // An expression: its type is the storage class of its first value;
                // a text in the stored date form is a date (GETDATE(), DATEADD ...).
                DeclaredType dt = kind == SQLITE_INTEGER ? typeForInteger(sqlite3_value_int64(v))
                                  : kind == SQLITE_FLOAT ? typeForReal()
                                                         : typeForText();
                double serial;
                if (kind == SQLITE_TEXT && sqlite3_value_bytes(v) >= 19
                    && parseIsoDate(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v), serial)) {
                    dt = DeclaredType{adDBTimeStamp, 16, 23, 3};
                    isDate[c] = 1;
                }
                ColumnInfo &ci = t.columns[c];   // this result's own copy from here on
                ci.type = dt.type;
                ci.definedSize = dt.definedSize;
                ci.precision = dt.precision;
                typed[c] = 1;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        errs.push_back(engineError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_))));
        syncAfterFailure();
        return false;
    }
    t.finish();
    // Texts of expressions: the width is the longest value.
    for (int c = 0; c < n; ++c) {
        const ColumnInfo &ci = std::as_const(t.columns)[c];
        if (ci.baseTable.isEmpty() && ci.type == adVarWChar && ci.definedSize == 0) {
            qsizetype longest = 0;
            for (long r = 0; r < t.rowCount(); ++r)
                longest = std::max(longest, t.textLength(r, c));
            if (longest > 0)
                t.columns[c].definedSize = long(longest);   // copies the shared description once
        }
    }
    if (n == 0 && changesRows(st))
        out.affected = long(sqlite3_changes(db_));
    syncLevel();
    return true;
}

bool SqliteBackend::onlyTrivia(const char *p, const char *end, const QString &sql, std::vector<Error> &errs)
{
    while (p < end) {
        Sentencia st;
        std::vector<Error> ignored;
        if (!prepare(p, end, st, ignored) || st) {
            errs.push_back(makeError(102, QStringLiteral("42000"),
                                     QStringLiteral("El motor lee más de una sentencia en el texto de una sola; no se "
                                                    "ejecuta: %1").arg(sql),
                                     kSource));
            return false;
        }
    }
    return true;
}

bool SqliteBackend::runStatements(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs, bool one)
{
    if (!linkAlive(errs)) {
        endGroupRead();
        return false;
    }
    // The engine would read the text only up to a NUL (a literal holding one reaches it
    // as char(0)): nothing of it runs.
    const QByteArray text = sql.toUtf8();
    if (text.contains('\0')) {
        errs.push_back(nulOutsideALiteralError(kSource));
        endGroupRead();
        return false;
    }
    const char *p = text.constData();
    const char *end = p + text.size();
    while (p < end) {
        Sentencia st;
        if (!prepare(p, end, st, errs)) {
            endGroupRead();
            return false;
        }
        if (!st)
            continue;   // blanks or a comment
        // A text run as one statement that the engine reads as more (a comment it ends
        // elsewhere than its writer) runs none of them.
        if (one && !onlyTrivia(p, end, sql, errs)) {
            endGroupRead();
            return false;
        }
        beforeStatement(plainRead(st.get()));
        StatementResult r;
        if (!execute(st.get(), r, errs)) {
            endGroupRead();   // a box that tells the failure keeps no lock
            return false;
        }
        out.push_back(std::move(r));
    }
    return true;
}

bool SqliteBackend::runOne(const QString &sql, StatementResult &out, std::vector<Error> &errs)
{
    std::vector<StatementResult> results;
    const bool ok = runStatements(sql, results, errs, true);
    for (StatementResult &r : results) {
        if (r.affected >= 0)
            out.affected = (out.affected < 0 ? 0 : out.affected) + r.affected;
        if (r.hasRows && !out.hasRows) {
            out.hasRows = true;
            out.table = std::move(r.table);
        }
    }
    return ok;
}

bool SqliteBackend::runBound(const QString &sql, const std::vector<vb::Variant> &params, StatementResult &out,
                             std::vector<Error> &errs)
{
    const auto *known = keptFor(sql);
    if (!linkAlive(errs, known && known->second.plainRead)) {
        endGroupRead();
        return false;
    }
    auto *entry = keptFor(sql);   // again: a connection opened again keeps none
    if (!entry) {
        const QByteArray text = sql.toUtf8();
        const char *p = text.constData();
        Sentencia owned;
        if (!prepare(p, text.constData() + text.size(), owned, errs) || !owned
            || !onlyTrivia(p, text.constData() + text.size(), sql, errs)) {
            endGroupRead();
            return false;
        }
        if (kept_.size() >= kMaxKept)
            kept_.clear();
        const bool read = plainRead(owned.get());
        entry = &*kept_.emplace(sql, Kept{std::move(owned), {}, read}).first;
    }
    last_ = entry;
    Kept &kept = entry->second;
    sqlite3_stmt *st = kept.statement.get();
    beforeStatement(kept.plainRead);
    // The texts are bound in the engine's own encoding, as the statement's text is
    // handed to it, and stay here until the run is over.
    std::vector<QByteArray> texts;
    texts.reserve(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const vb::Variant &v = params[i];
        const int k = int(i + 1);
        switch (v.type()) {
        case vb::VarType::Empty:
        case vb::VarType::Null: sqlite3_bind_null(st, k); break;
        case vb::VarType::Boolean: sqlite3_bind_int(st, k, v.rawBool() ? 1 : 0); break;
        case vb::VarType::Integer:
        case vb::VarType::Long:
        case vb::VarType::Byte: sqlite3_bind_int64(st, k, v.rawLong()); break;
        case vb::VarType::Single:
        case vb::VarType::Double: sqlite3_bind_double(st, k, v.rawDouble()); break;
        case vb::VarType::Currency: sqlite3_bind_double(st, k, v.rawCurrency().toDouble()); break;
        case vb::VarType::Date:
            texts.push_back(formatIsoDate(v.rawDate()).toUtf8());
            sqlite3_bind_text(st, k, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
            break;
        default:
            texts.push_back((v.isString() ? v.rawString() : v.toString()).toUtf8());
            sqlite3_bind_text(st, k, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
            break;
        }
    }
    const bool ok = execute(st, out, errs, &kept.description);
    // Read locks and the bound texts go with the run, not with the kept statement.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!ok)
        endGroupRead();   // a box that tells the failure keeps no lock
    return ok;
}

// The statement kept for `sql`, or null. A program runs one statement many times
// over, with the text of one kept translation (the same string): the last one run
// is found without hashing its text.
std::pair<const QString, Kept> *SqliteBackend::keptFor(const QString &sql)
{
    if (last_ && last_->first.constData() == sql.constData() && last_->first.size() == sql.size())
        return last_;
    const auto found = kept_.find(sql);
    return found == kept_.end() ? nullptr : &*found;
}

bool SqliteBackend::execSimple(const char *sql, std::vector<Error> &errs)
{
    if (!linkAlive(errs))
        return false;
    char *msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        errs.push_back(engineError(sqlite3_extended_errcode(db_), QString::fromUtf8(msg ? msg : sqlite3_errstr(rc))));
        sqlite3_free(msg);
        syncAfterFailure();
        releaseLostTransaction();
        return false;
    }
    return true;
}

// The engine's transaction alone: the levels above it are the connection's (TranCount).
bool SqliteBackend::begin(std::vector<Error> &errs)
{
    endGroupRead();
    if (!execSimple("BEGIN IMMEDIATE", errs))
        return false;
    level_ = 1;
    return true;
}

bool SqliteBackend::commit(std::vector<Error> &errs)
{
    endedByFailure_ = false;
    endGroupRead();
    if (!linkAlive(errs))
        return false;
    syncLevel();
    if (level_ == 0) {
        errs.push_back(noTransactionError(true, kSource));
        return false;
    }
    // A COMMIT the engine refused while it still holds the transaction (another
    // connection's read it gave up waiting for) leaves it to its owner: a caller's
    // RollbackTrans, or the batch that began it (the connection rolls that back).
    if (!execSimple("COMMIT", errs))
        return false;
    level_ = 0;
    return true;
}

bool SqliteBackend::rollback(std::vector<Error> &errs)
{
    endedByFailure_ = false;
    endGroupRead();
    if (!linkAlive(errs))
        return false;
    syncLevel();
    if (level_ == 0) {
        errs.push_back(noTransactionError(false, kSource));
        return false;
    }
    if (!execSimple("ROLLBACK", errs))
        return false;
    level_ = 0;
    return true;
}

QStringList SqliteBackend::names(const QString &tableName, const QString &tableType, QStringList *types,
                                 std::vector<Error> &errs)
{
    StatementResult r;
    const vb::Variant name = tableName.isEmpty() ? vb::Variant::null() : vb::Variant(tableName);
    const vb::Variant type = tableType.isEmpty() ? vb::Variant::null() : vb::Variant(tableType);
    QStringList out;
    if (!runPrepared(QStringLiteral("SELECT name, CASE type WHEN 'view' THEN 'VIEW' ELSE 'TABLE' END AS kind "
                                    "FROM sqlite_master WHERE type IN ('table', 'view') "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                    "AND (?1 IS NULL OR name = ?1 COLLATE NOCASE) "
                                    "AND (?2 IS NULL OR kind = ?2 COLLATE NOCASE) ORDER BY kind, name"),
                     {name, type}, r, errs))
        return out;
    for (long i = 0; i < r.table.rowCount(); ++i) {
        out << r.table.cell(i, 0).toString();
        if (types)
            *types << r.table.cell(i, 1).toString();
    }
    return out;
}

bool SqliteBackend::tables(const QString &tableName, const QString &tableType, StatementResult &out,
                           std::vector<Error> &errs)
{
    const size_t before = errs.size();
    QStringList types;
    const QStringList list = names(tableName, tableType, &types, errs);
    if (errs.size() != before)
        return false;
    ResultTable &t = out.table;
    for (const char *col : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}) {
        ColumnInfo ci;
        ci.name = QLatin1String(col);
        ci.type = adVarWChar;
        ci.definedSize = 128;
        t.columns.push_back(ci);
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        t.beginRow();
        t.appendNull(0);
        t.appendNull(1);
        t.appendText(2, list[i]);
        t.appendText(3, types[i]);
    }
    t.finish();
    out.hasRows = true;
    return true;
}

bool SqliteBackend::columns(const QString &tableName, const QString &columnName, StatementResult &out,
                            std::vector<Error> &errs)
{
    const size_t before = errs.size();
    const QStringList list = names(tableName, QString(), nullptr, errs);
    if (errs.size() != before)
        return false;
    ResultTable &t = out.table;
    const struct { const char *name; int type; long size; } layout[] = {
        {"TABLE_NAME", adVarWChar, 128}, {"COLUMN_NAME", adVarWChar, 128}, {"ORDINAL_POSITION", adInteger, 4},
        {"DATA_TYPE", adUnsignedSmallInt, 2}, {"CHARACTER_MAXIMUM_LENGTH", adInteger, 4}, {"IS_NULLABLE", adBoolean, 2},
    };
    for (const auto &l : layout) {
        ColumnInfo ci;
        ci.name = QLatin1String(l.name);
        ci.type = l.type;
        ci.definedSize = l.size;
        t.columns.push_back(ci);
    }
    for (const QString &table : list) {
        StatementResult info;
        std::vector<Error> ignored;   // a view over a missing table has no column list
        if (!runPrepared(QStringLiteral("SELECT cid, name, type, \"notnull\" FROM pragma_table_info(?1) "
                                        "WHERE ?2 IS NULL OR name = ?2 COLLATE NOCASE ORDER BY cid"),
                         {vb::Variant(table), columnName.isEmpty() ? vb::Variant::null() : vb::Variant(columnName)},
                         info, ignored))
            continue;
        const ResultTable &r = info.table;
        for (long i = 0; i < r.rowCount(); ++i) {
            DeclaredType dt = typeForText();
            mapDeclaredType(r.cell(i, 2).toString(), dt);
            t.beginRow();
            t.appendText(0, table);
            t.appendText(1, r.cell(i, 1).toString());
            t.appendInteger(2, r.cell(i, 0).toLong() + 1);
            t.appendInteger(3, dt.type);
            if (isTextType(dt.type))
                t.appendInteger(4, dt.definedSize);
            else
                t.appendNull(4);
            t.appendInteger(5, r.cell(i, 3).toLong() == 0 ? 1 : 0);
        }
    }
    t.finish();
    out.hasRows = true;
    return true;
}

QStringList SqliteBackend::primaryKey(const QString &table)
{
    StatementResult r;
    std::vector<Error> errs;
    QStringList out;
    if (!runPrepared(QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"),
                     {vb::Variant(table)}, r, errs))
        return out;
    for (long i = 0; i < r.table.rowCount(); ++i)
        out << r.table.cell(i, 0).toString();
    return out;
}

} // namespace

int EsperaOcupada::esperar(void *self, int attempt)
{
    auto *e = static_cast<EsperaOcupada *>(self);
    if (e->porSentencia) {
        // The SQLite driver asks the engine again after its wait: one wait for the
        // statement, started at its first busy moment, given up once.
        if (e->agotada)
            return 0;
        if (!e->desde.isValid())
            e->desde.start();
    } else if (attempt == 0) {
        e->desde.start();
    }
    const qint64 waited = e->desde.elapsed();
    if (waited >= e->timeoutMs || (waited >= kBusyWaitNoticeMs && busyWaitHook() && !busyWaitHook()(waited))) {
        e->agotada = e->porSentencia;   // the time is up or the user gave up
        return 0;
    }
    QThread::msleep(attempt < 10 ? 5 : 25);
    return 1;
}

void EsperaOcupada::nuevaSentencia()
{
    desde.invalidate();
    agotada = false;
}

int timeoutMsDe(long seconds)
{
    // 0 waits without limit, as a command time-out of 0 does.
    return seconds <= 0 || seconds > 2000000 ? 2000000000 : int(seconds * 1000);
}

QString prepareCollationOrder(const QString &file, long timeoutSeconds, long &native)
{
    // A connection of its own, closed while the caller's holds the file: the engine
    // keeps the locks of the process's other connections to it (one engine in the
    // process), and the caller holds the program's descriptors.
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    const auto cerrar = qScopeGuard([&] { sqlite3_close_v2(db); });
    if (rc != SQLITE_OK || !tsql::registerSqliteExtensions(db, runtimeClock)) {
        native = rc != SQLITE_OK ? rc : sqlite3_extended_errcode(db);
        return QStringLiteral("No se abre la base de datos \"%1\": no se pudo ver el orden de sus índices (%2).")
            .arg(file, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    EsperaOcupada espera;
    espera.timeoutMs = timeoutMsDe(timeoutSeconds);
    sqlite3_busy_handler(db, &EsperaOcupada::esperar, &espera);
    return ordenDeIntercalacion(db, file, native);
}

std::unique_ptr<Backend> makeSqliteBackend()
{
    return std::make_unique<SqliteBackend>();
}

void pauseReadGroups()
{
    if (readGroupPauses++ > 0)
        return;
    // A connection waiting inside its own statement keeps its transaction until
    // that statement is over (it holds no lock yet: it waits for one).
    const std::vector<SqliteBackend *> holding = holdingGroups();
    for (SqliteBackend *b : holding)
        b->endGroupRead(false);
}

void resumeReadGroups() { readGroupPauses = std::max(0, readGroupPauses - 1); }

} // namespace ado::detail
