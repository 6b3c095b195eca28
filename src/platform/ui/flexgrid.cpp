#include "platform/ui/flexgrid.h"

#include "platform/ui/grid_sort.h"
#include "platform/ui/vkeys.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QAbstractButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int kDefaultColPixels = 64;

quint64 cellKey(qint64 row, int col) { return (quint64(row) << 20) | quint64(quint32(col) & 0xFFFFF); }

[[noreturn]] void fail(long number, const char *text)
{
    throw vb::VbError(number, QString::fromLatin1(text), QStringLiteral("FlexGrid"));
}

// A colour number as the screen shows it; system colours come from the palette.
QColor toQColor(long number)
{
    const quint32 u = quint32(number);
    if (u & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (u & 0xFF) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x10: return pal.color(QPalette::Mid);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

Qt::Alignment toQtAlignment(int alignment)
{
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (alignment < 0 || alignment > 8)
        alignment = flexAlignLeftCenter;
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

} // namespace

// ---------------------------------------------------------------------------
// The Qt model over the grid: model cells are the grid's cells after the first
// fixed row and column, which the view's headers show.

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(FlexGrid *grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : grid_->Rows() - grid_->headerRows();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : grid_->Cols() - grid_->headerCols();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        return cellData(index.row() + grid_->headerRows(), index.column() + grid_->headerCols(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return cellData(0, section + grid_->headerCols(), role);
        return cellData(section + grid_->headerRows(), 0, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginRowsIn(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void endRowsIn() { endInsertRows(); }
    void beginRowsOut(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void endRowsOut() { endRemoveRows(); }
    void beginColsIn(int first, int last) { beginInsertColumns(QModelIndex(), first, last); }
    void endColsIn() { endInsertColumns(); }
    void beginColsOut(int first, int last) { beginRemoveColumns(QModelIndex(), first, last); }
    void endColsOut() { endRemoveColumns(); }

private:
    QVariant cellData(int row, int col, int role) const
    {
        if (row < 0 || col < 0 || row >= grid_->Rows() || col >= grid_->Cols())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole: return grid_->cellText(row, col);
        case Qt::BackgroundRole: return QBrush(toQColor(grid_->effectiveBackColor(row, col)));
        case Qt::ForegroundRole: return QBrush(toQColor(grid_->effectiveForeColor(row, col)));
        case Qt::TextAlignmentRole: return int(toQtAlignment(grid_->effectiveAlignment(row, col)));
        default: return QVariant();
        }
    }
    FlexGrid *grid_;
};

// The focus frame of the current cell: where the grid's current cell is (a
// header cell too), while the grid has the focus. The view's own focus frame
// follows its current index, which a fixed current cell does not have.
void drawFocusFrame(QPainter *p, const QRect &rect, const QPalette &palette)
{
    p->save();
    QPen pen(palette.color(QPalette::Active, QPalette::Highlight).darker(140));
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(rect.adjusted(1, 1, -1, -1));
    p->restore();
}

// Texts laid out once and kept for every later paint of the same text at the
// same width and font: a grid repainted row by row lays out only the texts that
// changed. An elided text is cut to the width with an ellipsis, as the style
// cuts a cell's text; any other is whole (and clipped where it is drawn).
class KeptLayouts {
public:
    const QStaticText &laidOut(const QString &text, int width, const QFont &font, bool elided)
    {
        if (font != font_ || laidOut_.size() >= kMaxKept) {
            laidOut_.clear();
            font_ = font;
        }
        const std::pair<QString, int> key(text, elided ? width : -1);   // a whole text at any width
        auto kept = laidOut_.find(key);
        if (kept == laidOut_.end()) {
            QStaticText laid(elided ? QFontMetrics(font).elidedText(text, Qt::ElideRight, width) : text);
            laid.setTextFormat(Qt::PlainText);
            laid.setPerformanceHint(QStaticText::AggressiveCaching);
            laid.prepare(QTransform(), font);
            kept = laidOut_.insert(key, laid);
        }
        return kept.value();
    }

    // Draws `text` aligned in `rect`, clipped to `clip`. An elided text is placed
    // as the style places a cell's text; any other where QPainter::drawText
    // places it (a text of several lines or with tabs is drawn by it).
    void draw(QPainter *p, const QRect &rect, const QRect &clip, Qt::Alignment align, const QString &text,
              const QColor &color, bool elided, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        if (text.isEmpty())
            return;
        p->save();
        p->setPen(color);
        p->setClipRect(clip, Qt::IntersectClip);
        if (!elided && !oneLine(text)) {
            p->drawText(rect, int(align), text);
        } else {
            const QStaticText &laid = laidOut(text, rect.width(), p->font(), elided);
            p->drawStaticText(elided ? QPointF(QStyle::alignedRect(direction, align, laid.size().toSize(), rect).topLeft())
                                     : placedAsDrawText(rect, align, laid.size()),
                              laid);
        }
        p->restore();
    }

private:
    static bool oneLine(const QString &text)
    {
        return std::none_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        });
    }
    // Where QPainter::drawText(rect, align, text) puts one line of that size:
    // its height rounded up, and the offsets not rounded.
    static QPointF placedAsDrawText(const QRect &rect, Qt::Alignment align, const QSizeF &size)
    {
        const qreal height = std::ceil(size.height());
        qreal x = rect.x(), y = rect.y();
        if (align & Qt::AlignBottom)
            y += rect.height() - height;
        else if (align & Qt::AlignVCenter)
            y += (rect.height() - height) / 2;
        if (align & Qt::AlignRight)
            x += rect.width() - size.width();
        else if (align & Qt::AlignHCenter)
            x += (rect.width() - size.width()) / 2;
        return {x, y};
    }

    static constexpr qsizetype kMaxKept = 8192;
    QFont font_;
    QHash<std::pair<QString, int>, QStaticText> laidOut_;   // by text and width
};

// A cell is its colour and one line of text, cut to the cell's width with an
// ellipsis as the style does, from a kept layout. The colours, the alignment and
// the text come straight from the grid (the model's roles give the same), without
// the style's whole item option, which asks the model for every role of every
// painted cell.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row() + grid_->headerRows(), col = index.column() + grid_->headerCols();
        if (row >= grid_->Rows() || col >= grid_->Cols())
            return;   // the model has no such cell either
        p->fillRect(option.rect, toQColor(grid_->effectiveBackColor(row, col)));
        const QString cellText = grid_->cellText(row, col);
        if (!cellText.isEmpty()) {
            const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
            p->save();
            p->setFont(option.font);
            texts_.draw(p, option.rect.adjusted(margin, 0, -margin, 0), option.rect,
                        toQtAlignment(grid_->effectiveAlignment(row, col, cellText)),
                        displayText(cellText, option.locale), toQColor(grid_->effectiveForeColor(row, col)), true,
                        option.direction);
            p->restore();
        }
        if (grid_->showsFocusAt(row, col))
            drawFocusFrame(p, option.rect, option.palette);
    }

private:
    FlexGrid *grid_;
    mutable KeptLayouts texts_;
};

// The fixed row and column: flat cells in the fixed colours, like the data cells.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation o, QWidget *parent, FlexGrid *grid) : QHeaderView(o, parent), grid_(grid) {}

    // The grid sets the fixed row's height and the fixed column's width itself,
    // so the header never measures the texts of its sections (which it would do
    // for up to 200 of them each time a row is added).
    QSize sizeHint() const override
    {
        return orientation() == Qt::Horizontal ? QSize(defaultSectionSize(), minimumHeight())
                                               : QSize(minimumWidth(), defaultSectionSize());
    }

protected:
    // The view's current index follows the grid's current cell; a header draws
    // nothing for it (the grid repaints a fixed cell that the current cell enters
    // or leaves), so a move of the current cell repaints no section.
    void currentChanged(const QModelIndex &, const QModelIndex &) override {}

    void paintSection(QPainter *p, const QRect &rect, int section) const override
    {
        if (!rect.isValid() || !model())
            return;
        const auto brush = [&](int role) { return model()->headerData(section, orientation(), role).value<QBrush>(); };
        p->save();
        p->fillRect(rect, brush(Qt::BackgroundRole));
        p->setPen(palette().color(QPalette::Dark));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QRect textRect = rect.adjusted(2, 0, -3, 0);
        texts_.draw(p, textRect, textRect,
                    Qt::Alignment(model()->headerData(section, orientation(), Qt::TextAlignmentRole).toInt()),
                    model()->headerData(section, orientation(), Qt::DisplayRole).toString(),
                    brush(Qt::ForegroundRole).color(), false);
        p->restore();
        const bool horizontal = orientation() == Qt::Horizontal;
        const int row = horizontal ? 0 : section + grid_->headerRows();
        const int col = horizontal ? section + grid_->headerCols() : 0;
        if (grid_->showsFocusAt(row, col))
            drawFocusFrame(p, rect, palette());
    }

private:
    FlexGrid *grid_;
    mutable KeptLayouts texts_;
};

// A scroll bar that repaints on a change of value, range or step only when its
// look changes. Over many thousand rows a step of one row moves the slider by less
// than a pixel, and a loop that moves down row by row, or adds a row at a time,
// with DoEvents would otherwise repaint the whole bar on every turn.
class GridScrollBar : public QScrollBar {
public:
    GridScrollBar(Qt::Orientation o, QWidget *parent) : QScrollBar(o, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        if (change != SliderOrientationChange && painted_ && look() == lastLook_)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QScrollBar::paintEvent(event);
        lastLook_ = look();
        painted_ = true;
    }

private:
    // What a change of value can change on screen: where the slider is and
    // whether the arrows at the ends are available.
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &o) const
        {
            return slider == o.slider && atMinimum == o.atMinimum && atMaximum == o.atMaximum;
        }
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }
    Look lastLook_;
    bool painted_ = false;
};

// The grid's table view. Rows added at the end move no row that is already
// there: all they change is the vertical scroll bar, which is set at once,
// and the grid repaints the new rows itself. The view's own answer to a new
// row count is a layout at the next turn of the event loop that repaints every
// cell it shows, which a load adding a row at a time with a yield after each
// would pay on every row. Any other change of the row count is left to it.
class GridView : public QTableView {
public:
    explicit GridView(QWidget *parent) : QTableView(parent) {}

    void setModel(QAbstractItemModel *model) override
    {
        QTableView::setModel(model);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &parent, int first, int) {
                    appending_ = !parent.isValid() && first == this->model()->rowCount();
                });
    }

protected:
    // The grid paints its current cell and its focus frame itself, never scrolls
    // to the current cell nor edits it: of the view's answer to a new current
    // index only the accessibility event is left, sent while a reader listens.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (QAccessible::isActive())
            QTableView::currentChanged(current, previous);
    }

public:
    // Takes over the vertical header's count changes (after the header is set).
    void followRowCount()
    {
        disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this, nullptr);
        connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this](int oldCount, int newCount) {
            const bool appended = appending_ && newCount > oldCount && verticalScrollMode() == ScrollPerItem;
            appending_ = false;
            if (appended)
                setRowScrollRange();
            else
                rowCountChanged(oldCount, newCount);
        });
    }

private:
    // The vertical scroll bar as the view's layout sets it scrolling a row at a
    // time: its range ends where the last rows fill the viewport. The scroll
    // area shows the bar when its range opens and lays itself out again then;
    // a range that only grows leaves the bar where it is.
    void setRowScrollRange()
    {
        QHeaderView *v = verticalHeader();
        QSize size = viewport()->size();
        // Rows that fill more than the whole view never fit it without the bars
        // (a measure of the bars that a long load need not take on every row).
        if (v->length() <= height()) {
            const QSize most = maximumViewportSize();
            if (most.width() >= horizontalHeader()->length() && most.height() >= v->length())
                size = most;
        }
        const int count = v->count();
        int fit = 0;
        for (int height = 0, visual = count - 1; visual >= 0; --visual) {
            const int logical = v->logicalIndex(visual);
            if (v->isSectionHidden(logical))
                continue;
            height += v->sectionSize(logical);
            if (height > size.height())
                break;
            ++fit;
        }
        fit = std::max(fit, 1);
        const int maximum = count - v->hiddenSectionCount() - fit;
        QScrollBar *bar = verticalScrollBar();
        {
            const QSignalBlocker quiet(maximum > 0 && bar->maximum() > 0 ? bar : nullptr);
            bar->setRange(0, maximum);
        }
        bar->setPageStep(fit);
        v->setOffsetToSectionPosition(bar->value());
    }

    bool appending_ = false;   // the rows about to come go at the end
};

// ---------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget *parent) : QWidget(parent)
{
    cells_.resize(size_t(rows_));
    colWidths_.assign(size_t(cols_), -1);
    colAlign_.assign(size_t(cols_), flexAlignGeneral);
    fixedAlign_.assign(size_t(cols_), -1);
    model_ = new GridModel(this);
    auto *view = new GridView(this);
    view_ = view;
    view_->setHorizontalHeader(new FixedHeader(Qt::Horizontal, view_, this));
    view_->setVerticalHeader(new FixedHeader(Qt::Vertical, view_, this));
    view->followRowCount();
    view_->setItemDelegate(new CellDelegate(this));
    view_->setVerticalScrollBar(new GridScrollBar(Qt::Vertical, view_));
    view_->setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, view_));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setTabKeyNavigation(false);
    view_->setAutoScroll(false);
    view_->setWordWrap(false);
    view_->setCornerButtonEnabled(false);
    // The corner, where the fixed row and column meet, shows cell (0, 0).
    corner_ = view_->findChild<QAbstractButton *>();
    if (corner_) {
        corner_->installEventFilter(this);
        // The corner paints all of its rectangle: the view's frame under it is
        // not painted again each time the corner is.
        corner_->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    cornerTexts_ = std::make_unique<KeptLayouts>();
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view_->setFocusPolicy(Qt::StrongFocus);

    const int rowPixels = fontMetrics().height() + 4;
    QHeaderView *h = view_->horizontalHeader();
    QHeaderView *v = view_->verticalHeader();
    h->setMinimumSectionSize(1);
    h->setDefaultSectionSize(kDefaultColPixels);
    h->setFixedHeight(rowPixels);
    h->setHighlightSections(false);
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(rowPixels);
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setHighlightSections(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);

    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    h->viewport()->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(h, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int col = section + headerCols();
        if (!applyingSizes_ && col < int(colWidths_.size()))
            colWidths_[size_t(col)] = pixelsToTwips(size);
    });

    resetModel();
}

FlexGrid::~FlexGrid()
{
    // The view goes first: while it is taken down it still asks the model, whose
    // storage is about to go.
    view_->removeEventFilter(this);
    if (corner_)
        corner_->removeEventFilter(this);
    view_->viewport()->removeEventFilter(this);
    view_->horizontalHeader()->viewport()->removeEventFilter(this);
    view_->verticalHeader()->viewport()->removeEventFilter(this);
    delete view_;
    view_ = nullptr;
}

// ---- checks and mapping

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= rows_)
        fail(flexErrInvalidRow, "Invalid Row value");
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= cols_)
        fail(flexErrInvalidCol, "Invalid Col value");
}

void FlexGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
}

long FlexGrid::sourceRow(int row) const
{
    const long i = row - fixedRows_;
    return order_.empty() ? i : order_[size_t(i)];
}

void FlexGrid::ensureOrder()
{
    if (!order_.empty() || !source_)
        return;
    order_.resize(size_t(rows_ - fixedRows_));
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = long(i);
}

// ---- shape

void FlexGrid::resetModel()
{
    model_->beginReset();
    model_->endReset();
    view_->horizontalHeader()->setVisible(fixedRows_ > 0);
    view_->verticalHeader()->setVisible(fixedCols_ > 0);
    applySizes();
    clampSelection();
    repaintCells();
}

void FlexGrid::setRows(int rows)
{
    if (rows < fixedRows_)
        fail(flexErrInvalidValue, "Invalid Rows value");
    if (rows == rows_)
        return;
    const int hr = headerRows();
    if (source_) {
        if (rows > rows_)
            fail(vb::ErrInvalidProcedureCall, "Rows cannot grow on a bound grid");
        ensureOrder();
        model_->beginRowsOut(rows - hr, rows_ - hr - 1);
        order_.resize(size_t(rows - fixedRows_));
        rows_ = rows;
        model_->endRowsOut();
    } else if (rows > rows_) {
        // Rows added at the end move nothing that is there: only they are new
        // on screen, and no colour or height lies beyond them.
        const int first = rows_;
        model_->beginRowsIn(rows_ - hr, rows - hr - 1);
        cells_.resize(size_t(rows));
        rows_ = rows;
        endRowsAppended();
        clampSelection();
        repaintRange(first, 0, rows_ - 1, cols_ - 1);
        return;
    } else {
        model_->beginRowsOut(rows - hr, rows_ - hr - 1);
        cells_.resize(size_t(rows));
        rows_ = rows;
        model_->endRowsOut();
    }
    shiftColours(rows_, 0);
    clampSelection();
    repaintCells();
}

void FlexGrid::setCols(int cols)
{
    if (cols < fixedCols_)
        fail(flexErrInvalidValue, "Invalid Cols value");
    if (cols == cols_)
        return;
    if (source_)
        fail(vb::ErrInvalidProcedureCall, "Cols cannot change on a bound grid");
    const int hc = headerCols();
    const int old = cols_;
    if (cols > old)
        model_->beginColsIn(old - hc, cols - hc - 1);
    else
        model_->beginColsOut(cols - hc, old - hc - 1);
    cols_ = cols;
    colWidths_.resize(size_t(cols), -1);
    colAlign_.resize(size_t(cols), flexAlignGeneral);
    fixedAlign_.resize(size_t(cols), -1);
    if (cols < old) {
        for (auto &r : cells_)
            if (int(r.size()) > cols)
                r.resize(size_t(cols));
        shiftColours(rows_, 0);
        model_->endColsOut();
    } else {
        model_->endColsIn();
        for (int c = old; c < cols; ++c)
            applyColumnSize(c);
    }
    clampSelection();
    repaintCells();
}

void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || (!source_ && n > rows_))
        fail(flexErrInvalidValue, "Invalid FixedRows value");
    if (n == fixedRows_)
        return;
    if (source_) {
        // The data rows follow the fixed ones.
        const long data = rows_ - fixedRows_;
        fixedRows_ = n;
        rows_ = int(n + data);
        fixedOverlay_.clear();
    } else {
        fixedRows_ = n;
    }
    if (row_ < fixedRows_ && rows_ > fixedRows_)
        row_ = rowSel_ = fixedRows_;
    resetModel();
}

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > cols_)
        fail(flexErrInvalidValue, "Invalid FixedCols value");
    if (n == fixedCols_)
        return;
    if (source_) {
        const int data = cols_ - fixedCols_;
        fixedCols_ = n;
        cols_ = n + data;
        colWidths_.resize(size_t(cols_), -1);
        colAlign_.resize(size_t(cols_), flexAlignGeneral);
        fixedAlign_.resize(size_t(cols_), -1);
        fixedOverlay_.clear();
    } else {
        fixedCols_ = n;
    }
    if (col_ < fixedCols_ && cols_ > fixedCols_)
        col_ = colSel_ = fixedCols_;
    resetModel();
}

void FlexGrid::clampSelection()
{
    const auto clamp = [](int v, int hi) { return std::max(0, std::min(v, hi)); };
    row_ = clamp(row_, rows_ - 1);
    rowSel_ = clamp(rowSel_, rows_ - 1);
    col_ = clamp(col_, cols_ - 1);
    colSel_ = clamp(colSel_, cols_ - 1);
    const int mr = row_ - headerRows(), mc = col_ - headerCols();
    const QModelIndex idx = model_->index(mr, mc);
    view_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

// ---- texts

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    if (source_) {
        if (isFixedCell(row, col)) {
            const auto it = fixedOverlay_.constFind(cellKey(row, col));
            if (it != fixedOverlay_.constEnd())
                return *it;
            return (row == 0 && col >= fixedCols_) ? source_->header(col - fixedCols_) : QString();
        }
        QString text;   // appending to an empty text shares an overlay's text
        appendDataCell(row, col, text);
        return text;
    }
    const auto &r = cells_[size_t(row)];
    return col < int(r.size()) ? r[size_t(col)] : QString();
}

void FlexGrid::appendTextMatrix(int row, int col, QString &out) const
{
    checkCell(row, col);
    if (source_ && !isFixedCell(row, col))
        appendDataCell(row, col, out);
    else
        out += TextMatrix(row, col);
}

void FlexGrid::appendDataCell(int row, int col, QString &out) const
{
    const long src = sourceRow(row);
    const int field = col - fixedCols_;
    const auto it = overlay_.constFind(cellKey(src, field));
    if (it != overlay_.constEnd())
        out += *it;
    else
        source_->appendText(src, field, out);
}

bool FlexGrid::isNullCell(int row, int col) const
{
    checkCell(row, col);
    if (!source_ || isFixedCell(row, col))
        return false;
    const long src = sourceRow(row);
    const int field = col - fixedCols_;
    if (overlay_.contains(cellKey(src, field)))
        return false;
    return source_->value(src, field).kind == GridValue::Empty;
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    if (source_) {
        if (isFixedCell(row, col))
            fixedOverlay_.insert(cellKey(row, col), text);
        else
            overlay_.insert(cellKey(sourceRow(row), col - fixedCols_), text);
    } else {
        auto &r = cells_[size_t(row)];
        if (int(r.size()) <= col)
            r.resize(size_t(col) + 1);
        r[size_t(col)] = text;
    }
    repaintRange(row, col, row, col);
}

QString FlexGrid::TextArray(int index) const
{
    if (index < 0 || cols_ == 0 || index >= rows_ * cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    return TextMatrix(index / cols_, index % cols_);
}

void FlexGrid::setTextArray(int index, const QString &text)
{
    if (index < 0 || cols_ == 0 || index >= rows_ * cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    setTextMatrix(index / cols_, index % cols_, text);
}

void FlexGrid::Clear()
{
    source_.reset();
    order_.clear();
    overlay_.clear();
    fixedOverlay_.clear();
    cells_.assign(size_t(rows_), {});
    backColors_.clear();
    foreColors_.clear();
    cellAligns_.clear();
    resetModel();
}

void FlexGrid::AddItem(const QString &tabbedText, int index)
{
    if (source_)
        fail(vb::ErrInvalidProcedureCall, "AddItem is not available on a bound grid");
    if (index < 0)
        index = rows_;
    if (index > rows_)
        fail(flexErrInvalidRow, "Invalid Row value");
    std::vector<QString> cells;
    const QStringList parts = tabbedText.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols_; ++c)
        cells.push_back(parts[c]);
    const int hr = headerRows();
    const bool inModel = index >= hr;
    if (inModel)
        model_->beginRowsIn(index - hr, index - hr);
    cells_.insert(cells_.begin() + index, std::move(cells));
    ++rows_;
    const bool atEnd = index == rows_ - 1;
    if (!atEnd)
        shiftColours(index, 1);
    if (inModel) {
        if (atEnd)
            endRowsAppended();
        else
            model_->endRowsIn();
        clampSelection();
        if (atEnd)
            repaintRange(index, 0, index, cols_ - 1);   // a row at the end moves no other
        else
            repaintCells();
    } else {
        resetModel();
    }
}

// The fixed column's header repaints all of its sections when it hears of new
// rows, wherever they go; rows added at the end move none of them, and the grid
// repaints the new rows itself (nothing while they are below the view). The
// header's updates are held while it hears of them: the attribute alone, as
// setUpdatesEnabled(true) would repaint the whole header on its return.
void FlexGrid::endRowsAppended()
{
    QWidget *rowHeader = view_->verticalHeader()->viewport();
    const bool hold = rowHeader->updatesEnabled();
    if (hold)
        rowHeader->setAttribute(Qt::WA_UpdatesDisabled, true);
    model_->endRowsIn();
    if (hold)
        rowHeader->setAttribute(Qt::WA_UpdatesDisabled, false);
}

void FlexGrid::RemoveItem(int index)
{
    checkRow(index);
    if (index < fixedRows_)
        fail(flexErrInvalidRow, "Invalid Row value");
    if (rows_ - fixedRows_ <= 1)
        fail(flexErrRemoveLastRow, "Cannot remove last non-fixed row");
    const int hr = headerRows();
    model_->beginRowsOut(index - hr, index - hr);
    if (source_) {
        ensureOrder();
        order_.erase(order_.begin() + (index - fixedRows_));
    } else {
        cells_.erase(cells_.begin() + index);
    }
    --rows_;
    shiftColours(index, -1);
    model_->endRowsOut();
    clampSelection();
    repaintCells();
}

// Colours and row heights stay with their rows when rows are inserted (delta 1) or
// removed (delta -1) at fromRow; delta 0 drops what lies outside the grid.
void FlexGrid::shiftColours(int fromRow, int delta)
{
    const auto shift = [&](QHash<quint64, long> &map) {
        QHash<quint64, long> out;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            int r = int(it.key() >> 20);
            const int c = int(it.key() & 0xFFFFF);
            if (r >= fromRow && delta != 0) {
                if (delta < 0 && r == fromRow)
                    continue;
                r += delta;
            }
            if (r < rows_ && c < cols_)
                out.insert(cellKey(r, c), it.value());
        }
        map.swap(out);
    };
    shift(backColors_);
    shift(foreColors_);
    shift(cellAligns_);
    QHash<int, int> heights;
    for (auto it = rowHeights_.cbegin(); it != rowHeights_.cend(); ++it) {
        int r = it.key();
        if (r >= fromRow && delta != 0) {
            if (delta < 0 && r == fromRow)
                continue;
            r += delta;
        }
        if (r < rows_)
            heights.insert(r, it.value());
    }
    rowHeights_.swap(heights);
}

// ---- current cell and selection

void FlexGrid::moveCurrent(int row, int col)
{
    setSelection(row, col, row, col);
}

void FlexGrid::setSelection(int row, int col, int rowSel, int colSel)
{
    const bool cellChanges = row != row_ || col != col_;
    const bool selChanges = cellChanges || rowSel != rowSel_ || colSel != colSel_;
    if (cellChanges)
        emit LeaveCell();
    // The cells that change colour are those of the old and of the new selection.
    repaintRange(row_, col_, rowSel_, colSel_);
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    clampSelection();
    repaintRange(row_, col_, rowSel_, colSel_);
    if (cellChanges) {
        emit EnterCell();
        emit RowColChange();
    }
    if (selChanges)
        emit SelChange();
}

void FlexGrid::extendSelection(int rowSel, int colSel)
{
    setSelection(row_, col_, rowSel, colSel);
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    moveCurrent(row, col_);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    moveCurrent(row_, col);
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    extendSelection(row, colSel_);
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    extendSelection(rowSel_, col);
}

bool FlexGrid::showsFocusAt(int row, int col) const
{
    return row == row_ && col == col_ && view_ && view_->hasFocus();
}

bool FlexGrid::isSelected(int row, int col) const
{
    if (isFixedCell(row, col) || (row == row_ && col == col_))
        return false;
    return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) &&
           col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
}

int FlexGrid::TopRow() const
{
    const int mr = view_->rowAt(0);
    return mr < 0 ? std::min(fixedRows_, std::max(0, rows_ - 1)) : mr + headerRows();
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    const int mr = row - headerRows();
    if (mr >= 0)
        view_->verticalScrollBar()->setValue(mr);
}

int FlexGrid::LeftCol() const
{
    const int mc = view_->columnAt(0);
    return mc < 0 ? std::min(fixedCols_, std::max(0, cols_ - 1)) : mc + headerCols();
}

void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    const int mc = col - headerCols();
    if (mc >= 0)
        view_->horizontalScrollBar()->setValue(view_->horizontalHeader()->sectionPosition(mc));
}

void FlexGrid::ensureVisible(int row, int col)
{
    const QModelIndex idx = model_->index(std::max(0, row - headerRows()), std::max(0, col - headerCols()));
    if (idx.isValid())
        view_->scrollTo(idx);
}

// ---- sizes

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    const int w = colWidths_[size_t(col)];
    return w >= 0 ? w : pixelsToTwips(kDefaultColPixels);
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    colWidths_[size_t(col)] = twips < 0 ? -1 : twips;
    applyColumnSize(col);
}

void FlexGrid::applyColumnSize(int col)
{
    applyingSizes_ = true;
    const int w = colWidths_[size_t(col)];
    const int px = w < 0 ? kDefaultColPixels : twipsToPixels(w);
    if (col < headerCols()) {
        view_->verticalHeader()->setFixedWidth(px);
        view_->verticalHeader()->setVisible(px > 0);
    } else {
        const int mc = col - headerCols();
        view_->setColumnHidden(mc, px == 0);
        if (px > 0)
            view_->horizontalHeader()->resizeSection(mc, px);
    }
    applyingSizes_ = false;
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= rows_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    const auto it = rowHeights_.constFind(row);
    return it != rowHeights_.constEnd() ? *it : pixelsToTwips(view_->verticalHeader()->defaultSectionSize());
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    if (twips < 0)
        rowHeights_.remove(row);
    else
        rowHeights_.insert(row, twips);
    applySizes();
}

void FlexGrid::applySizes()
{
    applyingSizes_ = true;
    for (int c = 0; c < cols_; ++c)
        applyColumnSize(c);
    const int defaultPx = view_->verticalHeader()->defaultSectionSize();
    const auto heightOf = [&](int row) {
        const auto it = rowHeights_.constFind(row);
        return it != rowHeights_.constEnd() ? twipsToPixels(*it) : defaultPx;
    };
    if (headerRows() > 0) {
        const int px = heightOf(0);
        view_->horizontalHeader()->setFixedHeight(px);
        view_->horizontalHeader()->setVisible(px > 0);
    }
    for (auto it = rowHeights_.cbegin(); it != rowHeights_.cend(); ++it) {
        const int mr = it.key() - headerRows();
        if (mr < 0 || it.key() >= rows_)
            continue;
        const int px = twipsToPixels(*it);
        view_->setRowHidden(mr, px == 0);
        if (px > 0)
            view_->setRowHeight(mr, px);
    }
    applyingSizes_ = false;
}

int FlexGrid::ColAlignment(int col) const
{
    if (col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    return colAlign_[size_t(col)];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    if (alignment < 0 || alignment > flexAlignGeneral)
        fail(flexErrInvalidValue, "Invalid ColAlignment value");
    colAlign_[size_t(col)] = alignment;
    repaintCells();
}

int FlexGrid::FixedAlignment(int col) const
{
    if (col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    const int a = fixedAlign_[size_t(col)];
    return a >= 0 ? a : flexAlignLeftCenter;
}

void FlexGrid::setFixedAlignment(int col, int alignment)
{
    if (col < 0 || col >= cols_)
        vb::raise(flexErrSubscript, QStringLiteral("FlexGrid"));
    if (alignment < 0 || alignment > flexAlignGeneral)
        fail(flexErrInvalidValue, "Invalid FixedAlignment value");
    fixedAlign_[size_t(col)] = alignment;
    repaintCells();
}

int FlexGrid::effectiveAlignment(int row, int col) const
{
    return effectiveAlignment(row, col, TextMatrix(row, col));
}

int FlexGrid::effectiveAlignment(int row, int col, const QString &text) const
{
    const auto own = cellAligns_.constFind(cellKey(row, col));
    int a = own != cellAligns_.constEnd() ? int(*own)
            : isFixedCell(row, col) ? FixedAlignment(col) : colAlign_[size_t(col)];
    if (a == flexAlignGeneral) {
        double n = 0;
        a = textAsNumber(text, n) ? flexAlignRightCenter : flexAlignLeftCenter;
    }
    return a;
}

// ---- colours

template <class F>
void FlexGrid::forFilledCells(F f)
{
    if (fillStyle_ != 1) {
        f(row_, col_);
        return;
    }
    const int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    const int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            f(r, c);
}

void FlexGrid::setFillStyle(int style)
{
    if (style != 0 && style != 1)
        fail(flexErrInvalidValue, "Invalid FillStyle value");
    fillStyle_ = style;
}

int FlexGrid::CellAlignment() const { return cellAlignment(row_, col_); }

int FlexGrid::cellAlignment(int row, int col) const
{
    checkCell(row, col);
    const auto own = cellAligns_.constFind(cellKey(row, col));
    if (own != cellAligns_.constEnd())
        return int(*own);
    return isFixedCell(row, col) ? FixedAlignment(col) : colAlign_[size_t(col)];
}

void FlexGrid::setCellAlignment(int alignment)
{
    if (alignment < 0 || alignment > flexAlignGeneral)
        fail(flexErrInvalidValue, "Invalid CellAlignment value");
    forFilledCells([&](int r, int c) { cellAligns_.insert(cellKey(r, c), alignment); });
    repaintRange(row_, col_, rowSel_, colSel_);
}

double FlexGrid::FontSize() const { return view_->font().pointSizeF(); }

void FlexGrid::setFontSize(double points)
{
    if (!(points > 0) || points > 2160)
        fail(flexErrInvalidValue, "Invalid FontSize value");
    QFont f = view_->font();
    f.setPointSizeF(points);
    view_->setFont(f);
    repaintCells();
}

void FlexGrid::Refresh()
{
    if (!redraw_)
        return;
    view_->viewport()->repaint();
    view_->horizontalHeader()->viewport()->repaint();
    view_->verticalHeader()->viewport()->repaint();
}

void FlexGrid::setCellBackColor(long color)
{
    forFilledCells([&](int r, int c) { setCellBackColor(r, c, color); });
}

void FlexGrid::setCellForeColor(long color)
{
    forFilledCells([&](int r, int c) { setCellForeColor(r, c, color); });
}

long FlexGrid::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    return backColors_.value(cellKey(row, col), isFixedCell(row, col) ? backColorFixed_ : backColor_);
}

void FlexGrid::setCellBackColor(int row, int col, long color)
{
    checkCell(row, col);
    backColors_.insert(cellKey(row, col), color);
    repaintRange(row, col, row, col);
}

long FlexGrid::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    return foreColors_.value(cellKey(row, col), isFixedCell(row, col) ? foreColorFixed_ : foreColor_);
}

void FlexGrid::setCellForeColor(int row, int col, long color)
{
    checkCell(row, col);
    foreColors_.insert(cellKey(row, col), color);
    repaintRange(row, col, row, col);
}

long FlexGrid::effectiveBackColor(int row, int col) const
{
    return isSelected(row, col) ? backColorSel_ : cellBackColor(row, col);
}

long FlexGrid::effectiveForeColor(int row, int col) const
{
    return isSelected(row, col) ? foreColorSel_ : cellForeColor(row, col);
}

void FlexGrid::repaintCells()
{
    if (!redraw_)
        return;
    view_->viewport()->update();
    view_->horizontalHeader()->viewport()->update();
    view_->verticalHeader()->viewport()->update();
    if (corner_)
        corner_->update();
}

// A change to a few cells repaints only their rectangle: a whole-view repaint
// lays out the text of every visible cell again, which is what a loop of cell
// changes with DoEvents in between would otherwise pay on each turn.
void FlexGrid::repaintRange(int row1, int col1, int row2, int col2)
{
    if (!redraw_)
        return;
    const int hr = headerRows(), hc = headerCols();
    const int top = std::min(row1, row2), bottom = std::max(row1, row2);
    const int left = std::min(col1, col2), right = std::max(col1, col2);
    if (top < hr)
        view_->horizontalHeader()->viewport()->update();
    if (top < hr && left < hc && corner_)
        corner_->update();
    const int mr1 = std::max(top, hr) - hr, mr2 = std::min(bottom, rows_ - 1) - hr;
    if (mr1 > mr2)
        return;
    QWidget *vp = view_->viewport();
    // Only the rows on screen are looked at: a range may span far more rows than
    // are shown, and rows below the view repaint nothing.
    const int lastShown = view_->rowAt(vp->height() - 1);
    if (lastShown >= 0 && mr1 > lastShown)
        return;
    const int firstRow = std::max(mr1, std::max(0, view_->rowAt(0)));
    const int lastRow = std::min(mr2, lastShown < 0 ? model_->rowCount() - 1 : lastShown);
    if (firstRow > lastRow)
        return;
    // A hidden row or column at an end has no position: that side then spans the
    // whole viewport.
    int y1 = view_->rowViewportPosition(firstRow);
    int y2 = view_->rowViewportPosition(lastRow);
    if (view_->isRowHidden(firstRow) || view_->isRowHidden(lastRow)) {
        y1 = 0;
        y2 = vp->height();
    } else {
        y2 += view_->rowHeight(lastRow);
    }
    // The fixed column's cells of these rows, in its header (which lies level
    // with the viewport).
    if (left < hc) {
        QWidget *hv = view_->verticalHeader()->viewport();
        hv->update(QRect(0, y1, hv->width(), y2 - y1));
    }
    const int mc1 = std::max(left, hc) - hc, mc2 = std::min(right, cols_ - 1) - hc;
    if (mc1 > mc2)
        return;
    int x1 = view_->columnViewportPosition(mc1);
    int x2 = view_->columnViewportPosition(mc2);
    if (view_->isColumnHidden(mc1) || view_->isColumnHidden(mc2)) {
        x1 = 0;
        x2 = vp->width();
    } else {
        x2 += view_->columnWidth(mc2);
    }
    // x2 and y2 are where the next column and row begin: the area ends before them,
    // or every change would repaint the neighbours to its right and below as well.
    const QRect area = QRect(x1, y1, x2 - x1, y2 - y1).intersected(vp->rect());
    if (!area.isEmpty())
        vp->update(area);
}

void FlexGrid::setRedraw(bool on)
{
    redraw_ = on;
    view_->setUpdatesEnabled(on);
    repaintCells();
}

// ---- geometry

QRect FlexGrid::cellRectPixels(int row, int col) const
{
    checkCell(row, col);
    const QHeaderView *h = view_->horizontalHeader();
    const QHeaderView *v = view_->verticalHeader();
    int x, w, y, ht;
    if (col < headerCols()) {
        x = v->mapTo(this, QPoint(0, 0)).x();
        w = v->isVisible() ? v->width() : 0;
    } else {
        const int mc = col - headerCols();
        x = view_->viewport()->mapTo(this, QPoint(h->sectionViewportPosition(mc), 0)).x();
        w = view_->isColumnHidden(mc) ? 0 : std::max(0, h->sectionSize(mc) - 1);
    }
    if (row < headerRows()) {
        y = h->mapTo(this, QPoint(0, 0)).y();
        ht = h->isVisible() ? h->height() : 0;
    } else {
        const int mr = row - headerRows();
        y = view_->viewport()->mapTo(this, QPoint(0, v->sectionViewportPosition(mr))).y();
        ht = view_->isRowHidden(mr) ? 0 : std::max(0, v->sectionSize(mr) - 1);
    }
    return QRect(x, y, w, ht);
}

// ---- sorting

void FlexGrid::setSort(int how)
{
    if (how < flexSortNone || how > flexSortStringDescending)
        fail(flexErrInvalidValue, "Invalid Sort value");
    if (how == flexSortNone)
        return;
    sortRows(std::min(row_, rowSel_), std::max(row_, rowSel_), std::min(col_, colSel_), std::max(col_, colSel_), how);
}

void FlexGrid::sortByValue(int col, bool ascending)
{
    checkCol(col);
    sortRows(fixedRows_, rows_ - 1, col, col, ascending ? flexSortGenericAscending : flexSortGenericDescending);
}

void FlexGrid::sortRows(int first, int last, int col1, int col2, int how)
{
    first = std::max(first, fixedRows_);
    if (last - first < 1 || col1 < 0)
        return;
    const int n = last - first + 1;
    if (source_)
        ensureOrder();

    // The value of every key cell, read once.
    std::vector<std::vector<SortKey>> keys;
    for (int c = col1; c <= col2; ++c) {
        std::vector<GridValue> values(static_cast<size_t>(n));
        std::vector<QString> texts(static_cast<size_t>(n));
        readColumn(first, last, c, values, texts);
        bool byText = false;
        if (isStringSort(how)) {
            byText = sortsByText(values);
            if (byText)
                readTypedTexts(first, c, values, texts);
        } else {
            readTexts(values);
        }
        keys.push_back(makeSortKeys(values, texts, how, byText));
    }

    const std::vector<int> perm = sortedOrder(keys, n, how);

    if (source_) {
        std::vector<long> segment(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            segment[size_t(i)] = order_[size_t(first - fixedRows_ + perm[size_t(i)])];
        std::copy(segment.begin(), segment.end(), order_.begin() + (first - fixedRows_));
    } else {
        std::vector<std::vector<QString>> segment(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            segment[size_t(i)] = std::move(cells_[size_t(first + perm[size_t(i)])]);
        std::move(segment.begin(), segment.end(), cells_.begin() + first);
    }
    repaintCells();
}

// Reads the values of one column over rows first..last as the source types them
// (texts stay texts, blank ones empty) and the texts of the text values.
void FlexGrid::readColumn(int first, int last, int col, std::vector<GridValue> &values, std::vector<QString> &texts) const
{
    const int n = last - first + 1;
    const auto setText = [&](int i, const QString &text) {
        texts[size_t(i)] = text;
        GridValue &v = values[size_t(i)];
        v.kind = text.trimmed().isEmpty() ? GridValue::Empty : GridValue::Text;
        v.text = text;
    };
    if (!source_ || col < fixedCols_) {
        for (int i = 0; i < n; ++i)
            setText(i, TextMatrix(first + i, col));
        return;
    }
    const int field = col - fixedCols_;
    std::vector<GridValue> all;
    source_->columnValues(field, all);
    for (int i = 0; i < n; ++i) {
        const long src = sourceRow(first + i);
        const auto it = overlay_.constFind(cellKey(src, field));
        const GridValue v = src < long(all.size()) ? all[size_t(src)] : GridValue();
        if (it != overlay_.constEnd())
            setText(i, *it);
        else if (v.kind == GridValue::Text)
            setText(i, v.text);
        else
            values[size_t(i)] = v;
    }
}

// The shown texts of the typed values (numbers, dates) of a bound column.
void FlexGrid::readTypedTexts(int first, int col, const std::vector<GridValue> &values, std::vector<QString> &texts) const
{
    if (!source_ || col < fixedCols_)
        return;
    for (size_t i = 0; i < values.size(); ++i) {
        const GridValue::Kind k = values[i].kind;
        if ((k == GridValue::Number || k == GridValue::Date) && texts[i].isEmpty())
            texts[i] = TextMatrix(first + int(i), col);
    }
}

// ---- data binding

void FlexGrid::setDataSource(GridDataSourcePtr source)
{
    source_ = std::move(source);
    order_.clear();
    overlay_.clear();
    fixedOverlay_.clear();
    if (source_) {
        cells_.clear();
        cells_.shrink_to_fit();
        rows_ = int(fixedRows_ + source_->rowCount());
        cols_ = fixedCols_ + source_->columnCount();
        colWidths_.resize(size_t(cols_), -1);
        colAlign_.resize(size_t(cols_), flexAlignGeneral);
        fixedAlign_.resize(size_t(cols_), -1);
        row_ = rowSel_ = std::min(fixedRows_, rows_ - 1);
        col_ = colSel_ = std::min(fixedCols_, cols_ - 1);
    } else {
        cells_.assign(size_t(rows_), {});
    }
    shiftColours(rows_, 0);
    resetModel();
}

// ---- input

int FlexGrid::mouseButton(Qt::MouseButtons b) const
{
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) | ((b & Qt::MiddleButton) ? 4 : 0);
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (!view_)
        return false;
    if (watched == view_)
        return viewKey(event);
    if (watched == view_->viewport())
        return viewportMouse(event);
    if (watched == view_->horizontalHeader()->viewport())
        return headerMouse(view_->horizontalHeader(), event);
    if (watched == view_->verticalHeader()->viewport())
        return headerMouse(view_->verticalHeader(), event);
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FlexGrid::paintCorner()
{
    QPainter p(corner_);
    const QRect rect = corner_->rect();
    p.fillRect(rect, toQColor(effectiveBackColor(0, 0)));
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (rows_ > 0 && cols_ > 0) {
        const QRect textRect = rect.adjusted(2, 0, -3, 0);
        cornerTexts_->draw(&p, textRect, textRect, toQtAlignment(effectiveAlignment(0, 0)), cellText(0, 0),
                           toQColor(effectiveForeColor(0, 0)), false);
    }
}

namespace {
struct MouseInfo {
    int button, shift, x, y;
};
MouseInfo mouseInfo(const QMouseEvent *e, const QWidget *from, const QWidget *grid, int buttons)
{
    const QPoint p = from->mapTo(grid, e->position().toPoint());
    return {buttons, vbShiftState(e->modifiers()), pixelsToTwips(p.x()), pixelsToTwips(p.y())};
}
} // namespace

bool FlexGrid::viewportMouse(QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonDblClick)
        return false;
    const auto *e = static_cast<QMouseEvent *>(event);
    const QPoint pos = e->position().toPoint();
    const int mr = view_->rowAt(pos.y()), mc = view_->columnAt(pos.x());
    const bool onCell = mr >= 0 && mc >= 0;
    if (onCell) {
        mouseRow_ = mr + headerRows();
        mouseCol_ = mc + headerCols();
    }
    const int buttons = mouseButton(t == QEvent::MouseMove ? e->buttons() : e->button());
    const MouseInfo m = mouseInfo(e, view_->viewport(), this, buttons);
    switch (t) {
    case QEvent::MouseButtonPress:
        view_->setFocus(Qt::MouseFocusReason);
        emit MouseDown(m.button, m.shift, m.x, m.y);
        pressInside_ = e->button() == Qt::LeftButton;
        if (onCell && e->button() == Qt::LeftButton) {
            dragging_ = true;
            if (m.shift & vbShiftMask)
                extendSelection(mouseRow_, mouseCol_);
            else
                moveCurrent(mouseRow_, mouseCol_);
        }
        break;
    case QEvent::MouseMove:
        if (dragging_ && onCell && (mouseRow_ != rowSel_ || mouseCol_ != colSel_))
            extendSelection(mouseRow_, mouseCol_);
        emit MouseMove(m.button, m.shift, m.x, m.y);
        break;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        emit MouseUp(m.button, m.shift, m.x, m.y);
        if (pressInside_ && e->button() == Qt::LeftButton)
            emit Click();
        pressInside_ = false;
        break;
    default:
        if (e->button() == Qt::LeftButton)
            emit DblClick();
        break;
    }
    return true;
}

bool FlexGrid::headerMouse(QHeaderView *header, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick &&
        t != QEvent::MouseMove)
        return false;
    const auto *e = static_cast<QMouseEvent *>(event);
    const bool horizontal = header->orientation() == Qt::Horizontal;
    const QPoint pos = e->position().toPoint();
    const int along = horizontal ? pos.x() : pos.y();
    const int section = header->logicalIndexAt(along);

    // Dragging a column border resizes the column: left to the header itself.
    if (t == QEvent::MouseButtonPress && section >= 0 && horizontal) {
        const int start = header->sectionViewportPosition(section);
        const int end = start + header->sectionSize(section);
        if (along >= end - 3 || (along <= start + 3 && section > 0))
            resizingHeader_ = true;
    }
    if (resizingHeader_) {
        if (t == QEvent::MouseButtonRelease)
            resizingHeader_ = false;
        return false;
    }
    if (t == QEvent::MouseMove)
        return false;

    const MouseInfo m = mouseInfo(e, header->viewport(), this, mouseButton(e->button()));
    if (section >= 0) {
        mouseRow_ = horizontal ? 0 : section + headerRows();
        mouseCol_ = horizontal ? section + headerCols() : 0;
    }
    if (t == QEvent::MouseButtonPress) {
        view_->setFocus(Qt::MouseFocusReason);
        emit MouseDown(m.button, m.shift, m.x, m.y);
        pressInside_ = e->button() == Qt::LeftButton;
        if (section >= 0 && e->button() == Qt::LeftButton && allowBigSelection_) {
            if (horizontal && rows_ > fixedRows_)
                setSelection(fixedRows_, mouseCol_, rows_ - 1, mouseCol_);
            else if (!horizontal && cols_ > fixedCols_)
                setSelection(mouseRow_, fixedCols_, mouseRow_, cols_ - 1);
        }
    } else if (t == QEvent::MouseButtonRelease) {
        emit MouseUp(m.button, m.shift, m.x, m.y);
        if (pressInside_ && e->button() == Qt::LeftButton)
            emit Click();
        pressInside_ = false;
    } else if (e->button() == Qt::LeftButton) {
        emit DblClick();
    }
    return true;
}

bool FlexGrid::viewKey(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        repaintRange(row_, col_, row_, col_);
        emit GotFocus();
        return false;
    case QEvent::FocusOut:
        repaintRange(row_, col_, row_, col_);
        emit LostFocus();
        return false;
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        int code = vbKeyCode(e);
        const int shift = vbShiftState(e->modifiers());
        if (code != 0)
            emit KeyDown(code, shift);
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
            return false;   // moves the focus to the next control
        navigate(code, shift);
        int ascii = keyAscii(e);
        if (ascii != 0)
            emit KeyPress(ascii);
        return true;
    }
    case QEvent::KeyRelease: {
        auto *e = static_cast<QKeyEvent *>(event);
        int code = vbKeyCode(e);
        if (code != 0)
            emit KeyUp(code, vbShiftState(e->modifiers()));
        return true;
    }
    default:
        return false;
    }
}

// Moves the current cell (or, with Shift, the selection's far corner) by a key.
// Hidden columns are stepped over.
void FlexGrid::navigate(int keyCode, int shift)
{
    if (rows_ <= fixedRows_ || cols_ <= fixedCols_)
        return;
    const bool extend = shift & vbShiftMask;
    const bool ctrl = shift & vbCtrlMask;
    int r = extend ? rowSel_ : row_;
    int c = extend ? colSel_ : col_;
    const int page = std::max(1, view_->viewport()->height() / std::max(1, view_->verticalHeader()->defaultSectionSize()) - 1);
    const auto visibleCol = [&](int from, int step) {
        for (int x = from; x >= fixedCols_ && x < cols_; x += step)
            if (x < headerCols() || !view_->isColumnHidden(x - headerCols()))
                return x;
        return c;
    };
    switch (keyCode) {
    case vbKeyUp: r = std::max(fixedRows_, r - 1); break;
    case vbKeyDown: r = std::min(rows_ - 1, r + 1); break;
    case vbKeyLeft: c = visibleCol(c - 1, -1); break;
    case vbKeyRight: c = visibleCol(c + 1, 1); break;
    case vbKeyPageUp: r = std::max(fixedRows_, r - page); break;
    case vbKeyPageDown: r = std::min(rows_ - 1, r + page); break;
    case vbKeyHome: c = visibleCol(fixedCols_, 1); if (ctrl) r = fixedRows_; break;
    case vbKeyEnd: c = visibleCol(cols_ - 1, -1); if (ctrl) r = rows_ - 1; break;
    default: return;
    }
    if (extend)
        extendSelection(r, c);
    else
        moveCurrent(r, c);
    ensureVisible(r, c);
}

} // namespace ui
