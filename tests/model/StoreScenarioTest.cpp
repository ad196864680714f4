/*
 * Builds an app with everything that can hang on it, saves it, reopens the store and compares what
 * comes back with what went in. The same set of records serves to check what a deletion takes
 * along and what it leaves. Records are fetched again after each reopening, and the earlier
 * pointers are not used past it. Table rows are also counted directly, which would show leftovers
 * that no longer belong to any record.
 */
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/GlossaryTerm.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using testsupport::StoreTest;
using testsupport::storedValues;

// The extra 123 milliseconds make a store that keeps whole seconds only fail the comparison:
// atSecond(1000) is 1,000,123 ms.
QDateTime atSecond(qint64 seconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + 123, QTimeZone::utc());
}

class StoreScenarioTest : public StoreTest {
protected:
    // An app with three locales, two keywords with scan history and metrics, and a glossary term.
    AppRecord* buildApp()
    {
        auto* app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("1234"), QStringLiteral("com.example.photos"),
                                                             QStringLiteral("Photos"), QStringLiteral("en-US"),
                                                             QStringLiteral("https://example.com/icon.png"), 987654321,
                                                             Storefront::appStore, std::nullopt, atSecond(1000)));
        app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        // The order counts: the tests find locales by position, and de-DE is at index 1.
        for (const char* code : {"en-US", "de-DE", "ja"}) {
            // The title holds an accented letter and a character outside the basic plane, which
            // takes two UTF-16 units, and the description is 4,000 characters long. Both must
            // survive the way through the store.
            auto* loc = ctx().insert(std::make_unique<Localization>(
                QString::fromLatin1(code), QStringLiteral("Photos \u00E9\U0001F4F7"), QStringLiteral("Edit"),
                QStringLiteral("photo,edit"), QString(4000, u'd'), QString(), QStringLiteral("Fixes"),
                std::nullopt, QStringLiteral("info-") + QString::fromLatin1(code), atSecond(2000)));
            loc->setApp(app);
        }
        app->localizations()[1]->setSubtitle(QStringLiteral("Bearbeiten"));  // an unpushed edit survives too
        for (int k = 0; k < 2; ++k) {
            // The second tag contains a space, so tags stored as words parted by spaces would come
            // back as three.
            auto* keyword = ctx().insert(std::make_unique<Keyword>(QStringLiteral("term %1").arg(k), QStringLiteral("de"),
                                                                   QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
            keyword->setApp(app);
            for (int r = 0; r < 5; ++r) {
                // The scan at index 2 found no position, so the five scans hold 1, 2, none, 4 and
                // 5.
                auto* rank = ctx().insert(std::make_unique<KeywordRank>(atSecond(3000 + r), r == 2 ? std::nullopt : std::optional<qint64>(r + 1),
                                                                        QStringLiteral("[]")));
                rank->setKeyword(keyword);
            }
            auto* metrics = ctx().insert(std::make_unique<KeywordMetrics>(55.5, std::nullopt, QStringLiteral("test"), atSecond(4000)));
            metrics->setKeyword(keyword);
        }
        auto* term = ctx().insert(std::make_unique<GlossaryTerm>());
        term->setTerm(QStringLiteral("Quorvix"));
        term->setApp(app);
        // The event names the app only by its id text and is not linked to the record, which is
        // why it can outlive the app.
        ctx().insert(std::make_unique<ActivityEvent>(ActivityType::sync, QStringLiteral("1234"), QStringLiteral("Synced"),
                                                     QString(), ActivitySeverity::info, atSecond(5000)));
        return app;
    }
};

TEST_F(StoreScenarioTest, EverythingSavedComesBackAndDeletingTheAppTakesWhatItOwns)
{
    AppRecord* app = buildApp();
    // The values are copied out before the store is reopened, since the records themselves cannot
    // be used afterwards. The list holds one entry for the app and one for each of its three
    // locales.
    QList<QList<FieldValue>> before{storedValues(*app)};
    for (Localization* l : app->localizations())
        before.append(storedValues(*l));
    ctx().save();
    // A save leaves nothing pending.
    EXPECT_FALSE(ctx().hasChanges());

    reopen();
    const QList<AppRecord*> apps = ctx().fetch<AppRecord>();
    ASSERT_EQ(apps.size(), 1);
    app = apps.first();
    QList<QList<FieldValue>> after{storedValues(*app)};
    for (Localization* l : app->localizations())
        after.append(storedValues(*l));
    // The entries are compared by position, so the locales must also come back in the same order.
    EXPECT_EQ(after, before);
    EXPECT_EQ(app->localizations()[1]->subtitle(), QStringLiteral("Bearbeiten"));
    // The baseline is stored beside the edited text; if only the edit were kept, the locale would
    // look as if it had been pushed.
    EXPECT_TRUE(app->localizations()[1]->isSubtitleDirty());
    ASSERT_EQ(app->keywords().size(), 2);
    for (Keyword* keyword : app->keywords()) {
        EXPECT_EQ(keyword->tags(), (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
        ASSERT_EQ(keyword->ranks().size(), 5);
        // No position must stay no position and not become 0.
        EXPECT_EQ(keyword->ranks()[2]->position(), std::nullopt);
        // Scans come back in their order in time: the last one was made with second 3004.
        EXPECT_EQ(keyword->ranks()[4]->scannedAt(), atSecond(3004));
        ASSERT_NE(keyword->metrics(), nullptr);
        EXPECT_EQ(keyword->metrics()->popularity(), 55.5);
        EXPECT_EQ(keyword->metrics()->difficulty(), std::nullopt);
        // The link must lead back to the very same object, not to a second copy of the keyword.
        EXPECT_EQ(keyword->metrics()->keyword(), keyword);
    }
    ASSERT_EQ(app->glossary().size(), 1);
    EXPECT_EQ(app->glossary().first()->term(), QStringLiteral("Quorvix"));

    ctx().remove(app);
    ctx().save();
    reopen();
    EXPECT_TRUE(ctx().fetch<AppRecord>().isEmpty());
    // Deleting the app must take its locales and keywords, and through the keywords their ranks
    // and metrics.
    for (const char* table : {"AppRecord", "Localization", "Keyword", "KeywordRank", "KeywordMetrics", "GlossaryTerm"})
        EXPECT_EQ(storedRows(QString::fromLatin1(table)), 0) << table;
    // The event is found by the id text alone, now that no app has that id.
    const QList<ActivityEvent*> events = ctx().fetch<ActivityEvent>(field("appAscId") == "1234");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first()->summary(), QStringLiteral("Synced"));
}

// A text read back equal to an earlier column of its row shares that column's string: what comes back must still
// be each column's own bytes, and editing one must leave the other as stored.
TEST_F(StoreScenarioTest, TextsEqualToTheirBaselinesComeBackAsTheirOwnValues)
{
    // Line breaks of two characters, a character of two UTF-16 units and 200 letters more: a long
    // text in which a wrong length or a changed line end would show.
    const QString description = QStringLiteral("Line one\r\nLine two \u00E9\U0001F4F7 ") + QString(200, u'x');
    // Subtitle and keywords are equal to each other, as are description and promotional text, and
    // each also equals its own baseline. That gives the row several columns with the same text.
    auto* loc = ctx().insert(std::make_unique<Localization>(QStringLiteral("de-DE"), QStringLiteral("T"),
                                                            QStringLiteral("Same"), QStringLiteral("Same"),
                                                            description, description, QString(), std::nullopt,
                                                            std::nullopt, atSecond(1000)));
    loc->setApp(buildApp());
    ctx().save();
    // The second save updates a row that is already stored, so description and baseline now differ
    // by the last character alone.
    loc->setAppDescription(description + u'!');  // one unit longer than its baseline, equal to it otherwise
    ctx().save();

    reopen();
    // The app made by buildApp has a de-DE locale of its own; the title tells the two apart.
    const QList<Localization*> found = ctx().fetch<Localization>(field("locale") == "de-DE" && field("title") == "T");
    ASSERT_EQ(found.size(), 1);
    Localization* back = found.first();
    EXPECT_EQ(back->appDescription(), description + u'!');
    EXPECT_EQ(back->baseline(ListingField::appDescription), description);
    EXPECT_EQ(back->promoText(), description);
    EXPECT_EQ(back->baseline(ListingField::promoText), description);
    EXPECT_EQ(back->subtitle(), QStringLiteral("Same"));
    EXPECT_EQ(back->keywords(), QStringLiteral("Same"));

    // The edit is made on a text that was read back equal to others. If it changed a shared string
    // in place, the baseline would change with it and the field would not count as edited.
    back->setPromoText(back->promoText() + QStringLiteral(" more"));
    EXPECT_EQ(back->baseline(ListingField::promoText), description);
    EXPECT_TRUE(back->isPromoTextDirty());
    EXPECT_EQ(back->appDescription(), description + u'!');
}

TEST_F(StoreScenarioTest, DeletingOneLocalizationOrKeywordLeavesTheRestInPlace)
{
    AppRecord* app = buildApp();
    ctx().save();
    // The lists of the app are expected to shrink at once, before the save: from three locales to
    // two and from two keywords to one.
    ctx().remove(app->localizations()[0]);
    ctx().remove(app->keywords()[0]);
    EXPECT_EQ(app->localizations().size(), 2);
    EXPECT_EQ(app->keywords().size(), 1);
    ctx().save();

    reopen();
    // Read again from the store, the counts must be the same as those seen in memory.
    app = ctx().fetchFirst<AppRecord>();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->localizations().size(), 2);
    EXPECT_EQ(app->keywords().size(), 1);
    // Ten ranks and two metrics were saved; the keyword that is left keeps its five and its one.
    EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 5);
    EXPECT_EQ(storedRows(QStringLiteral("KeywordMetrics")), 1);
}

} // namespace
