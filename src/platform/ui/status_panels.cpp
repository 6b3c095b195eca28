/*
 * Implements two StatusPanels with the same 1-based numbering, each checked by outOfBounds.
 * MemoryStatusPanels keeps key and text pairs in a vector. StatusBarPanels keeps the labels it
 * added to a QStatusBar, using each label's object name as its key.
 */
#include "platform/ui/status_panels.h"

#include "platform/runtime/vberror.h"

#include <QLabel>
#include <QStatusBar>

namespace ui {

namespace {

[[noreturn]] void outOfBounds()
{
    throw vb::VbError(35600, QStringLiteral("Index out of bounds"), QStringLiteral("StatusBar"));
}

} // namespace

MemoryStatusPanels::MemoryStatusPanels(const QStringList &keys)
{
    for (const QString &k : keys)
        panels_.push_back({k, {}});
}

const MemoryStatusPanels::Panel &MemoryStatusPanels::at(int index) const
{
    // With three panels, 1 to 3 are valid; 0 or 4 raise error 35600. Panel 1 is element 0.
    if (index < 1 || index > Count())
        outOfBounds();
    return panels_[size_t(index - 1)];
}

QString MemoryStatusPanels::Key(int index) const { return at(index).key; }
QString MemoryStatusPanels::Text(int index) const { return at(index).text; }
void MemoryStatusPanels::setText(int index, const QString &text) { const_cast<Panel &>(at(index)).text = text; }

QLabel *StatusBarPanels::addPanel(const QString &key, const QString &text)
{
    // The bar is the label's parent and owns it; labels_ only points at it.
    auto *label = new QLabel(text, &bar_);
    label->setObjectName(key);
    bar_.addWidget(label);
    labels_.push_back(label);
    return label;
}

QLabel *StatusBarPanels::at(int index) const
{
    if (index < 1 || index > Count())
        outOfBounds();
    return labels_[size_t(index - 1)];
}

QString StatusBarPanels::Key(int index) const { return at(index)->objectName(); }
QString StatusBarPanels::Text(int index) const { return at(index)->text(); }
void StatusBarPanels::setText(int index, const QString &text) { at(index)->setText(text); }

} // namespace ui
