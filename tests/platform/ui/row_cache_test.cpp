// The one-row cache of a grid data source, without a grid or a recordset.
#include "platform/ui/row_cache.h"

#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(RowCache, HoldsTheLastRowReadAndReadsEachRowOnce)
{
    ui::RowCache<QString> cache;
    EXPECT_EQ(cache.find(0), nullptr);
    EXPECT_EQ(cache.find(-1), nullptr);   // "no row" is never a hit
    int reads = 0;
    const auto readRow = [&](long row) {
        return [&, row](std::vector<QString> &out) {
            ++reads;
            for (size_t c = 0; c < out.size(); ++c)
                out[c] = QString("r%1c%2").arg(row).arg(c);
        };
    };
    const std::vector<QString> &first = cache.load(7, 3, readRow(7));
    EXPECT_EQ(first, (std::vector<QString>{"r7c0", "r7c1", "r7c2"}));
    ASSERT_NE(cache.find(7), nullptr);
    EXPECT_EQ((*cache.find(7))[2], "r7c2");
    EXPECT_EQ(cache.find(8), nullptr);
    EXPECT_EQ(reads, 1);

    cache.load(8, 2, readRow(8));   // another row replaces the held one
    EXPECT_EQ(cache.find(7), nullptr);
    EXPECT_EQ(cache.find(8)->size(), 2u);
    EXPECT_EQ(cache.row(), 8);

    cache.clear();
    EXPECT_EQ(cache.find(8), nullptr);
    EXPECT_EQ(cache.row(), -1);
}

TEST(RowCache, AFailedReadHoldsNothing)
{
    ui::RowCache<int> cache;
    cache.load(1, 2, [](std::vector<int> &out) { out = {1, 2}; });
    EXPECT_THROW(cache.load(2, 2,
                            [](std::vector<int> &out) {
                                out[0] = 99;
                                throw std::runtime_error("lost link");
                            }),
                 std::runtime_error);
    EXPECT_EQ(cache.find(1), nullptr);   // the row held before is dropped as well
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(cache.row(), -1);
}
