// UtilZel: items, commands, per-button properties, colour styles and the
// late-bound property access. Layout and painting are in utilzel_layout.cpp.
#include "actionbar/utilzel.h"

#include "dorvzel2/archivo_programa.h"

#include "actionbar/modutilzelbar.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/vkeys.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace actionbar {

namespace {

// Items with these keys keep their check state in the bar's own fields, not in their slot; see
// CheckableAt.
const QString kImpresora = QStringLiteral("IMPRESORA");
const QString kCompartir = QStringLiteral("COMPARTIR");

// The largest slot index the bar can hold (a 16-bit index).
constexpr int kMaxSlotIndex = 32767;

// A compiled-in item: its key, caption and tooltip, copied into a slot as Latin-1 text.
struct DefaultItem {
    const char *key;
    const char *caption;
    const char *tooltip;
};

// The order here is the slot order of LoadDefaultItems; only the seven keys of IsDefaultVisibleKey
// start out visible.
const DefaultItem kDefaultItems[] = {
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
};

// The report set: LoadDefaultItemsReportes writes these five into slots 0..4, all visible and
// enabled.
const DefaultItem kReportItems[] = {
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
};

// These go through AddItem, so each one also gets its icons looked up.
const DefaultItem kSampleItems[] = {
    {"FILES", "Files", "Explorador"}, {"SEARCH", "Search", "Busqueda"},
    {"GIT", "Source", "Control de codigo"}, {"RUN", "Run", "Run y debug"},
    {"EXT", "Ext", "Extensiones"}, {"AI", "AI", "Asistente"},
};

// Shortcut key -> command key.
struct Shortcut {
    int keyCode;
    const char *command;
};

// Escape is not listed here; KeyAnalisis chooses CANCELAR or CERRAR for it.
const Shortcut kShortcuts[] = {
    {ui::vbKeyF1 + 1, "GRABAR"},    // F2
    {ui::vbKeyF1 + 2, "NUEVO"},     // F3
    {ui::vbKeyF1 + 3, "REPORTE"},   // F4
    {ui::vbKeyF1 + 4, "CONSULTAR"}, // F5
    {ui::vbKeyF1 + 5, "PLANILLA"},  // F6
    {ui::vbKeyF1 + 9, "BORRAR"},    // F10
};

// Every key comparison in the bar goes through this trim and upper-case, so " nuevo" and "NUEVO"
// address the same item.
QString upperKey(const QString &key)
{
    return key.trimmed().toUpper();
}

} // namespace

UtilZel::UtilZel(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking delivers moves without a pressed button, which the hot-item tracking needs.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    // The twip size is always derived from the pixel size, so the two stay in step.
    iconSize_ = PixelsToTwips(iconPx_);
    // No built-in items are loaded here; InitProperties or the first per-button property access
    // loads them through LoadDefaultItems.
    EnsureCapacity(18);
    ApplyCaptionFont();
    LayoutItems();
}

UtilZel::~UtilZel() = default;

// Puts every setting back to its starting value and reloads the default items. The context names
// are not reset, so the style applied follows the context already set.
void UtilZel::InitProperties()
{
    EnsureCapacity(18);
    itemHeight_ = 520;
    topOffset_ = 10;
    itemGap_ = 0;
    groupGap_ = 0;
    groupBreakAfterTag_.clear();
    iconPx_ = 42;
    iconSize_ = PixelsToTwips(iconPx_);
    showCaptions_ = true;
    horizontal_ = false;
    autoOrientacion_ = true;
    activeIndex_ = hotIndex_ = -1;
    // Applied before the items are reloaded, so the default items are laid out in the context's
    // colours.
    ApplyColorStyle(ClampStyle(ContextStyle()));
    imageFolder_.clear();
    debugMode_ = false;
    estiloVSCode_ = false;
    setEnabled(true);
    impresoraCheckable_ = true;
    // The chained assignment clears all three flags.
    impresoraChecked_ = compartirCheckable_ = compartirChecked_ = false;
    LoadDefaultItems();
}

// Re-applies the caption font and lays out again without touching the items.
void UtilZel::ActualizarBotones()
{
    EnsureCapacity(18);
    ApplyCaptionFont();
    LayoutItems();
}

// ---- Stored settings ----

namespace {

// The names under which the item states are stored, with the item each one
// addresses (Consulta is kept under consultar, the same item).
const char *const kStoredButtons[] = {
    "Nuevo", "Borrar", "Reporte", "consultar", "Planilla", "Cancelar", "Grabar", "Cerrar",
    "Cliente", "Pedido", "Remito", "Cajero", "Caja", "UnidadNegocio", "Importar", "ProcesarIA",
    "Pantalla", "Impresora", "Compartir", "Ajustes", "Cambiar", "Change", "Caus",
};

// "No gap stored" under ButtonGap and SeparacionBotones.
constexpr double kGapAbsent = 32767;

// A stored entry read with the type the bar keeps; an entry that does not
// convert reads as the default.
bool readBool(const vb::PropertyBag &bag, const QString &name, bool def)
{
    try {
        return bag.ReadProperty(name, vb::Variant(def)).toBool();
    } catch (const vb::VbError &) {
        return def;
    }
}

double readSingle(const vb::PropertyBag &bag, const QString &name, double def)
{
    try {
        return double(float(bag.ReadProperty(name, vb::Variant::single(float(def))).toDouble()));
    } catch (const vb::VbError &) {
        return def;
    }
}

int readInteger(const vb::PropertyBag &bag, const QString &name, int def)
{
    try {
        // The default goes in as a 16-bit integer, matching the type IconPx and TamanoIcono are
        // written with.
        return bag.ReadProperty(name, vb::Variant::integer(std::int16_t(def))).toInteger();
    } catch (const vb::VbError &) {
        return def;
    }
}

QString readText(const vb::PropertyBag &bag, const QString &name, const QString &def)
{
    try {
        return bag.ReadProperty(name, vb::Variant(def)).toString();
    } catch (const vb::VbError &) {
        return def;
    }
}

} // namespace

void UtilZel::ReadProperties(const vb::PropertyBag &bag)
{
    // Layouts asked for while the update depth is above zero are left pending; EndUpdate runs a
    // single one at the end.
    BeginUpdate();
    setEnabled(readBool(bag, QStringLiteral("Enabled"), true));

    // Each alias is read with the previous result as its default, so when present ConTitulo
    // overrides MostrarTitulo, which overrides ShowCaptions; the same holds for ModoHorizontal
    // over Horizontal.
    showCaptions_ = readBool(bag, QStringLiteral("ShowCaptions"), true);
    showCaptions_ = readBool(bag, QStringLiteral("MostrarTitulo"), showCaptions_);
    showCaptions_ = readBool(bag, QStringLiteral("ConTitulo"), showCaptions_);
    horizontal_ = readBool(bag, QStringLiteral("Horizontal"), false);
    horizontal_ = readBool(bag, QStringLiteral("ModoHorizontal"), horizontal_);
    autoOrientacion_ = readBool(bag, QStringLiteral("AutoOrientacion"), true);

    itemHeight_ = readSingle(bag, QStringLiteral("ItemHeight"), 600);

    // The gap: ButtonGap, else SeparacionBotones, else ItemGap, whose absence (30) is no gap.
    const double itemGap = readSingle(bag, QStringLiteral("ItemGap"), 30);
    // SeparacionBotones is read only when ButtonGap is absent. With ButtonGap absent and
    // SeparacionBotones at 120 the gap is 120; with all three absent, ItemGap reads 30 and the gap
    // is 0; a stored ItemGap of 45 gives 45.
    const double buttonGap = readSingle(bag, QStringLiteral("ButtonGap"), kGapAbsent);
    const double separacion = buttonGap == kGapAbsent
                                  ? readSingle(bag, QStringLiteral("SeparacionBotones"), kGapAbsent)
                                  : kGapAbsent;
    if (buttonGap != kGapAbsent)
        itemGap_ = buttonGap;
    else if (separacion != kGapAbsent)
        itemGap_ = separacion;
    else
        itemGap_ = itemGap == 30 ? 0 : itemGap;
    // The gap may be negative, so items can overlap, but never below -300.
    itemGap_ = std::max(itemGap_, -300.0);

    topOffset_ = readSingle(bag, QStringLiteral("TopBotones"), 10);
    // TopOffset, when stored, wins over TopBotones.
    topOffset_ = readSingle(bag, QStringLiteral("TopOffset"), topOffset_);
    groupGap_ = readSingle(bag, QStringLiteral("GroupGap"), 0);
    const QString breakTag = readText(bag, QStringLiteral("GroupBreakTag"), QString());
    // GroupBreakAfterTag wins over GroupBreakTag; both are trimmed and upper-cased to compare with
    // item keys.
    groupBreakAfterTag_ = readText(bag, QStringLiteral("GroupBreakAfterTag"), breakTag).trimmed().toUpper();

    iconSize_ = readSingle(bag, QStringLiteral("IconSize"), 480);
    // IconSize is read only to give IconPx its default, and TamanoIcono wins over IconPx;
    // iconSize_ is then rebuilt from the final pixel count.
    iconPx_ = readInteger(bag, QStringLiteral("IconPx"), TwipsToPixels(iconSize_));
    iconPx_ = readInteger(bag, QStringLiteral("TamanoIcono"), iconPx_);
    if (iconPx_ < 1)
        iconPx_ = 42;
    iconSize_ = PixelsToTwips(iconPx_);

    // The style of the context (the environment's user and database: the stored
    // context names are read after it), never the stored style or colours.
    ApplyColorStyle(ClampStyle(ContextStyle()));

    const QString sistema =
        LeerValorIni(kIniFile, QStringLiteral("DorvGestion"), QStringLiteral("PathSistema"), programFolder());
    // A blank PathSistema means the program folder. Backslashes become slashes, so "C:\Sis" gives
    // "C:/Sis/img_menu/".
    QString root = sistema.trimmed().isEmpty() ? programFolder() : sistema;
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    imageFolder_ = NormalizarCarpeta(root) + QStringLiteral("img_menu/");

    // These names take effect at the next context style evaluation (setContextUserName,
    // setContextDbName, setTheme or InitProperties), not in this call.
    contextUserName_ = readText(bag, QStringLiteral("ContextUserName"), QString()).trimmed();
    contextDbName_ = readText(bag, QStringLiteral("ContextDbName"), QString()).trimmed();

    debugMode_ = readBool(bag, QStringLiteral("DebugMode"), false);
    estiloVSCode_ = readBool(bag, QStringLiteral("EstiloVSCode"), false);
    impresoraCheckable_ = readBool(bag, QStringLiteral("ImpresoraCheckable"), true);
    impresoraChecked_ = readBool(bag, QStringLiteral("ImpresoraChecked"), false);
    compartirCheckable_ = readBool(bag, QStringLiteral("CompartirCheckable"), false);
    compartirChecked_ = readBool(bag, QStringLiteral("CompartirChecked"), false);
    // The preset overrides the captions' item height, the icon size, the gap and the colours just
    // read.
    if (estiloVSCode_)
        AplicarEstiloVSCode(showCaptions_, iconPx_);

    // This loads the default items first when none are loaded, so the stored states have items to
    // land on.
    ReadItemStates(bag);
    LayoutItems();
    EndUpdate();
    // Run after EndUpdate so that icons are looked up in the imageFolder_ just rebuilt above.
    RefreshIcons();
}

void UtilZel::ReadItemStates(const vb::PropertyBag &bag)
{
    EnsureDefaultItems();
    // Names with no matching item (CAJA, CAMBIAR, CHANGE, CAUS unless a host added them) change
    // nothing: FindItem fails and the setters return. Each read defaults to the current state, so
    // an absent entry keeps it.
    for (const char *button : kStoredButtons) {
        const QString name = QString::fromLatin1(button);
        const QString key = name.toUpper();
        SetItemEnabled(key, readBool(bag, name + QStringLiteral("Enabled"), ItemEnabled(key)));
        SetItemVisible(key, readBool(bag, name + QStringLiteral("Visible"), ItemVisible(key)));
    }
}

void UtilZel::WriteProperties(vb::PropertyBag &bag) const
{
    using vb::Variant;
    // The helpers give each value the Variant type the readers above expect: single for twips and
    // gaps, 16-bit integer for pixel counts and styles.
    auto single = [](double v) { return Variant::single(float(v)); };
    auto integer = [](int v) { return Variant::integer(std::int16_t(v)); };
    const Variant gap = single(itemGap_);
    const Variant top = single(topOffset_);
    const Variant tag(groupBreakAfterTag_);
    // The bar's own flag, whatever its window's state.
    bag.WriteProperty(QStringLiteral("Enabled"), Variant(!testAttribute(Qt::WA_ForceDisabled)), Variant(true));
    // Every value is written under all of its alias names, so a reader that knows only one of them
    // still finds it.
    for (const char *name : {"ShowCaptions", "MostrarTitulo", "ConTitulo"})
        bag.WriteProperty(QString::fromLatin1(name), Variant(showCaptions_), Variant(true));
    for (const char *name : {"Horizontal", "ModoHorizontal"})
        bag.WriteProperty(QString::fromLatin1(name), Variant(horizontal_), Variant(false));
    bag.WriteProperty(QStringLiteral("AutoOrientacion"), Variant(autoOrientacion_), Variant(true));
    bag.WriteProperty(QStringLiteral("ItemHeight"), single(itemHeight_), single(520));
    for (const char *name : {"ItemGap", "ButtonGap", "SeparacionBotones"})
        bag.WriteProperty(QString::fromLatin1(name), gap, single(0));
    for (const char *name : {"TopOffset", "TopBotones"})
        bag.WriteProperty(QString::fromLatin1(name), top, single(10));
    bag.WriteProperty(QStringLiteral("GroupGap"), single(groupGap_), single(0));
    for (const char *name : {"GroupBreakAfterTag", "GroupBreakTag"})
        bag.WriteProperty(QString::fromLatin1(name), tag, Variant(QString()));
    bag.WriteProperty(QStringLiteral("IconSize"), single(iconSize_), single(480));
    for (const char *name : {"IconPx", "TamanoIcono"})
        bag.WriteProperty(QString::fromLatin1(name), integer(iconPx_), integer(32));
    // The style and colours are written, but ReadProperties never reads them back; the context
    // decides them on load.
    for (const char *name : {"Estilo", "Theme"})
        bag.WriteProperty(QString::fromLatin1(name), integer(estilo_), integer(2));
    bag.WriteProperty(QStringLiteral("NormalBackColor"), Variant(normalBackColor_), Variant(3421236));
    bag.WriteProperty(QStringLiteral("ActiveBackColor"), Variant(activeBackColor_), Variant(4210752));
    bag.WriteProperty(QStringLiteral("ActiveBarColor"), Variant(activeBarColor_), Variant(16777215));
    bag.WriteProperty(QStringLiteral("ImageFolder"), Variant(imageFolder_), Variant(QString()));
    bag.WriteProperty(QStringLiteral("ContextUserName"), Variant(contextUserName_), Variant(QString()));
    bag.WriteProperty(QStringLiteral("ContextDbName"), Variant(contextDbName_), Variant(QString()));
    bag.WriteProperty(QStringLiteral("DebugMode"), Variant(debugMode_), Variant(false));
    bag.WriteProperty(QStringLiteral("EstiloVSCode"), Variant(estiloVSCode_), Variant(false));
    bag.WriteProperty(QStringLiteral("ImpresoraCheckable"), Variant(impresoraCheckable_), Variant(true));
    bag.WriteProperty(QStringLiteral("ImpresoraChecked"), Variant(impresoraChecked_), Variant(false));
    bag.WriteProperty(QStringLiteral("CompartirCheckable"), Variant(compartirCheckable_), Variant(false));
    bag.WriteProperty(QStringLiteral("CompartirChecked"), Variant(compartirChecked_), Variant(false));
    WriteItemStates(bag);
}

void UtilZel::WriteItemStates(vb::PropertyBag &bag) const
{
    for (const char *button : kStoredButtons) {
        const QString name = QString::fromLatin1(button);
        const QString key = name.toUpper();
        // Unlike the settings above, these entries are written with no default argument.
        bag.WriteProperty(name + QStringLiteral("Enabled"), vb::Variant(ItemEnabled(key)));
        bag.WriteProperty(name + QStringLiteral("Visible"), vb::Variant(ItemVisible(key)));
    }
}

// ---- Item storage ----

void UtilZel::EnsureCapacity(int n)
{
    // A negative request is ignored.
    if (n < 0)
        return;
    // Slots run from 0 to capacity_, so there is always one more slot than the capacity; the first
    // call makes at least 19.
    if (items_.empty()) {
        capacity_ = std::max(n, 18);
        items_.assign(size_t(capacity_) + 1, UtilZelItem());
        return;
    }
    if (n <= capacity_)
        return;
    int grown = capacity_;
    // Each step doubles and adds one: a capacity of 18 asked for 40 grows 18, 37, 75. The largest
    // reachable capacity is 19455, since the next step, 38911, passes 32767 and raises
    // ErrOverflow.
    while (grown < n) {
        if (grown * 2 + 1 > kMaxSlotIndex)
            vb::raise(vb::ErrOverflow, QStringLiteral("UtilZel"));
        grown = grown * 2 + 1;
    }
    capacity_ = grown;
    items_.resize(size_t(capacity_) + 1);  // new slots start in their reset state
}

void UtilZel::ResetItem(int index)
{
    // Out-of-range indices are ignored.
    if (index >= 0 && index < int(items_.size()))
        items_[size_t(index)] = UtilZelItem();
}

int UtilZel::FindItem(const QString &key) const
{
    const QString k = upperKey(key);
    if (k.isEmpty())
        return -1;
    // Only loaded slots (below count_) are searched, and the first match wins; AddItem reuses an
    // existing key, so keys do not repeat through it.
    for (int i = 0; i < count_; ++i) {
        if (items_[size_t(i)].Key.toUpper() == k)
            return i;
    }
    return -1;
}

const UtilZelItem *UtilZel::Item(int index) const
{
    // The pointer points into items_, so it stays valid only until the slots grow.
    if (index < 0 || index >= count_)
        return nullptr;
    return &items_[size_t(index)];
}

bool UtilZel::ItemUsable(const QString &key) const
{
    const int i = FindItem(key);
    return i >= 0 && items_[size_t(i)].Visible && items_[size_t(i)].Enabled;
}

void UtilZel::BeginUpdate()
{
    ++updateDepth_;
}

void UtilZel::EndUpdate()
{
    // Extra EndUpdate calls never drive the depth below zero.
    if (updateDepth_ > 0)
        --updateDepth_;
    if (updateDepth_ == 0 && layoutPending_) {
        layoutPending_ = false;
        LayoutItems();
    }
}

// ---- Item operations ----

void UtilZel::ClearItems()
{
    // Every slot up to capacity_ is reset, including those past count_, so no stale item reappears
    // when count_ grows again.
    for (int i = 0; i <= capacity_; ++i)
        ResetItem(i);
    count_ = 0;
    activeIndex_ = hotIndex_ = -1;
    LayoutItems();
}

bool UtilZel::AddItem(const QString &BTag, const QString &BCaption, const QString &BToolTip,
                      bool bCheckable)
{
    const QString key = BTag.trimmed();
    if (key.isEmpty())
        return false;
    // An existing key is updated in place and keeps its Enabled state; a new key is appended and
    // starts enabled. Either way it becomes visible.
    int i = FindItem(key);
    const bool isNew = i < 0;
    if (isNew) {
        // Growing to count_ guarantees the slot at index count_ exists, because slots run up to
        // capacity_.
        EnsureCapacity(count_);
        i = count_++;
    }
    UtilZelItem &item = items_[size_t(i)];
    item.Key = key;
    item.Caption = BCaption;
    // A blank tooltip falls back to the caption.
    item.ToolTip = BToolTip.trimmed().isEmpty() ? BCaption : BToolTip;
    item.Visible = true;
    if (isNew)
        item.Enabled = true;
    LookUpIcons(i, ResolveImageFolder());
    LoadItemImage(i);
    LayoutItems();
    // For IMPRESORA or COMPARTIR this sets the bar's own flags, so adding Impresora with false
    // clears both its checkable and checked state.
    SetItemCheckable(key, bCheckable);
    return true;
}

bool UtilZel::SetItemIcon(const QString &, const QString &)
{
    return false;
}

void UtilZel::SetItemBadge(const QString &BTag, qint32 nCount)
{
    const int i = FindItem(BTag);
    if (i < 0)
        return;
    // A negative count is stored as 0.
    items_[size_t(i)].BadgeCount = std::max(nCount, 0);
    RedrawItem(i);
}

void UtilZel::SetItemAttention(const QString &BTag, bool bAttention, qint32 nColor)
{
    const int i = FindItem(BTag);
    if (i < 0)
        return;
    items_[size_t(i)].Attention = bAttention;
    // -1 keeps the item's previous attention colour.
    if (nColor != -1)
        items_[size_t(i)].AttentionColor = nColor;
    RedrawItem(i);
}

bool UtilZel::ItemAttention(const QString &BTag) const
{
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Attention;
}

void UtilZel::SetItemAviso(const QString &BTag, bool bAviso, qint32 nColor)
{
    SetItemAttention(BTag, bAviso, nColor);
}

bool UtilZel::ItemAviso(const QString &BTag) const
{
    return ItemAttention(BTag);
}

void UtilZel::SetItemVisible(const QString &BTag, bool bVisible)
{
    const int i = FindItem(BTag);
    // An unknown key or an unchanged state does nothing, so no relayout happens. Hiding the active
    // item also clears the active index.
    if (i < 0 || items_[size_t(i)].Visible == bVisible)
        return;
    items_[size_t(i)].Visible = bVisible;
    if (!bVisible && activeIndex_ == i)
        activeIndex_ = -1;
    LayoutItems();
}

bool UtilZel::ItemVisible(const QString &BTag) const
{
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Visible;
}

void UtilZel::SetItemEnabled(const QString &BTag, bool bEnabled)
{
    const int i = FindItem(BTag);
    if (i < 0 || items_[size_t(i)].Enabled == bEnabled)
        return;
    items_[size_t(i)].Enabled = bEnabled;
    // Disabling clears the active and hot marks, and only this item is redrawn, whereas a
    // visibility change relays out the whole bar.
    if (!bEnabled) {
        if (activeIndex_ == i)
            activeIndex_ = -1;
        if (hotIndex_ == i)
            hotIndex_ = -1;
    }
    RedrawItem(i);
}

bool UtilZel::ItemEnabled(const QString &BTag) const
{
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Enabled;
}

void UtilZel::SetActive(const QString &BTag)
{
    const int i = FindItem(BTag);
    // Unknown, hidden or disabled items cannot become active; the call is then ignored.
    if (i < 0 || !items_[size_t(i)].Visible || !items_[size_t(i)].Enabled)
        return;
    activeIndex_ = i;
    LayoutItems();
}

// ---- Check states (IMPRESORA and COMPARTIR are kept by the bar) ----

bool UtilZel::CheckableAt(int index) const
{
    // For IMPRESORA and COMPARTIR the state lives in bar fields, so it survives ClearItems and
    // LoadDefaultItems and is the state that WriteProperties stores.
    if (index < 0 || index >= count_)
        return false;
    const QString k = upperKey(items_[size_t(index)].Key);
    if (k == kImpresora)
        return impresoraCheckable_;
    if (k == kCompartir)
        return compartirCheckable_;
    return items_[size_t(index)].Checkable;
}

bool UtilZel::CheckedAt(int index) const
{
    if (index < 0 || index >= count_)
        return false;
    const QString k = upperKey(items_[size_t(index)].Key);
    if (k == kImpresora)
        return impresoraChecked_;
    if (k == kCompartir)
        return compartirChecked_;
    return items_[size_t(index)].Checked;
}

void UtilZel::SetCheckedAt(int index, bool value)
{
    if (index < 0 || index >= count_)
        return;
    const QString k = upperKey(items_[size_t(index)].Key);
    if (k == kImpresora)
        impresoraChecked_ = value;
    else if (k == kCompartir)
        compartirChecked_ = value;
    else
        items_[size_t(index)].Checked = value;
}

void UtilZel::SetCheckableAt(int index, bool value)
{
    if (index < 0 || index >= count_)
        return;
    const QString k = upperKey(items_[size_t(index)].Key);
    if (k == kImpresora)
        impresoraCheckable_ = value;
    else if (k == kCompartir)
        compartirCheckable_ = value;
    else
        items_[size_t(index)].Checkable = value;
    // Turning checkable off also clears the check, so an item is never checked while not
    // checkable.
    if (!value)
        SetCheckedAt(index, false);
}

void UtilZel::SetItemCheckable(const QString &BTag, bool bCheckable)
{
    const int i = FindItem(BTag);
    if (i < 0)
        return;
    SetCheckableAt(i, bCheckable);
    RedrawItem(i);
}

bool UtilZel::ItemCheckable(const QString &BTag) const
{
    return CheckableAt(FindItem(BTag));
}

bool UtilZel::ItemChecked(const QString &BTag) const
{
    return CheckedAt(FindItem(BTag));
}

void UtilZel::SetItemChecked(const QString &BTag, bool bChecked)
{
    const int i = FindItem(BTag);
    // A missing item (index -1) or one that is not checkable ignores the call.
    if (!CheckableAt(i))
        return;
    SetCheckedAt(i, bChecked);
    RedrawItem(i);
}

// ---- Built-in item sets ----

bool UtilZel::IsDefaultVisibleKey(const QString &key)
{
    // Of the 19 default items, only these seven start out visible.
    static const QStringList shown = {QStringLiteral("NUEVO"), QStringLiteral("BORRAR"),
                                      QStringLiteral("REPORTE"), QStringLiteral("CONSULTAR"),
                                      QStringLiteral("CANCELAR"), QStringLiteral("GRABAR"),
                                      QStringLiteral("CERRAR")};
    return shown.contains(upperKey(key));
}

void UtilZel::AddDefaultItem(const QString &key, const QString &caption, const QString &tooltip)
{
    // No duplicate check, icon lookup or layout happens here; the caller lays out, and icons are
    // found later by RefreshIcons.
    EnsureCapacity(count_);
    UtilZelItem &item = items_[size_t(count_++)];
    item.Key = key;
    item.Caption = caption;
    item.ToolTip = tooltip;
    item.Visible = IsDefaultVisibleKey(key);
    item.Enabled = true;
    item.BadgeCount = 0;
}

void UtilZel::LoadDefaultItems()
{
    // ClearItems and this method both ask for a layout; inside the bracket, EndUpdate runs a
    // pending one once.
    BeginUpdate();
    ClearItems();
    for (const DefaultItem &d : kDefaultItems)
        AddDefaultItem(QString::fromLatin1(d.key), QString::fromLatin1(d.caption),
                       QString::fromLatin1(d.tooltip));
    activeIndex_ = -1;
    LayoutItems();
    EndUpdate();
}

void UtilZel::LoadDefaultItemsReportes()
{
    // Slots are rewritten directly: the first five get the report items and all the rest are
    // reset. No icons are looked up and no update bracket is used, and the IMPRESORA and COMPARTIR
    // check fields are kept.
    for (int i = 0; i <= capacity_; ++i) {
        ResetItem(i);
        if (i < int(std::size(kReportItems))) {
            UtilZelItem &item = items_[size_t(i)];
            item.Key = QString::fromLatin1(kReportItems[i].key);
            item.Caption = QString::fromLatin1(kReportItems[i].caption);
            item.ToolTip = QString::fromLatin1(kReportItems[i].tooltip);
            item.Visible = true;
            item.Enabled = true;
        }
    }
    count_ = int(std::size(kReportItems));
    activeIndex_ = hotIndex_ = -1;
    LayoutItems();
}

void UtilZel::LoadVSCodeSample()
{
    BeginUpdate();
    ClearItems();
    for (const DefaultItem &d : kSampleItems)
        AddItem(QString::fromLatin1(d.key), QString::fromLatin1(d.caption),
                QString::fromLatin1(d.tooltip), false);
    EndUpdate();
}

void UtilZel::EnsureDefaultItems()
{
    // This loads the defaults lazily, only while no item is loaded.
    if (count_ <= 0)
        LoadDefaultItems();
}

// ---- Commands ----

void UtilZel::RaiseClick(const QString &text)
{
    QString arg = text;  // the handler may change its copy
    emit click(arg);
}

void UtilZel::KeyAnalisis(int KeyCode)
{
    QString command;
    // Escape prefers CANCELAR and falls back to CERRAR, each only when visible and enabled; if
    // neither is usable the key does nothing.
    if (KeyCode == ui::vbKeyEscape) {
        if (ItemUsable(QStringLiteral("CANCELAR")))
            command = QStringLiteral("CANCELAR");
        else if (ItemUsable(QStringLiteral("CERRAR")))
            command = QStringLiteral("CERRAR");
    } else {
        for (const Shortcut &s : kShortcuts) {
            if (s.keyCode == KeyCode)
                command = QString::fromLatin1(s.command);
        }
    }
    if (command.isEmpty() || !ItemUsable(command))
        return;
    // The host receives the command key (for example "GRABAR"), whereas a mouse click sends the
    // caption ("Grabar"). The check state and the active item are left untouched.
    RaiseClick(command);
}

void UtilZel::HandleItemClick(int index)
{
    // Nothing happens while the bar is disabled, for an index outside the loaded items, or for a
    // hidden or disabled item.
    if (!isEnabled() || index < 0 || index >= count_)
        return;
    const UtilZelItem &item = items_[size_t(index)];
    if (!item.Visible || !item.Enabled)
        return;
    // The caption is copied because a CheckClick handler may add items and reallocate items_,
    // which would leave the item reference dangling.
    const QString caption = item.Caption;
    try {
        // The check is toggled before CheckClick is emitted, so the handler sees the new state
        // already stored.
        if (CheckableAt(index)) {
            const bool state = !CheckedAt(index);
            SetCheckedAt(index, state);
            emit CheckClick(caption, state);
        }
    } catch (const vb::EndSignal &) {
        throw;
    } catch (...) {
    }
    // The previous active item is redrawn too, so its highlight goes away.
    const int previous = activeIndex_;
    activeIndex_ = index;
    if (previous >= 0 && previous != index)
        RedrawItem(previous);
    RedrawItem(index);
    try {
        RaiseClick(caption);
    } catch (const vb::EndSignal &) {
        throw;   // the end of the program, asked for inside the handler, goes on
    } catch (...) {
        // a failure in the host's handler does not reach the bar's caller
    }
}

void UtilZel::SetHotItem(int index)
{
    // A disabled bar or an index out of range clears the hot item; redrawing only the old and new
    // items avoids a full layout.
    if (!isEnabled() || index < -1 || index >= count_)
        index = -1;
    if (index == hotIndex_)
        return;
    const int previous = hotIndex_;
    hotIndex_ = index;
    RedrawItem(previous);
    RedrawItem(index);
}

// ---- Per-button properties ----

vb::Variant UtilZel::GetItemEnabledValue(const QString &key)
{
    // Per-button properties may be read before InitProperties, so the defaults are loaded first.
    EnsureDefaultItems();
    return vb::Variant(ItemEnabled(key));
}

vb::Variant UtilZel::GetItemVisibleValue(const QString &key)
{
    EnsureDefaultItems();
    return vb::Variant(ItemVisible(key));
}

void UtilZel::LetItemEnabledValue(const QString &key, const vb::Variant &value, const QString &name)
{
    EnsureDefaultItems();
    SetItemEnabled(key, value.toBool());
    PropertyChanged(name);
}

void UtilZel::LetItemVisibleValue(const QString &key, const vb::Variant &value, const QString &name)
{
    EnsureDefaultItems();
    SetItemVisible(key, value.toBool());
    PropertyChanged(name);
}

void UtilZel::PropertyChanged(const QString &name)
{
    // Each name is recorded once (letter case ignored), but the signal is emitted on every change.
    if (!changed_.contains(name, Qt::CaseInsensitive))
        changed_ << name;
    emit propertyChanged(name);
}

QStringList UtilZel::ChangedProperties() const
{
    return changed_;
}

void UtilZel::setImpresoraCheckable(bool value)
{
    impresoraCheckable_ = value;
    if (!value)
        impresoraChecked_ = false;
    LayoutItems();
    PropertyChanged(QStringLiteral("ImpresoraCheckable"));
}

void UtilZel::setImpresoraChecked(bool value)
{
    // While not checkable, the call is ignored and no change is reported.
    if (!impresoraCheckable_)
        return;
    impresoraChecked_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("ImpresoraChecked"));
}

void UtilZel::setCompartirCheckable(bool value)
{
    compartirCheckable_ = value;
    if (!value)
        compartirChecked_ = false;
    LayoutItems();
    PropertyChanged(QStringLiteral("CompartirCheckable"));
}

void UtilZel::setCompartirChecked(bool value)
{
    if (!compartirCheckable_)
        return;
    compartirChecked_ = value;
    LayoutItems();
    PropertyChanged(QStringLiteral("CompartirChecked"));
}

void UtilZel::setEnabledProperty(bool value)
{
    setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
}

// ---- Icons ----

QString UtilZel::ResolveImageFolder() const
{
    const QString f = NormalizarCarpeta(imageFolder_);
    // A stored folder is used only if it exists as a directory; otherwise the search below runs.
    if (!f.isEmpty() && QFileInfo(f).isDir())
        return f;
    // The module's folder, then the program folder: their image subfolders, else
    // the folder itself when it holds icons. A module folder without any (the
    // executable's, when the program folder is another) is passed over, so the
    // program folder's icons are found.
    auto search = [](const QString &base) -> QString {
        for (const char *sub : {"img_menu", "imagenes/img_menu", "images/img_menu"}) {
            const QString candidate = base + QLatin1String(sub);
            // An empty base makes the candidate a relative "img_menu", resolved against the
            // current directory.
            if (QFileInfo(candidate.isEmpty() ? QStringLiteral(".") : candidate).isDir())
                return candidate + QLatin1Char('/');
        }
        if (!base.isEmpty() && QFileInfo(base).isDir()
            && !QDir(base).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Readable).isEmpty())
            return base;
        return {};
    };
    QString found = search(NormalizarCarpeta(moduleFolder()));
    if (!found.isEmpty())
        return found;
    const QString b = NormalizarCarpeta(programFolder());
    found = search(b);
    // When no folder is found, the program folder's img_menu/ is returned even though it does not
    // exist, so the lookups then find no files.
    return found.isEmpty() ? b + QStringLiteral("img_menu/") : found;
}

void UtilZel::LookUpIcons(int index, const QString &folder)
{
    UtilZelItem &item = items_[size_t(index)];
    // The file names are exact: the key in upper case, the suffixes and the
    // extension in lower case.
    const QString key = upperKey(item.Key);
    // Anything but a regular file in an icon's place (a pipe, a folder) is named once
    // and the item goes without that icon.
    auto existing = [](const QString &path) { return dorvzel2::esArchivoComunAvisando(path) ? path : QString(); };
    // Without a folder or a key, all three icon paths are cleared.
    if (folder.isEmpty() || key.isEmpty()) {
        item.IconPath.clear();
        item.OverPath.clear();
        item.DisPath.clear();
        return;
    }
    // A missing file leaves its path empty. For key "GRABAR" in "/p/img_menu/" the paths are
    // GRABAR.png, GRABAR_over.png and GRABAR_dis.png.
    item.IconPath = existing(folder + key + QStringLiteral(".png"));
    item.OverPath = existing(folder + key + QStringLiteral("_over.png"));
    item.DisPath = existing(folder + key + QStringLiteral("_dis.png"));
}

QImage UtilZel::IconImage(const QString &path) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    const QDateTime modified = info.lastModified();
    auto it = iconCache_.find(path);
    // The cache is keyed by path and checked against the file's modification time; a changed file
    // is read again.
    if (it != iconCache_.end() && it->modified == modified)
        return it->image;
    // The picture is built from the bytes the one opener read: the toolkit never
    // opens the file itself, so a pipe swapped in after the look never hangs a paint.
    const std::optional<QByteArray> bytes = dorvzel2::leerArchivoProgramaAvisando(path, dorvzel2::ClaseArchivo::Apariencia);
    // A failed read caches a null image as well, so it is not retried until the file's time
    // changes.
    CachedIcon entry{modified, bytes ? QImage::fromData(*bytes) : QImage()};
    iconCache_.insert(path, entry);
    return entry.image;
}

void UtilZel::LoadItemImage(int index)
{
    if (index < 0 || index >= count_)
        return;
    UtilZelItem &item = items_[size_t(index)];
    const QString path = item.IconPath.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        item.HasPng = false;
        return;
    }
    // A PNG is drawn from its file at every paint; any other picture must load now.
    item.HasPng = path.toLower().endsWith(QLatin1String(".png")) || !IconImage(path).isNull();
}

QString UtilZel::ItemStateImage(int index) const
{
    if (index < 0 || index >= count_)
        return {};
    const UtilZelItem &item = items_[size_t(index)];
    // The item counts as disabled when either it or the whole bar is disabled.
    const bool enabled = item.Enabled && isEnabled();
    // Disabled with a _dis file shows that; enabled and hot or active with an _over file shows
    // that; every other case, including a missing variant, shows the base icon.
    if (!item.DisPath.isEmpty() && !enabled)
        return item.DisPath;
    if (!item.OverPath.isEmpty() && enabled && (index == hotIndex_ || index == activeIndex_))
        return item.OverPath;
    return item.IconPath;
}

void UtilZel::RefreshIcons()
{
    const QString folder = ResolveImageFolder();
    for (int i = 0; i < count_; ++i) {
        LookUpIcons(i, folder);
        LoadItemImage(i);
    }
    LayoutItems();
}

void UtilZel::LoadIconsFromFolder(const QString &zFolder)
{
    // Unlike setImageFolder, this records no property change.
    imageFolder_ = NormalizarCarpeta(zFolder);
    RefreshIcons();
}

void UtilZel::setImageFolder(const QString &folder)
{
    imageFolder_ = NormalizarCarpeta(folder);
    RefreshIcons();
    PropertyChanged(QStringLiteral("ImageFolder"));
}

// ---- Colour styles ----

void UtilZel::ApplyColorStyle(int nStyle)
{
    struct Style {
        qint32 normal, active, bar;
    };
    // Red sits in the low byte: rgb(1,2,3) is 1 + 512 + 196608 = 197121.
    auto rgb = [](int r, int g, int b) { return qint32(r + 256 * g + 65536 * b); };
    const Style styles[5] = {
        {rgb(96, 138, 204), rgb(20, 78, 170), rgb(170, 205, 245)},
        {rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
        {rgb(160, 155, 135), rgb(130, 125, 105), rgb(70, 70, 70)},
        {rgb(135, 133, 150), rgb(105, 103, 125), rgb(35, 75, 150)},
        {rgb(122, 122, 122), rgb(88, 88, 88), rgb(212, 212, 212)},
    };
    estilo_ = ClampStyle(nStyle);
    // Row estilo_ - 1: style 1 takes the first row and style 5 the last.
    const Style &s = styles[estilo_ - 1];
    normalBackColor_ = s.normal;
    activeBackColor_ = s.active;
    activeBarColor_ = s.bar;
    LayoutItems();
}

int UtilZel::ContextStyle() const
{
    // Empty context names mean the workstation user and the current database, as
    // EstiloParaContexto resolves them.
    return ClampStyle(EstiloParaContexto(contextUserName_, contextDbName_));
}

void UtilZel::setEstilo(int value)
{
    ApplyColorStyle(ClampStyle(value));
    PropertyChanged(QStringLiteral("Estilo"));
}

void UtilZel::setTheme(int)
{
    // The written value is not used: the bar wears the style of its context.
    try {
        // Any exception, including one thrown by a propertyChanged handler, is swallowed here.
        ApplyColorStyle(ClampStyle(ContextStyle()));
        PropertyChanged(QStringLiteral("Theme"));
    } catch (...) {
    }
}

void UtilZel::AplicarEstiloVSCode(bool MostrarTitulos, int TamIconoPx)
{
    (void)TamIconoPx;  // the preset's icons are always 42 pixels
    estiloVSCode_ = true;
    horizontal_ = false;
    showCaptions_ = MostrarTitulos;
    iconPx_ = 42;
    iconSize_ = PixelsToTwips(iconPx_);
    itemHeight_ = MostrarTitulos ? 520 : 600;
    itemGap_ = 0;
    normalBackColor_ = 3421236;                 // RGB(52,52,52)
    // 74 + 18944 + 4849664 = 4868682, the same value 74 in all three channels.
    activeBackColor_ = 74 + 256 * 74 + 65536 * 74;
    activeBarColor_ = 16777215;
    LayoutItems();
}

void UtilZel::setEstiloVSCode(bool value)
{
    estiloVSCode_ = value;
    // Turning the preset off does not restore the previous sizes or colours; they stay until a
    // style or colour is set again.
    if (value)
        AplicarEstiloVSCode(showCaptions_, iconPx_);
    LayoutItems();
    PropertyChanged(QStringLiteral("EstiloVSCode"));
}

void UtilZel::setDebugMode(bool value)
{
    debugMode_ = value;
    PropertyChanged(QStringLiteral("DebugMode"));
}

void UtilZel::setNormalBackColor(qint32 color)
{
    normalBackColor_ = color;
    LayoutItems();
    PropertyChanged(QStringLiteral("NormalBackColor"));
}

void UtilZel::setActiveBackColor(qint32 color)
{
    activeBackColor_ = color;
    LayoutItems();
    PropertyChanged(QStringLiteral("ActiveBackColor"));
}

void UtilZel::setActiveBarColor(qint32 color)
{
    activeBarColor_ = color;
    LayoutItems();
    PropertyChanged(QStringLiteral("ActiveBarColor"));
}

void UtilZel::setContextUserName(const QString &name)
{
    contextUserName_ = name.trimmed();
    ApplyColorStyle(ClampStyle(ContextStyle()));
    PropertyChanged(QStringLiteral("ContextUserName"));
}

void UtilZel::setContextDbName(const QString &name)
{
    contextDbName_ = name.trimmed();
    ApplyColorStyle(ClampStyle(ContextStyle()));
    PropertyChanged(QStringLiteral("ContextDbName"));
}

qint32 UtilZel::ShadeColor(qint32 color, int delta)
{
    auto channel = [delta](qint64 c) { return std::clamp<qint64>(c + delta, 0, 255); };
    // Only the low 24 bits are kept. For rgb(250,10,100) with delta 10, red is clamped 260 to 255,
    // green becomes 20 and blue 110, giving 255 + 5120 + 7208960 = 7214335.
    const qint64 c = qint64(color) & 0xFFFFFF;
    const qint64 r = channel(c % 256);
    const qint64 g = channel((c / 256) % 256);
    const qint64 b = channel((c / 65536) % 256);
    return qint32(r + 256 * g + 65536 * b);
}

// ---- Late binding ----

namespace {

using Setter = void (*)(UtilZel &, const vb::Variant &);
using Getter = vb::Variant (*)(UtilZel &);

struct NamedProperty {
    const char *name;
    Setter set;
    Getter get;
};

// The name table for late-bound access. Each button listed by UTILZEL_BUTTONS adds a <Name>Enabled
// and a <Name>Visible entry, followed by the bar-wide properties.
const NamedProperty kProperties[] = {
#define UTILZEL_BUTTON_PROPERTIES(Name, KEY)                                                   \
    {#Name "Enabled", [](UtilZel &b, const vb::Variant &v) { b.set##Name##Enabled(v); },       \
     [](UtilZel &b) { return b.Name##Enabled(); }},                                             \
    {#Name "Visible", [](UtilZel &b, const vb::Variant &v) { b.set##Name##Visible(v); },       \
     [](UtilZel &b) { return b.Name##Visible(); }},
    UTILZEL_BUTTONS(UTILZEL_BUTTON_PROPERTIES)
#undef UTILZEL_BUTTON_PROPERTIES
    {"Theme", [](UtilZel &b, const vb::Variant &v) { b.setTheme(v.toInteger()); },
     [](UtilZel &b) { return vb::Variant::integer(std::int16_t(b.Theme())); }},
    {"Estilo", [](UtilZel &b, const vb::Variant &v) { b.setEstilo(v.toInteger()); },
     [](UtilZel &b) { return vb::Variant::integer(std::int16_t(b.Estilo())); }},
    {"Width", [](UtilZel &b, const vb::Variant &v) { b.setWidth(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant(b.Width()); }},
    {"Height", [](UtilZel &b, const vb::Variant &v) { b.setHeight(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant(b.Height()); }},
    {"ItemHeight", [](UtilZel &b, const vb::Variant &v) { b.setItemHeight(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.ItemHeight())); }},
    {"ItemGap", [](UtilZel &b, const vb::Variant &v) { b.setItemGap(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.ItemGap())); }},
    {"ButtonGap", [](UtilZel &b, const vb::Variant &v) { b.setButtonGap(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.ButtonGap())); }},
    {"SeparacionBotones", [](UtilZel &b, const vb::Variant &v) { b.setSeparacionBotones(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.SeparacionBotones())); }},
    {"GroupGap", [](UtilZel &b, const vb::Variant &v) { b.setGroupGap(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.GroupGap())); }},
    {"GroupBreakAfterTag", [](UtilZel &b, const vb::Variant &v) { b.setGroupBreakAfterTag(v.toString()); },
     [](UtilZel &b) { return vb::Variant(b.GroupBreakAfterTag()); }},
    {"GroupBreakTag", [](UtilZel &b, const vb::Variant &v) { b.setGroupBreakTag(v.toString()); },
     [](UtilZel &b) { return vb::Variant(b.GroupBreakTag()); }},
    {"Enabled",
     [](UtilZel &b, const vb::Variant &v) { b.setEnabledProperty(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(!b.testAttribute(Qt::WA_ForceDisabled)); }},
    {"TopOffset", [](UtilZel &b, const vb::Variant &v) { b.setTopOffset(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.TopOffset())); }},
    {"TopBotones", [](UtilZel &b, const vb::Variant &v) { b.setTopBotones(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.TopBotones())); }},
    {"ShowCaptions", [](UtilZel &b, const vb::Variant &v) { b.setShowCaptions(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.ShowCaptions()); }},
    {"MostrarTitulo", [](UtilZel &b, const vb::Variant &v) { b.setMostrarTitulo(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.MostrarTitulo()); }},
    {"ConTitulo", [](UtilZel &b, const vb::Variant &v) { b.setConTitulo(v); },
     [](UtilZel &b) { return b.ConTitulo(); }},
    {"Horizontal", [](UtilZel &b, const vb::Variant &v) { b.setHorizontal(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.Horizontal()); }},
    {"ModoHorizontal", [](UtilZel &b, const vb::Variant &v) { b.setModoHorizontal(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.ModoHorizontal()); }},
    {"AutoOrientacion", [](UtilZel &b, const vb::Variant &v) { b.setAutoOrientacion(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.AutoOrientacion()); }},
    {"IconPx", [](UtilZel &b, const vb::Variant &v) { b.setIconPx(v.toInteger()); },
     [](UtilZel &b) { return vb::Variant::integer(std::int16_t(b.IconPx())); }},
    {"TamanoIcono", [](UtilZel &b, const vb::Variant &v) { b.setTamanoIcono(v.toInteger()); },
     [](UtilZel &b) { return vb::Variant::integer(std::int16_t(b.TamanoIcono())); }},
    {"IconSize", [](UtilZel &b, const vb::Variant &v) { b.setIconSize(v.toDouble()); },
     [](UtilZel &b) { return vb::Variant::single(float(b.IconSize())); }},
    {"DebugMode", [](UtilZel &b, const vb::Variant &v) { b.setDebugMode(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.DebugMode()); }},
    {"EstiloVSCode", [](UtilZel &b, const vb::Variant &v) { b.setEstiloVSCode(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.EstiloVSCode()); }},
    {"NormalBackColor", [](UtilZel &b, const vb::Variant &v) { b.setNormalBackColor(v.toLong()); },
     [](UtilZel &b) { return vb::Variant(b.NormalBackColor()); }},
    {"ActiveBackColor", [](UtilZel &b, const vb::Variant &v) { b.setActiveBackColor(v.toLong()); },
     [](UtilZel &b) { return vb::Variant(b.ActiveBackColor()); }},
    {"ActiveBarColor", [](UtilZel &b, const vb::Variant &v) { b.setActiveBarColor(v.toLong()); },
     [](UtilZel &b) { return vb::Variant(b.ActiveBarColor()); }},
    {"ImageFolder", [](UtilZel &b, const vb::Variant &v) { b.setImageFolder(v.toString()); },
     [](UtilZel &b) { return vb::Variant(b.ImageFolder()); }},
    {"ContextUserName", [](UtilZel &b, const vb::Variant &v) { b.setContextUserName(v.toString()); },
     [](UtilZel &b) { return vb::Variant(b.ContextUserName()); }},
    {"ContextDbName", [](UtilZel &b, const vb::Variant &v) { b.setContextDbName(v.toString()); },
     [](UtilZel &b) { return vb::Variant(b.ContextDbName()); }},
    {"ImpresoraCheckable", [](UtilZel &b, const vb::Variant &v) { b.setImpresoraCheckable(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.ImpresoraCheckable()); }},
    {"ImpresoraChecked", [](UtilZel &b, const vb::Variant &v) { b.setImpresoraChecked(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.ImpresoraChecked()); }},
    {"CompartirCheckable", [](UtilZel &b, const vb::Variant &v) { b.setCompartirCheckable(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.CompartirCheckable()); }},
    {"CompartirChecked", [](UtilZel &b, const vb::Variant &v) { b.setCompartirChecked(v.toBool()); },
     [](UtilZel &b) { return vb::Variant(b.CompartirChecked()); }},
};

const NamedProperty &findProperty(const QString &name)
{
    const QString n = name.trimmed();
    for (const NamedProperty &p : kProperties) {
        // Names are trimmed and compared ignoring case, and the first entry that matches wins.
        if (n.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return p;
    }
    // An unknown name raises ErrObjectDoesNotSupport, so both late-bound calls fail the same way.
    vb::raise(vb::ErrObjectDoesNotSupport, QStringLiteral("UtilZel"));
}

} // namespace

void UtilZel::setPropertyByName(const QString &name, const vb::Variant &value)
{
    findProperty(name).set(*this, value);
}

vb::Variant UtilZel::propertyByName(const QString &name)
{
    return findProperty(name).get(*this);
}

} // namespace actionbar
