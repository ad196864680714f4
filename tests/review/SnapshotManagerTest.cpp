/*
 * Checks that a snapshot keeps an app's locale texts as a JSON payload and that a restore writes
 * them back where they differ. Most tests follow one path: capture, edit and save the locales,
 * restore at a later hour, then compare the returned locale codes with the texts, update times and
 * baselines. Others cover payloads that can't be read, refused saves, undoing a restore, and the
 * list that shows an app's snapshots. The last tests deal with names and row lines and need no
 * store, just a fixed time, locale and time zone.
 */
#include "review/SnapshotManager.h"

#include "model/records/MetadataSnapshot.h"
#include "review/SnapshotList.h"
#include "review/ReviewToolsFixture.h"
#include "support/BlankTexts.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using reviewtools::ReviewToolsTest;

// A time on one fixed day, three days after pulledAt(). Each step of a test takes a later hour, so
// an update time tells which step wrote the locale.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, 4), QTime(hour, minute), Qt::UTC);
}

// One app with three saved locales in the order en, de, fr. Their texts equal their baselines, so
// whatever a test finds unpushed comes from its own edits.
class SnapshotManagerTest : public ReviewToolsTest {
protected:
    void SetUp() override
    {
        ReviewToolsTest::SetUp();
        app = addApp(QStringLiteral("100"));
        en = addLocale(app, QStringLiteral("en-US"));
        de = addLocale(app, QStringLiteral("de-DE"));
        fr = addLocale(app, QStringLiteral("fr-FR"));
        ctx().save();
    }

    // Captures at 9:00, the earliest step in most tests. It uses EXPECT because gtest's ASSERT
    // macros return without a value and so can't be used in a function that returns one.
    MetadataSnapshot* captureNow(const QString& name = QStringLiteral("Before launch"))
    {
        const SnapshotManager::Captured captured = SnapshotManager::capture(*app, name, ctx(), at(9));
        EXPECT_FALSE(captured.saveFailure);
        return captured.snapshot;
    }

    AppRecord* app = nullptr;
    Localization* en = nullptr;
    Localization* de = nullptr;
    Localization* fr = nullptr;
};

TEST_F(SnapshotManagerTest, CaptureStoresEveryLocaleInTheAppsOrderAsTheGoldenPayload)
{
    // A second app, so the payload also proves that the three locales of the first one stay out of
    // it.
    AppRecord* other = addApp(QStringLiteral("200"));
    Localization* en2 = addLocale(other, QStringLiteral("en-US"));
    Localization* ja = addLocale(other, QStringLiteral("ja"));
    // Unpushed edits are what a snapshot keeps, not the baselines.
    en2->setPrivacyPolicyUrl(QStringLiteral("https://example.com/privacy"));
    ja->setTitle(QStringLiteral("地図"));
    // The line break and the quotes make the payload show its escaping.
    ja->setWhatsNew(QStringLiteral("Line 1\nLine \"2\""));
    ja->setShortDescription(QStringLiteral("never part of a snapshot"));

    const SnapshotManager::Captured captured =
        SnapshotManager::capture(*other, QStringLiteral("  Before launch "), ctx(), at(9, 7));
    ASSERT_TRUE(captured.snapshot);
    EXPECT_FALSE(captured.saveFailure);
    // The capture saves its snapshot itself, so nothing is pending and one row is already stored.
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(storedRows(QStringLiteral("MetadataSnapshot")), 1);

    reopen();
    const MetadataSnapshot* stored = ctx().fetchFirst<MetadataSnapshot>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name(), QStringLiteral("  Before launch "));  // as passed: the sheet trims, not this
    EXPECT_EQ(stored->appAscId(), QStringLiteral("200"));
    EXPECT_EQ(stored->createdAt(), at(9, 7));
    // The whole text is compared, which fixes the format: no spaces between tokens, members in
    // this order, empty texts written as "", slashes escaped as \/ and Japanese text left as it
    // is. The short description set above has no member here. Snapshots already stored depend on
    // this format, so a change to the capture must keep it readable.
    EXPECT_EQ(stored->payloadJSON(),
              QString::fromUtf8(
                  R"([{"locale":"en-US","title":"Atlas en-US","subtitle":"Maps offline","keywords":"maps,en-US",)"
                  R"("appDescription":"Find your way.","promoText":"","whatsNew":"",)"
                  R"("privacyPolicyUrl":"https:\/\/example.com\/privacy","marketingUrl":"","supportUrl":""},)"
                  R"({"locale":"ja","title":"地図","subtitle":"Maps offline","keywords":"maps,ja",)"
                  R"("appDescription":"Find your way.","promoText":"","whatsNew":"Line 1\nLine \"2\"",)"
                  R"("privacyPolicyUrl":"","marketingUrl":"","supportUrl":""}])"));
}

// An empty array is a valid payload: it counts 0 locales, and restoring it changes nothing.
TEST_F(SnapshotManagerTest, AnAppWithoutLocalesGivesAnEmptySnapshotThatRestoresNothing)
{
    AppRecord* bare = addApp(QStringLiteral("300"));
    MetadataSnapshot* snapshot = SnapshotManager::capture(*bare, QStringLiteral("empty"), ctx(), at(9)).snapshot;
    EXPECT_EQ(snapshot->payloadJSON(), QStringLiteral("[]"));
    EXPECT_EQ(SnapshotManager::localeCount(*snapshot), 0);
    EXPECT_TRUE(SnapshotManager::restore(*snapshot, *bare, ctx(), at(10)).locales.isEmpty());
}

TEST_F(SnapshotManagerTest, RestoreReturnsTheEditedLocaleOnlyAndKeepsItsBaseline)
{
    MetadataSnapshot* snapshot = captureNow();
    de->setKeywords(QStringLiteral("karten,offline"));
    // Stamped between the capture and the restore, so the 10:00 found afterwards can come from the
    // restore alone.
    de->setUpdatedAt(at(9, 30));
    ctx().save();

    const SnapshotManager::Restored restored = SnapshotManager::restore(*snapshot, *app, ctx(), at(10));
    EXPECT_EQ(restored.locales, QStringList{QStringLiteral("de-DE")});
    EXPECT_FALSE(restored.saveFailure);
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(de->keywords(), QStringLiteral("maps,de-DE"));
    EXPECT_EQ(de->updatedAt(), at(10));
    // The restored keywords happen to equal the baseline here, so this can't show whether a
    // restore would move it. The second half of the test, where the two differ, does.
    EXPECT_EQ(de->baseline(ListingField::keywords), QStringLiteral("maps,de-DE"));
    EXPECT_EQ(en->updatedAt(), pulledAt());
    EXPECT_EQ(fr->updatedAt(), pulledAt());

    // Written back again, the value that differs from its baseline counts as unpushed.
    de->setKeywords(QStringLiteral("karten"));
    // Makes "karten" the baseline, as if it had been pushed. The restore then brings back
    // "maps,de-DE", which differs from it, so the locale becomes unpushed and its baseline must
    // still read "karten".
    de->markSynced();
    ctx().save();
    EXPECT_EQ(SnapshotManager::restore(*snapshot, *app, ctx(), at(11)).locales, QStringList{QStringLiteral("de-DE")});
    EXPECT_TRUE(de->isKeywordsDirty());
    EXPECT_EQ(de->baseline(ListingField::keywords), QStringLiteral("karten"));

    // A second restore finds everything matching.
    EXPECT_TRUE(SnapshotManager::restore(*snapshot, *app, ctx(), at(12)).locales.isEmpty());
    // Still 11:00, not 12:00: a restore that finds equal texts leaves the update time alone.
    EXPECT_EQ(de->updatedAt(), at(11));
}

// A restore reads what the snapshot holds now: a payload set after its capture, even to the same text, and not
// the locales as they were captured.
TEST_F(SnapshotManagerTest, APayloadSetAfterTheCaptureIsTheOneRestored)
{
    MetadataSnapshot* snapshot = captureNow();
    const QString captured = snapshot->payloadJSON();
    // replace() edits its string in place, so it works on a copy and the captured text stays
    // available for the second half. The edited payload still has three locales, with the German
    // title as the one difference.
    snapshot->setPayloadJSON(QString(captured).replace(QStringLiteral("Atlas de-DE"), QStringLiteral("Karten")));
    EXPECT_EQ(SnapshotManager::localeCount(*snapshot), 3);
    EXPECT_EQ(SnapshotManager::restore(*snapshot, *app, ctx(), at(10)).locales, QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(de->title(), QStringLiteral("Karten"));

    // This is the text of the original capture again. The German title must return to "Atlas
    // de-DE", so a decoded payload kept from either earlier step must not be used in place of the
    // current one if it no longer matches.
    snapshot->setPayloadJSON(QString(captured));
    EXPECT_EQ(SnapshotManager::restore(*snapshot, *app, ctx(), at(11)).locales, QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(de->title(), QStringLiteral("Atlas de-DE"));
}

// French is edited before English, yet the result lists English first, because it follows the
// payload. German is in the payload but no longer in the app and is passed over, not created
// again. Italian was added after the capture, so the payload has nothing for it.
TEST_F(SnapshotManagerTest, RestoreFollowsThePayloadOrderSkipsRemovedLocalesAndLeavesNewOnesAlone)
{
    MetadataSnapshot* snapshot = captureNow();
    fr->setTitle(QStringLiteral("Atlas (fr)"));
    en->setSubtitle(QStringLiteral("Offline maps"));
    ctx().remove(de);
    Localization* it = addLocale(app, QStringLiteral("it"));
    it->setTitle(QStringLiteral("Atlante"));
    ctx().save();

    const QStringList restored = SnapshotManager::restore(*snapshot, *app, ctx(), at(10)).locales;
    EXPECT_EQ(restored, (QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR")}));
    EXPECT_EQ(fr->title(), QStringLiteral("Atlas fr-FR"));
    EXPECT_EQ(it->title(), QStringLiteral("Atlante"));
    // English, French and Italian: the restore neither brought German back nor removed Italian.
    EXPECT_EQ(app->localizations().size(), 3);
    // The restore message counts every locale of the snapshot, the removed one too.
    EXPECT_EQ(SnapshotManager::localeCount(*snapshot), 3);
}

// The two titles differ in code points but are the same text under Unicode canonical equivalence,
// so the restore leaves both the title and the update time alone. Applying a web address is
// stricter: there the same two spellings count as different values.
TEST_F(SnapshotManagerTest, CanonicallyEqualTextsAreNotWritten)
{
    en->setTitle(QStringLiteral("Caf\u00E9"));
    ctx().save();
    MetadataSnapshot* snapshot = captureNow();
    en->setTitle(QStringLiteral("Cafe\u0301"));
    en->setUpdatedAt(at(9, 30));
    ctx().save();

    EXPECT_TRUE(SnapshotManager::restore(*snapshot, *app, ctx(), at(10)).locales.isEmpty());
    EXPECT_EQ(en->title(), QStringLiteral("Cafe\u0301"));
    EXPECT_EQ(en->updatedAt(), at(9, 30));
}

TEST_F(SnapshotManagerTest, AnUnreadablePayloadRestoresNothingAndAnExtraMemberIsIgnored)
{
    // The closing brace is left off so that a case can either close the object or add another
    // member first.
    const QString complete =
        QStringLiteral(R"({"locale":"en-US","title":"Old","subtitle":"","keywords":"","appDescription":"",)"
                       R"("promoText":"","whatsNew":"","privacyPolicyUrl":"","marketingUrl":"","supportUrl":"")");
    // Each of the ten members must be present and must be a string: a missing supportUrl or a null
    // whatsNew makes the payload unreadable, and nothing is restored from it. An unknown member
    // does no harm.
    const struct {
        const char* name;
        QString json;
        QStringList restored;
    } cases[] = {
        {"complete", u'[' + complete + u'}' + u']', {QStringLiteral("en-US")}},
        {"extraMember", u'[' + complete + QStringLiteral(R"(,"fullDescription":"x"})") + u']', {QStringLiteral("en-US")}},
        {"missingSupportUrl", u'[' + QString(complete).replace(QStringLiteral(R"(,"supportUrl":"")"), QString()) + u'}' + u']',
         {}},
        {"nullWhatsNew", u'[' + QString(complete).replace(QStringLiteral(R"("whatsNew":"")"), QStringLiteral(R"("whatsNew":null)")) + u'}' + u']',
         {}},
        {"notJson", QStringLiteral("[{"), {}},
    };
    for (const auto& c : cases) {
        // Resets the title, since a case that restores leaves "Old" behind and the next one would
        // then find less to change.
        en->setTitle(QStringLiteral("Atlas en-US"));
        ctx().save();
        // Built by hand instead of captured, because a capture couldn't produce the broken
        // payloads. The app's id is set as a capture would set it.
        auto* snapshot = ctx().insert(std::make_unique<MetadataSnapshot>());
        snapshot->setAppAscId(app->ascId());
        snapshot->setPayloadJSON(c.json);
        EXPECT_EQ(SnapshotManager::restore(*snapshot, *app, ctx(), at(10)).locales, c.restored) << c.name;
        EXPECT_EQ(en->title(), c.restored.isEmpty() ? QStringLiteral("Atlas en-US") : QStringLiteral("Old")) << c.name;
        EXPECT_EQ(en->shortDescription(), QString()) << c.name;
    }
}

// The payload holds just the texts listed in the golden case. The short description, full
// description and video address aren't among them, so a restore puts the title back and must leave
// the other three at their current values instead of clearing them.
TEST_F(SnapshotManagerTest, AGooglePlayAppKeepsItsPlayTextsThroughARestore)
{
    AppRecord* play = addApp(QStringLiteral("com.example.play"), Storefront::playStore);
    Localization* loc = addLocale(play, QStringLiteral("en-US"));
    MetadataSnapshot* snapshot = SnapshotManager::capture(*play, QStringLiteral("p"), ctx(), at(9)).snapshot;
    loc->setTitle(QStringLiteral("Renamed"));
    loc->setShortDescription(QStringLiteral("Short now"));
    loc->setFullDescription(QStringLiteral("Full now"));
    loc->setVideoUrl(QStringLiteral("https://video.example.com/now"));

    EXPECT_EQ(SnapshotManager::restore(*snapshot, *play, ctx(), at(10)).locales, QStringList{QStringLiteral("en-US")});
    EXPECT_EQ(loc->title(), QStringLiteral("Atlas en-US"));
    EXPECT_EQ(loc->shortDescription(), QStringLiteral("Short now"));
    EXPECT_EQ(loc->fullDescription(), QStringLiteral("Full now"));
    EXPECT_EQ(loc->videoUrl(), QStringLiteral("https://video.example.com/now"));
}

// Two localizations of one app share the code de-DE, and both differ from the payload. The entry
// goes to the one that comes first in the app, the code is reported once, and the twin keeps its
// own title.
TEST_F(SnapshotManagerTest, ACodeHeldTwiceIsRestoredIntoTheFirstHolderOnly)
{
    MetadataSnapshot* snapshot = captureNow();
    Localization* twin = addLocale(app, QStringLiteral("de-DE"));
    twin->setTitle(QStringLiteral("Zwilling"));
    de->setTitle(QStringLiteral("Erster"));
    ctx().save();

    EXPECT_EQ(SnapshotManager::restore(*snapshot, *app, ctx(), at(10)).locales, QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(de->title(), QStringLiteral("Atlas de-DE"));
    EXPECT_EQ(twin->title(), QStringLiteral("Zwilling"));
    EXPECT_FALSE(ctx().hasChanges());
}

// A save the store refuses is handed back with the store's own text, and what the operation changed stays
// pending: the next save that succeeds writes it.
TEST_F(SnapshotManagerTest, AFailedSaveIsReportedAndItsChangesStayPendingForTheNextSave)
{
    MetadataSnapshot* kept = captureNow(QStringLiteral("kept"));

    // The trigger always has the same name, so each refusal must be lifted with allowSaves()
    // before the next one is set up.
    refuseSaves(QStringLiteral("MetadataSnapshot"), QStringLiteral("INSERT"));
    const SnapshotManager::Captured captured = SnapshotManager::capture(*app, QStringLiteral("second"), ctx(), at(10));
    ASSERT_TRUE(captured.saveFailure);
    EXPECT_TRUE(captured.saveFailure->contains(QStringLiteral("disk is full"))) << captured.saveFailure->toStdString();
    // The refused snapshot is still waiting in the context. The save a few lines below, meant for
    // the French text, stores it as well.
    EXPECT_TRUE(ctx().hasChanges());
    allowSaves();

    fr->setPromoText(QStringLiteral("Now with offline maps"));
    ctx().save();
    refuseSaves(QStringLiteral("Localization"), QStringLiteral("UPDATE"));
    const SnapshotManager::Restored restored = SnapshotManager::restore(*kept, *app, ctx(), at(11));
    EXPECT_EQ(restored.locales, QStringList{QStringLiteral("fr-FR")});
    ASSERT_TRUE(restored.saveFailure);
    EXPECT_TRUE(restored.saveFailure->contains(QStringLiteral("disk is full")));
    // The restored value is already in memory although the store refused it: the payload was
    // captured while the text was still empty.
    EXPECT_EQ(fr->promoText(), QString());
    allowSaves();

    refuseSaves(QStringLiteral("MetadataSnapshot"), QStringLiteral("DELETE"));
    // The refused removal stays pending like the other changes, so the final save deletes "kept"
    // without a second call to remove().
    const std::optional<QString> removed = SnapshotManager::remove(*kept, ctx());
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->contains(QStringLiteral("disk is full")));
    allowSaves();

    ctx().save();
    reopen();
    const QList<MetadataSnapshot*> stored = ctx().fetch<MetadataSnapshot>();
    // What remains shows that all three refused operations arrived in the end: "second" was
    // inserted, "kept" was deleted and the French text is empty again.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->name(), QStringLiteral("second"));
    EXPECT_EQ(ctx().fetchFirst<Localization>(field("locale") == "fr-FR")->promoText(), QString());
}

// The state a restore replaces goes into the same save as the restore, so the unpushed edits it wrote over
// come back by restoring that snapshot.
TEST_F(SnapshotManagerTest, ARestoreOverUnpushedEditsCanBeUndoneFromTheSnapshotTakenBeforeIt)
{
    MetadataSnapshot* snapshot = captureNow(QStringLiteral("Launch copy"));
    de->setKeywords(QStringLiteral("karten,offline"));
    fr->setTitle(QStringLiteral("Atlas (fr)"));
    en->setShortDescription(QStringLiteral("a Play text, never replaced"));
    ctx().save();
    // Lists, in payload order, the locales whose unpushed edits a restore would overwrite. English
    // has an unpushed edit too, but to a text that snapshots don't hold, so it isn't named.
    EXPECT_EQ(SnapshotManager::unpushedLocalesReplaced(*snapshot, *app),
              (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));

    // Passing a name as the last argument asks for a snapshot of the current state before anything
    // is overwritten. The calls without it in the other tests take none.
    const SnapshotManager::Restored restored =
        SnapshotManager::restore(*snapshot, *app, ctx(), at(10), QStringLiteral("Before restoring Launch copy"));
    ASSERT_TRUE(restored.before);
    EXPECT_FALSE(restored.saveFailure);
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(de->keywords(), QStringLiteral("maps,de-DE"));
    EXPECT_TRUE(SnapshotManager::unpushedLocalesReplaced(*snapshot, *app).isEmpty());

    reopen();
    // Newest first, so the snapshot taken at 10:00 precedes the one captured at 9:00.
    const QList<MetadataSnapshot*> stored = ctx().fetch<MetadataSnapshot>({}, {descending("createdAt")});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.first()->name(), QStringLiteral("Before restoring Launch copy"));
    EXPECT_EQ(stored.first()->createdAt(), at(10));
    EXPECT_EQ(SnapshotManager::localeCount(*stored.first()), 3);
    // The store was reopened, so the app is fetched again instead of using the pointer from
    // before.
    app = ctx().fetchFirst<AppRecord>();
    // Restoring the earlier state brings back the two edits that the first restore replaced.
    EXPECT_EQ(SnapshotManager::restore(*stored.first(), *app, ctx(), at(11)).locales,
              (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
    const auto locale = [this](const char* code) { return ctx().fetchFirst<Localization>(field("locale") == code); };
    EXPECT_EQ(locale("de-DE")->keywords(), QStringLiteral("karten,offline"));
    EXPECT_EQ(locale("fr-FR")->title(), QStringLiteral("Atlas (fr)"));

    // Nothing to write, nothing to undo: no snapshot is added.
    const SnapshotManager::Restored again =
        SnapshotManager::restore(*stored.first(), *app, ctx(), at(12), QStringLiteral("Before restoring again"));
    // The locales already match the payload, so the name passed in goes unused and the store keeps
    // its two snapshots.
    EXPECT_FALSE(again.before);
    EXPECT_EQ(storedRows(QStringLiteral("MetadataSnapshot")), 2);
}

// The list belongs to one app id and sorts by capture time. The other app's snapshot is captured
// between the two, so a missing filter would show up as a row in the middle.
TEST_F(SnapshotManagerTest, TheListShowsOneAppsSnapshotsNewestFirstAndCountsEachPayloadOnce)
{
    AppRecord* other = addApp(QStringLiteral("200"));
    addLocale(other, QStringLiteral("ja"));
    SnapshotManager::capture(*app, QStringLiteral("older"), ctx(), at(8));
    SnapshotManager::capture(*other, QStringLiteral("other app"), ctx(), at(9));
    SnapshotManager::capture(*app, QStringLiteral("newer"), ctx(), at(10));

    SnapshotList list(ctx(), app->ascId());
    const auto names = [&list] {
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown << list.snapshotAt(row)->name();
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
    // Three passes over two rows ask for the count six times, but each payload is decoded once, so
    // decodeCount() is 2.
    for (int pass = 0; pass < 3; ++pass) {
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_EQ(list.localeCount(*list.snapshotAt(row)), 3);
    }
    EXPECT_EQ(list.decodeCount(), 2);

    SnapshotManager::capture(*app, QStringLiteral("newest"), ctx(), at(11));
    // The list takes up stored changes through the event loop, so events have to run before the
    // rows are read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("newest"), QStringLiteral("newer"), QStringLiteral("older")}));
    // Row 1 is "newer", between "newest" and "older". Removing a middle row shows that the rows on
    // both sides stay in order.
    SnapshotManager::remove(*list.snapshotAt(1), ctx());
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("newest"), QStringLiteral("older")}));
}

// A name in which nothing reads would leave the row without a name: the snapshot takes the default name instead.
// A name that reads keeps everything but the spaces and tabs around it.
TEST(SnapshotTextTest, ABlankNameGivesTheDefaultName)
{
    const QDateTime utc(QDate(2025, 3, 4), QTime(17, 7), Qt::UTC);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString byDefault = snapshottext::defaultName(utc, english, QTimeZone::utc());
    EXPECT_EQ(snapshottext::savedName(QString(), utc, english, QTimeZone::utc()), byDefault);
    for (const testsupport::BlankText& blank : testsupport::blankTexts())
        EXPECT_EQ(snapshottext::savedName(blank.text, utc, english, QTimeZone::utc()), byDefault) << blank.name;
    // The zero-width space inside the name is kept, while the tab before it and the space after it
    // are trimmed. An invisible character makes a name blank only if nothing else in it can be
    // read.
    EXPECT_EQ(snapshottext::savedName(QStringLiteral(u"\tLaunch\u200B copy "), utc, english, QTimeZone::utc()),
              QStringLiteral(u"Launch\u200B copy"));
}

// The same instant, 17:07 UTC, is shown as 9:07 AM in Los Angeles, which is eight hours behind on
// that date. The row line uses "locale" for 1 and "locales" for 0. The date and time follow the
// given locale, while the words stay English in the German case.
TEST(SnapshotTextTest, TheDefaultNameAndTheRowLineFollowTheLocaleAndZone)
{
    const QDateTime utc(QDate(2025, 3, 4), QTime(17, 7), Qt::UTC);
    const QTimeZone pacific("America/Los_Angeles");
    // ICU writes the space before AM and PM as a narrow no-break space.
    const auto plain = [](QString s) { return s.replace(QChar(0x202F), u' '); };
    EXPECT_EQ(plain(snapshottext::defaultName(utc, QLocale(QLocale::English, QLocale::UnitedStates), pacific)),
              QStringLiteral("Snapshot \u00B7 Mar 4, 2025 \u00B7 9:07 AM"));
    EXPECT_EQ(plain(snapshottext::rowLine(utc, 1, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc())),
              QStringLiteral("Mar 4, 2025 \u00B7 5:07 PM \u00B7 1 locale"));
    EXPECT_EQ(plain(snapshottext::rowLine(utc, 0, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc())),
              QStringLiteral("04.03.2025 \u00B7 17:07 \u00B7 0 locales"));
}

} // namespace
