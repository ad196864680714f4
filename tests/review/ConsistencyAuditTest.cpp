/*
 * Runs one audit over an app whose listing texts break several rules, then narrows the findings by
 * search text and severity and checks what the list, the counts and the wording report. Findings
 * and link targets come from the last rerun, so a change to the app shows only after another one,
 * while the query and the severity carry over from run to run. The search and the severity filter
 * work together, and totals keep counting findings they hide.
 */
#include "review/ConsistencyAudit.h"

#include "review/LintFixture.h"

#include <gtest/gtest.h>

namespace {

using Severity = ConsistencyLinter::Severity;

class ConsistencyAuditTest : public linttest::LintStoreTest {
protected:
    void SetUp() override
    {
        LintStoreTest::SetUp();
        app = addAuditedApp();
        // Without this run the audit would hold no findings, and a test that edits the app has to
        // repeat it to see the effect.
        audit.rerun(*app);
    }
    // Joins scope and message only, in list order. A hit in a finding's fix or detail therefore
    // shows up as a finding whose text here lacks the searched words.
    QStringList visible() const
    {
        QStringList out;
        for (const ConsistencyAudit::Finding& f : audit.visibleFindings())
            out << f.scope + u' ' + f.message;
        return out;
    }

    AppRecord* app = nullptr;
    // GoogleTest builds a new fixture for each test, so the query and severity start out unset
    // every time.
    ConsistencyAudit audit;
};

TEST_F(ConsistencyAuditTest, SearchMatchesAnyPartOfAFindingCaseAndSurroundingSpacesAside)
{
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"  PROMO  ", {"en-US Promo exceeds 170 chars (180)"}},
        {"fr-fr", {"fr-FR Subtitle exceeds 30 chars (31)", "fr-FR Keyword field underfilled (6/100)"}},
        {"urls", {"URLs Privacy Policy URL diverges across locales (2 distinct values)"}},
        {"backfill", {"en-US Keyword field repeats 1 term already in title/subtitle"}},       // the fix text only
        {"example/fr", {"URLs Privacy Policy URL diverges across locales (2 distinct values)"}},  // the detail
        {"appears untranslated", {"de-DE Title appears untranslated from en-US"}},
        {"title untranslated", {}},  // one term, matched whole
    };
    for (const auto& c : cases) {
        // Each query replaces the one before, so the cases need no reset between them.
        audit.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(visible(), c.expected) << c.query;
        EXPECT_TRUE(audit.isFiltering()) << c.query;
    }
    // The chip counts stay the totals while the search narrows the list.
    EXPECT_EQ(audit.severityCount(Severity::error), 2);
    EXPECT_EQ(audit.severityCount(Severity::warning), 2);
    EXPECT_EQ(audit.severityCount(Severity::info), 3);
}

TEST_F(ConsistencyAuditTest, CountTextAndChips)
{
    EXPECT_EQ(audit.countText(), "7 findings");
    audit.toggleSeverity(Severity::warning);
    EXPECT_EQ(audit.countText(), QString::fromUtf16(u"2 of 7 findings \u00B7 filtered"));
    // One severity is chosen at a time: choosing error replaces warning, and toggling error again
    // below leaves none chosen.
    audit.toggleSeverity(Severity::error);
    EXPECT_EQ(audit.severityFilter(), Severity::error);
    EXPECT_EQ(visible(), (QStringList{"en-US Promo exceeds 170 chars (180)", "fr-FR Subtitle exceeds 30 chars (31)"}));
    audit.toggleSeverity(Severity::error);
    EXPECT_EQ(audit.severityFilter(), std::nullopt);
    EXPECT_FALSE(audit.isFiltering());

    // A search of spaces alone filters nothing.
    audit.setQuery(QStringLiteral("   "));
    EXPECT_FALSE(audit.isFiltering());
    EXPECT_EQ(audit.visibleFindings().size(), 7);

    // The chip and the search survive a run and apply to its findings.
    audit.toggleSeverity(Severity::info);
    audit.setQuery(QStringLiteral("de-de"));
    // Index 1 is the de-DE localization. Its four-letter description adds one info finding, which
    // takes the total from 7 to 8 and the matches for this query and severity to 2.
    app->localizations()[1]->setAppDescription(QStringLiteral("kurz"));
    audit.rerun(*app);
    EXPECT_EQ(visible(), (QStringList{"de-DE Title appears untranslated from en-US",
                                      "de-DE Description is very short (4 chars)"}));
    EXPECT_EQ(audit.countText(), QString::fromUtf16(u"2 of 8 findings \u00B7 filtered"));
    audit.resetFilters();
    EXPECT_EQ(audit.query(), QString());
    EXPECT_EQ(audit.severityFilter(), std::nullopt);

    AppRecord* clean = addApp();
    addLocale(clean, QStringLiteral("en-US"), {.title = QStringLiteral("Tides")});
    ConsistencyAudit one;
    one.rerun(*clean);
    EXPECT_EQ(one.countText(), "0 findings");
    // A 31-character title brings exactly one finding, which the singular wording needs.
    addLocale(clean, QStringLiteral("de-DE"), {.title = QString(31, u't')});
    one.rerun(*clean);
    EXPECT_EQ(one.countText(), "1 finding");
    one.setQuery(QStringLiteral("nothing"));
    // The noun agrees with the total, not with the number shown: 0 of 1 is still "finding".
    EXPECT_EQ(one.countText(), QString::fromUtf16(u"0 of 1 finding \u00B7 filtered"));
}

TEST_F(ConsistencyAuditTest, NoMatchesSaysWhatFilteredEverythingOut)
{
    audit.toggleSeverity(Severity::info);
    audit.setQuery(QStringLiteral("xyz"));
    EXPECT_TRUE(audit.visibleFindings().isEmpty());
    EXPECT_EQ(audit.noMatchesDescription(),
              "No findings match \"xyz\" at this severity. Try a different word, or reset the filters.");
    audit.toggleSeverity(Severity::info);
    EXPECT_EQ(audit.noMatchesDescription(), "No findings match \"xyz\". Try a different word, or reset the filters.");
    audit.setQuery(QStringLiteral("  "));
    // Info was switched off above, so this turns it on again. The text quotes the query as typed,
    // even two spaces, and is given although info findings are still listed.
    audit.toggleSeverity(Severity::info);
    EXPECT_EQ(audit.noMatchesDescription(),
              "No findings match \"  \" at this severity. Try a different word, or reset the filters.");
    // Drops the query but keeps the severity, so the advice turns to clearing that filter.
    audit.clearSearch();
    EXPECT_EQ(audit.noMatchesDescription(), "Nothing at this severity. Clear the filter to see everything.");
}

TEST_F(ConsistencyAuditTest, OnlyTheAppsLocalesAtTheLastRunAreLinks)
{
    EXPECT_TRUE(audit.isLink(QStringLiteral("de-DE")));
    EXPECT_FALSE(audit.isLink(ConsistencyLinter::urlScope()));
    EXPECT_EQ(ConsistencyAudit::linkToolTip(QStringLiteral("de-DE")), "Open German (Germany) in Markets to fix this.");
    // A locale code with no known display name appears in the tooltip as it is.
    EXPECT_EQ(ConsistencyAudit::linkToolTip(QStringLiteral("qq-ZZ")), "Open qq-ZZ in Markets to fix this.");
    // Until the next run the list stays as it was, links included.
    app->localizations()[1]->setLocale(QStringLiteral("de-AT"));
    EXPECT_TRUE(audit.isLink(QStringLiteral("de-DE")));
    // The new run takes the locales afresh, so the renamed one becomes a link and its old code
    // stops being one.
    audit.rerun(*app);
    EXPECT_FALSE(audit.isLink(QStringLiteral("de-DE")));
    EXPECT_TRUE(audit.isLink(QStringLiteral("de-AT")));
}

} // namespace
