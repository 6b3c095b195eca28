/*
 * Translates between Qt key codes and the virtual-key numbers that key handlers test, and derives
 * the Shift mask and character code of a key press. Digits, letters and F1..F12 map by their
 * offset from the start of a range. Other keys go through two pair tables, and the keypad table is
 * consulted only when the keypad modifier is set. qtKeyFromVbKey runs the same ranges and tables
 * backwards and takes the first pair that matches, so a code shared by several Qt keys comes back
 * as the first one listed.
 */
#include "platform/ui/vkeys.h"

#include <QKeyEvent>
#include <utility>

namespace ui {

namespace {

// Keys whose code does not follow from a range.
constexpr std::pair<int, int> kFixedKeys[] = {
    {Qt::Key_Backspace, vbKeyBack},   {Qt::Key_Tab, vbKeyTab},         {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Return, vbKeyReturn},    {Qt::Key_Enter, vbKeyReturn},    {Qt::Key_Shift, vbKeyShift},
    {Qt::Key_Control, vbKeyControl},  {Qt::Key_Alt, vbKeyMenu},        {Qt::Key_Pause, vbKeyPause},
    {Qt::Key_CapsLock, vbKeyCapital}, {Qt::Key_Escape, vbKeyEscape},   {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp},    {Qt::Key_PageDown, vbKeyPageDown}, {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome},        {Qt::Key_Left, vbKeyLeft},       {Qt::Key_Up, vbKeyUp},
    {Qt::Key_Right, vbKeyRight},      {Qt::Key_Down, vbKeyDown},       {Qt::Key_Insert, vbKeyInsert},
    {Qt::Key_Delete, vbKeyDelete},
    // Punctuation keys of a US layout.
    {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Comma, 188}, {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},    {Qt::Key_Slash, 191}, {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
};

// Keypad operators (with the keypad modifier).
constexpr std::pair<int, int> kKeypadKeys[] = {
    {Qt::Key_Asterisk, vbKeyMultiply}, {Qt::Key_Plus, vbKeyAdd},     {Qt::Key_Minus, vbKeySubtract},
    {Qt::Key_Period, vbKeyDecimal},    {Qt::Key_Comma, vbKeyDecimal}, {Qt::Key_Slash, vbKeyDivide},
};

} // namespace

// The order of the checks matters: ranges come first, then the keypad table, then the fixed table.
// That is why Key_Minus with the keypad modifier gives vbKeySubtract (109), and without it gives
// 189. Example: Key_5 gives 96 + 5 = 101 on the keypad and 48 + 5 = 53 on the main row.
int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? vbKeyNumpad0 + (qtKey - Qt::Key_0) : vbKey0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return vbKeyA + (qtKey - Qt::Key_A);
    // Only F1..F12 form a range; F13 and above match no table and give 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return vbKeyF1 + (qtKey - Qt::Key_F1);
    if (keypad)
        for (const auto &[qt, vb] : kKeypadKeys)
            if (qt == qtKey)
                return vb;
    for (const auto &[qt, vb] : kFixedKeys)
        if (qt == qtKey)
            return vb;
    // A key in no range and no table gives 0, for example Key_Asterisk or Key_Plus without the
    // keypad modifier.
    return 0;
}

int vbKeyCode(const QKeyEvent *event)
{
    return event ? vbKeyCode(event->key(), event->modifiers()) : 0;
}

// Meta and the keypad modifier are ignored. Shift+Alt gives 1 | 4 = 5.
int vbShiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shift |= vbShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier))
        shift |= vbCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier))
        shift |= vbAltMask;
    return shift;
}

int keyAscii(const QKeyEvent *event)
{
    if (!event)
        return 0;
    // These keys get fixed codes whatever text the event carries; Enter on the keypad also gives
    // 13.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    // Checked before the event text. Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() >= Qt::Key_A
        && event->key() <= Qt::Key_Z)
        return event->key() - Qt::Key_A + 1;
    const QString text = event->text();
    // Only the first UTF-16 unit is returned, so a character outside the BMP yields its high
    // surrogate.
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

int qtKeyFromVbKey(int vbKey)
{
    if (vbKey >= vbKey0 && vbKey <= vbKey0 + 9)
        return Qt::Key_0 + (vbKey - vbKey0);
    // Keypad digits map back to the same Qt digit keys as the main row, so the keypad is not
    // recoverable: 101 gives Key_5.
    if (vbKey >= vbKeyNumpad0 && vbKey <= vbKeyNumpad0 + 9)
        return Qt::Key_0 + (vbKey - vbKeyNumpad0);
    if (vbKey >= vbKeyA && vbKey <= vbKeyA + 25)
        return Qt::Key_A + (vbKey - vbKeyA);
    if (vbKey >= vbKeyF1 && vbKey <= vbKeyF12)
        return Qt::Key_F1 + (vbKey - vbKeyF1);
    // The keypad table is searched first, so 110 gives Key_Period. In the fixed table the first
    // pair wins, so 9 gives Key_Tab and 13 gives Key_Return.
    for (const auto &[qt, vb] : kKeypadKeys)
        if (vb == vbKey)
            return qt;
    for (const auto &[qt, vb] : kFixedKeys)
        if (vb == vbKey)
            return qt;
    return 0;
}

} // namespace ui
