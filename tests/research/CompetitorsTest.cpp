/*
 * Checks how the app lists stored with keyword scans become a list of competitors, and how that
 * list is filtered and summarised. Most of the stored data is written straight into the store as
 * encoded snapshots, saved, and read back through aggregateCompetitors. One test instead runs a
 * real KeywordScanService against a fake store, so it also covers what a scan makes of the names
 * it receives. The last test needs no store and works on entries built by hand.
 */
#include "research/Competitors.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordScanService.h"
#include "model/records/AppRecord.h"
#include "model/records/TopAppSnapshot.h"
#include "support/FakeItunes.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

using namespace enginetest;
using namespace competitors;

// Keeps the order and any repeated id, so an app given twice takes two slots. The developer is
// derived from the id: 2 gives "Maker 2", which the artistName check below relies on.
QString tops(const QList<std::pair<qint64, const char*>>& apps)
{
    QList<TopAppSnapshot> list;
    for (const auto& [id, name] : apps)
        list.append({id, QString::fromUtf8(name), QStringLiteral("Maker %1").arg(id), std::nullopt});
    return TopAppSnapshot::encodeList(list);
}

// Joins each name with its count, as in "apex:2", so that one comparison checks names, counts and
// order together.
QStringList names(const QList<CompetitorEntry>& entries)
{
    QStringList out;
    for (const CompetitorEntry& e : entries)
        out << QStringLiteral("%1:%2").arg(e.name).arg(e.appearances);
    return out;
}

class CompetitorsTest : public testsupport::StoreTest {
protected:
    // Day 0 is 1 May 2024 at 08:00 UTC; a larger d makes a later scan, which is how a test picks
    // the newest one.
    QDateTime day(int d) const { return QDateTime(QDate(2024, 5, 1).addDays(d), QTime(8, 0), QTimeZone::utc()); }
};

TEST_F(CompetitorsTest, NewestScansAreCountedPerSlotAndOrderedByCountThenName)
{
    // The track id 7 returns in the "photo" scan below; that match is what keeps the app out of
    // its own list.
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"), 7);
    Keyword* photo = addKeyword(ctx(), app, QStringLiteral("photo"));
    // An older scan is ignored; the newest lists Beta twice (two slots) and the app itself.
    addRank(ctx(), photo, day(0), 3, tops({{99, "Old Rival"}}));
    // Beta gets both its appearances here. Apex gets one here and one from the "de" keyword, which
    // makes the tie at 2 that the name order must break.
    addRank(ctx(), photo, day(1), 2, tops({{2, "Beta"}, {7, "Lens"}, {2, "Beta"}, {3, "apex"}}));
    Keyword* photoDe = addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("de"));
    addRank(ctx(), photoDe, day(1), 1, tops({{3, "apex"}}));
    Keyword* broken = addKeyword(ctx(), app, QStringLiteral("broken"));
    // A payload that cannot be decoded adds nothing and must not stop the other keywords from
    // being counted; the same goes for the keyword below without any scan.
    addRank(ctx(), broken, day(1), 1, QStringLiteral("not json"));
    addKeyword(ctx(), app, QStringLiteral("never scanned"));
    ctx().save();

    const QList<CompetitorEntry> list = aggregateCompetitors(*app);
    // Equal counts: "apex" before "Beta", case aside.
    EXPECT_EQ(names(list), (QStringList{"apex:2", "Beta:2"}));
    EXPECT_EQ(list[0].keywordTerms, QSet<QString>{"photo"});  // two keywords, one term
    EXPECT_EQ(list[1].artistName, std::optional<QString>(QStringLiteral("Maker 2")));

    // Without a known track id the app counts as a competitor of itself.
    app->setItunesTrackId(std::nullopt);
    EXPECT_EQ(names(aggregateCompetitors(*app)), (QStringList{"apex:2", "Beta:2", "Lens:1"}));
}

// Names and developers come from the store search: a scan keeps each as one clean line, so that a competitor's
// row never stacks its name over its developer, draws a box for an escape or turns what follows backwards.
TEST_F(CompetitorsTest, NamesFromTheSearchAnswerAreListedAsCleanLines)
{
    // U+001B is the escape control character; U+202E is the right-to-left override, which reverses
    // the display of the text after it.
    const QString esc(QChar(0x1B));
    const QString rlo(QChar(0x202E));
    // Line breaks inside a text become one space, "\r\n" and U+0085 included, while escapes and
    // direction marks vanish without a gap: "Snap", escape, "Pro" gives "SnapPro". Breaks at the
    // ends leave nothing. The 600 letters are cut to 511 plus an ellipsis, 512 characters in all.
    // A name with nothing printable comes out empty, yet its app is still listed.
    const struct {
        QString name;
        QString artist;
        QString listedName;
        QString listedArtist;
    } cases[] = {
        {"Snap" + esc + "Pro" + rlo, "Maker\nInc.", "SnapPro", "Maker Inc."},
        {"Photo\r\nEditor\u2029", esc + "Studio" + QChar(0x85) + "One", "Photo Editor", "Studio One"},
        // A name past what any view shows is cut, and says so.
        {QString(600, u'p') + "\n" + rlo, QStringLiteral("Lab") + QChar(0x9B), QString(511, u'p') + QChar(0x2026),
         "Lab"},
        {" " + esc + rlo + "\t", "Nobody", QString(), "Nobody"},
    };
    fake::FakeItunes itunes;
    // The environment is shared by the whole process, so the address is set before the provider is
    // built and removed once the scan has finished.
    qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
    QJsonArray answer;
    // The ids are incremented before use, so the cases get 101 to 104, clear of the app's own 7.
    // The checking loop restarts from 100 to pair them up again.
    qint64 trackId = 100;
    for (const auto& c : cases) {
        QJsonObject result = fake::FakeItunes::searchResult(++trackId, c.name);
        result.insert(QStringLiteral("artistName"), c.artist);
        answer.append(result);
    }
    itunes.setSearchResults(QStringLiteral("photo"), QStringLiteral("us"), answer);
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"), 7);
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("photo"));
    ctx().save();
    QNetworkAccessManager network;
    KeywordScanService scans(std::make_unique<keywords::ITunesSearchProvider>(&network, 200), ctx());
    EXPECT_TRUE(testsupport::run(scans.scan({keyword}, app)));
    qunsetenv("QUORVIX_ITUNES_ORIGIN");

    // Keyed by id because the four entries tie at one appearance each, which leaves their list
    // order to the names.
    QHash<qint64, CompetitorEntry> listed;
    for (const CompetitorEntry& entry : aggregateCompetitors(*app))
        listed.insert(entry.trackId, entry);
    ASSERT_EQ(listed.size(), 4);
    trackId = 100;
    for (const auto& c : cases) {
        const CompetitorEntry entry = listed.value(++trackId);
        EXPECT_EQ(entry.name, c.listedName) << trackId;
        EXPECT_EQ(entry.artistName, std::optional<QString>(c.listedArtist)) << trackId;
    }
}

TEST(CompetitorsFilterTest, FilterAndTermsSummary)
{
    // Each query below reaches a different field: "LAB" the first name, "snap" its developer,
    // "journal" a term of the second entry, which has no developer at all.
    const QList<CompetitorEntry> list{
        {1, QStringLiteral("Photo Lab"), QStringLiteral("Snap Inc"), std::nullopt, 3, {"editor"}},
        {2, QStringLiteral("Notes"), std::nullopt, std::nullopt, 2, {"Journal App"}},
    };
    EXPECT_EQ(filteredCompetitors(QStringLiteral("  LAB\t"), list).size(), 1);
    EXPECT_EQ(filteredCompetitors(QStringLiteral("snap"), list).first().trackId, 1);
    EXPECT_EQ(filteredCompetitors(QStringLiteral("journal"), list).first().trackId, 2);
    EXPECT_EQ(filteredCompetitors(QStringLiteral("   "), list).size(), 2);
    EXPECT_TRUE(filteredCompetitors(QStringLiteral("zzz"), list).isEmpty());

    // Up to four terms are shown in full; a fifth is only counted, as "+1 more". Sorting here
    // heeds case, so "B" precedes "a", unlike the order of the competitors themselves.
    EXPECT_EQ(competitorTermsSummary({"d", "b", "a", "c"}), QStringLiteral("a, b, c, d"));
    EXPECT_EQ(competitorTermsSummary({"e", "d", "B", "a", "c"}), QStringLiteral("B, a, c, d +1 more"));
}

} // namespace
