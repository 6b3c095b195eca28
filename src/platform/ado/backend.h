#pragma once
// The engines behind a Connection. A back end runs one statement at a time in its
// own dialect and hands back a whole result; the Connection does the T-SQL
// translation, the error list, the trace and the recordset building.
#include "platform/ado/ado.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace ado::detail {

// A fully read result. Cells are kept by column so that large results stay compact;
// Variants are made only when a field is read.
class ResultTable {
public:
    // Shared (implicitly) with the description a kept statement remembers and
    // with the results read before: a result copies them only when it changes
    // one (an expression's type read from its first value).
    QList<ColumnInfo> columns;

    int columnCount() const { return int(columns.size()); }
    long rowCount() const { return rows_; }
    vb::Variant cell(long row, int column) const;
    // A cell as a list shows it, valueText(cell()): a text read straight from the
    // store, no value made for it; `trimBlanks` leaves out the spaces at either
    // end (vb::Trim) without a copy of the untrimmed text.
    QString cellText(long row, int column, bool trimBlanks = false) const;
    void setCell(long row, int column, const vb::Variant &value);

    // Appending rows while reading a result: begin, then one value per column.
    void beginRow();
    void append(int column, const vb::Variant &value);
    void appendNull(int column);
    void appendText(int column, const QString &text);
    void appendInteger(int column, qint64 value);
    void appendReal(int column, double value);
    // A UTF-8 text straight from the engine (no QString made for ASCII texts).
    void appendUtf8(int column, const char *data, qsizetype length);
    // A date as a day serial (vb::DateValue::serial).
    void appendDate(int column, double serial);
    // Ends the reading: releases the spare capacity of the stores.
    void finish();
    void removeRow(long row);

    bool isNull(long row, int column) const;
    qsizetype textLength(long row, int column) const;   // -1 when the cell holds no text
    size_t memoryUsed() const;                          // bytes held by the stores

    struct Column;                      // storage of one column (defined in the .cpp)
    ResultTable();
    ~ResultTable();
    ResultTable(ResultTable &&) noexcept;
    ResultTable &operator=(ResultTable &&) noexcept;
private:
    std::vector<std::unique_ptr<Column>> store_;
    long rows_ = 0;
};

struct StatementResult {
    bool hasRows = false;               // the statement returned a result (possibly empty)
    ResultTable table;
    long affected = -1;                 // rows changed by INSERT/UPDATE/DELETE, -1 otherwise
};

class Backend {
public:
    virtual ~Backend() = default;
    // Opens the target. On failure appends to errs (Number, NativeError, SQLState, Description).
    virtual bool open(const BackendTarget &target, long timeoutSeconds, std::vector<Error> &errs) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString dbmsName() const = 0;          // "SQLite", "Microsoft SQL Server", ...
    // True when statements must go through the T-SQL adapter first (the engine is SQLite).
    virtual bool needsTsqlAdapter() const = 0;
    // False when the engine is SQLite but the SQL Server functions and the SQLSRV
    // collation are missing on it: the adapter then writes no collation clause.
    virtual bool hasSqlServerCollation() const { return true; }
    virtual void setCommandTimeout(long seconds) = 0;

    // Runs one statement. False on failure, with the errors appended.
    virtual bool run(const QString &sql, StatementResult &out, std::vector<Error> &errs) = 0;
    // Runs a text the server takes as one batch (SQL Server: several statements,
    // T-SQL transactions). One result per statement that produced one.
    virtual bool runBatch(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs) = 0;

    // The engine's own transaction: begin opens it, commit and rollback end it. Levels
    // above it (BEGIN TRANSACTION inside a transaction) are counted by the connection
    // (TranCount), the same for every back end; a back end is never asked to begin
    // while it holds one.
    virtual bool begin(std::vector<Error> &errs) = 0;
    virtual bool commit(std::vector<Error> &errs) = 0;
    virtual bool rollback(std::vector<Error> &errs) = 0;
    // Whether the engine holds a transaction of this connection now: the one answer the
    // connection's count of levels and its owner both take. The engine can end a
    // transaction by itself at a statement that fails (SQLite on an I/O error, a full
    // disk, an interrupt or a trigger's RAISE(ROLLBACK); SQL Server on a deadlock or a
    // trigger's ROLLBACK), and a lost link ends it too: the back end's own note is put
    // in step with the engine first wherever a statement failed since the engine was
    // last asked, so that the question costs a statement only after a failure. False
    // once the link is lost: what the transaction held is gone with it.
    virtual bool transactionStands() = 0;
    // Whether the statement that failed last ended the transaction the connection held
    // when it began (asked once after a failure; every statement sent after it would
    // run on its own and stay).
    virtual bool failureEndedTransaction() { return false; }

    // Runs one statement in the engine's own dialect with "?" placeholders bound to
    // the values, in order (updatable recordsets write through it).
    virtual bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params,
                             StatementResult &out, std::vector<Error> &errs);
    // True when runPrepared keeps the statement prepared for the next run of the same
    // text: the connection then runs statements that differ only in their literals
    // as one statement with the literals bound.
    virtual bool keepsPreparedStatements() const { return false; }
    // Reads that follow share one read transaction of the engine, until the group is
    // ended (see Connection::beginReadGroup). Engines that keep no such thing ignore it.
    virtual void setReadGroup(bool) {}
    // Whether the database's schema changed since this was last asked (by another
    // connection, or by this one outside the adapter): what the adapter keeps of the
    // schema and its translations is then out of date. Cheap: asked before every
    // statement the adapter runs.
    virtual bool schemaChanged() { return false; }

    // Schema rows in the column layouts documented on Connection::OpenSchema.
    virtual bool tables(const QString &tableName, const QString &tableType, StatementResult &out, std::vector<Error> &errs) = 0;
    virtual bool columns(const QString &tableName, const QString &columnName, StatementResult &out, std::vector<Error> &errs) = 0;

    // The key columns of a table (primary key), for updatable recordsets; empty: none known.
    virtual QStringList primaryKey(const QString &table) = 0;
    virtual qint64 lastInsertId() = 0;
};

std::unique_ptr<Backend> makeSqliteBackend();
// While pauses are made (ReadGroupPause), no back end of the process keeps a read
// group's transaction: those kept are ended at the first pause.
void pauseReadGroups();
void resumeReadGroups();
std::unique_ptr<Backend> makeOdbcBackend();
// The engine for a target: SQLite or ODBC.
std::unique_ptr<Backend> makeBackend(const BackendTarget &target);

// What Connection::Open makes its engine with. Empty (the default): makeBackend.
// Tests plug decorators in here (a back end whose link can be cut).
using BackendFactory = std::function<std::unique_ptr<Backend>(const BackendTarget &)>;
BackendFactory backendFactory();
void setBackendFactory(BackendFactory factory);

// Maps an engine failure to the ADO number the program tests, from the native number
// and SQL state ("08S01"/"08003" lost connection -> -2147467259 with native 11 ...).
long adoNumberFor(long nativeError, const QString &sqlState);

// The failures the program's SQL Server functions raise on SQLite carry SQL Server's
// messages; this gives their SQL Server number and state (245 conversion to int, 241
// no date ...). False for any other message.
bool serverErrorOfMessage(const QString &message, long &native, QString &sqlState);

// Puts the indexes of the database file `file` in the SQLSRV collation's order
// (tsql::reindexForCollation) through a connection of its own, waiting for the file up
// to `timeoutSeconds` (0: without limit) as a write waits: for a connection through
// the SQLite ODBC driver, before its session runs anything. Empty, or why the file
// must not be used, naming it, with its native number in `native`.
QString prepareCollationOrder(const QString &file, long timeoutSeconds, long &native);

// The hook of setBusyWaitHook (ado.h).
BusyWaitHook &busyWaitHook();

// The wait for a database another connection holds locked, as an engine's busy handler
// (sqlite3_busy_handler(db, &EsperaOcupada::esperar, &espera)): short sleeps up to the
// command time-out; after a second the busy-wait hook shows it and may give up.
// `porSentencia`: one wait for a whole statement, from its first busy moment, however
// often the engine is asked again (nuevaSentencia before each statement).
struct EsperaOcupada {
    QElapsedTimer desde;
    int timeoutMs = 30000;
    bool porSentencia = false;
    bool agotada = false;
    static int esperar(void *self, int attempt);
    void nuevaSentencia();
};
// A command time-out in seconds as the wait's milliseconds (0: without limit).
int timeoutMsDe(long seconds);

// An error list entry with its Number from adoNumberFor.
Error makeError(long nativeError, const QString &sqlState, const QString &description, const QString &source);
// The entry of a lost link: -2147467259, native 11, "08S01".
Error lostConnectionError(const QString &description, const QString &source);
// SQL Server's refusal of a COMMIT (3902) or ROLLBACK (3903) TRANSACTION with no
// transaction to end.
Error noTransactionError(bool commit, const QString &source);
// SQL Server's refusal (6401) of a ROLLBACK TRANSACTION whose name is neither the
// outermost transaction's nor a savepoint's: nothing is undone.
Error unknownTransactionNameError(const QString &name, const QString &source);
// The refusal of a statement text with a NUL outside every literal: an engine, a driver
// or a tool on the way may end the text there and run what came before it alone.
Error nulOutsideALiteralError(const QString &source);
// The SQLite engine's failure of its file, as the embedded engine reports it whatever
// the way to the engine: a lock waited out (BUSY, LOCKED: HYT00) and a file the engine
// could not read or write (IOERR, CORRUPT, CANTOPEN, NOTADB: -2147467259, which the data
// layer answers by opening the connection again and running the statement once more),
// each naming the database file, the engine's text said in Spanish. `code`: the
// engine's result code; nothing for any other.
std::optional<Error> sqliteFileError(int code, const QString &file, const QString &engineText, const QString &source);
// Any failure of the SQLite engine as the embedded engine reports it, whatever the way
// to the engine: a constraint as SQL Server's number (2627 duplicate key, 515 NULL, 547
// any other, a trigger's RAISE with a server message its number), a missing table or
// column in Spanish (208, 207), another statement error 102, a failure of the file as
// sqliteFileError, any other the engine's code with its text in Spanish where it has
// one. `code`: the engine's result code, extended or primary (a driver gives the
// primary one; a constraint's kind is then read from the engine's text).
Error sqliteEngineError(int code, const QString &file, const QString &engineText, const QString &source);

// Why the embedded database `file` must not be opened, as a message naming the file:
// something other than a regular file stands in its place, or one of the engine's
// side files beside it (-journal, -wal, -shm) that exists is not a regular file (a
// pipe, a folder, a link) or belongs to neither the database's owner nor this user.
// The engine would wait on a pipe for ever, or write through a link. Empty when it
// may be opened. The error of such a refusal carries nativeRefusedFile.
QString refusedDatabaseFile(const QString &file);

struct ArchivoRetenido;

// An embedded database file held open for reading beside the engine, with its
// wal-index (its "-shm") once asked for. The engine's locks are the process's locks
// on those files, and closing any descriptor of one of them drops them all: so every
// connection of the process to one file (the embedded engine's and the SQLite ODBC
// driver's, whatever names the driver) shares these descriptors, closed only when the
// last of them lets go, after its connection has closed.
class DescriptorCompartido {
public:
    DescriptorCompartido() = default;
    ~DescriptorCompartido() { soltar(); }
    DescriptorCompartido(const DescriptorCompartido &) = delete;
    DescriptorCompartido &operator=(const DescriptorCompartido &) = delete;

    // The file's descriptor (-1 when it cannot be opened or is not a regular file).
    int tomar(const QString &file);
    void soltar();
    int fd() const { return fd_; }
    // The descriptor of the file's wal-index, opened at the first call (-1 while there
    // is none); with `deNuevo`, opened again when another file now stands at its name
    // (the one held before stays open while the database file is held).
    int indiceWal(bool deNuevo);

private:
    int fd_ = -1;
    ArchivoRetenido *entrada_ = nullptr;
    std::pair<dev_t, ino_t> clave_{};
};

// The schema version of an embedded database file as its header and the engine's
// wal-index tell it, read without a statement: in a rollback-journal file the header's
// schema cookie; in a WAL file the wal-index's change counter, and only when that moved,
// the cookie as `cookie` reads it (a statement: PRAGMA schema_version).
class SchemaWatch {
public:
    SchemaWatch() = default;
    ~SchemaWatch() { stop(); }
    SchemaWatch(const SchemaWatch &) = delete;
    SchemaWatch &operator=(const SchemaWatch &) = delete;

    void watch(const QString &file);
    void stop();
    // Whether the schema changed since the last call (false on the first one). With
    // `file`, a stat of the database file just taken: a rollback-journal file whose
    // modification time, change time and size stayed as they were when its header was
    // last read (well after its last write) is not read again, but only where its
    // times move at every write (a local file system keeping fractions of a second, as
    // this file's times showed); anywhere else the header is read at every call.
    // `enTransaccion`: the connection is inside a transaction, whose snapshot (and
    // cookie) may be older than the file; the wal-index's counter is then not taken
    // as seen, so that a change made after the snapshot is found at a later statement.
    bool changed(const std::function<std::optional<quint32>()> &cookie, const struct stat *file = nullptr,
                 bool enTransaccion = false);
    // The file was a WAL file when its header was last read.
    bool enWal() const { return wal_; }

private:
    DescriptorCompartido header_;     // the database file and its -shm, read only
    bool known_ = false;
    quint32 cookie_ = 0;
    quint32 walChange_ = 0;
    bool walKnown_ = false;
    bool walEnTransaccion_ = false;   // the counter was seen inside a transaction
    bool wal_ = false;
    // The file as its header was last read, and the wall clock then (nanoseconds).
    qint64 mtime_ = 0, ctime_ = 0, size_ = -1, readAt_ = 0;
    bool tiemposLocales_ = false;   // a local file system that keeps fine times
    bool tiemposFinos_ = false;     // this file's times have shown a fraction of a second
};

} // namespace ado::detail
