/*
 * Moves keyboard focus along a window's focus chain and filters typed characters by the dynamic
 * properties of the receiving control. PasarFoco turns a key into a direction, neighbour walks the
 * chain from the start widget, and canTakeFocus decides which widget qualifies.
 */
#include "dorvzel2/clsteclado.h"

#include "platform/runtime/regional.h"
#include "platform/ui/vkeys.h"

#include <QApplication>

namespace dorvzel2 {

namespace {

bool canTakeFocus(const QWidget *w)
{
    // isVisibleTo the window is used rather than isVisible, so widgets of a window not yet shown
    // still count.
    return w->isEnabled() && w->isVisibleTo(w->window()) && (w->focusPolicy() & Qt::TabFocus);
}

QWidget *neighbour(QWidget *from, bool forward)
{
    QWidget *w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain is circular: arriving back at the start, or reaching its end, means no other
        // widget qualifies. Widgets of other windows in the chain are skipped.
        if (!w || w == from)
            return nullptr;
        if (w->window() == from->window() && canTakeFocus(w))
            return w;
    }
}

} // namespace

bool ClsTeclado::EsTeclaAceptar(int keyCode) const
{
    return keyCode == ui::vbKeyReturn || keyCode == ui::vbKeyTab;
}

bool ClsTeclado::PasarFoco(int keyCode, int shift, QWidget *from) const
{
    bool forward;
    if (keyCode == ui::vbKeyReturn || keyCode == ui::vbKeyDown)
        forward = true;
    else if (keyCode == ui::vbKeyTab)
        forward = (shift & ui::vbShiftMask) == 0;
    else if (keyCode == ui::vbKeyUp)
        forward = false;
    else
        return false;
    if (!from)
        from = QApplication::focusWidget();
    if (!from)
        return false;
    QWidget *target = neighbour(from, forward);
    if (!target)
        return false;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ClsTeclado::FiltrarTecla(QWidget *control, int &keyAscii) const
{
    // Enter is cancelled even when no control is given; other characters below 32 always pass.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    if (!control || keyAscii < 32)
        return;
    const QChar c(keyAscii);
    // Prohibidos is checked first, so it can refuse a character that Numerico would let through.
    if (control->property("Prohibidos").toString().contains(c)) {
        keyAscii = 0;
        return;
    }
    if (!control->property("Numerico").toBool())
        return;
    const bool allowed = c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u','
                         || c == vb::regional().decimalSeparator;
    if (!allowed)
        keyAscii = 0;
}

bool ClsTeclado::sameField(const QVariant &dataField, const QString &name)
{
    return dataField.isValid()
           && dataField.toString().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace dorvzel2
