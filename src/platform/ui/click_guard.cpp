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

class ClickHold : public QObject {
public:
    using QObject::QObject;

    int depth = 0;
    QPointer<QWidget> window;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (depth == 0 || !window || !watched->isWidgetType() || !event->spontaneous())
            return false;
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick)
            return false;
        if (static_cast<QWidget *>(watched)->window() != window)
            return false;
        held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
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
    if (h->depth++ == 0)
        h->window = window ? window->window() : nullptr;
}

ClickGuard::~ClickGuard()
{
    ClickHold *h = hold();
    if (!h || h->depth == 0 || --h->depth > 0)
        return;
    for (auto &[receiver, event] : std::exchange(h->held, {}))
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    h->window = nullptr;
}

} // namespace ui
