#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "support/BlankTexts.h"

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

// Whatever field holds a text in which nothing reads, the store gets it empty and its budget counts nothing; a
// keyword list is blank when no keyword between its commas reads. Any other text goes and counts byte for byte.
TEST(ListingTextTest, ABlankTextIsSentAndCountedEmptyInEveryField)
{
    for (const ListingField field : listingfield::allCases()) {
        SCOPED_TRACE(listingfield::fieldName(field).toStdString());
        for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
            SCOPED_TRACE(blank.name);
            EXPECT_TRUE(listingfield::isBlank(field, blank.text));
            EXPECT_EQ(listingfield::sentText(field, blank.text), QString());
            EXPECT_EQ(budget::length(field, blank.text), 0);
        }
        // Forty zero-width spaces are longer than a title's budget, yet nothing of them is sent.
        const QString longBlank(40, QChar(0x200B));
        EXPECT_FALSE(budget::isOver(budget::length(field, longBlank), budget::limit(field)));
        const QString filled = QStringLiteral(u"\u200BAtlas\u00AD");
        EXPECT_FALSE(listingfield::isBlank(field, filled));
        EXPECT_EQ(listingfield::sentText(field, filled), filled);
        EXPECT_EQ(budget::length(field, filled), filled.size());
    }
}

TEST(ListingTextTest, AKeywordListOfBlankKeywordsIsBlank)
{
    const struct {
        QString keywords;
        bool blank;
    } cases[] = {
        {testsupport::blankKeywordList(), true},
        {QStringLiteral(","), true},
        {QStringLiteral(u" ,\u3164,,\u0301"), true},
        {QStringLiteral(u"\u200B,maps"), false},
        {QStringLiteral("a,,b"), false},
    };
    // In any other field a comma reads.
    EXPECT_FALSE(listingfield::isBlank(ListingField::subtitle, testsupport::blankKeywordList()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords.toStdString());
        EXPECT_EQ(listingfield::isBlank(ListingField::keywords, c.keywords), c.blank);
        EXPECT_EQ(listingfield::sentText(ListingField::keywords, c.keywords), c.blank ? QString() : c.keywords);
        EXPECT_EQ(budget::length(ListingField::keywords, c.keywords), c.blank ? 0 : c.keywords.size());
    }
}

} // namespace
