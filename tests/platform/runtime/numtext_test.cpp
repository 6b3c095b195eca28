// A quantity as a clerk types it, under the regional settings: the thousands
// separator only between whole groups of three digits, the decimal separator
// once, nothing else.
#include "platform/runtime/numtext.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(CantidadTipeada, GroupsOfThousandsAndOneDecimalSeparator)
{
    struct Caso {
        const char *texto;
        std::optional<double> argentina, eeuu;
    };
    const Caso casos[] = {
        {"1.234", 1234, 1.234},      {"2,5", 2.5, std::nullopt}, {"0.5", std::nullopt, 0.5},
        {"1.23", std::nullopt, 1.23}, {"12.5", std::nullopt, 12.5}, {"1.234,5", 1234.5, std::nullopt},
        {"1,234.5", std::nullopt, 1234.5}, {"1.234.567", 1234567, std::nullopt}, {"0.500", std::nullopt, 0.5},
        {"1.2345", std::nullopt, 1.2345}, {" 7 ", 7, 7},              {"-3", -3, -3},
        {"+4", 4, 4},                 {",5", 0.5, std::nullopt},     {"00", 0, 0},
        {"", std::nullopt, std::nullopt}, {"-", std::nullopt, std::nullopt}, {"abc", std::nullopt, std::nullopt},
        {"1a2", std::nullopt, std::nullopt}, {"1e3", std::nullopt, std::nullopt}, {"$5", std::nullopt, std::nullopt},
        {"1 234", std::nullopt, std::nullopt}, {"5|", std::nullopt, std::nullopt}, {"1.234,5,6", std::nullopt, std::nullopt},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(vb::parseTypedQuantity(QString::fromLatin1(c.texto), vb::RegionalSettings::spanishArgentina()),
                  c.argentina)
            << c.texto;
        EXPECT_EQ(vb::parseTypedQuantity(QString::fromLatin1(c.texto), vb::RegionalSettings::englishUS()), c.eeuu)
            << c.texto;
    }
}

} // namespace
