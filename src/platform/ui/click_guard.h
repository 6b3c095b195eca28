#pragma once
// A click does what it says, whatever check its press starts first. A field's
// rule that runs while the focus leaves it runs inside the press of the click
// that took the focus away; when the rule lets the event loop run (a statement
// that waits for the database), a quick click's release would reach the clicked
// control before its press does, and the click would be lost with the control
// left drawn pressed.
//
// While a ClickGuard lives, the mouse events sent to the controls of its window
// (releases, presses and double clicks of later clicks) wait; when the last guard
// ends they are posted again in their order, so that they come after the press
// being handled. Events for other windows (a message box the rule shows) pass.
//
// A rule that failed keeps the clerk on its field, and the click that left the
// field does nothing (one event, one box): dropClick() before the guard ends.
class QWidget;

namespace ui {

class ClickGuard {
public:
    explicit ClickGuard(QWidget *window);
    ~ClickGuard();
    // The click whose press started the check never reaches the control clicked:
    // neither its press, still on its way there, nor its release, held or still
    // to come; the window's clicks held meanwhile are dropped with it.
    void dropClick();
    ClickGuard(const ClickGuard &) = delete;
    ClickGuard &operator=(const ClickGuard &) = delete;
};

} // namespace ui
