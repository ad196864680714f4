#include "platform/system/WorkStop.h"
#include "revenue/formats/Gunzip.h"
#include "revenue/providers/AppleSalesReportProvider.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/providers/RevenueProviderError.h"
#include "support/FakeAppStoreConnect.h"
#include "support/TempHome.h"
#include "support/TestKeys.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <limits>

namespace {

using fake::FakeAppStoreConnect;
using fake::Reply;
using revenue::AppleSalesReportProvider;
using revenue::RevenueProviderError;
using revenue::RevenuePullResult;
using testsupport::run;

const QString kAppleId = QStringLiteral("1234567890");

QByteArray salesReport(const QString& units)
{
    return QStringLiteral("Apple Identifier\tParent Identifier\tSKU\tTitle\tProduct Type Identifier\tUnits\t"
                          "Developer Proceeds\tCurrency of Proceeds\tCountry Code\n"
                          "1234567890\t\tcom.example.app\tExample\t1F\t%1\t0.70\tUSD\tUS\n"
                          "987654321\tcom.example.app\tcoins_100\tCoins\tIA1\t1\t0.70\tUSD\tUS\n")
        .arg(units)
        .toUtf8();
}

const QByteArray kEvents = "App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\tEvent\tQuantity\n"
                           "1234567890\tPro\t555\tUS\tRenew\t2\n";
const QByteArray kSubscribers = "App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\t"
                                "Active Standard Price Subscriptions\n1234567890\tPro\t555\tUS\t40\n";

QDateTime utcDay(int month, int day)
{
    return QDateTime(QDate(2024, month, day), QTime(0, 0), Qt::UTC);
}

class AppleSalesReportProviderTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        asc.installAsOrigin();
        provider = std::make_unique<AppleSalesReportProvider>(&network, credentials);
        provider->setVendorNumber(FakeAppStoreConnect::vendorNumber());
        http::RetryPolicy quick;
        quick.secondUnit = std::chrono::milliseconds(20);
        provider->client().setRetryPolicy(quick);
    }
    void TearDown() override
    {
        provider.reset();
        IsolatedTest::TearDown();
    }

    void addDay(const QDate& date, const QString& units = QStringLiteral("3"))
    {
        const QString d = AppleSalesReportProvider::reportDateString(date);
        asc.addSalesReport(QStringLiteral("SALES"), QStringLiteral("SUMMARY"), QStringLiteral("1_1"), d, salesReport(units));
        asc.addSalesReport(QStringLiteral("SUBSCRIPTION_EVENT"), QStringLiteral("SUMMARY"), QStringLiteral("1_3"), d, kEvents);
        asc.addSalesReport(QStringLiteral("SUBSCRIPTION"), QStringLiteral("SUMMARY"), QStringLiteral("1_3"), d, kSubscribers);
    }

    RevenuePullResult pull(QDate since, QDate until)
    {
        return run(provider->pull(kAppleId, QStringLiteral("com.example.app"), since, until));
    }

    // The text a failing pull shows; empty when it succeeded.
    QString failureOf(QDate since, QDate until)
    {
        try {
            pull(since, until);
        } catch (const UserFacingError& e) {
            return e.description();
        }
        return {};
    }

    QStringList requestedDays() const
    {
        QStringList days;
        for (const fake::RecordedRequest& r : asc.salesReportRequests())
            days.append(r.queryValue(QStringLiteral("filter[reportType]")) + u' '
                        + r.queryValue(QStringLiteral("filter[reportDate]")));
        return days;
    }

    static std::optional<ASCCredentials> credentials() { return FakeAppStoreConnect::credentials(); }

    FakeAppStoreConnect asc;
    QNetworkAccessManager network;
    std::unique_ptr<AppleSalesReportProvider> provider;
};

TEST_F(AppleSalesReportProviderTest, TwoDaysAskSixSignedReportsAndDateTheirDraftsWithTheirOwnDay)
{
    addDay(QDate(2024, 3, 2));
    addDay(QDate(2024, 3, 3));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 3));

    EXPECT_EQ(requestedDays(), (QStringList{"SALES 2024-03-02", "SUBSCRIPTION_EVENT 2024-03-02", "SUBSCRIPTION 2024-03-02",
                                            "SALES 2024-03-03", "SUBSCRIPTION_EVENT 2024-03-03", "SUBSCRIPTION 2024-03-03"}));
    const fake::RecordedRequest first = asc.salesReportRequests().front();
    EXPECT_EQ(first.query, (QList<QPair<QString, QString>>{{"filter[frequency]", "DAILY"},
                                                           {"filter[reportType]", "SALES"},
                                                           {"filter[reportSubType]", "SUMMARY"},
                                                           {"filter[vendorNumber]", FakeAppStoreConnect::vendorNumber()},
                                                           {"filter[reportDate]", "2024-03-02"},
                                                           {"filter[version]", "1_1"}}));
    EXPECT_EQ(first.header("Accept"), QByteArray("application/a-gzip, application/json"));
    EXPECT_EQ(asc.refusals(), QStringList());  // every token verified, every parameter accepted

    // Per day the app's own row and its in-app purchase, named by the app's SKU as parent.
    ASSERT_EQ(result.revenueRows.size(), 4);
    EXPECT_EQ(result.revenueRows[0].date, utcDay(3, 2));
    EXPECT_EQ(result.revenueRows[3].date, utcDay(3, 3));
    EXPECT_EQ(result.revenueRows[1].productSku, QStringLiteral("coins_100"));
    ASSERT_EQ(result.subscriptionRows.size(), 4);
    EXPECT_EQ(result.subscriptionRows[0].renewals, 2);
    EXPECT_EQ(result.subscriptionRows[1].activeAtEndOfDay, 40);
    EXPECT_EQ(result.coversThrough, utcDay(3, 3));
}

TEST_F(AppleSalesReportProviderTest, AHundredDaysWalkSixtyAndQuietOlderDaysDoNotStopTheWalk)
{
    // Only two days had sales; Apple answers 404 for the others.
    addDay(QDate(2024, 1, 10));
    addDay(QDate(2024, 2, 29));
    const RevenuePullResult result = pull(QDate(2024, 1, 1), QDate(2024, 1, 1).addDays(100));
    EXPECT_EQ(asc.salesReportRequests().size(), 180);
    EXPECT_EQ(requestedDays().last(), QStringLiteral("SUBSCRIPTION 2024-03-01"));
    EXPECT_EQ(result.revenueRows.size(), 4);
    EXPECT_EQ(result.coversThrough, utcDay(3, 1));
}

TEST_F(AppleSalesReportProviderTest, A404ForADayNotPublishedYetEndsTheWalkWithWhatItHas)
{
    addDay(QDate(2024, 3, 2));
    addDay(QDate(2024, 3, 3));
    asc.notPublishedYet(QStringLiteral("2024-03-04"));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 5));
    EXPECT_EQ(requestedDays().size(), 7);
    EXPECT_EQ(requestedDays().last(), QStringLiteral("SALES 2024-03-04"));
    EXPECT_EQ(result.revenueRows.size(), 4);
    EXPECT_EQ(result.coversThrough, utcDay(3, 3));

    asc.clearRequests();
    const RevenuePullResult nothing = pull(QDate(2024, 3, 3), QDate(2024, 3, 5));
    EXPECT_TRUE(nothing.revenueRows.isEmpty());
    EXPECT_EQ(nothing.coversThrough, std::nullopt);
    EXPECT_EQ(requestedDays(), QStringList{"SALES 2024-03-04"});
}

// Only Apple's own word that a day was quiet, or a day long settled, lets the walk pass a 404 for good; a day
// that is merely late, however old within a week, is asked again by the next pull.
TEST_F(AppleSalesReportProviderTest, A404PassesADayOnlyWhenItWasQuietOrIsAWeekOld)
{
    const QDate until(2024, 3, 20);
    const Reply quiet = FakeAppStoreConnect::errorReply(404, QStringLiteral("NOT_FOUND"), QStringLiteral("T"),
                                                        QStringLiteral("There were no sales for the date specified."));
    const struct {
        const char* name;
        QDate day;
        Reply reply;
        bool passes;
    } cases[] = {
        {"late, 3 days old", QDate(2024, 3, 17), FakeAppStoreConnect::notPublishedYetReply(), false},
        {"late, 7 days old", QDate(2024, 3, 13), FakeAppStoreConnect::notPublishedYetReply(), false},
        {"late, 8 days old", QDate(2024, 3, 12), FakeAppStoreConnect::notPublishedYetReply(), true},
        {"a bare 404, 2 days old", QDate(2024, 3, 18), Reply(404), false},
        {"quiet, the newest day", QDate(2024, 3, 20), quiet, true},
        {"quiet, 4 days old", QDate(2024, 3, 16), quiet, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every other day of the walk is a quiet one.
        asc.answerSalesReport(QStringLiteral("SALES"), AppleSalesReportProvider::reportDateString(c.day), c.reply);
        const RevenuePullResult result = pull(c.day.addDays(-1), until);
        EXPECT_EQ(result.coversThrough, c.passes ? std::optional(revenue::dayInstant(until)) : std::nullopt);
        asc.answerSalesReport(QStringLiteral("SALES"), AppleSalesReportProvider::reportDateString(c.day), quiet);
        EXPECT_EQ(AppleSalesReportProvider::mayPass(
                      AppleSalesReportProvider::ascErrorDetail(QString::fromUtf8(c.reply.body)).value_or(QString()),
                      c.day, until),
                  c.passes);
    }
}

// Apple writes a title as the developer typed it; one stray byte in another app's row must not cost the day.
TEST_F(AppleSalesReportProviderTest, AByteThatIsNotUtf8KeepsEveryRowOfTheDay)
{
    const QString d = AppleSalesReportProvider::reportDateString(QDate(2024, 3, 2));
    QByteArray report = salesReport(QStringLiteral("3"));
    report.replace("Example", "Exampl\xE9");
    report += "555555555\t\tcom.other\tCaf\xE9 \xFF\t1F\t1\t0.70\tUSD\tFR\n";
    asc.addSalesReport(QStringLiteral("SALES"), QStringLiteral("SUMMARY"), QStringLiteral("1_1"), d, report);
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 2));
    ASSERT_EQ(result.revenueRows.size(), 2);
    EXPECT_EQ(result.revenueRows[0].productTitle, QStringLiteral("Exampl\uFFFD"));
    EXPECT_EQ(result.revenueRows[0].units, 3);
    EXPECT_EQ(result.coversThrough, utcDay(3, 2));
}

// A count no store reports would overflow every sum it joined; it is left out and counted.
TEST_F(AppleSalesReportProviderTest, ARowBeyondTheBoundsIsPassedOverAndCounted)
{
    addDay(QDate(2024, 3, 2), QString::number(std::numeric_limits<qint64>::max()));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 2));
    ASSERT_EQ(result.revenueRows.size(), 1);
    EXPECT_EQ(result.revenueRows[0].productSku, QStringLiteral("coins_100"));
    EXPECT_EQ(result.passedOver, 1);
    EXPECT_EQ(result.coversThrough, utcDay(3, 2));
}

TEST_F(AppleSalesReportProviderTest, FailuresOfTheSalesReportEndThePullWithTheirText)
{
    const QDate since(2024, 3, 1);
    const QDate until(2024, 3, 3);
    addDay(QDate(2024, 3, 2));
    const QString day3 = QStringLiteral("2024-03-03");
    const std::vector<std::pair<Reply, QString>> cases = {
        {FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("T"), QStringLiteral("D")),
         QStringLiteral("HTTP 500: T — D")},
        {Reply::text(502, "Bad gateway"), QStringLiteral("HTTP 502: Bad gateway")},
        {Reply::text(200, "not gzip at all, no"), QStringLiteral("invalidData")},
        {Reply::dropped(), QString()},  // checked by its prefix below
    };
    for (const auto& [reply, text] : cases) {
        asc.answerSalesReport(QStringLiteral("SALES"), day3, reply);
        const QString failure = failureOf(since, until);
        if (text.isEmpty())
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Network: "))) << failure.toStdString();
        else
            EXPECT_EQ(failure, text);
    }

    provider->setVendorNumber(QStringLiteral("00000000"));
    EXPECT_TRUE(failureOf(since, until).startsWith(
        QStringLiteral("App Store Connect rejected the sales request (403). Two likely causes: (1) your API key needs "
                       "the Finance role")));
}

TEST_F(AppleSalesReportProviderTest, SettingsAreCheckedBeforeAnyRequest)
{
    provider->setVendorNumber(QString());
    EXPECT_EQ(failureOf(QDate(2024, 3, 1), QDate(2024, 3, 3)),
              QStringLiteral("Apple vendor number missing — add it in Settings → Revenue."));
    AppleSalesReportProvider noKeys(&network, [] { return std::optional<ASCCredentials>(); });
    noKeys.setVendorNumber(FakeAppStoreConnect::vendorNumber());
    try {
        run(noKeys.pull(kAppleId, {}, QDate(2024, 3, 1), QDate(2024, 3, 3)));
        ADD_FAILURE() << "pulled without credentials";
    } catch (const RevenueProviderError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("App Store Connect credentials missing."));
    }
    EXPECT_EQ(asc.salesReportRequests().size(), 0);
}

// The key read from the credentials is kept between reports, never past a change of them: a key saved between two
// pulls signs the next one.
TEST_F(AppleSalesReportProviderTest, EveryReportIsSignedWithTheKeyTheCredentialsHoldThen)
{
    addDay(QDate(2024, 3, 2));
    ASCCredentials stored = FakeAppStoreConnect::credentials();
    AppleSalesReportProvider keyed(&network, [&stored] { return std::optional<ASCCredentials>(stored); });
    keyed.setVendorNumber(FakeAppStoreConnect::vendorNumber());
    const auto pullOnce = [&] {
        try {
            run(keyed.pull(kAppleId, QStringLiteral("com.example.app"), QDate(2024, 3, 1), QDate(2024, 3, 2)));
        } catch (const UserFacingError& e) {
            return e.description();
        }
        return QString();
    };
    EXPECT_EQ(pullOnce(), QString());
    EXPECT_EQ(asc.refusals(), QStringList());
    stored.privateKeyPEM = QString::fromLatin1(testkeys::otherP256().privatePem);
    EXPECT_FALSE(pullOnce().isEmpty());
    EXPECT_FALSE(asc.refusals().isEmpty());  // signed with the key saved, which the service does not know
    const qsizetype refused = asc.refusals().size();
    stored = FakeAppStoreConnect::credentials();
    EXPECT_EQ(pullOnce(), QString());
    EXPECT_EQ(asc.refusals().size(), refused);
}

TEST_F(AppleSalesReportProviderTest, A429IsAskedAgainAfterItsRetryAfter)
{
    addDay(QDate(2024, 3, 2));
    asc.throttle(1, QByteArray("2"));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_EQ(requestedDays(), (QStringList{"SALES 2024-03-02", "SALES 2024-03-02", "SUBSCRIPTION_EVENT 2024-03-02",
                                            "SUBSCRIPTION 2024-03-02"}));
    EXPECT_EQ(result.revenueRows.size(), 2);
}

// A stopped run asks nothing more: the wait before a resend after a 429 ends at the stop, with nothing sent again.
TEST_F(AppleSalesReportProviderTest, AStopEndsTheWaitForAResendAndSendsNothingMore)
{
    addDay(QDate(2024, 3, 2));
    asc.throttle(1, QByteArray("60"));
    provider->client().setRetryPolicy({});
    const auto stop = std::make_shared<WorkStop>();
    provider->client().setStop(stop);
    SalesReportQuery query{QStringLiteral("DAILY"), QStringLiteral("SALES"), QStringLiteral("SUMMARY"),
                           FakeAppStoreConnect::vendorNumber(), QStringLiteral("2024-03-02"), QStringLiteral("1_1")};
    bool cancelled = false;
    auto fetching = [&]() -> QCoro::Task<> {
        try {
            co_await provider->client().fetch(query);
        } catch (const http::Cancelled&) {
            cancelled = true;
        }
    };
    QCoro::Task<> running = fetching();
    ASSERT_TRUE(testsupport::waitUntil([&] { return asc.salesReportRequests().size() == 1; }));
    stop->stop();
    EXPECT_TRUE(testsupport::waitUntil([&] { return cancelled; }, std::chrono::seconds(10)));
    EXPECT_EQ(asc.salesReportRequests().size(), 1);
}

TEST_F(AppleSalesReportProviderTest, FailingSubscriptionReportsAreSwallowed)
{
    addDay(QDate(2024, 3, 2));
    asc.answerSalesReport(QStringLiteral("SUBSCRIPTION_EVENT"), QStringLiteral("2024-03-02"), Reply::text(500, "down"));
    asc.answerSalesReport(QStringLiteral("SUBSCRIPTION"), QStringLiteral("2024-03-02"), Reply::text(200, "not gzip"));
    const RevenuePullResult result = pull(QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_EQ(result.revenueRows.size(), 2);
    EXPECT_TRUE(result.subscriptionRows.isEmpty());
    EXPECT_EQ(result.coversThrough, utcDay(3, 2));
}

} // namespace
