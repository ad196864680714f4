/*
 * Turns raw model replies into listing fields, variants and keyword glosses and compares the
 * results. The first group passes replies to ListingDraft::parse and checks how the JSON object is
 * found, how odd values read and how lengths are fitted. The second group is one parameterized
 * test: each ReaderCase hides a parser call behind a function returning strings, so one comparison
 * serves them all.
 */
#include "ai/core/FieldPrompts.h"
#include "ai/core/GlossPrompt.h"
#include "ai/core/ListingDraft.h"
#include "ai/core/PlayListingDraft.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

TEST(ListingDraftTest, ReadsTheObjectOutOfTheChatter)
{
    // Keywords are trimmed around the commas and repeats dropped regardless of case, so "notes,
    // lists ,Notes" becomes "notes,lists". The description keeps its outer spaces, and the unknown
    // key extra is ignored.
    const QString reply = QStringLiteral(
        "Here you go:\n{\"title\":\"Notes\",\"subtitle\":\"Lists\",\"keywords\":\"notes, lists ,Notes\","
        "\"description\":\"  Whole text  \",\"promoText\":\"Try it\",\"whatsNew\":\"Fixes\",\"extra\":1}\nEnjoy!");
    const std::optional<ListingDraft> draft = ListingDraft::parse(reply);
    ASSERT_TRUE(draft);
    EXPECT_EQ(*draft, (ListingDraft{QStringLiteral("Notes"), QStringLiteral("Lists"), QStringLiteral("notes,lists"),
                                    QStringLiteral("  Whole text  "), QStringLiteral("Try it"), QStringLiteral("Fixes")}));
}

TEST(ListingDraftTest, MissingOrNonTextKeysReadAsEmpty)
{
    struct Case {
        const char* reply;
        ListingDraft draft;
    };
    // A value of the wrong type does not spoil the reply: the number, the null and the array read
    // as empty and whatsNew still arrives. An empty object gives an empty draft, which differs
    // from no draft.
    const Case cases[] = {
        {"[{\"title\":\"T\"}]", {QStringLiteral("T"), {}, {}, {}, {}, {}}},  // an array around one object
        {"{\"keywords\":42,\"subtitle\":null,\"title\":[\"x\"],\"whatsNew\":\"W\"}", {{}, {}, {}, {}, {}, QStringLiteral("W")}},
        {"{}", {}},
    };
    for (const Case& c : cases) {
        const auto draft = ListingDraft::parse(QString::fromUtf8(c.reply));
        ASSERT_TRUE(draft) << c.reply;
        EXPECT_EQ(*draft, c.draft) << c.reply;
    }
}

TEST(ListingDraftTest, AnythingButOneJsonObjectIsNothing)
{
    for (const char* reply : {"no braces at all", "{not json}", "{\"a\":1} and then {\"b\":2}", "} {", "", "[1, 2]",
                              "{\"title\":\"unterminated}"})
        EXPECT_EQ(ListingDraft::parse(QString::fromUtf8(reply)), std::nullopt) << reply;
}

TEST(ListingDraftTest, ShortFieldsAreFittedAndLongOnesKeptWhole)
{
    ListingDraft source;
    // The title is cut between words: "Quick Notes and Lists for" has 25 characters, and adding "
    // Every" would make 31. The subtitle has no spaces, so it is cut after 15 whole surrogate
    // pairs, which are 30 units.
    source.title = QStringLiteral("Quick Notes and Lists for Every Day Work");
    source.subtitle = QString::fromUtf16(u"\U0001F389").repeated(20);  // twenty characters, forty units
    // Dropping the repeats leaves "notes," and 95 letters, 101 characters together. The long
    // keyword is then left out whole instead of being cut, so "notes" remains.
    source.keywords = QStringLiteral("notes,").repeated(5) + QStringLiteral("x").repeated(95);
    source.description = QStringLiteral("d").repeated(5000);
    // The 200 units shrink to 169: 85 letters with 84 spaces between them, so the fitted text ends
    // on a letter and not on a space.
    source.promoText = QStringLiteral("p ").repeated(100);
    source.whatsNew = QStringLiteral("w").repeated(4500);

    QJsonObject object;
    const QMap<QString, QString> dictionary = source.dictionary();
    EXPECT_EQ(dictionary.keys(), (QStringList{"description", "keywords", "promoText", "subtitle", "title", "whatsNew"}));
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        object.insert(it.key(), it.value());
    const auto draft = ListingDraft::parse(QString::fromUtf8(QJsonDocument(object).toJson()));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->title, QStringLiteral("Quick Notes and Lists for"));
    EXPECT_EQ(draft->subtitle, QString::fromUtf16(u"\U0001F389").repeated(15));
    EXPECT_EQ(draft->keywords, QStringLiteral("notes"));
    EXPECT_EQ(draft->description, source.description);
    EXPECT_EQ(draft->promoText.size(), 169);
    EXPECT_EQ(draft->whatsNew, source.whatsNew);
}

TEST(ListingDraftTest, TextsGoByField)
{
    ListingDraft draft;
    for (AIField field : aifield::allCases())
        draft.setText(field, aifield::rawValue(field));
    // These two direct checks catch what the loop below cannot: if setText and text both mixed up
    // the same two fields, the round trip would still succeed.
    EXPECT_EQ(draft.description, QStringLiteral("description"));
    EXPECT_EQ(draft.promoText, QStringLiteral("promoText"));
    for (AIField field : aifield::allCases())
        EXPECT_EQ(draft.text(field), aifield::rawValue(field));
}

} // namespace

namespace {

// toJson writes control characters such as U+0000 as escapes, so they become real characters again
// inside the parser, after the JSON is decoded.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A text with a control, an override, an isolate closer, an escape, a noncharacter and a zero-width space
// (which is no control: the review shows it, the cleaning keeps it).
const QString kHostile = QStringLiteral("\u202EAt\u0000las\u2069 go\u001B\uFFFEes\u200Bon");
const QString kCleaned = QStringLiteral("Atlas goes\u200Bon");

// A reader returns an empty list when its parser gives nothing. The expected lists are not empty,
// so a failed parse shows up as an ordinary mismatch.
struct ReaderCase {
    const char* name;
    std::function<QStringList()> read;
    QStringList expected;
};

class ModelReplyReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ModelReplyReaderTest, KeepsOnlyCleanBoundedText)
{
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Readers, ModelReplyReaderTest, ::testing::Values(
    ReaderCase{"appStoreDraft", [] {
        // The CR LF pair becomes a single line feed and the bell vanishes, hence "\nx" at the end.
        const auto d = ListingDraft::parse(compact({{"title", kHostile}, {"description", kHostile + "\r\n\u0007x"}}));
        return d ? QStringList{d->title, d->description} : QStringList{};
    }, {kCleaned, kCleaned + "\nx"}},
    ReaderCase{"playDraft", [] {
        const auto d = PlayListingDraft::parse(compact({{"title", kHostile}, {"shortDescription", kHostile},
                                                         {"fullDescription", kHostile + "\t."},
                                                         {"videoUrl", "https://v.example/\u202Ea"}}));
        return d ? QStringList{d->title, d->shortDescription, d->fullDescription, d->videoUrl} : QStringList{};
    }, {kCleaned, kCleaned, kCleaned + "\t.", "https://v.example/a"}},
    // A line separator between two variants splits them as a line feed would.
    ReaderCase{"shortVariants", [] {
        // The list number is stripped, and the tab turns into a space because a subtitle is one
        // line.
        return promptbuilder::parseVariants(kHostile + "\u2028" + "2. Trail\tmaps", AIField::subtitle);
    }, {kCleaned, "Trail maps"}},
    ReaderCase{"longVariants", [] {
        return promptbuilder::parseVariants(kHostile + "\n---VARIANT---\n" + QString(20000, u'd'),
                                            AIField::description);
    }, {kCleaned, QString(16000, u'd')}},
    ReaderCase{"glosses", [] {
        // Glosses come back in lower case, and the 300 letters are cut to 200.
        const QJsonObject translations{{"karte", kHostile}, {"weg", QString(300, u'w')}};
        const auto glosses = promptbuilder::parseKeywordGlosses(compact({{"translations", translations}}));
        return glosses ? glosses->values() : QStringList{};
    }, {kCleaned.toLower(), QString(200, u'w')}},
    // A variant or a gloss of nothing but invisible characters is none.
    ReaderCase{"blankShortVariants", [] {
        // The blank test has to look at what is left after the list number, since "1." itself is
        // visible.
        return promptbuilder::parseVariants(QStringLiteral("\u200B\n1. \u2060\uFEFF\n2. Trail maps"), AIField::subtitle);
    }, {"Trail maps"}},
    ReaderCase{"blankLongVariants", [] {
        return promptbuilder::parseVariants(QStringLiteral("\u200B \n---VARIANT---\nTrail maps"), AIField::description);
    }, {"Trail maps"}},
    ReaderCase{"blankGlosses", [] {
        const QJsonObject translations{{"karte", QStringLiteral("\u200B ")}, {"weg", "path"}};
        const auto glosses = promptbuilder::parseKeywordGlosses(compact({{"translations", translations}}));
        return glosses ? glosses->values() : QStringList{};
    }, {"path"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
