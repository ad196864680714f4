/*
 * Checks the planner that proposes a new keyword field for one localization. plan takes the
 * keywords of the locale's country, leaves out Low Priority terms and those the title and subtitle
 * already carry, and walks the rest in candidateOrder, adding what still fits in 100 UTF-16 units.
 * It then compares the proposal with the stored field to list added and dropped terms. The tests
 * set texts on the fixture's localization, add keywords with chosen scores and read the plan, so
 * scores must be set with the packing order in mind.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordFieldOptimizer.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
namespace planner = keywordfieldoptimizer;

class KeywordFieldOptimizerTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
        us = addLocale(ctx(), app, QStringLiteral("en-US"));
    }
    // A Good Target keyword of the US storefront (popularity 50, difficulty 40).
    Keyword* good(const QString& term, double popularity = 50)
    {
        // With the same popularity and difficulty the term decides the order, so tests that need a
        // given packing order pass falling popularities.
        return addKeyword(ctx(), app, term, QStringLiteral("us"), false, popularity, 40);
    }
    KeywordOptimizationPlan planFor(Localization* loc)
    {
        // A missing plan fails the test here, and value_or then hands back an empty plan, so the
        // caller's checks run on without reading an empty optional.
        const std::optional<KeywordOptimizationPlan> made = planner::plan(*app, *loc);
        EXPECT_TRUE(made);
        return made.value_or(KeywordOptimizationPlan{});
    }
    static QStringList terms(const QList<IncludedTerm>& included)
    {
        QStringList out;
        for (const IncludedTerm& t : included)
            out.append(t.term);
        return out;
    }

    AppRecord* app = nullptr;
    // Tests change its title, subtitle and keywords after set-up, so planFor has to be called
    // after those changes.
    Localization* us = nullptr;
};

TEST_F(KeywordFieldOptimizerTest, NoPlanWithoutAKeywordOfTheLocalesCountry)
{
    good(QStringLiteral("notes"));
    Localization* de = addLocale(ctx(), app, QStringLiteral("de-DE"));
    // The app does track a keyword, but in us. Without a candidate country match the result is no
    // plan at all, which differs from the empty proposal of the next test.
    EXPECT_EQ(planner::plan(*app, *de), std::nullopt);
    addKeyword(ctx(), app, QStringLiteral("notizen"), QStringLiteral("DE"));  // the country is compared lower-cased
    EXPECT_TRUE(planner::plan(*app, *de));
}

TEST_F(KeywordFieldOptimizerTest, OnlyLowPriorityTermsGiveAnEmptyProposal)
{
    us->setKeywords(QStringLiteral("cheap, Free ,other"));
    addKeyword(ctx(), app, QStringLiteral("cheap"), QStringLiteral("us"), false, 10, 10);
    addKeyword(ctx(), app, QStringLiteral("free"), QStringLiteral("us"), true, 5, 90);  // a favourite too
    // Close below 30 and still Low Priority. It is not in the current field either, so it turns up
    // in none of the lists.
    addKeyword(ctx(), app, QStringLiteral("gratis"), QStringLiteral("us"), false, 29.9, 10);

    const KeywordOptimizationPlan plan = planFor(us);
    EXPECT_EQ(plan.proposedField, QString());
    EXPECT_EQ(plan.proposedLength, 0);
    EXPECT_EQ(plan.budgetSlack, 100);
    EXPECT_TRUE(plan.included.isEmpty());
    EXPECT_TRUE(plan.added.isEmpty());
    // The dropped list holds every term of the old field in the field's own spelling. "other" is
    // in it although nothing tracks that term.
    EXPECT_EQ(plan.dropped, (QStringList{"cheap", "Free", "other"}));
    // Here the spelling is the keyword's, hence "free" beside "Free" above. Being a favourite does
    // not keep a Low Priority term in the plan.
    EXPECT_EQ(plan.droppedLowPriority, (QStringList{"cheap", "free"}));
    EXPECT_EQ(plan.currentField, QStringLiteral("cheap, Free ,other"));
    // The length is that of the raw text, spaces included: 6 for "cheap,", 7 for " Free ," and 5
    // for "other".
    EXPECT_EQ(plan.currentLength, 18);
}

// Keywords that are all blank are sent as nothing, and the editor counts them as nothing: so does the plan's
// current field, which drops no term from them.
TEST_F(KeywordFieldOptimizerTest, BlankCurrentKeywordsCountNothing)
{
    good(QStringLiteral("notes"));
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // Two forms are tried: a ready-made blank list, and the blank text on both sides of a
        // comma, so that a separator alone cannot count as content.
        for (const QString& field : {testsupport::blankKeywordList(), blank.text + u',' + blank.text}) {
            us->setKeywords(field);
            const KeywordOptimizationPlan plan = planFor(us);
            // The stored text is reported unchanged even though its length counts as 0.
            EXPECT_EQ(plan.currentField, field);
            EXPECT_EQ(plan.currentLength, 0);
            EXPECT_TRUE(plan.dropped.isEmpty());
            EXPECT_EQ(plan.added, QStringList{"notes"});
        }
    }
}

TEST_F(KeywordFieldOptimizerTest, TermsTheTitleAndSubtitleAlreadyCarryAreLeftOut)
{
    // The words of both texts count together as covered. A keyword goes out only when all its
    // words are among them, so "photo collage" stays whole and does not lose its "photo".
    us->setTitle(QStringLiteral("Photo-Editor Pro!"));
    us->setSubtitle(QStringLiteral("Caf\u00E9 filters"));
    good(QStringLiteral("photo editor"));     // every word covered
    good(QStringLiteral("Editor, PRO"));      // case and punctuation do not matter
    good(QStringLiteral("photo collage"));    // collage is not covered
    good(QStringLiteral("caf\u00E9"));        // covered in any script
    // Without a single token, a test for "all words covered" would be true by default, so such a
    // term needs its own rule to stay. Popularity 40 places it after "photo collage" at 50.
    good(QStringLiteral("\u2605\u2605"), 40);  // no word at all: stays
    EXPECT_EQ(planner::tokens(QStringLiteral("Photo-Editor Pro!")), (QSet<QString>{"photo", "editor", "pro"}));
    EXPECT_EQ(terms(planFor(us).included), (QStringList{"photo collage", "\u2605\u2605"}));
}

TEST_F(KeywordFieldOptimizerTest, LengthsAreUtf16UnitsAndExactlyAHundredFits)
{
    struct Case {
        QStringList terms;
        qsizetype length;  // of the proposal; -1 when the last term must not fit
    };
    const QString fortyNine(49, u'a');
    const Case cases[] = {
        {{QStringLiteral("\U0001F4F7")}, 2},                      // outside the BMP: 2 units
        {{QStringLiteral("\U0001F1E9\U0001F1EA")}, 4},            // a flag: 4 units
        {{QStringLiteral("\u00E9t\u00E9")}, 3},                   // precomposed: 1 each
        {{QStringLiteral("e\u0301te\u0301")}, 5},                 // letter + combining mark: 2 each
        {{fortyNine, QString(50, u'b')}, 100},                    // 49 + comma + 50
        {{fortyNine, QString(51, u'b')}, -1},
        {{QString(100, u'c')}, 100},
        {{QString(101, u'c')}, -1},
        {{QString(98, u'd'), QStringLiteral("\U0001F4F7")}, -1},  // 98 + 1 + 2 = 101
    };
    for (const Case& c : cases) {
        // The plan reads all the app's keywords, so those of the previous case have to go first.
        // The loop walks a copy of the list, which removal from the app does not alter.
        const QList<Keyword*> previous = app->keywords();
        for (Keyword* k : previous)
            ctx().remove(k);
        // Falling from 90 in steps of one, the popularity makes the packing order the order in
        // which the case lists its terms.
        double popularity = 90;
        for (const QString& term : c.terms)
            good(term, popularity--);
        const KeywordOptimizationPlan plan = planFor(us);
        if (c.length >= 0) {
            EXPECT_EQ(plan.proposedLength, c.length) << c.terms.join(u',').toStdString();
            EXPECT_EQ(plan.proposedField, c.terms.join(u','));
            EXPECT_EQ(plan.budgetSlack, 100 - c.length);
        } else {
            // Just the last term may be skipped; a case with a shorter first term thereby also
            // shows that the first one was accepted.
            EXPECT_EQ(plan.skippedForBudget, QStringList{c.terms.last()}) << c.terms.join(u',').toStdString();
        }
    }
}

TEST_F(KeywordFieldOptimizerTest, ASkippedLongTermLeavesRoomForALaterShorterOne)
{
    good(QString(60, u'a'), 90);
    good(QString(50, u'b'), 80);  // 60 + 1 + 50 does not fit
    good(QStringLiteral("  short\t"), 70);  // trimmed, then fits
    good(QStringLiteral("SHORT"), 60);      // the same term again: ignored, reported nowhere
    const KeywordOptimizationPlan plan = planFor(us);
    EXPECT_EQ(terms(plan.included), (QStringList{QString(60, u'a'), QStringLiteral("short")}));
    EXPECT_EQ(plan.skippedForBudget, QStringList{QString(50, u'b')});
    // 60 + 1 + 5 = 66 units, leaving 34. The 50-unit term would have made 111, yet it does not end
    // the packing.
    EXPECT_EQ(plan.proposedLength, 66);
    EXPECT_EQ(plan.budgetSlack, 34);
}

TEST_F(KeywordFieldOptimizerTest, ADuplicateThatDidNotFitIsSkippedTwice)
{
    good(QString(99, u'a'), 90);
    good(QStringLiteral("Long term"), 80);
    good(QStringLiteral(" long term "), 70);
    // A term is remembered as used once it is included. "Long term" does not fit after 99 units,
    // so its variant is tried afresh and skipped as well. Skipped terms keep their raw spelling,
    // spaces included, while included ones are trimmed.
    EXPECT_EQ(planFor(us).skippedForBudget, (QStringList{"Long term", " long term "}));
}

TEST_F(KeywordFieldOptimizerTest, TheProposalIsComparedWithTheFieldIgnoringCase)
{
    us->setKeywords(QStringLiteral("photo, Editor,,collage,photo,\nnight"));
    good(QStringLiteral("editor"), 90);
    good(QStringLiteral("filters"), 80);
    const KeywordOptimizationPlan plan = planFor(us);
    // Entries lose surrounding spaces and empty ones vanish, but repeats stay and a line break
    // remains part of its term.
    EXPECT_EQ(planner::fieldTerms(plan.currentField), (QStringList{"photo", "Editor", "collage", "photo", "\nnight"}));
    EXPECT_EQ(plan.proposedField, QStringLiteral("editor,filters"));
    // "editor" matches the field's "Editor", so it is neither added nor dropped. "photo" was in
    // the field twice and is reported twice.
    EXPECT_EQ(plan.added, QStringList{"filters"});
    EXPECT_EQ(plan.dropped, (QStringList{"photo", "collage", "photo", "\nnight"}));
}

TEST_F(KeywordFieldOptimizerTest, TheCandidateOrderAndTheReasons)
{
    Keyword* tough = addKeyword(ctx(), app, QStringLiteral("tough"), QStringLiteral("us"), true, 80, 90);
    Keyword* easy = addKeyword(ctx(), app, QStringLiteral("easy"), QStringLiteral("us"), false, 45, 10);
    Keyword* banana = addKeyword(ctx(), app, QStringLiteral("Banana"), QStringLiteral("us"), false, 45, 10);
    Keyword* apple = addKeyword(ctx(), app, QStringLiteral("apple"), QStringLiteral("us"), false, 40, 10);
    // A popularity of 0 without a difficulty is not enough to be Low Priority, so this keyword
    // stays a candidate.
    Keyword* zero = addKeyword(ctx(), app, QStringLiteral("zero"), QStringLiteral("us"), false, 0, std::nullopt);
    Keyword* none = addKeyword(ctx(), app, QStringLiteral("aaa none"), QStringLiteral("us"));

    const KeywordOptimizationPlan plan = planFor(us);
    // A favourite first whatever its class; then class; then popularity (none below 0); then the term.
    EXPECT_EQ(terms(plan.included), (QStringList{"tough", "Banana", "easy", "apple", "zero", "aaa none"}));
    // The star takes precedence over the class as the reason, just as it does in the order.
    EXPECT_EQ(plan.included[0].reason, InclusionReason::favorite());
    EXPECT_EQ(plan.included[0].reason.label(), QStringLiteral("\u2605 Favorite"));
    EXPECT_EQ(plan.included[0].reason.color(), ColorRole::Pink);
    EXPECT_EQ(plan.included[1].reason, InclusionReason::ofTarget(KeywordTarget::easyWin));
    EXPECT_EQ(plan.included[1].reason.label(), QStringLiteral("Easy Win"));
    // With neither score there is no class to name, so the reason shows a dash in the secondary
    // colour.
    EXPECT_EQ(plan.included[5].reason.label(), QStringLiteral("\u2014"));
    EXPECT_EQ(plan.included[5].reason.color(), ColorRole::Secondary);

    EXPECT_TRUE(planner::candidateOrder(*tough, *easy));
    EXPECT_FALSE(planner::candidateOrder(*easy, *tough));
    EXPECT_TRUE(planner::candidateOrder(*banana, *easy));   // equal otherwise: B before e, ignoring case
    EXPECT_TRUE(planner::candidateOrder(*easy, *apple));    // popularity 45 before 40
    EXPECT_TRUE(planner::candidateOrder(*zero, *none));     // 0 before none
    // The order must be strict: a comparator that put a keyword before itself would break the
    // contract of std::stable_sort, which gets it in the next test.
    EXPECT_FALSE(planner::candidateOrder(*easy, *easy));
}

// The plan's order is the candidate order over a mix the fast paths must not change: terms of one rank,
// non-ASCII and punctuated terms beside plain ones, case and space variants, long shared beginnings.
TEST_F(KeywordFieldOptimizerTest, ThePackingOrderIsTheCandidateOrder)
{
    const QStringList words{"photo editor pro", "Photo editor pros", "photo editor", "\u00E9clair", "eclairs",
                            "co-op", "coop", "zoom", "ZOOM lens", "9 lives", "photo-editor", "stra\u00DFe",
                            "strasse", "aa", "ab", "photo editor professional", "photo editor pro max"};
    QList<Keyword*> tracked;
    // A third of the keywords are bare words, which come round again as duplicates. The others
    // share a beginning of 61 characters and end in a number that keeps them apart. Popularity
    // cycles through 50, 55, 60 and 65 and one in eleven is a favourite, so many keywords tie down
    // to the term.
    for (int i = 0; i < 120; ++i) {
        const QString term = QString(60, u'x') + u' ' + words[i % words.size()] + QString::number(i / words.size());
        tracked.append(addKeyword(ctx(), app, i % 3 ? term : words[i % words.size()], QStringLiteral("us"), i % 11 == 0,
                                  50 + (i % 4) * 5, 40));
    }
    // The reference order is made by sorting directly with candidateOrder, independently of the
    // route plan takes.
    std::stable_sort(tracked.begin(), tracked.end(),
                     [](const Keyword* a, const Keyword* b) { return planner::candidateOrder(*a, *b); });

    const KeywordOptimizationPlan plan = planFor(us);
    QStringList packed = terms(plan.included);
    packed.append(plan.skippedForBudget);
    QStringList expected;
    for (const Keyword* keyword : tracked)
        expected.append(keyword->term());
    // Included and skipped are two lists; each keeps the candidate order, and together they hold every term
    // but the duplicates.
    const auto inOrder = [&expected](const QStringList& list) {
        // The search position moves forward only, so a term that stands earlier in the expected
        // order than its predecessor is not found. Stepping past each hit makes a repeated term
        // need an occurrence of its own.
        qsizetype at = 0;
        for (const QString& term : list) {
            at = expected.indexOf(term, at);
            if (at < 0)
                return false;
            ++at;
        }
        return true;
    };
    EXPECT_TRUE(inOrder(terms(plan.included))) << terms(plan.included).join(u'|').toStdString();
    EXPECT_TRUE(inOrder(plan.skippedForBudget)) << plan.skippedForBudget.join(u'|').toStdString();
    // Of the 80 long terms at most one fits, since two of at least 64 units exceed 100. This
    // guards against a mix in which nearly everything is packed and the skipped list proves
    // little.
    EXPECT_GT(plan.skippedForBudget.size(), 50);
}

} // namespace
