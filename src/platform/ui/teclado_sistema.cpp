#include "platform/ui/teclado_sistema.h"

#include <QGuiApplication>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace ui::sistema {

namespace {

using Evento = QWindowSystemInterfacePrivate::WindowSystemEvent;

class Vigia : public QWindowSystemEventHandler {
public:
    AlTeclear teclas;
    AlPulsar botones;
    bool dando = false;   // a key given by dar: it passes unseen

    bool sendEvent(Evento *e) override
    {
        if (dando || !(e->type & QWindowSystemInterfacePrivate::UserInputEvent))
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

} // namespace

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
    Vigia &v = vigia();
    const bool antes = v.dando;
    v.dando = true;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        ventana, tecla.momento, tecla.tipo, tecla.codigo, tecla.mods, tecla.texto, tecla.repetida, tecla.cuenta);
    v.dando = antes;
}

void encolar(QWindow *ventana, QEvent::Type tipo, int codigo, Qt::KeyboardModifiers mods, const QString &texto)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(ventana, tipo, codigo, mods,
                                                                                          texto);
}

} // namespace ui::sistema
