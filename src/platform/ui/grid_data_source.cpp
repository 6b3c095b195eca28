/*
 * Reads one column through value(), one call per row, into `out` resized to rowCount().
 */
#include "platform/ui/grid_data_source.h"

namespace ui {

void GridDataSource::columnValues(int column, std::vector<GridValue> &out) const
{
    const long n = rowCount();
    out.resize(static_cast<size_t>(n));
    for (long r = 0; r < n; ++r)
        out[size_t(r)] = value(r, column);
}

} // namespace ui
