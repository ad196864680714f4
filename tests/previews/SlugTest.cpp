/*
 * Table-driven check that a headline becomes a lower-case, hyphenated slug of at most 32
 * characters, with "panel" standing in when nothing usable is left.
 */
#include "previews/PreviewExporter.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewSlug, KeepsLettersAndDigitsAndJoinsEverythingElseWithOneHyphen)
{
    // One short of the 32-character cut: with " more" appended, the joining hyphen takes the last
    // place and the word is dropped, so that slug ends in a hyphen which is not trimmed off.
    const QString letters31 = QString(31, u'a');
    struct Case {
        QString headline;
        QString slug;
    };
    const Case cases[] = {
        {QStringLiteral("Track your habits!"), QStringLiteral("track-your-habits")},
        {QString(), QStringLiteral("panel")},
        {QStringLiteral(" ?! -- ... "), QStringLiteral("panel")},
        {QStringLiteral("  Hello,   World  "), QStringLiteral("hello-world")},
        {QStringLiteral("Über Cool"), QStringLiteral("über-cool")},
        {QStringLiteral("Fast \U0001F680 sync \U0001F680"), QStringLiteral("fast-sync")},
        {QStringLiteral("日本語で 7 日"), QStringLiteral("日本語で-7-日")},
        {QString(40, u'B'), QString(32, u'b')},
        {letters31 + QStringLiteral(" more"), letters31 + QStringLiteral("-")},
        // A decomposed é is one character: kept whole, counted once.
        {QStringLiteral("Cafe\u0301 time"), QStringLiteral("cafe\u0301-time")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewexporter::slug(c.headline), c.slug) << c.headline.toStdString();
}

} // namespace
