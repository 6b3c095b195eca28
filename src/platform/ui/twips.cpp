#include "platform/ui/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

QRect areaDisponible(const QWidget *window)
{
    const QScreen *pantalla = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry() : QRect();
}

// The frame's size for a client area of `cliente`: the margins the window
// manager gave the window, none while it has not framed it yet.
QSize tamanoDelMarco(const QWidget *window, const QSize &cliente)
{
    const QSize margenes = window->frameGeometry().size() - window->geometry().size();
    return cliente + margenes.expandedTo(QSize(0, 0));
}

// On the first exposure of a window shown maximized: when nothing framed it nor
// gave it the maximized size, no window manager keeps the state, and the window
// takes the available area itself.
class MaximizarSinGestor : public QObject {
public:
    explicit MaximizarSinGestor(QWidget *window) : QObject(window), ventana_(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || !ventana_ || !ventana_->windowHandle()
            || !ventana_->windowHandle()->isExposed())
            return false;
        watched->removeEventFilter(this);
        const QRect area = areaDisponible(ventana_);
        const bool sinMarco = ventana_->frameGeometry() == ventana_->geometry();
        if (ventana_->isMaximized() && sinMarco && area.isValid() && ventana_->geometry() != area)
            ventana_->setGeometry(area);
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> ventana_;
};

} // namespace

int twipsToPixels(int twips)
{
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

QPoint marcoDentro(const QPoint &designado, const QSize &marco, const QRect &disponible)
{
    if (!disponible.isValid())
        return designado;
    const auto dentro = [](int valor, int desde, int largo, int largoArea) {
        return std::max(desde, std::min(valor, desde + largoArea - largo));
    };
    return {dentro(std::max(designado.x(), disponible.left()), disponible.left(), marco.width(), disponible.width()),
            dentro(std::max(designado.y(), disponible.top()), disponible.top(), marco.height(), disponible.height())};
}

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    if (!widget)
        return;
    const QRect r(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    if (!widget->isWindow()) {
        widget->setGeometry(r);
        return;
    }
    // move() places a window's frame; setGeometry() its client area, which would
    // put the caption above the screen.
    widget->resize(r.size());
    widget->move(marcoDentro(r.topLeft(), tamanoDelMarco(widget, r.size()), areaDisponible(widget)));
}

void showMaximizedOnScreen(QWidget *window)
{
    if (!window)
        return;
    window->showMaximized();
    if (window->windowHandle() && !window->windowHandle()->isExposed())
        new MaximizarSinGestor(window);
}

} // namespace ui
