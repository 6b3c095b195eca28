#pragma once
// PropertyBag: the stored settings of a window control, kept in its host
// window's design as named entries. Names are compared ignoring letter case;
// values keep their type. An entry is written only when its value differs from
// the default the writer names, and an absent entry reads as the default the
// reader names (the two defaults may differ).
#include "platform/runtime/variant.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vb {

class PropertyBag {
public:
    using Entry = std::pair<QString, Variant>;

    PropertyBag() = default;
    // A bag holding these entries as stored (no default is applied).
    PropertyBag(std::initializer_list<Entry> entries);

    // The stored value of `name`, or `defaultValue` when there is none.
    Variant ReadProperty(const QString &name, const Variant &defaultValue = {}) const;
    // Stores `value` under `name` when it differs from `defaultValue` (an Empty
    // default: always); an equal value leaves no entry.
    void WriteProperty(const QString &name, const Variant &value, const Variant &defaultValue = {});

    bool contains(const QString &name) const;
    // Entry names in the order first written.
    QStringList names() const;
    int count() const { return int(entries_.size()); }
    void clear() { entries_.clear(); }

    // Whether two stored values are the same: numbers (and Booleans) by value,
    // texts character by character, Empty and Null only equal to themselves.
    static bool sameValue(const Variant &a, const Variant &b);

private:
    int indexOf(const QString &name) const;
    std::vector<Entry> entries_;
};

} // namespace vb
