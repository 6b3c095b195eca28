// A quantity as a clerk types it, under the regional settings: the thousands
// separator only between whole groups of three digits, the decimal separator
// once, nothing else.
#include "platform/runtime/numtext.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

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

// Quantities summed as their float column holds them: the value nearest their
// exact sum, in any order, never rounded to an amount's four places.
TEST(SumaExacta, TheValueNearestTheExactSumInAnyOrder)
{
    struct Caso {
        std::vector<double> valores;
        double suma;
    };
    const Caso casos[] = {
        {{}, 0.0},
        {{1.23456, 3}, 4.23456},
        {{0.00004}, 0.00004},
        {{7.00005}, 7.00005},
        {{0.000001, 0.000002}, 0.000003},
        {std::vector<double>(10, 0.1), 1.0},
        {{0.1, 0.2}, 0.30000000000000004},   // 0.1 and 0.2 as the column holds them
        {{1e16, 1.0, -1e16}, 1.0},
        {{12, 0.125, 2.3333}, 14.4583},
        {{-2.5, 1.25}, -1.25},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(vb::exactSum(c.valores), c.suma) << c.valores.size();
        std::vector<double> alReves(c.valores.rbegin(), c.valores.rend());
        EXPECT_EQ(vb::exactSum(alReves), c.suma) << c.valores.size();
    }
}
