#include "platform/ui/teclado_sistema.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <xcb/xcb.h>

namespace ui::sistema {

namespace {

using Evento = QWindowSystemInterfacePrivate::WindowSystemEvent;

class Vigia : public QWindowSystemEventHandler {
public:
    AlTeclear teclas;
    AlPulsar botones;

    bool sendEvent(Evento *e) override
    {
        if (!(e->type & QWindowSystemInterfacePrivate::UserInputEvent))
            return QWindowSystemEventHandler::sendEvent(e);
        if (e->type == QWindowSystemInterfacePrivate::Key && teclas) {
            auto *k = static_cast<QWindowSystemInterfacePrivate::KeyEvent *>(e);
            const Tecla t{k->window, k->timestamp, k->keyType, k->key, k->modifiers, k->unicode, k->repeat,
                          k->repeatCount};
            teclas(t, [this, e] { QWindowSystemEventHandler::sendEvent(e); });
            e->eventAccepted = true;
            return true;
        }
        if (e->type == QWindowSystemInterfacePrivate::Mouse && botones) {
            auto *m = static_cast<QWindowSystemInterfacePrivate::MouseEvent *>(e);
            const bool boton = m->buttonType == QEvent::MouseButtonPress || m->buttonType == QEvent::MouseButtonRelease
                               || m->buttonType == QEvent::MouseButtonDblClick;
            if (boton && botones(m->window)) {
                e->eventAccepted = true;
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(e);
    }
};

Vigia &vigia()
{
    static Vigia v;
    return v;
}

// The X server's hold of the keyboard. Taking and letting go of it tells the
// windows the keyboard went to the holding window and back ("grab" focus
// changes); the toolkit would take those for the clerk moving between windows,
// so the ones this hold causes are kept from it. They are told apart by the
// number of the request that caused them.
class Agarre : public QAbstractNativeEventFilter {
public:
    bool activo = false;
    uint16_t alTomar = 0, alSoltar = 0;
    bool tomado = false, soltado = false;   // a request made, its focus changes may come

    static xcb_connection_t *conexion()
    {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->connection() : nullptr;
    }

    xcb_window_t retenidoEn = 0;   // the window the keyboard is held for

    // A key read for a window the program has taken apart since (a window that
    // closed on the key before it) would be dropped by the toolkit, which knows
    // no such window: it goes to the window the keyboard is held for, else to
    // the one that has it.
    void redirigir(xcb_key_press_event_t &k) const
    {
        for (const QWindow *w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == k.event)
                return;
        if (activo && retenidoEn)
            k.event = retenidoEn;
        else if (const QWindow *f = QGuiApplication::focusWindow(); f && f->handle())
            k.event = static_cast<xcb_window_t>(f->winId());
    }

    bool nativeEventFilter(const QByteArray &tipo, void *mensaje, qintptr *) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(mensaje);
        const uint8_t clase = e->response_type & ~0x80;
        if (clase == XCB_KEY_PRESS || clase == XCB_KEY_RELEASE) {
            redirigir(*static_cast<xcb_key_press_event_t *>(mensaje));
            return false;
        }
        if (clase != XCB_FOCUS_IN && clase != XCB_FOCUS_OUT)
            return false;
        const auto *f = reinterpret_cast<const xcb_focus_in_event_t *>(e);
        return (f->mode == XCB_NOTIFY_MODE_GRAB && tomado && f->sequence == alTomar)
               || (f->mode == XCB_NOTIFY_MODE_UNGRAB && soltado && f->sequence == alSoltar);
    }
};

Agarre &agarre()
{
    static Agarre a;
    static bool instalado = false;
    if (!instalado && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(&a);
        instalado = true;
    }
    return a;
}

} // namespace

void retener(QWindow *ventana)
{
    xcb_connection_t *c = Agarre::conexion();
    if (!c || !ventana || !ventana->isVisible())
        return;
    Agarre &a = agarre();
    const xcb_grab_keyboard_cookie_t pedido =
        xcb_grab_keyboard(c, 1, static_cast<xcb_window_t>(ventana->winId()), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC);
    // Nothing waits for the answer: a keyboard held by another program leaves
    // the keys as the desktop gives them.
    xcb_discard_reply(c, pedido.sequence);
    xcb_flush(c);
    a.alTomar = static_cast<uint16_t>(pedido.sequence);
    a.retenidoEn = static_cast<xcb_window_t>(ventana->winId());
    a.tomado = true;
    a.activo = true;
}

void soltar()
{
    xcb_connection_t *c = Agarre::conexion();
    Agarre &a = agarre();
    if (!c || !a.activo)
        return;
    const xcb_void_cookie_t pedido = xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    a.alSoltar = static_cast<uint16_t>(pedido.sequence);
    a.soltado = true;
    a.activo = false;
}

bool retenido() { return agarre().activo; }

void vigilar(AlTeclear teclas, AlPulsar botones)
{
    Vigia &v = vigia();
    const bool antes = v.teclas || v.botones;
    v.teclas = std::move(teclas);
    v.botones = std::move(botones);
    const bool ahora = v.teclas || v.botones;
    if (ahora && !antes)
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&v);
    else if (antes && !ahora)
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&v);
}

void dar(QWindow *ventana, const Tecla &tecla)
{
    if (!ventana)
        return;
    // Delivered at once, on this thread, past the watcher: the keys the window
    // system reads while it is handled (its handler yields) are seen as any other.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        ventana, tecla.momento, tecla.tipo, tecla.codigo, tecla.mods, tecla.texto, tecla.repetida, tecla.cuenta);
}

void encolar(QWindow *ventana, QEvent::Type tipo, int codigo, Qt::KeyboardModifiers mods, const QString &texto)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(ventana, tipo, codigo, mods,
                                                                                          texto);
}

} // namespace ui::sistema
