/*
 * Checks the way from an app's data to a keyword proposal prompt, and from the model's reply back
 * to usable terms. On the way out, scored hints are sorted by ratio and split into a top and a
 * bottom list, and the locale decides on a script rule. On the way back, items are extracted,
 * normalised, compared by a folded key and filtered against excluded terms. Whole prompts are
 * compared with golden files, the rules behind them case by case.
 */
#include "ai/core/KeywordProposals.h"
#include "model/records/AppRecord.h"
#include "support/Golden.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using testsupport::matchesGolden;
using testsupport::PromptFixture;
using namespace promptbuilder;

// QUORVIX_GOLDEN_DIR has to be defined by the build as a string literal, since QStringLiteral
// accepts nothing else.
const QString kProposalsGolden = QStringLiteral(QUORVIX_GOLDEN_DIR);

QList<ScoredKeywordHint> hintsWithRatios(int count)
{
    // Ratios 1 … count, shuffled so the prompt must sort them.
    QList<ScoredKeywordHint> hints;
    for (int i = 0; i < count; ++i) {
        // Multiplying by 7 visits each ratio once only while count is no multiple of 7. For 5 the
        // order is 1, 3, 5, 2, 4; a count of 14 would give just the ratios 1 and 8.
        const int r = (i * 7) % count + 1;
        // Popularity r * 10 over difficulty 10 makes the ratio exactly r, and the term's name
        // carries it, so a test can read the order from the names.
        hints.append({QStringLiteral("term%1").arg(r), double(r) * 10, 10, r % 2 == 0, std::nullopt});
    }
    return hints;
}

// Keeps the order of the proposals, so comparing the result also checks their sequence.
QList<QString> terms(const QList<AIKeywordProposal>& proposals)
{
    QList<QString> out;
    for (const AIKeywordProposal& p : proposals)
        out << p.term;
    return out;
}

class KeywordProposalPromptTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        atlas = PromptFixture::addAtlas(ctx());
        bare = PromptFixture::addBareApp(ctx());
    }
    // The app with a brief and tracked keywords; the bare one below has no brief.
    AppRecord* atlas = nullptr;
    AppRecord* bare = nullptr;
};

TEST_F(KeywordProposalPromptTest, PromptsInTheirFourLayouts)
{
    EXPECT_TRUE(matchesGolden(kProposalsGolden, QStringLiteral("system-keyword-proposals.txt"), keywordProposalSystemPrompt(20)));
    // The ratios are about 2.34, 12.5 and 0, so the hints do not arrive in the order of their
    // ratios. Two carry an English gloss and one does not.
    const QList<ScoredKeywordHint> hints{
        {QStringLiteral("habit tracker"), 42.6, 18.2, true, std::nullopt},
        {QStringLiteral("wanderkarte"), 12.5, 0.4, false, QStringLiteral("hiking map")},
        {QStringLiteral("zelt"), 0, 70, false, QStringLiteral("tent")},
    };
    // Brief and no script rule; hints, and seen terms that arrive in mixed case.
    EXPECT_TRUE(matchesGolden(
        kProposalsGolden, QStringLiteral("user-keyword-proposals-de-DE.txt"),
        keywordProposalUserPrompt(*atlas, QStringLiteral("de-DE"), 12,
                                  {QStringLiteral("Bergtour"), QStringLiteral("gipfel")}, hints)
            .value_or(QStringLiteral("<none>"))));
    // Brief and a script rule: ja's listing is empty, and its storefront tracks nothing.
    EXPECT_TRUE(matchesGolden(kProposalsGolden, QStringLiteral("user-keyword-proposals-ja.txt"),
                              keywordProposalUserPrompt(*atlas, QStringLiteral("ja"), 20, {}, {})
                                  .value_or(QStringLiteral("<none>"))));
    // A script rule without a brief; the app lacks ko, so its primary listing is read.
    EXPECT_TRUE(matchesGolden(kProposalsGolden, QStringLiteral("user-keyword-proposals-bare-ko.txt"),
                              keywordProposalUserPrompt(*bare, QStringLiteral("ko-KR"), 5, {}, {})
                                  .value_or(QStringLiteral("<none>"))));
    // Neither.
    EXPECT_TRUE(matchesGolden(kProposalsGolden, QStringLiteral("user-keyword-proposals-bare-en-US.txt"),
                              keywordProposalUserPrompt(*bare, QStringLiteral("en-US"), 5, {}, {})
                                  .value_or(QStringLiteral("<none>"))));

    // The storefront's tracked terms (any letter case of its country) and the seen ones are never proposed.
    EXPECT_EQ(excludedProposalTerms(*atlas, QStringLiteral("en-US"), {QStringLiteral("Trail Notes")}),
              (QSet<QString>{"hiking notes", "trail map", "offline maps", "gps", "camping", "trail notes"}));
}

TEST_F(KeywordProposalPromptTest, HintsSplitIntoTopAndBottomWithoutOverlap)
{
    // Returns the lines under a heading: the + 1 steps over the line break after it, and the next
    // blank line ends the section. The heading must therefore be the very end of its line.
    const auto section = [this](int count, const QString& heading) {
        const QString prompt = *keywordProposalUserPrompt(*bare, QStringLiteral("en-US"), 5, {}, hintsWithRatios(count));
        const qsizetype start = prompt.indexOf(heading) + heading.size() + 1;
        return prompt.mid(start, prompt.indexOf(QStringLiteral("\n\n"), start) - start).split(u'\n');
    };
    const QString top = QStringLiteral("(but DIFFERENT terms):");
    const QString bottom = QStringLiteral("same category framing:");
    // A hint line starts with its term, and the generated terms contain no space, so the first
    // word is the whole name.
    const auto names = [](const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines)
            out << line.section(u' ', 0, 0);
        return out;
    };
    // The top list takes up to eight hints, best ratio first. Five all fit there, which leaves the
    // bottom list with its placeholder instead of repeating them.
    EXPECT_EQ(names(section(5, top)), (QStringList{"term5", "term4", "term3", "term2", "term1"}));
    EXPECT_EQ(section(5, bottom), QStringList{"(nothing scored yet)"});
    // Of twelve, ratios 12 to 5 fill the top list and the remaining four go to the bottom, again
    // highest first.
    EXPECT_EQ(names(section(12, bottom)), (QStringList{"term4", "term3", "term2", "term1"}));
    // With 20, ratios 12 … 9 sit between the two lists and are not sent.
    EXPECT_EQ(names(section(20, top)).last(), QStringLiteral("term13"));
    // The bottom list holds eight at most as well: ratios 8 to 1.
    EXPECT_EQ(names(section(20, bottom)).first(), QStringLiteral("term8"));
}

TEST(KeywordProposalTermsTest, HintLinesAndRatios)
{
    // 42.6 / 18.2 is 2.3407, shown with two decimals. The ratio is taken from the unrounded
    // scores; 43 / 18 would give 2.39.
    EXPECT_EQ((ScoredKeywordHint{"habit tracker", 42.6, 18.2, true, std::nullopt}.promptLine()),
              QStringLiteral("habit tracker (pop 43, diff 18, ratio ×2.34, accepted)"));
    // A difficulty below 1 divides by 1; halves round away from zero.
    EXPECT_EQ((ScoredKeywordHint{"zelt", 12.5, 0.4, false, QStringLiteral("tent")}.promptLine()),
              QStringLiteral("zelt [en: tent] (pop 13, diff 0, ratio ×12.50, below-bar)"));
    // With difficulty 0 the divisor is 1, so the ratio is the popularity itself and not infinite.
    EXPECT_DOUBLE_EQ((ScoredKeywordHint{"x", 30, 0, false, std::nullopt}.ratio()), 30);
    // The ratios are 1, 2 and 2, so "a" has to move from first to last.
    QList<ScoredKeywordHint> hints{{"a", 10, 10, false, {}}, {"b", 40, 20, false, {}}, {"c", 20, 10, false, {}}};
    sortHintsByOpportunity(hints);
    EXPECT_EQ(hints[0].term, QStringLiteral("b"));  // ratio 2, equal to c's, and first
    EXPECT_EQ(hints[1].term, QStringLiteral("c"));
}

TEST(KeywordProposalTermsTest, LanguageScriptRules)
{
    const struct {
        const char* locale;
        const char* language;
        const char* rulePrefix;
    } cases[] = {
        {"ja", "Japanese", "Use Japanese script"},
        {"ko-KR", "Korean", "Use Hangul"},
        {"zh-Hant", "Chinese", "Use Traditional"},
        {"zh-TW", "Chinese", "Use Traditional"},
        {"ZH-hk", "Chinese", "Use Traditional"},
        {"zh-Hans", "Chinese", "Use Simplified"},
        {"uk", "Ukrainian", "Use Cyrillic"},
        {"bg", "", ""},       // non-Latin, but without a rule of its own
        {"zh_TW", "", ""},    // only "-" separates a locale's parts
        {"de-DE", "", ""},
    };
    // Only the start of each rule is compared, so its later wording can change freely. In the rows
    // without a rule the empty language is what tells that none was found.
    for (const auto& c : cases) {
        const ScriptRule rule = languageScriptRule(QString::fromUtf8(c.locale));
        EXPECT_EQ(rule.language, QString::fromUtf8(c.language)) << c.locale;
        const QString prefix = QString::fromUtf8(c.rulePrefix);
        EXPECT_EQ(rule.rule.left(prefix.size()), prefix) << c.locale;
    }
    // Without a language there is no block, even when the other two texts are given.
    EXPECT_EQ(languageRequirementBlock({}, QStringLiteral("r"), QStringLiteral("e")), QString());
}

TEST(KeywordProposalTermsTest, TermNormalisingDedupeAndGlosses)
{
    // Terms are lower-cased, runs of white space become one space, and trailing punctuation or
    // pictures go, while a leading hyphen stays. A zero-width space vanishes without leaving a
    // gap. Ends must be trimmed after the invisible characters are gone: in the "tide" case a
    // space stands between two of them and would otherwise remain.
    const struct {
        const char* in;
        const char* out;
    } normal[] = {
        {"  Photo   Editor!! ", "photo editor"},
        {"-scanner", "-scanner"},
        {"\tnote\nTaking ", "note taking"},
        {"café…", "café"},
        {"?!", ""},
        {"zeit 😀", "zeit"},
        // What draws nothing is not searched for either; the joiners shape the letters around them and stay.
        {"fishing\u200Btimes", "fishingtimes"},
        {"\uFEFFtide\u00AD chart\u2060\u200E", "tide chart"},
        {"\u200Btide\u200B \u200B", "tide"},
        {"نرم\u200Cافزار", "نرم\u200Cافزار"},
        // A flag of tag characters is one picture with its black flag; a tag elsewhere draws nothing.
        {"London \U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F tours",
         "london \U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F tours"},
        {"tide\U000E0041 chart", "tide chart"},
    };
    for (const auto& c : normal)
        EXPECT_EQ(normalizeProposalTerm(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // The key folds simple English plurals for comparison only; a proposal keeps its own spelling.
    // "ies" becomes "y" and "glasses" loses "es", but "bus", "boss" and "class" must not lose
    // their final s.
    const struct {
        const char* term;
        const char* key;
    } keys[] = {
        {"stories", "story"}, {"story", "story"}, {"glasses", "glass"}, {"bus", "bus"},
        {"boss", "boss"},     {"class", "class"}, {"photo editors", "photo editor"},
        {"写真たち", "写真たち"},
    };
    for (const auto& c : keys)
        EXPECT_EQ(proposalDedupeKey(QString::fromUtf8(c.term)), QString::fromUtf8(c.key)) << c.term;

    EXPECT_EQ(cleanEnglishGloss(QStringLiteral(" Hiking MAP\n"), QStringLiteral("wanderkarte")),
              std::optional<QString>(QStringLiteral("hiking map")));
    // A gloss that equals its term, letter case aside, tells nothing new and is dropped; so is one
    // with nothing visible in it.
    EXPECT_EQ(cleanEnglishGloss(QStringLiteral("Trail Map"), QStringLiteral("trail map")), std::nullopt);
    EXPECT_EQ(cleanEnglishGloss(QStringLiteral(" \n"), QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(cleanEnglishGloss(QStringLiteral(" \u200B\n"), QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(cleanEnglishGloss(std::nullopt, QStringLiteral("x")), std::nullopt);
}

TEST(KeywordProposalTermsTest, RepliesAreFilteredToFreshUsableTerms)
{
    // The JSON object has to be found between prose and a code fence. "Apps" alone is refused but
    // allowed inside a longer term; "ab" is too short, while a single Han or Hangul character is
    // enough; digits alone are no term, and items whose term is a number or missing are passed
    // over.
    const QString reply = QStringLiteral(
        "Here you go:\n```json\n{\"terms\": ["
        "{\"term\": \"  Photo   Editor!! \", \"en\": \"\"},"
        "{\"term\": \"photo editors\", \"en\": \"x\"},"  // the same term once folded
        "{\"term\": \"Apps\"}, {\"term\": \"apps for kids\"},"
        "{\"term\": \"ab\"}, {\"term\": \"写\"}, {\"term\": \"사\"}, {\"term\": \"123\"},"
        "{\"term\": \"Trail Map\"},"  // excluded
        "{\"term\": 7}, {\"en\": \"no term\"},"
        "{\"term\": \"stories\", \"en\": \"Tales\"}, {\"term\": \"story\"}"
        "]}\n```");
    const QList<AIKeywordProposal> proposals = parseKeywordProposals(reply, {QStringLiteral("trail map")});
    // The first of two terms with the same key wins, so "stories" stays and "story" goes. The
    // reply's order is kept.
    EXPECT_EQ(terms(proposals), (QList<QString>{"photo editor", "apps for kids", "写", "사", "stories"}));
    EXPECT_EQ(proposals.first().englishMeaning, std::nullopt);
    EXPECT_EQ(proposals.last().englishMeaning, std::optional<QString>(QStringLiteral("tales")));

    // Texts give items without glosses; a mixed array or another shape gives nothing.
    EXPECT_EQ(extractProposalItems(QJsonDocument::fromJson(R"({"terms": ["one", "two"]})").object()),
              (QList<ProposalItem>{{"one", std::nullopt}, {"two", std::nullopt}}));
    // Extraction only trims the gloss and leaves its capital; the lower-casing seen in "tales"
    // above comes with the later cleaning.
    EXPECT_EQ(extractProposalItems(QJsonDocument::fromJson(R"({"terms": [{"term": "one", "en": " Uno "}]})").object()),
              (QList<ProposalItem>{{"one", QStringLiteral("Uno")}}));
    EXPECT_TRUE(extractProposalItems(QJsonDocument::fromJson(R"({"terms": ["one", {"term": "two"}]})").object()).isEmpty());
    EXPECT_TRUE(extractProposalItems(QJsonDocument::fromJson(R"({"terms": "one"})").object()).isEmpty());
    // The closing brace stands before the opening one, so there is no object to read. A bare array
    // is refused too, since the terms must sit under their key.
    EXPECT_TRUE(parseKeywordProposals(QStringLiteral("} nothing {"), {}).isEmpty());
    EXPECT_TRUE(parseKeywordProposals(QStringLiteral("[\"photo editor\"]"), {}).isEmpty());
}

// A reply may hold far more terms than were asked for; only the first ones are read and cleaned.
TEST(KeywordProposalTermsTest, AReplyOfTensOfThousandsOfTermsIsReadOnlyUpToItsBound)
{
    QJsonArray objects;
    QJsonArray texts;
    for (int i = 1; i <= 40'000; ++i) {
        objects.append(QJsonObject{{"term", QStringLiteral("idea %1").arg(i)}, {"en", QStringLiteral("gloss")}});
        texts.append(QStringLiteral("idea %1").arg(i));
    }
    // Both shapes of reply must obey the same bound. The numbering starts at 1, so the last item
    // read carries kMaxReplyItems as its number.
    for (const QJsonArray& array : {objects, texts}) {
        const QJsonObject object{{"terms", array}};
        const QList<ProposalItem> items = extractProposalItems(object);
        ASSERT_EQ(items.size(), kMaxReplyItems);
        EXPECT_EQ(items.last().term, QStringLiteral("idea %1").arg(kMaxReplyItems));
        const QString reply = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        // The terms differ in their numbers, so neither normalising nor the duplicate check
        // removes any and the full bound remains.
        EXPECT_EQ(parseKeywordProposals(reply, {}).size(), kMaxReplyItems);
    }
    // A mixed array gives nothing, wherever its odd item stands.
    QJsonArray mixed = objects;
    // The odd text comes after 40,000 objects, past the bound, so the shape of the whole array has
    // to be checked and not just the part that is read.
    mixed.append(QStringLiteral("idea"));
    EXPECT_TRUE(extractProposalItems(QJsonObject{{"terms", mixed}}).isEmpty());
}

TEST(KeywordProposalTermsTest, NonLatinStorefrontsKeepOnlyNativeScript)
{
    const QList<AIKeywordProposal> mixed{{"shashin", std::nullopt}, {"写真", std::nullopt}, {"café", std::nullopt}};
    // "shashin" is plain ASCII and goes; "café" stays for its one accented letter.
    EXPECT_EQ(terms(keepNativeScriptTerms(QStringLiteral("ja"), mixed)), (QList<QString>{"写真", "café"}));
    // The filter does not ask for the storefront's own script: Han characters pass for Russian as
    // well.
    EXPECT_EQ(terms(keepNativeScriptTerms(QStringLiteral("ru-RU"), mixed)), (QList<QString>{"写真", "café"}));
    // For a Latin-script locale the list comes back unchanged.
    EXPECT_EQ(keepNativeScriptTerms(QStringLiteral("de-DE"), mixed), mixed);
    EXPECT_TRUE(containsCJK(QStringLiteral("한")));
    EXPECT_FALSE(containsCJK(QStringLiteral("café")));
}

} // namespace
