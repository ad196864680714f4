/*
 * Checks how two locales of one app are set side by side: which pair is chosen at first, how the
 * locales are ordered, when the sides can be swapped, and when two texts count as equal. Tests on
 * the fixture build apps with empty listings in a store, because seeding and sorting read an app's
 * localizations. The LocaleComparisonRulesTest ones work on plain values and need no store.
 */
#include "locales/LocaleComparison.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using localecomparison::Pair;

class LocaleComparisonTest : public testsupport::StoreTest {
protected:
    // Stores an app and one empty listing for each code, in the order given. The primary need not
    // be among the codes, which lets a test build an app that lacks its primary listing. The store
    // takes over the records, so callers must not delete the returned pointer.
    AppRecord* makeApp(const QString& primary, const QStringList& codes)
    {
        // The counter keeps ids distinct when one test makes several apps: the first gets id 11
        // and com.example.app1, the second 12 and com.example.app2.
        auto* app = ctx().insert(std::make_unique<AppRecord>(
            QStringLiteral("1%1").arg(apps + 1), QStringLiteral("com.example.app%1").arg(apps + 1),
            QStringLiteral("Atlas"), primary, std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
            QDateTime::currentDateTimeUtc()));
        ++apps;
        for (const QString& code : codes) {
            auto* loc = ctx().insert(std::make_unique<Localization>(code, QString(), QString(), QString(), QString(),
                                                                    QString(), QString(), std::nullopt, std::nullopt,
                                                                    QDateTime::currentDateTimeUtc()));
            // The link is what makes the listing appear among the app's localizations; without it
            // there would be nothing to sort or seed from.
            loc->setApp(app);
        }
        return app;
    }
    static QStringList order(const AppRecord& app)
    {
        QStringList codes;
        for (const Localization* loc : localecomparison::sortedLocalizations(app))
            codes << loc->locale();
        return codes;
    }
    // Starts at 0 for each test, as GoogleTest builds a new fixture object every time.
    int apps = 0;
};

TEST_F(LocaleComparisonTest, SeedsThePrimaryOnTheLeftAndTheFirstOtherOnTheRight)
{
    struct Case {
        QString primary;
        QStringList codes;
        Pair seeded;
    };
    // With no listings both sides stay empty, and a single listing fills both. In the third case
    // the primary has no listing yet still goes on the left. The right side is de-DE although
    // fr-FR was added first, because the choice follows the sorted order.
    const QList<Case> cases{
        {QStringLiteral("en-US"), {}, {}},
        {QStringLiteral("en-US"), {QStringLiteral("en-US")}, {QStringLiteral("en-US"), QStringLiteral("en-US")}},
        {QStringLiteral("en-US"), {QStringLiteral("fr-FR"), QStringLiteral("de-DE")},
         {QStringLiteral("en-US"), QStringLiteral("de-DE")}},
        {QStringLiteral("en-US"), {QStringLiteral("fr-FR"), QStringLiteral("en-US"), QStringLiteral("de-DE")},
         {QStringLiteral("en-US"), QStringLiteral("de-DE")}},
    };
    for (const Case& c : cases) {
        const AppRecord* app = makeApp(c.primary, c.codes);
        EXPECT_EQ(localecomparison::seeded(*app), c.seeded) << c.codes.join(u',').toStdString();
    }
}

TEST_F(LocaleComparisonTest, KeepsCodesAlreadyChosen)
{
    const AppRecord* app = makeApp(QStringLiteral("en-US"), {QStringLiteral("en-US"), QStringLiteral("de-DE")});
    // Only the empty side is filled, and with a code that differs from the chosen one: de-DE on
    // the left leaves en-US for the right.
    EXPECT_EQ(localecomparison::seeded(*app, {QStringLiteral("de-DE"), QString()}),
              (Pair{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
    // A chosen code is kept even when the app has no listing for it, as with ja here.
    EXPECT_EQ(localecomparison::seeded(*app, {QString(), QStringLiteral("ja")}),
              (Pair{QStringLiteral("en-US"), QStringLiteral("ja")}));
}

TEST_F(LocaleComparisonTest, ListsThePrimaryFirstThenTheOthersByCodePoint)
{
    // By code point alone en-US would come fourth, so its first place shows the primary rule.
    // de-DE precedes de-at because capital D (U+0044) sorts before small a (U+0061); an order that
    // ignores case would reverse them.
    const AppRecord* app = makeApp(QStringLiteral("en-US"), {QStringLiteral("fr-FR"), QStringLiteral("en-GB"),
                                                              QStringLiteral("de-DE"), QStringLiteral("en-US"),
                                                              QStringLiteral("de-at")});
    EXPECT_EQ(order(*app), (QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("de-at"),
                                        QStringLiteral("en-GB"), QStringLiteral("fr-FR")}));
}

TEST_F(LocaleComparisonTest, SwapsOnlyWithBothCodes)
{
    const Pair pair{QStringLiteral("en-US"), QStringLiteral("de-DE")};
    EXPECT_EQ(localecomparison::swapped(pair), (Pair{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
    EXPECT_EQ(localecomparison::swapped(localecomparison::swapped(pair)), pair);
    // Only emptiness matters here: codes that belong to no known locale can still be swapped.
    EXPECT_TRUE(localecomparison::canSwap({QStringLiteral("xx"), QStringLiteral("yy")}));
    EXPECT_FALSE(localecomparison::canSwap({QStringLiteral("en-US"), QString()}));
    EXPECT_FALSE(localecomparison::canSwap({QString(), QStringLiteral("en-US")}));
}

// Compared as the store gets them: canonically equal texts match, and so do two texts in which nothing reads, which
// are both shown as none; nothing else is folded.
TEST(LocaleComparisonRulesTest, MatchesWhatTheStoreGetsUnderCanonicalEquivalenceOnly)
{
    struct Case {
        QString left, right;
        bool match;
    };
    // Invisible characters are ignored only when nothing else reads: a lone space equals an empty
    // text, but a trailing space or U+200B after Maps makes a difference.
    const QList<Case> cases{
        {QStringLiteral("Caf\u00E9"), QStringLiteral("Cafe\u0301"), true},
        {QString(), QString(), true},
        {QStringLiteral("Maps"), QStringLiteral("Maps "), false},
        {QStringLiteral("Maps"), QStringLiteral("maps"), false},
        {QStringLiteral("https://example.com"), QStringLiteral("https://example.com/"), false},
        {QString(), QStringLiteral(" "), true},
        {QStringLiteral("Maps"), QStringLiteral("Maps\u200B"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localecomparison::matches(ListingField::title, c.left, c.right), c.match)
            << (c.left + QStringLiteral(" | ") + c.right).toStdString();
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        EXPECT_TRUE(localecomparison::matches(ListingField::subtitle, blank.text, QString())) << blank.name;
        EXPECT_TRUE(localecomparison::matches(ListingField::keywords, testsupport::blankKeywordList(), blank.text))
            << blank.name;
        // Guards the other direction: a blank text must not match one that can be read.
        EXPECT_FALSE(localecomparison::matches(ListingField::subtitle, blank.text, QStringLiteral("Maps")))
            << blank.name;
    }
}

TEST(LocaleComparisonRulesTest, RowsAreTheNineAppStoreTextsWithTheirBudgets)
{
    QStringList rows;
    // Joining label and budget into one string lets a single comparison check the order, the
    // wording and the limits of all rows.
    for (const localecomparison::Row& row : localecomparison::rows())
        rows << QStringLiteral("%1 %2").arg(QString::fromLatin1(row.label)).arg(localecomparison::budgetOf(row));
    EXPECT_EQ(rows, (QStringList{"Title 30", "Subtitle 30", "Keywords 100", "Promo 170", "Description 4000",
                                 "What's new 4000", "Privacy URL 0", "Marketing URL 0", "Support URL 0"}));
}

TEST(LocaleComparisonRulesTest, PickerEntriesReadFlagAndEnglishName)
{
    EXPECT_EQ(localecomparison::pickerLabel(QStringLiteral("de-DE")), QStringLiteral("🇩🇪  German (Germany)"));
    // With no English name for the language, the code itself is shown, while the flag is still
    // built from the region letters Q and X.
    EXPECT_EQ(localecomparison::pickerLabel(QStringLiteral("qx-QX")), QStringLiteral("🇶🇽  qx-QX"));
}

} // namespace
