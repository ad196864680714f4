#include "model/records/RevenueSyncCursor.h"
#include "revenue/RevenueSyncStatus.h"
#include "revenue/providers/RevenueDays.h"

#include <gtest/gtest.h>

namespace {

using revenuestatus::Line;

struct Cleaned {
    const char* recorded;
    const char* shown;
};

TEST(RevenueSyncStatusTest, ARecordedFailureIsShownWithoutTheRawFormOfItsCase)
{
    const Cleaned cases[] = {
        {"missingConfiguration(\"Apple vendor number missing — add it in Settings → Revenue.\")",
         "Apple vendor number missing — add it in Settings → Revenue."},
        {"http(500, \"Internal error\")", "500, \"Internal error"},
        {"No data published for that date yet.", "No data published for that date yet."},
        {"unsupportedCompression(12)", "unsupportedCompression(12"},
        {"HTTP 404: Not found (see the docs)", "HTTP 404: Not found (see the docs"},
        {"", ""},
        {"Missingconfiguration(\"kept\")", "Missingconfiguration(\"kept"},
    };
    for (const Cleaned& c : cases)
        EXPECT_EQ(revenuestatus::cleanedError(QString::fromUtf8(c.recorded)), QString::fromUtf8(c.shown)) << c.recorded;
}

class RevenueSyncStatusLineTest : public ::testing::Test {
protected:
    // 00:00 in Berlin on 10 March 2024 is the start of the last complete day.
    std::unique_ptr<RevenueSyncCursor> cursorThrough(QDate day)
    {
        auto cursor = std::make_unique<RevenueSyncCursor>(QStringLiteral("123"), RevenueSource::appStore);
        cursor->setLastSyncedThrough(revenue::dayInstant(day));
        return cursor;
    }
    revenuestatus::Clock at(const QDateTime& now) const { return {now, zone, QLocale(QLocale::English, QLocale::UnitedStates)}; }

    QTimeZone zone{"Europe/Berlin"};
};

TEST_F(RevenueSyncStatusLineTest, DataTurnsStaleWhenFiveWholeDaysHavePassedSinceItsLastCompleteDay)
{
    const std::unique_ptr<RevenueSyncCursor> owned = cursorThrough(QDate(2024, 3, 10));
    const RevenueSyncCursor& cursor = *owned;
    const QDateTime start(QDate(2024, 3, 10), QTime(0, 0), zone);
    const struct {
        QDateTime now;
        bool stale;
    } cases[] = {
        {start.addDays(4).addSecs(23 * 3600), false},
        {start.addDays(4).addSecs(23 * 3600 + 59 * 60 + 59), false},
        {start.addDays(5), true},
        {start.addDays(40), true},
    };
    for (const auto& c : cases) {
        const Line line = revenuestatus::line(&cursor, RevenueSource::appStore, at(c.now));
        EXPECT_EQ(revenuestatus::isStale(&cursor, c.now, zone), c.stale) << c.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(line.symbol, c.stale ? QStringLiteral("clock.badge.exclamationmark") : QStringLiteral("info.circle"));
        EXPECT_EQ(line.tint, c.stale ? ColorRole::Orange : ColorRole::Secondary);
        EXPECT_EQ(line.accessibleText.startsWith(QStringLiteral("Data stale")), c.stale);
    }
}

TEST_F(RevenueSyncStatusLineTest, EachCaseSaysItsOwnTexts)
{
    const QDateTime now(QDate(2024, 3, 12), QTime(9, 0), zone);
    const Line none = revenuestatus::line(nullptr, RevenueSource::appStore, at(now));
    EXPECT_EQ(none.title, QStringLiteral("No data pulled yet"));
    EXPECT_EQ(none.tint, ColorRole::Orange);
    EXPECT_EQ(none.accessibleText, QStringLiteral("No data pulled yet. Hit Refresh to fetch your first 30 days of revenue."));

    const std::unique_ptr<RevenueSyncCursor> owned = cursorThrough(QDate(2024, 3, 10));
    RevenueSyncCursor& cursor = *owned;
    const Line play = revenuestatus::line(&cursor, RevenueSource::playStore, at(now));
    EXPECT_EQ(play.title, QStringLiteral("Google Play revenue includes everything up to and including Mar 10, 2024"));
    // Without an attempt on record the freshness line is the delay alone.
    EXPECT_EQ(play.detail, QStringLiteral("Google Play exports daily earnings ~24–48h after the report date."));

    cursor.setLastSyncAttemptAt(now.addSecs(-3 * 3600));
    cursor.setLastError(QStringLiteral("missingConfiguration(\"Bucket missing\")"));
    const Line failed = revenuestatus::line(&cursor, RevenueSource::appStore, at(now));
    EXPECT_EQ(failed.title, QStringLiteral("Last sync failed"));
    EXPECT_EQ(failed.detail, QStringLiteral("Bucket missing"));
    EXPECT_EQ(failed.symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(failed.tint, ColorRole::Red);
    EXPECT_EQ(failed.accessibleText, QStringLiteral("Sync error: Bucket missing"));

    cursor.setLastError(std::nullopt);
    const Line apple = revenuestatus::line(&cursor, RevenueSource::appStore, at(now));
    EXPECT_TRUE(apple.detail.startsWith(QStringLiteral("Last refresh "))) << apple.detail.toStdString();
    EXPECT_TRUE(apple.detail.endsWith(
        QStringLiteral(" · Apple publishes daily sales reports ~24h after the report date (Pacific time).")));
}

} // namespace
