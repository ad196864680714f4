/*
 * Runs keyword scans through the keywords screen against a fake iTunes server and checks what the
 * status indicator says during a run and after it. The fixture stores three terms and gives each a
 * prepared result list; a test then shows the screen, starts a scan of the whole app or of the
 * selection, and waits until the run is over and the indicator has changed before it reads
 * requests, texts and ranks. Failures and latency are set on the server before the start, so that
 * the run meets them. The last test calls the indicator's text functions directly, without a
 * screen.
 */
#include "keywords/engine/AppScanSlots.h"
#include "keywords/views/KeywordFilterBar.h"
#include "keywords/views/KeywordsScreenFixture.h"
#include "keywords/views/ScanStatusIndicator.h"
#include "nav/holders/ScanHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include <optional>

namespace {

using namespace enginetest;
using testsupport::waitUntil;
using Shown = ScanStatusIndicator::Shown;

// The app ranks second among three results for `term`.
QJsonArray secondOfThree(const QString& term)
{
    // For "notes" the ids come out as 101, 999, 103. The app's own id, 999, stands second, which
    // is why a scan that worked shows "#2".
    QJsonArray list;
    for (int i = 1; i <= 3; ++i)
        list.append(fake::FakeItunes::searchResult(i == 2 ? 999 : 100 + i, i == 1 ? term : QStringLiteral("Other %1").arg(i)));
    return list;
}

class KeywordScanRunsTest : public KeywordsScreenTest {
protected:
    void SetUp() override
    {
        KeywordsScreenTest::SetUp();
        // With this filter on, none of the three plain keywords would have a row to click.
        prefs().set(pref::KeywordsFavoritesOnly, false);
        prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
        for (const char* term : {"notes", "journal", "diary"}) {
            addKeyword(ctx(), app, QString::fromUtf8(term));
            itunes.setSearchResults(QString::fromUtf8(term), QStringLiteral("us"), secondOfThree(QString::fromUtf8(term)));
        }
        ctx().save();
    }
    // Looked up on each call rather than kept, so after a second show() it is the new screen's
    // indicator.
    ScanStatusIndicator& status() const { return *view->filterBar()->scanStatus(); }
    // A holder without a service is idle too, so the first check keeps "not started yet" from
    // passing as "over". After one run this is true again at once, so a wait for a second run must
    // also look at the indicator.
    bool ended() const { return view->scanHolder().hasService() && !view->scanHolder().isRunning(); }
    QStringList searchedTerms() const
    {
        QStringList terms;
        for (const fake::RecordedRequest& request : itunes.searches())
            terms << request.queryValue(QStringLiteral("term"));
        return terms;
    }
    void selectAll()
    {
        clickRow(QStringLiteral("notes"));
        clickRow(QStringLiteral("journal"), Qt::ControlModifier);
        clickRow(QStringLiteral("diary"), Qt::ControlModifier);
        // A fatal check in a helper leaves just the helper; the calling test goes on.
        ASSERT_EQ(view->selectedKeywords().size(), 3);
    }
};

// The 500 for "journal" does not stop the run: "diary" is still searched, which makes 2 scanned
// and 1 failed. Retry then takes the failed term alone and counts afresh, so it ends at "Scanned
// 1", not 3.
TEST_F(KeywordScanRunsTest, ABulkScanWhoseSecondKeywordFailsEndsOrangeAndRetryScansOnlyThatOne)
{
    itunes.failSearch(QStringLiteral("journal"), 500);
    show();
    EXPECT_EQ(status().shown(), Shown::nothing);
    selectAll();
    view->startBulkScan();
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() != Shown::progress; }));

    EXPECT_EQ(searchedTerms(), (QStringList{"notes", "journal", "diary"}));
    EXPECT_EQ(status().shown(), Shown::failures);
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 2 · 1 failed"));
    EXPECT_TRUE(status().toolTipText().startsWith(QStringLiteral("'journal' (us): "))) << status().toolTipText().toStdString();
    QPushButton* retry = status().retryButton();
    ASSERT_TRUE(retry->isVisible());
    EXPECT_TRUE(retry->isEnabled());
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    testsupport::shoot(view.get(), QStringLiteral("keywords-scan-failed.png"));

    itunes.clearSearchFailures();
    // Forgets the first run's requests, so that searchedTerms() below holds just what Retry sent.
    itunes.server().clearRequests();
    ASSERT_TRUE(testsupport::click(retry));
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() == Shown::scanned; }));
    EXPECT_EQ(searchedTerms(), QStringList{"journal"});
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 1"));
    EXPECT_FALSE(retry->isVisible());
    // Every keyword now has its rank, and the selection is as it was.
    for (int row = 0; row < view->model().rowCount(); ++row)
        EXPECT_EQ(view->model().index(row, KeywordTableModel::rank).data().toString(), QStringLiteral("#2")) << row;
    EXPECT_EQ(view->selectedKeywords().size(), 3);
}

TEST_F(KeywordScanRunsTest, ABulkScanTakesOnlyTheSelectedKeywordsThatStillExist)
{
    show();
    selectAll();
    // Deleted while selected, as another window could: the run skips them, and with none left there is no run.
    for (Keyword* keyword : app->keywords()) {
        if (keyword->term() != QStringLiteral("diary"))
            ctx().remove(keyword);
    }
    view->startBulkScan();
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() == Shown::scanned; }));
    EXPECT_EQ(searchedTerms(), QStringList{"diary"});
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 1"));

    // Takes away the last selected keyword, so the next start has no target left.
    ctx().remove(app->keywords().first());
    itunes.server().clearRequests();
    view->startBulkScan();
    // A run started by mistake would get a turn of the event loop to show itself before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->scanHolder().isRunning());
    EXPECT_TRUE(itunes.server().requests().isEmpty());
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 1"));  // the last run's outcome stays
}

// The latency keeps each request open long enough for the polling waits to catch the texts in
// between.
TEST_F(KeywordScanRunsTest, AnAppWithoutATrackIdShowsResolvingFirstThenEachTerm)
{
    itunes.server().setLatency(std::chrono::milliseconds(250));
    show();
    view->startScanAll();
    ASSERT_TRUE(waitUntil([&] { return status().shown() == Shown::progress; }));
    EXPECT_EQ(status().text(), QStringLiteral("Scanning 'Resolving app…' 0/3"));
    EXPECT_EQ(status().toolTipText(), QStringLiteral("Scanning 'Resolving app…' (0 of 3)"));
    EXPECT_TRUE(status().findChild<QProgressBar*>(QStringLiteral("scanProgressBar"))->isVisible());

    // The number counts finished terms: "notes" is done and "journal" is under way, hence 1/3 and
    // not 2/3.
    ASSERT_TRUE(waitUntil([&] { return status().text() == QStringLiteral("Scanning 'journal' 1/3"); }));
    testsupport::shoot(view.get(), QStringLiteral("keywords-scan-running.png"));
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() == Shown::scanned; }));
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 3"));
    EXPECT_EQ(app->itunesTrackId(), std::optional<qint64>(999));
}

// The look-up comes before the searches, so its 503 ends the run with one look-up, no search and
// no rank in any row.
TEST_F(KeywordScanRunsTest, AFailedAppLookUpShowsInRedAndScansNoKeyword)
{
    itunes.failWith(503);
    show();
    selectAll();
    view->startBulkScan();
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() == Shown::error; }));
    EXPECT_TRUE(itunes.searches().isEmpty());
    EXPECT_EQ(itunes.lookups().size(), 1);
    EXPECT_TRUE(status().text().startsWith(QStringLiteral("Lookup failed: "))) << status().text().toStdString();
    EXPECT_EQ(status().toolTipText(), status().text());  // whole, whatever the two lines show
    EXPECT_FALSE(status().retryButton()->isVisible());
    for (int row = 0; row < view->model().rowCount(); ++row)
        EXPECT_EQ(view->model().index(row, KeywordTableModel::rank).data().toString(), QStringLiteral("—")) << row;
    testsupport::shoot(view.get(), QStringLiteral("keywords-scan-error.png"));
}

TEST_F(KeywordScanRunsTest, AStartWhileAnotherScanHoldsTheAppSaysItWaitsThenRuns)
{
    show();
    // As the daily auto-scan would, another scanner holds the app.
    auto other = std::make_optional<AppScanSlots::Slot>(app);
    // Were the slot refused, nothing would hold the app and the scan below would have nothing to
    // wait for.
    ASSERT_FALSE(other->refused());
    view->startScanAll();
    ASSERT_TRUE(waitUntil([&] { return status().shown() == Shown::progress; }));
    // The wait stands alone, never in a term's place with a count that has not begun.
    EXPECT_EQ(status().text(), QStringLiteral("Waiting for another scan of this app…"));
    EXPECT_EQ(status().toolTipText(), QStringLiteral("Waiting for another scan of this app…"));
    EXPECT_TRUE(itunes.lookups().isEmpty());

    // Destroying the slot frees the app, and the waiting run goes on by itself, without a second
    // start.
    other.reset();
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() == Shown::scanned; }));
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 3"));
}

// The run must outlive the view that started it: the second show() puts up a new screen, which has
// to pick up the progress and later the outcome.
TEST_F(KeywordScanRunsTest, AScreenBuiltAgainMidRunShowsItsProgressAndOutcome)
{
    itunes.server().setLatency(std::chrono::milliseconds(200));
    show();
    view->startScanAll();
    ASSERT_TRUE(waitUntil([&] { return status().shown() == Shown::progress; }));
    show();  // the workspace was left and entered again
    ASSERT_TRUE(waitUntil([&] { return status().shown() == Shown::progress; }));
    // Just the prefix is compared, as the run may have reached any step by now.
    EXPECT_TRUE(status().text().startsWith(QStringLiteral("Scanning "))) << status().text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return ended() && status().shown() == Shown::scanned; }));
    EXPECT_EQ(status().text(), QStringLiteral("Scanned 3"));
}

TEST(ScanStatusTextsTest, TheProgressLineNamesTheTermOrTheWaitAlone)
{
    using Running = KeywordScanPhase::Running;
    // The values in Running are the finished count, the total, the term and the waiting flag. With
    // the flag set the counts are dropped: {0, 12, none, true} gives the waiting text without
    // "0/12".
    const struct {
        Running running;
        const char* text;
        const char* toolTip;
    } cases[] = {
        {Running{2, 5, QStringLiteral("journal")}, "Scanning 'journal' 2/5", "Scanning 'journal' (2 of 5)"},
        {Running{0, 5, std::nullopt}, "Scanning 0/5", "Scanning 0 of 5"},
        {Running{0, 3, QStringLiteral("Resolving app…")}, "Scanning 'Resolving app…' 0/3",
         "Scanning 'Resolving app…' (0 of 3)"},
        {Running{0, 12, std::nullopt, true}, "Waiting for another scan of this app…",
         "Waiting for another scan of this app…"},
    };
    for (const auto& c : cases) {
        // The texts hold "…", which Latin-1 lacks, so they are read as UTF-8.
        EXPECT_EQ(ScanStatusIndicator::progressText(c.running), QString::fromUtf8(c.text));
        EXPECT_EQ(ScanStatusIndicator::progressToolTip(c.running), QString::fromUtf8(c.toolTip));
    }
}

} // namespace
