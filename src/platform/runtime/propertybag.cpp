/*
 * Keeps a control's settings as an ordered list of name/value pairs, found by a linear,
 * case-insensitive search on the trimmed name. WriteProperty drops an entry equal to the writer's
 * default, so ReadProperty then returns the reader's default.
 */
#include "platform/runtime/propertybag.h"

namespace vb {

// A repeated name, in any letter case, overwrites the earlier value and keeps the earlier position
// and spelling.
PropertyBag::PropertyBag(std::initializer_list<Entry> entries)
{
    for (const Entry &e : entries) {
        const int i = indexOf(e.first);
        if (i >= 0)
            entries_[size_t(i)].second = e.second;
        else
            entries_.push_back(e);
    }
}

int PropertyBag::indexOf(const QString &name) const
{
    const QString n = name.trimmed();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool PropertyBag::sameValue(const Variant &a, const Variant &b)
{
    // Empty and Null match only the same kind. A text never equals a number, so "5" and 5 differ,
    // and any other pair is unequal.
    if (a.isEmpty() || b.isEmpty() || a.isNull() || b.isNull())
        return a.type() == b.type();
    if (a.isString() || b.isString())
        return a.isString() && b.isString() && a.rawString() == b.rawString();
    if (a.isNumericType() && b.isNumericType())
        return a.toDouble() == b.toDouble();
    return false;
}

Variant PropertyBag::ReadProperty(const QString &name, const Variant &defaultValue) const
{
    const int i = indexOf(name);
    return i >= 0 ? entries_[size_t(i)].second : defaultValue;
}

void PropertyBag::WriteProperty(const QString &name, const Variant &value, const Variant &defaultValue)
{
    const int i = indexOf(name);
    const bool store = defaultValue.isEmpty() || !sameValue(value, defaultValue);
    if (!store) {
        if (i >= 0)
            entries_.erase(entries_.begin() + i);
        return;
    }
    if (i >= 0)
        entries_[size_t(i)].second = value;
    else
        entries_.emplace_back(name.trimmed(), value);
}

bool PropertyBag::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const Entry &e : entries_)
        out << e.first;
    return out;
}

} // namespace vb
