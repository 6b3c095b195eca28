#pragma once
// The program's data-access objects, shaped like ADO: Connection, Recordset,
// Fields, the connection's Errors list and schema queries, over two back ends:
// the embedded SQLite engine and unixODBC (SQL Server through FreeTDS, any ODBC
// source). Statements are written in SQL Server's dialect; on SQLite they pass
// through the T-SQL adapter (tsql_adapter.h).
//
// Failures: like ADO, a failing call fills the connection's Errors list (one entry
// per provider message) and throws vb::VbError carrying the first entry's Number,
// Description and Source (NativeError and SQLState too). A script of several
// statements runs to its end as on SQL Server; every failed statement adds its
// entries, and the call throws after the last statement when any failed.
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// The C library's EOF macro would swallow Recordset::EOF(). <cstdio> is included
// first so that a later include cannot bring the macro back.
#ifdef EOF
#undef EOF
#endif

namespace ado {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2, adStateExecuting = 4, adStateFetching = 8 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum CommandTypeEnum { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4, adCmdUnknown = 8, adExecuteNoRecords = 128 };
enum IsolationLevelEnum {
    adXactUnspecified = -1, adXactChaos = 16, adXactReadUncommitted = 256, adXactBrowse = 256,
    adXactReadCommitted = 4096, adXactCursorStability = 4096, adXactRepeatableRead = 65536,
    adXactSerializable = 1048576, adXactIsolated = 1048576,
};
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };

// Field type codes as ADO reports them.
enum DataTypeEnum {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6,
    adDate = 7, adBSTR = 8, adError = 10, adBoolean = 11, adVariant = 12, adDecimal = 14,
    adTinyInt = 16, adUnsignedTinyInt = 17, adUnsignedSmallInt = 18, adUnsignedInt = 19,
    adBigInt = 20, adUnsignedBigInt = 21, adFileTime = 64, adGUID = 72, adBinary = 128,
    adChar = 129, adWChar = 130, adNumeric = 131, adDBDate = 133, adDBTime = 134,
    adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202,
    adLongVarWChar = 203, adVarBinary = 204, adLongVarBinary = 205,
};

// ADO and provider error numbers the program tests.
enum AdoErrorNumber : long {
    adErrOperationNotAllowedWhenClosed = 3704,  // object closed
    adErrObjectClosed = 3704,
    adErrInvalidConnection = 3709,              // connection closed or invalid
    adErrObjectOpen = 3705,                     // already open
    adErrNoCurrentRecord = 3021,                // BOF or EOF
    adErrItemNotFound = 3265,                   // no such field
    adErrInvalidArgument = 3001,
    adErrFeatureNotAvailable = 3251,
    adErrOperationNotAllowedInContext = 3219,
    adErrProviderNotFound = 3706,
    adErrUnspecified = -2147467259,             // E_FAIL: the provider failed (lost connection among others)
    adErrSyntax = -2147217900,                  // DB_E_ERRORSINCOMMAND: the statement failed on the server
    adErrIntegrityViolation = -2147217873,      // DB_E_INTEGRITYVIOLATION: duplicate key, constraint
    adErrNoSuchTable = -2147217865,             // DB_E_NOTABLE
    adErrTimeout = -2147217871,                 // DB_E_ABORTLIMITREACHED: time-out expired
    adErrLoginFailed = -2147217843,             // DB_SEC_E_AUTH_FAILED
};

// Native (server) error numbers the program branches on.
enum NativeErrorNumber : long {
    nativeLostConnection = 11,     // general network error
    nativeTruncation = 8152,       // string or binary data would be truncated
    nativeDuplicateKey = 2627,     // violation of a primary key or unique constraint
    nativeConstraint = 547,        // foreign key or check constraint
    nativeNotice = 265929,         // informational message (e.g. a changed language)
    nativeRefusedFile = 5120,      // the database's file, or a side file beside it, may not be opened
};

struct Error {
    long Number = 0;
    long NativeError = 0;
    QString SQLState;
    QString Description;
    QString Source;
};

// The entry as the failure of a call, as an error handler receives it.
vb::ErrObject toErrObject(const Error &e);

class Errors {
public:
    int Count() const { return int(items_.size()); }
    const Error &Item(int index) const;          // 0-based; out of range -> error 3265
    const Error &operator[](int index) const { return Item(index); }
    void Clear() { items_.clear(); }
    void Add(Error e) { items_.push_back(std::move(e)); }
    bool isEmpty() const { return items_.empty(); }
private:
    std::vector<Error> items_;
};

class Connection;
class Recordset;
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;

// One column of a recordset, bound to the recordset's current row.
class Field {
public:
    QString Name() const;
    vb::Variant Value() const;               // BOF/EOF -> error 3021
    // The value as a list shows it: "" for Null, a Boolean in the regional words
    // ("Verdadero"/"Falso" in Spanish), anything else as CStr gives it. A text
    // is read straight from the buffered result, no Variant made for it.
    QString Text() const;                    // BOF/EOF -> error 3021
    QString TrimmedText() const;             // Text() without the spaces at either end (Trim)
    void setValue(const vb::Variant &v);     // in AddNew or edit mode of an updatable recordset
    int Type() const;                        // DataTypeEnum
    long DefinedSize() const;                // declared width (varchar(4) -> 4); numbers: byte size
    long ActualSize() const;                 // length of the current value (characters for texts)
    int Precision() const;
    int NumericScale() const;
    vb::Variant OriginalValue() const;
private:
    friend class Recordset;
    friend class Fields;
    Field(const Recordset *rs, int index) : rs_(rs), index_(index) {}
    const Recordset *rs_;
    int index_;
};

class Fields {
public:
    int Count() const;
    Field Item(int index) const;             // out of range -> error 3265
    Field Item(const QString &name) const;   // case ignored; missing -> error 3265
    Field Item(QLatin1StringView name) const;   // the same, without a text made for the name
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString &name) const { return Item(name); }
    int indexOf(const QString &name) const;  // -1 when missing
    int indexOf(QLatin1StringView name) const;
private:
    friend class Recordset;
    explicit Fields(const Recordset *rs) : rs_(rs) {}
    const Recordset *rs_;
};

// Column metadata of a result.
struct ColumnInfo {
    QString name;            // as the statement names it (alias, unqualified name)
    int type = adVarChar;    // DataTypeEnum
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
    QString baseTable;       // table the column comes from, when known
    QString baseColumn;
    bool isKey = false;
    bool nullable = true;
};

// A client-side, fully buffered recordset. Updatable (AddNew/Update/Delete) when
// opened with an optimistic or pessimistic lock on a statement over one table.
class Recordset : public vb::Object, public std::enable_shared_from_this<Recordset> {
public:
    Recordset();
    ~Recordset() override;
    static RecordsetPtr create() { return std::make_shared<Recordset>(); }
    QString typeName() const override { return QStringLiteral("Recordset"); }

    void Open(const QString &source, const ConnectionPtr &activeConnection,
              int cursorType = adOpenForwardOnly, int lockType = adLockReadOnly, long options = -1);
    // Opens this (closed) recordset on a copy of the rows of `other`, an open
    // recordset: read only and forward only, at its first row, with the same
    // fields, source and connection. Nothing is run and nothing is traced.
    void OpenCopyOf(const Recordset &other);
    void Close();                            // closed -> error 3704
    int State() const;
    bool BOF() const;
    bool EOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();                         // at EOF -> error 3021
    void MovePrevious();
    void Move(long numRecords);
    long RecordCount() const;
    long AbsolutePosition() const;           // 1-based; -1/-2/-3 at unknown/BOF/EOF as ADO
    void setAbsolutePosition(long pos);
    Fields fields() const { return Fields(this); }
    Field operator[](const QString &name) const { return fields().Item(name); }
    Field operator[](int index) const { return fields().Item(index); }
    QString Source() const;
    ConnectionPtr ActiveConnection() const;
    int CursorType() const;
    int LockType() const;

    void AddNew();
    void Update();                           // writes the pending row to the table
    void CancelUpdate();
    void Delete();                           // deletes the current row in the table
    bool isEditing() const;

    // Rows [from the current row] as a column-major table (GetRows(-1) = all).
    std::vector<std::vector<vb::Variant>> GetRows(long rows = -1);

    // Internal access for the back ends and fields.
    struct Data;
    Data &data() { return *d_; }
    const Data &data() const { return *d_; }
private:
    std::unique_ptr<Data> d_;
};

// Statement trace: every text handed to Execute or Recordset::Open, as the program
// built it (before any rewriting for the back end). Used by tests.
using StatementTrace = std::function<void(const QString &statement)>;
void setStatementTrace(StatementTrace trace);  // empty function: off

// A statement waiting for a database that another connection holds locked: the
// wait calls the hook every few milliseconds once it has lasted a second, with
// the milliseconds waited so far; the hook shows the wait and returns false when
// the user gives up (the statement then fails as locked). Without a hook, or
// while it returns true, the wait lasts up to the command time-out.
using BusyWaitHook = std::function<bool(qint64 waitedMs)>;
void setBusyWaitHook(BusyWaitHook hook);   // empty function: off
// Milliseconds a wait lasts before the hook is called.
inline constexpr qint64 kBusyWaitNoticeMs = 1000;
// The longest a read group keeps one read transaction before its next read
// starts another.
inline constexpr qint64 kReadGroupMs = 16;

// While one lives, no connection of the process keeps a read group's transaction
// (Connection::beginReadGroup): those kept end when it is made, and none starts
// until the last one ends. The window's turn in a yield, a box or a dialog is
// made inside one, so that what the user does then, and other users' writes,
// meet no lock a group of this program keeps.
class ReadGroupPause {
public:
    ReadGroupPause();
    ~ReadGroupPause();
    ReadGroupPause(const ReadGroupPause &) = delete;
    ReadGroupPause &operator=(const ReadGroupPause &) = delete;
};

class Connection : public vb::Object, public std::enable_shared_from_this<Connection> {
public:
    Connection();
    ~Connection() override;
    static ConnectionPtr create() { return std::make_shared<Connection>(); }
    QString typeName() const override { return QStringLiteral("Connection"); }

    QString ConnectionString() const;
    void setConnectionString(const QString &s);
    long ConnectionTimeout() const;
    void setConnectionTimeout(long seconds);
    long CommandTimeout() const;
    void setCommandTimeout(long seconds);
    int CursorLocation() const;
    void setCursorLocation(int location);
    QString DefaultDatabase() const;
    void setDefaultDatabase(const QString &name);
    long IsolationLevel() const;
    void setIsolationLevel(long level);
    QString Provider() const;                 // as given in the connection string

    // Opens with the given (or the stored) connection string. Failure: Errors filled, throws.
    void Open(const QString &connectionString = QString(), const QString &userId = QString(),
              const QString &password = QString(), long options = -1);
    void Close();                             // closed -> error 3704
    int State() const;

    // Runs a statement (or a script of several). Returns an open recordset when the
    // (first) statement returns rows, else a closed one. recordsAffected gets the rows
    // changed by the statements that change rows (-1 when none did).
    RecordsetPtr Execute(const QString &commandText, long *recordsAffected = nullptr,
                         long options = adCmdText);

    // A run of reads (a list's look-ups, one a row) made between beginReadGroup and
    // endReadGroup share one read transaction of the embedded engine instead of
    // taking and leaving the file's shared lock for each: the texts run are the
    // same. A statement that writes, a transaction, a failure, a pause
    // (ReadGroupPause) and a frame's time (kReadGroupMs) end the shared one first;
    // a later read starts another. Other users' writes wait for it no longer than
    // for a long statement. Over ODBC the group does nothing.
    void beginReadGroup();
    void endReadGroup();

    long BeginTrans();                        // nesting level
    void CommitTrans();
    void RollbackTrans();
    // Asked after a statement failed, never on the way of one that succeeded: whether
    // the engine still holds a transaction of this connection, begun by BeginTrans or
    // by a BEGIN TRANSACTION statement. The engine ends one by itself at some failures
    // (an I/O error, a full disk, a trigger's ROLLBACK, a deadlock): every statement
    // sent after that runs on its own and stays. False when the connection is closed.
    bool transactionStands();

    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE"/"VIEW");
    // criteria {catalog, schema, table, type}, empty Variant = no restriction.
    // adSchemaColumns: TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE,
    // CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE; criteria {catalog, schema, table, column}.
    RecordsetPtr OpenSchema(int schema, const QList<vb::Variant> &criteria = {});

    Errors &errors() { return errors_; }
    const Errors &errors() const { return errors_; }

    // Stored procedures for engines that have none (SQLite, also through ODBC): EXEC
    // name runs `body`, T-SQL in which each of `parameters` ("@Campo") stands for the
    // value passed. Every connection starts with the family database's procedures
    // (sp1_getCfg); an unknown name fails as SQL Server's error 2812.
    void registerProcedure(const QString &name, const QStringList &parameters, const QString &body);

    // Which engine answers: "SQLite" for the embedded database, otherwise the ODBC
    // DBMS name ("Microsoft SQL Server", "SQLite", "Oracle" ...). Empty when closed.
    QString backendName() const;

    struct Impl;
    Impl &impl() { return *d_; }
private:
    Errors errors_;
    std::unique_ptr<Impl> d_;
};

enum ParameterDirectionEnum { adParamUnknown = 0, adParamInput = 1 };

// One parameter of a command. A fixed-length text (adChar, adWChar) is bound filled
// with blanks to Size, as the server's fixed-length type holds it.
struct Parameter {
    QString Name;
    int Type = adVarChar;
    int Direction = adParamInput;
    long Size = 0;
    vb::Variant Value;
};

// A command with parameters, as ADO's: the values are bound to the statement and
// never enter its text. Only the stored-procedure kind takes parameters: over ODBC it
// is the server's call, on an engine without procedures the connection's emulation
// of the procedure (registerProcedure), with the same values bound.
class Command {
public:
    ConnectionPtr ActiveConnection;
    QString CommandText;
    int CommandType = adCmdText;
    std::vector<Parameter> Parameters;

    static Parameter CreateParameter(const QString &name, int type, int direction, long size,
                                     const vb::Variant &value = {});
    // Like Connection::Execute: an open recordset when the command returns rows, else
    // a closed one; failures fill the connection's Errors and throw.
    RecordsetPtr Execute(long *recordsAffected = nullptr);
};

// Translation of the connection strings the program builds into what the back
// ends take (see connection_string.h for the rules).
struct BackendTarget {
    enum Kind { Invalid, Sqlite, Odbc } kind = Invalid;
    QString sqliteFile;       // Sqlite: absolute path of the database file
    QString odbcString;       // Odbc: the string for SQLDriverConnect
    QString provider;         // provider as named ("SQLOLEDB", "OraOLEDB.Oracle.1", "SQLite", "MSDASQL" ...)
    QString error;            // Invalid: what is wrong, for the error list
};
BackendTarget translateConnectionString(const QString &adoConnectionString);

// The SQLite loadable extension with the SQL Server functions and the SQLSRV
// collation (liborbsqlext.so): the environment variable ORB_SQLITE_EXT when set,
// else the library's build path.
QString defaultSqliteExtensionPath();

// Settings of the translation (driver names, the folder relative SQLite paths are
// read against). Defaults: "FreeTDS", "Oracle", the current folder.
struct ConnectionSettings {
    QString sqlServerDriver = QStringLiteral("FreeTDS");
    QString oracleDriver = QStringLiteral("Oracle");
    QString relativeFolder;   // empty: the current folder
    QString tdsVersion;       // TDS_Version for the SQL Server driver; empty: the driver's configuration
    // Loaded into the SQLite ODBC driver ("LoadExt="); empty: none.
    QString sqliteExtensionPath = defaultSqliteExtensionPath();
};
ConnectionSettings &connectionSettings();

// Why the program must not open `path` for a file of its own (a log, a setting, a
// page it writes): it names a database file that a connection of the process has
// open, or one of that file's side files (-journal, -wal, -shm), by that name, by
// another name of the same place or as another link to the same file. Opening and
// closing a descriptor of such a file would drop every lock the process's
// connections hold on it; a side file put there by the program would be read by the
// engine as its own. The message names both files; empty when `path` is free.
QString rechazoArchivoDeBase(const QString &path);

} // namespace ado
