// The action bar: shortcuts, mouse clicks, per-button properties, colour styles,
// the context style behind Theme, width in twips and late-bound property access.
#include "bar_fixture.h"
#include "platform/ui/vkeys.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>

using actionbar::UtilZel;
using barfixture::Bar;
using barfixture::rgb;


namespace {

// One item's wanted state: the key it is addressed by, and the visible and enabled flags to set on
// it.
struct ItemState {
    const char *key;
    bool visible;
    bool enabled;
};

// Sets visibility and then the enabled state for each entry in order, so a later entry for the
// same key wins. An empty list leaves the bar's default items as they are.
void applyStates(UtilZel &bar, const std::vector<ItemState> &states)
{
    for (const ItemState &s : states) {
        bar.SetItemVisible(QString::fromLatin1(s.key), s.visible);
        bar.SetItemEnabled(QString::fromLatin1(s.key), s.enabled);
    }
}

} // namespace

// Each case starts from a fresh bar, applies its states and presses one key. A shortcut raises the
// item's key, not its caption, and only when the item is both visible and enabled. Escape falls
// back from CANCELAR to CERRAR when CANCELAR is hidden or disabled.
TEST(UtilZelKeys, ShortcutsRaiseTheCommandOfAUsableItemOnly)
{
    // The function keys are reached as offsets from F1, so F1 + 1 is F2, F1 + 5 is F6 and F1 + 9
    // is F10.
    const int F1 = ui::vbKeyF1;
    struct Case {
        const char *name;
        std::vector<ItemState> states;
        int keyCode;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"Esc cancels", {}, ui::vbKeyEscape, "CANCELAR"},
        {"Esc closes when Cancelar is disabled", {{"CANCELAR", true, false}}, ui::vbKeyEscape, "CERRAR"},
        {"Esc closes when Cancelar is hidden", {{"CANCELAR", false, true}}, ui::vbKeyEscape, "CERRAR"},
        {"Esc does nothing when neither is usable",
         {{"CANCELAR", false, true}, {"CERRAR", true, false}}, ui::vbKeyEscape, std::nullopt},
        {"F2 saves", {}, F1 + 1, "GRABAR"},
        {"F3 new", {}, F1 + 2, "NUEVO"},
        {"F4 report", {}, F1 + 3, "REPORTE"},
        {"F5 query", {}, F1 + 4, "CONSULTAR"},
        {"F6 sheet is hidden by default", {}, F1 + 5, std::nullopt},
        {"F6 sheet once shown", {{"PLANILLA", true, true}}, F1 + 5, "PLANILLA"},
        {"F10 delete", {}, F1 + 9, "BORRAR"},
        {"a disabled item is dropped", {{"GRABAR", true, false}}, F1 + 1, std::nullopt},
        {"a hidden item is dropped", {{"BORRAR", false, true}}, F1 + 9, std::nullopt},
        {"F1 is no shortcut", {}, F1, std::nullopt},
        {"F7 is no shortcut", {}, F1 + 6, std::nullopt},
        {"Enter is no shortcut", {}, ui::vbKeyReturn, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        applyStates(b.bar, c.states);
        // The fixture appends each raised tag to clicks, and every case builds a new Bar, so the
        // list holds exactly what this one key raised.
        b.bar.KeyAnalisis(c.keyCode);
        // An empty expected value means no command at all; on failure the list's content is
        // printed so a wrong command shows up.
        if (c.expected)
            EXPECT_EQ(b.clicks, QStringList{*c.expected});
        else
            EXPECT_TRUE(b.clicks.isEmpty()) << b.clicks.join(',').toStdString();
    }
}

TEST(UtilZelKeys, AnEmptyBarRaisesNothingAndTheHandlersChangeIsNotReadBack)
{
    Bar b;
    // The same key twice raises GRABAR twice, so the tag a handler receives by reference does not
    // carry into the next press.
    b.bar.KeyAnalisis(ui::vbKeyF1 + 1);
    b.bar.KeyAnalisis(ui::vbKeyF1 + 1);
    EXPECT_EQ(b.clicks, (QStringList{"GRABAR", "GRABAR"}));
    EXPECT_EQ(b.bar.ActiveIndex(), -1);  // a shortcut does not make the item active

    b.clicks.clear();
    // With the items cleared there is nothing left to look up, so Escape raises nothing, although
    // a default bar would cancel.
    b.bar.ClearItems();
    b.bar.KeyAnalisis(ui::vbKeyEscape);
    EXPECT_TRUE(b.clicks.isEmpty());
}

// A mouse click raises the item's caption rather than its key (CAJERO raises "Caja") and makes the
// clicked item active. A disabled item raises nothing and leaves ActiveIndex at -1.
TEST(UtilZelMouse, AClickOnAUsableItemRaisesItsCaption)
{
    struct Case {
        const char *name;
        std::vector<ItemState> states;
        const char *key;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"Nuevo", {}, "NUEVO", "Nuevo"},
        {"Cerrar", {}, "CERRAR", "Cerrar"},
        {"the cashier item once shown", {{"CAJERO", true, true}}, "CAJERO", "Caja"},
        {"a disabled item", {{"BORRAR", true, false}}, "BORRAR", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bar b;
        applyStates(b.bar, c.states);
        const int index = b.bar.FindItem(QString::fromLatin1(c.key));
        // A hidden item gets an empty rectangle, so this check makes sure the click below lands on
        // an item that is laid out.
        ASSERT_FALSE(b.bar.itemRect(index).isEmpty());
        b.clickItem(QString::fromLatin1(c.key));
        if (c.expected) {
            EXPECT_EQ(b.clicks, QStringList{*c.expected});
            EXPECT_EQ(b.bar.ActiveIndex(), index);
        } else {
            EXPECT_TRUE(b.clicks.isEmpty());
            EXPECT_EQ(b.bar.ActiveIndex(), -1);
        }
    }
}

TEST(UtilZelMouse, CaptionsHiddenItemsBlankSpaceAndADisabledBar)
{
    Bar b;
    const QRect grabar = b.bar.itemRect(b.bar.FindItem("GRABAR"));
    // The caption drawn below the box belongs to the item: three pixels under the box still raises
    // Grabar.
    b.clickAt(QPoint(grabar.center().x(), grabar.bottom() + 3));  // on the caption under the box
    EXPECT_EQ(b.clicks, QStringList{"Grabar"});

    b.clicks.clear();
    b.clickAt(QPoint(b.bar.width() - 2, 2));  // past the last item
    EXPECT_TRUE(b.clicks.isEmpty());

    // PLANILLA is hidden by default, and the items on either side of its place still follow each
    // other in order.
    EXPECT_TRUE(b.bar.itemRect(b.bar.FindItem("PLANILLA")).isEmpty());  // hidden: takes no room
    const int nuevoRight = b.bar.itemRect(b.bar.FindItem("NUEVO")).right();
    EXPECT_LT(nuevoRight, b.bar.itemRect(b.bar.FindItem("BORRAR")).left());

    // Disabling the widget blocks only mouse clicks: Escape still raises CANCELAR, while the click
    // on NUEVO adds nothing to the list.
    b.bar.setEnabled(false);
    b.bar.KeyAnalisis(ui::vbKeyEscape);  // shortcuts ignore the bar's own state
    EXPECT_EQ(b.clicks, QStringList{"CANCELAR"});
    b.clickItem("NUEVO");
    EXPECT_EQ(b.clicks, QStringList{"CANCELAR"});
}

TEST(UtilZelMouse, ACheckableItemTogglesBeforeItsClick)
{
    Bar b;
    // The fixture's own click handler is dropped, so only the two lambdas below record, in the
    // order the signals arrive.
    QObject::disconnect(&b.bar, &UtilZel::click, nullptr, nullptr);
    QStringList events;
    QObject::connect(&b.bar, &UtilZel::CheckClick, [&](const QString &tag, bool checked) {
        events << tag + (checked ? "=on" : "=off");
    });
    QObject::connect(&b.bar, &UtilZel::click, [&](QString &tag) { events << tag; });
    // IMPRESORA has to be shown before a click can reach it.
    b.bar.setImpresoraVisible(true);
    b.clickItem("IMPRESORA");
    b.clickItem("IMPRESORA");
    // Each click first emits CheckClick with the new state and then click, both carrying the
    // caption. The second click turns the check off.
    EXPECT_EQ(events, (QStringList{"Impresora=on", "Impresora", "Impresora=off", "Impresora"}));

    events.clear();
    // Once the item is no longer checkable, a click emits only click.
    b.bar.setImpresoraCheckable(false);
    b.clickItem("IMPRESORA");
    EXPECT_EQ(events, QStringList{"Impresora"});
}

TEST(UtilZelItems, AddAndFindIgnoreCaseAndBlanks)
{
    Bar b;
    const int nuevo = b.bar.FindItem("NUEVO");
    b.bar.SetItemEnabled("NUEVO", false);
    // "  nuevo " matches NUEVO after trimming and ignoring case, so the item is updated in place.
    // The count stays at the 19 default items, and the stored key becomes the trimmed "nuevo".
    EXPECT_TRUE(b.bar.AddItem("  nuevo ", "Alta", ""));
    EXPECT_EQ(b.bar.Count(), 19);
    EXPECT_EQ(b.bar.FindItem("Nuevo"), nuevo);
    EXPECT_EQ(b.bar.Item(nuevo)->Key, "nuevo");
    EXPECT_EQ(b.bar.Item(nuevo)->ToolTip, "Alta");  // a blank tooltip takes the caption
    EXPECT_FALSE(b.bar.ItemEnabled("NUEVO"));       // an update keeps the enabled state

    // A key that is blank after trimming is refused, and nothing is added.
    EXPECT_FALSE(b.bar.AddItem("   ", "x"));
    EXPECT_EQ(b.bar.Count(), 19);
    EXPECT_EQ(b.bar.FindItem(" "), -1);
    EXPECT_EQ(b.bar.FindItem("NOSUCH"), -1);

    // Capacity reads 18 while 19 items are in place.
    EXPECT_EQ(b.bar.Capacity(), 18);
    // A badge, an attention colour and a visible sheet give the snapshot non-default fields, so
    // any field lost when the slots grow would show.
    b.bar.SetItemBadge("BORRAR", 4);
    b.bar.SetItemAttention("GRABAR", true, 255);
    b.bar.setPlanillaVisible(true);
    // Packs nine fields of each of the first n items into one string, including the checkable
    // state read back through the key.
    auto states = [&](int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            const actionbar::UtilZelItem *it = b.bar.Item(i);
            out << QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(it->Key, it->Caption, it->ToolTip)
                       .arg(it->Visible).arg(it->Enabled).arg(it->BadgeCount).arg(it->Attention)
                       .arg(it->AttentionColor).arg(b.bar.ItemCheckable(it->Key));
        }
        return out;
    };
    const QStringList before = states(19);
    // Adding the 20th item raises Capacity from 18 to 37. The snapshot comparison shows that the
    // existing 19 items keep every field across the growth.
    EXPECT_TRUE(b.bar.AddItem("MARCA", "Marca", "", true));  // the 20th item grows the slots
    EXPECT_EQ(b.bar.Capacity(), 37);
    EXPECT_EQ(states(19), before);
    EXPECT_TRUE(b.bar.ItemCheckable("MARCA"));
    // The 21st item fits in the grown slots. It lands at index 20 and is visible by default.
    EXPECT_TRUE(b.bar.AddItem("Extra", "Extra"));
    EXPECT_EQ(b.bar.Capacity(), 37);
    EXPECT_EQ(b.bar.Item(20)->Caption, "Extra");
    EXPECT_TRUE(b.bar.ItemVisible("EXTRA"));
    EXPECT_EQ(b.bar.Item(nuevo)->Caption, "Alta");
}

// Each Visible and Enabled property pair addresses one item key. "Consulta" and "consultar" both
// reach CONSULTAR, while Caja, Cambiar, Change and Caus have no default item.
TEST(UtilZelProperties, EachButtonPropertyAddressesItsItem)
{
    struct Case {
        const char *property;
        const char *key;
        bool inDefaultSet;
    };
    const std::vector<Case> cases = {
        {"Nuevo", "NUEVO", true}, {"Borrar", "BORRAR", true}, {"Reporte", "REPORTE", true},
        {"Consulta", "CONSULTAR", true}, {"consultar", "CONSULTAR", true},
        {"Planilla", "PLANILLA", true}, {"Cancelar", "CANCELAR", true}, {"Grabar", "GRABAR", true},
        {"Cerrar", "CERRAR", true}, {"Cliente", "CLIENTE", true}, {"Pedido", "PEDIDO", true},
        {"Remito", "REMITO", true}, {"Cajero", "CAJERO", true}, {"Caja", "CAJA", false},
        {"UnidadNegocio", "UNIDADNEGOCIO", true}, {"Importar", "IMPORTAR", true},
        {"ProcesarIA", "PROCESARIA", true}, {"Pantalla", "PANTALLA", true},
        {"Impresora", "IMPRESORA", true}, {"Compartir", "COMPARTIR", true},
        {"Ajustes", "AJUSTES", true}, {"Cambiar", "CAMBIAR", false}, {"Change", "CHANGE", false},
        {"Caus", "CAUS", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        Bar b;
        const QString enabled = QString::fromLatin1(c.property) + "Enabled";
        const QString visible = QString::fromLatin1(c.property) + "Visible";
        b.bar.clearChangedProperties();
        b.bar.setPropertyByName(visible, true);
        b.bar.setPropertyByName(enabled, false);
        // Without an item the Visible setter has nothing to show, so the value reads back false.
        // With an item it reads back true.
        EXPECT_EQ(b.bar.ItemVisible(c.key), c.inDefaultSet);
        EXPECT_FALSE(b.bar.ItemEnabled(c.key));
        EXPECT_FALSE(b.bar.propertyByName(enabled).toBool());
        EXPECT_EQ(b.bar.propertyByName(visible).toBool(), c.inDefaultSet);
        // Both names are recorded in call order, even when no item exists.
        EXPECT_EQ(b.bar.ChangedProperties(), (QStringList{visible, enabled}));  // recorded even without an item
        b.bar.setPropertyByName(enabled, true);
        // Enabling again reaches only an existing item; without one the value still reads false.
        EXPECT_EQ(b.bar.ItemEnabled(c.key), c.inDefaultSet);
    }
}

TEST(UtilZelProperties, TypedSettersMismatchAndAnEmptyBar)
{
    Bar b;
    // The setter is named Consulta and the getter consultar, but both address CONSULTAR, so F5
    // stops raising it.
    b.bar.setConsultaEnabled(false);
    EXPECT_FALSE(b.bar.consultarEnabled().toBool());
    b.bar.KeyAnalisis(ui::vbKeyF1 + 4);
    EXPECT_TRUE(b.clicks.isEmpty());

    b.bar.clearChangedProperties();
    try {
        // A non-boolean variant raises a type mismatch before anything changes: NUEVO stays
        // enabled and no property is recorded.
        b.bar.setNuevoEnabled(vb::Variant("not a boolean"));
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), vb::ErrTypeMismatch);
    }
    EXPECT_TRUE(b.bar.ItemEnabled("NUEVO"));
    EXPECT_TRUE(b.bar.ChangedProperties().isEmpty());

    b.bar.ClearItems();
    EXPECT_TRUE(b.bar.BorrarVisible().toBool());  // reading loads the default items first
    EXPECT_EQ(b.bar.Count(), 19);

    // The printer's check state is ignored while the item is not checkable.
    b.bar.setImpresoraCheckable(false);
    b.bar.clearChangedProperties();
    b.bar.setImpresoraChecked(true);
    EXPECT_FALSE(b.bar.ImpresoraChecked());
    // The ignored check is not recorded as a changed property either.
    EXPECT_TRUE(b.bar.ChangedProperties().isEmpty());
    b.bar.setImpresoraCheckable(true);
    b.bar.setImpresoraChecked(true);
    b.bar.setImpresoraCheckable(false);  // clears the check
    EXPECT_FALSE(b.bar.ImpresoraChecked());
}

// Styles 1 to 5 are applied as given. 0, 6 and -1 fall back to style 2, and Theme reports the
// style actually applied.
TEST(UtilZelStyles, ApplyColorStyleSetsTheThreeColours)
{
    struct Case {
        int style;
        int applied;
        qint32 normal, active, bar;
    };
    const std::vector<Case> cases = {
        {1, 1, rgb(96, 138, 204), rgb(20, 78, 170), rgb(170, 205, 245)},
        {2, 2, 2763306, 3881787, 13421772},
        {3, 3, rgb(160, 155, 135), rgb(130, 125, 105), rgb(70, 70, 70)},
        {4, 4, rgb(135, 133, 150), rgb(105, 103, 125), rgb(35, 75, 150)},
        {5, 5, rgb(122, 122, 122), rgb(88, 88, 88), rgb(212, 212, 212)},
        {0, 2, 2763306, 3881787, 13421772},
        {6, 2, 2763306, 3881787, 13421772},
        {-1, 2, 2763306, 3881787, 13421772},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Bar b;
        b.bar.ApplyColorStyle(c.style == 2 ? 1 : 2);  // start from another style
        b.bar.ApplyColorStyle(c.style);
        EXPECT_EQ(b.bar.Theme(), c.applied);
        EXPECT_EQ(b.bar.NormalBackColor(), c.normal);
        EXPECT_EQ(b.bar.ActiveBackColor(), c.active);
        EXPECT_EQ(b.bar.ActiveBarColor(), c.bar);
    }
}

// setTheme ignores its argument and applies a style found through the Styles key of the INI
// section written here. The expectations pair a stored 2 with style 3 and a stored 4 with style 5.
TEST(UtilZelStyles, ThemeIgnoresTheValueAndWearsTheContextStyle)
{
    Bar b;
    b.writeIni("[OPER1_DEMOStyles]\r\nStyles=2\r\n");
    b.bar.ApplyColorStyle(1);
    b.bar.clearChangedProperties();
    // setTheme(5) with Styles=2 applies style 3 and its colours, and records Theme as changed.
    b.bar.setTheme(5);
    EXPECT_EQ(b.bar.Theme(), 3);
    EXPECT_EQ(b.bar.NormalBackColor(), rgb(160, 155, 135));
    EXPECT_EQ(b.bar.ChangedProperties(), QStringList{"Theme"});

    b.bar.setPropertyByName("Theme", 3);  // 3 is not applied: the context's style is
    EXPECT_EQ(b.bar.Theme(), 3);
    // After the INI changes to 4, the argument 3 is again ignored and style 5 is applied.
    b.writeIni("[OPER1_DEMOStyles]\r\nStyles=4\r\n");
    b.bar.setTheme(3);
    EXPECT_EQ(b.bar.Theme(), 5);

    // The window appearance sets Theme and then applies its own style.
    b.bar.setPropertyByName("Theme", 5);
    b.bar.ApplyColorStyle(5);
    EXPECT_EQ(b.bar.Theme(), 5);

    // A library that fails never reaches the writer.
    actionbar::setStyleLibrary({[]() -> QString { throw vb::VbError(5, "broken"); }, {}});
    b.writeIni("");
    EXPECT_NO_THROW(b.bar.setTheme(0));
    EXPECT_EQ(b.bar.Theme(), 5);  // nothing found anywhere: the value "4"
}

// Width reads in twips: 689 pixels are 10335 twips, which is 15 twips per pixel.
TEST(UtilZelLayout, WidthInTwipsLaysTheItemsOutAgain)
{
    Bar b;
    EXPECT_EQ(b.bar.width(), 689);
    EXPECT_DOUBLE_EQ(b.bar.Width(), 10335);
    const QRect nuevo = b.bar.itemRect(b.bar.FindItem("NUEVO"));
    const QRect borrar = b.bar.itemRect(b.bar.FindItem("BORRAR"));
    EXPECT_EQ(nuevo.top(), borrar.top());  // wider than high: one row
    EXPECT_LT(nuevo.right(), borrar.left());

    // At that ratio, 600 twips are 40 pixels. The bar becomes narrower than high, so the items
    // stack in one column.
    b.bar.setPropertyByName("Width", 600);  // narrower than high: one column
    EXPECT_EQ(b.bar.width(), 40);
    const QRect nuevo2 = b.bar.itemRect(b.bar.FindItem("NUEVO"));
    const QRect borrar2 = b.bar.itemRect(b.bar.FindItem("BORRAR"));
    EXPECT_EQ(nuevo2.left(), borrar2.left());
    EXPECT_LT(nuevo2.bottom(), borrar2.top());

    // 100 twips is raised to the least height of 480 twips, which lays each item out 32 pixels
    // high at 15 twips per pixel.
    b.bar.setItemHeight(100);  // below the least height
    EXPECT_EQ(b.bar.ItemHeight(), 480);
    EXPECT_EQ(b.bar.itemRect(b.bar.FindItem("NUEVO")).height(), 32);
}

// Unknown property names, including the empty one, raise error 438 with its standard description
// instead of being ignored.
TEST(UtilZelLateBinding, TypeNameAndUnknownMembers)
{
    Bar b;
    EXPECT_EQ(b.bar.TypeName(), "UtilZel");
    for (const char *name : {"StyleBar", "Caption", ""}) {
        SCOPED_TRACE(name);
        try {
            b.bar.setPropertyByName(QString::fromLatin1(name), vb::Variant(true));
            ADD_FAILURE() << "no error";
        } catch (const vb::VbError &e) {
            EXPECT_EQ(e.number(), 438);
            EXPECT_EQ(e.description(), "Object doesn't support this property or method");
        }
    }
    b.bar.setPropertyByName("nuevoENABLED", false);  // names ignore case
    EXPECT_FALSE(b.bar.ItemEnabled("NUEVO"));
    // A colour set under one spelling reads back under another case, as the same long value.
    b.bar.setPropertyByName("NormalBackColor", 255);
    EXPECT_EQ(b.bar.propertyByName("normalbackcolor").toLong(), 255);
}

// A handler that asks for the end of the program lets EndSignal escape from both the mouse path
// and the keyboard path. Any other error the handler raises is held back from the click.
TEST(UtilZelMouse, TheEndOfTheProgramAskedInAHandlerPassesAndOtherFailuresStop)
{
    Bar b;
    QObject::disconnect(&b.bar, &UtilZel::click, nullptr, nullptr);
    QString raise;
    QObject::connect(&b.bar, &UtilZel::click, [&](QString &) {
        if (raise == QLatin1String("end"))
            throw vb::EndSignal();
        throw vb::VbError(vb::ErrTypeMismatch, QStringLiteral("falla del manejador"));
    });
    raise = QStringLiteral("end");
    EXPECT_THROW(b.clickItem(QStringLiteral("CERRAR")), vb::EndSignal);
    EXPECT_THROW(b.bar.KeyAnalisis(ui::vbKeyEscape), vb::EndSignal);
    raise = QStringLiteral("error");
    EXPECT_NO_THROW(b.clickItem(QStringLiteral("CERRAR")));
}
