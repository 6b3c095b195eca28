#include "platform/ui/teclas_adelantadas.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <QTimer>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <deque>

// The toolkit's own way of offering a key to the shortcuts before the focused
// control takes it, as a key from the window system is offered.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace ui {

namespace {

// How long a window that is coming up may take to become the active one before
// the held keys are given to it anyway.
constexpr int kEsperaActivaMs = 1500;

QWindow *ventanaDe(QObject *o)
{
    if (auto *w = qobject_cast<QWindow *>(o))
        return w;
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->window()->windowHandle();
    return nullptr;
}

bool esTecla(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::KeyRelease; }
bool esRaton(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

// A key given as the window system gives it: a press is offered to the
// shortcuts first (a mnemonic, an action's key), then to the window, which hands
// it to its focused control. `enVuelo` marks the copy sent, for the filter.
void darTecla(QObject *receptor, const QKeyEvent &tecla, const QEvent **enVuelo, bool *atajoPropio)
{
    if (tecla.type() == QEvent::KeyPress) {
        QObject *foco = receptor;
        if (auto *w = qobject_cast<QWindow *>(receptor))
            foco = w->focusObject() ? w->focusObject() : w;
        const QPointer<QObject> vivo(receptor);
        const bool antes = atajoPropio ? *atajoPropio : false;
        if (atajoPropio)
            *atajoPropio = true;
        const bool tomada = qt_sendShortcutOverrideEvent(foco, tecla.timestamp(), tecla.key(), tecla.modifiers(),
                                                         tecla.text(), tecla.isAutoRepeat(), tecla.count());
        if (atajoPropio)
            *atajoPropio = antes;
        if (tomada || !vivo)
            return;
    }
    const std::unique_ptr<QKeyEvent> copia(static_cast<QKeyEvent *>(tecla.clone()));
    const QEvent *antes = enVuelo ? *enVuelo : nullptr;
    if (enVuelo)
        *enVuelo = copia.get();
    QCoreApplication::sendEvent(receptor, copia.get());
    if (enVuelo)
        *enVuelo = antes;
}

} // namespace

struct TeclasAdelantadas::Estado {
    struct Tecla {
        QPointer<QObject> receptor;
        std::unique_ptr<QKeyEvent> evento;
    };
    QList<QPointer<QWindow>> origen;   // the windows open when holding began
    QPointer<QWindow> destino;         // the window the keys go to, once shown
    std::deque<Tecla> teclas;
    bool reteniendo = true;
    bool habiaFoco = false;            // the program had the keyboard when holding began
    const QEvent *enVuelo = nullptr;   // a held key being given back: it passes
    bool atajoPropio = false;          // a held key being offered to the shortcuts
    bool tragarRaton = false;          // clicks on the windows open are dropped
    std::unique_ptr<Filtro> filtro;

    bool retenida(QWindow *w) const
    {
        if (!w)
            return false;
        if (w == destino)
            return true;
        for (const QPointer<QWindow> &o : origen)
            if (o == w)
                return true;
        return false;
    }
};

TeclasAdelantadas::Estado *&TeclasAdelantadas::vigente()
{
    static Estado *e = nullptr;
    return e;
}

class TeclasAdelantadas::Filtro : public QObject {
public:
    explicit Filtro(Estado &e) : e_(e) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (!e_.reteniendo || ev == e_.enVuelo)
            return false;
        const QEvent::Type tipo = ev->type();
        if (tipo == QEvent::ShortcutOverride) {
            // A shortcut of the window the clerk was in must not start on a key
            // typed for the coming one: taken as the control's own, the key then
            // comes as a press, and is held.
            if (e_.atajoPropio || !e_.retenida(ventanaDe(obj)))
                return false;
            ev->accept();
            return true;
        }
        if (esRaton(tipo))
            return e_.tragarRaton && ev->spontaneous() && e_.retenida(ventanaDe(obj));
        if (!esTecla(tipo))
            return false;
        // A key from the window system comes to the window, and from there to its
        // focused control as the same event; a key given to a control directly
        // (a test's keyboard) comes to the control, marked as the user's.
        const bool aLaVentana = qobject_cast<QWindow *>(obj) != nullptr;
        if (!aLaVentana && !ev->spontaneous())
            return false;
        if (!e_.retenida(ventanaDe(obj)))
            return false;
        e_.teclas.push_back({obj, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(ev->clone()))});
        return true;
    }

private:
    Estado &e_;
};

TeclasAdelantadas::TeclasAdelantadas()
{
    if (vigente() && vigente()->reteniendo) {
        estado_ = std::shared_ptr<Estado>(std::shared_ptr<Estado>(), vigente());   // joins it, owns nothing
        return;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    propio_ = true;
    estado_ = std::make_shared<Estado>();
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->isVisible())
            estado_->origen << w;
    estado_->habiaFoco = QGuiApplication::focusWindow() != nullptr;
    estado_->filtro = std::make_unique<Filtro>(*estado_);
    previo_ = vigente();
    vigente() = estado_.get();
}

TeclasAdelantadas::~TeclasAdelantadas()
{
    if (!propio_)
        return;
    // No window came for them (a box said why): each key goes back to where it
    // was typed.
    devolver();
    estado_->reteniendo = false;
    estado_->filtro.reset();
    vigente() = previo_;
}

void TeclasAdelantadas::devolver()
{
    if (!estado_)
        return;
    Estado &e = *estado_;
    while (!e.teclas.empty()) {
        Estado::Tecla t = std::move(e.teclas.front());
        e.teclas.pop_front();
        if (!t.receptor)
            continue;
        // After the handler that holds them: the window they were typed in takes
        // them as it would have, once what the handler does is done.
        std::shared_ptr<QKeyEvent> tecla(std::move(t.evento));
        // A key typed into a window that has closed since goes to the one the
        // clerk is in then.
        QTimer::singleShot(0, qApp, [receptor = t.receptor, tecla] {
            QObject *r = receptor;
            const QWindow *w = r ? ventanaDe(r) : nullptr;
            if (!w || !w->isVisible())
                r = QGuiApplication::focusWindow();
            if (r)
                darTecla(r, *tecla, nullptr, nullptr);
        });
    }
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
    // What the window system has already queued for the windows open now (keys
    // read together with the one that opens the window) comes through the
    // filter before the coming window blocks them, and a click among them is
    // dropped as the coming window would drop it. Nothing else runs before the
    // window shows: what its caller queued for it runs once it is up.
    e.tragarRaton = true;
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
    e.tragarRaton = false;

    const QPointer<QWidget> guard(window);
    window->show();
    QWindow *w = guard ? window->windowHandle() : nullptr;
    if (!w || !e.reteniendo)
        return;
    e.destino = w;
    // Until the desktop makes it active, the window system still gives new keys
    // to the window the clerk was in; they wait in its queue meanwhile.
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
    // The keys typed ahead, in order; those that come while one is handled (a
    // search that yields) wait behind them. Keys after the one that closed the
    // window were typed for the window below it.
    while (!e.teclas.empty() && e.destino && guard && guard->isVisible()) {
        Estado::Tecla t = std::move(e.teclas.front());
        e.teclas.pop_front();
        darTecla(e.destino, *t.evento, &e.enVuelo, &e.atajoPropio);
    }
    devolver();
    e.reteniendo = false;
    e.filtro.reset();
}

} // namespace ui
