/*
 * Checks tab indexes, which count from 0; an index out of range raises error 380. MemoryTabPages
 * checks against its vector, and TabWidgetPages checks against the QTabWidget's count before each
 * call it forwards.
 */
#include "platform/ui/tab_pages.h"

#include "platform/runtime/vberror.h"

#include <QTabWidget>

namespace ui {

namespace {

[[noreturn]] void badTab()
{
    throw vb::VbError(380, QStringLiteral("Invalid property value"), QStringLiteral("TabPages"));
}

} // namespace

MemoryTabPages::Tab &MemoryTabPages::at(int index) const
{
    // The size_t comparison runs only after negatives are rejected.
    if (index < 0 || size_t(index) >= tabs_.size())
        badTab();
    return tabs_[size_t(index)];
}

void TabWidgetPages::check(int index) const
{
    // Every accessor calls this first, so the QTabWidget never gets an index outside its tabs.
    if (index < 0 || index >= t_.count())
        badTab();
}

bool TabWidgetPages::TabVisible(int index) const
{
    check(index);
    return t_.isTabVisible(index);
}

void TabWidgetPages::setTabVisible(int index, bool on)
{
    check(index);
    t_.setTabVisible(index, on);
}

QString TabWidgetPages::TabCaption(int index) const
{
    check(index);
    return t_.tabText(index);
}

void TabWidgetPages::setTabCaption(int index, const QString &caption)
{
    check(index);
    t_.setTabText(index, caption);
}

} // namespace ui
