// The action bar as drawn: item places, the band, the clamped appearance
// values, captions, badges, the check glyph, the attention dot, the state
// colours and the PNG icons with their hover and disabled variants, checked on
// the pixels of the rendered bar.
#include "bar_fixture.h"

#include <QFile>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>

using actionbar::UtilZel;
using barfixture::Bar;
using barfixture::rgb;

namespace {

// Unpacks the r + 256 g + 65536 b layout that rgb() builds. For example, rgb(10, 200, 30) is
// 2017290, which unpacks to red 10, green 200, blue 30.
QColor colourOf(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pixels of `image` inside `area` that have exactly this colour.
int countOf(const QImage &image, const QColor &colour, const QRect &area)
{
    int n = 0;
    // The area is clipped to the image, so a rectangle that reaches past an edge reads no pixel
    // outside it.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// The pixels inside `area` within 60 of this colour on each channel (text is smoothed).
int countNear(const QImage &image, const QColor &colour, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 60, a strict bound, for a pixel to count.
            n += std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60
                         && std::abs(c.blue() - colour.blue()) < 60
                     ? 1
                     : 0;
        }
    return n;
}

// The smallest rectangle holding every pixel of that colour inside `area`.
QRect boundsOf(const QImage &image, const QColor &colour, const QRect &area)
{
    // The rectangle starts as a null QRect, and uniting a null rectangle with a pixel gives that
    // pixel. With no matching pixel the result stays null, which one check compares against
    // QRect().
    QRect bounds;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

// A bar whose item boxes stand whole inside it (56 x 48 pixels), with its icons
// in `icons`.
struct PaintedBar : Bar {
    PaintedBar()
    {
        // At 15 twips a pixel, an item height of 720 twips makes 48-pixel boxes. A bar height of
        // 1200 keeps them whole below the 60-twip top offset.
        bar.setTopOffset(60);
        bar.setItemHeight(720);
        bar.setHeight(1200);
        // The icon folder starts empty, so no item has a PNG until png() writes one and
        // RefreshIcons finds it.
        bar.LoadIconsFromFolder(icons.path());
    }
    void png(const QString &name, QSize size, QColor colour) { writePng(icons.path(), name, size, colour); }
    QRect box(const QString &key) { return bar.itemRect(bar.FindItem(key)); }
    testsupport::TempFolder icons;
};

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kMagenta(255, 0, 255);

} // namespace

// Each case changes the bar's spacing and reads the left edges, in twips, of the visible items.
TEST(UtilZelLayout, ItemsStandAtTheirStepAndTheGroupGap)
{
    struct Case {
        const char *name;
        std::function<void(UtilZel &)> set;
        std::vector<int> lefts;  // twips, of the seven visible default items
    };
    const std::vector<Case> cases = {
        {"120 + k x 960", [](UtilZel &) {}, {120, 1080, 2040, 3000, 3960, 4920, 5880}},
        {"a gap of 60", [](UtilZel &b) { b.setItemGap(60); }, {120, 1140, 2160, 3180, 4200, 5220, 6240}},
        {"a group gap after REPORTE",
         [](UtilZel &b) { b.setGroupGap(300); b.setGroupBreakAfterTag("reporte"); },
         {120, 1080, 2040, 3300, 4260, 5220, 6180}},
        {"a group gap with no tag adds nothing", [](UtilZel &b) { b.setGroupGap(300); },
         {120, 1080, 2040, 3000, 3960, 4920, 5880}},
        {"a hidden item takes no room", [](UtilZel &b) { b.SetItemVisible("BORRAR", false); },
         {120, 1080, 2040, 3000, 3960, 4920}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        c.set(b.bar);
        std::vector<int> lefts;
        for (int i = 0; i < b.bar.Count(); ++i) {
            if (b.bar.Item(i)->Visible)
                lefts.push_back(int(b.bar.Item(i)->Box.left()));
        }
        EXPECT_EQ(lefts, c.lefts);
        // The first box's left edge in pixels is 120 / 15 = 8.
        EXPECT_EQ(b.bar.itemRect(0).left(), 8);  // 120 twips
    }
}

// A bar only 900 twips wide lays its items out in a column. The vertical step depends on captions
// and on the room left.
TEST(UtilZelLayout, AColumnSpacesItsItemsByTheRoomLeft)
{
    struct Case {
        const char *name;
        double height;
        bool captions;
        double step;
    };
    const std::vector<Case> cases = {
        {"room enough: captions and 20 more", 12000, true, 520 + 400 + 20},
        {"too little room: no extra gap", 3000, true, 520 + 400},
        {"no captions", 12000, false, 520},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        b.bar.setShowCaptions(c.captions);
        b.bar.setWidth(900);
        b.bar.setHeight(c.height);
        // With captions and room enough, the step is 520 + 400 + 20 = 940 twips. The 20 extra go
        // away when the column is short.
        EXPECT_EQ(b.bar.Item(1)->Box.top() - b.bar.Item(0)->Box.top(), c.step);
        EXPECT_EQ(b.bar.Item(0)->Box.left(), 120);
        EXPECT_EQ(b.bar.Item(0)->Box.top(), 90);
    }
}

// Probes one pixel of the bar. It must show the shaded band colour, ShadeColor(back, 28), only
// where the case says so, and the plain back colour otherwise.
TEST(UtilZelLayout, TheBandShowsOnlyOnALargeBar)
{
    struct Case {
        const char *name;
        int width, height;  // twips
        QPoint probe;       // pixels
        bool band;
    };
    const std::vector<Case> cases = {
        {"a row 855 high", 10335, 855, {680, 56}, false},
        {"a row 990 high, below 975", 10335, 990, {680, 65}, true},
        {"a row 1200 high, above 975", 10335, 1200, {680, 60}, false},
        {"a column 1500 wide, right of 1020", 1500, 9000, {90, 300}, true},
        {"a column 1000 wide", 1000, 9000, {60, 590}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        b.bar.setWidth(c.width);
        b.bar.setHeight(c.height);
        const QImage image = b.render();
        const qint32 expected = c.band ? UtilZel::ShadeColor(b.bar.NormalBackColor(), 28) : b.bar.NormalBackColor();
        EXPECT_EQ(image.pixelColor(c.probe), colourOf(expected));
    }
}

// Each setter clamps its value, and ChangedProperties names every property it touched, aliases
// included. Setting SeparacionBotones, for example, marks ButtonGap and SeparacionBotones.
TEST(UtilZelLayout, AppearanceValuesAreClampedAndMarked)
{
    struct Case {
        const char *name;
        std::function<void(UtilZel &)> set;
        std::function<double(const UtilZel &)> get;
        double expected;
        QStringList marked;
    };
    const std::vector<Case> cases = {
        {"ItemHeight 100", [](UtilZel &b) { b.setItemHeight(100); }, [](const UtilZel &b) { return b.ItemHeight(); }, 480, {"ItemHeight"}},
        {"ItemGap -500", [](UtilZel &b) { b.setItemGap(-500); }, [](const UtilZel &b) { return b.ItemGap(); }, -300, {"ItemGap"}},
        {"ButtonGap -900", [](UtilZel &b) { b.setButtonGap(-900); }, [](const UtilZel &b) { return b.SeparacionBotones(); }, -300, {"ButtonGap"}},
        {"SeparacionBotones 45", [](UtilZel &b) { b.setSeparacionBotones(45); }, [](const UtilZel &b) { return b.ItemGap(); }, 45, {"ButtonGap", "SeparacionBotones"}},
        {"GroupGap -5", [](UtilZel &b) { b.setGroupGap(-5); }, [](const UtilZel &b) { return b.GroupGap(); }, 0, {"GroupGap"}},
        {"TopBotones 200", [](UtilZel &b) { b.setTopBotones(200); }, [](const UtilZel &b) { return b.TopOffset(); }, 200, {"TopOffset", "TopBotones"}},
        {"IconSize 0 changes nothing", [](UtilZel &b) { b.setIconSize(0); }, [](const UtilZel &b) { return b.IconSize(); }, 630, {}},
        {"IconSize 300", [](UtilZel &b) { b.setIconSize(300); }, [](const UtilZel &b) { return b.IconPx(); }, 20, {"IconSize"}},
        {"IconSize 5 rounds to no pixel: 42", [](UtilZel &b) { b.setIconSize(5); }, [](const UtilZel &b) { return b.IconPx(); }, 42, {"IconSize"}},
        {"IconPx 0", [](UtilZel &b) { b.setIconPx(0); }, [](const UtilZel &b) { return b.IconPx(); }, 42, {"IconPx"}},
        {"IconPx 24 mirrored in twips", [](UtilZel &b) { b.setIconPx(24); }, [](const UtilZel &b) { return b.IconSize(); }, 360, {"IconPx"}},
        {"TamanoIcono -3", [](UtilZel &b) { b.setTamanoIcono(-3); }, [](const UtilZel &b) { return b.IconPx(); }, 42, {"IconPx", "TamanoIcono"}},
        {"MostrarTitulo", [](UtilZel &b) { b.setMostrarTitulo(false); }, [](const UtilZel &b) { return double(b.ShowCaptions()); }, 0, {"MostrarTitulo"}},
        {"ConTitulo", [](UtilZel &b) { b.setConTitulo(vb::Variant("False")); }, [](const UtilZel &b) { return double(b.ShowCaptions()); }, 0, {"ConTitulo"}},
        {"ModoHorizontal fixes the orientation", [](UtilZel &b) { b.setModoHorizontal(false); }, [](const UtilZel &b) { return double(b.AutoOrientacion()); }, 0, {"ModoHorizontal"}},
        {"GroupBreakTag", [](UtilZel &b) { b.setGroupBreakTag(" x "); }, [](const UtilZel &b) { return double(b.GroupBreakAfterTag() == "X"); }, 1, {"GroupBreakTag"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        // The marks are cleared first, so only the case's own setter shows in ChangedProperties.
        b.bar.clearChangedProperties();
        c.set(b.bar);
        // IconSize 300 twips gives 300 / 15 = 20 pixels. A size of 5 rounds to no pixel, so the
        // default of 42 applies. IconPx 24 is mirrored as 24 × 15 = 360 twips.
        EXPECT_EQ(c.get(b.bar), c.expected);
        EXPECT_EQ(b.bar.ChangedProperties(), c.marked);
    }
}

// Every new property name is set by its lower-case name and read by its mixed-case name. Name
// lookup must ignore case and both routes must reach the same value.
TEST(UtilZelLayout, EveryNewNameIsReachedByLateBinding)
{
    Bar b;
    const std::vector<std::pair<const char *, vb::Variant>> values = {
        {"MostrarTitulo", false}, {"ConTitulo", true},        {"ModoHorizontal", true},
        {"ButtonGap", 45.0},      {"SeparacionBotones", 60.0}, {"TopBotones", 25.0},
        {"GroupBreakTag", "CERRAR"}, {"IconSize", 450.0},     {"TamanoIcono", 36},
        {"DebugMode", true},      {"EstiloVSCode", false},
    };
    for (const auto &[name, value] : values) {
        SCOPED_TRACE(name);
        b.bar.setPropertyByName(QString::fromLatin1(name).toLower(), value);
        EXPECT_TRUE(vb::PropertyBag::sameValue(b.bar.propertyByName(QString::fromLatin1(name)), value));
    }
}

TEST(UtilZelPaint, CaptionsFitTheirLabelAndBadgesShowTheirCount)
{
    struct BadgeCase {
        qint32 count;
        const char *text;
    };
    // A count of zero or less shows nothing, 1 to 99 show the number, and 100 or more show "99+".
    for (const BadgeCase &c : {BadgeCase{-3, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {5000, "99+"}})
        EXPECT_EQ(UtilZel::BadgeText(c.count), QString::fromLatin1(c.text)) << c.count;

    Bar b;
    b.bar.AddItem("LARGO", "Una leyenda demasiado larga para su caja");
    b.bar.AddItem("DOS", "Dos\nla");
    b.bar.AddItem("W", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const QString largo = b.bar.DisplayedCaption(b.bar.FindItem("LARGO"));
    EXPECT_TRUE(largo.endsWith("...")) << largo.toStdString();
    // Removing the three dots must leave a prefix of the caption, with its spaces turned into
    // non-breaking spaces.
    EXPECT_TRUE(QString("Una leyenda demasiado larga para su caja").replace(' ', QChar(0xA0)).startsWith(largo.chopped(3)));
    // A line break in a caption becomes a non-breaking space.
    EXPECT_EQ(b.bar.DisplayedCaption(b.bar.FindItem("DOS")), QString("Dos") + QChar(0xA0) + "la");
    EXPECT_EQ(b.bar.DisplayedCaption(b.bar.FindItem("NUEVO")), "Nuevo");
    // Every caption shown fits its label (less 20 twips), in the font it is drawn in.
    b.bar.setWidth(30000);
    for (int i = 0; i < b.bar.Count(); ++i) {
        if (!b.bar.Item(i)->Visible)
            continue;
        SCOPED_TRACE(b.bar.Item(i)->Key.toStdString());
        QFont f;
        f.setFamilies({"Segoe UI", "Liberation Sans", "DejaVu Sans"});
        // The test assumes captions are drawn at the label font's size for items with a PNG or
        // with an index below 19, and two points larger for the rest.
        f.setPointSizeF(QApplication::font("QLabel").pointSizeF() + (b.bar.Item(i)->HasPng || i < 19 ? 0 : 2));
        // The measured width is multiplied by 15 to turn pixels into twips for the comparison.
        const double width = QFontMetricsF(f).horizontalAdvance(b.bar.DisplayedCaption(i)) * 15;
        EXPECT_LE(width, b.bar.Item(i)->CaptionBox.width() - 20);
        EXPECT_GE(b.bar.captionRect(i).height(), QFontMetricsF(f).height());
    }

    // The badge: blue with the count, the attention colour when marked.
    PaintedBar p;
    const QRect nuevo = p.box("NUEVO");
    // The badge area is 16 × 15 pixels, 240 in all, so more than 120 blue pixels means the badge
    // fills at least half of it.
    const QRect badge(nuevo.left() + 35, nuevo.top() + 5, 16, 15);  // 525, 75 twips: 240 x 225
    EXPECT_EQ(countOf(p.render(), QColor(0, 120, 215), badge), 0);
    p.bar.SetItemBadge("NUEVO", 150);
    QImage image = p.render();
    EXPECT_GT(countOf(image, QColor(0, 120, 215), badge), 120);
    // Widening the area by 2 pixels finds no more blue, so the badge stays inside its rectangle.
    EXPECT_EQ(countOf(image, QColor(0, 120, 215), badge.adjusted(-2, -2, 2, 2)), countOf(image, QColor(0, 120, 215), badge));
    EXPECT_GT(countNear(image, QColor(255, 255, 255), badge), 5);  // "99+"
    p.bar.SetItemAttention("NUEVO", true, rgb(10, 200, 30));
    // When the item is marked for attention, the attention colour takes the badge's place.
    EXPECT_GT(countOf(p.render(), QColor(10, 200, 30), badge), 120);
}

TEST(UtilZelPaint, CheckGlyphAndAttentionDotStandAtTheirPlaces)
{
    PaintedBar p;
    // IMPRESORA is checkable and hidden by default, so it is shown before it is probed.
    p.bar.setImpresoraVisible(true);
    const QRect box = p.box("IMPRESORA");
    const qint32 back = p.bar.NormalBackColor();
    const QRect corner(box.right() - 16, box.top(), 17, 18);  // 244 twips from the right, 248 down
    QImage image = p.render();
    // The frame (x0, 14)-(x0 + 230, 244), x0 = 840 - 244: about 16 pixels a side.
    const QRect frame = boundsOf(image, QColor(238, 238, 238), box);
    // The frame sits 39 pixels in from the box's left edge and is 17 pixels square.
    EXPECT_EQ(frame, QRect(box.left() + 39, box.top(), 17, 17));
    // Unchecked, the corner holds only the pale tick in ShadeColor(back, 34), with no white pixel.
    EXPECT_GT(countOf(image, colourOf(UtilZel::ShadeColor(back, 34)), corner), 4);  // the pale tick
    EXPECT_EQ(countOf(image, QColor(255, 255, 255), corner), 0);
    EXPECT_EQ(boundsOf(image, QColor(238, 238, 238), p.box("NUEVO")), QRect());  // not checkable: no glyph

    p.clickItem("IMPRESORA");  // checks it
    image = p.render();
    const QRect tick = boundsOf(image, QColor(255, 255, 255), corner);
    EXPECT_GT(countOf(image, QColor(255, 255, 255), corner), 8);
    // Once the item is checked, the white tick lies wholly inside the frame found before the
    // click.
    EXPECT_TRUE(frame.contains(tick)) << tick.x() << "," << tick.y();

    // The dot: radius 70 at (840 - 98, 98), its shadow 10 twips lower right.
    p.bar.SetItemAttention("NUEVO", true, rgb(10, 200, 30));
    image = p.render();
    const QRect nuevo = p.box("NUEVO");
    // The dot's centre is about 742 / 15 ≈ 49 pixels right of the box's left edge and 98 / 15 ≈ 6
    // down. Its 140-twip diameter is about 9 pixels.
    EXPECT_EQ(image.pixelColor(nuevo.left() + 49, nuevo.top() + 6), QColor(10, 200, 30));
    const QRect dot = boundsOf(image, QColor(10, 200, 30), nuevo);
    EXPECT_NEAR(dot.center().x(), nuevo.left() + 49, 1);
    EXPECT_NEAR(dot.width(), 9, 2);
    // The dot's shadow is drawn in ShadeColor(back, -45).
    EXPECT_GT(countOf(image, colourOf(UtilZel::ShadeColor(back, -45)), nuevo), 2);
    EXPECT_EQ(countOf(image, QColor(0, 120, 215), nuevo), 0);  // no badge without a count

    // A repaint of the item (its badge cleared, the pointer passing) keeps glyph and dot.
    p.bar.SetItemBadge("NUEVO", 0);
    p.hoverItem("NUEVO");
    p.moveTo(QPoint(680, 70));
    image = p.render();
    EXPECT_EQ(image.pixelColor(nuevo.left() + 49, nuevo.top() + 6), QColor(10, 200, 30));
    // After the badge is cleared and the pointer passes over the items, the check frame is still
    // exactly where it was.
    EXPECT_EQ(boundsOf(image, QColor(238, 238, 238), box), frame);
}

// Samples a pixel 4 pixels inside the left edge of a box, at its vertical centre, and expects the
// back colour shaded by the case's amount.
TEST(UtilZelPaint, BoxColoursFollowTheStateAndTheStyle)
{
    struct Case {
        const char *name;
        int style;
        std::function<void(PaintedBar &)> act;
        const char *key;
        int shade;
    };
    const std::vector<Case> cases = {
        {"normal", 2, [](PaintedBar &) {}, "NUEVO", 0},
        {"active in style 2", 2, [](PaintedBar &p) { p.clickItem("NUEVO"); }, "NUEVO", 0},
        {"active in style 5", 5, [](PaintedBar &p) { p.clickItem("NUEVO"); }, "NUEVO", -20},
        {"active and disabled (the bar) in style 5", 5,
         [](PaintedBar &p) { p.clickItem("NUEVO"); p.bar.setEnabled(false); }, "NUEVO", -6},
        {"a disabled item", 3, [](PaintedBar &p) { p.bar.SetItemEnabled("BORRAR", false); }, "BORRAR", -6},
        {"a checkable item never shows active", 5,
         [](PaintedBar &p) { p.bar.setImpresoraVisible(true); p.clickItem("IMPRESORA"); }, "IMPRESORA", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaintedBar p;
        // The style is applied before the action, so the shades are measured against that style's
        // back colour.
        p.bar.ApplyColorStyle(c.style);
        c.act(p);
        p.moveTo(QPoint(680, 70));  // the pointer away from every item
        const QRect box = p.box(c.key);
        const QColor expected = colourOf(UtilZel::ShadeColor(p.bar.NormalBackColor(), c.shade));
        EXPECT_EQ(p.render().pixelColor(box.left() + 4, box.center().y()), expected);
    }
}

// A PNG is scaled down to fit 42 × 42 pixels, keeping its aspect, and never scaled up. It is then
// centred in the 56 × 48 box. For example, 30 × 80 becomes about 15.75, shown as 16, by 42.
TEST(UtilZelIcons, APngIsFittedIntoTheIconBoxAndCentred)
{
    struct Case {
        QSize file;
        QSize drawn;
    };
    for (const Case &c : {Case{{64, 64}, {42, 42}}, {{100, 50}, {42, 21}}, {{32, 32}, {32, 32}},
                          {{30, 80}, {16, 42}}, {{200, 1}, {42, 1}}}) {
        SCOPED_TRACE(QString("%1x%2").arg(c.file.width()).arg(c.file.height()).toStdString());
        PaintedBar p;
        p.png("NUEVO.png", c.file, kRed);
        // The file was written after the bar loaded its folder, so RefreshIcons is needed before
        // it shows.
        p.bar.RefreshIcons();
        const QRect box = p.box("NUEVO");  // 56 x 48
        ASSERT_EQ(box.size(), QSize(56, 48));
        const QRect drawn = boundsOf(p.render(), kRed, box);
        EXPECT_EQ(drawn.size(), c.drawn);
        // The centring offsets are halved with integer division. A 42 × 21 icon, for example,
        // starts 7 pixels right and 13 down.
        EXPECT_EQ(drawn.topLeft() - box.topLeft(),
                  QPoint((56 - c.drawn.width()) / 2, (48 - c.drawn.height()) / 2));
    }
    // A box lower than the icon box: the icon is fitted into the box.
    PaintedBar low;
    low.png("NUEVO.png", {64, 64}, kRed);
    // A 600-twip item height makes a 40-pixel box, lower than the 42-pixel icon, so the icon
    // shrinks to 40 × 40.
    low.bar.setItemHeight(600);
    low.bar.RefreshIcons();
    EXPECT_EQ(boundsOf(low.render(), kRed, low.box("NUEVO")).size(), QSize(40, 40));
}

TEST(UtilZelIcons, TheStateChoosesTheFile)
{
    PaintedBar p;
    p.png("NUEVO.png", {20, 20}, kRed);
    p.png("NUEVO_over.png", {20, 20}, kGreen);
    p.png("BORRAR.png", {20, 20}, kBlue);
    p.png("BORRAR_over.png", {20, 20}, kYellow);
    p.png("BORRAR_dis.png", {20, 20}, kMagenta);
    p.png("GRABAR.png", {20, 20}, kBlue);
    p.png("CERRAR_over.png", {20, 20}, kGreen);  // an over file alone is no icon
    p.bar.RefreshIcons();
    auto shows = [&](const char *key, const QColor &colour) {
        // 400 pixels is the whole 20 × 20 PNG, drawn unscaled.
        return countOf(p.render(), colour, p.box(key)) == 400;
    };
    EXPECT_TRUE(shows("NUEVO", kRed));
    EXPECT_TRUE(shows("BORRAR", kBlue));
    EXPECT_FALSE(p.bar.Item(p.bar.FindItem("CERRAR"))->HasPng);

    p.hoverItem("BORRAR");
    EXPECT_TRUE(shows("BORRAR", kYellow));
    const QRect borrar = p.box("BORRAR");  // the item under the pointer is framed
    const QColor frame = colourOf(UtilZel::ShadeColor(p.bar.NormalBackColor(), 70));
    // The frame is a one-pixel outline, so its pixel count is the box's perimeter, 2 × (w + h) −
    // 4.
    EXPECT_EQ(countOf(p.render(), frame, borrar), 2 * (borrar.width() + borrar.height()) - 4);
    p.hoverItem("CERRAR");
    EXPECT_EQ(countOf(p.render(), kGreen, p.box("CERRAR")), 0);
    // Once the pointer leaves BORRAR, it shows its normal file again.
    EXPECT_TRUE(shows("BORRAR", kBlue));

    p.clickItem("NUEVO");  // active: its over file, also with the pointer elsewhere
    p.moveTo(QPoint(680, 70));
    EXPECT_TRUE(shows("NUEVO", kGreen));
    // An active item shows its over file but no hover frame.
    EXPECT_EQ(countOf(p.render(), frame, p.box("NUEVO")), 0);

    p.bar.SetItemEnabled("BORRAR", false);  // disabled: its dis file
    p.bar.SetItemEnabled("GRABAR", false);  // without one: the normal file
    EXPECT_TRUE(shows("BORRAR", kMagenta));
    EXPECT_TRUE(shows("GRABAR", kBlue));
}

// Icon file names are the key in upper case, lower-case "_over" and "_dis" suffixes, and a
// lower-case ".png". Any other spelling is not taken.
TEST(UtilZelIcons, FileNamesAreBuiltExactly)
{
    struct Case {
        const char *name;
        QStringList files;
        bool icon, over, dis;
    };
    const std::vector<Case> cases = {
        {"upper-case key, lower-case suffixes", {"NUEVO.png", "NUEVO_over.png", "NUEVO_dis.png"}, true, true, true},
        {"a lower-case key is not the item's", {"nuevo.png", "Nuevo.png"}, false, false, false},
        {"upper-case suffixes and extension", {"NUEVO.PNG", "NUEVO_OVER.png", "NUEVO_Dis.png", "NUEVO_over.PNG"}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaintedBar p;
        for (const QString &f : c.files)
            p.png(f, {8, 8}, kRed);
        EXPECT_TRUE(p.bar.AddItem(" nuevo ", "Nuevo"));  // the stored key is lower case
        // The item is found by its key in upper case while stored in lower case, so lookup ignores
        // case.
        const actionbar::UtilZelItem *item = p.bar.Item(p.bar.FindItem("NUEVO"));
        EXPECT_EQ(item->IconPath, c.icon ? p.icons.path() + "/NUEVO.png" : QString());
        EXPECT_EQ(item->OverPath, c.over ? p.icons.path() + "/NUEVO_over.png" : QString());
        EXPECT_EQ(item->DisPath, c.dis ? p.icons.path() + "/NUEVO_dis.png" : QString());
        EXPECT_EQ(item->HasPng, c.icon);
    }
}

// With a missing image folder, icons are sought in the module folder's img_menu,
// imagenes/img_menu, images/img_menu and the module folder itself, in that order. After that come
// the program folder's img_menu, images/img_menu and the program folder itself.
TEST(UtilZelIcons, AMissingFolderFallsBackThroughTheModuleFolder)
{
    struct Case {
        const char *name;
        QStringList moduleFolders;   // below the module folder, holding NUEVO.png
        QStringList programFolders;  // below the program folder
        QString expected;            // "module:" or "program:" and the folder
    };
    const std::vector<Case> cases = {
        {"img_menu", {"img_menu", "imagenes/img_menu", ""}, {}, "module:img_menu/"},
        {"imagenes/img_menu", {"imagenes/img_menu", "images/img_menu"}, {}, "module:imagenes/img_menu/"},
        {"images/img_menu", {"images/img_menu", ""}, {}, "module:images/img_menu/"},
        {"the module folder itself", {""}, {"img_menu"}, "module:"},
        {"letter case counts", {"IMG_MENU", ""}, {}, "module:"},
        {"a module folder without icons: the program folder's img_menu", {}, {"img_menu"}, "program:img_menu/"},
        {"a module folder without icons: the program folder's images/img_menu", {}, {"images/img_menu"},
         "program:images/img_menu/"},
        {"a module folder without icons: the program folder itself", {}, {""}, "program:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        for (const QString &f : c.moduleFolders)
            Bar::writePng(b.moduleDir.path() + "/" + f, "NUEVO.png", {8, 8}, kRed);
        for (const QString &f : c.programFolders)
            Bar::writePng(b.folder.path() + "/" + f, "NUEVO.png", {8, 8}, kRed);
        // Naming a folder that does not exist is what starts the fallback search.
        b.bar.setImageFolder(b.folder.path() + "/no such folder");
        // The expected path is the chosen base folder, the case's sub-folder (empty for the folder
        // itself) and NUEVO.png.
        const QString base = c.expected.startsWith("module:") ? b.moduleDir.path() : b.folder.path();
        const QString sub = c.expected.section(':', 1);
        EXPECT_EQ(b.bar.Item(0)->IconPath, base + "/" + sub + "NUEVO.png");
    }
    {
        SCOPED_TRACE("nothing in the module folder: the program folder's img_menu");
        Bar b;
        b.moduleDir.path();
        // The module folder is pointed at a path that does not exist, so the module folders yield
        // nothing and the program folder's img_menu wins.
        actionbar::setModuleFolder(b.folder.path() + "/absent");
        Bar::writePng(b.folder.path() + "/img_menu", "NUEVO.png", {8, 8}, kRed);
        b.bar.setImageFolder("   ");  // blank: the search starts from the module folder
        // A blank folder is stored as an empty one.
        EXPECT_EQ(b.bar.ImageFolder(), QString());
        EXPECT_EQ(b.bar.Item(0)->IconPath, b.folder.path() + "/img_menu/NUEVO.png");
    }
}

// Decoded pictures are kept per file and replaced only when the file's modification time changes.
TEST(UtilZelIcons, AFileIsDecodedOncePerVersionAndFoundByRefreshIcons)
{
    PaintedBar p;
    p.png("NUEVO.png", {20, 20}, kRed);
    p.bar.RefreshIcons();
    EXPECT_EQ(countOf(p.render(), kRed, p.box("NUEVO")), 400);

    // Other pixels under the same time stamp: the decoded picture is kept.
    const QString path = p.icons.path() + "/NUEVO.png";
    const QDateTime stamp = QFileInfo(path).lastModified();
    p.png("NUEVO.png", {20, 20}, kBlue);
    {
        QFile f(path);
        // The file is opened for writing because setFileTime needs an open file. Restoring the old
        // stamp makes the new pixels look like the old version.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(countOf(p.render(), kRed, p.box("NUEVO")), 400);
    // A new version is decoded again.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A newer stamp makes the next render decode the file again, with no RefreshIcons needed.
        ASSERT_TRUE(f.setFileTime(stamp.addSecs(10), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(countOf(p.render(), kBlue, p.box("NUEVO")), 400);

    // A file added later shows after RefreshIcons only.
    p.png("BORRAR.png", {20, 20}, kGreen);
    // A file that appears after the last refresh is not looked for, so BORRAR shows nothing until
    // RefreshIcons runs.
    EXPECT_EQ(countOf(p.render(), kGreen, p.box("BORRAR")), 0);
    p.bar.RefreshIcons();
    EXPECT_EQ(countOf(p.render(), kGreen, p.box("BORRAR")), 400);

    // A file that is not a PNG and no picture: no icon.
    testsupport::writeBytes(p.icons.path() + "/GRABAR.png", "not a picture");
    p.bar.RefreshIcons();
    EXPECT_TRUE(p.bar.Item(p.bar.FindItem("GRABAR"))->HasPng);  // a PNG is drawn from its file
    // The undecodable file still counts as the item's PNG, but nothing is drawn. The box centre
    // keeps the plain back colour.
    EXPECT_EQ(p.render().pixelColor(p.box("GRABAR").center()), colourOf(p.bar.NormalBackColor()));
}
