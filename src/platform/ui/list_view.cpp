/*
 * Builds ListView on QTreeWidget: each row is a top-level Fila item carrying a double sort key per
 * column beside its texts. The row's last-known check mark and kept value live in custom roles of
 * column 0. The user's check changes are told apart from code's in two ways. userAction opens a
 * window during mouse and key handling in which itemChangedByModel records rows whose mark the
 * model changed against kCheckKnown, and itemCheck is emitted only after the base handling ends.
 * Code changes run with the list's signals blocked, so itemChangedByModel does not see them, and
 * neither do outside listeners.
 */
#include "platform/ui/list_view.h"

#include "platform/runtime/variant.h"
#include "platform/ui/twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ui {

namespace {

// The check mark the list last knew of a row: a change the model reports is the
// user's only when it differs from this.
constexpr int kCheckKnown = Qt::UserRole + 1;
// The value a window keeps with a row, stored in column 0 under its own role so that it moves with
// the item.
constexpr int kRowData = Qt::UserRole + 2;
// A row of the list: its cells' sort keys kept beside it (NaN or missing: the
// cell sorts by its text), in the row itself so that a fill of thousands of rows
// takes no more blocks of the heap for them.
class Fila : public QTreeWidgetItem {
public:
    // The item type lets claveDe tell a Fila from any other item before casting; items of another
    // type have no keys.
    static constexpr int kTipo = QTreeWidgetItem::UserType + 1;
    explicit Fila(const QStringList &texts) : QTreeWidgetItem(texts, kTipo) {}
    // Up to six keys are held inside the item; more columns than that spill to the heap.
    QVarLengthArray<double, 6> claves;
};

// Returns NaN for a null item, an item of another type, a negative column or a column past the
// stored keys.
double claveDe(const QTreeWidgetItem *it, int column)
{
    if (!it || it->type() != Fila::kTipo || column < 0)
        return std::numeric_limits<double>::quiet_NaN();
    const auto &claves = static_cast<const Fila *>(it)->claves;
    return column < claves.size() ? claves[column] : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double dateSortKey(const vb::Variant &value)
{
    if (value.type() == vb::VarType::Date)
        return value.rawDate().serial;
    // CDate is called only on strings that IsDate accepts; other kinds give NaN.
    if (value.isString() && vb::IsDate(value))
        return vb::CDate(value).serial;
    return std::numeric_limits<double>::quiet_NaN();
}

double numberSortKey(const vb::Variant &value)
{
    if (value.isNumericType())
        return value.toDouble();
    // CDbl is called only on strings that IsNumeric accepts.
    if (value.isString() && vb::IsNumeric(value))
        return vb::CDbl(value);
    return std::numeric_limits<double>::quiet_NaN();
}

ListView::ListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // Header clicks never reorder the rows here; they only raise columnClick, and the window calls
    // sortByColumn.
    setSortingEnabled(false);
    setColumnCount(0);
    // The last column keeps its set width instead of filling the view.
    header()->setStretchLastSection(false);
    // A minimum of 0 lets a column of width 0 take no room at all.
    header()->setMinimumSectionSize(0);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { emit columnClick(column); });
    // Every data change of an item, check marks included, goes to itemChangedByModel, which
    // filters it.
    connect(this, &QTreeWidget::itemChanged, this, &ListView::itemChangedByModel);
}

void ListView::clearColumns()
{
    clear();
    setColumnCount(0);
    // Clears the captions left on the header item.
    setHeaderLabels({});
}

int ListView::addColumn(const QString &caption, int widthTwips)
{
    // The new column's index is the old count: with 3 columns it returns 3, and the count becomes
    // 4.
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, caption);
    setColumnWidthTwips(column, widthTwips);
    return column;
}

QString ListView::columnCaption(int column) const
{
    return column >= 0 && column < columnCount() ? headerItem()->text(column) : QString();
}

int ListView::columnWidthTwips(int column) const { return pixelsToTwips(columnWidth(column)); }

void ListView::setColumnWidthTwips(int column, int widthTwips)
{
    if (column < 0 || column >= columnCount())
        return;
    // Negative widths clamp to 0. A width of 0 stays 0, so only a shown column is widened to its
    // caption.
    int pixeles = std::max(0, twipsToPixels(widthTwips));
    // A shown column is never narrower than its caption at the header's font: a
    // width designed for another font would cut the header the clerk reads.
    if (pixeles > 0) {
        const QHeaderView *h = header();
        const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // Caption width plus the header margin on both sides: a 40-pixel width with a 70-pixel
        // caption and a margin of 4 becomes 78.
        pixeles = std::max(pixeles, QFontMetrics(h->font()).horizontalAdvance(headerItem()->text(column)) + 2 * margen);
    }
    setColumnWidth(column, pixeles);
}

void ListView::setCheckboxes(bool on)
{
    checkboxes_ = on;
    // Each row is prepared again so that its flags and its box follow the new setting.
    for (int i = 0; i < count(); ++i)
        prepareRow(item(i));
}

void ListView::prepareRow(QTreeWidgetItem *it) const
{
    // The const_cast is needed only for the blocker, since setFlags and setCheckState raise
    // itemChanged.
    const QSignalBlocker quiet(const_cast<ListView *>(this));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkboxes_) {
        flags |= Qt::ItemIsUserCheckable;
        it->setFlags(flags);
        // The mark comes back from kCheckKnown, so marks survive hiding and showing the boxes.
        it->setCheckState(0, it->data(0, kCheckKnown).toBool() ? Qt::Checked : Qt::Unchecked);
    } else {
        it->setFlags(flags);
        // Removing the check-state data takes the box away; kCheckKnown keeps the mark.
        it->setData(0, Qt::CheckStateRole, QVariant());
    }
}

// Out-of-range rows give null, and every row method below checks for that.
QTreeWidgetItem *ListView::item(int row) const { return row >= 0 && row < count() ? topLevelItem(row) : nullptr; }

int ListView::addRow(const QString &text) { return appendRow({text}); }

int ListView::appendRow(const QStringList &texts) { return appendRow(texts, QIcon(), QVariant()); }

int ListView::appendRow(const QStringList &texts, const QIcon &icon, const QVariant &data,
                        std::span<const double> sortKeys)
{
    // More texts than columns widen the list.
    if (texts.size() > columnCount())
        setColumnCount(int(texts.size()));
    // An empty list still gives the row a column 0.
    auto *it = new Fila(texts.isEmpty() ? QStringList{QString()} : texts);
    // The keys are copied into the row itself; a shorter span leaves the later columns keyless.
    it->claves.append(sortKeys.data(), qsizetype(sortKeys.size()));
    it->setData(0, kCheckKnown, false);
    if (!icon.isNull())
        it->setIcon(0, icon);
    if (data.isValid())
        it->setData(0, kRowData, data);
    // The row is prepared before it joins the list, and it is added with signals blocked, so its
    // setup raises nothing.
    prepareRow(it);
    const QSignalBlocker quiet(this);
    addTopLevelItem(it);
    return count() - 1;
}

void ListView::removeRow(int row)
{
    QTreeWidgetItem *it = item(row);
    // The row leaves the pending list so that no itemCheck is raised for it; an out-of-range row
    // deletes null, which does nothing.
    checkedByUser_.removeAll(it);
    delete it;
}

void ListView::clearRows()
{
    checkedByUser_.clear();
    clear();
}

QString ListView::text(int row, int column) const
{
    const QTreeWidgetItem *it = item(row);
    return it && column >= 0 ? it->text(column) : QString();
}

void ListView::setText(int row, int column, const QString &text)
{
    if (QTreeWidgetItem *it = item(row); it && column >= 0) {
        // Writing past the last column adds columns up to it.
        if (column >= columnCount())
            setColumnCount(column + 1);
        it->setText(column, text);
    }
}

bool ListView::isChecked(int row) const
{
    const QTreeWidgetItem *it = item(row);
    // With the boxes hidden a row reads unchecked, whatever kCheckKnown holds.
    return it && checkboxes_ && it->checkState(0) == Qt::Checked;
}

void ListView::setChecked(int row, bool on)
{
    QTreeWidgetItem *it = item(row);
    if (!it)
        return;
    // kCheckKnown is updated even when the boxes are hidden, so the mark shows once they are
    // turned on.
    it->setData(0, kCheckKnown, on);
    if (checkboxes_) {
        const QSignalBlocker quiet(this);
        it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    viewport()->update();
}

void ListView::setIcon(int row, const QIcon &icon)
{
    if (QTreeWidgetItem *it = item(row))
        it->setIcon(0, icon);
}

QVariant ListView::rowData(int row) const
{
    const QTreeWidgetItem *it = item(row);
    return it ? it->data(0, kRowData) : QVariant();
}

void ListView::setRowData(int row, const QVariant &value)
{
    if (QTreeWidgetItem *it = item(row)) {
        const QSignalBlocker quiet(this);
        it->setData(0, kRowData, value);
    }
}

double ListView::sortKey(int row, int column) const
{
    return claveDe(item(row), column);
}

void ListView::setSortKey(int row, int column, double key)
{
    QTreeWidgetItem *it = item(row);
    if (!it || it->type() != Fila::kTipo || column < 0)
        return;
    auto &claves = static_cast<Fila *>(it)->claves;
    // Missing columns are padded with NaN: with 2 keys, setting column 4 appends three NaNs and
    // then stores the key at index 4.
    while (claves.size() <= column)
        claves.append(std::numeric_limits<double>::quiet_NaN());
    claves[column] = key;
}

bool ListView::cellBold(int row, int column) const
{
    const QTreeWidgetItem *it = item(row);
    return it && it->font(column).bold();
}

void ListView::setCellBold(int row, int column, bool bold)
{
    if (QTreeWidgetItem *it = item(row)) {
        // Starts from the list's font, so the cell takes the list's font with only its weight
        // changed.
        QFont f = font();
        f.setBold(bold);
        it->setFont(column, f);
    }
}

QColor ListView::cellColor(int row, int column) const
{
    const QTreeWidgetItem *it = item(row);
    if (!it)
        return {};
    const QVariant v = it->data(column, Qt::ForegroundRole);
    // Invalid when the cell has no foreground brush of its own.
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void ListView::setCellColor(int row, int column, const QColor &color)
{
    if (QTreeWidgetItem *it = item(row))
        it->setForeground(column, QBrush(color));
}

int ListView::selectedRow() const
{
    const QList<QTreeWidgetItem *> sel = selectedItems();
    // Single selection mode, so the first selected item is the only one.
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.first());
}

void ListView::setSelectedRow(int row)
{
    // An out-of-range row clears the selection.
    if (QTreeWidgetItem *it = item(row))
        setCurrentItem(it);
    else
        clearSelection();
}

void ListView::ensureVisible(int row)
{
    if (QTreeWidgetItem *it = item(row))
        scrollToItem(it);
}

void ListView::sortByColumn(int column, Qt::SortOrder order)
{
    // The item is remembered, not its index, because the sort moves it.
    QTreeWidgetItem *selected = item(selectedRow());
    const QSignalBlocker quiet(this);
    QList<QTreeWidgetItem *> rows;
    // The items are taken out whole and added back in the new order, so their texts, keys, marks,
    // icons and fonts move with them.
    while (count() > 0)
        rows << takeTopLevelItem(0);
    const auto comparar = [column](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const double x = claveDe(a, column), y = claveDe(b, column);
        const bool conA = !std::isnan(x), conB = !std::isnan(y);
        if (conA && conB)
            return x < y ? -1 : x > y ? 1 : 0;
        // A keyed cell sorts after an unkeyed one; descending turns that round, so keyed cells
        // come first.
        if (conA != conB)
            return conA ? 1 : -1;
        return a->text(column).compare(b->text(column), Qt::CaseInsensitive);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int c = comparar(a, b);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    addTopLevelItems(rows);
    // Restores the current item at its new place.
    if (selected)
        setCurrentItem(selected);
}

QRect ListView::checkBoxRect(int row) const
{
    QTreeWidgetItem *it = item(row);
    if (!it || !checkboxes_)
        return {};
    // Builds the style option the view draws the item with, then asks the style where its check
    // indicator goes.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    const QModelIndex index = indexFromItem(it, 0);
    opt.rect = visualRect(index);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.checkState = it->checkState(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

void ListView::itemChangedByModel(QTreeWidgetItem *it, int column)
{
    // Only column 0 carries the mark, and only changes made inside a user action count.
    if (column != 0 || !checkboxes_ || !userAction_)
        return;
    const bool now = it->checkState(0) == Qt::Checked;
    // itemChanged fires for any data change, so only a mark that differs from the one the list
    // last knew is the user's.
    if (now == it->data(0, kCheckKnown).toBool())
        return;
    {
        // Blocked because setData would raise itemChanged again.
        const QSignalBlocker quiet(this);
        it->setData(0, kCheckKnown, now);
    }
    checkedByUser_ << it;
}

template <typename F> void ListView::userAction(F &&f)
{
    // Drops leftovers, so only this action's changes are raised.
    checkedByUser_.clear();
    userAction_ = true;
    f();
    userAction_ = false;
    // Handlers run once the list's own handling is over, so that what they do
    // to check marks is code's, not the user's.
    const QList<QTreeWidgetItem *> checked = std::exchange(checkedByUser_, {});
    for (QTreeWidgetItem *it : checked)
        if (const int row = indexOfTopLevelItem(it); row >= 0)
            emit itemCheck(row);
}

void ListView::mousePressEvent(QMouseEvent *event) { userAction([&] { QTreeWidget::mousePressEvent(event); }); }

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    bool checked = false;
    userAction([&] {
        QTreeWidget::mouseReleaseEvent(event);
        // Records whether the release changed a mark; if it did, itemCheck stands alone and no
        // itemClick follows.
        checked = !checkedByUser_.isEmpty();
    });
    if (checked || event->button() != Qt::LeftButton)
        return;
    // No itemClick when the release lands on no row.
    if (QTreeWidgetItem *it = itemAt(event->position().toPoint()))
        emit itemClick(indexOfTopLevelItem(it));
}

void ListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click may toggle a mark too, so it runs as a user action.
    userAction([&] { QTreeWidget::mouseDoubleClickEvent(event); });
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    QTreeWidgetItem *antes = currentItem();
    bool checked = false;
    userAction([&] {
        QTreeWidget::keyPressEvent(event);
        checked = !checkedByUser_.isEmpty();
    });
    QTreeWidgetItem *ahora = currentItem();
    // itemClick is raised only when the current row moved and no mark changed: Down raises
    // itemClick for the next row, while Space on a box raises only itemCheck.
    if (!checked && ahora && ahora != antes)
        emit itemClick(indexOfTopLevelItem(ahora));
}

} // namespace ui
