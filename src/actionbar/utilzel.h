#pragma once
// UtilZel: the action bar that the program's windows carry as their command
// strip. It holds items (key, caption, tooltip, visible, enabled, badge,
// attention mark, check state), draws them as a row (or a column) of flat
// boxes with their captions in one of five colour styles, and turns mouse
// clicks and the keys Esc, F2..F6 and F10 into one signal, click(BTag).
//
// Items are found by key, case and surrounding blanks ignored. Geometry is
// kept in twips (15 per pixel); colours are numbers red + 256*green + 65536*blue.
#include "platform/runtime/propertybag.h"
#include "platform/runtime/variant.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace actionbar {

// One item of the bar.
struct UtilZelItem {
    QString Key;            // stored as given (trimmed by AddItem), compared ignoring case
    QString Caption;        // text under the box; the argument of the item's click
    QString ToolTip;
    QString IconPath;       // normal icon file, empty when none
    QString OverPath;       // icon while hot or active
    QString DisPath;        // icon while disabled
    bool HasPng = false;    // the item has a usable icon file
    bool Visible = false;
    bool Enabled = true;
    qint32 BadgeCount = 0;  // never negative; 0 hides the badge
    bool Attention = false;
    qint32 AttentionColor = 4210908;  // red 220, green 64, blue 64
    bool Checkable = false; // not used for IMPRESORA and COMPARTIR (bar-level flags)
    bool Checked = false;
    // Placement of the box, its caption and its badge, in twips; empty while not shown.
    QRectF Box;
    QRectF CaptionBox;
    QRectF BadgeBox;
};

// The per-button properties: property stem and the item key it addresses.
// (Consulta and consultar are two names of one item.)
#define UTILZEL_BUTTONS(X)                                                                 \
    X(Nuevo, "NUEVO") X(Borrar, "BORRAR") X(Reporte, "REPORTE") X(Consulta, "CONSULTAR")  \
    X(consultar, "CONSULTAR") X(Planilla, "PLANILLA") X(Cancelar, "CANCELAR")              \
    X(Grabar, "GRABAR") X(Cerrar, "CERRAR") X(Cliente, "CLIENTE") X(Pedido, "PEDIDO")      \
    X(Remito, "REMITO") X(Cajero, "CAJERO") X(Caja, "CAJA")                                \
    X(UnidadNegocio, "UNIDADNEGOCIO") X(Importar, "IMPORTAR") X(ProcesarIA, "PROCESARIA")  \
    X(Pantalla, "PANTALLA") X(Impresora, "IMPRESORA") X(Compartir, "COMPARTIR")            \
    X(Ajustes, "AJUSTES") X(Cambiar, "CAMBIAR") X(Change, "CHANGE") X(Caus, "CAUS")

class UtilZel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(int Estilo READ Estilo WRITE setEstilo)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(qint32 NormalBackColor READ NormalBackColor WRITE setNormalBackColor)
    Q_PROPERTY(qint32 ActiveBackColor READ ActiveBackColor WRITE setActiveBackColor)
    Q_PROPERTY(qint32 ActiveBarColor READ ActiveBarColor WRITE setActiveBarColor)
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE setImageFolder)

public:
    // Creates the bar with no items. A window then either sets up a newly
    // placed bar (InitProperties) or restores it from its stored settings
    // (ReadProperties), which is what every window does at run time.
    explicit UtilZel(QWidget *parent = nullptr);
    ~UtilZel() override;

    // The control's type name, as window code compares it.
    Q_INVOKABLE QString TypeName() const { return QStringLiteral("UtilZel"); }

    // First setting-up of a newly placed bar: sizes, the context's colour style,
    // the default items.
    void InitProperties();
    // Restores the bar from its host window's stored settings. The colour style
    // and the icon folder are not read back: the style is the context's, the
    // icons come from img_menu under PathSistema ([DorvGestion] of vq318kt.ini)
    // or under the program folder.
    void ReadProperties(const vb::PropertyBag &bag);
    // Writes the bar's settings; an entry equal to its written default is left out,
    // the item states are always written.
    void WriteProperties(vb::PropertyBag &bag) const;
    // Runs the creation steps again (caption font, layout).
    void ActualizarBotones();

    // ---- Items ----
    void ClearItems();
    bool AddItem(const QString &BTag, const QString &BCaption, const QString &BToolTip = {},
                 bool bCheckable = false);
    bool SetItemIcon(const QString &BTag, const QString &zFile);  // not supported: false
    void SetItemBadge(const QString &BTag, qint32 nCount);
    void SetItemAttention(const QString &BTag, bool bAttention, qint32 nColor = -1);
    bool ItemAttention(const QString &BTag) const;
    void SetItemAviso(const QString &BTag, bool bAviso, qint32 nColor = -1);
    bool ItemAviso(const QString &BTag) const;
    void SetItemVisible(const QString &BTag, bool bVisible);
    bool ItemVisible(const QString &BTag) const;
    void SetItemEnabled(const QString &BTag, bool bEnabled);
    bool ItemEnabled(const QString &BTag) const;
    void SetActive(const QString &BTag);
    void SetItemCheckable(const QString &BTag, bool bCheckable);
    bool ItemCheckable(const QString &BTag) const;
    bool ItemChecked(const QString &BTag) const;
    void SetItemChecked(const QString &BTag, bool bChecked);
    void LoadDefaultItems();
    void LoadDefaultItemsReportes();
    void LoadVSCodeSample();
    void LoadIconsFromFolder(const QString &zFolder);
    void RefreshIcons();

    // Index of the item with that key (trimmed, case ignored), -1 when none.
    int FindItem(const QString &key) const;
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // The item at `index` (0..Count-1); nullptr outside.
    const UtilZelItem *Item(int index) const;
    int ActiveIndex() const { return activeIndex_; }
    int HotIndex() const { return hotIndex_; }

    // Layout suspension: layouts asked for in between run once at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // ---- Commands ----
    // Esc -> CANCELAR (CERRAR when CANCELAR is not usable), F2 GRABAR, F3 NUEVO,
    // F4 REPORTE, F5 CONSULTAR, F6 PLANILLA, F10 BORRAR; raises click with the key
    // when its item is visible and enabled.
    Q_INVOKABLE void KeyAnalisis(int KeyCode);

    // ---- Per-button Enabled / Visible properties ----
#define UTILZEL_DECLARE_BUTTON(Name, KEY)                                                  \
    vb::Variant Name##Enabled() { return GetItemEnabledValue(QStringLiteral(KEY)); }       \
    void set##Name##Enabled(const vb::Variant &zValue)                                     \
    {                                                                                      \
        LetItemEnabledValue(QStringLiteral(KEY), zValue, QStringLiteral(#Name "Enabled")); \
    }                                                                                      \
    vb::Variant Name##Visible() { return GetItemVisibleValue(QStringLiteral(KEY)); }       \
    void set##Name##Visible(const vb::Variant &zValue)                                     \
    {                                                                                      \
        LetItemVisibleValue(QStringLiteral(KEY), zValue, QStringLiteral(#Name "Visible")); \
    }
    UTILZEL_BUTTONS(UTILZEL_DECLARE_BUTTON)
#undef UTILZEL_DECLARE_BUTTON

    // Check states of the IMPRESORA and COMPARTIR items, kept by the bar.
    bool ImpresoraCheckable() const { return impresoraCheckable_; }
    void setImpresoraCheckable(bool value);
    bool ImpresoraChecked() const { return impresoraChecked_; }
    void setImpresoraChecked(bool value);
    bool CompartirCheckable() const { return compartirCheckable_; }
    void setCompartirCheckable(bool value);
    bool CompartirChecked() const { return compartirChecked_; }
    void setCompartirChecked(bool value);

    // ---- Appearance ----
    // The bar's own Enabled property: a disabled bar ignores the mouse (not the
    // shortcuts). Same as QWidget::setEnabled, and recorded as a property change.
    void setEnabledProperty(bool value);
    // Width and height of the control in twips; writing lays the items out again.
    double Width() const;
    void setWidth(double twips);
    double Height() const;
    void setHeight(double twips);
    double ItemHeight() const { return itemHeight_; }
    void setItemHeight(double twips);  // below 480 -> 480
    double ItemGap() const { return itemGap_; }
    void setItemGap(double twips);     // below -300 -> -300
    double ButtonGap() const { return itemGap_; }
    void setButtonGap(double twips);   // the same gap
    double SeparacionBotones() const { return itemGap_; }
    void setSeparacionBotones(double twips);
    double GroupGap() const { return groupGap_; }
    void setGroupGap(double twips);    // below 0 -> 0
    // The key after which GroupGap is added (kept trimmed and upper case).
    QString GroupBreakAfterTag() const { return groupBreakAfterTag_; }
    void setGroupBreakAfterTag(const QString &key);
    QString GroupBreakTag() const { return groupBreakAfterTag_; }
    void setGroupBreakTag(const QString &key);
    double TopOffset() const { return topOffset_; }
    void setTopOffset(double twips);
    double TopBotones() const { return topOffset_; }
    void setTopBotones(double twips);
    bool ShowCaptions() const { return showCaptions_; }
    void setShowCaptions(bool value);
    bool MostrarTitulo() const { return showCaptions_; }
    void setMostrarTitulo(bool value);
    vb::Variant ConTitulo() const { return vb::Variant(showCaptions_); }
    void setConTitulo(const vb::Variant &value);  // read as a Boolean
    bool Horizontal() const { return horizontal_; }
    void setHorizontal(bool value);    // also turns AutoOrientacion off
    bool ModoHorizontal() const { return horizontal_; }
    void setModoHorizontal(bool value);
    bool AutoOrientacion() const { return autoOrientacion_; }
    void setAutoOrientacion(bool value);
    // The icon box: IconPx pixels square; IconSize mirrors it in twips.
    int IconPx() const { return iconPx_; }
    void setIconPx(int px);            // 0 or less -> 42
    int TamanoIcono() const { return iconPx_; }
    void setTamanoIcono(int px);
    double IconSize() const { return iconSize_; }
    void setIconSize(double twips);    // 0 or less is ignored
    QString ImageFolder() const { return imageFolder_; }
    void setImageFolder(const QString &folder);

    // ---- Colour styles ----
    // Applies style 1..5 (any other value: 2): the normal, active and bar colours.
    Q_INVOKABLE void ApplyColorStyle(int nStyle);
    int Estilo() const { return estilo_; }
    void setEstilo(int value);
    // Reads the style number; writing ignores the value and applies the style of
    // the bar's context (user and database, INI settings). Never fails.
    int Theme() const { return estilo_; }
    void setTheme(int value);
    qint32 NormalBackColor() const { return normalBackColor_; }
    void setNormalBackColor(qint32 color);
    qint32 ActiveBackColor() const { return activeBackColor_; }
    void setActiveBackColor(qint32 color);
    qint32 ActiveBarColor() const { return activeBarColor_; }
    void setActiveBarColor(qint32 color);
    QString ContextUserName() const { return contextUserName_; }
    void setContextUserName(const QString &name);
    QString ContextDbName() const { return contextDbName_; }
    void setContextDbName(const QString &name);
    // The colour style of the bar's context, 1..5.
    int ContextStyle() const;
    static int ClampStyle(int n) { return (n >= 1 && n <= 5) ? n : 2; }
    // The flat dark preset: a column with captions as asked, 42-pixel icons,
    // items 520 high (600 without captions), no gap, the dark colours. The style
    // number stays; the icon size asked for is not used.
    void AplicarEstiloVSCode(bool MostrarTitulos = true, int TamIconoPx = 32);
    bool EstiloVSCode() const { return estiloVSCode_; }
    void setEstiloVSCode(bool value);  // true applies the preset; false restores nothing
    // Kept and stored only.
    bool DebugMode() const { return debugMode_; }
    void setDebugMode(bool value);
    // Each of red, green and blue moved by `delta`, clamped to 0..255.
    static qint32 ShadeColor(qint32 color, int delta);

    // ---- Late binding ----
    // Sets or reads a property by its name (case ignored), as window code that
    // does not know the control's class does. A name the bar does not have
    // (StyleBar among them) fails with error 438.
    void setPropertyByName(const QString &name, const vb::Variant &value);
    vb::Variant propertyByName(const QString &name);

    // Names of the properties written since the last clearChangedProperties.
    QStringList ChangedProperties() const;
    void clearChangedProperties() { changed_.clear(); }

    // The item's box and its caption in pixels (empty when not shown).
    QRect itemRect(int index) const;
    QRect captionRect(int index) const;
    // The caption as shown: fitted to its label (cut with "..."), blanks kept
    // from breaking; empty when captions are hidden or the item is not shown.
    QString DisplayedCaption(int index) const;
    // The text of a badge: "99+" from 100 on, nothing below 1.
    static QString BadgeText(qint32 count);
    // The item under a point in pixels (box or caption), -1 when none.
    int itemAt(const QPoint &pos) const;

    QSize sizeHint() const override;

signals:
    // A command: the caption of a clicked item, or the upper-case key of a shortcut.
    // The handler may change the text; the bar does not read it back.
    void click(QString &BTag);
    // A click toggled a checkable item: its caption and the new state.
    void CheckClick(const QString &BTag, bool Checked);
    // A property was written (for saving the window's design).
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Items
    void EnsureCapacity(int n);
    void ResetItem(int index);
    void AddDefaultItem(const QString &key, const QString &caption, const QString &tooltip);
    static bool IsDefaultVisibleKey(const QString &key);
    bool ItemUsable(const QString &key) const;
    bool CheckableAt(int index) const;
    bool CheckedAt(int index) const;
    void SetCheckedAt(int index, bool value);
    void SetCheckableAt(int index, bool value);
    void HandleItemClick(int index);
    void SetHotItem(int index);
    void EnsureDefaultItems();
    void RaiseClick(const QString &text);

    // Per-button properties
    vb::Variant GetItemEnabledValue(const QString &key);
    vb::Variant GetItemVisibleValue(const QString &key);
    void LetItemEnabledValue(const QString &key, const vb::Variant &value, const QString &name);
    void LetItemVisibleValue(const QString &key, const vb::Variant &value, const QString &name);
    void PropertyChanged(const QString &name);

    // Stored settings
    void ReadItemStates(const vb::PropertyBag &bag);
    void WriteItemStates(vb::PropertyBag &bag) const;

    // Icons
    QString ResolveImageFolder() const;
    void LookUpIcons(int index, const QString &folder);
    void LoadItemImage(int index);
    QString ItemStateImage(int index) const;
    // The decoded picture of an icon file, decoded once per file version.
    QImage IconImage(const QString &path) const;

    // Layout and painting (utilzel_layout.cpp)
    void LayoutItems();
    void RedrawItem(int index);
    bool IsHorizontalNow() const;
    int VisibleItemCount() const;
    void ApplyCaptionFont();
    void LayoutItem(int index);
    QFont CaptionFont(int index) const;
    bool ItemHasIcon(int index) const;
    QString FitCaption(int index, const QString &text, double maxWidthTwips) const;
    qint32 ItemBackColor(int index) const;
    void PaintItem(class QPainter &p, int index) const;
    void DrawItemImage(class QPainter &p, int index, const QRect &box) const;
    void DrawCheckGlyph(class QPainter &p, int index, const QRect &box, qint32 back) const;
    void DrawAttentionDot(class QPainter &p, int index, const QRect &box, qint32 back) const;
    void PaintCaption(class QPainter &p, int index, qint32 back) const;
    void PaintBadge(class QPainter &p, int index) const;
    static double PixelsToTwips(double px);
    static int TwipsToPixels(double twips);

    std::vector<UtilZelItem> items_;  // slots 0..capacity_
    int count_ = 0;
    int capacity_ = 0;                // highest slot index allocated; 0 = none yet
    int activeIndex_ = -1;
    int hotIndex_ = -1;
    int pressedIndex_ = -1;
    int updateDepth_ = 0;
    bool layoutPending_ = false;

    bool impresoraCheckable_ = true;
    bool impresoraChecked_ = false;
    bool compartirCheckable_ = false;
    bool compartirChecked_ = false;

    double itemHeight_ = 520;
    double itemGap_ = 0;
    double topOffset_ = 10;
    double groupGap_ = 0;
    QString groupBreakAfterTag_;
    bool showCaptions_ = true;
    bool horizontal_ = false;
    bool autoOrientacion_ = true;
    int iconPx_ = 42;
    double iconSize_ = 630;           // iconPx_ in twips
    bool debugMode_ = false;
    bool estiloVSCode_ = false;
    QString imageFolder_;
    QString captionFontName_ = QStringLiteral("Segoe UI");
    double captionFontSize_ = 0;      // points; 0 = not yet known

    struct CachedIcon {
        QDateTime modified;
        QImage image;
    };
    mutable QHash<QString, CachedIcon> iconCache_;

    int estilo_ = 2;
    qint32 normalBackColor_ = 2763306;
    qint32 activeBackColor_ = 3881787;
    qint32 activeBarColor_ = 13421772;
    QString contextUserName_;
    QString contextDbName_;

    QStringList changed_;  // in the order first written
};

} // namespace actionbar
