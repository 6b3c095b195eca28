#pragma once
// FrmMenus: the family's store of shared popup menus. The form shows nothing
// of its own; a host window pops one of its 37 menus up by name and reads the
// reply word of the chosen item in PRespuesta. What a reply means is the host's
// business.
//
// Six items are arrays whose element 0 exists from the start with a placeholder
// caption (MNU_EmergenteIII_Tecnicos, MNU_EmergenteXIMenu, Mnu_Campo,
// MNU_Operador, MNU_OperadorLogico, MNU_VentanaPersonalizada); a host loads the
// further elements it needs and gives each its caption (the action's text) and
// its Tag (the action's data). The reply of an array is the chosen element's
// Tag; for the technicians it is the chosen element's caption, trimmed.
#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QAction;
class QMenu;

namespace actionbar {

class FrmMenus : public QWidget {
    Q_OBJECT
public:
    // Loading the form builds its menus in their starting states; the reply is empty.
    explicit FrmMenus(QWidget *parent = nullptr);
    ~FrmMenus() override;

    // The reply of the last item chosen. A host may also set it.
    QString PRespuesta;

    // Hides the form.
    void Salir();

    // Pops up the menu named `menuName` (names ignore letter case) at `globalPos`
    // (the pointer's place when null) and returns once the user has chosen an
    // item, whose handler has then run, or dismissed the menu. The reply is
    // cleared before the menu shows, so a dismissed menu, or an item that
    // answers nothing, leaves empty text and never a previous choice. Returns
    // PRespuesta; an unknown name shows nothing and returns empty text.
    QString PopupMenu(const QString &menuName, const QPoint &globalPos = QPoint());

    // The menu or the sub-menu of that name; nullptr when none.
    QMenu *Menu(const QString &name) const;
    // The item of that name (element `index` of an array); nullptr when none.
    QAction *Item(const QString &name, int index = 0) const;
    // The number of loaded elements of an array (0 for a name that is no array).
    int ElementCount(const QString &arrayName) const;
    // Loads element `index` of an array (like its element 0, placed after the
    // last one) and returns it; an element already loaded is returned as it is.
    // nullptr for a name that is no array or an index below 1.
    QAction *LoadElement(const QString &arrayName, int index);
    // Unloads element `index` (1 and up) of an array.
    void UnloadElement(const QString &arrayName, int index);

    // The names of the 37 menus, in the form's order.
    static QStringList MenuNames();

private:
    void build();
    void choose(QAction *action);

    QHash<QString, QMenu *> menus_;                 // by lower-case name, sub-menus included
    QHash<QString, QAction *> items_;               // by lower-case name
    QHash<QString, QVector<QAction *>> elements_;   // arrays, by lower-case name
};

// The form of the running program, loaded on first use.
FrmMenus &frmMenus();
// Unloads it: the next use loads it again in its starting states.
void unloadFrmMenus();

} // namespace actionbar
