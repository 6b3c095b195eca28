#pragma once
// Key codes as the program's key handlers test them: one mapping from Qt key
// events to the virtual-key codes (KeyDown/KeyUp), the Shift argument and the
// character code of a key press (KeyAscii).
#include <Qt>

class QKeyEvent;

namespace ui {

enum VbKey : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18, // Alt
    vbKeyPause = 19,
    vbKeyCapital = 20,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKey0 = 48, // '0'..'9' = 48..57
    vbKeyA = 65, // 'A'..'Z' = 65..90
    vbKeyNumpad0 = 96, // keypad digits 96..105
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySeparator = 108,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112, // F1..F12 = 112..123
    vbKeyF12 = 123,
};

// The Shift argument of key and mouse handlers.
enum VbShift : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The virtual-key code of a Qt key (with the keypad modifier telling keypad
// digits and operators apart); 0 when the key has none.
int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int vbKeyCode(const QKeyEvent *event);

// Shift / Ctrl / Alt as 1 / 2 / 4.
int vbShiftState(Qt::KeyboardModifiers modifiers);

// The character code of a key press: 13 Enter (both), 8 Backspace, 27 Esc,
// 9 Tab, Ctrl+letter 1..26, otherwise the typed character (its UTF-16 unit);
// 0 when the key types nothing.
int keyAscii(const QKeyEvent *event);

// The Qt key for a virtual-key code (for sending keys); 0 when none.
int qtKeyFromVbKey(int vbKey);

} // namespace ui
