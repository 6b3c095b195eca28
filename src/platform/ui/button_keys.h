#pragma once
// Buttons answer the keyboard as on the desktop the program comes from: Enter
// on a focused button presses it, in any window (Space presses a focused button
// by itself). The key that moved the focus onto a button is not a press of it.

namespace ui {

// Installs the behaviour for the whole application; a second call does nothing.
void installButtonKeys();

} // namespace ui
