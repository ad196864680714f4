#include "clients/secrets/KeychainStore.h"
#include "platform/system/WorkStop.h"
#include "revenue/formats/CsvReader.h"
#include "revenue/formats/Zip.h"
#include "revenue/providers/GooglePlayEarningsProvider.h"
#include "revenue/providers/RevenueProviderError.h"
#include "support/Archives.h"
#include "support/FakeCloudStorage.h"
#include "support/FakeGoogle.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

using fake::Reply;
using revenue::GooglePlayEarningsProvider;
using revenue::RevenuePullResult;
using testsupport::run;

const QString kEarningsPackage = QStringLiteral("com.example.app");
const QString bucket = QStringLiteral("pubsite_prod_rev_01234567890987654321");

// One month's archive: one transaction of the app per listed day, and one of another app.
QByteArray earnings(const QList<QDate>& days)
{
    QByteArray csv = "Description,Transaction Date,Product id,Product Type,Amount (Merchant Currency),"
                     "Merchant Currency,Buyer Country\n";
    for (const QDate& d : days) {
        csv += QStringLiteral("GPA.%1,\"%2\",com.example.app:coins_100,inapp,0.99,USD,US\n")
                   .arg(d.day())
                   .arg(QLocale::c().toString(d, QStringLiteral("MMM d, yyyy")))
                   .toUtf8();
        csv += "GPA.x,2024-01-01,com.other.app,paidapp,5.00,USD,US\n";
    }
    return archives::zip({{"earnings_report.csv", csv}});
}

class GooglePlayEarningsProviderTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        google.setExpectedScope(fake::FakeCloudStorage::readOnlyScope());
        google.installAsOrigin();
        storage.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        provider = std::make_unique<GooglePlayEarningsProvider>(&network);
        provider->setBucket(bucket);
        http::RetryPolicy quick;
        quick.secondUnit = std::chrono::milliseconds(20);
        provider->client().setRetryPolicy(quick);
    }
    void TearDown() override
    {
        provider.reset();
        EXPECT_EQ(google.refusals(), QStringList());
        IsolatedTest::TearDown();
    }

    RevenuePullResult pull(QDate since, QDate until) { return run(provider->pull(kEarningsPackage, {}, since, until)); }

    QString failureOf(QDate since, QDate until)
    {
        try {
            pull(since, until);
        } catch (const UserFacingError& e) {
            return e.description();
        }
        return {};
    }

    fake::FakeGoogle google;
    fake::FakeCloudStorage storage{google};
    QNetworkAccessManager network;
    std::unique_ptr<GooglePlayEarningsProvider> provider;
};

TEST_F(GooglePlayEarningsProviderTest, DownloadsEachMonthByItsEncodedObjectNameWithAStorageToken)
{
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"), earnings({QDate(2024, 3, 4)}));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 10));
    ASSERT_EQ(storage.downloads().size(), 1);
    EXPECT_EQ(storage.downloads().front().target,
              "/storage/v1/b/" + bucket.toLatin1() + "/o/earnings%2Fearnings_202403.zip?alt=media");
    EXPECT_EQ(storage.refusals(), QStringList());
    ASSERT_EQ(result.revenueRows.size(), 1);
    EXPECT_EQ(result.revenueRows[0].productSku, QStringLiteral("coins_100"));
    EXPECT_EQ(result.revenueRows[0].source, RevenueSource::playStore);
    EXPECT_EQ(result.coversThrough, QDateTime(QDate(2024, 3, 4), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(result.subscriptionRows.isEmpty());
}

TEST_F(GooglePlayEarningsProviderTest, TheMonthsFollowTheDayAfterSince)
{
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202402.zip"), earnings({}));
    pull(QDate(2024, 1, 31), QDate(2024, 2, 10));
    EXPECT_EQ(storage.requestedObjects(), QStringList{"earnings/earnings_202402.zip"});
    storage.server().clearRequests();
    pull(QDate(2024, 1, 30), QDate(2024, 2, 10));
    EXPECT_EQ(storage.requestedObjects(),
              (QStringList{"earnings/earnings_202401.zip", "earnings/earnings_202402.zip"}));
    storage.server().clearRequests();
    const RevenuePullResult none = pull(QDate(2024, 2, 29), QDate(2024, 2, 20));
    EXPECT_TRUE(storage.requestedObjects().isEmpty());
    EXPECT_EQ(none.coversThrough, std::nullopt);
}

TEST_F(GooglePlayEarningsProviderTest, AMissingMonthIsPassedOverAndA500EndsThePull)
{
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202401.zip"), earnings({QDate(2024, 1, 20)}));
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"), earnings({QDate(2024, 3, 2), QDate(2024, 3, 9)}));
    const RevenuePullResult result = pull(QDate(2023, 12, 31), QDate(2024, 3, 15));
    EXPECT_EQ(result.revenueRows.size(), 3);
    EXPECT_EQ(result.coversThrough, QDateTime(QDate(2024, 3, 9), QTime(0, 0), Qt::UTC));


    storage.answerObject(QStringLiteral("earnings/earnings_202403.zip"), Reply::text(500, "backend error"));
    EXPECT_EQ(failureOf(QDate(2023, 12, 31), QDate(2024, 3, 15)), QStringLiteral("HTTP 500: backend error"));
    storage.answerObject(QStringLiteral("earnings/earnings_202403.zip"), Reply::text(200, "not a zip"));
    EXPECT_EQ(failureOf(QDate(2023, 12, 31), QDate(2024, 3, 15)), QStringLiteral("malformed"));
}

// A walk that finds no file in any of its months. In the first days of a month last month's file is not out yet,
// and a new account has none at all; neither is a failure. Only a bucket that does not exist is, and Cloud Storage
// says so in its 404. One listing of the bucket's earnings files, and only after such a walk, tells the others
// apart.
TEST_F(GooglePlayEarningsProviderTest, AWalkWithoutAFileFailsOnlyForABucketThatDoesNotExist)
{
    const struct {
        const char* name;
        void (*seed)(fake::FakeCloudStorage& storage, const QString& bucket);
        QString failure;  // %1: the bucket
        QString notice;   // %1: the bucket
        qsizetype listings;
    } cases[] = {
        {"no such bucket", [](fake::FakeCloudStorage&, const QString&) {},
         QStringLiteral("The Cloud Storage bucket “%1” does not exist. Check the bucket in Settings → Revenue."), {}, 0},
        {"an empty bucket", [](fake::FakeCloudStorage& storage, const QString& b) { storage.addBucket(b); }, {},
         QStringLiteral("No earnings file is in the bucket “%1” yet."), 1},
        {"other reports only",
         [](fake::FakeCloudStorage& storage, const QString& b) {
             storage.putObject(b, QStringLiteral("stats/installs/installs_com.example.app_202401_overview.csv"), "x");
         },
         {}, QStringLiteral("No earnings file is in the bucket “%1” yet."), 1},
        {"last month not exported yet",
         [](fake::FakeCloudStorage& storage, const QString& b) {
             storage.putObject(b, QStringLiteral("earnings/earnings_202401.zip"), earnings({QDate(2024, 1, 20)}));
         },
         {}, {}, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("pubsite_prod_rev_%1").arg(++n);
        c.seed(storage, name);
        provider->setBucket(name);
        storage.server().clearRequests();
        // The first days of March: February's file is not out yet either.
        std::optional<RevenuePullResult> result;
        QString failure;
        try {
            result = pull(QDate(2024, 2, 20), QDate(2024, 3, 3));
        } catch (const UserFacingError& e) {
            failure = e.description();
        }
        EXPECT_EQ(failure, c.failure.isEmpty() ? QString() : c.failure.arg(name));
        EXPECT_EQ(result ? result->notice : QString(), c.notice.isEmpty() ? QString() : c.notice.arg(name));
        if (result) {
            EXPECT_TRUE(result->revenueRows.isEmpty());
            EXPECT_EQ(result->coversThrough, std::nullopt);
        }
        ASSERT_EQ(storage.listings().size(), c.listings);
        if (c.listings > 0) {
            EXPECT_EQ(storage.listings().front().target,
                      "/storage/v1/b/" + name.toLatin1() + "/o?prefix=earnings%2Fearnings_&maxResults=1");
        }
        // A missing bucket is known from the first answer.
        EXPECT_EQ(storage.requestedObjects().size(), c.failure.isEmpty() ? 2 : 1);
    }
    EXPECT_EQ(storage.refusals(), QStringList());
}

// A walk that finds a file asks for no listing, whatever months it missed.
TEST_F(GooglePlayEarningsProviderTest, AWalkThatFindsAFileListsNothing)
{
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202402.zip"), earnings({QDate(2024, 2, 20)}));
    const RevenuePullResult result = pull(QDate(2024, 2, 10), QDate(2024, 4, 3));
    EXPECT_EQ(result.revenueRows.size(), 1);
    EXPECT_EQ(result.notice, QString());
    EXPECT_EQ(storage.requestedObjects().size(), 3);
    EXPECT_TRUE(storage.listings().isEmpty());
}

TEST_F(GooglePlayEarningsProviderTest, A401GetsOneFreshTokenAndASecondIsTheHttpError)
{
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"), earnings({QDate(2024, 3, 4)}));
    pull(QDate(2024, 3, 1), QDate(2024, 3, 10));
    EXPECT_EQ(google.issuedTokens().size(), 1);

    storage.refuseNextTokens(1);
    EXPECT_EQ(pull(QDate(2024, 3, 1), QDate(2024, 3, 10)).revenueRows.size(), 1);
    EXPECT_EQ(google.issuedTokens().size(), 2);

    storage.refuseNextTokens(2);
    EXPECT_TRUE(failureOf(QDate(2024, 3, 1), QDate(2024, 3, 10)).startsWith(QStringLiteral("HTTP 401: ")));
    EXPECT_EQ(google.issuedTokens().size(), 3);
}

// A refused download quoted Google's whole JSON answer ("HTTP 401: {…}") and a server's control characters. It
// reads as every other store error: what the answer says to a person, the body itself only in the log.
TEST_F(GooglePlayEarningsProviderTest, AFailureQuotesWhatTheAnswerSaysAndLogsTheBody)
{
    const QString object = QStringLiteral("earnings/earnings_202403.zip");
    storage.putObject(bucket, object, earnings({QDate(2024, 3, 4)}));
    {
        testsupport::LogCapture log;
        storage.refuseNextTokens(2);
        EXPECT_EQ(failureOf(QDate(2024, 3, 1), QDate(2024, 3, 10)), QStringLiteral("HTTP 401: Invalid Credentials"));
        ASSERT_EQ(log.lines().filter(QStringLiteral("HTTP 401 answered: {")).size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.lines().filter(QStringLiteral("HTTP 401 answered: {")).first().contains(QStringLiteral("\"code\"")));
    }
    QByteArray hostile = "evil\xE2\x80\xAERLO";
    hostile += '\0';
    hostile += "NUL\x1B[2J";
    storage.answerObject(object, Reply::text(409, hostile));
    testsupport::LogCapture log;
    EXPECT_EQ(failureOf(QDate(2024, 3, 1), QDate(2024, 3, 10)), QStringLiteral("HTTP 409: evilRLONUL[2J"));
    ASSERT_FALSE(log.lines().filter(QStringLiteral("HTTP 409 answered: ")).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("HTTP 409 answered: ")).first().endsWith(QStringLiteral("evilRLONUL[2J")));
}

TEST_F(GooglePlayEarningsProviderTest, A429IsAskedAgainAndTheBucketIsOnePathSegment)
{
    provider->setBucket(QStringLiteral("odd/bucket name"));
    storage.putObject(QStringLiteral("odd/bucket name"), QStringLiteral("earnings/earnings_202403.zip"),
                      earnings({QDate(2024, 3, 4)}));
    storage.server().script(Reply::text(429, "slow down").withHeader("Retry-After", "1"));
    EXPECT_EQ(pull(QDate(2024, 3, 1), QDate(2024, 3, 10)).revenueRows.size(), 1);
    ASSERT_EQ(storage.downloads().size(), 2);
    EXPECT_TRUE(storage.downloads().back().target.startsWith("/storage/v1/b/odd%2Fbucket%20name/o/"));
}

// A stopped run asks nothing more: the wait before a resend after a 429 ends at the stop, with nothing sent again.
TEST_F(GooglePlayEarningsProviderTest, AStopEndsTheWaitForAResendAndSendsNothingMore)
{
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"), earnings({QDate(2024, 3, 4)}));
    storage.server().script(Reply::text(429, "slow down").withHeader("Retry-After", "60"));
    provider->client().setRetryPolicy({});
    const auto stop = std::make_shared<WorkStop>();
    provider->client().setStop(stop);
    bool cancelled = false;
    auto downloading = [&]() -> QCoro::Task<> {
        try {
            co_await provider->client().download(bucket, QStringLiteral("earnings/earnings_202403.zip"));
        } catch (const http::Cancelled&) {
            cancelled = true;
        }
    };
    QCoro::Task<> running = downloading();
    ASSERT_TRUE(testsupport::waitUntil([&] { return storage.downloads().size() == 1; }));
    stop->stop();
    EXPECT_TRUE(testsupport::waitUntil([&] { return cancelled; }, std::chrono::seconds(10)));
    EXPECT_EQ(storage.downloads().size(), 1);
}

TEST_F(GooglePlayEarningsProviderTest, NoBucketFailsBeforeAnyToken)
{
    provider->setBucket(std::nullopt);
    EXPECT_EQ(failureOf(QDate(2024, 3, 1), QDate(2024, 3, 10)),
              QStringLiteral("Google Play Cloud Storage bucket missing — add it in Settings → Revenue."));
    EXPECT_TRUE(google.tokenRequests().isEmpty());
}

// A two-digit year misread as 2099 would close every later day while the status line read as up to date.
TEST_F(GooglePlayEarningsProviderTest, RowsOutsideTheirMonthOrAfterUntilArePassedOver)
{
    QByteArray csv = "Transaction Date,Product id,Product Type,Amount (Merchant Currency),Merchant Currency\n"
                     "12/31/99,com.example.app,paidapp,0.99,USD\n"
                     "3/12/24,com.example.app,paidapp,0.99,USD\n"
                     "2/28/24,com.example.app,paidapp,0.99,USD\n"   // within the grace before the month
                     "2/20/24,com.example.app,paidapp,0.99,USD\n"   // far outside it
                     "3/9/24,com.example.app,paidapp,0.99,USD\n";
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"), archives::zip({{"earnings.csv", csv}}));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 10));
    QList<QDate> days;
    for (const revenue::RevenueRowDraft& row : result.revenueRows)
        days.append(row.date.date());
    EXPECT_EQ(days, (QList<QDate>{QDate(2024, 2, 28), QDate(2024, 3, 9)}));
    EXPECT_EQ(result.coversThrough, QDateTime(QDate(2024, 3, 9), QTime(0, 0), Qt::UTC));
}

// A stray quote would swallow every later row; the file is the reader's error and its month stays open.
TEST_F(GooglePlayEarningsProviderTest, AStrayQuoteFailsThePullInsteadOfDroppingRows)
{
    QByteArray csv = "Transaction Date,Product id,Product Type,Amount (Merchant Currency),Merchant Currency\n"
                     "3/2/24,com.example.app,paidapp,0.99,USD\n"
                     "3/3/24,com.example.app,\"paidapp,0.99,USD\n";
    for (int day = 4; day <= 8; ++day)
        csv += QStringLiteral("3/%1/24,com.example.app,paidapp,0.99,USD\n").arg(day).toUtf8();
    storage.putObject(bucket, QStringLiteral("earnings/earnings_202403.zip"), archives::zip({{"earnings.csv", csv}}));
    EXPECT_EQ(failureOf(QDate(2024, 3, 1), QDate(2024, 3, 10)),
              revenue::CsvError(revenue::CsvError::Kind::unclosedQuote).description());
}

} // namespace
