#pragma once
// The values of the last row a data source read, so that painting a row cell by
// cell reads the row once. No Qt, no SQL: the source decides how a row is read.
#include <cstddef>
#include <utility>
#include <vector>

namespace ui {

template <class Value>
class RowCache {
public:
    // The held values of a row, or nullptr when another row (or none) is held.
    const std::vector<Value> *find(long row) const { return row_ >= 0 && row_ == row ? &values_ : nullptr; }

    // Reads a row of `columns` values through read(values), which fills them and
    // may throw: then nothing is held and the exception goes on.
    template <class Read>
    const std::vector<Value> &load(long row, std::size_t columns, Read &&read)
    {
        row_ = -1;
        values_.assign(columns, Value());
        std::forward<Read>(read)(values_);
        row_ = row;
        return values_;
    }

    void clear()
    {
        row_ = -1;
        values_.clear();
    }
    long row() const { return row_; }

private:
    long row_ = -1;
    std::vector<Value> values_;
};

} // namespace ui
