/*
 * Tests the model context against a real store: records are inserted as objects, linked, changed
 * or removed, then saved, and the result is read back through fetches, row counts or a reopened
 * store. The context owns the records it is given, so the tests keep plain pointers, and reopen()
 * ends the life of those pointers along with their context. Failures are provoked with temporary
 * triggers that refuse one kind of statement, which shows what a failed transaction leaves behind.
 * Change signals arrive only when the event loop runs, so tests that listen for them call
 * processEvents() before they look, and drain the setup's announcements first where those would
 * get in the way.
 */
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "model/store/Database.h"
#include "model/store/FetchQuery.h"
#include "model/store/TableSchema.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>

#include <functional>
#include <limits>

namespace {

using testsupport::StoreTest;

// Fixed UTC instants counted in seconds let tests write order and day bounds as arithmetic:
// at(86400) is midnight at the start of day 1, whatever the time zone of the machine.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// Helpers shared by the tests below. The makers return pointers the context owns, so they must not
// be deleted and must be fetched again after reopen(); the list helpers turn fetched records into
// strings so that a failed comparison is readable.
class ModelContextTest : public StoreTest {
protected:
    // The record goes in before its key is set, so for a moment it holds the empty key. That works
    // because the key follows at once: a second app inserted while another still has an empty key
    // would be refused as a duplicate.
    AppRecord* addApp(const QString& ascId, const QString& name)
    {
        auto* app = ctx().insert(std::make_unique<AppRecord>());
        app->setAscId(ascId);
        app->setName(name);
        return app;
    }
    // The summary is the time written as text, so expected lists can be read as times:
    // addEvent("x", 20) gives an event at second 20 whose summary is "20".
    ActivityEvent* addEvent(const QString& ascId, qint64 seconds)
    {
        return ctx().insert(std::make_unique<ActivityEvent>(ActivityType::push, ascId, QString::number(seconds),
                                                            QString(), ActivitySeverity::info, at(seconds)));
    }
    // Collects the ascId of the apps, not their name(), since several tests give the same name to
    // different apps and could not tell them apart by it.
    static QStringList names(const QList<AppRecord*>& apps)
    {
        QStringList list;
        for (const AppRecord* a : apps)
            list.append(a->ascId());
        return list;
    }
    static QStringList summaries(const QList<ActivityEvent*>& events)
    {
        QStringList list;
        for (const ActivityEvent* e : events)
            list.append(e->summary());
        return list;
    }
};

// The comparisons here are between pointers. Two apps with equal names stay two objects, while
// fetching one row by different routes has to give the same object.
TEST_F(ModelContextTest, OneObjectPerRecordAndEqualityIsIdentity)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("Same"));
    AppRecord* twin = addApp(QStringLiteral("b"), QStringLiteral("Same"));
    ctx().save();
    EXPECT_EQ(ctx().fetchFirst<AppRecord>(field("ascId") == "a"), app);
    EXPECT_EQ(ctx().fetch<AppRecord>(field("name") == "Same"), (QList<AppRecord*>{app, twin}));

    ActivityEvent* event = addEvent(QStringLiteral("a"), 10);
    ctx().save();
    // The id is copied out now because the event itself may not be touched after the reopen; it is
    // what ties the reloaded object to the row saved here.
    const qint64 eventId = event->persistentId();
    reopen();  // the earlier objects are gone with their context; a fresh context loads the row once
    const QList<ActivityEvent*> first = ctx().fetch<ActivityEvent>();
    // A different predicate that matches the same row, so equal lists mean the second fetch found
    // the object already loaded instead of making another.
    const QList<ActivityEvent*> second = ctx().fetch<ActivityEvent>(field("appAscId") == "a");
    // Asserted, not just expected, because first() on an empty list below would be invalid.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.first()->persistentId(), eventId);
}

// Records that tie on the sort keys must come in a fixed order, that of their insertion here, or
// limited fetches would not be repeatable.
TEST_F(ModelContextTest, FetchSortsStablyWithIdentityLast)
{
    // Inserted as c, a, b, d, with a and b named Zed and c and d named Alpha, so that neither
    // insertion order nor key order happens to equal the expected result.
    for (const char* id : {"c", "a", "b", "d"})
        addApp(QString::fromLatin1(id), id[0] == 'a' || id[0] == 'b' ? QStringLiteral("Zed") : QStringLiteral("Alpha"));
    ctx().save();
    addApp(QStringLiteral("e"), QStringLiteral("Alpha"));  // unsaved: after the saved ones of its name
    EXPECT_EQ(names(ctx().fetch<AppRecord>({}, {ascending("name")})),
              (QStringList{"c", "d", "e", "a", "b"}));
    // With a second key the ties are settled by ascId instead of identity: Zed gives b, a and
    // Alpha gives e, d, c.
    EXPECT_EQ(names(ctx().fetch<AppRecord>({}, {descending("name"), descending("ascId")})),
              (QStringList{"b", "a", "e", "d", "c"}));
    // The limit cuts the sorted result: the full order c, d, e, a, b leaves c, d.
    EXPECT_EQ(names(ctx().fetch<AppRecord>({}, {ascending("name")}, 2)), (QStringList{"c", "d"}));
    // A field name the record type does not have is an error, not a predicate that matches
    // nothing.
    EXPECT_THROW(ctx().fetch<AppRecord>(field("nope") == 1), std::invalid_argument);
}

// A fetch must answer from the state in memory, pending work included, although the stored rows
// still say something else. The test goes through this first with the records just created and
// then with events read back after a reopen.
TEST_F(ModelContextTest, FetchSeesUnsavedInsertsAndChangesAndHidesPendingDeletes)
{
    AppRecord* kept = addApp(QStringLiteral("kept"), QStringLiteral("Kept"));
    AppRecord* renamed = addApp(QStringLiteral("renamed"), QStringLiteral("Old"));
    AppRecord* doomed = addApp(QStringLiteral("doomed"), QStringLiteral("Kept"));
    ActivityEvent* moved = addEvent(QStringLiteral("x"), 20);
    ActivityEvent* gone = addEvent(QStringLiteral("x"), 30);
    addEvent(QStringLiteral("x"), 40);
    addEvent(QStringLiteral("y"), 50);
    ctx().save();

    renamed->setName(QStringLiteral("Kept"));
    ctx().remove(doomed);
    addApp(QStringLiteral("new"), QStringLiteral("Kept"));
    // The stored row of "renamed" still says Old and that of "doomed" still says Kept, so a fetch
    // that trusted the store alone would get both wrong. The unsaved record comes last.
    EXPECT_EQ(names(ctx().fetch<AppRecord>(field("name") == "Kept")), (QStringList{"kept", "renamed", "new"}));
    EXPECT_EQ(kept->name(), QStringLiteral("Kept"));

    // The same on records that are read from disk when fetched.
    reopen();
    // Both pointers are set anew because the objects they named ended with the old context.
    moved = ctx().fetchFirst<ActivityEvent>(field("summary") == "20");
    gone = ctx().fetchFirst<ActivityEvent>(field("summary") == "30");
    moved->setAppAscId(QStringLiteral("y"));
    ctx().remove(gone);
    addEvent(QStringLiteral("x"), 10);
    // Stored under x are 20, 30 and 40. Event 20 has moved to y, 30 is removed and 10 is new,
    // which leaves 10 and 40.
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>(field("appAscId") == "x", {ascending("timestamp")})),
              (QStringList{"10", "40"}));
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>(field("appAscId") == "y", {descending("timestamp")})),
              (QStringList{"50", "20"}));
    // The limit has to count after pending work is applied. The live events are 50, 40, 20 and 10,
    // so the two latest are 50 and 40.
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>({}, {descending("timestamp")}, 2)), (QStringList{"50", "40"}));
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>(field("timestamp") < at(25), {ascending("timestamp")})),
              (QStringList{"10", "20"}));
}

// Removing an owner takes along what hangs below it, through more than one level: app to
// localization, and app to keyword to rank. The objects stay in memory, so code that still holds a
// pointer can ask isDeleted() and read the old values.
TEST_F(ModelContextTest, DeletedRecordsStayReadableAndSaySo)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("Photos"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(app);
    auto* keyword = ctx().insert(std::make_unique<Keyword>(QStringLiteral("photo")));
    keyword->setApp(app);
    ctx().insert(std::make_unique<KeywordRank>(at(1), 3, QStringLiteral("[]")))->setKeyword(keyword);
    ctx().save();
    // Read before the removal, so that the test holds a pointer to the rank two levels below the
    // app.
    const QList<KeywordRank*> ranks = keyword->ranks();

    ctx().remove(app);
    for (const Record* r : std::initializer_list<const Record*>{app, loc, keyword, ranks.first()})
        EXPECT_TRUE(r->isDeleted());
    // The save writes the deletion, and the record must stay readable after that too, not just
    // while the deletion is pending.
    ctx().save();
    EXPECT_EQ(app->name(), QStringLiteral("Photos"));
    EXPECT_TRUE(app->isDeleted());
    // A deleted record can be read but cannot become an owner again; linking to it throws.
    EXPECT_THROW(ctx().insert(std::make_unique<Localization>())->setApp(app), std::logic_error);
}

// A link is accepted only between records held by the same context. Both directions are tried: an
// owned record that was never inserted, and an owner that was never inserted.
TEST_F(ModelContextTest, LinksNeedRecordsOfTheSameContext)
{
    AppRecord* app = addApp(QStringLiteral("a"), QString());
    Localization detached;
    EXPECT_THROW(detached.setApp(app), std::logic_error);
    auto* loc = ctx().insert(std::make_unique<Localization>());
    AppRecord other;
    EXPECT_THROW(loc->setApp(&other), std::logic_error);
    // The refused link must not have spoiled loc: a valid one still works, shows up in the app's
    // list at once without a save, and leaves that list when the link is set to null.
    loc->setApp(app);
    EXPECT_EQ(app->localizations(), (QList<Localization*>{loc}));
    loc->setApp(nullptr);
    EXPECT_TRUE(app->localizations().isEmpty());
}

// A version 5 UUID is computed from the namespace and the name, so the same key gives the same id
// each time. That lets "K" collide with "K" while "L" stays distinct, as with the plain string
// keys.
QUuid slotId(const QString& key)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("{6f1c2a4e-7d3b-4f0a-9c1e-2b5d8e7f6a90}")), key);
}

// A key already in use must be refused at the insert or the setter that brings it in, not later
// when the save meets the unique index. Three record types with differently built keys go through
// the same steps.
TEST_F(ModelContextTest, UniqueValuesAreRefusedBeforeTheyReachTheStore)
{
    const struct {
        const char* name;
        std::function<Record*(ModelContext&, const QString&)> make;  // a record holding the key
        std::function<void(Record*, const QString&)> setKey;
    } cases[] = {
        {"app",
         [](ModelContext& c, const QString& key) -> Record* {
             // The key is set before the insert, unlike in addApp, so that the insert itself is
             // the step that has to refuse a duplicate.
             auto a = std::make_unique<AppRecord>();
             a->setAscId(key);
             return c.insert(std::move(a));
         },
         [](Record* r, const QString& key) { static_cast<AppRecord*>(r)->setAscId(key); }},
        {"cursor",
         [](ModelContext& c, const QString& key) -> Record* {
             return c.insert(std::make_unique<RevenueSyncCursor>(key, RevenueSource::playStore));
         },
         [](Record* r, const QString& key) {
             // The constructor above builds the composite key from the same two values, so the
             // setter has to be given the composite form; the bare key would not collide with the
             // holder's.
             static_cast<RevenueSyncCursor*>(r)->setCompositeKey(RevenueSyncCursor::compositeKeyFor(RevenueSource::playStore, key));
         }},
        {"slot",
         [](ModelContext& c, const QString& key) -> Record* {
             // App, locale and position are the same for the slots made here, so the id is the
             // value that decides whether they collide.
             auto s = std::make_unique<PreviewSlot>(QStringLiteral("a"), QStringLiteral("en-US"), 0);
             s->setId(slotId(key));
             return c.insert(std::move(s));
         },
         [](Record* r, const QString& key) { static_cast<PreviewSlot*>(r)->setId(slotId(key)); }},
    };
    for (const auto& c : cases) {
        // holder keeps K for both attempts; other starts with L and is the one the setter attempt
        // tries to move onto K.
        Record* holder = c.make(ctx(), QStringLiteral("K"));
        Record* other = c.make(ctx(), QStringLiteral("L"));
        ctx().save();
        const QString table = QString::fromLatin1(recordTypeName(holder->type()));

        for (const bool bySetter : {false, true}) {
            try {
                if (bySetter)
                    c.setKey(other, QStringLiteral("K"));
                else
                    c.make(ctx(), QStringLiteral("K"));
                ADD_FAILURE() << c.name << ": a second record took a used key";
            } catch (const StoreError& e) {
                EXPECT_EQ(e.kind(), StoreError::Kind::Duplicate) << c.name;
            }
            // Both records were saved before the loop, so a pending change here could only come
            // from the refused attempt: a new record left in the context or a key already
            // overwritten.
            EXPECT_FALSE(ctx().hasChanges()) << c.name;
        }

        // Removal and new insert go into one save, so the stored row with K must not stand in the
        // way of the new one.
        ctx().remove(holder);
        c.make(ctx(), QStringLiteral("K"));  // free again once its holder is deleted
        EXPECT_NO_THROW(ctx().save()) << c.name;
        // Two rows are left: L, and the new holder of K. A third would mean the old holder was not
        // deleted.
        EXPECT_EQ(storedRows(table), 2) << c.name;
    }
}

// One way for a save to fail on the Localization table. The change runs on an app already saved
// with one localization, and it must cause a statement of the given kind, or the trigger never
// fires and the save goes through.
struct FailingSave {
    // Also becomes the last part of the generated test name, so it must be unique and made of
    // letters and digits.
    const char* name;
    const char* operation;  // the statement kind the trigger refuses
    std::function<void(ModelContext&, AppRecord*)> change;
    std::function<void(ModelContext&)> verify;  // after the retry and a reopen
};

// GoogleTest finds this overload by argument type and uses it to show the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const FailingSave& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the helpers from ModelContextTest and the parameter from WithParamInterface, so the other
// tests of that fixture stay free of parameters.
class FailedSaveTest : public ModelContextTest, public ::testing::WithParamInterface<FailingSave> {};

// A save that fails halfway must leave the store as it was and the context as it was before the
// call, so that calling save() again is all a caller needs to do. The cases differ only in the
// statement that fails.
TEST_P(FailedSaveTest, RollsBackKeepsEveryChangePendingAndTheNextSaveWritesThem)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("Photos"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(app);
    ctx().save();

    GetParam().change(ctx(), app);
    addApp(QStringLiteral("b"), QStringLiteral("Second"));  // written in the same transaction
    // Created after the first save so that the setup is not refused. A TEMP trigger belongs to the
    // database connection and is not written to the file, and RAISE(ABORT) fails the statement
    // with this text, which the description must pass on.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE %1 ON Localization BEGIN SELECT RAISE(ABORT, 'refused for "
                        "the test'); END")
             .arg(QString::fromLatin1(GetParam().operation)));
    try {
        ctx().save();
        FAIL() << "the save did not fail";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("refused for the test"))) << e.what();
    }
    EXPECT_TRUE(ctx().hasChanges());
    // Only the app from the setup is stored. The trigger does not touch AppRecord, so a second row
    // here would mean that part of the failed transaction was kept.
    EXPECT_EQ(storedRows(QStringLiteral("AppRecord")), 1);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    // No change is made again between the two saves; what this one writes can only be what the
    // failed one left pending.
    ctx().save();
    EXPECT_FALSE(ctx().hasChanges());
    // Verified on a fresh context, since the old one would show the changes from memory even if
    // they had not been stored.
    reopen();
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), 2);
    GetParam().verify(ctx());
}

// Each case pairs a statement kind with a change that causes it and a check that the change
// arrived: a second localization, a new title, or no localization at all.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSaveTest, ::testing::Values(
    FailingSave{"insert", "INSERT",
                [](ModelContext& c, AppRecord* app) {
                    auto* loc = c.insert(std::make_unique<Localization>());
                    loc->setLocale(QStringLiteral("de-DE"));
                    loc->setApp(app);
                },
                [](ModelContext& c) { EXPECT_EQ(c.fetch<Localization>(field("locale") == "de-DE").size(), 1); }},
    FailingSave{"update", "UPDATE",
                [](ModelContext&, AppRecord* app) { app->localizations().first()->setTitle(QStringLiteral("Neu")); },
                [](ModelContext& c) { EXPECT_EQ(c.fetchFirst<Localization>()->title(), QStringLiteral("Neu")); }},
    FailingSave{"delete", "DELETE",
                [](ModelContext& c, AppRecord* app) { c.remove(app->localizations().first()); },
                [](ModelContext& c) { EXPECT_TRUE(c.fetch<Localization>().isEmpty()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The signal is put off until the event loop runs, so a burst of edits reaches listeners as one
// signal that carries the set of record types touched.
TEST_F(ModelContextTest, ChangesAreAnnouncedOncePerEventLoopTurn)
{
    QSignalSpy spy(&ctx(), &ModelContext::changed);
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("One"));
    app->setName(QStringLiteral("Two"));
    addEvent(QStringLiteral("a"), 1);
    EXPECT_EQ(spy.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    // takeFirst() also removes the entry from the spy, so the counts below start again from zero.
    const auto types = spy.takeFirst().first().value<RecordTypes>();
    EXPECT_TRUE(types.contains(RecordType::AppRecord) && types.contains(RecordType::ActivityEvent));
    EXPECT_FALSE(types.contains(RecordType::Localization));

    // The inserts were announced in the turn before, and writing them to the store is not a change
    // of its own, so neither the save nor the setter call after it may cause a signal.
    ctx().save();
    app->setName(QStringLiteral("Two"));  // the same value: nothing changes
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(ctx().hasChanges());

    app->setName(QStringLiteral("Three"));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

// Every announcement of the context, kept.
struct Announcements {
    explicit Announcements(ModelContext& context)
    {
        // The receiver is the connection's context object, so the connection ends with this struct
        // and the lambda cannot run with a dead this. The QObject member also makes the struct
        // impossible to copy, which would leave the lambda pointing at the wrong one.
        QObject::connect(&context, &ModelContext::recordsChanged, &receiver,
                         [this](const ModelChanges& changes) { heard.append(changes); });
    }
    QObject receiver;
    QList<ModelChanges> heard;
};

// Whole days of growing rows are replaced without reading the old ones: the days named lose every row of their
// scope, other days and other scopes keep theirs, a held record of a replaced day reads as deleted, and the new
// rows are fetched like any stored row.
TEST_F(ModelContextTest, ReplacingDaysDeletesOnlyTheirRowsInScopeAndAnnouncesTheTypes)
{
    // Dates are the UTC start of the numbered day: day 1 is second 86400, day 2 is second 172800.
    const auto row = [](qint64 day, const QString& app, const QString& sku) {
        return std::make_unique<RevenueDay>(at(day * 86400), app, RevenueSource::appStore, sku, sku,
                                            RevenueDay::ProductKind::iap, QStringLiteral("US"), QStringLiteral("USD"),
                                            1.0, 1);
    };
    // Two days for two apps make four stored rows; just one of them, app a on day 1, is replaced
    // below.
    for (qint64 day : {1, 2})
        for (const QString& app : {QStringLiteral("a"), QStringLiteral("b")})
            ctx().insert(row(day, app, QStringLiteral("old")));
    ctx().save();
    reopen();
    // The one row loaded as an object, to show that a replacement made in the store also reaches
    // records somebody holds. The listeners come after the reopen because they must be attached to
    // the new context.
    RevenueDay* held = ctx().fetchFirst<RevenueDay>(field("appKey") == "a" && field("date") == at(86400));
    ASSERT_TRUE(held);
    QSignalSpy types(&ctx(), &ModelContext::changed);
    Announcements heard(ctx());

    ModelContext::DayReplacement days;
    // The scope and the day field are applied to both types, so both need the fields named. There
    // are no subscription rows here, neither old nor new, and that must not be an error.
    days.types = {RecordType::RevenueDay, RecordType::SubscriptionEventDay};
    days.scope = field("appKey") == "a" && field("sourceRaw") == "appStore";
    days.dayField = QStringLiteral("date");
    // Named by the same instant the rows hold as their date.
    days.days = {at(86400)};
    days.rows.push_back(row(1, QStringLiteral("a"), QStringLiteral("new1")));
    days.rows.push_back(row(1, QStringLiteral("a"), QStringLiteral("new2")));
    ctx().saveReplacingDays(std::move(days));

    EXPECT_TRUE(held->isDeleted());
    QStringList day1;
    for (const RevenueDay* r : ctx().fetch<RevenueDay>(field("appKey") == "a" && field("date") == at(86400)))
        day1.append(r->productSku());
    EXPECT_EQ(day1, (QStringList{"new1", "new2"}));
    EXPECT_EQ(ctx().fetch<RevenueDay>(field("appKey") == "a" && field("date") == at(2 * 86400)).size(), 1);
    EXPECT_EQ(ctx().fetch<RevenueDay>(field("appKey") == "b").size(), 2);
    // Four rows, less the replaced one, plus two new ones.
    EXPECT_EQ(storedRows(QStringLiteral("RevenueDay")), 5);
    QCoreApplication::processEvents();
    ASSERT_EQ(types.count(), 1);
    EXPECT_TRUE(types.first().first().value<RecordTypes>().contains(RecordType::RevenueDay));
    ASSERT_EQ(heard.heard.size(), 1);
    // The held record can also be looked up in the detailed announcement, marked as deleted, so a
    // view that shows it learns that it is gone.
    EXPECT_TRUE(heard.heard.first().find(held) && heard.heard.first().find(held)->isDeleted());
}

// Replacing days is one transaction: if the new rows cannot be written, the old ones must still be
// there, along with the pending work in the context.
TEST_F(ModelContextTest, AReplacementThatFailsLeavesTheStoreThePendingChangesAndTheHeldRecords)
{
    ctx().insert(std::make_unique<RevenueDay>(at(86400), QStringLiteral("a"), RevenueSource::appStore, QString(),
                                              QString(), RevenueDay::ProductKind::app, QString(), QStringLiteral("USD"),
                                              1.0, 1));
    ctx().save();
    RevenueDay* held = ctx().fetchFirst<RevenueDay>();
    // Unsaved work that has nothing to do with the replacement; it must stay pending and must not
    // reach the store.
    auto* cursor = ctx().insert(std::make_unique<RevenueSyncCursor>(QStringLiteral("a"), RevenueSource::appStore));
    // Refuses inserts and leaves deletes alone, so the old row could be deleted without trouble.
    // The count of 1 at the end shows that it is still there after the failure.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON RevenueDay BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    ModelContext::DayReplacement days;
    days.types = {RecordType::RevenueDay};
    days.scope = field("appKey") == "a";
    days.dayField = QStringLiteral("date");
    days.days = {at(86400)};
    days.rows.push_back(std::make_unique<RevenueDay>());
    EXPECT_THROW(ctx().saveReplacingDays(std::move(days)), StoreError);
    EXPECT_FALSE(held->isDeleted());
    EXPECT_TRUE(ctx().hasChanges());
    // An id of 0 marks a record without a stored row, so the context must not hand out an id for a
    // row that was not kept.
    EXPECT_EQ(cursor->persistentId(), 0);
    EXPECT_EQ(storedRows(QStringLiteral("RevenueDay")), 1);
    EXPECT_EQ(storedRows(QStringLiteral("RevenueSyncCursor")), 0);
}

TEST_F(ModelContextTest, OneSaveOfThreeFieldsOnTwoRecordsIsOneAnnouncementNamingThem)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("One"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(app);
    ctx().save();
    // Sends out the announcement of the setup before anyone listens; otherwise the inserts would
    // fold into the one examined below.
    QCoreApplication::processEvents();
    Announcements announced(ctx());

    app->setName(QStringLiteral("Two"));
    app->setBundleId(QStringLiteral("com.example.two"));
    app->setName(QStringLiteral("Three"));  // the same field again
    loc->setSubtitle(QStringLiteral("Sub"));
    ctx().save();
    EXPECT_TRUE(announced.heard.isEmpty());  // not before the turn ends
    QCoreApplication::processEvents();

    ASSERT_EQ(announced.heard.size(), 1);
    const ModelChanges& changes = announced.heard.first();
    // Four setter calls and a save come down to two entries, one for each record.
    EXPECT_EQ(changes.all().size(), 2);
    const RecordChange* appChange = changes.find(app);
    const RecordChange* locChange = changes.find(loc);
    ASSERT_TRUE(appChange && locChange);
    EXPECT_EQ(appChange->kind, RecordChange::Kind::changed);
    // The names do not follow the order of the calls: name was set first and again last, yet it is
    // listed once and after bundleId.
    EXPECT_EQ(appChange->fields.names(RecordType::AppRecord), (QStringList{"bundleId", "name"}));
    EXPECT_EQ(locChange->fields.names(RecordType::Localization), QStringList{"subtitle"});
    EXPECT_EQ(changes.ofType(RecordType::Localization).size(), 1);
    EXPECT_TRUE(changes.types().contains(RecordType::AppRecord));

    ctx().save();  // nothing left to write, nothing to say
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.heard.size(), 1);
}

// A save writes the columns its records changed since their last save, the owner link included, and leaves the
// others as they are stored: a restore of one title does not rewrite every long description with it.
TEST_F(ModelContextTest, ASaveWritesOnlyTheColumnsThatChanged)
{
    AppRecord* first = addApp(QStringLiteral("a"), QStringLiteral("One"));
    AppRecord* second = addApp(QStringLiteral("b"), QStringLiteral("Two"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(first);
    loc->setTitle(QStringLiteral("Atlas"));
    ctx().save();
    // Written behind the context's back, so that a save that writes the whole row again would undo it.
    exec(QStringLiteral("UPDATE Localization SET appDescription = 'kept', subtitle = 'kept too'"));

    // Two separate saves, one for a plain column and one for the owner link, since either could be
    // the one that writes back the stale description and subtitle still held in memory.
    loc->setTitle(QStringLiteral("Karten"));
    ctx().save();
    loc->setApp(second);
    ctx().save();
    ctx().save();  // nothing left to write

    // loc knows nothing of the values written by SQL, so they can be seen only by loading the row
    // again.
    reopen();
    const Localization* stored = ctx().fetchFirst<Localization>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->title(), QStringLiteral("Karten"));
    EXPECT_EQ(stored->appDescription(), QStringLiteral("kept"));
    EXPECT_EQ(stored->subtitle(), QStringLiteral("kept too"));
    ASSERT_NE(stored->app(), nullptr);
    EXPECT_EQ(stored->app()->ascId(), QStringLiteral("b"));
}

// What listeners get is the net effect of a turn, not the list of calls: several changes to a
// record become one entry, whose kind depends on how the record began and ended the turn.
TEST_F(ModelContextTest, ChangesOfOneRecordInOneTurnFoldIntoOne)
{
    AppRecord* kept = addApp(QStringLiteral("k"), QStringLiteral("Kept"));
    AppRecord* doomed = addApp(QStringLiteral("d"), QStringLiteral("Doomed"));
    auto* moved = ctx().insert(std::make_unique<Localization>());
    moved->setApp(kept);
    ctx().save();
    QCoreApplication::processEvents();
    Announcements announced(ctx());
    QSignalSpy types(&ctx(), &ModelContext::changed);

    // Inserted and deleted again, with what it owned: no one hears of it.
    AppRecord* fleeting = addApp(QStringLiteral("f"), QStringLiteral("Fleeting"));
    ctx().insert(std::make_unique<Localization>())->setApp(fleeting);
    ctx().remove(fleeting);
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.heard.isEmpty());
    EXPECT_EQ(types.count(), 0);

    AppRecord* fresh = addApp(QStringLiteral("n"), QStringLiteral("New"));
    fresh->setName(QStringLiteral("Newer"));     // inserted, then changed: inserted
    doomed->setName(QStringLiteral("Renamed"));  // changed, then deleted: deleted
    ctx().remove(doomed);
    moved->setApp(fresh);                        // a new owner: the former one is named
    moved->setTitle(QStringLiteral("Title"));
    QCoreApplication::processEvents();

    ASSERT_EQ(announced.heard.size(), 1);
    const ModelChanges& changes = announced.heard.first();
    EXPECT_EQ(changes.find(fresh)->kind, RecordChange::Kind::inserted);
    EXPECT_EQ(changes.find(doomed)->kind, RecordChange::Kind::deleted);
    EXPECT_EQ(changes.find(fleeting), nullptr);
    const RecordChange* move = changes.find(moved);
    EXPECT_EQ(move->fields.names(RecordType::Localization), (QStringList{"title", "app"}));
    // The entry carries the former owner because the record itself now points to the new one, and
    // a list shown for the old owner would otherwise not know that it lost a row.
    EXPECT_EQ(move->formerOwner, kept);
    // Both owners find it among what they own, so a list of either can follow.
    EXPECT_EQ(changes.ownedBy(kept, RecordType::Localization).size(), 1);
    EXPECT_EQ(changes.ownedBy(fresh, RecordType::Localization).size(), 1);
    // The coarse signal follows the same folding: none for the turn of the fleeting record, one
    // for this turn.
    EXPECT_EQ(types.count(), 1);
}

// NaN, infinity and empty keys must be stopped at the setter or the insert, with the field named
// in the error, so that the caller at fault hears of it instead of some later save.
TEST_F(ModelContextTest, ValuesTheStoreCouldNotGiveBackAreRefusedNamingTheField)
{
    const QDateTime day = at(0);
    const auto revenueDay = [&day](double proceeds) {
        return std::make_unique<RevenueDay>(day, QStringLiteral("a"), RevenueSource::appStore, QStringLiteral("sku"),
                                            QString(), RevenueDay::ProductKind::app, QStringLiteral("US"),
                                            QStringLiteral("USD"), proceeds, 1);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Saved first, so that after the refused calls hasChanges() tells whether one of them left
    // something behind.
    auto* kept = ctx().insert(revenueDay(1.5));
    auto* slot = ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("a"), QStringLiteral("en-US"), 0));
    auto* app = addApp(QStringLiteral("a"), QStringLiteral("App"));
    ctx().save();

    // The actions capture the records and helpers above by reference and run in the loop below,
    // while those are still alive.
    const struct {
        const char* name;
        std::function<void()> act;
        StoreError::Kind kind;
        const char* field;  // named in the description
    } cases[] = {
        {"NaN by setter", [&] { kept->setProceeds(nan); }, StoreError::Kind::Invalid, "proceeds"},
        {"infinity by setter", [&] { slot->setPhoneScale(-inf); }, StoreError::Kind::Invalid, "phoneScale"},
        {"NaN when inserted", [&] { ctx().insert(revenueDay(nan)); }, StoreError::Kind::Invalid, "proceeds"},
        {"optional NaN when inserted",
         [&] { ctx().insert(std::make_unique<KeywordMetrics>(nan, 10.0, QStringLiteral("s"), day)); },
         StoreError::Kind::Invalid, "popularity"},
        {"empty key by setter", [&] { app->setAscId(QStringLiteral("")); }, StoreError::Kind::Invalid, "ascId"},
        {"null key by setter", [&] { app->setAscId(QString()); }, StoreError::Kind::Invalid, "ascId"},
        {"null id by setter", [&] { slot->setId(QUuid()); }, StoreError::Kind::Invalid, "id"},
    };
    for (const auto& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            EXPECT_TRUE(e.description().contains(QLatin1String(c.field))) << c.name << ": " << e.description().toStdString();
        }
    }
    // A refused setter must leave the old value in place as well as the clean state: proceeds is
    // still 1.5, not NaN.
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(kept->proceeds(), 1.5);

    // A record inserted before its key is set is checked like one with an empty key: a second one is refused
    // there, instead of breaking the unique index at every later save.
    ctx().insert(std::make_unique<AppRecord>());
    EXPECT_THROW(ctx().insert(std::make_unique<AppRecord>()), StoreError);
    EXPECT_NO_THROW(ctx().save());
    // The context goes on working after the refusals: a valid change to the same field is taken
    // and saved.
    kept->setProceeds(2.5);
    EXPECT_NO_THROW(ctx().save());
}

// Types that grow without end stay on disk until a fetch asks for them, while keywords are in
// memory as soon as the store is open. residentCount() tells the two apart.
TEST_F(ModelContextTest, GrowingRecordsAreReadOnlyWhenFetched)
{
    AppRecord* app = addApp(QStringLiteral("a"), QString());
    auto* keyword = ctx().insert(std::make_unique<Keyword>(QStringLiteral("photo")));
    keyword->setApp(app);
    for (int i = 0; i < 3; ++i) {
        ctx().insert(std::make_unique<KeywordRank>(at(i), i + 1, QStringLiteral("[]")))->setKeyword(keyword);
        addEvent(QStringLiteral("a"), i);
        ctx().insert(std::make_unique<RevenueDay>(at(i), QStringLiteral("a"), RevenueSource::appStore, QStringLiteral("sku"),
                                                  QString(), RevenueDay::ProductKind::app, QStringLiteral("US"),
                                                  QStringLiteral("USD"), 1.5, 1));
    }
    ctx().save();

    reopen();
    EXPECT_EQ(ctx().residentCount(RecordType::Keyword), 1);
    for (RecordType t : {RecordType::KeywordRank, RecordType::ActivityEvent, RecordType::RevenueDay})
        EXPECT_EQ(ctx().residentCount(t), 0) << recordTypeName(t);
    keyword = ctx().fetchFirst<Keyword>();
    // Walking the link from the keyword is a fetch too, and it brings in the three ranks.
    EXPECT_EQ(keyword->ranks().size(), 3);
    EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 3);
    EXPECT_EQ(ctx().fetch<RevenueDay>(field("appKey") == "a" && field("date") >= at(1)).size(), 2);
    // Of the rows at seconds 0, 1 and 2 the date condition lets through 1 and 2, and only those
    // two are loaded, not the whole table.
    EXPECT_EQ(ctx().residentCount(RecordType::RevenueDay), 2);
}

// A count is what a fetch would give, pending work included: a saved row changed to match or not to match, a
// saved row deleted, an unsaved insert; and it reads no record of a type kept on disk.
TEST_F(ModelContextTest, CountAgreesWithFetchWithoutReadingTheRecords)
{
    // Odd seconds go to a and even ones to b, so a has 1, 3 and 5.
    for (int i = 0; i < 6; ++i)
        addEvent(i % 2 ? QStringLiteral("a") : QStringLiteral("b"), i);
    ctx().save();
    reopen();
    const Predicate ofA = field("appAscId") == "a";
    EXPECT_EQ(ctx().count(RecordType::ActivityEvent, ofA), 3);
    EXPECT_EQ(ctx().residentCount(RecordType::ActivityEvent), 0);

    // Sorted by time, the index equals the second: all[3] is the event at second 3, which belongs
    // to a.
    QList<ActivityEvent*> all = ctx().fetch<ActivityEvent>({}, {ascending("timestamp")});
    all[0]->setAppAscId(QStringLiteral("a"));  // b → a
    all[1]->setAppAscId(QStringLiteral("b"));  // a → b
    ctx().remove(all[3]);                      // an a
    addEvent(QStringLiteral("a"), 10);
    EXPECT_EQ(ctx().count(RecordType::ActivityEvent, ofA), ctx().fetch<ActivityEvent>(ofA).size());
    // a had 1, 3 and 5; it gains 0, loses 1 and 3, and gains 10, which leaves 0, 5 and 10. The
    // total stays at six, with one deleted and one added.
    EXPECT_EQ(ctx().count(RecordType::ActivityEvent, ofA), 3);
    EXPECT_EQ(ctx().count(RecordType::ActivityEvent), 6);
    ctx().save();
    EXPECT_EQ(ctx().count(RecordType::ActivityEvent, ofA), 3);

    // An app is of the kind kept in memory, and this one is not saved, so the count has to work
    // for that kind and for a pending insert as well.
    addApp(QStringLiteral("x"), QStringLiteral("Resident"));
    EXPECT_EQ(ctx().count(RecordType::AppRecord, field("ascId") == "x"), 1);
}

// Checks the query plan, not the result: a fetch without its index would still be correct and
// would just get slower as the table grows. A change to an index or to the generated SQL shows up
// here.
TEST_F(ModelContextTest, FetchesOfGrowingRecordsUseTheirIndexes)
{
    const struct {
        RecordType type;
        Predicate where;
        QList<SortKey> sort;
        const char* index;
    } cases[] = {
        {RecordType::ActivityEvent, field("appAscId") == "a", {descending("timestamp")}, "ActivityEvent_appAscId"},
        {RecordType::ActivityEvent, {}, {descending("timestamp")}, "ActivityEvent_timestamp"},
        {RecordType::RevenueDay, field("appKey") == "a" && field("sourceRaw") == "appStore" && field("date") >= at(0),
         {ascending("date")}, "RevenueDay_app"},
        {RecordType::SubscriptionEventDay, field("appKey") == "a" && field("sourceRaw") == "appStore",
         {ascending("date")}, "SubscriptionEventDay_app"},
        {RecordType::AISuggestion, field("promptHash") == "0123456789abcdef" && field("text") == "t", {},
         "AISuggestion_promptHash"},
    };
    for (const auto& c : cases) {
        const FetchQuery query(TableSchema::of(c.type), c.where, c.sort);
        // The SQL and the bound values come from the same query object, so the placeholders and
        // their values match.
        Statement& plan = container().database().statement(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql(20));
        query.bind(plan);
        QString detail;
        // SQLite describes the plan in several rows whose fourth column is the readable detail,
        // where an index in use is named; the rows are joined because the index may be named in
        // any of them.
        while (plan.step())
            detail += plan.text(3) + u'\n';
        EXPECT_TRUE(detail.contains(QString::fromLatin1(c.index))) << recordTypeName(c.type) << ": " << detail.toStdString();
    }
}

} // namespace
