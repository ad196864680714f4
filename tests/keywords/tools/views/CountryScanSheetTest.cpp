#include "keywords/tools/views/CountryScanSheet.h"

#include "keywords/engine/EngineFixture.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/NetworkIdle.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/widgets/ErrorLine.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

class CountryScanSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        app = addApp(ctx(), QStringLiteral("Notes"));
    }
    void TearDown() override
    {
        sheet.reset();
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    CountryScanSheet& open()
    {
        ctx().save();
        sheet = std::make_unique<CountryScanSheet>(*app, ctx());
        sheet->show();
        QCoreApplication::processEvents();
        return *sheet;
    }
    template <typename W>
    W* find(const QString& name) const { return sheet->findChild<W*>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(QString::fromLatin1(name)); }
    // A button's title as shown, its "&&" read as one "&".
    QString title(const char* name) const { return button(name)->text().replace(QStringLiteral("&&"), QStringLiteral("&")); }
    QString summary() const { return find<QLabel>(QStringLiteral("scanSummaryLabel"))->text(); }

    fake::FakeItunes itunes;
    AppRecord* app = nullptr;
    std::unique_ptr<CountryScanSheet> sheet;
};

TEST_F(CountryScanSheetTest, TheSelectionStartsFromTheTrackedCountriesAndThePresetsAddOrRemoveTheirGroup)
{
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true);
    addKeyword(ctx(), app, QStringLiteral("editor"), QStringLiteral("DE"), true);
    addKeyword(ctx(), app, QStringLiteral("lens"), QStringLiteral("xx"));
    open();
    EXPECT_EQ(sheet->selectedCountries(), (QSet<QString>{"de", "xx"}));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("deCountryBox"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("usCountryBox"))->isChecked());
    // The flag is Germany's own, not the white flag of a bare code.
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("deCountryBox"))->text().startsWith(QStringLiteral("\U0001F1E9\U0001F1EA")));
    // The unlisted code has no box but counts.
    EXPECT_EQ(summary(), QStringLiteral("2 keywords × 2 countries = 4 scans · ~6s"));

    auto* eu = button("EUPresetButton");
    EXPECT_EQ(eu->toolTip(), QStringLiteral("Click to add these 14 countries to the selection."));
    ASSERT_TRUE(testsupport::click(eu));
    EXPECT_EQ(sheet->selectedCountries().size(), 15);
    EXPECT_EQ(eu->toolTip(), QStringLiteral("Click to remove these 14 countries from the selection."));
    ASSERT_TRUE(testsupport::click(eu));
    EXPECT_EQ(sheet->selectedCountries(), QSet<QString>{"xx"});

    ASSERT_TRUE(testsupport::click(button("selectAllCountriesButton")));
    EXPECT_EQ(sheet->selectedCountries().size(), 41);
    EXPECT_FALSE(sheet->selectedCountries().contains(QStringLiteral("xx")));
    EXPECT_EQ(button("selectAllCountriesButton")->toolTip(), QStringLiteral("Select every country in the list (41 total)"));
    ASSERT_TRUE(testsupport::click(button("selectNoCountriesButton")));
    EXPECT_TRUE(sheet->selectedCountries().isEmpty());
    EXPECT_FALSE(button("selectNoCountriesButton")->isEnabled());
    EXPECT_FALSE(button("cloneAndScanButton")->isEnabled());
    EXPECT_EQ(button("cloneAndScanButton")->toolTip(),
              QStringLiteral("Pick at least one country in the grid above to start scanning."));

    // Favourites only without a favourite: nothing to seed.
    ASSERT_TRUE(testsupport::click(find<QCheckBox>(QStringLiteral("frCountryBox"))));
    EXPECT_EQ(sheet->selectedCountries(), QSet<QString>{"fr"});
    for (Keyword* keyword : app->keywords())
        keyword->setIsFavorite(false);
    ctx().save();
    ASSERT_TRUE(waitUntil([this] { return !button("cloneAndScanButton")->isEnabled(); }));
    EXPECT_EQ(button("cloneAndScanButton")->toolTip(),
              QStringLiteral("Add at least one keyword to your tracked list before scanning."));
    sheet->setScope(countryscan::Scope::allKeywords);
    EXPECT_EQ(summary(), QStringLiteral("3 keywords × 1 country = 3 scans · ~5s"));
    EXPECT_TRUE(button("cloneAndScanButton")->isEnabled());
}

TEST_F(CountryScanSheetTest, ARunThatScansEveryPairClosesTheSheet)
{
    itunes.addApp(QStringLiteral("com.example.notes"), QStringLiteral("de"), {999, QStringLiteral("Notes"), {}, {}, {}});
    itunes.setSearchResults(QStringLiteral("photo"), QStringLiteral("de"), fake::FakeItunes::titledResults({"Photo Lab"}));
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true);
    open();
    sheet->setSelectedCountries({"de", "fr"});
    ASSERT_TRUE(testsupport::click(button("cloneAndScanButton")));
    ASSERT_TRUE(sheet->isRunning());
    EXPECT_EQ(button("cloneAndScanButton")->text(), QStringLiteral("Running…"));
    EXPECT_FALSE(button("cloneAndScanButton")->isEnabled());
    EXPECT_EQ(title("closeButton"), QStringLiteral("Cancel & close"));
    EXPECT_TRUE(button("stopButton")->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("scanProgressCaption"))->text(), QStringLiteral("Scanning 'photo · DE' — 0/2"));
    testsupport::shoot(sheet.get(), QStringLiteral("country-scan-running.png"));
    ASSERT_TRUE(waitUntil([this] { return !sheet->isVisible(); }));
    EXPECT_EQ(sheet->run()->state(), CountryScanRun::State::finished);
    EXPECT_EQ(app->keywords().size(), 3);
    EXPECT_EQ(itunes.searches().size(), 2);
}

TEST_F(CountryScanSheetTest, TheCaptionShowsATermHoldingAPlaceholderSignAsTyped)
{
    addKeyword(ctx(), app, QStringLiteral("50%2 off"), QStringLiteral("us"), true);
    open();
    sheet->setSelectedCountries({"de", "fr"});
    ASSERT_TRUE(testsupport::click(button("cloneAndScanButton")));
    ASSERT_TRUE(sheet->isRunning());
    EXPECT_EQ(find<QLabel>(QStringLiteral("scanProgressCaption"))->text(),
              QStringLiteral("Scanning '50%2 off · DE' — 0/2"));
    ASSERT_TRUE(testsupport::click(button("stopButton")));
    EXPECT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
}

// Cancel & close ends the run where it stands: the sheet closes at once, the search under way is abandoned, and the
// German keyword made for it goes again, so nothing of the pair is stored; France is never started.
TEST_F(CountryScanSheetTest, CancelAndCloseClosesAtOnceAndLeavesNothingOfThePairUnderWay)
{
    itunes.addApp(QStringLiteral("com.example.notes"), QStringLiteral("de"), {999, QStringLiteral("Notes"), {}, {}, {}});
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true);
    open();
    sheet->setSelectedCountries({"de", "fr"});
    // Escape while the German search is out.
    bool closedWhileRunning = false;
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, sheet.get(),
                     [&](const fake::RecordedRequest& request) {
                         if (request.path != QStringLiteral("/search") || !sheet->isVisible())
                             return;
                         QTest::keyClick(sheet.get(), Qt::Key_Escape);
                         closedWhileRunning = !sheet->isVisible() && sheet->run()->isRunning();
                     });
    ASSERT_TRUE(testsupport::click(button("cloneAndScanButton")));
    const std::weak_ptr<CountryScanRun> run = sheet->run()->shared_from_this();
    ASSERT_TRUE(waitUntil([this] { return !sheet->isVisible(); }));
    EXPECT_TRUE(closedWhileRunning);  // at once, the pair still under way
    sheet.reset();
    ASSERT_TRUE(waitUntil([&] { return run.expired(); }));
    EXPECT_EQ(itunes.searches().size(), 1);
    ASSERT_EQ(app->keywords().size(), 1);
    EXPECT_EQ(app->keywords().first()->country(), QStringLiteral("us"));
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(CountryScanSheetTest, AFailedLookUpShowsItsMessageAndLeavesTheSheetOpen)
{
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true);
    open();
    sheet->setSelectedCountries({"de"});
    ASSERT_TRUE(testsupport::click(button("cloneAndScanButton")));
    ASSERT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
    EXPECT_TRUE(sheet->isVisible());
    auto* error = find<ErrorLine>(QStringLiteral("scanErrorLabel"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Could not find this app on iTunes (com.example.notes in de)."));
    EXPECT_EQ(title("cloneAndScanButton"), QStringLiteral("Clone & scan"));
    EXPECT_TRUE(button("cloneAndScanButton")->isEnabled());
    EXPECT_EQ(button("closeButton")->text(), QStringLiteral("Close"));
    EXPECT_FALSE(button("stopButton")->isVisible());
}

// The grid's columns follow the sheet's width, each between 190 and 260 wide; it used to keep three.
TEST_F(CountryScanSheetTest, TheCountryGridsColumnsFollowTheWidth)
{
    open();
    for (const int width : {560, 1400}) {
        SCOPED_TRACE(width);
        sheet->resize(width, 700);
        QCoreApplication::processEvents();
        QWidget* grid = find<QWidget>(QStringLiteral("countryGrid"));
        ASSERT_TRUE(grid);
        const int inner = grid->width() - 32;
        const int columns = (inner + 6) / (190 + 6);
        QSet<int> xs;
        for (QCheckBox* box : grid->findChildren<QCheckBox*>()) {
            QWidget* cell = box->parentWidget();
            EXPECT_GE(cell->width(), 190);
            EXPECT_LE(cell->width(), 260);
            xs.insert(cell->x());
        }
        EXPECT_EQ(xs.size(), columns);
    }
}

} // namespace
