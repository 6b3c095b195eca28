#pragma once
// The keys and clicks as the window system gives them, before the toolkit routes
// them: the one place that reaches into the toolkit's window-system queue (its
// private interface). A key there is addressed to the window that had the
// keyboard when the window system read it, even if that window has hidden or a
// modal window has come over it since; the toolkit would give it to the hidden
// window, or throw it away. Seen here, it can wait its turn instead.
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>

namespace ui::sistema {

// A key press or release as the window system queued it.
struct Tecla {
    QPointer<QWindow> ventana;   // the window that had the keyboard when it was read
    ulong momento = 0;
    QEvent::Type tipo = QEvent::KeyPress;
    int codigo = 0;
    Qt::KeyboardModifiers mods;
    QString texto;
    bool repetida = false;
    ushort cuenta = 1;
};

// Sees every key from the window system before the toolkit routes it. It either
// keeps the key (to give it later with dar) or calls `pasar`, which gives it as
// the toolkit would have, now.
using AlTeclear = std::function<void(const Tecla &, const std::function<void()> &pasar)>;
// Sees every mouse button pressed or released; true drops it.
using AlPulsar = std::function<bool(QWindow *)>;

// Installs the watchers for the life of the program (empty functions: none).
void vigilar(AlTeclear teclas, AlPulsar botones);

// Gives `tecla` to `ventana` now, as the window system gives a key: a press is
// offered to the shortcuts first, then the window hands it to its focused
// control. The watcher does not see it; the keys the window system reads while
// it is handled (its handler yields), it sees as any other.
void dar(QWindow *ventana, const Tecla &tecla);

// Queues a key for `ventana` as the window system does, behind what it has
// already queued (a test's keyboard typing faster than the program takes keys).
void encolar(QWindow *ventana, QEvent::Type tipo, int codigo, Qt::KeyboardModifiers mods, const QString &texto);

// While a window of the program closes, the window system has nowhere to send
// the keys typed meanwhile: the closing window has let go of the keyboard and
// the one it goes back to has not taken it yet (the desktop gives it a moment
// later), and it drops them. `retener` makes every key typed from now on the
// program's, addressed to its window that has the keyboard or, while none has
// it, to `ventana` (which must stay shown); `soltar` lets the keyboard go back
// to the desktop. The program's windows keep the keyboard as they had it: the
// holding itself moves it nowhere. Nothing on a window system without such a
// hold (offscreen).
void retener(QWindow *ventana);
void soltar();
bool retenido();

} // namespace ui::sistema
