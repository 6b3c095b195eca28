#pragma once
// The keys a clerk types ahead of a window that a key of theirs opens, and past
// the key that closes it. A clerk who knows the program types a whole line of
// work at once: F5, the date, Enter and the next date; the first letters of a
// code, Enter and the next field. The window system reads those keys together
// and addresses them to the window that had the keyboard then: the window the
// clerk was in while the new one is coming up (the toolkit throws them away once
// the new one blocks it), the window that has just closed (the toolkit gives
// them to the hidden window).
//
// Every key passes through the program's one keyboard (teclas_adelantadas.cpp),
// which sees it as the window system gives it (teclado_sistema.h). A key is
// handled only after the one before it in the same window has finished, and a
// mnemonic's key after its button's click. While a TeclasAdelantadas lives, the
// keys of the windows open when it began wait: mostrar shows the window, waits
// until the desktop has made it the active window and gives it the keys in the
// order typed; the keys after the one that closes it wait until the holder ends
// (the handler that opened the window has returned) and then go, in order, to
// whatever has the focus. Keys held when no window came (a box said why instead)
// go back to the control they were typed in once the box is answered, or are
// dropped whole when that control is gone. A box that comes up in between takes
// only the keys typed into it after it showed.
//
// ShowModal and PickDate hold the keys for every window they show; a handler
// that does work before its window shows (a lookup reads the database, yielding
// to pending events) makes a holder of its own first.
//
// Holders nest: one made while another is still waiting for its window joins
// it, so that the key's handler may start holding before it reads the database
// and the window's own show take over the same keys.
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

    struct Estado;   // one holding (teclas_adelantadas.cpp)

private:
    Estado *estado_ = nullptr;          // null: nothing to hold (no windows)
    std::unique_ptr<Estado> propio_;    // null: joined an outer holder
};

} // namespace ui
