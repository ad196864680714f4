/*
 * Checks how reldate::abbreviated words the distance between two instants: in the largest unit
 * that fits, rounded down, and in the language of the locale passed. The instant taken as now is
 * an argument and is fixed here, so the results do not depend on the clock.
 */
#include "platform/text/RelativeDate.h"

#include <gtest/gtest.h>

namespace {

// A negative offset lies in the past and a positive one in the future; zero is worded as past, "0
// sec. ago".
struct Case {
    qint64 secondsFromNow;
    const char* expected;
};

class RelativeDateTest : public ::testing::TestWithParam<Case> {};

TEST_P(RelativeDateTest, WordsTheLargestWholeUnitAbbreviated)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QString text = reldate::abbreviated(now.addSecs(GetParam().secondsFromNow), now, QLocale("en_US"));
    EXPECT_EQ(text, QString::fromUtf8(GetParam().expected));
}

// What is left below the chosen unit is dropped: -5 * 60 - 59 is 359 seconds back and reads 5
// min., not 6, and 90 seconds ahead reads "in 1 min."
INSTANTIATE_TEST_SUITE_P(English, RelativeDateTest,
                         ::testing::Values(Case{0, "0 sec. ago"}, Case{-1, "1 sec. ago"}, Case{-59, "59 sec. ago"},
                                           Case{-60, "1 min. ago"}, Case{-5 * 60 - 59, "5 min. ago"},
                                           Case{-3600, "1 hr. ago"}, Case{-23 * 3600, "23 hr. ago"},
                                           Case{-86400, "1 day ago"}, Case{-3 * 86400, "3 days ago"},
                                           Case{-7 * 86400, "1 wk. ago"}, Case{-45 * 86400, "1 mo. ago"},
                                           Case{-800 * 86400, "2 yr. ago"}, Case{90, "in 1 min."},
                                           Case{2 * 3600, "in 2 hr."}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest takes no minus sign in a test name, so the sign becomes
                             // a word: -60 gives Past60s and 0 gives Future0s. Names must be
                             // unique, so no offset may appear twice in the list.
                             const qint64 s = info.param.secondsFromNow;
                             return (s < 0 ? "Past" : "Future") + std::to_string(std::abs(s)) + "s";
                         });

TEST(RelativeDateLocaleTest, FollowsTheLocale)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Just the number and a difference from the English wording are checked, so the exact German
    // abbreviation is left to the locale data.
    const QString german = reldate::abbreviated(now.addSecs(-300), now, QLocale("de_DE"));
    EXPECT_TRUE(german.contains(QStringLiteral("5"))) << german.toStdString();
    EXPECT_NE(german, QStringLiteral("5 min. ago"));
}

// One day is singular in every locale, the C locale included (ICU would read "C" as its POSIX locale).
TEST(RelativeDateLocaleTest, OneDayIsSingularInEveryLocale)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const struct {
        QLocale locale;
        const char* oneDay;
        const char* twoDays;
    } cases[] = {
        {QLocale::c(), "1 day ago", "2 days ago"},
        {QLocale(QStringLiteral("en_US")), "1 day ago", "2 days ago"},
        {QLocale(QStringLiteral("en_GB")), "1 day ago", "2 days ago"},
        {QLocale(QStringLiteral("de_DE")), "vor 1 Tag", "vor 2 Tagen"},
        {QLocale(QStringLiteral("ja_JP")), "1 日前", "2 日前"},
    };
    // Both instants are in UTC, where addDays(-1) is exactly 86400 seconds, so no clock change can
    // make the day shorter than one whole unit.
    for (const auto& c : cases) {
        EXPECT_EQ(reldate::abbreviated(now.addDays(-1), now, c.locale), QString::fromUtf8(c.oneDay))
            << c.locale.name().toStdString();
        EXPECT_EQ(reldate::abbreviated(now.addDays(-2), now, c.locale), QString::fromUtf8(c.twoDays))
            << c.locale.name().toStdString();
    }
}

} // namespace
