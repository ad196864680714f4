#include "clients/secrets/KeychainStore.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "nav/holders/RevenueSyncHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "revenue/RevenuePulls.h"
#include "revenue/providers/AppleSalesReportProvider.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/views/RevenueDashboardView.h"
#include "revenue/views/RevenueGuidance.h"
#include "revenue/views/RevenueSyncStatusLine.h"
#include "support/Archives.h"
#include "support/Click.h"
#include "support/ClippedText.h"
#include "support/DrawnText.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeCloudStorage.h"
#include "support/FakeGoogle.h"
#include "support/FindChild.h"
#include "support/LogCapture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/chart/StackedBarChartView.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

using fake::FakeAppStoreConnect;
using revenue::dayInstant;
using testsupport::child;
using testsupport::waitUntil;

const QDateTime kNow(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
const QString kAppId = QStringLiteral("1234567890");

QByteArray sales()
{
    return "Apple Identifier\tParent Identifier\tSKU\tTitle\tProduct Type Identifier\tUnits\t"
           "Developer Proceeds\tCurrency of Proceeds\tCountry Code\n"
           "1234567890\t\tcom.example.app\tExample\t1F\t3\t0.70\tUSD\tUS\n";
}

class RevenueDashboardViewTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
        app = addApp(kAppId, Storefront::appStore);
    }
    void TearDown() override
    {
        views.clear();
        // A pull started by a view runs to its end whatever became of the view. One that outlives a slow machine's
        // wait must not have the store closed under it: its next write would crash whichever test runs next and lose
        // every later result, so the run ends here, naming this test.
        if (!waitUntil([this] { return !RevenuePulls::instance().running(QStringLiteral("appStore::") + kAppId); },
                       std::chrono::minutes(5))) {
            ADD_FAILURE() << "a revenue pull started by the view was still running at the test's end";
            std::abort();
        }
        StoreTest::TearDown();
    }

    AppRecord* addApp(const QString& id, Storefront store)
    {
        auto* made = ctx().insert(std::make_unique<AppRecord>(
            id, QStringLiteral("com.example.app"), QStringLiteral("Example"), QStringLiteral("en-US"), std::nullopt,
            std::nullopt, store, std::nullopt, kNow));
        made->setSku(QStringLiteral("com.example.app"));
        ctx().save();
        return made;
    }
    void storeVendorNumber()
    {
        AppSettings::fetchOrCreate(ctx())->setAppleVendorNumber(FakeAppStoreConnect::vendorNumber());
        ctx().save();
    }
    RevenueSyncCursor* cursor()
    {
        return ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == QStringLiteral("appStore::") + kAppId);
    }
    RevenueSyncCursor* storeCursor(std::optional<QDateTime> attempt, std::optional<QString> error = std::nullopt)
    {
        auto* made = ctx().insert(std::make_unique<RevenueSyncCursor>(kAppId, RevenueSource::appStore));
        made->setLastSyncAttemptAt(attempt);
        made->setLastError(error);
        ctx().save();
        return made;
    }
    void storeRow(QDate day, const QString& currency = QStringLiteral("USD"), double proceeds = 0.7,
                  const QString& country = QStringLiteral("US"), qint64 units = 1)
    {
        ctx().insert(std::make_unique<RevenueDay>(dayInstant(day), kAppId, RevenueSource::appStore, QString(),
                                                  QStringLiteral("Example"), RevenueDay::ProductKind::app,
                                                  country, currency, proceeds, units));
        ctx().save();
    }

    RevenueDashboardView& show(AppRecord* shown = nullptr)
    {
        RevenueDashboardView::Environment environment;
        environment.now = [] { return kNow; };
        environment.zone = [] { return QTimeZone::utc(); };
        environment.locale = [] { return QLocale(QLocale::English, QLocale::UnitedStates); };
        environment.openRevenueSettings = [this] { ++settingsOpened; };
        views.push_back(std::make_unique<RevenueDashboardView>(shown ? *shown : *app, ctx(), environment));
        RevenueDashboardView& view = *views.back();
        view.resize(900, 700);
        view.show();
        return view;
    }
    bool pulling() const { return RevenuePulls::instance().running(QStringLiteral("appStore::") + kAppId).has_value(); }
    static bool shown(const RevenueDashboardView& view, const char* name)
    {
        const auto* widget = view.findChild<QWidget*>(QLatin1String(name));
        return widget && widget->isVisibleTo(&view);
    }
    // "name units total" of each row of a top-list card.
    static QStringList rowsOf(const QWidget* card)
    {
        QStringList rows;
        for (const QWidget* row : card->findChildren<QWidget*>(QStringLiteral("topListRow")))
            rows.append(row->findChild<QLabel*>(QStringLiteral("nameLabel"))->text() + u' '
                        + row->findChild<QLabel*>(QStringLiteral("unitsLabel"))->text() + u' '
                        + row->findChild<QLabel*>(QStringLiteral("totalLabel"))->text());
        return rows;
    }
    // The line under a card's title that says how its list is ranked; empty when none shows.
    static QString orderNote(const QWidget* card)
    {
        const auto* note = card->findChild<QLabel*>(QStringLiteral("orderNoteLabel"));
        return note && note->isVisibleTo(card) ? note->text() : QString();
    }

    FakeAppStoreConnect asc;
    AppRecord* app = nullptr;
    std::vector<std::unique_ptr<RevenueDashboardView>> views;
    int settingsOpened = 0;
};

TEST_F(RevenueDashboardViewTest, WithoutSettingsTheSetupCardOfTheStoreShowsAndNothingIsPulledByItself)
{
    storeCursor(kNow.addDays(-3));
    RevenueDashboardView& view = show();
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::setup);
    EXPECT_EQ(child<RevenueSetupCard>(view, "revenueSetupCard")->title(), QStringLiteral("Connect Apple revenue reports"));
    EXPECT_FALSE(pulling());
    EXPECT_TRUE(asc.salesReportRequests().isEmpty());
    ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "openRevenueSettingsButton")));
    EXPECT_EQ(settingsOpened, 1);

    // Refresh is still offered; its pull fails on the missing vendor number, recorded for the status line.
    ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "refreshButton")));
    ASSERT_TRUE(waitUntil([this] { return cursor()->lastError().has_value(); }));
    EXPECT_EQ(*cursor()->lastError(), QStringLiteral("Apple vendor number missing — add it in Settings → Revenue."));
    ASSERT_TRUE(waitUntil([&] { return shown(view, "retryButton"); }));
    EXPECT_FALSE(shown(view, "refreshButton"));
    EXPECT_TRUE(child<QPushButton>(view, "retryButton")->shortcut().isEmpty());
    auto* status = child<RevenueSyncStatusLine>(view, "revenueSyncStatusLine");
    EXPECT_TRUE(waitUntil([&] { return status->title() == QStringLiteral("Last sync failed"); }));
}

TEST_F(RevenueDashboardViewTest, TheGooglePlaySetupCardAsksForTheBucketAndOpensSettingsOnRevenue)
{
    AppSettings::fetchOrCreate(ctx())->setAppleVendorNumber(QStringLiteral("85012345"));  // not this store's
    ctx().save();
    AppRecord* play = addApp(QStringLiteral("play-1"), Storefront::playStore);
    play->setPackageName(QStringLiteral("com.example.play"));
    RevenueDashboardView::Environment environment;
    environment.now = [] { return kNow; };
    RevenueDashboardView view(*play, ctx(), environment);  // the program's own way to open Settings
    view.resize(900, 640);
    view.show();
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::setup);
    EXPECT_EQ(child<RevenueSetupCard>(view, "revenueSetupCard")->title(),
              QStringLiteral("Connect Google Play revenue reports"));
    testsupport::shoot(&view, QStringLiteral("revenue-setup-google-play.png"));
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "openRevenueSettingsButton")));
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("revenue"));
}

TEST_F(RevenueDashboardViewTest, ComingOnScreenPullsOnlyWhenTheLastAttemptIsSixHoursOld)
{
    storeVendorNumber();
    const struct {
        qint64 secondsAgo;
        bool pulls;
    } cases[] = {{5 * 3600 + 59 * 60, false}, {6 * 3600, true}};
    for (const auto& c : cases) {
        RevenueSyncCursor* stored = cursor() ? cursor() : storeCursor(std::nullopt);
        stored->setLastSyncAttemptAt(kNow.addSecs(-c.secondsAgo));
        ctx().save();
        asc.clearRequests();
        show();
        if (c.pulls)
            EXPECT_TRUE(waitUntil([this] { return cursor()->lastSyncAttemptAt() == kNow; })) << c.secondsAgo;
        else
            EXPECT_FALSE(pulling()) << c.secondsAgo;
        EXPECT_EQ(asc.salesReportRequests().isEmpty(), !c.pulls) << c.secondsAgo;
        views.clear();
    }
}

// A pull belongs to the app: every workspace of the app shows it, and leaving the workspace while it runs lets
// it finish and record a success, not a failure that would hold off automatic pulls for six hours.
TEST_F(RevenueDashboardViewTest, LeavingTheWorkspaceMidPullLetsThePullEndInDone)
{
    storeVendorNumber();
    asc.addSalesReport(QStringLiteral("SALES"), QStringLiteral("SUMMARY"), QStringLiteral("1_1"),
                       QStringLiteral("2024-02-19"), sales());
    asc.notPublishedYet(QStringLiteral("2024-03-19"));
    // Coming on screen claims the app at once, and the pull moves on only as the event loop turns, which nothing
    // here does before the workspace is left: every look below sees it under way, however fast the answers come.
    RevenueDashboardView& first = show();
    ASSERT_TRUE(pulling());
    RevenueDashboardView& second = show();
    EXPECT_TRUE(shown(second, "pullProgress"));
    EXPECT_FALSE(shown(second, "refreshButton"));
    EXPECT_EQ(child<QLabel>(second, "pullProgressLabel")->text(), QStringLiteral("Pulling App Store…"));
    EXPECT_TRUE(shown(first, "pullProgress"));

    ASSERT_TRUE(pulling());
    views.clear();  // the user moves to another workspace
    ASSERT_TRUE(waitUntil([this] { return !pulling(); }));
    ASSERT_TRUE(cursor());
    EXPECT_EQ(cursor()->lastError(), std::nullopt);
    EXPECT_EQ(cursor()->lastSyncAttemptAt(), kNow);
    EXPECT_EQ(cursor()->lastSyncedThrough(), dayInstant(QDate(2024, 3, 18)));
    EXPECT_EQ(ctx().fetch<RevenueDay>(field("date") == dayInstant(QDate(2024, 2, 19))).size(), 1);
}

TEST_F(RevenueDashboardViewTest, AFailedPullWithNothingInRangeShowsLastSyncFailedWithTheCleanedText)
{
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600), QStringLiteral("missingConfiguration(\"Apple vendor number missing.\")"));
    RevenueDashboardView& view = show();
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::empty);
    auto* empty = child<RevenueEmptyState>(view, "revenueEmptyState");
    EXPECT_EQ(empty->title(), QStringLiteral("Last sync failed"));
    EXPECT_EQ(empty->message(), QStringLiteral("Apple vendor number missing."));
    EXPECT_TRUE(shown(view, "emptyHintLabel"));
    EXPECT_EQ(child<RevenueSyncStatusLine>(view, "revenueSyncStatusLine")->detail(),
              QStringLiteral("Apple vendor number missing."));
    testsupport::shoot(&view, QStringLiteral("revenue-last-sync-failed.png"));

    cursor()->setLastError(std::nullopt);
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return empty->title() == QStringLiteral("No data pulled yet"); }));
    EXPECT_FALSE(shown(view, "emptyHintLabel"));
}

TEST_F(RevenueDashboardViewTest, TheRangeDecidesWhetherTheFiguresOrTheEmptyStateShowWithoutPulling)
{
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600));
    storeRow(QDate(2024, 3, 5));  // 15 days before today
    RevenueDashboardView& view = show();
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::content);
    EXPECT_TRUE(shown(view, "revenueContent"));
    EXPECT_TRUE(shown(view, "splitPicker"));
    QSignalSpy query(&view, &RevenueDashboardView::queryChanged);

    ASSERT_TRUE(testsupport::click(child<QToolButton>(view, "range7Button")));
    EXPECT_EQ(view.rangeStart(), QDate(2024, 3, 13));
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::empty);
    EXPECT_EQ(child<RevenueEmptyState>(view, "revenueEmptyState")->title(), QStringLiteral("No data pulled yet"));
    EXPECT_EQ(query.size(), 1);

    storeRow(QDate(2024, 3, 13));  // the first day of the range counts
    ASSERT_TRUE(waitUntil([&] { return view.body() == RevenueDashboardView::Body::content; }));
    ASSERT_TRUE(testsupport::click(child<QToolButton>(view, "countrySplitButton")));
    EXPECT_EQ(view.split(), RevenueDashboardView::Split::country);
    EXPECT_EQ(query.size(), 2);
    EXPECT_FALSE(pulling());
    EXPECT_TRUE(asc.salesReportRequests().isEmpty());
}

// Yen are never shown as dollars: the figures count the display currency and a line names the rest.
TEST_F(RevenueDashboardViewTest, TwoCurrenciesInTheRangeAreNeverAddedAndTheOtherIsNamed)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    ctx().save();
    for (int ago = 1; ago <= 20; ++ago) {
        storeRow(QDate(2024, 3, 20).addDays(-ago), QStringLiteral("USD"), 3 + ago % 4);
        storeRow(QDate(2024, 3, 20).addDays(-ago), QStringLiteral("JPY"), 620, QStringLiteral("JP"));
    }
    RevenueDashboardView& view = show();
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
    auto* others = child<QLabel>(view, "otherCurrenciesLabel");
    EXPECT_TRUE(others->isVisibleTo(&view));
    EXPECT_EQ(others->text(), QStringLiteral("Also JPY 12,400, not converted"));
    testsupport::shoot(&view, QStringLiteral("58-two-currencies.png"));

    // The display currency follows the settings record.
    AppSettings::fetchOrCreate(ctx())->setRevenueDisplayCurrency(QStringLiteral("JPY"));
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return others->text().startsWith(QStringLiteral("Also USD ")); }));
}

// Apple's newest reports come a day or two late; the figures say through which day they go, and the halves
// of the deltas split only the covered days.
TEST_F(RevenueDashboardViewTest, FiguresSayThroughWhichDayTheReportsGo)
{
    const testsupport::LogCapture log;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 18)));
    ctx().save();
    for (int ago = 2; ago <= 30; ++ago)
        storeRow(QDate(2024, 3, 20).addDays(-ago), QStringLiteral("USD"), 5);
    RevenueDashboardView& view = show();
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
    ASSERT_TRUE(testsupport::click(child<QToolButton>(view, "range7Button")));
    auto* through = child<QLabel>(view, "figuresThroughLabel");
    EXPECT_TRUE(through->isVisibleTo(&view));
    EXPECT_EQ(through->text(), QStringLiteral("Figures through Mar 18, 2024"));
    auto* tile = view.findChild<QWidget*>(QStringLiteral("kpiTile"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Net proceeds: $30.00, up 0 percent vs. prior period"));
    testsupport::shoot(&view, QStringLiteral("58-reports-end-two-days-ago.png"));
    // Every part of the figures drew: nothing painted on a device that cannot be painted on.
    view.grab();
    EXPECT_EQ(log.painterWarnings(), QStringList());
}

// A store that cannot be read shows the empty state with the cause, never a blank body.
TEST_F(RevenueDashboardViewTest, AFailedReadOfTheFiguresShowsTheEmptyStateWithTheCause)
{
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600));
    storeRow(QDate(2024, 3, 18));
    exec(QStringLiteral("ALTER TABLE SubscriptionEventDay RENAME TO SubscriptionEventDayGone"));
    RevenueDashboardView& view = show();
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::empty);
    auto* empty = child<RevenueEmptyState>(view, "revenueEmptyState");
    EXPECT_TRUE(empty->isVisibleTo(&view));
    EXPECT_EQ(empty->title(), QStringLiteral("Couldn't read the revenue figures"));
    EXPECT_FALSE(empty->message().isEmpty());
    views.clear();
    exec(QStringLiteral("ALTER TABLE SubscriptionEventDayGone RENAME TO SubscriptionEventDay"));
}

// A store written before the row bounds can hold a range of nothing but rows beyond them: the figures leave them
// out, so the range has nothing to show and says so, instead of a body with every part hidden.
TEST_F(RevenueDashboardViewTest, ARangeOfOnlyRowsBeyondTheBoundsShowsTheEmptyState)
{
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600));
    storeRow(QDate(2024, 3, 18), QStringLiteral("USD"), 1, QStringLiteral("US"), std::numeric_limits<qint64>::max());
    storeRow(QDate(2024, 3, 17), QStringLiteral("USD"), 2e12);
    RevenueDashboardView& view = show();
    EXPECT_EQ(view.body(), RevenueDashboardView::Body::empty);
    EXPECT_TRUE(shown(view, "revenueEmptyState"));
    EXPECT_FALSE(shown(view, "revenueContent"));

    storeRow(QDate(2024, 3, 16));
    ASSERT_TRUE(waitUntil([&] { return view.body() == RevenueDashboardView::Body::content; }));
}

// A free app sold in three storefronts: downloads in dollars, euros and yen, proceeds in dollars and euros only.
// Every download counts; money is never added across currencies, and a country paid only in euros keeps its own.
TEST_F(RevenueDashboardViewTest, UnitsInThreeCurrenciesAndProceedsInTwo)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    ctx().save();
    for (int ago = 1; ago <= 20; ++ago) {
        const QDate day = QDate(2024, 3, 20).addDays(-ago);
        storeRow(day, QStringLiteral("USD"), 4 + ago % 3, QStringLiteral("US"), 3);
        storeRow(day, QStringLiteral("EUR"), ago % 5 == 0 ? 2.1 : 0, QStringLiteral("DE"), 2);
        storeRow(day, QStringLiteral("JPY"), 0, QStringLiteral("JP"), 4);
    }
    RevenueDashboardView& view = show();
    view.resize(1100, 900);
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
    QStringList tiles;
    for (const QWidget* tile : view.findChildren<QWidget*>(QStringLiteral("kpiTile")))
        tiles.append(tile->accessibleName());
    // 9 downloads a day; 15 covered days against the 5 of the earlier half that have rows.
    EXPECT_TRUE(tiles.contains(QStringLiteral("Units: 180, up 200 percent vs. prior period")))
        << tiles.join(u'|').toStdString();
    // Yen earned nothing here, so they are not named.
    EXPECT_EQ(child<QLabel>(view, "otherCurrenciesLabel")->text(), QStringLiteral("Also EUR 8.40, not converted"));
    auto* countries = child<QWidget>(view, "topCountriesCard");
    // Money in dollars and in euros has no order without rates: the list ranks by units and says so.
    EXPECT_EQ(rowsOf(countries), (QStringList{"JP 80 ¥0", "US 60 $101.00", "DE 40 €8.40"}));
    EXPECT_EQ(orderNote(countries), QStringLiteral("By units: proceeds in 2 currencies, not converted"));
    testsupport::shoot(&view, QStringLiteral("revenue-dashboard.png"));
}

// A free app earns nothing in any storefront: its countries rank by downloads, the eight largest kept, each row
// within its card.
TEST_F(RevenueDashboardViewTest, AFreeAppsTopCountriesAreItsMostDownloaded)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    ctx().save();
    const struct {
        const char* country;
        const char* currency;
        qint64 units;
    } sold[] = {{"EC", "USD", 12},   {"PA", "USD", 9},    {"PR", "USD", 7},    {"SV", "USD", 3},
                {"US", "USD", 5200}, {"CA", "CAD", 1500}, {"GB", "GBP", 2600}, {"IN", "INR", 1700},
                {"JP", "JPY", 4100}, {"DE", "EUR", 3900}, {"FR", "EUR", 2400}, {"BR", "BRL", 1800}};
    for (const auto& s : sold)
        storeRow(QDate(2024, 3, 18), QLatin1String(s.currency), 0, QLatin1String(s.country), s.units);
    RevenueDashboardView& view = show();
    view.resize(1100, 900);
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
    EXPECT_FALSE(shown(view, "otherCurrenciesLabel"));
    auto* countries = child<QWidget>(view, "topCountriesCard");
    for (QWidget* row : countries->findChildren<QWidget*>(QStringLiteral("topListRow"))) {
        const QRect inCard(row->mapTo(countries, QPoint(0, 0)), row->size());
        EXPECT_TRUE(countries->rect().contains(inCard)) << row->findChild<QLabel*>(QStringLiteral("nameLabel"))->text().toStdString();
    }
    EXPECT_EQ(rowsOf(countries), (QStringList{"US 5,200 $0.00", "JP 4,100 ¥0", "DE 3,900 €0.00", "GB 2,600 £0.00",
                                 "FR 2,400 €0.00", "BR 1,800 R$0.00", "IN 1,700 ₹0.00", "CA 1,500 CA$0.00"}));
    EXPECT_EQ(orderNote(countries), QString());  // nothing earned: the order needs no word
    testsupport::shoot(&view, QStringLiteral("revenue-free-twelve-countries.png"));
}

// A paid app whose ten dollar storefronts all earned a little ranks its countries by dollars, until its largest
// markets, paid in yen and euros, come in: then the lists rank by units and each card says why, in words that stay
// whole from the narrowest window up.
TEST_F(RevenueDashboardViewTest, APaidAppSoldInThreeCurrenciesRanksItsTopListsByUnitsAndSaysWhy)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    ctx().save();
    const struct {
        const char* country;
        double proceeds;
        qint64 units;
    } dollars[] = {{"US", 14, 20}, {"PR", 7, 10},   {"PA", 4.9, 7}, {"EC", 3.5, 5}, {"SV", 2.8, 8},
                   {"AS", 2.1, 3}, {"FM", 1.4, 2},  {"GU", 0.7, 1}, {"MP", 0.7, 1}, {"VI", 0.7, 1}};
    for (const auto& d : dollars)
        storeRow(QDate(2024, 3, 18), QStringLiteral("USD"), d.proceeds, QLatin1String(d.country), d.units);
    RevenueDashboardView& view = show();
    view.resize(1100, 900);
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
    auto* countries = child<QWidget>(view, "topCountriesCard");
    auto* products = child<QWidget>(view, "topProductsCard");
    // One currency: by proceeds, SV's discount week notwithstanding.
    EXPECT_EQ(rowsOf(countries), (QStringList{"US 20 $14.00", "PR 10 $7.00", "PA 7 $4.90", "EC 5 $3.50",
                                              "SV 8 $2.80", "AS 3 $2.10", "FM 2 $1.40", "GU 1 $0.70"}));
    EXPECT_EQ(orderNote(countries), QString());
    EXPECT_EQ(orderNote(products), QString());

    storeRow(QDate(2024, 3, 18), QStringLiteral("JPY"), 94500000, QStringLiteral("JP"), 900000);
    storeRow(QDate(2024, 3, 18), QStringLiteral("EUR"), 172500, QStringLiteral("DE"), 250000);
    ASSERT_TRUE(waitUntil([&] { return shown(view, "otherCurrenciesLabel"); }));  // drawn again
    EXPECT_EQ(rowsOf(countries), (QStringList{"JP 900,000 ¥94,500,000", "DE 250,000 €172,500", "US 20 $14.00",
                                              "PR 10 $7.00", "SV 8 $2.80", "PA 7 $4.90", "EC 5 $3.50", "AS 3 $2.10"}));
    const QString why = QStringLiteral("By units: proceeds in 3 currencies, not converted");
    EXPECT_EQ(orderNote(countries), why);
    EXPECT_EQ(orderNote(products), why);
    // From below the narrowest window, where the cards stack, to a wide one.
    for (int width = 560; width <= 1440; width += 8) {
        view.resize(width, 900);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (const QWidget* card : {products, countries}) {
            const QStringList cut = testsupport::clippedTexts(card);
            EXPECT_TRUE(cut.isEmpty()) << width << ": " << cut.join(u'\n').toStdString();
        }
    }
    view.resize(720, 1100);  // the narrowest the window gives the workspace
    testsupport::shoot(&view, QStringLiteral("revenue-ten-countries.png"));
}

// A developer paid in euros, dollars displayed: every dollar total is 0, so the lists rank by the euros, each row
// shows what it earned in euros, and no note is needed with one currency.
TEST_F(RevenueDashboardViewTest, AnAppPaidOnlyInEurosRanksByItsEurosWhileDollarsAreDisplayed)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    ctx().save();
    const struct {
        const char* country;
        double euros;
        qint64 units;
    } sold[] = {{"PT", 1, 500}, {"BE", 4, 300}, {"GR", 3, 200}, {"FI", 6, 150}, {"SK", 2, 120},
                {"LU", 5, 100}, {"FR", 50, 90}, {"AT", 20, 80}, {"IE", 15, 60}};
    for (const auto& s : sold)
        storeRow(QDate(2024, 3, 18), QStringLiteral("EUR"), s.euros, QLatin1String(s.country), s.units);
    RevenueDashboardView& view = show();
    view.resize(1100, 900);
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
    auto* countries = child<QWidget>(view, "topCountriesCard");
    auto* products = child<QWidget>(view, "topProductsCard");
    EXPECT_EQ(rowsOf(countries), (QStringList{"FR 90 €50.00", "AT 80 €20.00", "IE 60 €15.00", "FI 150 €6.00",
                                              "LU 100 €5.00", "BE 300 €4.00", "GR 200 €3.00", "SK 120 €2.00"}));
    EXPECT_EQ(rowsOf(products), QStringList{"App downloads 1,600 €106.00"});
    EXPECT_EQ(orderNote(countries), QString());
    EXPECT_EQ(orderNote(products), QString());
}

// Every text the workspace puts on screen that holds money in one of `currencies`: its labels and tooltips, and the
// chart's axis marks and bar tooltips, which it paints.
QList<testsupport::Drawn> moneyShown(const QWidget* root)
{
    QList<testsupport::Drawn> texts = testsupport::drawnTexts(root);
    for (const StackedBarChartView* chart : root->findChildren<StackedBarChartView*>()) {
        const StackedBarChartModel::Geometry& geometry = chart->geometry();
        for (const StackedBarChartModel::Mark& mark : geometry.yMarks)
            texts.append({QStringLiteral("chart axis"), mark.label});
        for (const StackedBarChartModel::Segment& segment : geometry.segments)
            texts.append({QStringLiteral("chart bar"), chart->model().tooltipAt(geometry, segment.rect.center())});
    }
    return texts;
}

// Each currency reads with its own minor units wherever the workspace shows an amount of it, as the display
// currency (tiles, top lists, the chart's axis and tooltips) and as one of the others (the line naming them, the
// top lists): never cut to two decimals, and never a zero for an amount that is not one.
TEST_F(RevenueDashboardViewTest, EveryAmountReadsInItsCurrencysOwnDecimals)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    ctx().save();
    const struct Currency {
        const char* code;
        const char* sign;  // as English writes it before an amount
        int digits;
        double amount;
        const char* shown;
        const char* named;  // in the line of other currencies
    } currencies[] = {
        {"KWD", "KWD\u00A0", 3, 1.5, "KWD\u00A01.500", "KWD 1.500"},
        {"BHD", "BHD\u00A0", 3, 0.125, "BHD\u00A00.125", "BHD 0.125"},
        {"OMR", "OMR\u00A0", 3, 0.004, "OMR\u00A00.004", "OMR 0.004"},
        {"JPY", "¥", 0, 400, "¥400", "JPY 400"},
        {"CLF", "CLF\u00A0", 4, 1.2345, "CLF\u00A01.2345", "CLF 1.2345"},
        {"USD", "$", 2, 149.4, "$149.40", "USD 149.40"},
        {"EUR", "€", 2, 8.4, "€8.40", "EUR 8.40"},
    };
    // Any amount in any of them, written with a sign or named by its code.
    QStringList signs;
    for (const Currency& c : currencies)
        signs << QRegularExpression::escape(QString::fromUtf8(c.sign)) << QString::fromLatin1(c.code) + u' ';
    const QRegularExpression amount(QStringLiteral("(") + signs.join(u'|') + QStringLiteral(")([0-9][0-9,]*)(?:\\.([0-9]+))?"));
    const auto digitsOf = [&currencies](const QString& sign) {
        for (const Currency& c : currencies) {
            if (sign == QString::fromUtf8(c.sign) || sign == QString::fromLatin1(c.code) + u' ')
                return c.digits;
        }
        return -1;
    };

    const qsizetype count = qsizetype(std::size(currencies));
    for (qsizetype i = 0; i < count; ++i) {
        const Currency& display = currencies[i];
        const Currency& other = currencies[(i + 1) % count];
        SCOPED_TRACE(display.code);
        views.clear();
        for (RevenueDay* row : ctx().fetch<RevenueDay>())
            ctx().remove(row);
        AppSettings::fetchOrCreate(ctx())->setRevenueDisplayCurrency(QString::fromLatin1(display.code));
        storeRow(QDate(2024, 3, 18), QString::fromLatin1(display.code), display.amount, QStringLiteral("US"), 3);
        storeRow(QDate(2024, 3, 18), QString::fromLatin1(other.code), other.amount, QStringLiteral("DE"), 2);

        RevenueDashboardView& view = show();
        view.resize(1100, 900);
        ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);
        QSet<QString> places;
        for (const testsupport::Drawn& drawn : moneyShown(&view)) {
            for (const QRegularExpressionMatch& m : amount.globalMatch(drawn.text)) {
                const bool whole = QString(m.captured(2)).remove(u',').toLongLong() >= 1000;
                EXPECT_EQ(m.captured(3).size(), whole ? 0 : digitsOf(m.captured(1)))
                    << drawn.where.toStdString() << ": " << drawn.text.toStdString();
                places.insert(drawn.where);
            }
        }
        EXPECT_TRUE(places.contains(QStringLiteral("chart axis")));
        EXPECT_TRUE(places.contains(QStringLiteral("chart bar")));

        const QString shown = QString::fromUtf8(display.shown);
        const QString otherShown = QString::fromUtf8(other.shown);
        QStringList tiles;
        for (const QWidget* tile : view.findChildren<QWidget*>(QStringLiteral("kpiTile")))
            tiles.append(tile->accessibleName());
        EXPECT_TRUE(tiles.contains("Net proceeds: " + shown)) << tiles.join(u'|').toStdString();
        EXPECT_EQ(rowsOf(child<QWidget>(view, "topCountriesCard")),
                  (QStringList{"US 3 " + shown, "DE 2 " + otherShown}));
        EXPECT_EQ(child<QLabel>(view, "otherCurrenciesLabel")->text(),
                  "Also " + QString::fromUtf8(other.named) + ", not converted");
        const auto* products = child<QWidget>(view, "topProductsCard")->findChild<QLabel*>(QStringLiteral("totalLabel"));
        EXPECT_EQ(products->toolTip(), shown + u'\n' + otherShown);
        testsupport::shoot(&view, QStringLiteral("revenue-amounts-%1.png").arg(QLatin1String(display.code)));
    }
}

// One money axis reads in one form however its scale runs (refunds below zero, a scale across 1,000), an amount
// that rounds to 1,000 reads as 1,000 does, and no amount anywhere is a bare "¤": a currency the locale has no sign
// for is named by its code, in the tiles, the top lists, the axis and the bars' tooltips alike.
TEST_F(RevenueDashboardViewTest, AnAxisReadsInOneFormAndEveryAmountNamesItsCurrency)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 19)));
    AppSettings::fetchOrCreate(ctx())->setRevenueDisplayCurrency(QStringLiteral("XXX"));
    ctx().save();
    storeRow(QDate(2024, 3, 17), QStringLiteral("XXX"), 500, QStringLiteral("US"), 4);
    storeRow(QDate(2024, 3, 18), QStringLiteral("XXX"), -1500, QStringLiteral("DE"), -1);
    storeRow(QDate(2024, 3, 18), QStringLiteral("JOD"), 999.9996, QStringLiteral("JO"), 1);
    RevenueDashboardView& view = show();
    view.resize(1100, 900);
    ASSERT_EQ(view.body(), RevenueDashboardView::Body::content);

    QStringList axis;
    QStringList bars;
    for (const testsupport::Drawn& drawn : moneyShown(&view)) {
        EXPECT_FALSE(drawn.text.contains(QChar(0x00A4))) << drawn.where.toStdString() << ": " << drawn.text.toStdString();
        if (drawn.where == QLatin1String("chart axis"))
            axis.append(drawn.text);
        else if (drawn.where == QLatin1String("chart bar"))
            bars.append(drawn.text.section(u'\n', 0, 0));
    }
    EXPECT_EQ(axis, (QStringList{"-XXX\u00A01,500", "-XXX\u00A01,000", "-XXX\u00A0500", "XXX\u00A00", "XXX\u00A0500"}));
    EXPECT_EQ(bars, (QStringList{"App: XXX\u00A0500.00", "App: -XXX\u00A01,500"}));
    QStringList tiles;
    for (const QWidget* tile : view.findChildren<QWidget*>(QStringLiteral("kpiTile")))
        tiles.append(tile->accessibleName());
    EXPECT_TRUE(tiles.contains("Net proceeds: -XXX\u00A01,000")) << tiles.join(u'|').toStdString();
    const QStringList countries = rowsOf(child<QWidget>(view, "topCountriesCard"));
    EXPECT_TRUE(countries.contains("US 4 XXX\u00A0500.00")) << countries.join(u'|').toStdString();
    EXPECT_TRUE(countries.contains("JO 1 JOD\u00A01,000")) << countries.join(u'|').toStdString();
    EXPECT_EQ(child<QLabel>(view, "otherCurrenciesLabel")->text(), "Also JOD 1,000, not converted");
}

// A pull leaves out rows for a cell too long as well as for a figure out of range; the status line's words fit both.
TEST_F(RevenueDashboardViewTest, RowsAPullLeftOutAreNamedInWordsThatFitEveryCause)
{
    storeVendorNumber();
    storeCursor(kNow.addSecs(-3600))->setLastSyncedThrough(dayInstant(QDate(2024, 3, 17)));
    QByteArray report = sales();
    report += "1234567890\t\tcom.example.app\t" + QByteArray(2000, 'x') + "\t1F\t1\t0.70\tUSD\tFR\n";
    report += "1234567890\t\tcom.example.app\tExample\t1F\t9223372036854775807\t0.70\tUSD\tDE\n";
    const QString d = QStringLiteral("2024-03-18");
    asc.addSalesReport(QStringLiteral("SALES"), QStringLiteral("SUMMARY"), QStringLiteral("1_1"), d, report);
    asc.notPublishedYet(QStringLiteral("2024-03-19"));
    RevenueDashboardView& view = show();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "refreshButton")));
    auto* status = child<RevenueSyncStatusLine>(view, "revenueSyncStatusLine");
    ASSERT_TRUE(waitUntil([&] { return status->detail().contains(QLatin1String("Left out")); }))
        << status->detail().toStdString();
    EXPECT_TRUE(status->detail().endsWith(QStringLiteral(" Left out 2 report rows with a value too long or out of range.")))
        << status->detail().toStdString();
}

// A Google Play pull whose walk finds no earnings file: in the first days of a month last month's file is not out
// yet, and a new account has none at all. The status line calls the pull failed only for a bucket that does not
// exist, says so for a bucket without any earnings file, and says nothing more for months not exported yet.
TEST_F(RevenueDashboardViewTest, AGooglePlayPullWithoutAFileFailsOnlyForAMissingBucket)
{
    fake::FakeGoogle google;
    google.setExpectedScope(fake::FakeCloudStorage::readOnlyScope());
    google.installAsOrigin();
    fake::FakeCloudStorage storage{google};
    storage.installAsOrigin();
    KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    AppRecord* play = addApp(QStringLiteral("play-1"), Storefront::playStore);
    play->setPackageName(QStringLiteral("com.example.play"));
    ctx().save();
    const QString key = QStringLiteral("playStore::com.example.play");
    const struct {
        const char* bucket;
        void (*seed)(fake::FakeCloudStorage& storage, const QString& bucket);
        QString title;
        QString detail;
        bool failed;
    } cases[] = {
        {"pubsite_prod_rev_gone", [](fake::FakeCloudStorage&, const QString&) {}, QStringLiteral("Last sync failed"),
         QStringLiteral("The Cloud Storage bucket “pubsite_prod_rev_gone” does not exist. Check the bucket in Settings → "
                        "Revenue."),
         true},
        {"pubsite_prod_rev_new", [](fake::FakeCloudStorage& storage, const QString& b) { storage.addBucket(b); },
         QStringLiteral("No data pulled yet"), QStringLiteral("No earnings file is in the bucket “pubsite_prod_rev_new” yet."),
         false},
        {"pubsite_prod_rev_1",
         [](fake::FakeCloudStorage& storage, const QString& b) {
             // January's file; neither February's nor March's is out yet.
             storage.putObject(b, QStringLiteral("earnings/earnings_202401.zip"), archives::zip({{"earnings.csv", "x\n"}}));
         },
         QStringLiteral("No data pulled yet"), QStringLiteral("Hit Refresh to fetch your first 30 days of revenue."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bucket);
        const QString bucket = QString::fromLatin1(c.bucket);
        c.seed(storage, bucket);
        AppSettings::fetchOrCreate(ctx())->setPlayEarningsBucket(bucket);
        if (RevenueSyncCursor* stored = ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == key))
            ctx().remove(stored);  // never pulled: showing the workspace pulls
        ctx().save();
        RevenueDashboardView& view = show(play);
        ASSERT_TRUE(waitUntil([&] {
            const auto* cursor = ctx().fetchFirst<RevenueSyncCursor>(field("compositeKey") == key);
            return cursor && cursor->lastSyncAttemptAt() && !RevenuePulls::instance().running(key);
        }));
        auto* status = child<RevenueSyncStatusLine>(view, "revenueSyncStatusLine");
        EXPECT_TRUE(waitUntil([&] { return status->title() == c.title && status->detail() == c.detail; }))
            << status->title().toStdString() << " | " << status->detail().toStdString();
        EXPECT_EQ(shown(view, "retryButton"), c.failed);
        EXPECT_EQ(shown(view, "refreshButton"), !c.failed);
        if (!c.failed)
            testsupport::shoot(&view, QStringLiteral("revenue-play-%1.png").arg(bucket));
        views.clear();
    }
    EXPECT_EQ(storage.refusals(), QStringList());
}

} // namespace
