/*
 * Builds app listings in a temporary store, runs the consistency linter over them and compares the
 * findings with expected text. Each test adds an app and its locales through the shared fixture,
 * then flattens the result to one string per finding, so a single list comparison checks severity,
 * scope, wording and order together. Table-driven cases cover the rules that look at one locale;
 * tests with several locales cover the rules that compare them. The last tests pin the severity
 * order, the fields read for a Google Play app, and the identity, equality and hashing of
 * findings.
 */
#include "review/ConsistencyLinter.h"

#include "review/LintFixture.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Linter = ConsistencyLinter;
using Severity = ConsistencyLinter::Severity;

using linttest::Texts;

class ConsistencyLinterTest : public linttest::LintStoreTest {
protected:
    // One line per finding: severity, scope, message and detail as the audit shows them.
    static QStringList lines(const QList<Linter::Finding>& findings)
    {
        QStringList out;
        for (const Linter::Finding& f : findings) {
            // A finding without a detail ends in "-", which keeps it distinct from one whose
            // detail is an empty text. The id and the fix are left out: the id differs on every
            // run, and the fix is checked separately where it matters.
            out << Linter::rawValue(f.severity) + u'|' + f.scope + u'|' + f.message + u'|'
                       + f.detail.value_or(QStringLiteral("-"));
        }
        return out;
    }
    // The findings of one app holding a single en-US locale of these texts.
    QStringList lintOne(const Texts& t)
    {
        // The default app has en-US as its primary locale, so the one locale added here is the
        // primary itself. The rules that compare locales have nothing to compare, and the result
        // holds just the findings about the texts passed in.
        AppRecord* app = addApp();
        addLocale(app, QStringLiteral("en-US"), t);
        return lines(Linter::run(*app));
    }
};

// Detail texts shared by many rows. The varying parts, such as counts and lengths, stand in the
// message; here just the wasted terms are appended after the colon, as the user typed them.
const QString kRepeatsDetail = QStringLiteral("ASA already indexes title and subtitle. Wasted terms: ");
const QString kCommaDetail = QStringLiteral("ASA treats each `, ` as two characters; strip the spaces to reclaim budget.");
const QString kUnderfilledDetail = QStringLiteral("Aim for 88–98 chars with 12–18 terms.");

// One row of the keyword table. The expected lines must be listed warnings first and infos last,
// since the comparison covers order too.
struct KeywordCase {
    const char* name;
    QString keywords;
    QString title;
    QStringList expected;
};

TEST_F(ConsistencyLinterTest, KeywordFieldRules)
{
    // Terms match the title without regard to case, and part of a word is enough: "a" is found in
    // "Atlas". Each occurrence counts, so "Happy, happy" gives 2 wasted terms. The space rule
    // counts commas followed by a space, not the spaces themselves, so "x,  y" wastes 1. The
    // under-filled length covers the whole field with its commas and spaces: "a, b, c" is 7. That
    // rule stops at 70, and a field with no real keyword gives no finding at all.
    const KeywordCase cases[] = {
        {"alphaBeta", "alpha,beta", "Alpha Pro",
         {"warning|en-US|Keyword field repeats 1 term already in title/subtitle|" + kRepeatsDetail + "alpha",
          "info|en-US|Keyword field underfilled (10/100)|" + kUnderfilledDetail}},
        {"twiceInTheField", "Happy, happy", "happy days",
         {"warning|en-US|Keyword field repeats 2 terms already in title/subtitle|" + kRepeatsDetail + "Happy, happy",
          "warning|en-US|Keyword field has space after comma (1 wasted char)|" + kCommaDetail,
          "info|en-US|Keyword field underfilled (12/100)|" + kUnderfilledDetail}},
        // Two commas, a space, a comma and "a": one term.
        {"emptyPieces", ",, ,a", "Atlas",
         {"warning|en-US|Keyword field repeats 1 term already in title/subtitle|" + kRepeatsDetail + "a",
          "warning|en-US|Keyword field has space after comma (1 wasted char)|" + kCommaDetail,
          "info|en-US|Keyword field underfilled (5/100)|" + kUnderfilledDetail}},
        // No keyword between the commas: the store gets an empty field, which has nothing to say about.
        {"onlyCommasAndSpaces", ", ,\t,", "Atlas", {}},
        {"onlyBlankKeywords", QStringLiteral(u"\u034F, \u200B"), "Atlas", {}},
        {"threeTerms", "a, b, c", "Zoo",
         {"warning|en-US|Keyword field has space after comma (2 wasted chars)|" + kCommaDetail,
          "info|en-US|Keyword field underfilled (7/100)|" + kUnderfilledDetail}},
        {"commaAndTwoSpaces", "x,  y", "Zoo",
         {"warning|en-US|Keyword field has space after comma (1 wasted char)|" + kCommaDetail,
          "info|en-US|Keyword field underfilled (5/100)|" + kUnderfilledDetail}},
        {"sixtyNine", QString(69, u'k'), "Zoo",
         {"info|en-US|Keyword field underfilled (69/100)|" + kUnderfilledDetail}},
        {"seventy", QString(70, u'k'), "Zoo", {}},
        // 69 characters of which one is a flag: 72 units, still under the character bound.
        {"sixtyNineWithFlag", QString(68, u'k') + QString::fromUtf16(u"\U0001F1E9\U0001F1EA"), "Zoo",
         {"info|en-US|Keyword field underfilled (69/100)|" + kUnderfilledDetail}},
        {"empty", "", "Zoo", {}},
    };
    // The texts a row doesn't set stay empty, and empty texts give no findings, so the expected
    // lists hold keyword findings alone. The name is printed because a failed row doesn't stop the
    // loop.
    for (const KeywordCase& c : cases)
        EXPECT_EQ(lintOne({.title = c.title, .keywords = c.keywords}), c.expected) << c.name;
}

TEST_F(ConsistencyLinterTest, BudgetsCountUnitsAndInfoRulesCountCharacters)
{
    // This emoji lies outside the basic plane, so it takes a surrogate pair in a QString. That
    // makes the two ways of counting differ: 29 letters and one emoji are 30 characters but 31
    // units, one over the title budget.
    const QString thumbs = QString::fromUtf16(u"\U0001F44D");  // one character, two units
    struct Case {
        const char* name;
        Texts texts;
        QStringList expected;
    } cases[] = {
        {"title30", {.title = QString(30, u't')}, {}},
        {"title31", {.title = QString(31, u't')}, {"error|en-US|Title exceeds 30 chars (31)|-"}},
        {"title30WithEmoji", {.title = QString(29, u't') + thumbs}, {"error|en-US|Title exceeds 30 chars (31)|-"}},
        {"subtitle31", {.subtitle = QString(31, u's')}, {"error|en-US|Subtitle exceeds 30 chars (31)|-"}},
        {"keywords100", {.keywords = QString(100, u'k')}, {}},
        {"keywords101", {.keywords = QString(101, u'k')},
         {"error|en-US|Keywords exceed 100 chars (101)|ASC will reject the PATCH."}},
        // 60 characters but 120 units: under-filled to a person, over budget to the store.
        {"keywordsOfEmoji", {.keywords = thumbs.repeated(60)},
         {"error|en-US|Keywords exceed 100 chars (120)|ASC will reject the PATCH.",
          "info|en-US|Keyword field underfilled (60/100)|" + kUnderfilledDetail}},
        {"promo170", {.promo = QString(170, u'p')}, {}},
        {"promo171", {.promo = QString(171, u'p')}, {"error|en-US|Promo exceeds 170 chars (171)|-"}},
        {"description199", {.description = QString(199, u'd')},
         {"info|en-US|Description is very short (199 chars)|Most strong listings run 1500–2500 chars with scannable "
          "feature bullets."}},
        {"description200", {.description = QString(200, u'd')}, {}},
        {"description199Accented", {.description = QString::fromUtf16(u"e\u0301").repeated(199)},
         {"info|en-US|Description is very short (199 chars)|Most strong listings run 1500–2500 chars with scannable "
          "feature bullets."}},
        {"description4000", {.description = QString::fromUtf16(u"\u0E17\u0E35\u0E48 ").repeated(1000)}, {}},
        {"nothing", {}, {}},
    };
    // The accented description has 199 characters in 398 units and is still reported as short, so
    // that rule counts what a reader sees. The Thai one repeats four units 1000 times, exactly
    // 4000, and gives no finding.
    for (const Case& c : cases)
        EXPECT_EQ(lintOne(c.texts), c.expected) << c.name;
}

TEST_F(ConsistencyLinterTest, UntranslatedTitleAndSubtitleOnlyBesideThePrimary)
{
    // Both strings read the same, but the first holds one code point for the accented letter and
    // the second a plain "e" followed by a combining accent. A comparison unit by unit would call
    // them different.
    const QString cafe = QString::fromUtf16(u"Atlas Caf\u00E9");
    const QString cafeDecomposed = QString::fromUtf16(u"Atlas Cafe\u0301");
    AppRecord* app = addApp();
    // Added before the primary on purpose: the primary has to be found by its code, not by being
    // first in the list.
    addLocale(app, "de-DE", {.title = cafe, .subtitle = "Offline maps"});
    addLocale(app, "en-US", {.title = cafe, .subtitle = "Offline maps"});
    // Differs from the primary title in case alone and is not reported, so this comparison
    // respects case, unlike the one for repeated keywords.
    addLocale(app, "fr-FR", {.title = QString::fromUtf16(u"ATLAS CAF\u00C9"), .subtitle = "Cartes hors ligne"});
    addLocale(app, "en-US", {.title = cafe, .subtitle = "Offline maps"});  // the primary's code again
    addLocale(app, "es-ES", {.title = cafeDecomposed});                     // the same text, decomposed

    // The second en-US locale has the same texts as the primary yet gives no finding, because it
    // carries the primary's code. For es-ES the detail must quote that locale's own decomposed
    // title: QString equality compares units, so quoting the primary's form would fail here.
    EXPECT_EQ(lines(Linter::run(*app)),
              (QStringList{"info|de-DE|Title appears untranslated from en-US|Same text as the primary locale: \""
                               + cafe + "\"",
                           "info|de-DE|Subtitle appears untranslated from en-US|Same text as the primary locale.",
                           "info|es-ES|Title appears untranslated from en-US|Same text as the primary locale: \""
                               + cafeDecomposed + "\""}));

    // With no locale carrying the primary code, nothing is "untranslated".
    app->setPrimaryLocale(QStringLiteral("ja"));
    EXPECT_EQ(lines(Linter::run(*app)), QStringList());
}

TEST_F(ConsistencyLinterTest, WebAddressesThatDisagreeAcrossLocales)
{
    // Privacy has one distinct value: the space and tab around the French one are trimmed, and the
    // locales without an address don't count as a differing value. Support has three, since
    // trimming makes the Spanish address equal the German one while "B.example" and "b.example"
    // stay apart.
    AppRecord* app = addApp();
    const QString policy = QStringLiteral("https://atlas.example/privacy");
    addLocale(app, "en-US", {.privacy = policy, .support = "https://b.example/help"});
    addLocale(app, "de-DE", {.privacy = policy, .marketing = "", .support = "https://a.example/help"});
    addLocale(app, "fr-FR", {.privacy = u' ' + policy + u'\t', .support = "https://B.example/help"});
    addLocale(app, "es-ES", {.support = "  https://a.example/help "});
    addLocale(app, "it-IT", {.support = "https://b.example/help"});

    // Values are listed in code point order, which puts the capital "B" before the small "a". The
    // scope is "URLs" because the finding belongs to no single locale.
    EXPECT_EQ(lines(Linter::urlFindings(*app)),
              QStringList{QString::fromUtf16(u"warning|URLs|Support URL diverges across locales (3 distinct values)|"
                                             u"https://B.example/help  \u00B7  https://a.example/help  \u00B7  "
                                             u"https://b.example/help")});
    // Asked for directly because the flattened lines don't show the fix. The assertion after it
    // stops the test before an empty result is dereferenced.
    const auto found = Linter::urlDivergence(*app, ListingField::supportUrl, QStringLiteral("Support URL"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fix, QStringLiteral("Open Quick URLs and Apply to all."));

    // Five distinct values: the first three by code point are shown.
    const QStringList marketing{"https://e.example", "https://C.example", "https://d.example", "https://a.example",
                                "https://b.example"};
    // Gives each of the five locales its own marketing address. The values are all distinct and
    // get sorted, so which locale receives which doesn't affect the result.
    for (qsizetype i = 0; i < marketing.size(); ++i)
        app->localizations()[i]->setMarketingUrl(marketing[i]);
    // The marketing finding comes ahead of the support one, which is still present from above. The
    // message counts all five values although the detail stops after three.
    EXPECT_EQ(lines(Linter::urlFindings(*app)).first(),
              QString::fromUtf16(u"warning|URLs|Marketing URL diverges across locales (5 distinct values)|"
                                 u"https://C.example  \u00B7  https://a.example  \u00B7  https://b.example"));

    // One locale can't disagree with itself, and an app with no locales must also pass through
    // without findings.
    AppRecord* single = addApp();
    addLocale(single, "en-US", {.privacy = policy, .marketing = "https://x.example", .support = "https://y.example"});
    EXPECT_TRUE(Linter::run(*single).isEmpty());
    EXPECT_TRUE(Linter::run(*addApp()).isEmpty());
}

TEST_F(ConsistencyLinterTest, ErrorsThenWarningsThenInfosInTheOrderFound)
{
    // Chosen so that every severity occurs and both locales contribute. The equal 31-character
    // titles give an error in each locale and also an "untranslated" info for de-DE, and "t, u"
    // yields two warnings and an info.
    AppRecord* app = addApp();
    addLocale(app, "en-US", {.title = QString(31, u't'), .keywords = "t, u", .promo = QString(171, u'p'),
                             .support = "https://a.example"});
    addLocale(app, "de-DE", {.title = QString(31, u't'), .keywords = QString(101, u'k'),
                             .description = "short", .support = "https://b.example"});

    QStringList order;
    // The scope and the first two words of the message are enough to tell the findings apart by
    // kind, and keep this test independent of the full wording.
    for (const Linter::Finding& f : Linter::run(*app))
        order << f.scope + u' ' + f.message.section(u' ', 0, 1);
    EXPECT_EQ(order, (QStringList{"en-US Title exceeds", "en-US Promo exceeds", "de-DE Title exceeds",
                                  "de-DE Keywords exceed", "en-US Keyword field", "en-US Keyword field",
                                  "URLs Support URL", "en-US Keyword field", "de-DE Title appears",
                                  "de-DE Description is"}));

    // Messages number the findings in their original order. Errors 2 and 5, then warning 4, then
    // infos 1 and 3 give "25413"; a sort that didn't keep equal severities in order could swap 2
    // with 5 or 1 with 3.
    QList<Linter::Finding> list{{QUuid::createUuid(), Severity::info, "a", "1", {}, {}},
                                {QUuid::createUuid(), Severity::error, "b", "2", {}, {}},
                                {QUuid::createUuid(), Severity::info, "c", "3", {}, {}},
                                {QUuid::createUuid(), Severity::warning, "d", "4", {}, {}},
                                {QUuid::createUuid(), Severity::error, "e", "5", {}, {}}};
    Linter::sortBySeverity(list);
    QString messages;
    for (const Linter::Finding& f : list)
        messages += f.message;
    EXPECT_EQ(messages, "25413");
}

TEST_F(ConsistencyLinterTest, AGooglePlayAppIsCheckedByTheSameRulesOverTheSameFields)
{
    AppRecord* app = addApp(Storefront::playStore);
    // The title limit stays at 30 for this storefront, so 35 is an error. The short and full
    // descriptions and the video address set below add nothing: even a full description of five
    // characters doesn't trigger the rule for short descriptions.
    Localization* loc = addLocale(app, "en-US", {.title = QString(35, u't')});
    loc->setShortDescription(QStringLiteral("x"));
    loc->setFullDescription(QStringLiteral("short"));
    loc->setVideoUrl(QStringLiteral("https://video.example"));
    EXPECT_EQ(lines(Linter::run(*app)), QStringList{"error|en-US|Title exceeds 30 chars (35)|-"});
}

TEST_F(ConsistencyLinterTest, EveryRunMakesNewFindingsAndSeveritiesReadTheirRawValues)
{
    AppRecord* app = addApp();
    addLocale(app, "en-US", {.title = QString(31, u't')});
    const QList<Linter::Finding> first = Linter::run(*app);
    const QList<Linter::Finding> second = Linter::run(*app);
    // Both sizes are asserted, not just expected, because the lines below index into the lists.
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_EQ(first[0].id.version(), QUuid::Random);
    EXPECT_EQ(first[0].id.variant(), QUuid::DCE);
    // The two findings say the same about the same title, so it is the id that makes them unequal.
    // Code that compares findings across runs can't rely on equality.
    EXPECT_NE(first[0], second[0]);
    Linter::Finding copy = first[0];
    EXPECT_EQ(copy, first[0]);
    EXPECT_EQ(qHash(copy), qHash(first[0]));
    // The copy equals the first finding and must hash alike, so the set keeps one of them plus the
    // second run's finding.
    EXPECT_EQ((QSet<Linter::Finding>{first[0], copy, second[0]}).size(), 2);
    // Clearing the fix while the id stays the same shows that equality looks beyond the id. It
    // also relies on the title finding having a fix to clear.
    copy.fix.reset();
    EXPECT_NE(copy, first[0]);

    for (Severity s : {Severity::info, Severity::warning, Severity::error})
        EXPECT_EQ(Linter::severityFromRaw(Linter::rawValue(s)), s);
    EXPECT_EQ(Linter::rawValue(Severity::warning), "warning");
    // Raw values are matched with their case: "error" is a severity, "Error" is not and gives no
    // value instead of a default.
    EXPECT_EQ(Linter::severityFromRaw(u"Error"), std::nullopt);
    EXPECT_EQ(Linter::severityFromRaw(u""), std::nullopt);
}

} // namespace
