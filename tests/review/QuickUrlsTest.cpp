/*
 * Checks how one web address is judged and then written into a listing field of an app's locales.
 * The first tests run tables of plain strings through validation, field status, tool tips and the
 * list of results, and need no store. The later ones start from three saved locales, apply an
 * address at a fixed time and read the outcome from the records: value, update time, unpushed
 * state and whether the context still has changes. Where a save has to fail, the base fixture's
 * trigger refuses it, and that trigger must be dropped before a later apply can save.
 */
#include "review/QuickUrls.h"

#include "review/ConsistencyLinter.h"
#include "review/ReviewToolsFixture.h"

#include <gtest/gtest.h>

namespace {

using reviewtools::ReviewToolsTest;
using quickurls::Tone;

// Both warnings are spelled out in full and compared as whole strings, so a change to the wording
// shown to the user has to be made here too.
const QString kScheme = QStringLiteral("Must start with https:// — App Store Connect rejects URLs without a scheme.");
const QString kParse = QStringLiteral("Doesn't parse as a URL.");

TEST(QuickUrlsRulesTest, AnAddressNeedsAnHttpSchemeAndMustParse)
{
    const struct {
        const char* text;
        // An empty optional means no warning, which is a different result from a warning with
        // empty text.
        std::optional<QString> warning;
    } cases[] = {
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"https://example.com/privacy", std::nullopt},
        {"http://example.com", std::nullopt},
        {"HTTPS://Example.com/Support", std::nullopt},
        {"  https://example.com  ", std::nullopt},
        {"example.com/privacy", kScheme},
        {"ftp://example.com", kScheme},
        {"https:/example.com", kScheme},
        {"https://exa mple.com", kParse},
        {"https://[::1/x", kParse},
        {"https://example.com/%zz", kParse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quickurls::validate(QString::fromUtf8(c.text)), c.warning) << c.text;
}

// Values are compared after trimming, and blank ones count as not set. Different values take
// precedence over missing ones: a, b and an empty value give "2 different values", not "Set on 2
// of 3". The number counts distinct values, so a, b, c, a gives 3 although four locales are set.
TEST(QuickUrlsRulesTest, TheStatusSaysHowUniformAFieldIs)
{
    const QString a = QStringLiteral("https://a.example.com");
    const QString b = QStringLiteral("https://b.example.com");
    const struct {
        QStringList values;
        const char* text;
        Tone tone;
    } cases[] = {
        {{QString(), QString(), QString()}, "Not set anywhere", Tone::secondary},
        {{QStringLiteral("  "), QString()}, "Not set anywhere", Tone::secondary},
        {{a, a, QString()}, "Set on 2 of 3 — apply to fill the rest", Tone::orange},
        {{a, a, a, a, a}, "Same on every locale", Tone::green},
        {{a, a + u' ', u'\t' + a}, "Same on every locale", Tone::green},
        {{a, b, QString()}, "2 different values — apply to make them match", Tone::orange},
        {{a, b, QStringLiteral("https://c.example.com"), a}, "3 different values — apply to make them match",
         Tone::orange},
    };
    for (const auto& c : cases) {
        const quickurls::Status status = quickurls::fieldStatus(c.values);
        EXPECT_EQ(status.text, QString::fromUtf8(c.text)) << c.values.join(u'|').toStdString();
        EXPECT_EQ(status.tone, c.tone) << c.text;
    }
}

// The tool tip has three states: nothing typed, a format warning, and ready. One valid address
// among blanks is enough to be ready, while a single warning holds back the whole pass even when
// another field is fine.
TEST(QuickUrlsRulesTest, ApplyAllThreeSaysWhatHoldsItBack)
{
    const struct {
        QStringList texts;
        bool anyValue;
        bool anyWarning;
        const char* toolTip;
    } cases[] = {
        {{QString(), QStringLiteral("  "), QString()}, false, false, "Type at least one URL above to enable this."},
        {{QStringLiteral("https://x.com"), QString(), QString()}, true, false,
         "Apply each non-empty URL above to every locale in one pass."},
        {{QStringLiteral("https://x.com"), QStringLiteral("x.com"), QString()}, true, true,
         "Fix the format warning before applying all three."},
    };
    for (const auto& c : cases) {
        // The two predicates are checked beside the tool tip so that the text can't drift from the
        // conditions it explains.
        EXPECT_EQ(quickurls::hasAnyValue(c.texts), c.anyValue) << c.toolTip;
        EXPECT_EQ(quickurls::hasAnyWarning(c.texts), c.anyWarning) << c.toolTip;
        EXPECT_EQ(quickurls::applyAllToolTip(c.texts), QString::fromUtf8(c.toolTip));
    }
}

// A field's own Apply needs only a text; a format warning blocks "Apply all three" alone.
TEST(QuickUrlsRulesTest, AFieldsOwnApplyNeedsOnlyAText)
{
    const struct {
        const char* text;
        bool applies;
        bool warns;
    } cases[] = {
        {"https://tides.example.com/privacy", true, false}, {" HTTP://tides.example.com ", true, false},
        {"tides.example.com/privacy", true, true},          {"ftp://tides.example.com", true, true},
        {"https://exa mple.com", true, true},               {"  ", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(quickurls::canApply(text), c.applies) << c.text;
        EXPECT_EQ(quickurls::validate(text).has_value(), c.warns) << c.text;
        // A list of one text must give the same answer as validating that text directly, which
        // ties the check over several fields to the check of one.
        EXPECT_EQ(quickurls::hasAnyWarning({text}), c.warns) << c.text;
    }
}

// Recording a result drops the earlier one with the same field label and appends the new one. Here
// p1, s1, p2 becomes s1, p2, since p1 and p2 both belong to the Privacy Policy URL.
TEST(QuickUrlsRulesTest, AFieldKeepsOneResultLineTheNewestAtTheEnd)
{
    QList<quickurls::ApplyResult> results;
    quickurls::recordResult(results, QStringLiteral("Privacy Policy URL"), QStringLiteral("p1"), false);
    quickurls::recordResult(results, QStringLiteral("Support URL"), QStringLiteral("s1"), false);
    quickurls::recordResult(results, QStringLiteral("Privacy Policy URL"), QStringLiteral("p2"), true);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].message, QStringLiteral("s1"));
    EXPECT_EQ(results[1].message, QStringLiteral("p2"));
    EXPECT_TRUE(results[1].isError);
    // Ids must differ between entries, so that two results in the list can be told apart.
    EXPECT_NE(results[0].id, results[1].id);
}

// Gives each test one app with en-US, de-DE and fr-FR, held in locales in that order. The tests
// address them by index, so index 0 is the primary locale and the order must not change.
class QuickUrlsTest : public ReviewToolsTest {
protected:
    void SetUp() override
    {
        ReviewToolsTest::SetUp();
        app = addApp(QStringLiteral("100"));
        for (const char* code : {"en-US", "de-DE", "fr-FR"})
            locales.append(addLocale(app, QString::fromLatin1(code)));
        // Saved here so that a later check for pending changes sees just what the test itself did.
        ctx().save();
    }

    // Sets the support address of each locale by position and makes the result the baseline, so no
    // locale starts out unpushed. The list must not be longer than locales. Update times stay at
    // pulledAt(), which the tests rely on to see which locales an apply wrote.
    void setSupport(const QStringList& values)
    {
        for (qsizetype i = 0; i < values.size(); ++i)
            locales[i]->setSupportUrl(values[i]);
        for (Localization* loc : locales)
            loc->markSynced();
        ctx().save();
    }

    // Three days after pulledAt(), so the two stamps can't be confused.
    QDateTime applyTime() const { return QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC); }

    AppRecord* app = nullptr;
    QList<Localization*> locales;
};

TEST_F(QuickUrlsTest, ApplyWritesTheTrimmedValueIntoEveryLocaleThatDiffers)
{
    const QString url = QStringLiteral("https://example.com/support");
    // The first locale differs by a trailing space alone. The status trims and counts it as set,
    // giving 2 of 3, but the apply compares the stored text and rewrites it. With the empty third
    // locale that makes two changes.
    setSupport({url + u' ', url, QString()});
    EXPECT_EQ(quickurls::fieldStatus(quickurls::fieldValues(*app, ListingField::supportUrl)).text,
              QStringLiteral("Set on 2 of 3 — apply to fill the rest"));

    const quickurls::Applied applied =
        quickurls::applyToAllLocales(*app, ListingField::supportUrl, QStringLiteral("  ") + url + u'\t', ctx(), applyTime());
    EXPECT_EQ(applied.changed, 2);
    EXPECT_EQ(quickurls::resultMessage(QStringLiteral("Support URL"), applied),
              QStringLiteral("Support URL → 2 locales."));
    // The apply saves by itself; the test never calls save() after it.
    EXPECT_FALSE(ctx().hasChanges());
    for (Localization* loc : locales)
        EXPECT_EQ(loc->supportUrl(), url) << loc->locale().toStdString();
    EXPECT_EQ(locales[0]->updatedAt(), applyTime());
    // The locale that already held the address keeps its old stamp, so an apply doesn't make
    // untouched locales look edited.
    EXPECT_EQ(locales[1]->updatedAt(), pulledAt());
    EXPECT_EQ(locales[2]->updatedAt(), applyTime());
    // Baselines stay, so the rewritten locales go out with the next push.
    EXPECT_TRUE(locales[0]->isSupportUrlDirty());
    EXPECT_FALSE(locales[1]->isSupportUrlDirty());
    EXPECT_EQ(locales[2]->baseline(ListingField::supportUrl), QString());
    EXPECT_EQ(locales[0]->privacyPolicyUrl(), QString());

    // One locale is changed again to reach the singular form of the message.
    locales[1]->setSupportUrl(QStringLiteral("https://old.example.com"));
    const quickurls::Applied one = quickurls::applyToAllLocales(*app, ListingField::supportUrl, url, ctx(), applyTime());
    EXPECT_EQ(quickurls::resultMessage(QStringLiteral("Support URL"), one), QStringLiteral("Support URL → 1 locale."));
}

TEST_F(QuickUrlsTest, AnAlreadyUniformFieldChangesNothingAndStillSaves)
{
    const QString url = QStringLiteral("https://example.com/support");
    setSupport({url, url, url});
    EXPECT_EQ(quickurls::fieldStatus(quickurls::fieldValues(*app, ListingField::supportUrl)).tone, Tone::green);
    app->setAppBrief(QStringLiteral("typed a moment ago"));  // pending, and saved by the apply

    // With no locale to change, the apply must still save. The brief set above is the pending
    // change that proves it: hasChanges() would stay true if the save were skipped when changed is
    // 0.
    const quickurls::Applied applied = quickurls::applyToAllLocales(*app, ListingField::supportUrl, url, ctx(), applyTime());
    EXPECT_EQ(applied.changed, 0);
    EXPECT_EQ(quickurls::resultMessage(QStringLiteral("Support URL"), applied),
              QStringLiteral("Support URL: already uniform — nothing to change."));
    EXPECT_FALSE(ctx().hasChanges());
    for (Localization* loc : locales)
        EXPECT_EQ(loc->updatedAt(), pulledAt());
}

// Two addresses that differ only in their Unicode form are two values to the status and to the linter, so
// Apply makes them one.
TEST_F(QuickUrlsTest, AddressesThatDifferOnlyInUnicodeFormAreTwoValuesAndApplyMakesThemOne)
{
    // Both spell the same accented letter, once as the single code point U+00E9 and once as "e"
    // followed by the combining accent U+0301. They look alike on screen but differ as strings.
    const QString composed = QStringLiteral("https://example.com/caf\u00E9");
    const QString decomposed = QStringLiteral("https://example.com/cafe\u0301");
    setSupport({composed, decomposed, composed});
    const auto status = [this] {
        return quickurls::fieldStatus(quickurls::fieldValues(*app, ListingField::supportUrl)).text;
    };
    EXPECT_EQ(status(), QStringLiteral("2 different values — apply to make them match"));
    EXPECT_TRUE(ConsistencyLinter::urlDivergence(*app, ListingField::supportUrl, QStringLiteral("Support URL")));

    const quickurls::Applied applied =
        quickurls::applyToAllLocales(*app, ListingField::supportUrl, composed, ctx(), applyTime());
    EXPECT_EQ(quickurls::resultMessage(QStringLiteral("Support URL"), applied),
              QStringLiteral("Support URL → 1 locale."));
    EXPECT_EQ(locales[1]->supportUrl(), composed);
    EXPECT_EQ(status(), QStringLiteral("Same on every locale"));
    EXPECT_FALSE(ConsistencyLinter::urlDivergence(*app, ListingField::supportUrl, QStringLiteral("Support URL")));
}

TEST_F(QuickUrlsTest, AFailedSaveIsReportedWithTheStoresTextAndTheWritesStayPending)
{
    refuseSaves(QStringLiteral("Localization"), QStringLiteral("UPDATE"));
    const QString url = QStringLiteral("https://example.com/privacy");
    const quickurls::Applied applied =
        quickurls::applyToAllLocales(*app, ListingField::privacyPolicyUrl, url, ctx(), applyTime());
    // The count covers the locales changed in memory, so it is 3 even though the store took none
    // of them.
    EXPECT_EQ(applied.changed, 3);
    ASSERT_TRUE(applied.saveFailure);
    const QString message = quickurls::resultMessage(QStringLiteral("Privacy Policy URL"), applied);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Privacy Policy URL: couldn't save — "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("disk is full"))) << message.toStdString();
    EXPECT_TRUE(ctx().hasChanges());
    // Lifted before the second apply, whose save carries both its own marketing address and the
    // privacy address left pending.
    allowSaves();

    // The next apply (of any field) saves what the failed one left.
    quickurls::applyToAllLocales(*app, ListingField::marketingUrl, QStringLiteral("https://example.com"), ctx(),
                                 applyTime());
    // Reading through a reopened store shows what was written, not what the earlier objects hold
    // in memory.
    reopen();
    for (Localization* loc : ctx().fetch<Localization>())
        EXPECT_EQ(loc->privacyPolicyUrl(), url);
}

// A dash stands in for a missing value in two cases: the primary locale exists but its field is
// empty, and the primary locale is set to a code, pt-BR here, for which the app has no
// localization.
TEST_F(QuickUrlsTest, TheCurrentLineShowsThePrimaryLocalesValue)
{
    locales[0]->setMarketingUrl(QStringLiteral("https://example.com"));
    EXPECT_EQ(quickurls::currentLine(*app, ListingField::marketingUrl),
              QStringLiteral("Current (primary en-US): https://example.com"));
    EXPECT_EQ(quickurls::currentLine(*app, ListingField::supportUrl), QStringLiteral("Current (primary en-US): —"));
    app->setPrimaryLocale(QStringLiteral("pt-BR"));
    EXPECT_EQ(quickurls::currentLine(*app, ListingField::marketingUrl), QStringLiteral("Current (primary pt-BR): —"));
}

} // namespace
