// UtilZel: placing the items, painting them and the mouse handling.
#include "actionbar/modutilzelbar.h"
#include "actionbar/utilzel.h"

#include "platform/ui/twips.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace actionbar {

namespace {

constexpr double kBoxWidth = 840;   // twips, width of an item box
constexpr double kBandTop = 975;    // a horizontal bar taller than this shows a band below it
constexpr double kBandLeft = 1020;  // a vertical bar wider than this shows a band beside it

QColor toQColor(qint32 c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QRect toPixels(const QRectF &twips)
{
    if (twips.isEmpty())
        return {};
    const double t = ui::kTwipsPerPixel;
    const int left = int(std::lround(twips.left() / t));
    const int top = int(std::lround(twips.top() / t));
    const int right = int(std::lround(twips.right() / t));
    const int bottom = int(std::lround(twips.bottom() / t));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The base-icon number of a key (-1 when the key has none).
int BaseIconIndex(const QString &key)
{
    static const QStringList table[] = {
        {"NUEVO"}, {"BORRAR"}, {"REPORTE"}, {"CONSULTAR"}, {"PLANILLA"}, {"CANCELAR"},
        {"GRABAR"}, {"CERRAR"}, {"CLIENTE"}, {"PEDIDO"}, {"REMITO"}, {"CAJERO", "CAJA"},
        {"UNIDADNEGOCIO", "UNIDAD DE NEGOCIO", "CAMBIAR", "CHANGE"}, {"IMPORTAR"},
        {"PROCESARIA", "PROCESAR IA", "PROCESAR CON IA", "PROCESAR CON I.A."}, {"PANTALLA"},
        {"IMPRESORA"}, {"COMPARTIR"}, {"AJUSTES"},
    };
    const QString k = key.trimmed().toUpper();
    for (int i = 0; i < int(std::size(table)); ++i) {
        if (table[i].contains(k))
            return i;
    }
    return -1;
}

} // namespace

double UtilZel::PixelsToTwips(double px)
{
    return px * ui::kTwipsPerPixel;
}

int UtilZel::TwipsToPixels(double twips)
{
    return int(std::nearbyint(twips / ui::kTwipsPerPixel));
}

// ---- Size properties ----

double UtilZel::Width() const
{
    return PixelsToTwips(width());
}

void UtilZel::setWidth(double twips)
{
    resize(std::max(0, TwipsToPixels(twips)), height());
    LayoutItems();
}

double UtilZel::Height() const
{
    return PixelsToTwips(height());
}

void UtilZel::setHeight(double twips)
{
    resize(width(), std::max(0, TwipsToPixels(twips)));
    LayoutItems();
}

QSize UtilZel::sizeHint() const
{
    return QSize(TwipsToPixels(10335), TwipsToPixels(855));
}

void UtilZel::setItemHeight(double twips)
{
    itemHeight_ = std::max(twips, 480.0);
    LayoutItems();
    PropertyChanged(QStringLiteral("ItemHeight"));
}

void UtilZel::setItemGap(double twips)
{
    itemGap_ = std::max(twips, -300.0);
    LayoutItems();
    PropertyChanged(QStringLiteral("ItemGap"));
}

void UtilZel::setGroupGap(double twips)
{
    groupGap_ = std::max(twips, 0.0);
    LayoutItems();
    PropertyChanged(QStringLiteral("GroupGap"));
}

void UtilZel::setGroupBreakAfterTag(const QString &key)
{
    groupBreakAfterTag_ = key.trimmed().toUpper();
    LayoutItems();
    PropertyChanged(QStringLiteral("GroupBreakAfterTag"));
}

void UtilZel::setTopOffset(double twips)
{
    topOffset_ = twips;
    LayoutItems();
    PropertyChanged(QStringLiteral("TopOffset"));
}

void UtilZel::setShowCaptions(bool value)
{
    showCaptions_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("ShowCaptions"));
}

void UtilZel::setHorizontal(bool value)
{
    horizontal_ = value;
    autoOrientacion_ = false;
    LayoutItems();
    PropertyChanged(QStringLiteral("Horizontal"));
}

void UtilZel::setAutoOrientacion(bool value)
{
    autoOrientacion_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("AutoOrientacion"));
}

void UtilZel::setIconPx(int px)
{
    iconPx_ = px <= 0 ? 42 : px;
    LayoutItems();
    PropertyChanged(QStringLiteral("IconPx"));
}

// ---- Layout ----

bool UtilZel::IsHorizontalNow() const
{
    if (autoOrientacion_)
        return Width() >= Height();
    return horizontal_;
}

int UtilZel::VisibleItemCount() const
{
    int n = 0;
    for (int i = 0; i < count_; ++i)
        n += items_[size_t(i)].Visible ? 1 : 0;
    return n;
}

void UtilZel::ApplyCaptionFont()
{
    const QString section = UsuarioWindows().toUpper() + QLatin1Char('_') + NombreBaseActual().toUpper()
                            + QStringLiteral("Font");
    const QString name = LeerValorIni(kIniFile, section, QStringLiteral("Font"),
                                      QStringLiteral("Segoe UI")).trimmed();
    captionFontName_ = name.isEmpty() ? QStringLiteral("Segoe UI") : name;
}

void UtilZel::LayoutItems()
{
    if (updateDepth_ >= 1) {
        layoutPending_ = true;
        return;
    }
    const bool horizontal = IsHorizontalNow();
    const double w = kBoxWidth;
    const double h = itemHeight_ > 0 ? itemHeight_ : 720;
    const double y0 = topOffset_ - 60;
    double x = 120;
    double y = topOffset_ + 80;
    double step = w + 120 + itemGap_;
    if (!horizontal) {
        if (showCaptions_) {
            const int n = VisibleItemCount();
            double g = 20;
            if (n > 1) {
                const double a = (Height() - 60 - (topOffset_ + 80) - n * h - n * 400) / (n - 1);
                g = std::max(0.0, std::min(g, a));
            }
            step = h + 400 + g + itemGap_;
        } else {
            step = h + itemGap_;
        }
    }
    const QString tag = groupBreakAfterTag_.trimmed().toUpper();
    const double captionHeight = std::max(PixelsToTwips(QFontMetricsF(font()).height()) + 45, 400.0);
    for (int i = 0; i < int(items_.size()); ++i) {
        UtilZelItem &item = items_[size_t(i)];
        if (i >= count_ || !item.Visible) {
            item.Box = item.CaptionBox = QRectF();
            continue;
        }
        item.Box = horizontal ? QRectF(x, y0, w, h) : QRectF(120, y, w, h);
        item.CaptionBox = QRectF(item.Box.left(), item.Box.bottom() + 10, w, captionHeight);
        double advance = step;
        if (groupGap_ > 0 && !tag.isEmpty() && item.Key.toUpper() == tag)
            advance += groupGap_;
        (horizontal ? x : y) += advance;
    }
    update();
}

void UtilZel::RedrawItem(int index)
{
    if (index < 0 || index >= count_ || !items_[size_t(index)].Visible)
        return;
    const UtilZelItem &item = items_[size_t(index)];
    update(toPixels(item.Box).united(toPixels(item.CaptionBox)));
}

QRect UtilZel::itemRect(int index) const
{
    if (index < 0 || index >= count_)
        return {};
    return toPixels(items_[size_t(index)].Box);
}

int UtilZel::itemAt(const QPoint &pos) const
{
    for (int i = 0; i < count_; ++i) {
        const UtilZelItem &item = items_[size_t(i)];
        if (!item.Visible)
            continue;
        if (toPixels(item.Box).contains(pos) || (showCaptions_ && toPixels(item.CaptionBox).contains(pos)))
            return i;
    }
    return -1;
}

// ---- Painting ----

qint32 UtilZel::ItemBackColor(int index) const
{
    const UtilZelItem &item = items_[size_t(index)];
    const bool enabled = item.Enabled && isEnabled();
    if (!enabled)
        return ShadeColor(normalBackColor_, -6);
    if (estilo_ == 5 && index == activeIndex_ && !CheckableAt(index))
        return ShadeColor(normalBackColor_, -20);
    return normalBackColor_;
}

QString UtilZel::FitCaption(const QString &text, double maxWidthTwips) const
{
    QString s = text.trimmed();
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (s.isEmpty())
        return {};
    QFont f = font();
    f.setFamily(captionFontName_);
    const QFontMetricsF fm(f);
    auto fits = [&](const QString &t) { return PixelsToTwips(fm.horizontalAdvance(t)) <= maxWidthTwips; };
    if (fits(s))
        return s;
    for (qsizetype n = s.size(); n >= 1; --n) {
        const QString cut = s.left(n) + QStringLiteral("...");
        if (fits(cut))
            return cut;
    }
    return QStringLiteral("...");
}

void UtilZel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(normalBackColor_));
    const QColor band = toQColor(ShadeColor(normalBackColor_, 28));
    if (IsHorizontalNow() && Height() > kBandTop)
        p.fillRect(toPixels(QRectF(0, kBandTop, Width(), Height() - kBandTop)), band);
    else if (!IsHorizontalNow() && Width() > kBandLeft)
        p.fillRect(toPixels(QRectF(kBandLeft, 0, Width() - kBandLeft, Height())), band);
    for (int i = 0; i < count_; ++i) {
        if (items_[size_t(i)].Visible && !items_[size_t(i)].Box.isEmpty())
            PaintItem(p, i);
    }
}

void UtilZel::PaintItem(QPainter &p, int index) const
{
    const UtilZelItem &item = items_[size_t(index)];
    const bool checkable = CheckableAt(index);
    const bool active = index == activeIndex_ && !checkable;
    const bool enabled = item.Enabled && isEnabled();
    const qint32 back = ItemBackColor(index);
    const QRect box = toPixels(item.Box);
    p.fillRect(box, toQColor(back));
    if (item.HasPng)
        PaintIcon(p, index, box);
    if (checkable)
        PaintCheckGlyph(p, index, box, back);
    if (showCaptions_) {
        const QRect label = toPixels(item.CaptionBox);
        p.fillRect(label, toQColor(back));
        QFont f = font();
        f.setFamily(captionFontName_);
        f.setBold(false);
        f.setItalic(false);
        const bool hasIcon = item.HasPng || BaseIconIndex(item.Key) >= 0;
        if (!hasIcon)
            f.setPointSizeF(f.pointSizeF() + 2);
        p.setFont(f);
        p.setPen(!enabled ? QColor(138, 138, 138) : active ? QColor(250, 250, 250) : QColor(255, 255, 255));
        QString text = FitCaption(item.Caption, item.CaptionBox.width() - 20);
        text.replace(QLatin1Char(' '), QChar(0xA0));
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    PaintBadge(p, index, box);
}

void UtilZel::PaintIcon(QPainter &p, int index, const QRect &box) const
{
    QString path = ItemStateImage(index);
    if (path.isEmpty())
        path = items_[size_t(index)].IconPath;
    const QImage image(path);
    if (image.isNull())
        return;
    QSize size = image.size();
    if (size.width() > iconPx_ || size.height() > iconPx_)
        size.scale(iconPx_, iconPx_, Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(1, 1));
    const QPoint at(box.left() + std::max(0, (box.width() - size.width()) / 2),
                    box.top() + std::max(0, (box.height() - size.height()) / 2));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(at, size), image);
}

void UtilZel::PaintCheckGlyph(QPainter &p, int index, const QRect &box, qint32 back) const
{
    const int side = TwipsToPixels(230);
    const QRect frame(box.right() - TwipsToPixels(244), box.top() + 1, side, side);
    p.fillRect(frame.adjusted(-1, -1, 1, 1), toQColor(back));
    p.setPen(QColor(238, 238, 238));
    p.drawRect(frame);
    p.setPen(CheckedAt(index) ? QColor(255, 255, 255) : toQColor(ShadeColor(back, 34)));
    const QPointF a(frame.left() + frame.width() * 0.19, frame.top() + frame.height() * 0.49);
    const QPointF b(frame.left() + frame.width() * 0.37, frame.top() + frame.height() * 0.67);
    const QPointF c(frame.left() + frame.width() * 0.77, frame.top() + frame.height() * 0.2);
    p.drawLine(a, b);
    p.drawLine(b, c);
}

void UtilZel::PaintBadge(QPainter &p, int index, const QRect &box) const
{
    const UtilZelItem &item = items_[size_t(index)];
    if (item.BadgeCount > 0) {
        const QRect badge(box.right() - TwipsToPixels(315), box.top() + TwipsToPixels(75),
                          TwipsToPixels(240), TwipsToPixels(225));
        p.fillRect(badge, item.Attention ? toQColor(item.AttentionColor) : QColor(0, 120, 215));
        p.setPen(item.Enabled && isEnabled() ? QColor(255, 255, 255) : QColor(120, 120, 120));
        const QString text = item.BadgeCount >= 100 ? QStringLiteral("99+") : QString::number(item.BadgeCount);
        p.drawText(badge, Qt::AlignCenter, text);
    } else if (item.Attention) {
        const int radius = TwipsToPixels(70);
        const QPoint centre(std::max(box.left() + TwipsToPixels(70), box.right() - TwipsToPixels(98)),
                            box.top() + TwipsToPixels(98));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(ShadeColor(ItemBackColor(index), -45)));
        p.drawEllipse(centre + QPoint(1, 1), radius, radius);
        p.setBrush(toQColor(item.AttentionColor));
        p.drawEllipse(centre, radius, radius);
        p.setBrush(Qt::NoBrush);
    }
}

// ---- Events ----

void UtilZel::resizeEvent(QResizeEvent *)
{
    LayoutItems();
}

void UtilZel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedIndex_ = itemAt(event->position().toPoint());
}

void UtilZel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = itemAt(event->position().toPoint());
    const bool sameItem = index >= 0 && index == pressedIndex_;
    pressedIndex_ = -1;
    if (sameItem)
        HandleItemClick(index);
}

void UtilZel::mouseMoveEvent(QMouseEvent *event)
{
    const int index = itemAt(event->position().toPoint());
    const bool usable = index >= 0 && items_[size_t(index)].Visible && items_[size_t(index)].Enabled;
    SetHotItem(usable ? index : -1);
}

void UtilZel::leaveEvent(QEvent *)
{
    SetHotItem(-1);
}

void UtilZel::focusOutEvent(QFocusEvent *)
{
    hotIndex_ = -1;
    activeIndex_ = -1;
    LayoutItems();
}

void UtilZel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            hotIndex_ = -1;
        LayoutItems();
    }
    QWidget::changeEvent(event);
}

bool UtilZel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemAt(help->pos());
        if (index >= 0 && !items_[size_t(index)].ToolTip.isEmpty())
            QToolTip::showText(help->globalPos(), items_[size_t(index)].ToolTip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace actionbar
