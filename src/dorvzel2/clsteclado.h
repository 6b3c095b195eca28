#pragma once
// ClsTeclado: accept keys, focus moves, the key filter of text boxes and the
// lookup of a control by its data field.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace dorvzel2 {

class ClsTeclado {
public:
    // Keys that end an entry: Enter (13, also the keypad's) and Tab (9).
    bool EsTeclaAceptar(int keyCode) const;

    // Moves the focus from `from` (the focused widget when null) to the next
    // widget of its window's focus chain that can take it; Up (38) and
    // Shift+Tab move to the previous one. Other keys do nothing. True when the
    // focus moved.
    bool PasarFoco(int keyCode, int shift = 0, QWidget *from = nullptr) const;

    // The key filter of text boxes (KeyAscii handlers): Enter (13) is
    // cancelled (set to 0) so that a one-line box does not receive it; a box
    // with the dynamic property "Numerico" set lets through only digits, sign,
    // the decimal separators and control keys; a box whose dynamic property
    // "Prohibidos" (a text) holds the character refuses it. Other characters
    // pass unchanged.
    void FiltrarTecla(QWidget *control, int &keyAscii) const;

    // The index in `controls` of the member whose data field (the dynamic
    // property "DataField") equals `name`, letter case and outer blanks
    // ignored; -1 when none.
    template <typename Container>
    int IndiceCampo(const QString &name, const Container &controls) const
    {
        int index = 0;
        for (const auto *control : controls) {
            if (control && sameField(control->property("DataField"), name))
                return index;
            ++index;
        }
        return -1;
    }

private:
    static bool sameField(const QVariant &dataField, const QString &name);
};

} // namespace dorvzel2
