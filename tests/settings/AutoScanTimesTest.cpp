#include "settings/AutoScanTimes.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(const char* isoLocal)
{
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), kBerlin);
}

autoscantimes::Clock clockAt(const QDateTime& now, const QTimeZone& zone = kBerlin)
{
    return {now, zone, QLocale(QLocale::English, QLocale::UnitedKingdom)};
}

const QString kDueNow = QStringLiteral("Today, at the next check within 15 minutes (only while Quorvix is open)");

TEST(AutoScanTimesTest, TheNextRunIsTodaysHourTomorrowsOrTheNextCheck)
{
    const struct {
        const char* name;
        QDateTime now;
        int hour;
        std::optional<QDateTime> last;
        QString expected;
    } cases[] = {
        {"before the hour", berlin("2025-01-15T08:15:00"), 9, std::nullopt,
         QStringLiteral("Today, 09:00 (only while Quorvix is open)")},
        {"at the hour, not scanned today", berlin("2025-01-15T09:00:00"), 9, std::nullopt, kDueNow},
        {"after the hour, not scanned today", berlin("2025-01-15T10:00:00"), 9, berlin("2025-01-14T09:05:00"),
         kDueNow},
        {"after the hour, scanned today", berlin("2025-01-15T10:00:00"), 9, berlin("2025-01-15T09:05:00"),
         QStringLiteral("Tomorrow, 09:00 (only while Quorvix is open)")},
        {"before the hour, scanned earlier today", berlin("2025-01-15T08:15:00"), 9, berlin("2025-01-15T00:30:00"),
         QStringLiteral("Tomorrow, 09:00 (only while Quorvix is open)")},
        {"before the hour, scanned yesterday", berlin("2025-01-15T08:15:00"), 9, berlin("2025-01-14T09:05:00"),
         QStringLiteral("Today, 09:00 (only while Quorvix is open)")},
        // Midnight in Berlin is still the 15th in UTC: the day is the user's, so yesterday's scan is yesterday's.
        {"just after midnight", berlin("2025-01-16T00:30:00"), 9, berlin("2025-01-15T23:50:00"),
         QStringLiteral("Today, 09:00 (only while Quorvix is open)")},
        {"hour 0, scanned today", berlin("2025-01-15T23:00:00"), 0, berlin("2025-01-15T00:05:00"),
         QStringLiteral("Tomorrow, 00:00 (only while Quorvix is open)")},
        {"hour 23 a minute early", berlin("2025-01-15T22:59:00"), 23, std::nullopt,
         QStringLiteral("Today, 23:00 (only while Quorvix is open)")},
        // The clocks jump from 02:00 to 03:00 that night: the scan comes at the first time that exists.
        {"an hour the clocks skip", berlin("2025-03-30T01:00:00"), 2, std::nullopt,
         QStringLiteral("Today, 03:00 (only while Quorvix is open)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autoscantimes::nextRunText(c.hour, c.last, clockAt(c.now)), c.expected) << c.name;
}

TEST(AutoScanTimesTest, TheLastScanIsShownInTheUsersZone)
{
    const QDateTime at = QDateTime::fromString(QStringLiteral("2025-01-15T08:05:00Z"), Qt::ISODate);
    EXPECT_EQ(autoscantimes::lastAutoScanText(at, clockAt(at)), QStringLiteral("15 Jan 2025, 09:05"));
    EXPECT_EQ(autoscantimes::lastAutoScanText(at, clockAt(at, QTimeZone("America/New_York"))),
              QStringLiteral("15 Jan 2025, 03:05"));
}

TEST(AutoScanTimesTest, HoursReadAsTwoDigitsAndZeroMinutes)
{
    EXPECT_EQ(autoscantimes::hourText(0), QStringLiteral("00:00"));
    EXPECT_EQ(autoscantimes::hourText(9), QStringLiteral("09:00"));
    EXPECT_EQ(autoscantimes::hourText(23), QStringLiteral("23:00"));
}

} // namespace
