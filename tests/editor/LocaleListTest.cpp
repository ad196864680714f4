/*
 * Checks the order of an app's locales and the filter that narrows the list. Sorting puts the
 * primary first and the rest by English name; the filter then applies the search and the issues
 * switch, with the set of locales needing attention passed in by the caller. A pinned locale
 * overrides both.
 */
#include "editor/LocaleFilter.h"
#include "editor/LocaleOrder.h"
#include "editor/EditorFixture.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using editortest::addApp;
using editortest::addLocales;
using editortest::codesOf;

class LocaleListTest : public testsupport::StoreTest {};

TEST_F(LocaleListTest, ThePrimaryComesFirstThenEnglishNamesByCodePoint)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    addLocales(ctx(), app, {"ja", "xx-YY", "zh-Hant", "de-DE", "en-US", "zh-Hans", "fr-FR"});
    // French (France), German (Germany), Japanese, Chinese (Simplified) before (Traditional); the code with no
    // English name starts in lower case and so comes after every name.
    EXPECT_EQ(codesOf(localeorder::sorted(*app)),
              QStringList({"en-US", "zh-Hans", "zh-Hant", "fr-FR", "de-DE", "ja", "xx-YY"}));

    // Nothing is added or sorted again by hand: the next call must pick up the new primary by
    // itself.
    app->setPrimaryLocale(QStringLiteral("ja"));  // read when sorting
    EXPECT_EQ(codesOf(localeorder::sorted(*app)).first(), QStringLiteral("ja"));
}

TEST_F(LocaleListTest, EqualNamesKeepTheirStoredOrder)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    const QList<Localization*> added = addLocales(ctx(), app, {"de-DE", "de_DE", "de-DE"});
    // All three codes share one English name, and comparing pointers tells the two de-DE rows
    // apart, so only a stable sort passes.
    EXPECT_EQ(localeorder::sorted(*app), added);
    EXPECT_FALSE(localeorder::isBefore(QStringLiteral("de-DE"), QStringLiteral("de_DE"), QStringLiteral("en-US")));
    EXPECT_TRUE(localeorder::isBefore(QStringLiteral("ja"), QStringLiteral("de-DE"), QStringLiteral("ja")));
    // The primary must not come before itself, or the comparison would not be the strict ordering
    // that standard sorts require.
    EXPECT_FALSE(localeorder::isBefore(QStringLiteral("ja"), QStringLiteral("ja"), QStringLiteral("ja")));
}

TEST_F(LocaleListTest, SearchMatchesCodesAndEnglishNamesAndKeepsThePrimary)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    addLocales(ctx(), app, {"en-US", "es-ES", "es-MX", "de-DE", "sv-SE", "fr-FR", "ja"});
    struct Case {
        const char* query;
        QStringList shown;
        bool filtering;
    };
    // The query is trimmed and matched without regard to case. Spanish (Mexico) sorts before
    // Spanish (Spain), hence es-MX first. A query of blanks alone trims to nothing and filters
    // nothing.
    const Case cases[] = {
        {"  DE  ", {"en-US", "de-DE", "sv-SE"}, true},  // the code de-DE, and Swe*de*n in Swedish (Sweden)
        {"spanish", {"en-US", "es-MX", "es-ES"}, true},
        {"nothing like it", {"en-US"}, true},
        {" \t ", {"en-US", "fr-FR", "de-DE", "ja", "es-MX", "es-ES", "sv-SE"}, false},
    };
    for (const Case& c : cases) {
        LocaleFilter filter;
        filter.setSearchQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(codesOf(filter.visible(*app, {})), c.shown) << c.query;
        EXPECT_EQ(filter.isFiltering(), c.filtering) << c.query;
    }
}

TEST_F(LocaleListTest, TheIssuesSwitchAndThePinnedLocale)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    addLocales(ctx(), app, {"en-US", "de-DE", "ja"});
    LocaleFilter filter;
    filter.needsAttentionOnly = true;
    EXPECT_TRUE(filter.isFiltering());
    EXPECT_EQ(codesOf(filter.visible(*app, {})), QStringList({"en-US"}));
    EXPECT_EQ(codesOf(filter.visible(*app, {"ja"})), QStringList({"en-US", "ja"}));
    filter.setSearchQuery(QStringLiteral("german"));
    // The two conditions are combined: ja has an issue but is not German, so it drops out, while
    // the primary stays without meeting either.
    EXPECT_EQ(codesOf(filter.visible(*app, {"ja", "de-DE"})), QStringList({"en-US", "de-DE"}));

    filter.pinnedLocale = QStringLiteral("ja");  // no search, no switch, no primary
    EXPECT_EQ(codesOf(filter.visible(*app, {})), QStringList({"ja"}));
    // The pin is compared by exact case, and a pin that matches nothing leaves the list empty
    // without falling back to the primary.
    filter.pinnedLocale = QStringLiteral("JA");
    EXPECT_TRUE(filter.visible(*app, {"ja"}).isEmpty());
}

} // namespace
