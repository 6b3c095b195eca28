/*
 * Shows a recordset as a grid data source. The constructor reads the field names, which fields
 * hold a date type and the record count once. Cells are then read a whole row at a time into a
 * one-row cache, so painting a row cell by cell moves the recordset once. Each read that moves the
 * recordset is scoped by a Position guard, which puts the cursor back when it goes out of scope.
 * Read errors raised as VbError are swallowed and give empty text or values. text, appendText and
 * value all go through rowValues; columnValues walks the recordset itself and bypasses the cache.
 */
#include "platform/ui/recordset_source.h"

#include "platform/runtime/celltext.h"

#include <algorithm>

namespace ui {

namespace {

// Keeps the recordset's position across a read: back to the same record, or to
// BOF / EOF as it was.
struct Position {
    // A position below 1 is taken as no current record; bof and eof then say which end the cursor
    // was on.
    explicit Position(ado::Recordset &rs) : rs(rs), pos(rs.AbsolutePosition()), bof(rs.BOF()), eof(rs.EOF()) {}
    ~Position()
    {
        // Errors are swallowed because a destructor that throws would terminate the program.
        try {
            // Past the end is reached again by MoveLast then MoveNext; before the start by
            // MoveFirst then MovePrevious.
            if (pos >= 1) rs.setAbsolutePosition(pos);
            else if (eof) { rs.MoveLast(); rs.MoveNext(); }
            else if (bof) { rs.MoveFirst(); rs.MovePrevious(); }
        } catch (const vb::VbError &) {
        }
    }
    // A copy would restore the position a second time.
    Position(const Position &) = delete;
    Position &operator=(const Position &) = delete;
    ado::Recordset &rs;
    long pos;
    bool bof, eof;
};

} // namespace

RecordsetSource::RecordsetSource(ado::RecordsetPtr rs) : rs_(std::move(rs))
{
    // A null or closed recordset leaves no columns and zero rows, so every later read comes back
    // empty.
    if (!rs_ || rs_->State() == ado::adStateClosed)
        return;
    const ado::Fields f = rs_->fields();
    for (int i = 0; i < f.Count(); ++i) {
        const ado::Field field = f.Item(i);
        names_.push_back(field.Name());
        const int t = field.Type();
        // One flag per field, kept parallel to names_.
        dates_.push_back(t == ado::adDate || t == ado::adDBDate || t == ado::adDBTime || t == ado::adDBTimeStamp);
    }
    // A negative count is clamped to 0, so such a recordset shows no rows.
    rows_ = std::max(0L, rs_->RecordCount());
}

QString RecordsetSource::text(long row, int column) const
{
    QString s;
    appendText(row, column, s);
    return s;
}

void RecordsetSource::appendText(long row, int column, QString &out) const
{
    if (column < 0 || column >= columnCount())
        return;
    const std::vector<vb::Variant> *values = rowValues(row);
    if (!values)
        return;
    // In range: rowValues returns names_.size() values and column was checked against columnCount
    // above.
    const vb::Variant &v = (*values)[size_t(column)];
    if (v.isNull() || v.isEmpty())
        return;
    const qsizetype before = out.size();
    try {
        vb::appendCStr(out, v);
    } catch (const vb::VbError &) {
        // A failed conversion cuts off any partial text, so out keeps only what the caller had put
        // in it.
        out.truncate(before);
    }
}

bool RecordsetSource::isDateColumn(int column) const
{
    return column >= 0 && column < int(dates_.size()) && dates_[size_t(column)];
}

void RecordsetSource::columnValues(int column, std::vector<GridValue> &out) const
{
    // out always ends with rows_ entries; rows not read keep a blank GridValue.
    out.assign(size_t(rows_), GridValue());
    if (rows_ == 0 || !usable())
        return;
    Position keep(*rs_);
    try {
        rs_->MoveFirst();
        // Stops at rows_ or EOF, whichever comes first; an error leaves the remaining entries
        // blank.
        for (long r = 0; r < rows_ && !rs_->EOF(); ++r, rs_->MoveNext())
            out[size_t(r)] = toValue(rs_->fields().Item(column).Value());
    } catch (const vb::VbError &) {
    }
}

GridValue RecordsetSource::toValue(const vb::Variant &v)
{
    GridValue g;
    switch (v.type()) {
    case vb::VarType::Empty: case vb::VarType::Null: case vb::VarType::Error: case vb::VarType::Object:
        break;
    case vb::VarType::Date: g.kind = GridValue::Date; g.number = v.rawDate().serial; break;
    case vb::VarType::String: g.kind = GridValue::Text; g.text = v.rawString(); break;
    // True becomes -1, so an ascending sort puts True before False.
    case vb::VarType::Boolean: g.kind = GridValue::Number; g.number = v.rawBool() ? -1 : 0; break;
    case vb::VarType::Currency: g.kind = GridValue::Number; g.number = v.rawCurrency().toDouble(); break;
    case vb::VarType::Single: case vb::VarType::Double: g.kind = GridValue::Number; g.number = v.rawDouble(); break;
    // Every other type is read as a long.
    default: g.kind = GridValue::Number; g.number = v.rawLong(); break;
    }
    return g;
}

bool RecordsetSource::usable() const
{
    // While a record is being edited, no read moves the recordset.
    return rs_ && rs_->State() != ado::adStateClosed && !rs_->isEditing();
}

const std::vector<vb::Variant> *RecordsetSource::rowValues(long row) const
{
    if (row < 0 || row >= rows_)
        return nullptr;
    // A held row is served without the usable() check, even after the recordset closes or starts
    // editing.
    if (const std::vector<vb::Variant> *held = cache_.find(row))
        return held;
    if (!usable())
        return nullptr;
    Position keep(*rs_);
    try {
        // load holds nothing if the read throws, so the next call reads the row again.
        return &cache_.load(row, names_.size(), [&](std::vector<vb::Variant> &out) {
            // Absolute positions count from 1: grid row 0 is record 1.
            rs_->setAbsolutePosition(row + 1);
            const ado::Fields f = rs_->fields();
            for (int i = 0; i < columnCount(); ++i)
                out[size_t(i)] = f.Item(i).Value();
        });
    } catch (const vb::VbError &) {
        return nullptr;
    }
}

vb::Variant RecordsetSource::cell(long row, int column) const
{
    if (column < 0 || column >= columnCount())
        return vb::Variant();
    const std::vector<vb::Variant> *values = rowValues(row);
    return values ? (*values)[size_t(column)] : vb::Variant();
}

GridDataSourcePtr recordsetSource(const ado::RecordsetPtr &recordset)
{
    // A null recordset gives an empty source pointer.
    return recordset ? std::make_shared<RecordsetSource>(recordset) : GridDataSourcePtr();
}

} // namespace ui
