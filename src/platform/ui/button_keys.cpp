#include "platform/ui/button_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->isAutoRepeat()
            || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Only the key delivered to the focused button itself: a key that some
        // other control passed up to its parents is not the button's.
        if (!button || !button->isEnabled() || !button->hasFocus() || QApplication::focusWidget() != button)
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installButtonKeys()
{
    static QPointer<ButtonKeys> installed;
    if (installed || !qApp)
        return;
    installed = new ButtonKeys(qApp);
    qApp->installEventFilter(installed);
}

} // namespace ui
