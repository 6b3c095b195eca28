// Client-side recordsets: the whole result is read at open, navigation works on
// the buffer, and updatable recordsets write single rows back through bound
// parameters.
#include "platform/ado/ado_internal.h"
#include "platform/ado/sql_values.h"
#include "platform/ado/tsql_lexer.h"
#include "platform/runtime/text.h"

#include <QRegularExpression>

namespace ado {

using namespace detail;

namespace {

// Source text attached to the recordset's own errors; kFieldSource goes on the refusals of the
// field collection.
const QString kRecordsetSource = QStringLiteral("ADODB.Recordset");
const QString kFieldSource = QStringLiteral("ADODB.Field");

// Raised when an operation needs a row but the cursor is at BOF, at EOF, or on a row just deleted.
// It never returns, so callers need no code after the call.
[[noreturn]] void noCurrentRecord()
{
    throwAdo(adErrNoCurrentRecord,
             QStringLiteral("BOF o EOF es True, o el registro actual se eliminó; la operación requiere un registro actual."),
             kRecordsetSource);
}

// Builds the not-available message: a non-empty reason is appended after ": ", and an empty one
// leaves the message ending at the period.
[[noreturn]] void readOnly(const QString &why)
{
    throwAdo(adErrFeatureNotAvailable,
             QStringLiteral("El recordset no admite actualizaciones%1.").arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why),
             kRecordsetSource);
}

// Decides whether Open's source is a bare, possibly dotted or bracketed, name to be wrapped in
// SELECT * FROM. For example, " dbo.[Order Details] " passes, while "select 1" fails at the space
// check and "exec" fails at the keyword check.
bool isTableName(const QString &source)
{
    // Outside brackets a name holds no space: a statement is told at once.
    if (!source.contains(QLatin1Char('['))) {
        // Trimming treats space and tab through carriage return as blanks. Only a plain space
        // inside the trimmed text rejects here; an inner tab still reaches the pattern, which
        // rejects it because \s is not part of a name part.
        const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
        qsizetype from = 0, to = source.size();
        while (from < to && blank(source[from]))
            ++from;
        while (to > from && blank(source[to - 1]))
            --to;
        if (QStringView(source).sliced(from, to - from).contains(QLatin1Char(' ')))
            return false;
    }
    // One or more parts joined by dots, each either a bracketed run without ']' or word characters
    // plus @, # and $. Blanks are allowed only at either end. The pattern is static, so it is
    // compiled once.
    static const QRegularExpression name(
        QStringLiteral("^\\s*(\\[[^\\]]+\\]|[\\w@#$]+)(\\.(\\[[^\\]]+\\]|[\\w@#$]+))*\\s*$"));
    // A single word such as "exec" fits the name pattern, so statement keywords are refused
    // separately; \b also matches at the end of the string.
    static const QRegularExpression keyword(QStringLiteral("^\\s*(select|exec|execute|with)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return name.match(source).hasMatch() && !keyword.match(source).hasMatch();
}

// A value set into a field takes the field's type, as the provider converts it.
vb::Variant coerce(const vb::Variant &v, int type)
{
    // Null and Empty both become Null whatever the field type, so clearing a field writes NULL.
    if (v.isNull() || v.isEmpty())
        return vb::Variant::null();
    switch (type) {
    case adBoolean: return vb::Variant(vb::CBool(v));
    case adSmallInt: return vb::Variant::integer(vb::CInt(v));
    // Byte fields are range-checked before narrowing: -1 or 256 raises Overflow instead of
    // wrapping.
    case adUnsignedTinyInt:
    case adTinyInt: {
        const std::int32_t n = vb::CLng(v);
        if (n < 0 || n > 255)
            vb::raise(vb::ErrOverflow);
        return vb::Variant::byte(std::uint8_t(n));
    }
    case adInteger: return vb::Variant(vb::CLng(v));
    case adCurrency: return vb::Variant(vb::CCur(v));
    case adDouble:
    case adNumeric:
    case adDecimal:
    // Numeric, decimal and big-integer fields are held as Double after CDbl.
    case adBigInt: return vb::Variant(vb::CDbl(v));
    case adSingle: return vb::Variant::single(float(vb::CDbl(v)));
    case adDBTimeStamp:
    case adDBDate:
    case adDate: return vb::Variant(vb::CDate(v));
    default: break;
    }
    // Text types become strings; any other unlisted type keeps the variant as given.
    if (isTextType(type))
        return vb::Variant(vb::CStr(v));
    return v;
}

} // namespace

// ---------------------------------------------------------------- Recordset::Data

void Recordset::Data::requireOpen() const
{
    // Every public recordset operation starts with this check, so a closed recordset raises
    // instead of touching an empty table.
    if (state != adStateOpen)
        throwAdo(adErrObjectClosed, QStringLiteral("La operación no se permite si el objeto está cerrado."), kRecordsetSource);
}

void Recordset::Data::requireCurrent() const
{
    requireOpen();
    // A deleted current row counts as no record, even though cur now indexes the row that slid
    // into its place.
    if (bof() || eof() || currentDeleted)
        noCurrentRecord();
}

// Resets every per-result cache so a reused Data carries no names, write target or edit from the
// previous result. When hidden is 1, stored column 0 is a row id that is not exposed as a field,
// and field i lives in stored column i + firstColumn.
void Recordset::Data::load(ResultTable &&t, int hidden)
{
    table = std::move(t);
    firstColumn = hidden;
    state = adStateOpen;
    cur = 0;
    byName.clear();
    namesIndexed = false;
    namesSought = 0;
    // The write target depends on the new columns, so findTarget must work it out again.
    targetKnown = false;
    baseTable.clear();
    keyFields.clear();
    edit = NotEditing;
    currentDeleted = false;
}

namespace {

// Where an updatable recordset writes: the one table its columns come from, keyed
// by the hidden row id or by the table's primary key among the fields.
void findTarget(Recordset::Data &d)
{
    // The target is worked out once per loaded result. When baseTable stays empty, whyReadOnly
    // holds the reason that the write paths put into their refusal.
    if (d.targetKnown)
        return;
    d.targetKnown = true;
    QString table;
    // Columns with no base table (expressions) are skipped; the rest must name the same table,
    // ignoring case. For example, Orders.Id, orders.Total and COUNT(*) give "Orders".
    for (int i = 0; i < d.fieldCount(); ++i) {
        const QString t = d.info(i).baseTable;
        if (t.isEmpty())
            continue;
        if (table.isEmpty())
            table = t;
        else if (table.compare(t, Qt::CaseInsensitive) != 0) {
            d.whyReadOnly = QStringLiteral("las columnas vienen de más de una tabla");
            return;
        }
    }
    if (table.isEmpty()) {
        d.whyReadOnly = QStringLiteral("ninguna columna viene de una tabla");
        return;
    }
    // With the hidden row id, writes are keyed by it, so the backend is not asked for a primary
    // key.
    if (d.firstColumn == 1) {
        d.baseTable = table;
        return;
    }
    // The key is asked of the backend only on an open connection; a closed one yields an empty
    // list, which leaves the recordset read-only.
    const QStringList key = d.conn && d.conn->State() == adStateOpen ? d.conn->impl().backend->primaryKey(table) : QStringList();
    // Every key column must appear among the fields. With key (OrderId, LineNo) and only OrderId
    // selected, keyFields is cleared and writes are refused.
    for (const QString &k : key) {
        int found = -1;
        for (int i = 0; i < d.fieldCount() && found < 0; ++i) {
            if (d.info(i).baseTable.compare(table, Qt::CaseInsensitive) == 0
                && d.info(i).baseColumn.compare(k, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            d.keyFields.clear();
            break;
        }
        d.keyFields.push_back(found);
    }
    if (d.keyFields.empty()) {
        d.whyReadOnly = QStringLiteral("no se conoce la clave de la tabla %1").arg(table);
        return;
    }
    d.baseTable = table;
}

// A name of the statements a recordset writes with, as the engine behind its connection
// reads one whatever its settings: as tsql::sqliteName writes it on SQLite, in double
// quotes elsewhere (a server reads them as a name).
QString nombreEnMotor(const Recordset::Data &d, const QString &name)
{
    // The engine counts as SQLite only through an open connection whose backend needs the T-SQL
    // adapter; otherwise names take double quotes.
    const bool sqlite = d.conn && d.conn->State() == adStateOpen && d.conn->impl().backend->needsTsqlAdapter();
    return sqlite ? tsql::sqliteName(name) : tsql::quotedName(name);
}

// " WHERE key = ?" with the key values of a stored row.
QString keyCondition(const Recordset::Data &d, long row, std::vector<vb::Variant> &params)
{
    // Key values are appended to params in the same order as the placeholders. Callers add their
    // SET values first, so these follow. Values come from the stored row, so a key field being
    // edited still locates the row by its old value.
    QStringList parts;
    if (d.firstColumn == 1) {
        parts << QStringLiteral("rowid = ?");
        params.push_back(d.table.cell(row, 0));
    } else {
        for (int f : d.keyFields) {
            parts << nombreEnMotor(d, d.info(f).baseColumn) + QStringLiteral(" = ?");
            params.push_back(d.stored(row, f));
        }
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

Backend &writer(Recordset::Data &d)
{
    // Clears the connection's Errors collection first, so that after a failed write it holds only
    // this write's errors.
    if (!d.conn || d.conn->State() != adStateOpen)
        throwAdo(adErrInvalidConnection, QStringLiteral("La conexión del recordset está cerrada."), kRecordsetSource);
    d.conn->errors().Clear();
    return *d.conn->impl().backend;
}

void failWith(Recordset::Data &d, const std::vector<Error> &errs)
{
    // Each error goes into the connection's collection and the first is thrown; d.conn was already
    // checked by writer on every path that gets here.
    for (const Error &e : errs)
        d.conn->errors().Add(e);
    throwFirst(errs);
}

void rowNotFound(Recordset::Data &d)
{
    // A single error built here and recorded like a provider error, for a write or delete that
    // matched no row.
    Error e;
    e.Number = -2147217864;
    e.Description = QStringLiteral("No se encontró la fila para actualizar: pudo ser cambiada o borrada por otro usuario.");
    e.Source = kRecordsetSource;
    failWith(d, {e});
}

// Reads a written row back (defaults, identities, the engine's conversions).
void refreshRow(Recordset::Data &d, long row)
{
    // Only fields mapped to a column of the base table are read back; fields[k] remembers which
    // field result column k belongs to.
    QStringList cols;
    std::vector<int> fields;
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (d.info(i).baseTable.compare(d.baseTable, Qt::CaseInsensitive) == 0 && !d.info(i).baseColumn.isEmpty()) {
            cols << nombreEnMotor(d, d.info(i).baseColumn);
            fields.push_back(i);
        }
    }
    if (cols.isEmpty())
        return;
    std::vector<vb::Variant> params;
    const QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                        + nombreEnMotor(d, d.baseTable) + keyCondition(d, row, params);
    StatementResult r;
    std::vector<Error> errs;
    // A failed read, or any row count other than one, leaves the buffered values as they were
    // written.
    if (!d.conn->impl().backend->runPrepared(sql, params, r, errs) || r.table.rowCount() != 1)
        return;
    for (size_t k = 0; k < fields.size(); ++k)
        d.table.setCell(row, fields[k] + d.firstColumn, r.table.cell(0, int(k)));
}

// Runs before any statement is built. Only changed string values of text fields whose defined size
// is positive and below 1073741823 are measured. For example, "abcdefghijk" in a field of size 10
// raises with SQLSTATE 22001. Lengths count UTF-16 units.
void checkWidths(Recordset::Data &d)
{
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (!d.changed[size_t(i)] || !d.pending[size_t(i)].isString())
            continue;
        const ColumnInfo &ci = d.info(i);
        const long width = ci.definedSize;
        if (isTextType(ci.type) && width > 0 && width < 1073741823 && d.pending[size_t(i)].rawString().size() > width) {
            failWith(d, {makeError(nativeTruncation, QStringLiteral("22001"),
                                   QStringLiteral("Los datos de cadena o binarios se truncarían: el campo %1 admite %2 caracteres.")
                                       .arg(ci.name).arg(width),
                                   d.conn->impl().backend->dbmsName())});
        }
    }
}

// Only changed fields become columns; with none changed, the table's defaults fill a DEFAULT
// VALUES row.
void insertRow(Recordset::Data &d)
{
    Backend &b = writer(d);
    QStringList cols, marks;
    std::vector<vb::Variant> params;
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (!d.changed[size_t(i)])
            continue;
        cols << nombreEnMotor(d, d.info(i).baseColumn);
        marks << QStringLiteral("?");
        params.push_back(d.pending[size_t(i)]);
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO ") + nombreEnMotor(d, d.baseTable) + QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral("INSERT INTO ") + nombreEnMotor(d, d.baseTable) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    StatementResult r;
    std::vector<Error> errs;
    // On failure nothing is appended to the buffer and the edit stays pending.
    if (!b.runPrepared(sql, params, r, errs))
        failWith(d, errs);
    ResultTable &t = d.table;
    // The new row is appended to the buffer: the row id from lastInsertId when it is kept, the
    // changed values, and Null for the rest. It must exist before refreshRow, which locates the
    // row through its stored key.
    t.beginRow();
    if (d.firstColumn == 1)
        t.appendInteger(0, b.lastInsertId());
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (d.changed[size_t(i)])
            t.append(i + d.firstColumn, d.pending[size_t(i)]);
        else
            t.appendNull(i + d.firstColumn);
    }
    // The inserted row becomes current at the end of the buffer, whatever the position was before
    // AddNew.
    d.cur = t.rowCount() - 1;
    refreshRow(d, d.cur);
}

void updateRow(Recordset::Data &d)
{
    Backend &b = writer(d);
    QStringList sets;
    std::vector<vb::Variant> params;
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (!d.changed[size_t(i)])
            continue;
        sets << nombreEnMotor(d, d.info(i).baseColumn) + QStringLiteral(" = ?");
        params.push_back(d.pending[size_t(i)]);
    }
    // With nothing changed no statement runs, and Update still ends the edit.
    if (sets.isEmpty())
        return;
    const QString sql = QStringLiteral("UPDATE ") + nombreEnMotor(d, d.baseTable) + QStringLiteral(" SET ")
                        + sets.join(QStringLiteral(", ")) + keyCondition(d, d.cur, params);
    StatementResult r;
    std::vector<Error> errs;
    if (!b.runPrepared(sql, params, r, errs))
        failWith(d, errs);
    // Zero rows affected means the stored key no longer matches a row; the buffer then keeps its
    // old values.
    if (r.affected == 0)
        rowNotFound(d);
    // The buffer takes the new values only after the database accepted them.
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (d.changed[size_t(i)])
            d.table.setCell(d.cur, i + d.firstColumn, d.pending[size_t(i)]);
    }
    refreshRow(d, d.cur);
}

// Navigation commits a pending edit or addition through Update first. If the write throws, the
// cursor has not moved.
void flushEdit(Recordset::Data &d, Recordset &rs)
{
    if (d.edit != Recordset::Data::NotEditing)
        rs.Update();
}

} // namespace

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() : d_(std::make_unique<Data>()) {}
// Defaulted here, where Data is a complete type, as unique_ptr needs.
Recordset::~Recordset() = default;

void Recordset::Open(const QString &source, const ConnectionPtr &activeConnection, int cursorType, int lockType, long options)
{
    traceStatement(source);
    if (d_->state == adStateOpen)
        throwAdo(adErrObjectOpen, QStringLiteral("La operación no se permite si el objeto está abierto."), kRecordsetSource);
    if (!activeConnection)
        throwAdo(adErrInvalidConnection, QStringLiteral("El recordset no tiene una conexión activa."), kRecordsetSource);
    if (activeConnection->State() != adStateOpen)
        throwAdo(adErrInvalidConnection, QStringLiteral("La conexión está cerrada o no es válida en este contexto."), kRecordsetSource);
    // An options value of -1 means none was given. For example, Open("Customers", c, t, l, -1)
    // runs "SELECT * FROM Customers", while with adCmdText it runs "Customers" as written.
    const bool asTable = options != -1 && (options & adCmdTable) && !(options & adCmdText);
    const QString text = asTable || ((options == -1 || (options & adCmdUnknown)) && isTableName(source))
                             ? QStringLiteral("SELECT * FROM ") + source.trimmed()
                             : source;
    d_->cursorType = cursorType;
    // An unspecified lock is stored as read-only.
    d_->lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
    Connection &c = *activeConnection;
    c.errors().Clear();
    RunOutcome out;
    c.impl().run(text, out, d_->updatable());
    // Every error is copied into the connection's collection, and any error aborts Open before
    // conn and source are set.
    for (const Error &e : out.errs)
        c.errors().Add(e);
    if (!out.errs.empty())
        throwFirst(out.errs);
    d_->conn = activeConnection;
    d_->source = source;
    // A statement that returns no rows leaves the recordset closed, though conn and source are now
    // set.
    if (out.hasResult)
        d_->load(std::move(out.table), out.rowidFirst ? 1 : 0);
}

// Copies every stored column, the hidden row id included, cell by cell through variants. The copy
// keeps the source's connection and firstColumn but is forward-only and read-only.
void Recordset::OpenCopyOf(const Recordset &other)
{
    if (d_->state == adStateOpen)
        throwAdo(adErrObjectOpen, QStringLiteral("La operación no se permite si el objeto está abierto."), kRecordsetSource);
    const Data &o = *other.d_;
    o.requireOpen();
    ResultTable t;
    t.columns = o.table.columns;
    for (long r = 0; r < o.rows(); ++r) {
        t.beginRow();
        for (int c = 0; c < t.columnCount(); ++c)
            t.append(c, o.table.cell(r, c));
    }
    // finish gives back the unused room of the copy's buffers.
    t.finish();
    d_->cursorType = adOpenForwardOnly;
    d_->lockType = adLockReadOnly;
    d_->conn = o.conn;
    d_->source = o.source;
    d_->load(std::move(t), o.firstColumn);
}

void Recordset::Close()
{
    d_->requireOpen();
    // A pending edit must be ended by Update or CancelUpdate before the recordset can close.
    if (d_->edit != Data::NotEditing)
        throwAdo(adErrOperationNotAllowedInContext,
                 QStringLiteral("La operación no se permite en este contexto: hay una edición pendiente."), kRecordsetSource);
    d_->state = adStateClosed;
    // Assigning an empty table releases the old table's columns; the connection and source are
    // kept.
    d_->table = ResultTable();
    d_->byName.clear();
    d_->namesIndexed = false;
    d_->namesSought = 0;
}

int Recordset::State() const { return d_->state; }

bool Recordset::BOF() const
{
    d_->requireOpen();
    return d_->bof();
}

bool Recordset::EOF() const
{
    d_->requireOpen();
    // While the current row is deleted and another row has taken its index, EOF reports False.
    return d_->eof() && !(d_->currentDeleted && d_->cur < d_->rows());
}

void Recordset::MoveFirst()
{
    d_->requireOpen();
    flushEdit(*d_, *this);
    // An empty recordset raises instead of positioning; the same holds in MoveLast.
    if (d_->rows() == 0)
        noCurrentRecord();
    d_->cur = 0;
    d_->currentDeleted = false;
}

void Recordset::MoveLast()
{
    d_->requireOpen();
    flushEdit(*d_, *this);
    if (d_->rows() == 0)
        noCurrentRecord();
    d_->cur = d_->rows() - 1;
    d_->currentDeleted = false;
}

void Recordset::MoveNext()
{
    d_->requireOpen();
    flushEdit(*d_, *this);
    if (d_->currentDeleted) {
        // The deleted row's place is already taken by the next one.
        d_->currentDeleted = false;
        return;
    }
    // At EOF this raises; otherwise cur may reach rows(), which is EOF.
    if (d_->eof())
        noCurrentRecord();
    ++d_->cur;
}

void Recordset::MovePrevious()
{
    d_->requireOpen();
    flushEdit(*d_, *this);
    // After Delete the previous row sits at cur - 1; deleting row 0 leaves -1, which is BOF.
    if (d_->currentDeleted) {
        d_->currentDeleted = false;
        --d_->cur;
        return;
    }
    if (d_->bof())
        noCurrentRecord();
    --d_->cur;
}

void Recordset::Move(long numRecords)
{
    d_->requireOpen();
    flushEdit(*d_, *this);
    // Zero moves raise at either end; a forward move raises at EOF and a backward one at BOF.
    if ((numRecords <= 0 && d_->bof()) || (numRecords >= 0 && d_->eof()))
        noCurrentRecord();
    // On a deleted row, cur already holds the next row, so forward counts start one lower. For
    // example, with rows 0..5 and row 3 deleted, Move(2) gives 3 + 2 - 1 = 4, the old row 5.
    const long target = d_->cur + numRecords - (d_->currentDeleted && numRecords > 0 ? 1 : 0);
    // Overshoot lands on BOF (-1) or EOF (rows()) instead of raising. For example, cur 2 in 5 rows
    // with Move(10) gives 5.
    d_->cur = std::clamp(target, -1L, d_->rows());
    d_->currentDeleted = false;
}

long Recordset::RecordCount() const
{
    d_->requireOpen();
    return d_->rows();
}

long Recordset::AbsolutePosition() const
{
    d_->requireOpen();
    if (d_->rows() == 0)
        return -1;   // unknown
    if (d_->cur < 0)
        return -2;   // BOF
    if (d_->cur >= d_->rows())
        return -3;   // EOF
    // Row index 4 gives position 5.
    return d_->cur + 1;
}

void Recordset::setAbsolutePosition(long pos)
{
    d_->requireOpen();
    // The range is checked before flushEdit, so a bad position leaves a pending edit in place.
    if (pos < 1 || pos > d_->rows())
        throwAdo(adErrInvalidArgument, QStringLiteral("La posición %1 está fuera del recordset.").arg(pos), kRecordsetSource);
    flushEdit(*d_, *this);
    d_->cur = pos - 1;
    d_->currentDeleted = false;
}

QString Recordset::Source() const { return d_->source; }
ConnectionPtr Recordset::ActiveConnection() const { return d_->conn; }
// While open the cursor is reported as static, matching the fully buffered result; when closed,
// the requested type is returned.
int Recordset::CursorType() const { return d_->state == adStateOpen ? int(adOpenStatic) : d_->cursorType; }
int Recordset::LockType() const { return d_->lockType; }

// Checks run in order: lock type, commit of any earlier edit, then write target. Pending values
// start as Null with nothing marked changed, so Update without assignments inserts DEFAULT VALUES.
void Recordset::AddNew()
{
    d_->requireOpen();
    if (!d_->updatable())
        readOnly(QStringLiteral("se abrió de solo lectura"));
    flushEdit(*d_, *this);
    findTarget(*d_);
    if (d_->baseTable.isEmpty())
        readOnly(d_->whyReadOnly);
    d_->edit = Data::Adding;
    d_->pending.assign(size_t(d_->fieldCount()), vb::Variant::null());
    d_->changed.assign(size_t(d_->fieldCount()), 0);
    d_->currentDeleted = false;
}

// checkWidths runs before either write. If the write throws, edit stays set, so the edit can be
// corrected and Update retried, or cancelled.
void Recordset::Update()
{
    d_->requireOpen();
    Data &d = *d_;
    if (d.edit == Data::NotEditing)
        return;
    checkWidths(d);
    if (d.edit == Data::Adding)
        insertRow(d);
    else
        updateRow(d);
    d.edit = Data::NotEditing;
}

void Recordset::CancelUpdate()
{
    d_->requireOpen();
    // Pending values are left in place but are no longer read, since Value consults them only
    // while editing.
    d_->edit = Data::NotEditing;
}

void Recordset::Delete()
{
    d_->requireOpen();
    Data &d = *d_;
    if (!d.updatable())
        readOnly(QStringLiteral("se abrió de solo lectura"));
    // Deleting during AddNew only drops the unsaved row; no statement runs.
    if (d.edit == Data::Adding) {
        d.edit = Data::NotEditing;
        return;
    }
    // A pending edit of the current row is discarded, not written.
    d.edit = Data::NotEditing;
    d.requireCurrent();
    findTarget(d);
    if (d.baseTable.isEmpty())
        readOnly(d.whyReadOnly);
    Backend &b = writer(d);
    std::vector<vb::Variant> params;
    const QString sql = QStringLiteral("DELETE FROM ") + nombreEnMotor(d, d.baseTable) + keyCondition(d, d.cur, params);
    StatementResult r;
    std::vector<Error> errs;
    if (!b.runPrepared(sql, params, r, errs))
        failWith(d, errs);
    if (r.affected == 0)
        rowNotFound(d);
    // The row leaves the buffer only after the database deleted it; the following row takes index
    // cur.
    d.table.removeRow(d.cur);
    d.currentDeleted = true;
}

bool Recordset::isEditing() const { return d_->edit != Data::NotEditing; }

// Results are field-major (out[field][row]), and a negative count means all remaining rows. For
// example, with 10 rows, cur 7 and GetRows(5), n is 3 and cur ends at 10, which is EOF.
std::vector<std::vector<vb::Variant>> Recordset::GetRows(long rows)
{
    d_->requireCurrent();
    flushEdit(*d_, *this);
    const long available = d_->rows() - d_->cur;
    const long n = rows < 0 ? available : std::min(rows, available);
    std::vector<std::vector<vb::Variant>> out(size_t(d_->fieldCount()));
    for (int f = 0; f < d_->fieldCount(); ++f) {
        out[size_t(f)].reserve(size_t(n));
        for (long r = 0; r < n; ++r)
            out[size_t(f)].push_back(d_->stored(d_->cur + r, f));
    }
    d_->cur += n;
    return out;
}

// ---------------------------------------------------------------- Fields

int Fields::Count() const { return rs_->data().fieldCount(); }

namespace {

// The field named `name`, any letter case, -1 when none: a few fields are searched in
// place, the first of a name winning as in the index; more are indexed by their
// lower-case names once they are sought by name more than a few times (a look-up's
// one-row recordset is asked for a field or two).
template <typename Name>
int campoLlamado(const Recordset::Data &d, Name name)
{
    // On a closed recordset every name misses, so Item(name) raises not-found.
    if (d.state != adStateOpen)
        return -1;
    constexpr int kSearchedInPlace = 24;
    constexpr int kSoughtBeforeIndex = 4;
    // Up to 24 fields are always searched linearly. With more, the first four lookups are linear
    // and the fifth builds the index. For example, a 40-field look-up asked for two fields never
    // builds it.
    if (d.fieldCount() <= kSearchedInPlace || (!d.namesIndexed && ++d.namesSought <= kSoughtBeforeIndex)) {
        for (int i = 0; i < d.fieldCount(); ++i) {
            const QString &field = d.info(i).name;
            // Lengths are compared first to skip most names cheaply.
            if (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    if (!d.namesIndexed) {
        for (int i = 0; i < d.fieldCount(); ++i) {
            const QString key = d.info(i).name.toLower();
            // For a name shared by several fields, the first one keeps the entry, as in the linear
            // search.
            if (!d.byName.contains(key))
                d.byName.insert(key, i);
        }
        d.namesIndexed = true;
    }
    return d.byName.value(QString(name).toLower(), -1);
}

} // namespace

int Fields::indexOf(const QString &name) const { return campoLlamado(rs_->data(), name); }

int Fields::indexOf(QLatin1StringView name) const { return campoLlamado(rs_->data(), name); }

Field Fields::Item(int index) const
{
    if (index < 0 || index >= Count())
        throwAdo(adErrItemNotFound,
                 QStringLiteral("No se encontró el elemento %1 en la colección de campos.").arg(index), kFieldSource);
    return Field(rs_, index);
}

Field Fields::Item(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throwAdo(adErrItemNotFound,
                 QStringLiteral("No se encontró el campo \"%1\" en la colección de campos.").arg(name), kFieldSource);
    return Field(rs_, i);
}

// The Latin-1 name is looked up without building a QString; one is made only for the error on a
// miss.
Field Fields::Item(QLatin1StringView name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return Item(QString(name));   // its refusal, naming the field
    return Field(rs_, i);
}

// ---------------------------------------------------------------- Field

namespace {
// Metadata needs an open recordset but no current row, so it works at BOF or EOF.
const ColumnInfo &fieldInfo(const Recordset *rs, int index)
{
    rs->data().requireOpen();
    return rs->data().info(index);
}
} // namespace

QString Field::Name() const { return fieldInfo(rs_, index_).name; }
int Field::Type() const { return fieldInfo(rs_, index_).type; }
long Field::DefinedSize() const { return fieldInfo(rs_, index_).definedSize; }
int Field::Precision() const { return fieldInfo(rs_, index_).precision; }
int Field::NumericScale() const { return fieldInfo(rs_, index_).scale; }

// Precedence: a changed pending value; then Null for an unchanged field of a row being added; then
// the stored value of the current row, which raises at BOF, at EOF or on a deleted row.
vb::Variant Field::Value() const
{
    const Recordset::Data &d = rs_->data();
    d.requireOpen();
    if (d.edit != Recordset::Data::NotEditing && d.changed[size_t(index_)])
        return d.pending[size_t(index_)];
    if (d.edit == Recordset::Data::Adding)
        return vb::Variant::null();
    d.requireCurrent();
    return d.stored(d.cur, index_);
}

namespace {
// The current value's text, as Field::Value() would give the value.
QString currentText(const Recordset::Data &d, int index, bool trimBlanks)
{
    // Follows the order of Value, but reads stored text straight from the table without building a
    // Variant.
    d.requireOpen();
    if (d.edit != Recordset::Data::NotEditing && d.changed[size_t(index)]) {
        const QString text = detail::valueText(d.pending[size_t(index)]);
        return trimBlanks ? vb::Trim(text) : text;
    }
    if (d.edit == Recordset::Data::Adding)
        return QString();
    d.requireCurrent();
    return d.storedText(d.cur, index, trimBlanks);
}
} // namespace

QString Field::Text() const { return currentText(rs_->data(), index_, false); }
QString Field::TrimmedText() const { return currentText(rs_->data(), index_, true); }

// Pending changes are ignored: the value is always the one stored in the buffer, or Null while
// adding.
vb::Variant Field::OriginalValue() const
{
    const Recordset::Data &d = rs_->data();
    d.requireOpen();
    if (d.edit == Recordset::Data::Adding)
        return vb::Variant::null();
    d.requireCurrent();
    return d.stored(d.cur, index_);
}

// Strings report their length in UTF-16 units, Null or Empty report 0, and other values report the
// field's defined size.
long Field::ActualSize() const
{
    const vb::Variant v = Value();
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isString())
        return long(v.rawString().size());
    return DefinedSize();
}

// Checks run in order: open, lock type, write target, and whether the field maps to a column of
// the target table. The first assignment outside an edit needs a current row and starts Editing.
void Field::setValue(const vb::Variant &v)
{
    Recordset::Data &d = const_cast<Recordset::Data &>(rs_->data());
    d.requireOpen();
    if (!d.updatable())
        readOnly(QStringLiteral("se abrió de solo lectura"));
    findTarget(d);
    if (d.baseTable.isEmpty())
        readOnly(d.whyReadOnly);
    const ColumnInfo &ci = d.info(index_);
    if (ci.baseTable.compare(d.baseTable, Qt::CaseInsensitive) != 0 || ci.baseColumn.isEmpty())
        readOnly(QStringLiteral("el campo %1 no es una columna de la tabla %2").arg(ci.name, d.baseTable));
    if (d.edit == Recordset::Data::NotEditing) {
        d.requireCurrent();
        d.edit = Recordset::Data::Editing;
        // Entries are read only where changed is set, so Empty placeholders are never written.
        d.pending.assign(size_t(d.fieldCount()), vb::Variant());
        d.changed.assign(size_t(d.fieldCount()), 0);
    }
    // Conversion happens at assignment, so an Overflow for a byte field set to 300 is raised here
    // rather than at Update.
    d.pending[size_t(index_)] = coerce(v, ci.type);
    d.changed[size_t(index_)] = 1;
}

} // namespace ado
