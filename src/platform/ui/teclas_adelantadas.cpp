#include "platform/ui/teclas_adelantadas.h"

#include "platform/ui/teclado_sistema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <vector>

namespace ui {

namespace {

// How long a window that is coming up may take to become the active one before
// the held keys are given to it anyway.
constexpr int kEsperaActivaMs = 1500;
// Keys typed closer together than this are one burst, typed without looking at
// the screen: a box that shows in the middle of it has not been read yet.
constexpr ulong kRafagaMs = 200;

bool visible(const QWindow *w) { return w && w->isVisible(); }

} // namespace

// One holding: from the key that opens a window until the handler of that key
// has returned (the window closed and its caller done with it).
struct TeclasAdelantadas::Estado {
    QList<QPointer<QWindow>> origen;   // the windows open when holding began
    QPointer<QWindow> vuelta;          // the window the clerk was in
    QPointer<QWidget> ventana;         // the window the keys go to, once shown
    QPointer<QWindow> destino;
    bool mostrada = false;             // the window came and was given the held keys
    bool habiaFoco = false;            // the program had the keyboard when holding began
    int id = 0;                        // tells the keys held under it from others

    bool deOrigen(const QWindow *w) const
    {
        for (const QPointer<QWindow> &o : origen)
            if (o == w && w != destino)
                return true;
        return false;
    }
    bool retiene(const QWindow *w) const { return !visible(w) || w == destino || deOrigen(w); }
    bool esperando() const { return !mostrada; }
    bool cerrada() const { return mostrada && (!ventana || !ventana->isVisible()); }
};

namespace {

using Estado = TeclasAdelantadas::Estado;

// A key waiting its turn.
struct Pendiente {
    sistema::Tecla tecla;
    QPointer<QObject> escrita;   // the control that had the window's focus when it was held
    QPointer<QWindow> vuelta;    // where it goes when its window has closed and none has the focus
    // Set when its window never came: it goes back to the control it was typed
    // in, or is dropped with every key typed after it.
    bool devolver = false;
    int holding = 0;             // the holding it was held under (0: none)
};

// The program's keyboard: every key from the window system passes here. A key
// is handled only after the one before it (in the same window) has finished;
// while a window a key opens is coming up, and from when it closes until the
// key's handler has returned, the keys wait; then they go, in order, to that
// window or to whatever has the focus.
class Teclado {
public:
    static Teclado &uno()
    {
        static Teclado t;
        return t;
    }

    void instalar()
    {
        if (instalado_ || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        instalado_ = true;
        vence_.setSingleShot(true);
        vence_.setInterval(kEsperaActivaMs);
        QObject::connect(&vence_, &QTimer::timeout, qApp, [this] { revisarAgarre(); });
        plazo_.setSingleShot(true);
        plazo_.setInterval(kEsperaActivaMs);
        QObject::connect(&plazo_, &QTimer::timeout, qApp, [this] {
            vencido_ = true;
            drenar();
            vencido_ = false;
        });
        sistema::vigilar([this](const sistema::Tecla &t, const std::function<void()> &pasar) { alTeclear(t, pasar); },
                         [this](QWindow *w) { return soltarClic(w); });
        // A box that closes lets the keys behind it go.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [this](QWindow *w) {
            if (w) {
                std::erase_if(conFoco_, [w](const QPointer<QWindow> &v) { return !v || v == w; });
                conFoco_.push_back(w);
            }
            drenarLuego();
            revisarAgarre();
        });
    }

    std::vector<Estado *> pila;   // live holdings, innermost last
    std::deque<Pendiente> cola;

    Estado *arriba() const { return pila.empty() ? nullptr : pila.back(); }

    void drenarLuego()
    {
        if (cola.empty() || drenLuego_)
            return;
        drenLuego_ = true;
        QTimer::singleShot(0, qApp, [this] {
            drenLuego_ = false;
            drenar();
        });
    }

    // Gives the waiting keys, in order, while nothing holds them.
    void drenar()
    {
        while (!cola.empty()) {
            if (const Estado *e = arriba(); e && (e->esperando() || e->cerrada()))
                break;
            if (clicEnCurso())
                break;
            Pendiente &p = cola.front();
            QWindow *destino = destinoDe(p);
            if (p.devolver) {
                auto *control = qobject_cast<QWidget *>(p.escrita.data());
                if (!destino) {
                    // The control is gone: this key and every one typed after it
                    // under the same holding are dropped whole.
                    const int h = p.holding;
                    while (!cola.empty() && cola.front().devolver && cola.front().holding == h)
                        cola.pop_front();
                    continue;
                }
                if (!bloqueada(destino) && !enVueloEn(destino) && control->window()->focusWidget() != control)
                    control->setFocus(Qt::OtherFocusReason);
            }
            if (!destino) {
                cola.pop_front();
                continue;
            }
            // A box over it: the key waits until it is answered. A key of the
            // same window still being handled: it waits until it has finished.
            if (bloqueada(destino) || enVueloEn(destino))
                break;
            // A window the keyboard is coming back to (a window over it has
            // closed) takes the key once it is active: becoming active it
            // selects its field's text, which a key typed before would lose.
            if (destino != QGuiApplication::focusWindow() && !vencido_) {
                if (!plazo_.isActive())
                    plazo_.start();
                break;
            }
            const sistema::Tecla t = p.tecla;
            cola.pop_front();
            enVuelo(destino, t, [&] { sistema::dar(destino, t); });
        }
        revisarAgarre();
    }

    int nuevoId() { return ++ids_; }

private:
    bool instalado_ = false;
    bool drenLuego_ = false;
    int ids_ = 0;
    std::vector<QPointer<QWindow>> conFoco_;   // the windows that had the keyboard, the last one last
    ulong ultimoMomento_ = 0;           // when the last key was typed
    QTimer plazo_;                      // how long a window may take to become active again
    QTimer vence_;                      // how long the keyboard may stay the program's
    bool vencido_ = false;
    std::vector<QPointer<QWindow>> vuelo_;   // the windows of the keys being handled
    QPointer<QAbstractButton> clic_;         // a button a shortcut is pressing (its click comes later)

    static bool bloqueada(const QWindow *w)
    {
        const QWindow *modal = QGuiApplication::modalWindow();
        if (!modal || modal == w)
            return false;
        for (const QWindow *p = w; p; p = p->transientParent())
            if (p == modal)
                return false;
        return true;
    }

    // The window a waiting key goes to: the one it was typed in while it is
    // open, else the one that has the focus (or the one the clerk was in). A key
    // given back goes to its control's window, none when the control is gone.
    // The window that has the keyboard, or had it last while none has it (a
    // window has closed and the desktop has not given the keyboard back yet).
    QWindow *conFoco() const
    {
        if (QWindow *f = QGuiApplication::focusWindow(); visible(f))
            return f;
        for (auto v = conFoco_.rbegin(); v != conFoco_.rend(); ++v)
            if (visible(*v))
                return *v;
        return nullptr;
    }

    QWindow *destinoDe(const Pendiente &p) const
    {
        if (p.devolver) {
            auto *control = qobject_cast<QWidget *>(p.escrita.data());
            if (!control || !control->isVisible() || !control->isEnabled())
                return nullptr;
            return control->window()->windowHandle();
        }
        if (visible(p.tecla.ventana))
            return p.tecla.ventana;
        if (QWindow *f = conFoco())
            return f;
        return visible(p.vuelta) ? p.vuelta.data() : nullptr;
    }

    // The innermost holding whose window, shown, is `w`.
    const Estado *holdingDe(const QWindow *w) const
    {
        for (auto e = pila.rbegin(); e != pila.rend(); ++e)
            if ((*e)->mostrada && (*e)->destino == w && !(*e)->cerrada())
                return *e;
        return nullptr;
    }

    // The window the keyboard goes back to when `w` closes: the one the clerk
    // was in when a holding showed it, the one a box came up over.
    QWindow *ventanaDebajo(const QWindow *w) const
    {
        QWindow *debajo = nullptr;
        if (const Estado *e = holdingDe(w))
            debajo = e->vuelta;
        else if (w && w == QGuiApplication::modalWindow())
            debajo = w->transientParent();
        return visible(debajo) ? debajo : nullptr;
    }

public:
    // The keyboard stays the program's while a window a holding showed has
    // closed and its key's handler has not returned, while keys wait, while a
    // mnemonic's button is still to be clicked (the click may close its
    // window), and until a shown window of the program has the keyboard again;
    // a moment at most.
    void revisarAgarre()
    {
        if (!sistema::retenido())
            return;
        bool falta = !cola.empty() || !visible(QGuiApplication::focusWindow()) || clicEnCurso();
        for (const Estado *e : pila)
            falta = falta || e->cerrada();
        if (falta && vence_.isActive())
            return;
        vence_.stop();
        sistema::soltar();
    }

private:
    bool clicEnCurso() const { return clic_ && clic_->isDown() && clic_->isVisible(); }

    bool enVueloEn(const QWindow *w) const
    {
        for (const QPointer<QWindow> &v : vuelo_)
            if (v == w)
                return true;
        return false;
    }

    bool retenida(const QWindow *w) const
    {
        for (const Estado *e : pila)
            if (e->retiene(w))
                return true;
        return false;
    }

    // Handles a key now; the keys that come while it is handled wait behind it.
    template <typename F>
    void enVuelo(QWindow *w, const sistema::Tecla &t, F &&dar)
    {
        // A key into a window a holding showed, or into a box, may close it:
        // from then until the window under it has the keyboard again, the window
        // system would drop the keys typed meanwhile. They are held for the
        // program.
        if (QWindow *debajo = ventanaDebajo(w); debajo && t.tipo == QEvent::KeyPress) {
            sistema::retener(debajo);
            if (!vence_.isActive())
                vence_.start();
        }
        vuelo_.push_back(w);
        dar();
        vuelo_.pop_back();
        // A mnemonic presses its button and clicks it a moment later: the keys
        // after it wait for the click.
        if (!clicEnCurso())
            clic_ = nullptr;
        if (t.tipo == QEvent::KeyPress && (t.mods & Qt::AltModifier))
            if (QAbstractButton *b = botonPulsado(w)) {
                clic_ = b;
                QObject::connect(
                    b, &QAbstractButton::released, qApp,
                    [this] {
                        drenarLuego();
                        // Once the click has run: its window may have closed.
                        QTimer::singleShot(0, qApp, [this] { revisarAgarre(); });
                    },
                    Qt::SingleShotConnection);
            }
        revisarAgarre();
    }

    static QAbstractButton *botonPulsado(const QWindow *w)
    {
        for (QWidget *ventana : QApplication::topLevelWidgets()) {
            if (ventana->windowHandle() != w || !ventana->isVisible())
                continue;
            for (QAbstractButton *b : ventana->findChildren<QAbstractButton *>())
                if (b->isDown() && b->isVisible())
                    return b;
        }
        return nullptr;
    }

    void alTeclear(const sistema::Tecla &t, const std::function<void()> &pasar)
    {
        sistema::Tecla tecla = t;
        QWindow *w = t.ventana ? t.ventana.data() : QGuiApplication::focusWindow();
        // A key addressed to a window that has closed since was typed for the
        // one that has the focus now (the desktop has not told the window system
        // yet).
        bool deCerrada = false;
        if (!visible(w) && visible(conFoco())) {
            w = conFoco();
            tecla.ventana = w;
            deCerrada = true;
        }
        // A key addressed to the window the clerk was in once the window a key
        // opened is up was typed before it took the keyboard: it is that window's.
        if (Estado *e = arriba(); e && e->mostrada && !e->cerrada() && e->deOrigen(w)) {
            w = e->destino;
            tecla.ventana = w;
        }
        const ulong antes = ultimoMomento_;
        ultimoMomento_ = t.momento;
        bool esperar = false;
        // A box that came up while keys were held takes only the keys typed
        // after the clerk has seen it: one typed in the same burst as those held
        // was typed for where they were, and goes with them.
        const Estado *e = arriba();
        if ((!cola.empty() || (e && e->esperando() && visible(e->vuelta))) && !retenida(w)
            && t.momento - antes < kRafagaMs) {
            Pendiente p;
            if (!cola.empty()) {
                p = cola.back();
            } else {
                p.escrita = e->vuelta->focusObject();
                p.vuelta = e->vuelta;
                p.holding = e->id;
            }
            const QPointer<QWindow> donde = cola.empty() ? e->vuelta : cola.back().tecla.ventana;
            p.tecla = tecla;
            p.tecla.ventana = donde;
            cola.push_back(std::move(p));
            return;
        }
        if (!cola.empty())
            // Behind the keys that wait, except a key of a box that came up since
            // (it was typed after the box showed).
            esperar = pila.empty() ? w != QGuiApplication::modalWindow() || !visible(w) || destinoDe(cola.front()) == w
                                   : retenida(w);
        else if (const Estado *e = arriba(); e && (e->esperando() || e->cerrada()))
            esperar = retenida(w);
        else
            // A window the keyboard is coming back to takes the keys once it is
            // active (see drenar).
            esperar = enVueloEn(w) || (clicEnCurso() && clic_->window()->windowHandle() == w)
                      || ((deCerrada || !QGuiApplication::focusWindow()) && w != QGuiApplication::focusWindow());
        if (!esperar) {
            if (tecla.ventana == t.ventana)
                enVuelo(w, t, pasar);
            else
                enVuelo(w, tecla, [&] { sistema::dar(w, tecla); });
            drenar();
            return;
        }
        Pendiente p{tecla, w ? w->focusObject() : nullptr, arriba() ? arriba()->vuelta : QPointer<QWindow>(w), false,
                    arriba() ? arriba()->id : 0};
        if (p.tecla.ventana.isNull())
            p.tecla.ventana = w;
        cola.push_back(std::move(p));
        drenarLuego();
    }

    // A click on a window that is being covered by the one a key opens is
    // dropped, as that window would drop it.
    bool soltarClic(QWindow *w) const
    {
        for (const Estado *e : pila)
            if (e->esperando() && e->retiene(w))
                return true;
        return false;
    }
};

void instalarAlArrancar()
{
    // Once the application object is whole: only a program with windows has keys.
    QTimer::singleShot(0, [] { Teclado::uno().instalar(); });
}
Q_COREAPP_STARTUP_FUNCTION(instalarAlArrancar)

} // namespace

TeclasAdelantadas::TeclasAdelantadas()
{
    Teclado &t = Teclado::uno();
    t.instalar();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (Estado *e = t.arriba(); e && e->esperando()) {
        estado_ = e;   // joins it: the key's handler and the window's show hold the same keys
        return;
    }
    propio_ = std::make_unique<Estado>();
    estado_ = propio_.get();
    estado_->id = t.nuevoId();
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->isVisible())
            estado_->origen << w;
    estado_->habiaFoco = QGuiApplication::focusWindow() != nullptr;
    estado_->vuelta = QGuiApplication::focusWindow();
    if (!estado_->vuelta)
        if (QWidget *activa = QApplication::activeWindow())
            estado_->vuelta = activa->windowHandle();
    t.pila.push_back(estado_);
}

TeclasAdelantadas::~TeclasAdelantadas()
{
    if (!propio_)
        return;
    Teclado &t = Teclado::uno();
    std::erase(t.pila, estado_);
    // No window came for them (a box said why): each key goes back to the
    // control it was typed in.
    for (Pendiente &p : t.cola)
        if (p.holding == estado_->id)
            p.devolver = !estado_->mostrada;
    t.drenarLuego();
    t.revisarAgarre();
}

void TeclasAdelantadas::mostrar(QWidget *window)
{
    if (!window)
        return;
    if (!estado_) {
        window->show();
        return;
    }
    Estado &e = *estado_;
    Teclado &t = Teclado::uno();
    const QPointer<QWidget> guard(window);
    window->show();
    QWindow *w = guard ? window->windowHandle() : nullptr;
    if (!w)
        return;
    e.ventana = window;
    e.destino = w;
    // Until the desktop makes it active, the window system still gives new keys
    // to the window the clerk was in; they wait meanwhile.
    if (e.habiaFoco && QGuiApplication::focusWindow() != w) {
        QEventLoop espera;
        const QPointer<QWindow> destino(w);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &espera, [&espera, destino](QWindow *f) {
            if (!destino || f == destino)
                espera.quit();
        });
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &espera, [&espera, guard] {
            if (!guard || !guard->isVisible())
                espera.quit();
        });
        vigia.start(50);
        QTimer::singleShot(kEsperaActivaMs, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Every key waiting was typed after the one that opens the window: the
    // window takes them, in order. Those after the one that closes it wait for
    // the handler of the key that opened it to return.
    for (Pendiente &p : t.cola) {
        p.tecla.ventana = w;
        p.devolver = false;
        p.holding = e.id;
    }
    e.mostrada = true;
    t.drenar();
}

} // namespace ui
