#pragma once
// A window's key preview, as a form that sees its controls' keys first: each key
// press reaches the handler once, as the focused control of the window receives
// it (the window itself when none of its controls has the focus).
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace ui {

class KeyPreview : public QObject {
public:
    // Watches every key press of the application for `window`, from now until it
    // is destroyed.
    KeyPreview(QWidget &window, std::function<void(const QKeyEvent &)> handler);
    ~KeyPreview() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &window_;
    std::function<void(const QKeyEvent &)> handler_;
    // The key press last handled and the control it was handled at: a key that
    // the control does not take travels on to its parents, and those deliveries
    // are the same key, not new ones, wherever the focus went while the key was
    // handled (a modal dialog it opened may leave the focus on the window itself
    // when it closes). Every new key press is announced by its shortcut-override
    // event first, which forgets the last one.
    const QEvent *handled_ = nullptr;
    QPointer<QWidget> handledAt_;
};

} // namespace ui
