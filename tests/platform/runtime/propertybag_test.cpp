// The stored settings of a window control: names ignore case, values keep their
// type, a value equal to the writer's default leaves no entry, and an absent
// entry reads as the reader's default.
#include "platform/runtime/propertybag.h"

#include <gtest/gtest.h>

using vb::PropertyBag;
using vb::Variant;

TEST(PropertyBag, WritesOnlyWhatDiffersFromTheWrittenDefault)
{
    struct Case {
        const char *name;
        Variant value;
        Variant writtenDefault;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"a Single equal to its default", Variant::single(520), Variant::single(520), false},
        {"a Single against an Integer default of the same value", Variant::single(32), Variant::integer(32), false},
        {"a different number", Variant::single(600), Variant::single(520), true},
        {"a Boolean equal to its default", Variant(true), Variant(true), false},
        {"a Boolean that differs", Variant(false), Variant(true), true},
        {"an empty text against an empty default", Variant(QString()), Variant(QString()), false},
        {"texts differing in letter case", Variant("nuevo"), Variant("NUEVO"), true},
        {"a text against a number", Variant("2"), Variant::integer(2), true},
        {"no default: always written", Variant(false), Variant(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyBag bag;
        bag.WriteProperty("Entry", c.value, c.writtenDefault);
        EXPECT_EQ(bag.contains("entry"), c.stored);
        if (c.stored) {
            EXPECT_EQ(bag.ReadProperty("ENTRY").type(), c.value.type());  // the type is kept
            EXPECT_TRUE(PropertyBag::sameValue(bag.ReadProperty("ENTRY"), c.value));
        }
    }
}

TEST(PropertyBag, ReadsTheStoredValueOrTheReadersDefault)
{
    PropertyBag bag{{"itemheight", Variant::single(600)}, {"NuevoVisible", Variant(false)}};
    EXPECT_EQ(bag.ReadProperty("ItemHeight", Variant::single(520)).toDouble(), 600);
    EXPECT_FALSE(bag.ReadProperty("nuevovisible", Variant(true)).toBool());
    EXPECT_EQ(bag.ReadProperty("ItemGap", Variant::single(30)).toDouble(), 30);  // absent
    EXPECT_TRUE(bag.ReadProperty("Missing").isEmpty());

    // Writing a name again replaces its entry in place; writing its default removes it.
    bag.WriteProperty("ITEMHEIGHT", Variant::single(700), Variant::single(520));
    bag.WriteProperty("Extra", Variant("x"), Variant(QString()));
    EXPECT_EQ(bag.names(), (QStringList{"itemheight", "NuevoVisible", "Extra"}));
    bag.WriteProperty("ItemHeight", Variant::single(520), Variant::single(520));
    EXPECT_EQ(bag.names(), (QStringList{"NuevoVisible", "Extra"}));
    EXPECT_EQ(bag.count(), 2);
}
