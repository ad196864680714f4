#include "keywords/suggestions/views/KeywordSuggestionBatchSheet.h"

#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using fake::FakeItunes;
using testsupport::PromptFixture;
using testsupport::waitUntil;
using Sheet = KeywordSuggestionBatchSheet;

QJsonArray titles(const QStringList& names)
{
    return FakeItunes::titledResults(names);
}

class KeywordSuggestionBatchSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        app = PromptFixture::addBareApp(ctx());
    }
    void TearDown() override
    {
        sheet.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    Keyword* track(const QString& term, const QString& country = QStringLiteral("us"))
    {
        Keyword* keyword = PromptFixture::addKeyword(ctx(), app, term, country, false);
        ctx().save();
        return keyword;
    }
    void open()
    {
        sheet = std::make_unique<Sheet>(*app, ctx());
        sheet->show();
        ASSERT_TRUE(sheet->service());
    }
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QCheckBox* check(const QString& term) const
    {
        for (QCheckBox* box : sheet->findChildren<QCheckBox*>(QStringLiteral("suggestionCheck"))) {
            if (box->property("term").toString() == term)
                return box;
        }
        return nullptr;
    }
    QString footer() const
    {
        auto* result = sheet->findChild<SymbolTextLabel*>(QStringLiteral("addResultLine"));
        return result->isVisible() ? result->text() : sheet->findChild<QLabel*>(QStringLiteral("footerCount"))->text();
    }
    Keyword* find(const QString& term, const QString& country = QStringLiteral("us")) const
    {
        for (Keyword* keyword : app->keywords()) {
            if (keyword->term() == term && keyword->country() == country)
                return keyword;
        }
        return nullptr;
    }
    // Three seeds whose titles give tide (twice), chart, moon, surf, report and their pairs.
    void threeSeeds()
    {
        for (const char* seed : {"alpha", "beta", "gamma"})
            track(QString::fromLatin1(seed));
        itunes.setSearchResults(QStringLiteral("alpha"), QStringLiteral("us"), titles({"Tide Chart"}));
        itunes.setSearchResults(QStringLiteral("beta"), QStringLiteral("us"), titles({"Tide Moon"}));
        itunes.setSearchResults(QStringLiteral("gamma"), QStringLiteral("us"), titles({"Surf Report"}));
    }
    // A seed whose titles give four candidates that all class as Easy Win; beta ranks the app second.
    void fourCandidates()
    {
        track(QStringLiteral("seed"));
        itunes.setSearchResults(QStringLiteral("seed"), QStringLiteral("us"), titles({"Alpha", "Bravo", "Charlie", "Delta"}));
        for (const char* term : {"alpha", "bravo", "charlie", "delta"}) {
            QJsonArray results = FakeItunes::resultsClassedAs(QString::fromLatin1(term), KeywordTarget::easyWin);
            if (QLatin1String(term) == QLatin1String("bravo"))
                results.insert(1, FakeItunes::searchResult(4242, QStringLiteral("Bare")));
            itunes.setSearchResults(QString::fromLatin1(term), QStringLiteral("us"), results);
        }
    }
    bool autoPhaseIs(auto kind) const { return std::holds_alternative<decltype(kind)>(sheet->service()->autoPhase()); }

    FakeItunes itunes;
    AppRecord* app = nullptr;
    std::unique_ptr<Sheet> sheet;
};

TEST_F(KeywordSuggestionBatchSheetTest, AManualBatchShowsItsProgressThenTheSuggestionsAndAddsTheNewPicks)
{
    threeSeeds();
    open();
    EXPECT_EQ(sheet->progressText(),
              QStringLiteral("We'll aggregate candidate keywords from the top apps ranking for your 3 tracked terms in US."));
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("Fetch suggestions"));
    itunes.server().setLatency(std::chrono::milliseconds(150));
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([this] { return sheet->progressText() == QStringLiteral("Scanning 'beta' 1/3…"); }));
    EXPECT_FALSE(button("actionButton")->isEnabled());
    EXPECT_FALSE(sheet->findChild<QComboBox*>(QStringLiteral("countryPicker"))->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return sheet->hasLoaded() && sheet->progressText() == QStringLiteral("8 candidates"); }));
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("Refresh"));
    auto* tide = check(QStringLiteral("tide"));
    ASSERT_NE(tide, nullptr);
    EXPECT_EQ(tide->parentWidget()->findChild<QLabel*>(QStringLiteral("scoreChip"))->text(), QStringLiteral("×2"));
    EXPECT_EQ(tide->parentWidget()->findChild<QLabel*>(QStringLiteral("scoreChip"))->toolTip(),
              QStringLiteral("Seen across 2 seed keywords: alpha, beta"));
    EXPECT_EQ(check(QStringLiteral("chart"))->parentWidget()->findChild<QLabel*>(QStringLiteral("scoreChip")), nullptr);
    testsupport::shoot(sheet.get(), QStringLiteral("suggestion-batch-manual.png"));

    // Tracked meanwhile, in another case: skipped, and the only pick left ticked.
    track(QStringLiteral("Moon"));
    for (const char* term : {"tide", "chart", "moon"})
        ASSERT_TRUE(testsupport::click(check(QString::fromLatin1(term))));
    EXPECT_EQ(footer(), QStringLiteral("3 selected"));
    EXPECT_EQ(button("addButton")->text(), QStringLiteral("Add 3 to keywords"));
    ASSERT_TRUE(testsupport::click(button("addButton")));
    EXPECT_EQ(footer(), QStringLiteral("Added 2. 1 already tracked in US."));
    EXPECT_EQ(sheet->selected(), QSet<QString>{QStringLiteral("moon")});
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_NE(find(QStringLiteral("tide")), nullptr);
    ASSERT_NE(find(QStringLiteral("chart")), nullptr);
    EXPECT_EQ(find(QStringLiteral("moon")), nullptr);
    EXPECT_FALSE(ctx().hasChanges());

    // Changing the selection clears the report; an add with nothing skipped closes the sheet.
    ASSERT_TRUE(testsupport::click(check(QStringLiteral("moon"))));
    ASSERT_TRUE(testsupport::click(check(QStringLiteral("surf"))));
    EXPECT_EQ(footer(), QStringLiteral("1 selected"));
    ASSERT_TRUE(testsupport::click(button("addButton")));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_NE(find(QStringLiteral("surf")), nullptr);
}

// Seeds as long as the keyword field holds (names once taken from a search): a row that names them keeps within
// the sheet at its narrowest, their summary ending in "…" and whole in its tooltip.
TEST_F(KeywordSuggestionBatchSheetTest, RowsNamingLongSeedsStayInsideTheSheet)
{
    const QString tide = QStringLiteral("Tide ") + QString(95, u'w');
    const QString surf = QStringLiteral("Surf ") + QString(95, u'v');
    for (const QString& seed : {tide, surf}) {
        track(seed);
        itunes.setSearchResults(seed, QStringLiteral("us"), titles({"Sea Chart"}));
    }
    open();
    sheet->resize(sheet->minimumSize());
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([this] { return sheet->hasLoaded() && check(QStringLiteral("sea chart")); }));
    testsupport::shoot(sheet.get(), QStringLiteral("suggestion-batch-long-seeds.png"));
    EXPECT_LE(sheet->minimumSizeHint().width(), sheet->minimumWidth());
    QWidget* row = check(QStringLiteral("sea chart"))->parentWidget();
    auto* sources = row->findChild<QLabel*>(QStringLiteral("sourcesSummary"));
    EXPECT_EQ(sources->toolTip(), Qt::convertFromPlainText(surf + QStringLiteral(", ") + tide, Qt::WhiteSpaceNormal));
    const QRect inSheet(sources->mapTo(sheet.get(), QPoint(0, 0)), sources->size());
    EXPECT_TRUE(sheet->rect().contains(inSheet)) << inSheet.right() << " in " << sheet->width();
}

TEST_F(KeywordSuggestionBatchSheetTest, AutoFindLooksTheAppUpAndAddsCandidatesAsTheyCome)
{
    fourCandidates();
    open();
    sheet->setMode(Sheet::Mode::autoResearch);
    sheet->findChild<QSpinBox*>(QStringLiteral("targetCountStepper"))->setValue(4);
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("Auto-find 4"));
    auto* error = sheet->findChild<ErrorLine*>(QStringLiteral("trackIdError"));

    itunes.failWith(500);
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([&] { return sheet->autoTrackIdError().has_value(); }));
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("iTunes lookup failed: "))) << error->text().toStdString();
    itunes.clearFailure();
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([&] { return sheet->autoTrackIdError() && !error->text().startsWith(QStringLiteral("iTunes")); }));
    EXPECT_EQ(error->text(), QStringLiteral("Couldn't find this app on iTunes for country 'us'. Try a different country "
                                            "or add a keyword manually first."));
    EXPECT_TRUE(autoPhaseIs(SuggestionAutoPhase::Idle{}));

    itunes.addApp(QStringLiteral("com.example.bare"), QStringLiteral("us"), {4242, QStringLiteral("Bare"), {}, {}, {}});
    itunes.server().setLatency(std::chrono::milliseconds(120));
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([&] { return sheet->service()->autoAccepted().size() >= 2 && sheet->isAutoRunning(); }));
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(sheet->autoTrackId(), 4242);
    EXPECT_EQ(app->itunesTrackId(), std::nullopt);  // the record is left as it was
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(button("addButton")->text(), QStringLiteral("Add as they come"));
    testsupport::shoot(sheet.get(), QStringLiteral("suggestion-batch-auto-running.png"));
    const qsizetype early = sheet->service()->autoAccepted().size();
    ASSERT_TRUE(testsupport::click(button("addButton")));
    EXPECT_TRUE(sheet->isVisible());
    Keyword* alpha = find(QStringLiteral("alpha"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(alpha->metrics(), nullptr);
    EXPECT_EQ(alpha->metrics()->source(), QStringLiteral("itunes-search-heuristic"));
    EXPECT_TRUE(alpha->ranks().isEmpty());
    Keyword* bravo = find(QStringLiteral("bravo"));
    ASSERT_NE(bravo, nullptr);
    ASSERT_EQ(bravo->ranks().size(), 1);
    EXPECT_EQ(bravo->ranks().first()->position(), 2);
    EXPECT_EQ(bravo->ranks().first()->topAppsJSON(), QStringLiteral("[]"));

    ASSERT_TRUE(waitUntil([&] { return autoPhaseIs(SuggestionAutoPhase::Done{}); }));
    ASSERT_TRUE(waitUntil([&] { return sheet->progressText() == QStringLiteral("Done — 4 accepted from 4 candidates."); }));
    EXPECT_EQ(button("addButton")->text(), QStringLiteral("Add 4 to keywords"));
    ASSERT_TRUE(testsupport::click(button("addButton")));
    EXPECT_EQ(footer(), QStringLiteral("Added %1. %2 already tracked in US.").arg(4 - early).arg(early));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_NE(find(QStringLiteral("delta")), nullptr);
}

// Closing while a candidate's scan is under way ends auto-find: the scan is aborted, no search follows it and
// nothing is added. A manual batch started after it goes on once its sheet is gone.
TEST_F(KeywordSuggestionBatchSheetTest, ClosingCancelsAutoFindButNotAManualBatch)
{
    fourCandidates();
    app->setItunesTrackId(4242);
    ctx().save();
    // The first candidate's scan never answers, so the close always finds it on the wire. An answered scan would
    // leave it to the clock whether the aborted request reached the fake before or after the log was cleared.
    QObject hanging;
    bool scanning = false;
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &hanging,
                     [&](const fake::RecordedRequest& request) {
                         if (request.queryValue(QStringLiteral("term")) != QLatin1String("alpha"))
                             return;
                         scanning = true;
                         itunes.server().script(fake::Reply::hangs());
                     });
    open();
    sheet->setMode(Sheet::Mode::autoResearch);
    itunes.server().setLatency(std::chrono::milliseconds(120));
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([&] { return scanning; }));
    ASSERT_TRUE(testsupport::click(button("closeButton")));
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(waitUntil([&] { return autoPhaseIs(SuggestionAutoPhase::Cancelled{}); }));
    ASSERT_TRUE(testsupport::waitFor(
        "the scan's connection to close", [&] { return !itunes.server().abandoned().isEmpty(); },
        [&] { return QStringLiteral("%1 searches, none abandoned").arg(itunes.searches().size()); }));
    EXPECT_EQ(itunes.server().abandoned().first().queryValue(QStringLiteral("term")), QStringLiteral("alpha"));
    EXPECT_EQ(itunes.searches().size(), 2);  // the title search and the scan that was aborted
    EXPECT_EQ(find(QStringLiteral("alpha")), nullptr);  // nothing accepted is added by closing

    // A manual batch goes on after its sheet is gone, and no longer reaches it.
    itunes.server().clearRequests();
    sheet->show();
    sheet->setMode(Sheet::Mode::manual);
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    QPointer<KeywordSuggestionBatchService> service = sheet->service();
    sheet.reset();
    ASSERT_TRUE(waitUntil([&] { return service.isNull(); }));
    ASSERT_EQ(itunes.searches().size(), 1);
    EXPECT_EQ(itunes.searches().first().queryValue(QStringLiteral("term")), QStringLiteral("seed"));
}

// Cancel ends auto-find at once, whether it waits for a title search or for a candidate's scan: the search under
// way is aborted (its connection closes) and the run ends as cancelled, with nothing accepted.
TEST_F(KeywordSuggestionBatchSheetTest, CancelEndsAutoFindAtOnceAbortingTheSearchUnderWay)
{
    fourCandidates();
    app->setItunesTrackId(4242);
    ctx().save();
    const struct {
        const char* name;
        QString term;  // the search that never answers
        QString line;
    } cases[] = {
        {"a title search", QStringLiteral("seed"), QStringLiteral("Cancelled — 0 accepted from 0 candidates.")},
        {"a candidate's scan", QStringLiteral("alpha"), QStringLiteral("Cancelled — 0 accepted from 1 candidates.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype abandoned = itunes.server().abandoned().size();
        QObject hanging;
        bool asked = false;
        QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &hanging,
                         [&](const fake::RecordedRequest& request) {
                             if (request.queryValue(QStringLiteral("term")) != c.term)
                                 return;
                             asked = true;
                             itunes.server().script(fake::Reply::hangs());
                         });
        open();
        sheet->setMode(Sheet::Mode::autoResearch);
        ASSERT_TRUE(testsupport::click(button("actionButton")));
        ASSERT_TRUE(waitUntil([&] { return asked; }));
        ASSERT_EQ(button("actionButton")->text(), QStringLiteral("Cancel"));

        ASSERT_TRUE(testsupport::click(button("actionButton")));
        EXPECT_TRUE(testsupport::waitFor(
            "the cancelled line",
            [&] { return sheet->progressText() == c.line; },
            [this] { return sheet->progressText(); }));
        ASSERT_TRUE(testsupport::waitFor(
            "the search's connection to close", [&] { return itunes.server().abandoned().size() == abandoned + 1; },
            [&] { return QStringLiteral("%1 abandoned").arg(itunes.server().abandoned().size() - abandoned); }));
        EXPECT_EQ(itunes.server().abandoned().last().queryValue(QStringLiteral("term")), c.term);
        EXPECT_TRUE(sheet->service()->autoAccepted().isEmpty());
    }
}

TEST_F(KeywordSuggestionBatchSheetTest, AcceptedCandidatesAreCheckedInTheirOwnStorefrontAfterTheCountryChanged)
{
    fourCandidates();
    app->setItunesTrackId(4242);
    ctx().save();
    open();
    sheet->setMode(Sheet::Mode::autoResearch);
    ASSERT_TRUE(testsupport::click(button("actionButton")));
    ASSERT_TRUE(waitUntil([&] { return autoPhaseIs(SuggestionAutoPhase::Done{}) && !sheet->isBusy(); }));
    ASSERT_EQ(sheet->service()->autoAccepted().size(), 4);

    // The run scanned us; bravo is tracked there meanwhile, and the sheet now shows gb.
    track(QStringLiteral("Bravo"));
    auto* picker = sheet->findChild<QComboBox*>(QStringLiteral("countryPicker"));
    picker->setCurrentIndex(picker->findData(QStringLiteral("gb")));
    emit picker->activated(picker->currentIndex());
    ASSERT_EQ(sheet->country(), QStringLiteral("gb"));
    ASSERT_TRUE(testsupport::click(button("addButton")));
    EXPECT_EQ(footer(), QStringLiteral("Added 3. 1 already tracked in GB."));
    EXPECT_EQ(find(QStringLiteral("bravo")), nullptr);  // not a second copy of Bravo in us
    for (const char* term : {"alpha", "charlie", "delta"})
        EXPECT_NE(find(QString::fromLatin1(term)), nullptr) << term;
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(KeywordSuggestionBatchSheetTest, TheCountryComesFromSettingsElseFromTheFirstKeyword)
{
    track(QStringLiteral("uhr"), QStringLiteral("ch"));
    auto settings = std::make_unique<AppSettings>();
    settings->setDefaultCountry(QStringLiteral("de"));
    AppSettings* row = ctx().insert(std::move(settings));
    ctx().save();
    open();
    auto* picker = sheet->findChild<QComboBox*>(QStringLiteral("countryPicker"));
    EXPECT_EQ(sheet->country(), QStringLiteral("de"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("🇩🇪 Germany"));
    EXPECT_EQ(picker->count(), 36);
    sheet.reset();

    row->setDefaultCountry(QString());
    ctx().save();
    open();
    EXPECT_EQ(sheet->country(), QStringLiteral("ch"));
    picker = sheet->findChild<QComboBox*>(QStringLiteral("countryPicker"));
    EXPECT_EQ(picker->count(), 37);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("ch — current"));
    EXPECT_EQ(picker->currentIndex(), 0);
}

TEST_F(KeywordSuggestionBatchSheetTest, WithoutSeedsNothingCanStart)
{
    track(QStringLiteral("tide"));
    open();
    sheet->setScope(Sheet::Scope::favoritesOnly);
    EXPECT_EQ(sheet->progressText(), QStringLiteral("No tracked keywords yet"));
    EXPECT_FALSE(button("actionButton")->isEnabled());
    sheet->setMode(Sheet::Mode::autoResearch);
    EXPECT_FALSE(button("actionButton")->isEnabled());
    EXPECT_FALSE(button("addButton")->isEnabled());
}

} // namespace
