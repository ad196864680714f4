#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/store/Database.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace {

using testsupport::StoreTest;

class StoreSchemaTest : public StoreTest {
protected:
    QStringList columnsOf(const QString& table)
    {
        QStringList names;
        Statement& s = container().database().statement(
            QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        while (s.step())
            names.append(s.text(0));
        return names;
    }
    QString scalarText(const QString& sql)
    {
        Statement& s = container().database().statement(sql);
        const QString value = s.step() ? s.text(0) : QString();
        s.reset();
        return value;
    }
};

// The stored fields of each record type in schema order, behind the row id; owner links are stored on the
// owned side (a localization's "app"), and collections have no column of their own.
TEST_F(StoreSchemaTest, FourteenTablesNamedAsTheTypesWithAColumnPerStoredField)
{
    const struct {
        const char* table;
        const char* fields;
    } tables[] = {
        {"AppRecord", "ascId bundleId name primaryLocale iconURL itunesTrackId storefrontRaw packageName appBrief "
                      "editableAppInfoId editableVersionId pinnedVersionId editableVersionString editableVersionState "
                      "editablePlatform addedAt sku versionSentString versionSentAt unconfirmedVersionAt"},
        {"Localization", "locale title subtitle keywords appDescription promoText whatsNew privacyPolicyUrl marketingUrl "
                         "supportUrl shortDescription fullDescription videoUrl baselineTitle baselineSubtitle "
                         "baselineKeywords baselineAppDescription baselinePromoText baselineWhatsNew "
                         "baselinePrivacyPolicyUrl baselineMarketingUrl baselineSupportUrl baselineShortDescription "
                         "baselineFullDescription baselineVideoUrl baselineSyncedAt ascVersionLocalizationId "
                         "ascInfoLocalizationId updatedAt unconfirmedPushAt pushSentAt pushSentTexts partlyRemovedAt app"},
        {"Keyword", "term country tags notes isFavorite addedAt app"},
        {"KeywordRank", "scannedAt position topAppsJSON keyword"},
        {"KeywordMetrics", "popularity difficulty source updatedAt keyword"},
        {"AISuggestion", "fieldRaw locale text model promptHash accepted createdAt appAscId"},
        {"AppSettings", "defaultOpenRouterModel defaultCountry titlePromptOverride subtitlePromptOverride "
                        "keywordsPromptOverride descriptionPromptOverride autoScanEnabled autoScanHour lastAutoScanAt "
                        "appleVendorNumber playEarningsBucket revenueDisplayCurrency"},
        {"GlossaryTerm", "term modeRaw notes translationsJSON createdAt app"},
        {"ActivityEvent", "typeRaw appAscId summary detail timestamp severityRaw kindRaw"},
        {"MetadataSnapshot", "name appAscId createdAt payloadJSON"},
        {"PreviewSlot", "id appAscId locale orderIndex sourceImageData sourceWidth sourceHeight aiDescription headline "
                        "subheadline backgroundHex textColorHex layoutRaw phoneOffsetY phoneOffsetX phoneScale "
                        "headlineOffsetY headlineOffsetX headlineScale fontName createdAt updatedAt"},
        {"RevenueDay", "date appKey sourceRaw productSku productTitle productKindRaw country currency proceeds units"},
        {"SubscriptionEventDay", "date appKey sourceRaw productSku productTitle country newSubscriptions renewals "
                                 "refunds cancellations billingRetries trialStarts trialConversions activeAtEndOfDay"},
        {"RevenueSyncCursor", "compositeKey appKey sourceRaw lastSyncedThrough lastSyncAttemptAt lastError"},
    };
    for (const auto& t : tables) {
        const QStringList expected = QStringList{QStringLiteral("pk")}
            + QString::fromLatin1(t.fields).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(columnsOf(QString::fromLatin1(t.table)), expected) << t.table;
    }
    EXPECT_EQ(scalarText(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), QStringLiteral("16"));
}

TEST_F(StoreSchemaTest, TheFileRecordsItsSchemaVersionAndRunsWithAWriteAheadLog)
{
    EXPECT_EQ(scalarText(QStringLiteral("SELECT value FROM StoreMetadata WHERE key = 'schemaVersion'")),
              QStringLiteral("1.0.0"));
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA foreign_keys")), QStringLiteral("1"));
    const QString path = container().storePath();
    EXPECT_EQ(path, home().dataHome() + QStringLiteral("/Quorvix/Quorvix.store"));
}

// A store written before apps kept their SKU opens with every row it holds and gains the field, empty.
TEST_F(StoreSchemaTest, AStoreOfTheFirstSchemaIsBroughtUpToDateKeepingItsRows)
{
    ctx().insert(std::make_unique<AppRecord>(QStringLiteral("123"), QStringLiteral("com.example"),
                                             QStringLiteral("Example"), QStringLiteral("en-US"), std::nullopt,
                                             std::nullopt, Storefront::appStore, std::nullopt,
                                             QDateTime::currentDateTimeUtc()));
    ctx().save();
    const QString path = container().storePath();
    close();
    {
        Database db(path);
        // The first schema: no SKU, and a side table that did not share its bytes.
        for (const QString& sql : testsupport::backToFirstSchema())
            db.exec(sql);
    }
    reopen();
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    const QStringList appColumns = columnsOf(QStringLiteral("AppRecord"));
    EXPECT_EQ(appColumns.mid(appColumns.size() - 4),
              (QStringList{QStringLiteral("sku"), QStringLiteral("versionSentString"), QStringLiteral("versionSentAt"),
                           QStringLiteral("unconfirmedVersionAt")}));
    EXPECT_EQ(columnsOf(QStringLiteral("ExternalData")).mid(2), (QStringList{QStringLiteral("hash"), QStringLiteral("refs")}));
    const QList<AppRecord*> apps = ctx().fetch<AppRecord>();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first()->name(), QStringLiteral("Example"));
    EXPECT_EQ(apps.first()->sku(), std::nullopt);
    apps.first()->setSku(QStringLiteral("EXAMPLE-SKU"));
    ctx().save();
    reopen();
    EXPECT_EQ(ctx().fetchFirst<AppRecord>()->sku(), QStringLiteral("EXAMPLE-SKU"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A store of the second schema logged no run's kind. Its pulls of App Store Connect gain theirs when it is brought
// up to date, so the last pull is found in it as in a log written since; no other event gains one.
TEST_F(StoreSchemaTest, AStoreOfTheSecondSchemaNamesTheRunsOfItsLoggedPulls)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    const struct {
        const char* appAscId;
        const char* summary;
        ActivitySeverity severity;
        const char* kind;
    } events[] = {
        {"", "Synced 2 apps from ASC", ActivitySeverity::info, "ascFullPull"},
        {"", "Sync failed", ActivitySeverity::error, "ascFullPull"},
        {"123", "Refreshed Alpha from ASC", ActivitySeverity::info, "ascAppRefresh"},
        {"123", "Refresh failed for Alpha", ActivitySeverity::error, "ascAppRefresh"},
        {"", "Auto-scan ran: 3 favorite keywords across 2 apps", ActivitySeverity::info, ""},
        {"com.example.play", "Synced 3 Google Play listings", ActivitySeverity::info, ""},
        {"com.example.play", "Added Google Play app Synced 1 app from ASC", ActivitySeverity::info, ""},
    };
    int n = 0;
    for (const auto& e : events)
        ctx().insert(std::make_unique<ActivityEvent>(ActivityType::sync, QString::fromUtf8(e.appAscId),
                                                     QString::fromUtf8(e.summary), QString(), e.severity,
                                                     at.addSecs(++n)));
    ctx().save();
    const QString path = container().storePath();
    close();
    {
        Database db(path);
        db.exec(QStringLiteral("DROP INDEX ActivityEvent_kind"));
        db.exec(QStringLiteral("ALTER TABLE ActivityEvent DROP COLUMN kindRaw"));
        for (const QString& sql : testsupport::backToFourthSchema())
            db.exec(sql);
        db.exec(QStringLiteral("ALTER TABLE Localization DROP COLUMN unconfirmedPushAt"));
        db.exec(QStringLiteral("PRAGMA user_version = 2"));
    }
    reopen();
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    for (const auto& e : events) {
        const ActivityEvent* event = ctx().fetchFirst<ActivityEvent>(field("summary") == QString::fromUtf8(e.summary));
        ASSERT_TRUE(event) << e.summary;
        EXPECT_EQ(event->kindRaw(), QString::fromUtf8(e.kind)) << e.summary;
    }
}

// A store of the third schema knew of no push whose answer never came. It opens with every locale as it was, edits
// and baselines alike, none of them waiting for a check; the field it gains sits after the owner link, where a new
// store has it before, and the store opens again once it holds a value.
TEST_F(StoreSchemaTest, AStoreOfTheThirdSchemaKeepsItsLocalesAndGainsTheUnconfirmedPush)
{
    AppRecord* app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("123"), QStringLiteral("com.example"),
                                                              QStringLiteral("Example"), QStringLiteral("en-US"),
                                                              std::nullopt, std::nullopt, Storefront::appStore,
                                                              std::nullopt, QDateTime::currentDateTimeUtc()));
    auto* loc = ctx().insert(std::make_unique<Localization>(QStringLiteral("de-DE"), QStringLiteral("Beispiel"),
                                                            QString(), QStringLiteral("karte"), QString(), QString(),
                                                            QString(), QStringLiteral("v1"), QStringLiteral("i1"),
                                                            QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    loc->setTitle(QStringLiteral("Beispiel neu"));
    ctx().save();
    const QString path = container().storePath();
    close();
    {
        Database db(path);
        for (const QString& sql : testsupport::backToFourthSchema())
            db.exec(sql);
        db.exec(QStringLiteral("ALTER TABLE Localization DROP COLUMN unconfirmedPushAt"));
        db.exec(QStringLiteral("PRAGMA user_version = 3"));
    }
    reopen();
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    const QStringList columns = columnsOf(QStringLiteral("Localization"));
    EXPECT_EQ(columns.mid(columns.size() - 5), (QStringList{QStringLiteral("app"), QStringLiteral("unconfirmedPushAt"),
                                                            QStringLiteral("pushSentAt"), QStringLiteral("pushSentTexts"),
                                                            QStringLiteral("partlyRemovedAt")}));
    Localization* kept = ctx().fetchFirst<Localization>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title(), QStringLiteral("Beispiel neu"));
    EXPECT_EQ(kept->baseline(ListingField::title), QStringLiteral("Beispiel"));
    EXPECT_EQ(kept->keywords(), QStringLiteral("karte"));
    EXPECT_EQ(kept->ascVersionLocalizationId(), QStringLiteral("v1"));
    EXPECT_EQ(kept->app()->ascId(), QStringLiteral("123"));
    EXPECT_TRUE(kept->isUnpushed());
    EXPECT_EQ(kept->unconfirmedPushAt(), std::nullopt);

    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    kept->setUnconfirmedPushAt(at);
    ctx().save();
    reopen();
    Localization* again = ctx().fetchFirst<Localization>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->unconfirmedPushAt(), at);
    EXPECT_FALSE(again->isUnpushed());
    EXPECT_TRUE(again->isDirty());
}

// A store of the fourth schema kept no push under way. Its locales open as they were, a push not confirmed included,
// with nothing under way; the fields it gains take values and keep them.
TEST_F(StoreSchemaTest, AStoreOfTheFourthSchemaKeepsItsMarksAndGainsThePushUnderWay)
{
    AppRecord* app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("123"), QStringLiteral("com.example"),
                                                              QStringLiteral("Example"), QStringLiteral("en-US"),
                                                              std::nullopt, std::nullopt, Storefront::appStore,
                                                              std::nullopt, QDateTime::currentDateTimeUtc()));
    auto* loc = ctx().insert(std::make_unique<Localization>(QStringLiteral("de-DE"), QStringLiteral("Beispiel"),
                                                            QString(), QString(), QString(), QString(), QString(),
                                                            std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    loc->setTitle(QStringLiteral("Beispiel neu"));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    loc->setUnconfirmedPushAt(at);
    ctx().save();
    const QString path = container().storePath();
    close();
    {
        Database db(path);
        for (const QString& sql : testsupport::backToFourthSchema())
            db.exec(sql);
    }
    reopen();
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    Localization* kept = ctx().fetchFirst<Localization>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->unconfirmedPushAt(), at);
    EXPECT_EQ(kept->pushSentAt(), std::nullopt);
    EXPECT_EQ(kept->pushSentTexts(), std::nullopt);
    EXPECT_EQ(kept->title(), QStringLiteral("Beispiel neu"));

    kept->setPushSentAt(at);
    kept->setPushSentTexts(QStringLiteral("{\"title\":{\"sent\":\"Beispiel neu\",\"was\":\"Beispiel\"}}"));
    ctx().save();
    reopen();
    Localization* again = ctx().fetchFirst<Localization>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pushSentAt(), at);
    EXPECT_EQ(again->pushSentTexts(), QStringLiteral("{\"title\":{\"sent\":\"Beispiel neu\",\"was\":\"Beispiel\"}}"));
}

// A store of the fifth schema kept no new version under way. Its apps open as they were, with the locales they own,
// none with a creation to settle; the fields they gain take values and keep them.
TEST_F(StoreSchemaTest, AStoreOfTheFifthSchemaKeepsItsAppsAndGainsTheVersionUnderWay)
{
    AppRecord* app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("123"), QStringLiteral("com.example"),
                                                              QStringLiteral("Example"), QStringLiteral("en-US"),
                                                              std::nullopt, std::nullopt, Storefront::appStore,
                                                              std::nullopt, QDateTime::currentDateTimeUtc()));
    app->setEditableVersionString(QStringLiteral("1.0"));
    app->setSku(QStringLiteral("EXAMPLE-SKU"));
    auto* loc = ctx().insert(std::make_unique<Localization>(QStringLiteral("de-DE"), QStringLiteral("Beispiel"),
                                                            QString(), QString(), QString(), QString(), QString(),
                                                            std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    ctx().save();
    const QString path = container().storePath();
    close();
    {
        Database db(path);
        for (const QString& sql : testsupport::backToFifthSchema())
            db.exec(sql);
    }
    reopen();
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    AppRecord* kept = ctx().fetchFirst<AppRecord>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->editableVersionString(), QStringLiteral("1.0"));
    EXPECT_EQ(kept->sku(), QStringLiteral("EXAMPLE-SKU"));
    ASSERT_EQ(kept->localizations().size(), 1);
    EXPECT_EQ(kept->localizations().first()->title(), QStringLiteral("Beispiel"));
    EXPECT_EQ(kept->versionSentString(), std::nullopt);
    EXPECT_EQ(kept->versionSentAt(), std::nullopt);
    EXPECT_FALSE(kept->awaitsVersionCheck());

    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    kept->setVersionSentString(QStringLiteral("2.0"));
    kept->setVersionSentAt(at);
    kept->setUnconfirmedVersionAt(at);
    ctx().save();
    reopen();
    AppRecord* again = ctx().fetchFirst<AppRecord>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->versionSentString(), QStringLiteral("2.0"));
    EXPECT_EQ(again->versionSentAt(), at);
    EXPECT_EQ(again->unconfirmedVersionAt(), at);
}

// A store of the sixth schema knew of no removal taken in part. Its locales open as they were, a push under way and
// one not confirmed included, none of them half removed; the field they gain takes a value and keeps it, and a locale
// so marked is held from pushing whatever its edits.
TEST_F(StoreSchemaTest, AStoreOfTheSixthSchemaKeepsItsLocalesAndGainsTheHalfRemoval)
{
    AppRecord* app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("123"), QStringLiteral("com.example"),
                                                              QStringLiteral("Example"), QStringLiteral("en-US"),
                                                              std::nullopt, std::nullopt, Storefront::appStore,
                                                              std::nullopt, QDateTime::currentDateTimeUtc()));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    for (const char* code : {"de-DE", "fr-FR"}) {
        auto* loc = ctx().insert(std::make_unique<Localization>(QString::fromLatin1(code), QStringLiteral("Beispiel"),
                                                                QString(), QString(), QString(), QString(), QString(),
                                                                QStringLiteral("v-") + QString::fromLatin1(code),
                                                                std::nullopt, QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        loc->setTitle(QStringLiteral("Beispiel neu"));
    }
    app->localization(QStringLiteral("fr-FR"))->setPushSentAt(at);
    app->localization(QStringLiteral("fr-FR"))->setUnconfirmedPushAt(at);
    ctx().save();
    const QString path = container().storePath();
    close();
    {
        Database db(path);
        for (const QString& sql : testsupport::backToSixthSchema())
            db.exec(sql);
    }
    reopen();
    EXPECT_EQ(scalarText(QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
    AppRecord* kept = ctx().fetchFirst<AppRecord>();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->localizations().size(), 2);
    Localization* german = kept->localization(QStringLiteral("de-DE"));
    Localization* french = kept->localization(QStringLiteral("fr-FR"));
    ASSERT_TRUE(german && french);
    EXPECT_EQ(german->title(), QStringLiteral("Beispiel neu"));
    EXPECT_EQ(german->ascVersionLocalizationId(), QStringLiteral("v-de-DE"));
    EXPECT_FALSE(german->isPartlyRemoved());
    EXPECT_TRUE(german->isUnpushed());
    EXPECT_EQ(french->pushSentAt(), at);
    EXPECT_EQ(french->unconfirmedPushAt(), at);
    EXPECT_FALSE(french->isPartlyRemoved());

    german->setPartlyRemovedAt(at);
    ctx().save();
    reopen();
    Localization* again = ctx().fetchFirst<AppRecord>()->localization(QStringLiteral("de-DE"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->partlyRemovedAt(), at);
    EXPECT_TRUE(again->isDirty());
    EXPECT_FALSE(again->isUnpushed());
}

// The log is copied into the file by the store's own checkpoints once it has grown, not only when the program
// closes (these run off the main thread, so a save never waits for them).
TEST_F(StoreSchemaTest, AGrownWriteAheadLogReachesTheFileWhileTheStoreIsOpen)
{
    const QString path = container().storePath();
    const qint64 before = QFileInfo(path).size();
    auto app = std::make_unique<AppRecord>();
    app->setAscId(QStringLiteral("big"));
    AppRecord* big = ctx().insert(std::move(app));
    const QString text(100000, u'x');
    for (int i = 0; i < 60; ++i) {  // some 6 MB, past a thousand pages of log
        auto* loc = ctx().insert(std::make_unique<Localization>());
        loc->setAppDescription(text + QString::number(i));
        loc->setApp(big);
        ctx().save();
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo(path).size() > before + 4000000; }));

    reopen();
    EXPECT_EQ(ctx().fetch<Localization>().size(), 60);
}

// Saves back to back outrun the checkpoint on another thread, which then never finds the log fully copied and
// never lets it start over. That thread is kept out of play here (the file is not where it looks for it), so the
// bound cannot rest on how threads happen to take turns: the log, file and all, must stay bounded while far more
// than the bound is saved.
TEST_F(StoreSchemaTest, SavesBackToBackKeepTheWriteAheadLogBoundedWithoutTheBackgroundCheckpoint)
{
    constexpr int kSaves = 10000;  // each adds a page of log or more: some 40 MB in all
    constexpr qint64 kBound = 24LL << 20;
    const QString path = container().storePath();
    const QString moved = path + QStringLiteral(".moved");
    const QString log = path + QStringLiteral("-wal");
    ASSERT_TRUE(QFile::rename(path, moved));
    auto app = std::make_unique<AppRecord>();
    app->setAscId(QStringLiteral("big"));
    AppRecord* big = ctx().insert(std::move(app));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(big);
    const QString text(12000, u'x');
    qint64 largest = 0;
    QString last;
    for (int i = 0; i < kSaves; ++i) {
        last = text + QString::number(i);
        loc->setAppDescription(last);
        ctx().save();
        largest = std::max(largest, QFileInfo(log).size());
    }
    EXPECT_LE(largest, kBound);

    ASSERT_TRUE(QFile::rename(moved, path));
    reopen();
    EXPECT_EQ(ctx().fetchFirst<Localization>()->appDescription(), last);
}

} // namespace
