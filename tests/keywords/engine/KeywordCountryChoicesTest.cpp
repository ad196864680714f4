/*
 * Checks the storefront choices in two steps: the fixed list's codes, order and three labels, then
 * the items pickerItems builds around a current value. The first test pins the exact codes, while
 * the second takes the list as its baseline and would hold for a list of another length. A
 * readable value that is not in the list gains one item in front, labelled with the value itself.
 */
#include "keywords/engine/KeywordCountryChoices.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using countrychoices::Choice;

QStringList codes(const QList<Choice>& choices)
{
    QStringList listed;
    for (const Choice& choice : choices)
        listed.append(choice.code);
    return listed;
}

TEST(KeywordCountryChoicesTest, ThirtySixStorefrontsEachLabelledWithItsFlag)
{
    const QList<Choice>& choices = countrychoices::keywordCountryChoices();
    EXPECT_EQ(codes(choices), QStringList({"us", "gb", "ca", "au", "de", "fr", "es", "it", "nl", "se", "no", "dk",
                                           "fi", "pl", "pt", "br", "mx", "ar", "jp", "kr", "cn", "hk", "tw", "sg",
                                           "in", "id", "th", "vn", "ph", "my", "ae", "sa", "tr", "za", "ru", "ua"}));
    EXPECT_EQ(choices.first().label, QStringLiteral("🇺🇸 United States"));
    // Index 30 is "ae", the 31st code above, so a storefront inserted before it moves this check
    // too.
    EXPECT_EQ(choices.at(30).label, QStringLiteral("🇦🇪 UAE"));
    EXPECT_EQ(choices.last().label, QStringLiteral("🇺🇦 Ukraine"));
}

TEST(KeywordCountryChoicesTest, AValueOutsideTheListLeadsAsTheCurrentItem)
{
    const struct {
        const char* current;
        const char* extraLabel;  // null: no extra item
    } cases[] = {
        {"us", nullptr},
        {"US", "US — current"},  // codes compare exactly
        {"xx", "xx — current"},
        {"", nullptr},
        // a value in which nothing reads names no storefront: no item that would show as nothing
        {"\u3164\u3164", nullptr},
        {" \u200B", nullptr},
    };
    const qsizetype storefronts = countrychoices::keywordCountryChoices().size();
    for (const auto& c : cases) {
        const QList<Choice> items = countrychoices::pickerItems(QString::fromUtf8(c.current));
        if (!c.extraLabel) {
            EXPECT_EQ(items, countrychoices::keywordCountryChoices()) << c.current;
            continue;
        }
        // An ASSERT, because first() must not run on an empty list; a failure here also ends the
        // remaining cases.
        ASSERT_EQ(items.size(), storefronts + 1) << c.current;
        EXPECT_EQ(items.first(), (Choice{QString::fromUtf8(c.current), QString::fromUtf8(c.extraLabel)}));
        EXPECT_EQ(items.mid(1), countrychoices::keywordCountryChoices());
    }
}

} // namespace
