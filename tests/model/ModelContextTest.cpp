#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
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

namespace {

using testsupport::StoreTest;

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

class ModelContextTest : public StoreTest {
protected:
    AppRecord* addApp(const QString& ascId, const QString& name)
    {
        auto* app = ctx().insert(std::make_unique<AppRecord>());
        app->setAscId(ascId);
        app->setName(name);
        return app;
    }
    ActivityEvent* addEvent(const QString& ascId, qint64 seconds)
    {
        return ctx().insert(std::make_unique<ActivityEvent>(ActivityType::push, ascId, QString::number(seconds),
                                                            QString(), ActivitySeverity::info, at(seconds)));
    }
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

TEST_F(ModelContextTest, OneObjectPerRecordAndEqualityIsIdentity)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("Same"));
    AppRecord* twin = addApp(QStringLiteral("b"), QStringLiteral("Same"));
    ctx().save();
    EXPECT_EQ(ctx().fetchFirst<AppRecord>(field("ascId") == "a"), app);
    EXPECT_EQ(ctx().fetch<AppRecord>(field("name") == "Same"), (QList<AppRecord*>{app, twin}));

    ActivityEvent* event = addEvent(QStringLiteral("a"), 10);
    ctx().save();
    const qint64 eventId = event->persistentId();
    reopen();  // the earlier objects are gone with their context; a fresh context loads the row once
    const QList<ActivityEvent*> first = ctx().fetch<ActivityEvent>();
    const QList<ActivityEvent*> second = ctx().fetch<ActivityEvent>(field("appAscId") == "a");
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.first()->persistentId(), eventId);
}

TEST_F(ModelContextTest, FetchSortsStablyWithIdentityLast)
{
    for (const char* id : {"c", "a", "b", "d"})
        addApp(QString::fromLatin1(id), id[0] == 'a' || id[0] == 'b' ? QStringLiteral("Zed") : QStringLiteral("Alpha"));
    ctx().save();
    addApp(QStringLiteral("e"), QStringLiteral("Alpha"));  // unsaved: after the saved ones of its name
    EXPECT_EQ(names(ctx().fetch<AppRecord>({}, {ascending("name")})),
              (QStringList{"c", "d", "e", "a", "b"}));
    EXPECT_EQ(names(ctx().fetch<AppRecord>({}, {descending("name"), descending("ascId")})),
              (QStringList{"b", "a", "e", "d", "c"}));
    EXPECT_EQ(names(ctx().fetch<AppRecord>({}, {ascending("name")}, 2)), (QStringList{"c", "d"}));
    EXPECT_THROW(ctx().fetch<AppRecord>(field("nope") == 1), std::invalid_argument);
}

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
    EXPECT_EQ(names(ctx().fetch<AppRecord>(field("name") == "Kept")), (QStringList{"kept", "renamed", "new"}));
    EXPECT_EQ(kept->name(), QStringLiteral("Kept"));

    // The same on records that are read from disk when fetched.
    reopen();
    moved = ctx().fetchFirst<ActivityEvent>(field("summary") == "20");
    gone = ctx().fetchFirst<ActivityEvent>(field("summary") == "30");
    moved->setAppAscId(QStringLiteral("y"));
    ctx().remove(gone);
    addEvent(QStringLiteral("x"), 10);
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>(field("appAscId") == "x", {ascending("timestamp")})),
              (QStringList{"10", "40"}));
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>(field("appAscId") == "y", {descending("timestamp")})),
              (QStringList{"50", "20"}));
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>({}, {descending("timestamp")}, 2)), (QStringList{"50", "40"}));
    EXPECT_EQ(summaries(ctx().fetch<ActivityEvent>(field("timestamp") < at(25), {ascending("timestamp")})),
              (QStringList{"10", "20"}));
}

TEST_F(ModelContextTest, DeletedRecordsStayReadableAndSaySo)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("Photos"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(app);
    auto* keyword = ctx().insert(std::make_unique<Keyword>(QStringLiteral("photo")));
    keyword->setApp(app);
    ctx().insert(std::make_unique<KeywordRank>(at(1), 3, QStringLiteral("[]")))->setKeyword(keyword);
    ctx().save();
    const QList<KeywordRank*> ranks = keyword->ranks();

    ctx().remove(app);
    for (const Record* r : std::initializer_list<const Record*>{app, loc, keyword, ranks.first()})
        EXPECT_TRUE(r->isDeleted());
    ctx().save();
    EXPECT_EQ(app->name(), QStringLiteral("Photos"));
    EXPECT_TRUE(app->isDeleted());
    EXPECT_THROW(ctx().insert(std::make_unique<Localization>())->setApp(app), std::logic_error);
}

TEST_F(ModelContextTest, LinksNeedRecordsOfTheSameContext)
{
    AppRecord* app = addApp(QStringLiteral("a"), QString());
    Localization detached;
    EXPECT_THROW(detached.setApp(app), std::logic_error);
    auto* loc = ctx().insert(std::make_unique<Localization>());
    AppRecord other;
    EXPECT_THROW(loc->setApp(&other), std::logic_error);
    loc->setApp(app);
    EXPECT_EQ(app->localizations(), (QList<Localization*>{loc}));
    loc->setApp(nullptr);
    EXPECT_TRUE(app->localizations().isEmpty());
}

QUuid slotId(const QString& key)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("{6f1c2a4e-7d3b-4f0a-9c1e-2b5d8e7f6a90}")), key);
}

TEST_F(ModelContextTest, UniqueValuesAreRefusedBeforeTheyReachTheStore)
{
    const struct {
        const char* name;
        std::function<Record*(ModelContext&, const QString&)> make;  // a record holding the key
        std::function<void(Record*, const QString&)> setKey;
    } cases[] = {
        {"app",
         [](ModelContext& c, const QString& key) -> Record* {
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
             static_cast<RevenueSyncCursor*>(r)->setCompositeKey(RevenueSyncCursor::compositeKeyFor(RevenueSource::playStore, key));
         }},
        {"slot",
         [](ModelContext& c, const QString& key) -> Record* {
             auto s = std::make_unique<PreviewSlot>(QStringLiteral("a"), QStringLiteral("en-US"), 0);
             s->setId(slotId(key));
             return c.insert(std::move(s));
         },
         [](Record* r, const QString& key) { static_cast<PreviewSlot*>(r)->setId(slotId(key)); }},
    };
    for (const auto& c : cases) {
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
            EXPECT_FALSE(ctx().hasChanges()) << c.name;
        }

        ctx().remove(holder);
        c.make(ctx(), QStringLiteral("K"));  // free again once its holder is deleted
        EXPECT_NO_THROW(ctx().save()) << c.name;
        EXPECT_EQ(storedRows(table), 2) << c.name;
    }
}

struct FailingSave {
    const char* name;
    const char* operation;  // the statement kind the trigger refuses
    std::function<void(ModelContext&, AppRecord*)> change;
    std::function<void(ModelContext&)> verify;  // after the retry and a reopen
};

void PrintTo(const FailingSave& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSaveTest : public ModelContextTest, public ::testing::WithParamInterface<FailingSave> {};

TEST_P(FailedSaveTest, RollsBackKeepsEveryChangePendingAndTheNextSaveWritesThem)
{
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("Photos"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(app);
    ctx().save();

    GetParam().change(ctx(), app);
    addApp(QStringLiteral("b"), QStringLiteral("Second"));  // written in the same transaction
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
    EXPECT_EQ(storedRows(QStringLiteral("AppRecord")), 1);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    ctx().save();
    EXPECT_FALSE(ctx().hasChanges());
    reopen();
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), 2);
    GetParam().verify(ctx());
}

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

TEST_F(ModelContextTest, ChangesAreAnnouncedOncePerEventLoopTurn)
{
    QSignalSpy spy(&ctx(), &ModelContext::changed);
    AppRecord* app = addApp(QStringLiteral("a"), QStringLiteral("One"));
    app->setName(QStringLiteral("Two"));
    addEvent(QStringLiteral("a"), 1);
    EXPECT_EQ(spy.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    const auto types = spy.takeFirst().first().value<RecordTypes>();
    EXPECT_TRUE(types.contains(RecordType::AppRecord) && types.contains(RecordType::ActivityEvent));
    EXPECT_FALSE(types.contains(RecordType::Localization));

    ctx().save();
    app->setName(QStringLiteral("Two"));  // the same value: nothing changes
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(ctx().hasChanges());

    app->setName(QStringLiteral("Three"));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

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
    EXPECT_EQ(keyword->ranks().size(), 3);
    EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 3);
    EXPECT_EQ(ctx().fetch<RevenueDay>(field("appKey") == "a" && field("date") >= at(1)).size(), 2);
    EXPECT_EQ(ctx().residentCount(RecordType::RevenueDay), 2);
}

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
        Statement& plan = container().database().statement(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql(20));
        query.bind(plan);
        QString detail;
        while (plan.step())
            detail += plan.text(3) + u'\n';
        EXPECT_TRUE(detail.contains(QString::fromLatin1(c.index))) << recordTypeName(c.type) << ": " << detail.toStdString();
    }
}

} // namespace
