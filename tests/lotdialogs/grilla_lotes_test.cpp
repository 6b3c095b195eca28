// The grid rules the lot dialogs share: the sum of the quantity column and its
// four-decimal test, the fill from row 1, and a column packed into a list.
#include "lotdialogs/grilla_lotes.h"
#include "platform/runtime/regional.h"
#include "platform/ui/flexgrid.h"

#include <gtest/gtest.h>

namespace {

class GrillaLotes : public ::testing::Test {
protected:
    // The Argentine regional setting makes the comma the decimal separator, so "2,5" reads as 2.5
    // in the sums below.
    void SetUp() override { vb::setRegional(vb::RegionalSettings::spanishArgentina()); }

    // Rebuilds the grid as a header row 0 plus one row per text, written in the given column (1 by
    // default).
    void filas(const QStringList &textos, int col = 1)
    {
        grilla.setCols(2);
        grilla.setRows(int(textos.size()) + 1);
        for (int i = 0; i < textos.size(); ++i)
            grilla.setTextMatrix(i + 1, col, textos[i]);
    }

    vb::RegionalGuard regional;
    ui::FlexGrid grilla;
};

TEST_F(GrillaLotes, SumsTheColumnInTheSystemsNumberFormat)
{
    filas({"2", "", "3"});
    EXPECT_EQ(lotdialogs::SumaColumna(grilla, 1), 5);
    // The third argument 3 leaves row 3 out: 2 plus a blank cell gives 2.
    EXPECT_EQ(lotdialogs::SumaColumna(grilla, 1, 3), 2);
    // An unreadable cell such as "x" adds nothing: 2,5 + 0,25 = 2,75.
    filas({"2,5", "0,25", "x"});
    EXPECT_DOUBLE_EQ(lotdialogs::SumaColumna(grilla, 1), 2.75);
    filas({});
    EXPECT_EQ(lotdialogs::SumaColumna(grilla, 1), 0);
    EXPECT_EQ(lotdialogs::EscribirCantidad(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(lotdialogs::LeerCantidad(lotdialogs::EscribirCantidad(2.5)), 2.5);
}

TEST_F(GrillaLotes, QuantitiesAgreeToFourDecimals)
{
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet it agrees to four decimals, while a difference
    // of 0.0001 already counts.
    EXPECT_TRUE(lotdialogs::MismaCantidad(0.1 + 0.2, 0.3));
    EXPECT_TRUE(lotdialogs::MismaCantidad(5, 5));
    EXPECT_FALSE(lotdialogs::MismaCantidad(5.0001, 5));
    EXPECT_FALSE(lotdialogs::MismaCantidad(4.9999, 5));
}

TEST_F(GrillaLotes, FillsBlankCellsFromRowOne)
{
    // A cell holding only spaces counts as blank and takes row 1's text too.
    filas({"A1", "", "   "});
    lotdialogs::CompletarColumna(grilla, 1);
    EXPECT_EQ(grilla.TextMatrix(2, 1), QStringLiteral("A1"));
    EXPECT_EQ(grilla.TextMatrix(3, 1), QStringLiteral("A1"));
    // With row 1 blank there is nothing to fill from, so the blanks stay and pack as "-".
    filas({"", "L2", ""});
    lotdialogs::CompletarColumna(grilla, 1);
    EXPECT_EQ(lotdialogs::ListaDeColumna(grilla, 1), QStringLiteral("|-|L2|-|"));
}

TEST_F(GrillaLotes, PacksAColumnWithADashForBlanks)
{
    // Packed cells lose their surrounding spaces, and a grid with no data rows packs to an empty
    // string rather than "|".
    filas({" A1 ", "", "A3"});
    EXPECT_EQ(lotdialogs::ListaDeColumna(grilla, 1), QStringLiteral("|A1|-|A3|"));
    filas({});
    EXPECT_EQ(lotdialogs::ListaDeColumna(grilla, 1), QString());
}

} // namespace
