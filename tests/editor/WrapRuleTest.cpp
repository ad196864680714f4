/*
 * Pins down when wraprule::needsWrapAnywhere asks for wrapping at any character: as soon as one
 * stretch without a break opportunity is longer than kLongestUnbroken UTF-16 units, however long
 * or short the whole text is.
 */
#include "editor/WrapRule.h"

#include <gtest/gtest.h>

namespace {

QString repeated(const QString& piece, qsizetype length)
{
    QString out;
    // Whole pieces are appended and the surplus is cut off, so the last piece may be partial. An
    // empty piece with a positive length would loop forever.
    while (out.size() < length)
        out += piece;
    return out.left(length);
}

TEST(WrapRuleTest, OnlyAStretchWithoutABreakOpportunityWrapsAnywhere)
{
    struct Case {
        const char* name;
        QString text;
        bool anywhere;
    };
    // The two cases built from it sit on either side of the bound, which itself still counts as
    // breakable.
    const qsizetype longest = wraprule::kLongestUnbroken;
    const Case cases[] = {
        {"words", repeated(QStringLiteral("offline trail maps "), 5000), false},
        {"a run as long as the bound", QString(longest, u'x'), false},
        {"one unit longer", QString(longest + 1, u'x'), true},
        {"1 MB of letters", repeated(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 1 << 20), true},
        {"a long run between words", QStringLiteral("see ") + QString(2000, u'q') + QStringLiteral(" here"), true},
        {"hyphens break", repeated(QStringLiteral("trail-"), 3000), false},
        {"Chinese breaks between ideographs", repeated(QString::fromUtf16(u"离线地图和徒步路线"), 3000), false},
        {"Japanese without spaces", repeated(QString::fromUtf16(u"オフライン地図でハイキング。"), 3000), false},
        {"an empty text", QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wraprule::needsWrapAnywhere(c.text), c.anywhere) << c.name;
}

} // namespace
