#pragma once
// A grid data source over an open recordset. Headers are the field names as the
// statement names them, cells the runtime's text of each value (dates in the
// regional form, Null as ""). Rows are read through the recordset's position,
// which is put back afterwards, so the caller's current record is kept.
#include "platform/ado/ado.h"
#include "platform/runtime/variant.h"
#include "platform/ui/grid_data_source.h"
#include "platform/ui/row_cache.h"

#include <QStringList>

namespace ui {

class RecordsetSource : public GridDataSource {
public:
    explicit RecordsetSource(ado::RecordsetPtr rs);

    int columnCount() const override { return int(names_.size()); }
    long rowCount() const override { return rows_; }
    QString header(int column) const override { return names_.value(column); }
    QString text(long row, int column) const override;
    void appendText(long row, int column, QString &out) const override;
    GridValue value(long row, int column) const override { return toValue(cell(row, column)); }
    bool isDateColumn(int column) const override;
    void columnValues(int column, std::vector<GridValue> &out) const override;

    // A value as the grid sorts it.
    static GridValue toValue(const vb::Variant &v);

private:
    bool usable() const;
    vb::Variant cell(long row, int column) const;
    // The held values of a row, read when another row is held; nullptr when
    // the row cannot be read.
    const std::vector<vb::Variant> *rowValues(long row) const;

    ado::RecordsetPtr rs_;
    QStringList names_;
    std::vector<bool> dates_;
    long rows_ = 0;
    mutable RowCache<vb::Variant> cache_;
};

// The source a grid shows a recordset through; none for no recordset.
GridDataSourcePtr recordsetSource(const ado::RecordsetPtr &recordset);

} // namespace ui
