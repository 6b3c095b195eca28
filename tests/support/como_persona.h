#pragma once
// Keys and clicks as a person gives them: the event loop runs between two keys
// and between a press and its release, so that whatever a window queues or
// yields to runs where it runs for a clerk (a timer, a queued search, a check
// that waits for the database).
#include "platform/ui/teclado_sistema.h"
#include "platform/ui/ui_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testsupport {

inline QWidget *foco() { return QApplication::focusWidget(); }

// How many pixels of the widget's picture show `color`, as a person sees it: a
// focused field's background shows around a text that fills it or is selected.
inline int pixelesDeColor(QWidget *w, const QColor &color)
{
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

// Each character a key of its own, sent to whichever widget has the focus, with
// `pausaMs` of running event loop after it (0: the loop runs once).
inline void teclearPausado(const QString &texto, int pausaMs)
{
    for (QChar c : texto) {
        QWidget *w = foco();
        if (!w)
            return;
        QTest::keyClick(w, c.toLatin1());
        QTest::qWait(pausaMs);
    }
}

// Any text, each character a press and a release of its own with the loop
// running between them and after them, sent to the widget with the focus: an
// accented or foreign letter arrives as a keyboard layout gives it (its text,
// no key code of its own).
inline void teclearTexto(const QString &texto)
{
    for (QChar c : texto) {
        QWidget *w = foco();
        if (!w)
            return;
        const Qt::Key tecla = c.unicode() < 0x80 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, w, tecla, QString(c), Qt::NoModifier);
        QTest::qWait(0);
        QTest::sendKeyEvent(QTest::Release, w, tecla, QString(c), Qt::NoModifier);
        QTest::qWait(0);
    }
}

// A key, then the loop runs for `pausaMs`.
inline void teclaPausada(Qt::Key tecla, int pausaMs, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    if (QWidget *w = foco())
        QTest::keyClick(w, tecla, mod);
    QTest::qWait(pausaMs);
}

// Keys typed faster than the window takes them: all of them wait in the queue
// before the loop runs once.
inline void teclearRafaga(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c)));
    }
    QTest::qWait(50);
}

// Keys typed at once, faster than the screen: each press and release queued for
// the window `ventana` as the window system queues a key for the window that has
// the keyboard, all of them before the program takes the first. A window a key
// opens is not up yet when the next keys are queued; they are addressed to the
// window the clerk typed them in.
struct TeclaEnCola {
    Qt::Key tecla;
    QString texto;
    Qt::KeyboardModifiers mod = Qt::NoModifier;
};
inline void encolarTeclas(QWindow *ventana, const QList<TeclaEnCola> &teclas)
{
    for (const TeclaEnCola &t : teclas) {
        ui::sistema::encolar(ventana, QEvent::KeyPress, t.tecla, t.mod, t.texto);
        ui::sistema::encolar(ventana, QEvent::KeyRelease, t.tecla, t.mod, t.texto);
    }
}
// Digits as TeclaEnCola, each its key and its text.
inline QList<TeclaEnCola> digitos(const QString &texto)
{
    QList<TeclaEnCola> r;
    for (QChar c : texto)
        r.push_back({Qt::Key(c.unicode()), QString(c)});
    return r;
}

// Press, `pausaMs` of running loop, release: a click at a person's pace.
inline void clicPausado(QWidget *w, int pausaMs, QPoint donde = QPoint(), Qt::MouseButton boton = Qt::LeftButton)
{
    QTest::mousePress(w, boton, Qt::NoModifier, donde);
    QTest::qWait(pausaMs);
    QTest::mouseRelease(w, boton, Qt::NoModifier, donde);
    QTest::qWait(pausaMs);
}

// A quick click on a touch screen or a fast mouse: the release comes `liberarMs`
// after the press, while the press may still be handled (a check it started
// that waits for the database lets the loop run, and the release in).
inline void clicRapido(QWidget *w, QPoint donde = QPoint(), int liberarMs = 0)
{
    QTimer::singleShot(liberarMs, w, [w, donde] { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, donde); });
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, donde);
    QTest::qWait(liberarMs + 20);
}

// Answers the next modal window (a box, a dialog) with a key as soon as it is up,
// the way a person does: press on its focused widget, the loop runs `pausaMs`,
// release. `vista()` tells whether a modal window came.
class TeclaEnModal {
public:
    explicit TeclaEnModal(Qt::Key tecla, int pausaMs = 30) : tecla_(tecla), pausaMs_(pausaMs)
    {
        vigia_.setInterval(10);
        QObject::connect(&vigia_, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || vista_)
                return;
            vista_ = true;
            vigia_.stop();
            // Through the window system's queue, behind the keys typed before it.
            const QPointer<QWindow> ventana = modal->windowHandle();
            ui::sistema::encolar(ventana, QEvent::KeyPress, tecla_, Qt::NoModifier, textoDe(tecla_));
            QTimer::singleShot(pausaMs_, modal, [ventana, tecla = tecla_] {
                if (ventana)
                    ui::sistema::encolar(ventana, QEvent::KeyRelease, tecla, Qt::NoModifier, textoDe(tecla));
            });
        });
        vigia_.start();
    }
    bool vista() const { return vista_; }

private:
    static QString textoDe(Qt::Key tecla)
    {
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        case Qt::Key_Space:
            return QStringLiteral(" ");
        default:
            return tecla >= Qt::Key_Space && tecla <= Qt::Key_AsciiTilde ? QString(QChar(tecla)).toLower() : QString();
        }
    }
    Qt::Key tecla_;
    int pausaMs_;
    bool vista_ = false;
    QTimer vigia_;
};

// The program's real boxes, each answered by a person's Enter once it is up (or
// by the key given for the next one); the texts shown are kept.
class CajasConTeclas : public ui::QtUiServices {
public:
    int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {}) override
    {
        textos << prompt;
        const Qt::Key tecla = teclas.isEmpty() ? Qt::Key_Return : teclas.takeFirst();
        const TeclaEnModal respuesta(tecla);
        return QtUiServices::MsgBox(prompt, buttons, title);
    }
    QStringList textos;
    QList<Qt::Key> teclas;
};

} // namespace testsupport
