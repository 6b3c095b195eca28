// UtilZel: placing the items, painting them and the mouse handling.
#include "actionbar/modutilzelbar.h"
#include "actionbar/utilzel.h"

#include "platform/ui/fuentes.h"
#include "platform/ui/twips.h"

#include <QApplication>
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

// The two band limits are compared with Height() and Width() in paintEvent, and the band fills the
// rest of the bar beyond them.
constexpr double kBoxWidth = 840;   // twips, width of an item box
constexpr double kBoxHeight = 720;  // twips, height of an item box as designed
constexpr double kBandTop = 975;    // a horizontal bar taller than this shows a band below it
constexpr double kBandLeft = 1020;  // a vertical bar wider than this shows a band beside it

// Reads the colour as packed bytes, lowest byte red, then green, then blue, so 0x0000FF gives pure
// red and 0xFF0000 gives pure blue.
QColor toQColor(qint32 c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Rounds each edge on its own instead of position and size, so boxes that touch in twips also
// touch in pixels. QRect counts right() and bottom() inside the rectangle, hence the minus one. An
// empty twips box gives a null QRect.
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
    // The row number is the icon number, and all spellings in one row share it. Matching is exact
    // after the key is trimmed and uppercased, so " caja" and "CAJERO" both give 11, and "CAJAS"
    // gives -1.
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
    // Rounds with the current rounding mode, which by default sends halves to the even neighbour,
    // while toPixels rounds halves away from zero, so the two can differ by a pixel on exact
    // halves.
    return int(std::nearbyint(twips / ui::kTwipsPerPixel));
}

// ---- Size properties ----

double UtilZel::Width() const
{
    return PixelsToTwips(width());
}

void UtilZel::setWidth(double twips)
{
    // A negative twips value is clamped to a zero-pixel width, and the items are laid out again at
    // once for the new size.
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
    // The default bar is 10335 by 855 twips, converted to whole pixels.
    return QSize(TwipsToPixels(10335), TwipsToPixels(855));
}

void UtilZel::setItemHeight(double twips)
{
    // Values under 480 twips are raised to 480, so LayoutItems never sees a non-positive height
    // from here and never falls back to kBoxHeight.
    itemHeight_ = std::max(twips, 480.0);
    LayoutItems();
    PropertyChanged(QStringLiteral("ItemHeight"));
}

void UtilZel::setItemGap(double twips)
{
    // The floor of -300 lets a negative gap pull items together until they overlap, but never
    // further than that.
    itemGap_ = std::max(twips, -300.0);
    LayoutItems();
    PropertyChanged(QStringLiteral("ItemGap"));
}

void UtilZel::setButtonGap(double twips)
{
    // Writes the same itemGap_ as setItemGap, so ButtonGap and ItemGap are two names for one
    // value, although each setter reports only its own name.
    itemGap_ = std::max(twips, -300.0);
    LayoutItems();
    PropertyChanged(QStringLiteral("ButtonGap"));
}

void UtilZel::setSeparacionBotones(double twips)
{
    // setButtonGap already reports ButtonGap, so this alias sends two notifications, one per name.
    setButtonGap(twips);
    PropertyChanged(QStringLiteral("SeparacionBotones"));
}

void UtilZel::setGroupGap(double twips)
{
    // Negative values become 0, and a gap of 0 turns group breaks off in LayoutItems even when a
    // tag is set.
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

void UtilZel::setGroupBreakTag(const QString &key)
{
    // Shares groupBreakAfterTag_ with setGroupBreakAfterTag. The stored key is trimmed and
    // uppercased, so matching in LayoutItems ignores case.
    groupBreakAfterTag_ = key.trimmed().toUpper();
    LayoutItems();
    PropertyChanged(QStringLiteral("GroupBreakTag"));
}

void UtilZel::setTopOffset(double twips)
{
    // No clamp: a negative offset moves the items up past the top edge.
    topOffset_ = twips;
    LayoutItems();
    PropertyChanged(QStringLiteral("TopOffset"));
}

void UtilZel::setTopBotones(double twips)
{
    setTopOffset(twips);
    PropertyChanged(QStringLiteral("TopBotones"));
}

void UtilZel::setShowCaptions(bool value)
{
    showCaptions_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("ShowCaptions"));
}

void UtilZel::setMostrarTitulo(bool value)
{
    // MostrarTitulo, ConTitulo and ShowCaptions all write the same showCaptions_ flag.
    showCaptions_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("MostrarTitulo"));
}

void UtilZel::setConTitulo(const vb::Variant &value)
{
    showCaptions_ = value.toBool();
    LayoutItems();
    PropertyChanged(QStringLiteral("ConTitulo"));
}

void UtilZel::setHorizontal(bool value)
{
    horizontal_ = value;
    // A fixed orientation switches automatic orientation off, so the chosen direction stays when
    // the bar is resized.
    autoOrientacion_ = false;
    LayoutItems();
    PropertyChanged(QStringLiteral("Horizontal"));
}

void UtilZel::setModoHorizontal(bool value)
{
    horizontal_ = value;
    autoOrientacion_ = false;
    LayoutItems();
    PropertyChanged(QStringLiteral("ModoHorizontal"));
}

void UtilZel::setAutoOrientacion(bool value)
{
    // horizontal_ is left as it was, so it takes effect again when automatic orientation is
    // switched off.
    autoOrientacion_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("AutoOrientacion"));
}

void UtilZel::setIconPx(int px)
{
    // Zero or a negative size gives the default 42 px, and iconSize_ is kept in step as the same
    // size in twips.
    iconPx_ = px <= 0 ? 42 : px;
    iconSize_ = PixelsToTwips(iconPx_);
    LayoutItems();
    PropertyChanged(QStringLiteral("IconPx"));
}

void UtilZel::setTamanoIcono(int px)
{
    setIconPx(px);
    PropertyChanged(QStringLiteral("TamanoIcono"));
}

void UtilZel::setIconSize(double twips)
{
    // Non-positive sizes are ignored with no notification. A size so small that it rounds to 0 px
    // draws at 42 px, while iconSize_ keeps the small twips value.
    if (twips <= 0)
        return;
    iconSize_ = twips;
    iconPx_ = TwipsToPixels(twips);
    if (iconPx_ <= 0)
        iconPx_ = 42;
    LayoutItems();
    PropertyChanged(QStringLiteral("IconSize"));
}

// ---- Layout ----

bool UtilZel::IsHorizontalNow() const
{
    // A square bar counts as horizontal.
    if (autoOrientacion_)
        return Width() >= Height();
    return horizontal_;
}

int UtilZel::VisibleItemCount() const
{
    int n = 0;
    // Only the first count_ entries are items in use. Entries beyond them in items_ are never
    // counted.
    for (int i = 0; i < count_; ++i)
        n += items_[size_t(i)].Visible ? 1 : 0;
    return n;
}

void UtilZel::ApplyCaptionFont()
{
    try {
        // The INI section joins the uppercased Windows user, an underscore, the uppercased base
        // name and "Font". Any exception leaves the font name from before, and an empty entry
        // falls back to Segoe UI.
        const QString section = UsuarioWindows().toUpper() + QLatin1Char('_') + NombreBaseActual().toUpper()
                                + QStringLiteral("Font");
        const QString name = LeerValorIni(kIniFile, section, QStringLiteral("Font"),
                                          QStringLiteral("Segoe UI")).trimmed();
        captionFontName_ = name.isEmpty() ? QStringLiteral("Segoe UI") : name;
    } catch (...) {
    }
    // The size is taken from the application's QLabel font only while no positive size has been
    // set, so a size set earlier is kept.
    if (captionFontSize_ <= 0)
        captionFontSize_ = QApplication::font("QLabel").pointSizeF();
}

bool UtilZel::ItemHasIcon(int index) const
{
    if (index < 0 || index >= count_)
        return false;
    // Without a PNG, an item still has an icon when its key is in the base-icon table.
    return items_[size_t(index)].HasPng || BaseIconIndex(items_[size_t(index)].Key) >= 0;
}

QFont UtilZel::CaptionFont(int index) const
{
    // The font named in the INI file, as the windows' faces stand for it.
    QFont f;
    f.setFamilies(ui::familiasDeCara(captionFontName_));
    const double size = captionFontSize_ > 0 ? captionFontSize_ : 9;
    // Items without an icon show only text, so their caption is two points larger: 11 points with
    // the fallback size of 9.
    f.setPointSizeF(ItemHasIcon(index) ? size : size + 2);
    f.setBold(false);
    f.setItalic(false);
    return f;
}

void UtilZel::LayoutItems()
{
    // While updateDepth_ is positive the layout is only flagged as pending, so a run of property
    // changes costs one layout instead of one each.
    if (updateDepth_ >= 1) {
        layoutPending_ = true;
        return;
    }
    const bool horizontal = IsHorizontalNow();
    const double w = kBoxWidth;
    const double h = itemHeight_ > 0 ? itemHeight_ : kBoxHeight;
    // In a horizontal bar the boxes sit 60 twips above topOffset_, while in a vertical bar the
    // first one starts 80 twips below it.
    const double y0 = topOffset_ - 60;
    double x = 120;
    double y = topOffset_ + 80;
    // Horizontal step: with itemGap_ at 0 it is 960, so boxes start at x = 120, 1080, 2040 and so
    // on.
    double step = w + 120 + itemGap_;
    if (!horizontal) {
        // With captions, each vertical slot holds the box, 400 twips of caption and a spacing g of
        // at most 20 that shrinks, never below 0, so all n items fit the height.
        if (showCaptions_) {
            const int n = VisibleItemCount();
            double g = 20;
            if (n > 1) {
                // Example: Height 3400, topOffset_ 0, n = 3 and h = 720 give a = (3400 - 60 - 80 -
                // 2160 - 1200) / 2 = -50, so g becomes 0. With Height 6000, a is 1250 and g stays
                // 20.
                const double a = (Height() - 60 - (topOffset_ + 80) - n * h - n * 400) / (n - 1);
                g = std::max(0.0, std::min(g, a));
            }
            step = h + 400 + g + itemGap_;
        } else {
            step = h + itemGap_;
        }
    }
    const QString tag = groupBreakAfterTag_.trimmed().toUpper();
    for (int i = 0; i < int(items_.size()); ++i) {
        UtilZelItem &item = items_[size_t(i)];
        // Entries past count_ and hidden items get empty boxes, so painting, hit tests and
        // RedrawItem skip them, and they do not advance the position.
        if (i >= count_ || !item.Visible) {
            item.Box = item.CaptionBox = item.BadgeBox = QRectF();
            continue;
        }
        item.Box = horizontal ? QRectF(x, y0, w, h) : QRectF(120, y, w, h);
        LayoutItem(i);
        double advance = step;
        // The extra group gap goes after the item whose key matches the tag. The key is uppercased
        // here but not trimmed.
        if (groupGap_ > 0 && !tag.isEmpty() && item.Key.toUpper() == tag)
            advance += groupGap_;
        (horizontal ? x : y) += advance;
    }
    update();
}

void UtilZel::LayoutItem(int index)
{
    UtilZelItem &item = items_[size_t(index)];
    const QRectF box = item.Box;
    // The caption height comes from this item's own font, so items with and without icons can get
    // caption boxes of different heights.
    const double th = PixelsToTwips(QFontMetricsF(CaptionFont(index)).height());
    // The caption box starts 10 twips below the item box and is at least 400 twips tall, or the
    // text height plus 45 if that is larger.
    item.CaptionBox = QRectF(box.left(), box.bottom() + 10, box.width(), std::max(th + 45, 400.0));
    // An item flagged for attention but with no count gets the small 180-twip square for the dot.
    // Otherwise the larger box near the top right holds the count badge.
    if (item.BadgeCount < 1 && item.Attention)
        item.BadgeBox = QRectF(box.right() - 210, box.top() + 60, 180, 180);
    else
        item.BadgeBox = QRectF(box.right() - 315, box.top() + 75, 240, 225);
}

void UtilZel::RedrawItem(int index)
{
    if (index < 0 || index >= count_ || !items_[size_t(index)].Visible)
        return;
    const UtilZelItem &item = items_[size_t(index)];
    // Repaints only the union of the item, caption and badge boxes, so a change in one item leaves
    // the rest of the bar alone.
    update(toPixels(item.Box).united(toPixels(item.CaptionBox)).united(toPixels(item.BadgeBox)));
}

QRect UtilZel::itemRect(int index) const
{
    if (index < 0 || index >= count_)
        return {};
    return toPixels(items_[size_t(index)].Box);
}

QRect UtilZel::captionRect(int index) const
{
    // With captions hidden the caption area does not exist for callers, even though LayoutItem
    // still gives it a box.
    if (index < 0 || index >= count_ || !showCaptions_)
        return {};
    return toPixels(items_[size_t(index)].CaptionBox);
}

int UtilZel::itemAt(const QPoint &pos) const
{
    for (int i = 0; i < count_; ++i) {
        const UtilZelItem &item = items_[size_t(i)];
        if (!item.Visible)
            continue;
        // The first matching item in index order wins. The caption area counts as part of the item
        // only while captions are shown.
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
    // Disabled items, or any item while the whole widget is disabled, take the back colour shaded
    // by -6. Style 5 marks the active item that is not checkable with a shade of -20.
    if (!enabled)
        return ShadeColor(normalBackColor_, -6);
    if (estilo_ == 5 && index == activeIndex_ && !CheckableAt(index))
        return ShadeColor(normalBackColor_, -20);
    return normalBackColor_;
}

QString UtilZel::FitCaption(int index, const QString &text, double maxWidthTwips) const
{
    QString s = text;
    // Line breaks become spaces so the caption is measured and drawn as a single line.
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s = s.trimmed();
    if (s.isEmpty())
        return {};
    const QFontMetricsF fm(CaptionFont(index));
    auto fits = [&](const QString &t) { return PixelsToTwips(fm.horizontalAdvance(t)) <= maxWidthTwips; };
    if (fits(s))
        return s;
    // Drops one character at a time from the end and appends "..." until the text fits. If nothing
    // fits, only "..." is left. The number of measurements grows with the length of the text.
    for (qsizetype n = s.size(); n >= 1; --n) {
        const QString cut = s.left(n) + QStringLiteral("...");
        if (fits(cut))
            return cut;
    }
    return QStringLiteral("...");
}

QString UtilZel::DisplayedCaption(int index) const
{
    if (index < 0 || index >= count_ || !showCaptions_ || !items_[size_t(index)].Visible)
        return {};
    const UtilZelItem &item = items_[size_t(index)];
    // The caption box width less 20 twips leaves a margin for the fitted text. Spaces are swapped
    // for non-breaking ones only after fitting.
    QString text = FitCaption(index, item.Caption, item.CaptionBox.width() - 20);
    text.replace(QLatin1Char(' '), QChar(0xA0));
    return text;
}

QString UtilZel::BadgeText(qint32 count)
{
    // Example: 250 gives "99+". A count of zero or below gives empty text, and PaintItem draws no
    // badge for it.
    if (count >= 100)
        return QStringLiteral("99+");
    if (count < 1)
        return {};
    return QString::number(count);
}

void UtilZel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(normalBackColor_));
    // The band is the back colour shaded by 28. It lies below the items in a horizontal bar and
    // beside them in a vertical one.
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
    const qint32 back = ItemBackColor(index);
    const QRect box = toPixels(item.Box);
    // Drawing order matters: box fill, image, check glyph, attention dot, hover frame, caption,
    // and the badge last so it lies on top of the rest.
    p.fillRect(box, toQColor(back));
    if (item.HasPng)
        DrawItemImage(p, index, box);
    DrawCheckGlyph(p, index, box, back);
    DrawAttentionDot(p, index, box, back);
    // No frame is drawn for disabled items, matching mouseMoveEvent, which never makes them hot.
    if (index == hotIndex_ && item.Enabled && isEnabled()) {
        // The item under the pointer is framed, so that the pointer's place shows
        // also on items without a hover icon.
        p.save();
        p.setPen(toQColor(ShadeColor(back, 70)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.restore();
    }
    if (showCaptions_)
        PaintCaption(p, index, back);
    if (item.BadgeCount > 0)
        PaintBadge(p, index);
}

void UtilZel::DrawItemImage(QPainter &p, int index, const QRect &box) const
{
    // The image for the current state is used first, and the item's IconPath only when there is
    // none.
    QString path = ItemStateImage(index);
    if (path.isEmpty())
        path = items_[size_t(index)].IconPath;
    const QImage image = IconImage(path);
    if (image.isNull() || box.width() < 1 || box.height() < 1)
        return;
    // Fitted into the icon box (and the item box), never enlarged, centred.
    const int tw = std::min(iconPx_, box.width());
    const int th = std::min(iconPx_, box.height());
    const int iw = image.width();
    const int ih = image.height();
    int dw = iw;
    int dh = ih;
    // Example: a 64x32 image with iconPx_ 42 in a large box gives r = 42/64, and 32 * r = 21 stays
    // under 42, so it is drawn 42x21 and centred. Smaller images keep their own size.
    if (iw > tw || ih > th) {
        double r = double(tw) / iw;
        if (ih * r > th)
            r = double(th) / ih;
        dw = std::max(1, int(std::nearbyint(iw * r)));
        dh = std::max(1, int(std::nearbyint(ih * r)));
    }
    const int x = std::max(0, (box.width() - dw) / 2);
    const int y = std::max(0, (box.height() - dh) / 2);
    p.save();
    p.setClipRect(box);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(box.left() + x, box.top() + y, dw, dh), image);
    p.restore();
}

namespace {

// A painter over an item box drawing in twips from the box's top left corner,
// with one-pixel pens.
class TwipsPainter {
public:
    // Saves the painter state here and restores it in the destructor, so the clip and the twips
    // scaling end with the object's scope.
    TwipsPainter(QPainter &p, const QRect &box) : p_(p)
    {
        p_.save();
        p_.setClipRect(box);
        p_.translate(box.topLeft());
        p_.scale(1.0 / ui::kTwipsPerPixel, 1.0 / ui::kTwipsPerPixel);
    }
    ~TwipsPainter() { p_.restore(); }
    void fill(double x1, double y1, double x2, double y2, const QColor &c)
    {
        p_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), c);
    }
    void line(double x1, double y1, double x2, double y2, const QColor &c)
    {
        p_.setPen(pen(c));
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void frame(double x1, double y1, double x2, double y2, const QColor &c)
    {
        p_.setPen(pen(c));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    }
    void disc(double cx, double cy, double r, const QColor &c)
    {
        p_.setPen(pen(c));
        p_.setBrush(c);
        p_.drawEllipse(QPointF(cx, cy), r, r);
    }

private:
    static QPen pen(const QColor &c)
    {
        QPen pen(c);
        // A cosmetic pen stays one pixel wide whatever the twips scaling, so lines do not grow or
        // vanish with the scale.
        pen.setCosmetic(true);
        pen.setWidth(1);
        return pen;
    }
    QPainter &p_;
};

} // namespace

void UtilZel::DrawCheckGlyph(QPainter &p, int index, const QRect &box, qint32 back) const
{
    if (index < 0 || index >= count_ || !CheckableAt(index))
        return;
    TwipsPainter t(p, box);
    // The 230-twip check square sits at the box's top right, and is clamped to the left edge when
    // the box is narrower than 244 twips.
    const double x0 = std::max(PixelsToTwips(box.width()) - 244, 0.0);
    const double y0 = 14;
    // Clears the area slightly larger than the frame with the item colour, so the image beneath
    // does not show through the glyph.
    t.fill(x0 - 4, 10, x0 + 234, 248, toQColor(back));
    t.frame(x0, 14, x0 + 230, 244, QColor(238, 238, 238));
    struct Stroke {
        double a, b, c, d;
    };
    auto strokes = [&](std::initializer_list<Stroke> list, const QColor &colour) {
        for (const Stroke &s : list)
            t.line(x0 + s.a, y0 + s.b, x0 + s.c, y0 + s.d, colour);
    };
    if (CheckedAt(index)) {
        // A checked mark is a darker copy offset by one twip as a shadow, then three white strokes
        // a twip apart that give a thicker tick. An unchecked mark is one faint stroke.
        strokes({{45, 127, 85, 167}, {85, 167, 179, 61}}, toQColor(ShadeColor(back, -55)));
        strokes({{44, 126, 84, 166}, {84, 166, 178, 60}, {46, 128, 86, 168}, {86, 168, 180, 62}},
                QColor(255, 255, 255));
    } else {
        strokes({{44, 126, 84, 166}, {84, 166, 178, 60}}, toQColor(ShadeColor(back, 34)));
    }
}

void UtilZel::DrawAttentionDot(QPainter &p, int index, const QRect &box, qint32 back) const
{
    if (index < 0 || index >= count_)
        return;
    const UtilZelItem &item = items_[size_t(index)];
    // The dot is drawn only when there is no count, because the count badge shows the attention
    // colour instead.
    if (!item.Attention || item.BadgeCount >= 1)
        return;
    TwipsPainter t(p, box);
    // The centre stays at least 70 twips from the left, the dot's radius, so the dot is not cut
    // off by the left edge in a narrow box. The shadow disc is drawn first, 10 twips lower right.
    const double cx = std::max(PixelsToTwips(box.width()) - 98, 70.0);
    const double cy = 98;
    t.disc(cx + 10, cy + 10, 70, toQColor(ShadeColor(back, -45)));
    t.disc(cx, cy, 70, toQColor(item.AttentionColor));
}

void UtilZel::PaintCaption(QPainter &p, int index, qint32 back) const
{
    const UtilZelItem &item = items_[size_t(index)];
    const bool enabled = item.Enabled && isEnabled();
    const bool active = index == activeIndex_ && !CheckableAt(index);
    const QRect label = toPixels(item.CaptionBox);
    p.save();
    p.setClipRect(label);
    p.fillRect(label, toQColor(back));
    p.setFont(CaptionFont(index));
    // Grey for disabled items, near-white for the active item that is not checkable, and pure
    // white for the rest.
    p.setPen(!enabled ? QColor(138, 138, 138) : active ? QColor(250, 250, 250) : QColor(255, 255, 255));
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, DisplayedCaption(index));
    p.restore();
}

void UtilZel::PaintBadge(QPainter &p, int index) const
{
    const UtilZelItem &item = items_[size_t(index)];
    const QRect badge = toPixels(item.BadgeBox);
    const QString text = BadgeText(item.BadgeCount);
    p.save();
    p.setClipRect(badge);
    // Attention items fill the badge with their attention colour, and all others with a fixed
    // blue.
    p.fillRect(badge, item.Attention ? toQColor(item.AttentionColor) : QColor(0, 120, 215));
    // The badge's small sans serif; a count too wide for the badge takes a narrow
    // face, made smaller until it fits.
    QFont f;
    f.setFamilies(ui::familiasDeCara(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(8.25);
    auto fits = [&] { return QFontMetricsF(f).horizontalAdvance(text) <= badge.width() - 1; };
    if (!fits()) {
        f.setFamilies(ui::familiasDeCara(QStringLiteral("Arial Narrow")));
        // The narrow face shrinks in steps of 0.25 points while the count is too wide, and never
        // below 5.25 points. If it still does not fit, the clip cuts it.
        for (double size = 8.25; size > 5 && !fits(); size -= 0.25)
            f.setPointSizeF(size);
    }
    p.setFont(f);
    p.setPen(item.Enabled && isEnabled() ? QColor(255, 255, 255) : QColor(120, 120, 120));
    p.drawText(badge, Qt::AlignCenter, text);
    p.restore();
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
    // A click needs press and release over the same item. pressedIndex_ is cleared on every left
    // release, so a drag off the item and back with a new release does not click.
    const bool sameItem = index >= 0 && index == pressedIndex_;
    pressedIndex_ = -1;
    if (sameItem)
        HandleItemClick(index);
}

void UtilZel::mouseMoveEvent(QMouseEvent *event)
{
    const int index = itemAt(event->position().toPoint());
    // Disabled items are never made hot, so they get no hover frame.
    const bool usable = index >= 0 && items_[size_t(index)].Visible && items_[size_t(index)].Enabled;
    SetHotItem(usable ? index : -1);
}

void UtilZel::leaveEvent(QEvent *)
{
    SetHotItem(-1);
}

void UtilZel::focusOutEvent(QFocusEvent *)
{
    // Losing focus clears both hover and active state. LayoutItems then repaints, or marks the
    // layout pending while updates are held back.
    hotIndex_ = -1;
    activeIndex_ = -1;
    LayoutItems();
}

void UtilZel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // When the widget is disabled the hover state is dropped, and the layout call repaints
        // every item with its disabled colours.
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
        // The tooltip event is always taken here, and the tooltip is hidden when there is no item
        // or the item has no text, so the base class never shows its own.
        return true;
    }
    return QWidget::event(event);
}

} // namespace actionbar
