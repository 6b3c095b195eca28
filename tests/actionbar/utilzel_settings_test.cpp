// The action bar's stored settings: what a bar writes into its host window's
// design, what it reads back, and what it takes from the context instead.
#include "bar_fixture.h"

#include <gtest/gtest.h>

using actionbar::UtilZel;
using barfixture::Bar;
using barfixture::BarContext;
using barfixture::rgb;
using vb::PropertyBag;
using vb::Variant;

namespace {

// A bar restored from `bag` the way a window restores it when it loads.
struct Restored : BarContext {
    // Resets the bar to a fixed 10335 by 855 size before reading, so every case starts from the
    // same dimensions and differs only in what the bag holds.
    void read(const PropertyBag &bag)
    {
        bar.setWidth(10335);
        bar.setHeight(855);
        bar.ReadProperties(bag);
    }
    UtilZel bar;
};

// Gives back a fresh bag that holds only what the bar writes, so each test sees exactly the bar's
// own entries and nothing left over from another bar.
PropertyBag written(UtilZel &bar)
{
    PropertyBag bag;
    bar.WriteProperties(bag);
    return bag;
}

} // namespace

// Each case changes one setting on a bar whose icon is at the 32 pixel default, then checks which
// layout entries get written and what a freshly restored bar reads back. Values at their defaults
// are left out, and a missing item height reads back as 600 (520 gives 600).
TEST(UtilZelStoredSettings, SizesAndGapsRoundTripThroughTheBag)
{
    struct Case {
        const char *name;
        std::function<void(UtilZel &)> set;
        QStringList storedNames;  // the size entries written (item states aside)
        std::function<void(const UtilZel &)> check;
    };
    const std::vector<Case> cases = {
        {"item height 520 is not written and reads back 600", [](UtilZel &b) { b.setItemHeight(520); }, {},
         [](const UtilZel &b) { EXPECT_EQ(b.ItemHeight(), 600); }},
        {"item height 600 is written", [](UtilZel &b) { b.setItemHeight(600); }, {"ItemHeight"},
         [](const UtilZel &b) { EXPECT_EQ(b.ItemHeight(), 600); }},
        {"item height 700 is written", [](UtilZel &b) { b.setItemHeight(700); }, {"ItemHeight"},
         [](const UtilZel &b) { EXPECT_EQ(b.ItemHeight(), 700); }},
        {"gap 0 is not written and reads back 0", [](UtilZel &b) { b.setItemGap(0); }, {},
         [](const UtilZel &b) { EXPECT_EQ(b.ItemGap(), 0); }},
        {"gap 30 is written under three names", [](UtilZel &b) { b.setItemGap(30); },
         {"ItemGap", "ButtonGap", "SeparacionBotones"}, [](const UtilZel &b) { EXPECT_EQ(b.ItemGap(), 30); }},
        {"a negative gap", [](UtilZel &b) { b.setSeparacionBotones(-120); },
         {"ItemGap", "ButtonGap", "SeparacionBotones"}, [](const UtilZel &b) { EXPECT_EQ(b.ItemGap(), -120); }},
        {"top offset under two names", [](UtilZel &b) { b.setTopBotones(90); }, {"TopOffset", "TopBotones"},
         [](const UtilZel &b) { EXPECT_EQ(b.TopOffset(), 90); }},
        {"group break", [](UtilZel &b) { b.setGroupGap(200); b.setGroupBreakTag(" grabar "); },
         {"GroupGap", "GroupBreakAfterTag", "GroupBreakTag"},
         [](const UtilZel &b) { EXPECT_EQ(b.GroupGap(), 200); EXPECT_EQ(b.GroupBreakAfterTag(), "GRABAR"); }},
        {"icon of 32 pixels", [](UtilZel &b) { b.setTamanoIcono(32); }, {},
         [](const UtilZel &b) { EXPECT_EQ(b.IconPx(), 32); EXPECT_EQ(b.IconSize(), 480); }},
        {"icon of 42 pixels", [](UtilZel &b) { b.setIconPx(42); }, {"IconSize", "IconPx", "TamanoIcono"},
         [](const UtilZel &b) { EXPECT_EQ(b.IconPx(), 42); EXPECT_EQ(b.IconSize(), 630); }},
        {"captions hidden under three names", [](UtilZel &b) { b.setConTitulo(false); },
         {"ShowCaptions", "MostrarTitulo", "ConTitulo"}, [](const UtilZel &b) { EXPECT_FALSE(b.ShowCaptions()); }},
        {"horizontal under two names, orientation fixed", [](UtilZel &b) { b.setModoHorizontal(true); },
         {"Horizontal", "ModoHorizontal", "AutoOrientacion"},
         [](const UtilZel &b) { EXPECT_TRUE(b.Horizontal()); EXPECT_FALSE(b.AutoOrientacion()); }},
        {"debug mode", [](UtilZel &b) { b.setDebugMode(true); }, {"DebugMode"},
         [](const UtilZel &b) { EXPECT_TRUE(b.DebugMode()); }},
    };
    // Only these names are counted, so the item state entries, which are always written, do not
    // disturb the comparison.
    const QStringList sizeNames = {"ItemHeight", "ItemGap", "ButtonGap", "SeparacionBotones", "TopOffset",
                                   "TopBotones", "GroupGap", "GroupBreakAfterTag", "GroupBreakTag", "IconSize",
                                   "IconPx", "TamanoIcono", "ShowCaptions", "MostrarTitulo", "ConTitulo",
                                   "Horizontal", "ModoHorizontal", "AutoOrientacion", "DebugMode"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar source;
        source.bar.setTamanoIcono(32);  // the written default, so that only the case's entries differ
        c.set(source.bar);
        const PropertyBag bag = written(source.bar);
        QStringList stored;
        // The collected names keep the bag's own order and QStringList equality depends on order,
        // so each case must list its names in the order the bar writes them.
        for (const QString &n : bag.names()) {
            if (sizeNames.contains(n))
                stored << n;
        }
        EXPECT_EQ(stored, c.storedNames);
        Restored target;
        // Reading into a Restored bar instead of the source shows that the value comes from the
        // bag and not from state left in the writer.
        target.read(bag);
        c.check(target.bar);
    }
}

// Reads hand-made bags with lower-case names and checks how competing and out-of-range entries
// settle the gap and the icon size.
TEST(UtilZelStoredSettings, StoredEntriesReadWithTheirRules)
{
    struct Case {
        const char *name;
        PropertyBag bag;
        double gap;
        int iconPx;
    };
    // The gap follows a precedence. ButtonGap wins, a value of 32767 counts as absent and passes
    // to SeparacionBotones and then to ItemGap, an ItemGap of exactly 30 counts as no gap, and
    // anything below -300 is held at -300. A gap of 30 written by the first test still reads back
    // as 30 because ButtonGap is written alongside it and wins.
    const std::vector<Case> cases = {
        {"nothing stored", {}, 0, 32},
        {"ItemGap alone", {{"itemgap", Variant::single(45)}}, 45, 32},
        {"ItemGap of exactly 30 is no gap", {{"itemgap", Variant::single(30)}}, 0, 32},
        {"ButtonGap wins", {{"itemgap", Variant::single(45)}, {"buttongap", Variant::single(60)}}, 60, 32},
        {"ButtonGap 32767 counts as absent",
         {{"buttongap", Variant::single(32767)}, {"separacionbotones", Variant::single(75)}}, 75, 32},
        {"both absence marks: ItemGap",
         {{"buttongap", Variant::single(32767)}, {"separacionbotones", Variant::single(32767)},
          {"itemgap", Variant::single(15)}}, 15, 32},
        {"a gap below -300", {{"buttongap", Variant::single(-400)}}, -300, 32},
        {"TamanoIcono 0 gives 42 pixels", {{"tamanoicono", Variant::integer(0)}}, 0, 42},
        {"TamanoIcono wins over IconPx", {{"iconpx", Variant::integer(24)}, {"tamanoicono", Variant::integer(28)}}, 0, 28},
        {"IconSize in twips", {{"iconsize", Variant::single(720)}}, 0, 48},
        {"an entry of the wrong type reads as absent", {{"itemgap", Variant("wide")}}, 0, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restored r;
        r.read(c.bag);
        EXPECT_EQ(r.bar.ItemGap(), c.gap);
        EXPECT_EQ(r.bar.IconPx(), c.iconPx);
        // The icon size is always the pixel size times 15. With IconSize 720, that gives 720 / 15
        // = 48 pixels.
        EXPECT_EQ(r.bar.IconSize(), c.iconPx * 15);
    }
}

// Style, colours and image folder are chosen from the ini and the folders around the bar. The
// bag's own values for them, 5 and 255 here, are ignored on reading.
TEST(UtilZelStoredSettings, StyleAndIconFolderComeFromTheContextNotTheBag)
{
    Restored r;
    r.writeIni("[OPER1_DEMOStyles]\r\nStyles=2\r\n");
    const PropertyBag bag{{"estilo", Variant::integer(5)},         {"theme", Variant::integer(5)},
                          {"normalbackcolor", Variant(255)},       {"activebackcolor", Variant(255)},
                          {"activebarcolor", Variant(255)},        {"imagefolder", Variant(r.moduleDir.path())},
                          {"contextusername", Variant(" other ")}, {"contextdbname", Variant("Other")}};
    r.read(bag);
    EXPECT_EQ(r.bar.Estilo(), 3);  // the user's and database's style
    EXPECT_EQ(r.bar.NormalBackColor(), rgb(160, 155, 135));
    // The imagefolder entry points at the module folder, yet the result is the program folder's
    // img_menu, which shows that the stored entry is not used.
    EXPECT_EQ(r.bar.ImageFolder(), r.folder.path() + "/img_menu/");  // under the program folder
    // The stored user name comes back trimmed but keeps its case as stored, while the database
    // name comes back as it was stored.
    EXPECT_EQ(r.bar.ContextUserName(), "other");                     // kept for later style choices
    EXPECT_EQ(r.bar.ContextDbName(), "Other");
}

// The image folder comes from the PathSistema key of the section checked here, with section and
// key matched regardless of case. A trailing separator is dropped and backslashes are turned into
// slashes.
TEST(UtilZelStoredSettings, TheImageFolderIsUnderPathSistema)
{
    struct Case {
        const char *name;
        QByteArray ini;  // %1: a folder, %2: the same with backslashes
        QString expected;
    };
    testsupport::TempFolder sistema;
    const std::vector<Case> cases = {
        {"PathSistema", "[DorvGestion]\r\nPathSistema=%1\r\n", sistema.path() + "/img_menu/"},
        {"PathSistema with a trailing separator", "[dorvgestion]\r\npathsistema=%1/\r\n", sistema.path() + "/img_menu/"},
        {"PathSistema written with backslashes", "[DorvGestion]\r\nPathSistema=%2\\\r\n", sistema.path() + "/img_menu/"},
        {"a blank PathSistema: the program folder", "[DorvGestion]\r\nPathSistema=  \r\n", QString()},
        {"no such key: the program folder", "[Other]\r\nPathSistema=%1\r\n", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restored r;
        QString windows = sistema.path();
        windows.replace('/', '\\');
        // Fills in the placeholders with the temp folder's path, once with forward slashes and
        // once with backslashes, so one path can be tested in both forms.
        r.writeIni(QString::fromLatin1(c.ini).replace("%1", sistema.path()).replace("%2", windows).toUtf8());
        // An empty bag makes clear that the folder comes from the ini alone.
        r.read({});
        // An empty expected value means the case should fall back to the program folder's
        // img_menu.
        EXPECT_EQ(r.bar.ImageFolder(), c.expected.isEmpty() ? r.folder.path() + "/img_menu/" : c.expected);
    }
}

// A PathSistema that names no folder here (a Windows path kept from an old ini):
// the icons are still those of the program folder's img_menu, not the module
// folder's, which holds none.
TEST(UtilZelStoredSettings, APathSistemaThatIsNoFolderFallsBackToTheProgramFoldersIcons)
{
    Restored r;
    Bar::writePng(r.folder.path() + "/img_menu", "NUEVO.png", {8, 8}, Qt::red);
    r.writeIni("[DorvGestion]\r\nPathSistema=C:\\DorvGestion\\\r\n");
    r.read({});
    // The folder reported is the stored path with slashes and img_menu added, even though no such
    // folder exists here.
    EXPECT_EQ(r.bar.ImageFolder(), "C:/DorvGestion/img_menu/");
    // The icon is still found, because icon lookup falls back to the program folder's copy of
    // NUEVO.png.
    EXPECT_EQ(r.bar.Item(r.bar.FindItem("NUEVO"))->IconPath, r.folder.path() + "/img_menu/NUEVO.png");
}

// Stored item states are applied by item key over a default set of 19 items. A state whose key
// matches no item is ignored, and the check flags default to checkable and unchecked when nothing
// is stored for them.
TEST(UtilZelStoredSettings, ItemStatesAndCheckFlags)
{
    {
        SCOPED_TRACE("stored item states over the default set");
        Restored r;
        r.read({{"planillavisible", Variant(false)}, {"nuevovisible", Variant(true)},
                {"borrarenabled", Variant(false)}, {"cajerovisible", Variant(true)},
                {"cajavisible", Variant(true)}});
        EXPECT_EQ(r.bar.Count(), 19);
        EXPECT_TRUE(r.bar.ItemVisible("NUEVO"));
        EXPECT_FALSE(r.bar.ItemVisible("PLANILLA"));
        EXPECT_FALSE(r.bar.ItemEnabled("BORRAR"));
        EXPECT_TRUE(r.bar.ItemVisible("CAJERO"));
        EXPECT_FALSE(r.bar.ItemVisible("CAJA"));  // no item bears it
        EXPECT_TRUE(r.bar.ImpresoraCheckable());  // absent: true
        EXPECT_FALSE(r.bar.ImpresoraChecked());
        EXPECT_TRUE(r.bar.ChangedProperties().isEmpty());  // reading changes nothing to save
    }
    {
        SCOPED_TRACE("no item states: the default visibility");
        Restored r;
        r.read({});
        QStringList shown;
        for (int i = 0; i < r.bar.Count(); ++i) {
            if (r.bar.Item(i)->Visible)
                shown << r.bar.Item(i)->Key;
        }
        // With no stored states, only these seven keys are shown, in item order.
        EXPECT_EQ(shown, (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    }
    {
        // Every item state is written even at its default, Caja entries are written as false, and
        // the check flags survive a round trip.
        SCOPED_TRACE("the item states are always written, Caja false");
        Bar b;
        b.bar.setCompartirCheckable(true);
        b.bar.setCompartirChecked(true);
        b.bar.setImpresoraCheckable(false);
        const PropertyBag bag = written(b.bar);
        EXPECT_FALSE(bag.ReadProperty("CajaEnabled").toBool());
        EXPECT_FALSE(bag.ReadProperty("CajaVisible").toBool());
        EXPECT_TRUE(bag.contains("CajaEnabled"));
        EXPECT_TRUE(bag.contains("consultarvisible"));
        EXPECT_FALSE(bag.contains("ConsultaVisible"));  // kept under consultar
        // 23 names contain Enabled. The bar's own enabled flag is left out while it is true, so
        // only item entries are counted here.
        EXPECT_EQ(bag.names().filter("Enabled").size(), 23);  // the bar itself is enabled: not written
        Restored r;
        r.read(bag);
        EXPECT_FALSE(r.bar.ImpresoraCheckable());
        EXPECT_TRUE(r.bar.CompartirCheckable());
        EXPECT_TRUE(r.bar.CompartirChecked());
    }
}

// A bar restored from a bag and written again must produce the same entries with the same values,
// ImageFolder excepted. This catches any setting that is written under one name but read from
// another.
TEST(UtilZelStoredSettings, ABarWrittenAndReadBackWritesTheSameEntries)
{
    Bar source;
    source.bar.setItemHeight(640);
    source.bar.setButtonGap(-60);
    source.bar.setTopOffset(30);
    source.bar.setIconPx(36);
    source.bar.setNuevoVisible(false);
    source.bar.setPlanillaVisible(true);
    source.bar.setReporteEnabled(false);
    // Disabling the whole bar checks that the bar's own enabled state is written when false and
    // restored, as the next check on the target shows.
    source.bar.setEnabledProperty(false);
    const PropertyBag first = written(source.bar);
    Restored target;
    target.read(first);
    EXPECT_FALSE(target.bar.isEnabled());
    const PropertyBag second = written(target.bar);
    QStringList differences;
    // Going over both name lists catches entries that appear in only one bag. A name present in
    // both is compared twice, which does no harm.
    for (const QString &name : first.names() + second.names()) {
        if (name.compare("ImageFolder", Qt::CaseInsensitive) == 0)
            continue;  // the restored bar takes its folder from the context
        if (!PropertyBag::sameValue(first.ReadProperty(name), second.ReadProperty(name)))
            differences << name;
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join(", ").toStdString();
}

// The preset sets the icon to 42 pixels, a zero gap, vertical layout with automatic orientation
// and fixed colours, while keeping the style number. The item height depends on captions: 520 with
// them and 600 without.
TEST(UtilZelStoredSettings, TheFlatDarkPreset)
{
    {
        SCOPED_TRACE("applied with captions");
        Bar b;
        b.bar.ApplyColorStyle(4);
        b.bar.setItemGap(90);
        // The earlier colour style and gap are set first so the checks show that the preset
        // replaces them.
        b.bar.AplicarEstiloVSCode(true, 60);
        EXPECT_TRUE(b.bar.EstiloVSCode());
        EXPECT_EQ(b.bar.IconPx(), 42);  // the size asked for is not used
        EXPECT_EQ(b.bar.ItemHeight(), 520);
        EXPECT_EQ(b.bar.ItemGap(), 0);
        EXPECT_FALSE(b.bar.Horizontal());
        EXPECT_TRUE(b.bar.AutoOrientacion());
        EXPECT_EQ(b.bar.NormalBackColor(), rgb(52, 52, 52));
        EXPECT_EQ(b.bar.ActiveBackColor(), rgb(74, 74, 74));
        EXPECT_EQ(b.bar.ActiveBarColor(), rgb(255, 255, 255));
        EXPECT_EQ(b.bar.Estilo(), 4);  // the style number stays
    }
    {
        SCOPED_TRACE("applied without captions");
        Bar b;
        b.bar.AplicarEstiloVSCode(false, 60);
        EXPECT_EQ(b.bar.ItemHeight(), 600);
        EXPECT_FALSE(b.bar.ShowCaptions());
    }
    {
        SCOPED_TRACE("the stored flag applies it when read; false restores nothing");
        Restored r;
        // A stored flag that is true applies the preset while reading, after the captions setting
        // is read, so the stored item height of 900 is replaced by the captionless 600.
        r.read({{"estilovscode", Variant(true)}, {"showcaptions", Variant(false)}, {"itemheight", Variant::single(900)}});
        EXPECT_TRUE(r.bar.EstiloVSCode());
        EXPECT_EQ(r.bar.ItemHeight(), 600);
        EXPECT_EQ(r.bar.NormalBackColor(), rgb(52, 52, 52));
        // Turning the flag off leaves the preset's colours in place. Only the flag itself is
        // marked as changed for saving.
        r.bar.setEstiloVSCode(false);
        EXPECT_EQ(r.bar.NormalBackColor(), rgb(52, 52, 52));
        EXPECT_EQ(r.bar.ChangedProperties(), QStringList{"EstiloVSCode"});
    }
}
