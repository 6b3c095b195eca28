#pragma once
// The keys a clerk types ahead of a window that a key of theirs opens. A clerk
// who knows the program presses F5 and types the date, or the first letters of a
// code, without waiting to see the window: those keys belong to the window, not
// to the one it covers. Until the window is up and active, the toolkit gives the
// keys to the window the clerk was in, which either takes them as its own (a
// lookup that reads the database yields to pending events first) or, once the
// modal window blocks it, throws them away; the window then proposes its own
// value and the Enter typed after the digits accepts what the clerk never saw.
//
// While a TeclasAdelantadas lives, the keys that reach the windows open when it
// began are held, in order, and the shortcuts they would start are kept from
// starting. mostrar shows a window modal, waits until the desktop has
// made it the active window and gives it the held keys in the order typed. Keys held when no window came (a box said why) go back to the window
// they were typed in, when the holder ends. Keys typed into a box that comes up
// in between are the box's own: only keys addressed to the windows open at the
// start, or to the coming window itself, are held.
//
// ShowModal and PickDate hold the keys for every window they show; a handler
// that does work before its window shows (a lookup reads the database, yielding
// to pending events) makes a holder of its own first.
//
// Holders nest: one made while another still holds joins it, so that the key's
// handler may start holding before it reads the database and the window's own
// show take over the same keys.
#include <memory>

class QWidget;

namespace ui {

class TeclasAdelantadas {
public:
    TeclasAdelantadas();
    ~TeclasAdelantadas();
    TeclasAdelantadas(const TeclasAdelantadas &) = delete;
    TeclasAdelantadas &operator=(const TeclasAdelantadas &) = delete;

    // Shows `window` (made modal by the caller), waits until it is the active
    // window (a moment at most) and gives it the keys held, in order; keys that
    // come meanwhile wait behind them. The window may have closed itself on one
    // of them: the caller runs it only if it is still visible.
    void mostrar(QWidget *window);

private:
    struct Estado;
    class Filtro;
    static Estado *&vigente();
    // The keys still held go back, after the handler now running, to where
    // they were typed.
    void devolver();
    std::shared_ptr<Estado> estado_;
    Estado *previo_ = nullptr;
    bool propio_ = false;   // false: joined an outer holder, or nothing to hold
};

} // namespace ui
