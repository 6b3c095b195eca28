#pragma once
// A window's frame as a clerk's screen shows it. On a display with a window
// manager (tests/support/en_pantalla.sh --gestor sets ORB_GESTOR_VENTANAS) the
// frame is the manager's, and the manager frames, maximizes and restores a
// window in steps of its own: a test waits until the frame is the one it
// expects (or gives up after a while, and says what the frame was).
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

namespace testsupport {

inline bool conGestorDeVentanas() { return qEnvironmentVariableIsSet("ORB_GESTOR_VENTANAS"); }

inline QRect areaDisponible(const QWidget *w)
{
    const QScreen *pantalla = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return pantalla->availableGeometry();
}

// The window shown and exposed; with a window manager, framed by it.
inline bool esperarMarco(QWidget *w)
{
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    return !conGestorDeVentanas() || QTest::qWaitFor([w] { return w->frameGeometry() != w->geometry(); }, 10000);
}

// Waits until `hecho` holds, where a window manager acts on its own time;
// without one, whatever holds now.
inline bool esperarGestor(const std::function<bool()> &hecho)
{
    return conGestorDeVentanas() ? QTest::qWaitFor(hecho, 10000) : hecho();
}

inline std::string textoDe(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

} // namespace testsupport
