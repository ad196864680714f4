#include "platform/text/DateText.h"

#include <gtest/gtest.h>

namespace {

const QLocale kEnglish("en_US");
const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kBerlin);
}

// Days are read on the wall clock of the zone given, so a minute either side of midnight there decides the label,
// whatever the instants read in UTC.
TEST(DateTextTest, DayLabelsFollowTheCalendarOfTheZone)
{
    const QDateTime now = berlin(2024, 3, 10, 0, 1);
    EXPECT_EQ(datetext::dayLabel(berlin(2024, 3, 10, 0, 1), now, kEnglish, kBerlin), "Today");
    EXPECT_EQ(datetext::dayLabel(berlin(2024, 3, 9, 23, 59), now, kEnglish, kBerlin), "Yesterday");
    EXPECT_EQ(datetext::dayLabel(berlin(2024, 3, 8, 23, 59), now, kEnglish, kBerlin), "Mar 8, 2024");
    // 23:30 UTC on the 9th is already the 10th in Berlin.
    EXPECT_EQ(datetext::dayLabel(QDateTime(QDate(2024, 3, 9), QTime(23, 30), Qt::UTC), now, kEnglish, kBerlin),
              "Today");
}

TEST(DateTextTest, WordsDatesAndTimesInTheLocale)
{
    const QDateTime at = berlin(2024, 1, 5, 15, 7);
    EXPECT_EQ(datetext::mediumDate(at, kEnglish, kBerlin), "Jan 5, 2024");
    EXPECT_EQ(datetext::mediumDate(QDate(2024, 1, 5), kEnglish), "Jan 5, 2024");
    EXPECT_EQ(datetext::monthDay(QDate(2024, 1, 5), kEnglish), "Jan 5");
    EXPECT_EQ(datetext::monthDay(QDate(2024, 1, 5), QLocale("de_DE")), "5. Jan.");
    // ICU puts a (narrow) no-break space before the day period, depending on its version.
    QString time = datetext::shortTime(at, kEnglish, kBerlin);
    time.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    EXPECT_EQ(time, "3:07 PM");
    EXPECT_EQ(datetext::shortTime(at, QLocale("de_DE"), kBerlin), "15:07");
}

} // namespace
