#pragma once
// Internals shared by the connection, the recordset and the fields.
#include "platform/ado/backend.h"
#include "platform/ado/tsql_adapter.h"

#include <QHash>

namespace ado {

namespace detail {

[[noreturn]] void throwAdo(long number, const QString &description, const QString &source);
// Throws the first entry of the list as the call's failure.
[[noreturn]] void throwFirst(const std::vector<Error> &errs);
void traceStatement(const QString &text);

// The outcome of running a statement text (one statement or a script).
struct RunOutcome {
    std::vector<Error> errs;
    long affected = -1;
    bool hasResult = false;
    ResultTable table;
    bool rowidFirst = false;    // the result carries the hidden row id as its first column
};

// Name of the hidden row-id column of updatable recordsets on SQLite.
inline const char *kRowidColumn = "__orb_rowid";

class TsqlSession;

// Transactions nest as SQL Server counts them (@@TRANCOUNT), on every way in and
// whoever begins them (BeginTrans, or a batch's BEGIN TRANSACTION): only the outermost
// BEGIN opens the engine's transaction and only the COMMIT that brings the count back
// to 0 ends it; a ROLLBACK at any level undoes it all. The levels above the engine's
// transaction are counted here; that one is the engine's (Backend::transactionStands),
// so a transaction the engine ended by itself (at a failure, or with a lost link) takes
// the whole count with it. As on the server, the outermost BEGIN's name is kept: a
// ROLLBACK naming another undoes nothing and fails (6401); a COMMIT's name is ignored.
class TranCount {
public:
    int level(Backend &b);
    bool begin(Backend &b, std::vector<Error> &errs, const QString &name = QString());
    bool commit(Backend &b, std::vector<Error> &errs);
    bool rollback(Backend &b, std::vector<Error> &errs, const QString &name = QString());
    void reset()
    {
        nested_ = 0;
        name_.clear();
    }

private:
    bool held(Backend &b);
    int nested_ = 0;
    QString name_;   // the outermost BEGIN's name, empty when it had none
};

} // namespace detail

struct Connection::Impl {
    std::unique_ptr<detail::Backend> backend;
    BackendTarget target;
    QString connectionString;
    QString defaultDatabase;
    long connectionTimeout = 15;
    long commandTimeout = 30;
    int cursorLocation = adUseServer;
    long isolationLevel = adXactReadCommitted;
    // The T-SQL adapter's state for this connection (SQLite engines): the schema it
    // has read, its translations and the emulated procedures.
    std::unique_ptr<detail::TsqlSession> adapter;
    tsql::DateOrder dateOrder = tsql::DateOrder::DMY;
    detail::TranCount levels;

    Impl();
    ~Impl();

    bool isOpen() const { return backend && backend->isOpen(); }
    // Runs a statement text through the adapter when the back end needs it. With
    // wantRowid the first SELECT also fetches SQLite's row id, hidden.
    void run(const QString &text, detail::RunOutcome &out, bool wantRowid);
    // Drops what the adapter keeps of the schema when the engine's schema version moved.
    void forgetStaleSchema();
    // Calls a stored procedure with its parameter values bound in order: the server's
    // own call over ODBC, the registered emulation on an engine that has none.
    void runProcedure(const QString &name, const std::vector<vb::Variant> &values, detail::RunOutcome &out);
    // Runs a statement text in which each "@Name" of `names` stands for the value of
    // that position, bound (never written into the text).
    void runWithParameters(const QString &text, const QStringList &names, const std::vector<vb::Variant> &values,
                           detail::RunOutcome &out);
    void runBoundScript(const QString &text, const QStringList &names, const std::vector<vb::Variant> &values,
                        const QString &what, detail::RunOutcome &out);
    // On an engine without the SQLSRV collation: refuses a text of which a statement
    // writes rows by comparisons of texts the server makes otherwise (appending why).
    // Every way a text reaches the engine through the adapter asks it before any of the
    // text runs: as it comes, as the kept statement of its shape, or with bound values.
    bool refusedForItsComparisons(const QString &text, tsql::Options options, std::vector<Error> &errs);
};

struct Recordset::Data {
    enum EditMode { NotEditing, Editing, Adding };

    detail::ResultTable table;
    int state = adStateClosed;
    long cur = 0;
    int firstColumn = 0;                 // hidden columns ahead of the fields
    // Lower-case name -> field index (first of equal names), made at the first
    // look-up by name: a result read by position or not at all never needs it.
    mutable QHash<QString, int> byName;
    mutable bool namesIndexed = false;
    mutable int namesSought = 0;         // look-ups by name made before the index
    QString source;
    ConnectionPtr conn;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;

    // Writing back.
    bool targetKnown = false;
    QString baseTable;                   // empty: not updatable
    QString whyReadOnly;
    std::vector<int> keyFields;          // key fields when there is no hidden row id
    EditMode edit = NotEditing;
    std::vector<vb::Variant> pending;
    std::vector<char> changed;
    bool currentDeleted = false;

    int fieldCount() const { return state == adStateOpen ? table.columnCount() - firstColumn : 0; }
    long rows() const { return table.rowCount(); }
    bool bof() const { return rows() == 0 || cur < 0; }
    bool eof() const { return rows() == 0 || cur >= rows(); }
    const ColumnInfo &info(int field) const { return table.columns[size_t(field + firstColumn)]; }
    vb::Variant stored(long row, int field) const { return table.cell(row, field + firstColumn); }
    QString storedText(long row, int field, bool trimBlanks) const { return table.cellText(row, field + firstColumn, trimBlanks); }
    bool updatable() const { return lockType == adLockOptimistic || lockType == adLockPessimistic || lockType == adLockBatchOptimistic; }

    void requireOpen() const;
    void requireCurrent() const;
    void load(detail::ResultTable &&t, int hidden);
};

} // namespace ado
