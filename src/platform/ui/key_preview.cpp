#include "platform/ui/key_preview.h"

#include <QApplication>
#include <QKeyEvent>

namespace ui {

KeyPreview::KeyPreview(QWidget &window, std::function<void(const QKeyEvent &)> handler)
    : window_(window), handler_(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != &window_)
        return false;
    if (type == QEvent::ShortcutOverride) {
        handled_ = nullptr;
        return false;
    }
    if (event == handled_ && handledAt_ && w->isAncestorOf(handledAt_))
        return false;
    QWidget *focus = QApplication::focusWidget();
    const QWidget *receiver = (focus && focus->window() == &window_) ? focus : &window_;
    if (w != receiver)
        return false;
    handler_(*static_cast<QKeyEvent *>(event));
    // After the handling: a key handled meanwhile (a yield) has been recorded in
    // between, and this one is the one still travelling.
    handled_ = event;
    handledAt_ = w;
    return false;
}

} // namespace ui
