/*
 * Runs whole revenue pulls through RevenueSyncService against loopback fakes of App Store Connect,
 * Google's token endpoint and Cloud Storage, then checks the stored rows, the cursor and the phase
 * the pull ends on. A test seeds the settings and the fake reports, runs sync(), and often reopens
 * the store so that it reads what was saved. The cursor ties pulls together: where one ends
 * decides the first day the next one asks for, so tests that pull a day again move it back first.
 * Clock, time zone and retry unit are injected, which makes dates exact and waits short.
 */
#include "clients/secrets/KeychainStore.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "model/records/SubscriptionEventDay.h"
#include "platform/system/WorkStop.h"
#include "revenue/RevenuePulls.h"
#include "revenue/RevenueSyncService.h"
#include "revenue/RevenueSyncStatus.h"
#include "revenue/providers/AppleSalesReportProvider.h"
#include "revenue/providers/GooglePlayEarningsProvider.h"
#include "revenue/providers/RevenueDays.h"
#include "support/Archives.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeCloudStorage.h"
#include "support/FakeGoogle.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using fake::FakeAppStoreConnect;
using fake::Reply;
using revenue::AppleSalesReportProvider;
using revenue::dayInstant;
using testsupport::run;

// The report texts below spell this id out in their rows, so a change here has to be made there
// too.
const QString kAppId = QStringLiteral("1234567890");
// Noon UTC is 05:00 on 20 March in US Pacific time, so the newest day a pull may ask for is 19
// March. Thirty days before the 20th is 19 February, as 2024 has a 29 February. Those two dates
// are the ends of the first pull's walk throughout the tests.
const QDateTime kNow(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);

// The app's download and its in-app purchase (named by the app's SKU as parent), and another app's download.
QByteArray sales(bool withApp = true)
{
    QByteArray tsv = "Apple Identifier\tParent Identifier\tSKU\tTitle\tProduct Type Identifier\tUnits\t"
                     "Developer Proceeds\tCurrency of Proceeds\tCountry Code\n";
    // Without the app's two rows the report is still well formed and still has a row, so a test
    // can tell "the app is not in the report" from "there is no report".
    if (withApp)
        tsv += "1234567890\t\tcom.example.app\tExample\t1F\t3\t0.70\tUSD\tUS\n"
               "987654321\tcom.example.app\tcoins_100\tCoins\tIA1\t1\t0.70\tUSD\tUS\n";
    // This row belongs to neither the app's id nor its SKU and has to be left out, which is why a
    // day's sales give two RevenueDay rows and not three.
    tsv += "555555555\t\tcom.other.app\tOther\t1F\t9\t1.00\tUSD\tUS\n";
    return tsv;
}

// The events and the subscribers report hold one row each for the app. Both end up as
// SubscriptionEventDay rows, hence the two of them expected for a day.
const QByteArray kEvents = "App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\tEvent\tQuantity\n"
                           "1234567890\tPro\t555\tUS\tRenew\t2\n";
const QByteArray kSubscribers = "App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\t"
                                "Active Standard Price Subscriptions\n1234567890\tPro\t555\tUS\t40\n";

// Gives each test a store with one App Store app, stored credentials, a fake App Store Connect and
// a service on a fixed clock. The vendor number is left out on purpose: a test calls
// storeVendorNumber() when it wants the pull to get as far as the reports.
class RevenueSyncServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the record below goes into its ctx().
        StoreTest::SetUp();
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
        app = ctx().insert(std::make_unique<AppRecord>(kAppId, QStringLiteral("com.example.app"),
                                                       QStringLiteral("Example"), QStringLiteral("en-US"),
                                                       std::nullopt, std::nullopt, Storefront::appStore,
                                                       std::nullopt, kNow));
        // In-app purchase rows are matched by this SKU. With it already stored, a pull need not
        // get it from App Store Connect first.
        app->setSku(QStringLiteral("com.example.app"));
        ctx().save();
        service = makeService();
    }
    void TearDown() override
    {
        // The service goes before the base's teardown because it was built on ctx() and must not
        // outlive it.
        service.reset();
        // A request the fake refused fails the test here, even when the test's own checks passed.
        EXPECT_EQ(asc.refusals(), QStringList());
        StoreTest::TearDown();
    }

    // Builds a service on the current ctx(), so tests call it again after reopen(). It also stands
    // for a second window or a restart, since phases belong to the service while cursors are in
    // the store. An empty reportZone leaves the walk on US Pacific days; a test passes one to
    // replace that zone.
    std::shared_ptr<RevenueSyncService> makeService(QDateTime now = kNow, QTimeZone zone = QTimeZone::utc(),
                                                    std::function<QTimeZone()> reportZone = {})
    {
        // The lambdas hold copies, so the clock stands still for the life of the service. That is
        // what lets tests compare lastSyncedAt() and lastSyncAttemptAt() with kNow exactly.
        auto made = std::make_shared<RevenueSyncService>(
            ctx(), &network,
            RevenueSyncService::Clock{[now] { return now; }, [zone] { return zone; }, std::move(reportZone)});
        // One second of retry waiting becomes 20 ms, so a Retry-After of 100 takes 2 s. This
        // reaches the Apple client alone; a test that needs quick Google retries sets the policy
        // itself.
        http::RetryPolicy quick;
        quick.secondUnit = std::chrono::milliseconds(20);
        made->appleProvider().client().setRetryPolicy(quick);
        return made;
    }

    // Creates the settings record if there is none, so a test about absent settings must not call
    // this.
    void storeVendorNumber()
    {
        auto* settings = AppSettings::fetchOrCreate(ctx());
        settings->setAppleVendorNumber(FakeAppStoreConnect::vendorNumber());
        ctx().save();
    }

    // Publishes the three reports a pull reads for one day. Adding the same day again with other
    // sales text stands for a corrected report.
    void addDay(QDate day, const QByteArray& salesReport = sales())
    {
        // The date text comes from the provider's own formatter, so the fake files the report
        // under the same text the pull asks with.
        const QString d = AppleSalesReportProvider::reportDateString(day);
        asc.addSalesReport(QStringLiteral("SALES"), QStringLiteral("SUMMARY"), QStringLiteral("1_1"), d, salesReport);
        asc.addSalesReport(QStringLiteral("SUBSCRIPTION_EVENT"), QStringLiteral("SUMMARY"), QStringLiteral("1_3"), d, kEvents);
        asc.addSalesReport(QStringLiteral("SUBSCRIPTION"), QStringLiteral("SUMMARY"), QStringLiteral("1_3"), d, kSubscribers);
    }

    // Fetched anew on each call, so it stays usable after reopen(). It is null until a pull has
    // made the cursor, and a test that may run before that checks it first.
    RevenueSyncCursor* cursor()
    {
        return ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == QStringLiteral("appStore::") + kAppId);
    }
    // Makes the next pull start after `day` again.
    void rewindTo(QDate day)
    {
        // A pull must have run before this, as the cursor is used without a null check. With the
        // cursor on 17 March the next pull begins with the 18th.
        cursor()->setLastSyncedThrough(dayInstant(day));
        ctx().save();
    }

    // Counts this app's rows of type T for one day. Dates are compared as whole instants, so the
    // day goes through dayInstant() just as the stored rows' dates are expected to.
    template <typename T>
    qsizetype storedOn(QDate day)
    {
        return ctx().fetch<T>(field("appKey") == kAppId && field("date") == dayInstant(day)).size();
    }

    // Folds the phase into one text for comparison: the error's own text, "done", or "other" for
    // the rest, Idle and Stopped included. Tests about those two look at the variant directly.
    QString phaseText() const
    {
        const RevenueSyncService::Phase phase = service->phaseOf(QStringLiteral("appStore::") + kAppId);
        if (const auto* error = std::get_if<RevenueSyncService::Error>(&phase))
            return error->text;
        return std::holds_alternative<RevenueSyncService::Done>(phase) ? QStringLiteral("done") : QStringLiteral("other");
    }

    FakeAppStoreConnect asc;
    // Shared by every service the fixture makes. The stop tests also listen to its finished signal
    // to count answers.
    QNetworkAccessManager network;
    AppRecord* app = nullptr;
    std::shared_ptr<RevenueSyncService> service;
};

// The days between the two with reports have none at all, and the walk passes over them. A day
// marked as not published yet is different: it holds the cursor back, here on 18 March.
TEST_F(RevenueSyncServiceTest, TheFirstPullMakesTheCursorAsksFromThirtyDaysBackAndStoresWholeDays)
{
    storeVendorNumber();
    addDay(QDate(2024, 2, 19));
    addDay(QDate(2024, 3, 18));
    asc.notPublishedYet(QStringLiteral("2024-03-19"));
    run(service->sync(app));

    EXPECT_EQ(phaseText(), QStringLiteral("done"));
    EXPECT_EQ(service->lastSyncedAt(), kNow);
    ASSERT_FALSE(asc.salesReportRequests().isEmpty());
    EXPECT_EQ(asc.salesReportRequests().front().queryValue(QStringLiteral("filter[reportDate]")),
              QStringLiteral("2024-02-19"));
    // From here on the values are read back from the saved store, not from objects the pull left
    // in memory.
    reopen();
    const RevenueSyncCursor* stored = cursor();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appKey(), kAppId);
    EXPECT_EQ(stored->sourceRaw(), QStringLiteral("appStore"));
    EXPECT_EQ(stored->lastSyncAttemptAt(), kNow);
    EXPECT_EQ(stored->lastError(), std::nullopt);
    // Apple has not published the newest day; the day before it is the last complete one.
    EXPECT_EQ(stored->lastSyncedThrough(), dayInstant(QDate(2024, 3, 18)));
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 2, 19)), 2);
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);
    EXPECT_EQ(storedOn<SubscriptionEventDay>(QDate(2024, 3, 18)), 2);
    // Two days with one coins_100 sale each give two rows. The purchase names its app only by SKU,
    // so these rows also show that the match by parent works.
    const QList<RevenueDay*> iap = ctx().fetch<RevenueDay>(field("productKindRaw") == "iap");
    ASSERT_EQ(iap.size(), 2);
    EXPECT_EQ(iap.first()->productSku(), QStringLiteral("coins_100"));
}

// Earlier versions stored the vendor number with the blanks typed around it, and it went out so: App Store Connect
// knows no " 85012345" and refused the pull.
TEST_F(RevenueSyncServiceTest, AVendorNumberStoredWithBlanksIsAskedForWithoutThem)
{
    // The blanks go in through the setter, on both sides and of two kinds, a space and a tab; the
    // request must carry the bare number.
    AppSettings::fetchOrCreate(ctx())->setAppleVendorNumber(u' ' + FakeAppStoreConnect::vendorNumber() + u'\t');
    ctx().save();
    addDay(QDate(2024, 3, 18));
    asc.notPublishedYet(QStringLiteral("2024-03-19"));
    run(service->sync(app));

    ASSERT_FALSE(asc.salesReportRequests().isEmpty());
    EXPECT_EQ(asc.salesReportRequests().front().queryValue(QStringLiteral("filter[vendorNumber]")),
              FakeAppStoreConnect::vendorNumber());
    EXPECT_EQ(phaseText(), QStringLiteral("done"));
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);
}

TEST_F(RevenueSyncServiceTest, PullingADayAgainReplacesItsRowsInsteadOfAddingToThem)
{
    storeVendorNumber();
    addDay(QDate(2024, 3, 18));
    asc.notPublishedYet(QStringLiteral("2024-03-19"));
    run(service->sync(app));
    // With the pull above, the day is read three times. Rows that were added instead of replaced
    // would come to six of each type.
    for (int pull = 0; pull < 2; ++pull) {
        rewindTo(QDate(2024, 3, 17));
        run(service->sync(app));
    }
    reopen();
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);
    EXPECT_EQ(storedOn<SubscriptionEventDay>(QDate(2024, 3, 18)), 2);
    EXPECT_EQ(cursor()->lastSyncedThrough(), dayInstant(QDate(2024, 3, 18)));
}

TEST_F(RevenueSyncServiceTest, ADayThatComesBackWithSubscriptionRowsOnlyLosesItsRevenue)
{
    storeVendorNumber();
    addDay(QDate(2024, 3, 18));
    run(service->sync(app));
    ASSERT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);

    // The day still brings subscription rows, so the pull has something to store for it. Its old
    // revenue rows must go all the same, and not be kept because no new ones came to replace them.
    addDay(QDate(2024, 3, 18), sales(false));  // Apple's corrected report no longer lists the app
    rewindTo(QDate(2024, 3, 17));
    run(service->sync(app));
    reopen();
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 0);
    EXPECT_EQ(storedOn<SubscriptionEventDay>(QDate(2024, 3, 18)), 2);
}

TEST_F(RevenueSyncServiceTest, AFailedPullKeepsTheRowsAndRecordsItsTextUntilTheNextSuccess)
{
    storeVendorNumber();
    addDay(QDate(2024, 3, 18));
    run(service->sync(app));
    rewindTo(QDate(2024, 3, 17));
    // Only the sales report of the 18th fails. The cursor was put back to the 17th, so if it
    // stayed on the 17th and both rows are still there, the failed pull neither advanced nor
    // deleted anything.
    asc.answerSalesReport(QStringLiteral("SALES"), QStringLiteral("2024-03-18"),
                          FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"),
                                                          QStringLiteral("Server trouble"), QStringLiteral("Try later")));
    run(service->sync(app));

    const QString text = QStringLiteral("HTTP 500: Server trouble — Try later");
    EXPECT_EQ(phaseText(), text);
    reopen();
    EXPECT_EQ(cursor()->lastError(), text);
    EXPECT_EQ(cursor()->lastSyncAttemptAt(), kNow);
    EXPECT_EQ(cursor()->lastSyncedThrough(), dayInstant(QDate(2024, 3, 17)));
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);

    // A 404 counts as no sales report for that day and not as a failure, so this pull succeeds and
    // clears the stored error.
    asc.answerSalesReport(QStringLiteral("SALES"), QStringLiteral("2024-03-18"), Reply(404));
    // The store was reopened above, so the test takes a service on the present context and fetches
    // the app again instead of using `app`.
    service = makeService();
    run(service->sync(ctx().fetchFirst<AppRecord>()));
    EXPECT_EQ(cursor()->lastError(), std::nullopt);
}

// The failure is still written to a cursor, which the pull creates for it, but looking for the
// vendor number must not leave an empty settings record behind.
TEST_F(RevenueSyncServiceTest, WithoutSettingsThePullEndsOnTheVendorNumberTextAndCreatesNoRecord)
{
    run(service->sync(app));
    const QString text = QStringLiteral("Apple vendor number missing — add it in Settings → Revenue.");
    EXPECT_EQ(phaseText(), text);
    EXPECT_EQ(cursor()->lastError(), text);
    EXPECT_TRUE(asc.salesReportRequests().isEmpty());
    EXPECT_TRUE(ctx().fetch<AppSettings>().isEmpty());
}

// The rows and the cursor's advance go to the disk together or not at all: a cursor that moved past days whose
// rows were lost would make every later pull skip them.
TEST_F(RevenueSyncServiceTest, ASaveThatFailsLeavesTheCursorWhereItWasAndSaysWhy)
{
    storeVendorNumber();
    addDay(QDate(2024, 3, 18));
    // The trigger lets the reports be read and makes the first RevenueDay insert fail, so the
    // error comes at the save. SQLite keeps a TEMP trigger with its connection, so it is gone
    // after reopen() and the last pull can store its rows.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON RevenueDay BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    run(service->sync(app));

    EXPECT_TRUE(phaseText().contains(QStringLiteral("disk full"))) << phaseText().toStdString();
    reopen();
    ASSERT_TRUE(cursor());
    EXPECT_EQ(cursor()->lastSyncedThrough(), std::nullopt);
    // The error text was saved even though the rows were not, so it has to be written apart from
    // the save that failed.
    EXPECT_EQ(cursor()->lastError(), phaseText());
    EXPECT_EQ(ctx().fetch<RevenueDay>().size(), 0);

    asc.clearRequests();
    service = makeService();
    run(service->sync(ctx().fetchFirst<AppRecord>()));
    // With no day recorded as synced, the walk starts from the full thirty days back again and
    // picks up the rows that were lost.
    EXPECT_EQ(asc.salesReportRequests().front().queryValue(QStringLiteral("filter[reportDate]")),
              QStringLiteral("2024-02-19"));
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);
}

TEST_F(RevenueSyncServiceTest, ASecondRequestWhileTheAppIsPullingDoesNothing)
{
    storeVendorNumber();
    const QByteArray report = archives::gzip(sales());
    // The delay keeps the first pull busy for 300 ms on its first report, long enough for the
    // second service to try. The body is gzipped here because App Store Connect sends its sales
    // reports so.
    Reply slow(200);
    slow.body = report;
    slow.delay = std::chrono::milliseconds(300);
    asc.answerSalesReport(QStringLiteral("SALES"), QStringLiteral("2024-02-19"), slow);
    const std::shared_ptr<RevenueSyncService> other = makeService();  // another window's workspace

    // A QCoro task starts running when it is called, not when it is awaited, so the key is already
    // taken on the next line.
    auto first = service->sync(app);
    ASSERT_TRUE(RevenuePulls::instance().running(QStringLiteral("appStore::") + kAppId));
    // The lock is per app key and shared by all services through RevenuePulls::instance(). The
    // second pull returns at once and leaves its own service on Idle, neither done nor failed.
    run(other->sync(app));
    EXPECT_TRUE(std::holds_alternative<RevenueSyncService::Idle>(other->phaseOf(QStringLiteral("appStore::") + kAppId)));
    run(std::move(first));

    qsizetype firstDayAsks = 0;
    // Each day is asked for as three report types, so both type and date are compared. A second
    // pull that got through would ask for this report again and make the count two.
    for (const fake::RecordedRequest& r : asc.salesReportRequests())
        firstDayAsks += r.queryValue(QStringLiteral("filter[reportType]")) == QLatin1String("SALES")
            && r.queryValue(QStringLiteral("filter[reportDate]")) == QLatin1String("2024-02-19");
    EXPECT_EQ(firstDayAsks, 1);
    EXPECT_FALSE(RevenuePulls::instance().running(QStringLiteral("appStore::") + kAppId));
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 2, 19)), 2);
}

TEST_F(RevenueSyncServiceTest, AnAppWithoutARevenueKeyIsNeverPulled)
{
    storeVendorNumber();
    // The package name here is present but empty, which gives no key and so no pull. An absent one
    // (std::nullopt) is another matter: the app is then pulled under its id, as a test further
    // down shows.
    auto* play = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("play-1"), QString(), QStringLiteral("Play"),
                                                          QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                          Storefront::playStore, QString(), kNow));
    run(service->sync(play));
    EXPECT_TRUE(ctx().fetch<RevenueSyncCursor>().isEmpty());
    EXPECT_TRUE(std::holds_alternative<RevenueSyncService::Idle>(service->phaseOf(QStringLiteral("playStore::"))));
}

// Google's token endpoint and Cloud Storage on loopback, a stored service account and the earnings bucket in the
// settings.
struct PlayEarnings {
    // Has to be alive for as long as the pull runs, since the fakes answer from its members. It
    // saves the settings itself, so a test needs no other preparation than the app record.
    explicit PlayEarnings(ModelContext& context)
    {
        google.setExpectedScope(fake::FakeCloudStorage::readOnlyScope());
        google.installAsOrigin();
        storage.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        AppSettings::fetchOrCreate(context)->setPlayEarningsBucket(bucket);
        context.save();
    }

    const QString bucket = QStringLiteral("pubsite_prod_rev_0123");
    // Declared before `storage`, which is constructed from it; members are built in the order they
    // are declared.
    fake::FakeGoogle google;
    fake::FakeCloudStorage storage{google};
};

// A Google Play app without a package name is pulled, and its rows kept, under its App Store Connect id field.
TEST_F(RevenueSyncServiceTest, AGooglePlayAppWithoutAPackageNamePullsUnderItsId)
{
    PlayEarnings earnings(ctx());
    fake::FakeCloudStorage& storage = earnings.storage;
    const QString& bucket = earnings.bucket;
    auto* play = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("com.example.play"), QString(),
                                                          QStringLiteral("Play"), QStringLiteral("en-US"),
                                                          std::nullopt, std::nullopt, Storefront::playStore,
                                                          std::nullopt, kNow));
    ctx().save();
    // The date holds a comma and is therefore quoted in the CSV. The object's name carries the
    // month, 202403, and the one row is for 4 March.
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"),
                      archives::zip({{"earnings.csv", "Transaction Date,Product id,Product Type,"
                                                      "Amount (Merchant Currency),Merchant Currency,Buyer Country\n"
                                                      "\"Mar 4, 2024\",com.example.play,paidapp,1.99,USD,US\n"}}));
    service = makeService();
    run(service->sync(play));

    const QList<RevenueDay*> rows = ctx().fetch<RevenueDay>(field("appKey") == "com.example.play");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->sourceRaw(), QStringLiteral("playStore"));
    EXPECT_EQ(rows.first()->date(), dayInstant(QDate(2024, 3, 4)));
    const auto* cursor = ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == "playStore::com.example.play");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->lastError(), std::nullopt);
    // The cursor stands on the day of the row that was read, 4 March, and not on yesterday as it
    // does after an App Store pull.
    EXPECT_EQ(cursor->lastSyncedThrough(), dayInstant(QDate(2024, 3, 4)));
}

// Every month of the walk answers 404. Only a bucket that does not exist fails the pull, naming it; a bucket with
// no earnings file at all (a new account) says so on the status line without a failure; months not exported yet,
// with earlier months in the bucket, say nothing.
TEST_F(RevenueSyncServiceTest, APullThatFindsNoEarningsFileFailsOnlyForAMissingBucket)
{
    PlayEarnings earnings(ctx());
    auto* play = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("play-1"), QStringLiteral("com.example.play"),
                                                          QStringLiteral("Play"), QStringLiteral("en-US"),
                                                          std::nullopt, std::nullopt, Storefront::playStore,
                                                          QStringLiteral("com.example.play"), kNow));
    ctx().save();
    // The record has both an id and a package name, and the key is made from the package name.
    const QString key = QStringLiteral("playStore::com.example.play");
    const QString bucket = earnings.bucket;
    // The cases share one storage and build on each other: no bucket, then the bucket, then an old
    // file in it. Their order matters, because a bucket added by one case is still there for the
    // next.
    const struct {
        const char* name;
        void (*seed)(fake::FakeCloudStorage& storage, const QString& bucket);
        QString failure;
        QString title;
        QString detail;
    } cases[] = {
        {"no such bucket", [](fake::FakeCloudStorage&, const QString&) {},
         QStringLiteral("The Cloud Storage bucket “%1” does not exist. Check the bucket in Settings → Revenue.").arg(bucket),
         QStringLiteral("Last sync failed"),
         QStringLiteral("The Cloud Storage bucket “%1” does not exist. Check the bucket in Settings → Revenue.").arg(bucket)},
        {"an empty bucket", [](fake::FakeCloudStorage& storage, const QString& b) { storage.addBucket(b); }, {},
         QStringLiteral("No data pulled yet"), QStringLiteral("No earnings file is in the bucket “%1” yet.").arg(bucket)},
        {"months not exported yet",
         [](fake::FakeCloudStorage& storage, const QString& b) {
             // January lies before the months the pull walks, so this file is not downloaded. Its
             // presence alone shows that the bucket is in use, which takes the notice about an
             // empty bucket away.
             storage.putObject(b, QStringLiteral("earnings/earnings_202401.zip"), archives::zip({{"earnings.csv", "x\n"}}));
         },
         {}, QStringLiteral("No data pulled yet"), QStringLiteral("Hit Refresh to fetch your first 30 days of revenue.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.seed(earnings.storage, bucket);
        earnings.storage.server().clearRequests();
        service = makeService();
        run(service->sync(play));

        // Thirty days back from 20 March is 19 February, so the walk covers two monthly files. A
        // missing bucket ends it on the first, as the second could not be there either.
        EXPECT_EQ(earnings.storage.requestedObjects(),
                  c.failure.isEmpty() ? (QStringList{"earnings/earnings_202402.zip", "earnings/earnings_202403.zip"})
                                      : QStringList{"earnings/earnings_202402.zip"});
        const auto* cursor = ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == key);
        ASSERT_TRUE(cursor);
        // No error and an empty text are treated as the same here, so cases without a failure can
        // leave the field empty. The second case also shows that the first one's error has been
        // cleared.
        EXPECT_EQ(cursor->lastError().value_or(QString()), c.failure);
        EXPECT_EQ(cursor->lastSyncedThrough(), std::nullopt);
        const RevenueSyncService::Phase phase = service->phaseOf(key);
        QString notice;
        if (c.failure.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<RevenueSyncService::Done>(phase));
            notice = std::get<RevenueSyncService::Done>(phase).notice;
        } else {
            ASSERT_TRUE(std::holds_alternative<RevenueSyncService::Error>(phase));
            EXPECT_EQ(std::get<RevenueSyncService::Error>(phase).text, c.failure);
        }
        // The status line is built from the cursor first and the notice laid over it. With an
        // empty notice the plain line stays, which is how the first and third cases get their
        // detail.
        const revenuestatus::Line line = revenuestatus::withNotice(
            revenuestatus::line(cursor, RevenueSource::playStore,
                                {kNow, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)}),
            notice);
        EXPECT_EQ(line.title, c.title);
        EXPECT_EQ(line.detail, c.detail);
    }
}

// Apple's days are US Pacific days: a user far east of it, syncing just after midnight, must not ask for a day
// that cannot exist yet, nor may one in California ask for the day that just began.
TEST_F(RevenueSyncServiceTest, TheWalkEndsOnYesterdayInUsPacificTimeWhateverTheUsersZone)
{
    storeVendorNumber();
    // Both instants fall on 20 March in US Pacific time: Auckland is 13 hours ahead of UTC, so
    // 00:10 on the 21st is 04:10 on the 20th there. Counting by the user's own zone, Auckland
    // would ask for the 20th, a day that has not ended.
    const struct {
        const char* zone;
        QDateTime now;  // just after the local midnight
    } cases[] = {
        {"America/Los_Angeles", QDateTime(QDate(2024, 3, 20), QTime(0, 10), QTimeZone("America/Los_Angeles"))},
        {"Pacific/Auckland", QDateTime(QDate(2024, 3, 21), QTime(0, 10), QTimeZone("Pacific/Auckland"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        asc.clearRequests();
        // The first case leaves the cursor on 19 March, after which the second would have nothing
        // to ask for. Clearing it makes each case walk the full thirty days.
        if (RevenueSyncCursor* stored = cursor()) {
            stored->setLastSyncedThrough(std::nullopt);
            ctx().save();
        }
        service = makeService(c.now.toUTC(), QTimeZone(c.zone));
        run(service->sync(app));
        EXPECT_EQ(phaseText(), QStringLiteral("done"));
        ASSERT_FALSE(asc.salesReportRequests().isEmpty());
        EXPECT_EQ(asc.salesReportRequests().front().queryValue(QStringLiteral("filter[reportDate]")),
                  QStringLiteral("2024-02-19"));
        EXPECT_EQ(asc.salesReportRequests().back().queryValue(QStringLiteral("filter[reportDate]")),
                  QStringLiteral("2024-03-19"));
        EXPECT_EQ(cursor()->lastSyncedThrough(), dayInstant(QDate(2024, 3, 19)));
    }
}

// A system without time zone data has no US Pacific zone: every day of the walk was invalid, the walk asked for
// nothing, and the pull ended "done" with the last error cleared. It fails, naming the cause, and keeps the cursor.
TEST_F(RevenueSyncServiceTest, WithoutTheReportsTimeZoneThePullFailsNamingTheCause)
{
    storeVendorNumber();
    addDay(QDate(2024, 3, 18));
    run(service->sync(app));
    ASSERT_EQ(phaseText(), QStringLiteral("done"));
    const std::optional<QDateTime> through = cursor()->lastSyncedThrough();

    // QTimeZone gives an invalid zone for an id it does not know, the same as a system without
    // zone data would give for a real one.
    service = makeService(kNow, QTimeZone::utc(), [] { return QTimeZone(QByteArrayLiteral("Nowhere/No_Such_Zone")); });
    asc.clearRequests();
    run(service->sync(app));
    EXPECT_TRUE(phaseText().contains(QStringLiteral("America/Los_Angeles"))) << phaseText().toStdString();
    EXPECT_TRUE(phaseText().contains(QStringLiteral("tzdata"))) << phaseText().toStdString();
    EXPECT_TRUE(asc.salesReportRequests().isEmpty());
    reopen();
    EXPECT_EQ(cursor()->lastError(), phaseText());
    EXPECT_EQ(cursor()->lastSyncedThrough(), through);
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 2);
    // The replaced zone belongs to that one service; the provider's own must still be valid, and
    // the other tests depend on that.
    EXPECT_TRUE(AppleSalesReportProvider::reportZone().isValid());
}

// In-app rows name their app by its SKU: an app stored before the SKU was kept gets it from App Store Connect
// before its first pull, or the pull fails and moves nothing.
TEST_F(RevenueSyncServiceTest, AnAppWithoutASkuGetsItBeforeThePullOrThePullFails)
{
    storeVendorNumber();
    // The SKU differs from the bundle id, so the gems row can be matched only by a SKU that was
    // really fetched.
    const QString listed = asc.addApp(QStringLiteral("Listed"), QStringLiteral("com.listed.app"),
                                      QStringLiteral("en-US"), QStringLiteral("com.listed.sku"));
    auto* noSku = ctx().insert(std::make_unique<AppRecord>(listed, QStringLiteral("com.listed.app"),
                                                           QStringLiteral("Listed"), QStringLiteral("en-US"),
                                                           std::nullopt, std::nullopt, Storefront::appStore,
                                                           std::nullopt, kNow));
    ctx().save();
    QByteArray report = "Apple Identifier\tParent Identifier\tSKU\tTitle\tProduct Type Identifier\tUnits\t"
                        "Developer Proceeds\tCurrency of Proceeds\tCountry Code\n";
    report += listed.toUtf8() + "\t\tcom.listed.sku\tListed\t1F\t3\t0.70\tUSD\tUS\n"
              "987654321\tcom.listed.sku\tgems\tGems\tIA1\t2\t1.40\tUSD\tUS\n";
    addDay(QDate(2024, 3, 18), report);
    run(service->sync(noSku));
    EXPECT_EQ(noSku->sku(), QStringLiteral("com.listed.sku"));
    EXPECT_EQ(ctx().fetch<RevenueDay>(field("appKey") == listed && field("productSku") == "gems").size(), 1);

    // An app App Store Connect does not list: the pull fails with the cause and stores nothing.
    auto* unknown = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("999"), QStringLiteral("com.gone.app"),
                                                             QStringLiteral("Gone"), QStringLiteral("en-US"),
                                                             std::nullopt, std::nullopt, Storefront::appStore,
                                                             std::nullopt, kNow));
    ctx().save();
    asc.clearRequests();
    run(service->sync(unknown));
    // The SKU is looked up before the first report is asked for, so a failed lookup costs no
    // report requests and leaves the cursor without a synced day.
    EXPECT_TRUE(asc.salesReportRequests().isEmpty());
    const auto* gone = ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == "appStore::999");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->lastSyncedThrough(), std::nullopt);
    EXPECT_EQ(gone->lastError(),
              QStringLiteral("App Store Connect gives no SKU for this app, which its in-app purchase rows are matched by."));
    EXPECT_EQ(unknown->sku(), std::nullopt);
}

// A row no store reports would overflow every sum; the pull leaves it out and its result says how many.
TEST_F(RevenueSyncServiceTest, RowsBeyondTheBoundsAreLeftOutAndCountedInTheResult)
{
    storeVendorNumber();
    QByteArray report = sales();
    // The pattern fits just the app's download row, as the purchase has 1 unit. Its 3 units become
    // the largest signed 64-bit number, so adding anything to them would overflow.
    report.replace("\t3\t0.70\tUSD", "\t9223372036854775807\t0.70\tUSD");
    addDay(QDate(2024, 3, 18), report);
    run(service->sync(app));
    const RevenueSyncService::Phase phase = service->phaseOf(QStringLiteral("appStore::") + kAppId);
    ASSERT_TRUE(std::holds_alternative<RevenueSyncService::Done>(phase));
    EXPECT_EQ(std::get<RevenueSyncService::Done>(phase).passedOver, 1);
    // Only the row out of bounds is dropped. The coins purchase of the same day is stored and the
    // pull still counts as done.
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 3, 18)), 1);
}

// Where in a pull its stop comes: the fake is arranged before the pull starts, and the stop comes once `reached`
// holds. `asked` is how many reports the pull asks for in all, the stop included.
struct StopCase {
    // Also the suffix of the generated test's name, so GoogleTest needs it to be unique and made
    // of letters, digits and underscores.
    const char* name;
    std::function<void(FakeAppStoreConnect& asc, QNetworkAccessManager& network, std::shared_ptr<WorkStop> stop)>
        arrange;
    std::function<bool(const FakeAppStoreConnect& asc, int answered)> reached;
    qsizetype asked;
};

// GoogleTest finds this through the type's namespace and prints the name for a failing parameter
// instead of the struct's raw bytes.
void PrintTo(const StopCase& stopCase, std::ostream* os)
{
    *os << stopCase.name;
}

// The second report of the walk (the first day's subscription events) is the one the stop meets.
const StopCase kStopCases[] = {
    // Asked to wait 100 s (2 s under the quick policy) before asking again: the stop ends the wait.
    {"duringARetryAfterWait",
     [](FakeAppStoreConnect& asc, QNetworkAccessManager&, std::shared_ptr<WorkStop>) {
         // The second answer must have arrived before the stop, so that the pull is in its retry
         // wait. The stop then has to cut 2 s of waiting short, without a third request.
         asc.answerNth(2, "GET", QStringLiteral("^/v1/salesReports$"),
                       FakeAppStoreConnect::errorReply(429, QStringLiteral("RATE_LIMIT_EXCEEDED"),
                                                       QStringLiteral("Too many requests"), QString())
                           .withHeader("Retry-After", "100"));
     },
     [](const FakeAppStoreConnect&, int answered) { return answered == 2; }, 2},
    // The answer held back for 1.5 s: the stop abandons the download.
    {"duringAHeldAnswer",
     [](FakeAppStoreConnect& asc, QNetworkAccessManager&, std::shared_ptr<WorkStop>) {
         // Here the second request must be on its way but unanswered, so `reached` looks for two
         // requests and one answer.
         asc.answerNth(2, "GET", QStringLiteral("^/v1/salesReports$"),
                       Reply::text(404, "").after(std::chrono::milliseconds(1500)));
     },
     [](const FakeAppStoreConnect& asc, int answered) { return answered == 1 && asc.salesReportRequests().size() == 2; },
     2},
    // The first report answered, the next not asked for yet.
    {"betweenReports",
     [](FakeAppStoreConnect&, QNetworkAccessManager& network, std::shared_ptr<WorkStop> stop) {
         // The stop is given from inside the finished signal itself. The polling wait of the test
         // could notice the first answer too late, with the second report already asked for.
         QObject::connect(&network, &QNetworkAccessManager::finished, stop.get(), [stop] { stop->stop(); });
     },
     [](const FakeAppStoreConnect&, int answered) { return answered == 1; }, 1},
};

// Takes over the fixture's store, fakes and helpers and runs the same test once for each stage.
class RevenueSyncStopTest : public RevenueSyncServiceTest, public ::testing::WithParamInterface<StopCase> {};

// A pull stopped by whoever started it ends as every stopped store run ends: nothing more goes to App Store Connect,
// nothing of what it had read is stored, and it ends stopped, not failed, with the cursor as it was.
TEST_P(RevenueSyncStopTest, AStoppedPullSendsNothingMoreStoresNothingAndDoesNotFail)
{
    const StopCase& stopCase = GetParam();
    storeVendorNumber();
    // Two days have reports, so a pull that ignored its stop would have more to ask for and rows
    // to store.
    addDay(QDate(2024, 2, 19));
    addDay(QDate(2024, 2, 20));
    const auto stop = std::make_shared<WorkStop>();
    int answered = 0;
    // Serves as the connection's context: when it is destroyed at the end of the test, the lambda
    // is disconnected. `network` lives longer than the test body, and a late answer would
    // otherwise write to a local variable that is gone. It is declared after `answered` so that it
    // goes first.
    const QObject counting;
    // Connected before arrange() runs. Slots are called in the order they were connected, so in
    // the case that stops on this signal the answer is counted before the stop comes.
    QObject::connect(&network, &QNetworkAccessManager::finished, &counting, [&answered] { ++answered; });
    stopCase.arrange(asc, network, stop);

    QCoro::Task<> pull = service->sync(app, stop);
    // The pull moves on while this wait processes events. On a timeout the second lambda says how
    // far it got.
    ASSERT_TRUE(testsupport::waitFor(
        "the pull to reach the stage", [&] { return stopCase.reached(asc, answered); },
        [&] { return QStringLiteral("%1 asked, %2 answered").arg(asc.salesReportRequests().size()).arg(answered); }));
    stop->stop();
    run(std::move(pull));

    EXPECT_EQ(asc.salesReportRequests().size(), stopCase.asked);
    const QString key = QStringLiteral("appStore::") + kAppId;
    EXPECT_TRUE(std::holds_alternative<RevenueSyncService::Stopped>(service->phaseOf(key)));
    EXPECT_FALSE(RevenuePulls::instance().running(key));
    reopen();
    EXPECT_EQ(ctx().fetch<RevenueDay>().size(), 0);
    EXPECT_EQ(ctx().fetch<SubscriptionEventDay>().size(), 0);
    const RevenueSyncCursor* stored = cursor();
    // Either is right: no cursor at all, or one that bears no trace of the pull. Even the time of
    // the attempt stays unset, unlike after a failure.
    EXPECT_TRUE(!stored || (!stored->lastError() && !stored->lastSyncedThrough() && !stored->lastSyncAttemptAt()));
    const revenuestatus::Line line = revenuestatus::withStop(
        revenuestatus::line(stored, RevenueSource::appStore, {kNow, QTimeZone::utc(), QLocale::c()}));
    EXPECT_NE(line.kind, revenuestatus::Line::Kind::failed);
    EXPECT_TRUE(line.detail.startsWith(QStringLiteral("The last refresh was stopped before it finished")))
        << line.detail.toStdString();

    // The next pull, not stopped, is a whole one.
    asc.clearRequests();
    // The stop was handed to that one sync() call, so a pull started without it is free to run to
    // its end.
    service = makeService();
    run(service->sync(ctx().fetchFirst<AppRecord>()));
    EXPECT_EQ(phaseText(), QStringLiteral("done"));
    EXPECT_EQ(storedOn<RevenueDay>(QDate(2024, 2, 19)), 2);
}

INSTANTIATE_TEST_SUITE_P(Stages, RevenueSyncStopTest, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The earnings download of a Google Play pull, asked to wait before it is sent again: the stop ends the wait and
// nothing more is sent.
TEST_F(RevenueSyncServiceTest, AStoppedGooglePlayPullSendsNothingMore)
{
    PlayEarnings earnings(ctx());
    auto* play = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("play-1"), QStringLiteral("com.example.play"),
                                                          QStringLiteral("Play"), QStringLiteral("en-US"),
                                                          std::nullopt, std::nullopt, Storefront::playStore,
                                                          QStringLiteral("com.example.play"), kNow));
    ctx().save();
    http::RetryPolicy quick;
    quick.secondUnit = std::chrono::milliseconds(20);
    // makeService() shortens only the Apple client's waits, so without this the Retry-After of 100
    // would be a real 100 s.
    service->googleProvider().client().setRetryPolicy(quick);
    // The scripted answer goes to the storage server alone; the token request is answered by the
    // other fake as usual.
    earnings.storage.server().script(Reply::text(429, "slow down").withHeader("Retry-After", "100"));
    const auto stop = std::make_shared<WorkStop>();
    int answered = 0;
    const QObject counting;
    QObject::connect(&network, &QNetworkAccessManager::finished, &counting, [&answered] { ++answered; });

    QCoro::Task<> pull = service->sync(play, stop);
    // The token's answer, then the download's 429.
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered == 2; }));
    ASSERT_EQ(earnings.storage.downloads().size(), 1);
    stop->stop();
    run(std::move(pull));

    EXPECT_EQ(earnings.storage.downloads().size(), 1);
    // The whole storage server has seen one request, so the stopped pull did not turn to the
    // bucket in any other way either.
    EXPECT_EQ(earnings.storage.server().requestCount(), 1);
    EXPECT_TRUE(std::holds_alternative<RevenueSyncService::Stopped>(
        service->phaseOf(QStringLiteral("playStore::com.example.play"))));
}

} // namespace
