/*
 * Holds mouse presses, releases and double clicks aimed at one window while any ClickGuard lives,
 * using a single application-wide filter. When the outermost guard ends, the held events are
 * posted again in their order. Guards nest through a depth counter; only the outermost constructor
 * chooses the window and records whether a button was down. After dropClick, the held events are
 * discarded, and if a press was in progress the filter also swallows that click's pending press
 * and its later releases.
 */
#include "platform/ui/click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Shared state between the guards and the filter, created once as a child of qApp.
class ClickHold : public QObject {
public:
    using QObject::QObject;

    int depth = 0;
    QPointer<QWidget> window;
    // The events are cloned because Qt destroys the originals after filtering; a QPointer lets the
    // code skip receivers deleted in the meantime.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;
    // A mouse button was down when the first guard began: a press is being handled.
    bool pressing = false;
    bool dropped = false;
    // A dropped click's press, still on its way to the control clicked, and its
    // release: dropped as they come.
    QPointer<QWidget> dropWindow;
    bool dropPress = false;
    bool dropRelease = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Posted events are not spontaneous, so the events reposted at the end pass through
        // instead of being held again.
        if (!watched->isWidgetType() || !event->spontaneous())
            return false;
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick)
            return false;
        QWidget *w = static_cast<QWidget *>(watched)->window();
        if (depth == 0)
            return dropping(w, t);
        // Events for other windows, such as a message box the rule shows, pass untouched.
        if (!window || w != window)
            return false;
        held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    bool dropping(const QWidget *w, QEvent::Type t)
    {
        if (!dropWindow || w != dropWindow)
            return false;
        // Only one press is eaten: the one that started the check.
        if (t == QEvent::MouseButtonPress && dropPress) {
            dropPress = false;
            return true;
        }
        // Releases and double clicks are eaten until the release that leaves every button up.
        if (t != QEvent::MouseButtonPress && dropRelease) {
            // The click ends with the release that leaves no button down.
            if (t == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton)
                dropRelease = false;
            return true;
        }
        return false;
    }
};

ClickHold *hold()
{
    static QPointer<ClickHold> installed;
    if (!installed && qApp) {
        installed = new ClickHold(qApp);
        qApp->installEventFilter(installed);
    }
    return installed;
}

} // namespace

ClickGuard::ClickGuard(QWidget *window)
{
    ClickHold *h = hold();
    if (!h)
        return;
    // Inner guards only count up, so the window and the pressing flag come from the outermost
    // guard.
    if (h->depth++ == 0) {
        h->window = window ? window->window() : nullptr;
        h->pressing = QGuiApplication::mouseButtons() != Qt::NoButton;
        h->dropped = false;
    }
}

void ClickGuard::dropClick()
{
    if (ClickHold *h = hold())
        h->dropped = true;
}

ClickGuard::~ClickGuard()
{
    ClickHold *h = hold();
    if (!h || h->depth == 0 || --h->depth > 0)
        return;
    // The list is emptied in both branches; in the dropped case the unique_ptrs delete the held
    // events.
    auto held = std::exchange(h->held, {});
    if (h->dropped) {
        if (h->pressing) {
            h->dropWindow = h->window;
            // The press being handled comes next, before the loop runs again.
            h->dropPress = true;
            h->dropRelease = QGuiApplication::mouseButtons() != Qt::NoButton;
            // If the press does not come before the loop runs again, the queued reset clears the
            // flag so that a later real press is not eaten.
            QMetaObject::invokeMethod(h, [h] { h->dropPress = false; }, Qt::QueuedConnection);
        }
    } else {
        for (auto &[receiver, event] : held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }
    h->window = nullptr;
}

} // namespace ui
