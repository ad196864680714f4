// What a pull can tell of a push whose answer never came: the texts the store holds once the pull has merged them
// (the locale's baselines) against what the push sent and what that replaced, and how long after the push the pull
// read the store.
#include "model/records/Localization.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckLogWords.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using pushcheck::Finding;
using Field = ListingField;

const QDateTime kSent = QDateTime::fromSecsSinceEpoch(1750000000, QTimeZone::utc());

struct Stored {
    Field field;
    const char* was;   // the baseline when the push went out
    const char* sent;  // what the push sent
    const char* now;   // what the store holds, as the pull merged it
};

struct JudgeCase {
    const char* name;
    QList<Stored> texts;
    std::chrono::seconds readAfter;  // how long after the push went out the pull began reading
    Finding expected;
};

// A locale as a pull leaves it: the push recorded on it when it went out, the baselines moved to the store's texts.
std::unique_ptr<Localization> merged(const JudgeCase& c)
{
    auto loc = std::make_unique<Localization>();
    std::array<QString, kListingFieldCount> sent;
    QList<Field> fields;
    for (const Stored& s : c.texts) {
        loc->setBaseline(s.field, QString::fromUtf8(s.was));
        loc->setText(s.field, QString::fromUtf8(s.sent));
        sent[size_t(s.field)] = QString::fromUtf8(s.sent);
        fields.append(s.field);
    }
    pushcheck::noteSending(*loc, fields, sent, kSent);
    pushcheck::markUnconfirmed(*loc);
    for (const Stored& s : c.texts)
        loc->setBaseline(s.field, QString::fromUtf8(s.now));
    return loc;
}

void PrintTo(const JudgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class JudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTest, ThePullTellsOnlyWhatTheStoreTextsShow)
{
    const JudgeCase& c = GetParam();
    const std::unique_ptr<Localization> loc = merged(c);
    EXPECT_EQ(loc->unconfirmedPushAt(), kSent);
    EXPECT_EQ(pushcheck::judge(*loc, kSent.addSecs(c.readAfter.count())), c.expected);
}

const JudgeCase kCases[] = {
    {"TheSentTextIsThere", {{Field::title, "Atlas", "Atlas Pro", "Atlas Pro"}}, 1s, Finding::took},
    // The store may apply it a while after the answer was given up: right after, the old text proves nothing.
    {"TheOldTextRightAfter", {{Field::title, "Atlas", "Atlas Pro", "Atlas"}}, 61s, Finding::notYet},
    {"TheOldTextJustBeforeTheWait", {{Field::title, "Atlas", "Atlas Pro", "Atlas"}}, 299s, Finding::notYet},
    {"TheOldTextLongAfter", {{Field::title, "Atlas", "Atlas Pro", "Atlas"}}, 300s, Finding::tookNone},
    // Someone else changed it meanwhile: what the store holds is no longer the push's question.
    {"AThirdText", {{Field::title, "Atlas", "Atlas Pro", "Atlas Max"}}, 1s, Finding::tookNone},
    {"OneOfTwo",
     {{Field::title, "Atlas", "Atlas Pro", "Atlas Pro"}, {Field::keywords, "maps", "maps,trails", "maps"}},
     1s,
     Finding::tookPart},
    {"BothOfTwo",
     {{Field::title, "Atlas", "Atlas Pro", "Atlas Pro"}, {Field::keywords, "maps", "maps,trails", "maps,trails"}},
     1s,
     Finding::took},
    {"NeitherOfTwoSoon",
     {{Field::title, "Atlas", "Atlas Pro", "Atlas"}, {Field::keywords, "maps", "maps,trails", "maps"}},
     1s,
     Finding::notYet},
    // The same text in another Unicode form is the same text.
    {"CanonicallyEqual", {{Field::title, "Cafe", "Caf\xC3\xA9", "Cafe\xCC\x81"}}, 1s, Finding::took},
    // A text in which nothing reads went out as nothing, and nothing is what the store holds for it.
    {"ABlankTextWentEmpty", {{Field::subtitle, "Maps", "\xE2\x80\x8B", ""}}, 1s, Finding::took},
    {"BlankKeywordsWentEmpty", {{Field::keywords, "maps", "\xCD\x8F,\xE2\x80\x8B", ""}}, 1s, Finding::took},
    // Nothing the push sent differed from what the store had: nothing is left to find out.
    {"NothingDiffered", {{Field::title, "Atlas", "Atlas", "Atlas"}}, 1s, Finding::took},
};

INSTANTIATE_TEST_SUITE_P(Findings, JudgeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

// A mark left by the version that kept no texts is judged by the baselines the pull moved, as it was then.
TEST(JudgeTest, AMarkWithoutTextsFollowsTheMergedBaselines)
{
    Localization loc;
    loc.setTitle(QStringLiteral("Atlas Pro"));
    loc.setUnconfirmedPushAt(kSent);
    loc.setBaseline(Field::title, QStringLiteral("Atlas Pro"));
    EXPECT_EQ(pushcheck::judge(loc, kSent.addSecs(1)), Finding::took);
    loc.setBaseline(Field::title, QStringLiteral("Atlas"));
    EXPECT_EQ(pushcheck::judge(loc, kSent.addSecs(1)), Finding::tookNone);
}

// What goes on disk before a request: only the texts the change alters, each with the one it replaces, byte for byte
// (line endings and quotes included); the rest of the locale is left as it was.
TEST(NoteSendingTest, RecordsEachChangedTextWithTheOneItReplaces)
{
    Localization loc;
    loc.setBaseline(Field::appDescription, QStringLiteral("Line one\r\nLine \"two\""));
    loc.setBaseline(Field::title, QStringLiteral("Atlas"));
    loc.setTitle(QStringLiteral("Atlas"));
    std::array<QString, kListingFieldCount> texts;
    texts[size_t(Field::title)] = QStringLiteral("Atlas");
    texts[size_t(Field::appDescription)] = QStringLiteral("Line one\nLine \"2\"\t");
    loc.setAppDescription(texts[size_t(Field::appDescription)]);

    pushcheck::noteSending(loc, {Field::title, Field::appDescription}, texts, kSent);

    EXPECT_EQ(loc.pushSentAt(), kSent);
    EXPECT_FALSE(loc.awaitsPushCheck());
    EXPECT_EQ(pushcheck::sentTexts(loc),
              (QList<pushcheck::SentText>{{Field::appDescription, QStringLiteral("Line one\nLine \"2\"\t"),
                                           QStringLiteral("Line one\r\nLine \"two\"")}}));
    EXPECT_EQ(loc.baseline(Field::appDescription), QStringLiteral("Line one\r\nLine \"two\""));
    EXPECT_EQ(loc.appDescription(), QStringLiteral("Line one\nLine \"2\"\t"));

    pushcheck::markUnconfirmed(loc);
    EXPECT_EQ(loc.unconfirmedPushAt(), kSent);
    pushcheck::clearSending(loc);
    EXPECT_EQ(loc.pushSentAt(), std::nullopt);
    EXPECT_EQ(pushcheck::sentTexts(loc), std::nullopt);
}

// Every sentence that tells of one locale or of several, shown or logged, of each kind of change: one locale is "it",
// never "them" or "their".
TEST(PushCheckWordsTest, OneLocaleIsItAndSeveralAreThem)
{
    using pushcheck::Awaited;
    using pushcheck::Change;
    const QString store = QStringLiteral("App Store Connect");
    const QString next = pushcheck::pullsToFindOut();
    const auto both = [](const pushcheck::LogText& words) { return words.summary + u'\n' + words.detail; };
    struct Sentence {
        const char* name;
        std::function<QString(const QString& codes, bool several)> of;
    };
    const QList<Sentence> sentences{
        {"neverAnswered",
         [&](const QString& c, bool s) { return pushcheck::neverAnswered(Awaited::removal, store, c, s, next); }},
        {"notInThisPush",
         [&](const QString& c, bool s) { return pushcheck::notInThisPush(Awaited::creation, store, c, s, next); }},
        {"playPushNotConfirmed", [&](const QString& c, bool s) { return pushcheck::playPushNotConfirmed(c, s); }},
        {"removedInPart", [&](const QString& c, bool s) { return pushcheck::removedInPart(store, c, s); }},
        {"removalUnfinishedSpoken", [&](const QString&, bool s) { return pushcheck::removalUnfinishedSpoken(store, s); }},
        {"notInThisPushRemovedInPart",
         [&](const QString& c, bool s) { return pushcheck::notInThisPushRemovedInPart(store, c, s); }},
        {"nothingToPushRemovedInPart",
         [&](const QString& c, bool s) { return pushcheck::nothingToPushRemovedInPart(store, c, s); }},
        {"nothingSentRemovedInPart",
         [&](const QString& c, bool s) { return pushcheck::nothingSentRemovedInPart(store, c, s); }},
        {"playPushUnanswered", [&](const QString& c, bool s) { return both(pushcheck::playPushUnanswered(c, s)); }},
        {"playCreationUnanswered",
         [&](const QString& c, bool s) { return both(pushcheck::playCreationUnanswered(c, s, next)); }},
    };
    QList<Sentence> ofEachKind = sentences;
    for (Change change : {Change::creation, Change::removal}) {
        const char* kind = change == Change::creation ? "creation" : "removal";
        ofEachKind.append({kind, [&, change](const QString& c, bool s) {
                               return both(pushcheck::unanswered(change, c, s, store, next));
                           }});
        ofEachKind.append({kind, [&, change](const QString& c, bool s) {
                               return both(pushcheck::cutOff(change, c, s, store));
                           }});
        for (pushcheck::Finding finding : {pushcheck::Finding::took, pushcheck::Finding::tookPart,
                                           pushcheck::Finding::tookNone, pushcheck::Finding::notYet}) {
            ofEachKind.append({kind, [&, change, finding](const QString& c, bool s) {
                                   return both(pushcheck::settled(change, finding, store, c, s));
                               }});
        }
    }
    const QRegularExpression plural(QStringLiteral("\\b(them|their|locales)\\b"));
    for (const Sentence& sentence : std::as_const(ofEachKind)) {
        SCOPED_TRACE(sentence.name);
        const QString one = sentence.of(QStringLiteral("de-DE"), false);
        EXPECT_FALSE(one.contains(plural)) << one.toStdString();
    }
}

// Every log entry of a change tells its outcome by its kind, which labels the row: what the store took whole is
// settled (no kind), what it took in part is tookPart, what it did not take is notTaken, and what is not known yet is
// unconfirmed, whoever writes the entry.
TEST(PushCheckWordsTest, EachOutcomeIsLoggedWithItsKind)
{
    using pushcheck::Change;
    using pushcheck::Finding;
    const QString store = QStringLiteral("App Store Connect");
    const auto kindOf = [](const pushcheck::LogText& words) { return activitykind::rawValue(words.kind); };
    for (Change change : {Change::push, Change::creation, Change::removal}) {
        SCOPED_TRACE(int(change));
        const auto settled = [&](Finding finding) {
            return kindOf(pushcheck::settled(change, finding, store, QStringLiteral("de-DE"), false));
        };
        EXPECT_EQ(settled(Finding::took), QString());
        EXPECT_EQ(settled(Finding::tookPart), QStringLiteral("tookPart"));
        EXPECT_EQ(settled(Finding::tookNone), QStringLiteral("notTaken"));
        EXPECT_EQ(settled(Finding::notYet), QStringLiteral("unconfirmed"));
    }
    for (const std::optional<QString>& why : {std::optional<QString>(), std::optional<QString>(QStringLiteral("No"))})
        EXPECT_EQ(kindOf(pushcheck::removalLeftHalfDone(QStringLiteral("de-DE"), QStringLiteral("Atlas"), store, why)),
                  QStringLiteral("tookPart"));
    EXPECT_EQ(kindOf(pushcheck::removalFinishedAtStore(QStringLiteral("de-DE"), QStringLiteral("Atlas"), store)),
              QString());
}

} // namespace
