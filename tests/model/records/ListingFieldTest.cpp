#include "model/records/ListingField.h"

#include <gtest/gtest.h>

namespace {

TEST(BudgetTest, OnlyATextLongerThanItsBudgetIsOver)
{
    EXPECT_FALSE(budget::isOver(5000, 0));
    EXPECT_FALSE(budget::isOver(4000, 4000));
    EXPECT_TRUE(budget::isOver(4001, 4000));
    EXPECT_EQ(budget::limit(ListingField::videoUrl), 0);
    EXPECT_EQ(budget::limit(ListingField::shortDescription), 80);
}

} // namespace
