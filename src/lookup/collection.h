#pragma once
// Collection: the runtime's list of values that the lookups hand around (the
// names of further columns to return, the returned values, the quantities).
// Items are counted from 1. A variable that holds "no collection" is a null
// CollectionPtr.
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

#include <QList>
#include <memory>

namespace lookup {

class Collection : public vb::Object {
public:
    QString typeName() const override { return QStringLiteral("Collection"); }

    void Add(const vb::Variant &value) { items_.append(value); }
    int Count() const { return int(items_.size()); }
    // 1-based; out of range -> error 5.
    vb::Variant Item(int index) const
    {
        check(index);
        return items_.at(index - 1);
    }
    void Remove(int index)
    {
        check(index);
        items_.removeAt(index - 1);
    }
    void Clear() { items_.clear(); }
    const QList<vb::Variant> &items() const { return items_; }

private:
    void check(int index) const
    {
        if (index < 1 || index > items_.size())
            vb::raise(vb::ErrInvalidProcedureCall, QStringLiteral("Collection"));
    }
    QList<vb::Variant> items_;
};

using CollectionPtr = std::shared_ptr<Collection>;
inline CollectionPtr newCollection() { return std::make_shared<Collection>(); }

} // namespace lookup
