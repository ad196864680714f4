// The user's own texts with an "&" in them (an app name, a keyword term, a tag, a locale's fields, a panel's
// headline, the store's app titles): every workspace, the sheets of the frame, of the tools, of the AI actions and
// of the keywords screen show no control whose title loses its "&" to a keyboard mnemonic.
#include "app/OneAppProgramTest.h"
#include "app/root/RootController.h"
#include "keywords/suggestions/views/SuggestionsSheet.h"
#include "keywords/views/KeywordSelectionBar.h"
#include "keywords/views/KeywordsView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/LostAmpersands.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::openedBy;
using testsupport::settle;
using testsupport::waitUntil;

// The same term is seeded as a tracked keyword and is the search the fake store answers, so the
// suggestions sheet opened for that keyword has titles to show.
const QString kTerm = QStringLiteral("r&b radio");
const QString kTag = QStringLiteral("R&B");
// What the user's texts and the store's titles below have in common: each holds one of these, "&" and all.
const QStringList kTyped{QStringLiteral("R&B"), QStringLiteral("Soul & Funk")};

// Seeds one app whose own texts hold an "&" wherever the user can type one, and offers helpers
// that open a window, check it and put it away again. An ASSERT inside a helper returns from that
// helper alone, so a sheet that does not open is reported and the test goes on to the next one.
class UserAmpersandTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        // Set before start() below, so that the program finds the fake store's origin in its
        // environment from its first moment.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        // Term and country match the Keyword seeded below, and each title holds one of kTyped, so
        // a check box made from a title can be checked for its "&".
        itunes.setSearchResults(kTerm, QStringLiteral("us"),
                                QJsonArray{fake::FakeItunes::searchResult(701, QStringLiteral("R&B Hits")),
                                           fake::FakeItunes::searchResult(702, QStringLiteral("Soul & Funk"))});
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* app = seedApp(seed, QStringLiteral("R&B Radio"), QStringLiteral("com.example.rnb"));
        app->setAppBrief(QStringLiteral("R&B & soul stations, offline."));
        // Two locales, so that the sheets which compare or list locales have more than one to work
        // with.
        for (const char* code : {"en-US", "de-DE"}) {
            seed.insert(std::make_unique<Localization>(
                    QString::fromLatin1(code), QStringLiteral("R&B Radio"), QStringLiteral("R&B & Soul"),
                    QStringLiteral("r&b,soul"), QStringLiteral("Every R&B station."), QStringLiteral("R&B, live."),
                    QStringLiteral("Now with R&B charts."), std::nullopt, std::nullopt,
                    QDateTime::currentDateTimeUtc()))
                ->setApp(app);
        }
        seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), 0))
            ->setHeadline(QStringLiteral("R&B, all day"));
        seed.insert(std::make_unique<Keyword>(kTerm, QStringLiteral("us"), QStringList{kTag}, QStringLiteral("R&B notes"),
                                              false, QDateTime::currentDateTimeUtc()))
            ->setApp(app);
        // Saved before the container is moved into start(). The test fetches its keyword again
        // from the running program's context instead of keeping a pointer from here.
        seed.save();
        start(std::move(container), QSize(1440, 900));
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left behind would reach the
        // tests that run after this one.
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        OneAppProgramTest::TearDown();
    }

    // Checks `shown` (a window, a sheet) and closes it when it is not the main window.
    void expectEveryAmpersand(QWidget* shown, const QString& name)
    {
        ASSERT_NE(shown, nullptr) << name.toStdString() << " did not open";
        // Counts what was looked at, whether or not it passes. A window that did not open has
        // already returned above and is not counted, which is what the total at the test's end
        // relies on.
        ++checked;
        const QStringList lost = testsupport::lostAmpersands(*shown, kTyped);
        EXPECT_TRUE(lost.isEmpty()) << name.toStdString() << ":\n" << lost.join(u'\n').toStdString();
        // The main window stays open, since each later step works in it.
        if (shown == window)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(shown))
            dialog->reject();
        else
            shown->close();
        // Lets the closing take effect before the next step looks for a newly opened window.
        settle();
    }
    template <class Button>
    Button* shownButton(const char* name) const
    {
        // The member hides the free function of the same name, so the namespace has to be spelled
        // out.
        return testsupport::shownButton<Button>(*window, name);
    }
    void click(QAbstractButton* button, const QString& name)
    {
        // Checked before the lambda below uses the button. A missing button and a button that
        // opens nothing thus fail with different messages.
        ASSERT_NE(button, nullptr) << name.toStdString();
        expectEveryAmpersand(openedBy([button] { EXPECT_TRUE(testsupport::click(button)); }), name);
    }
    // Shows a section of Research ("tracked", "discover", "competitors").
    void showResearch(const char* section)
    {
        // The view is switched and settled first, because only a button that is shown can be found
        // and clicked.
        root->nav().setActiveView(AppView::research);
        settle();
        // "tracked" gives "trackedSectionButton". The joined string is a temporary that lives
        // until the call has returned, so its c_str() must not be kept any longer.
        auto* button = shownButton<QToolButton>((std::string(section) + "SectionButton").c_str());
        ASSERT_NE(button, nullptr) << section;
        ASSERT_TRUE(testsupport::click(button)) << section;
        settle();
    }

    fake::FakeItunes itunes;
    // How many windows and sheets expectEveryAmpersand() was really given to look at.
    int checked = 0;
};

TEST_F(UserAmpersandTest, NoControlOfAnyWorkspaceOrSheetLosesTheUsersAmpersand)
{
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        settle();
        expectEveryAmpersand(window, QStringLiteral("workspace-") + appview::rawValue(view));
    }
    // The walk above sees Research only with the section it happens to open on, so each section is
    // shown and checked by itself.
    for (const char* section : {"tracked", "discover", "competitors"}) {
        showResearch(section);
        expectEveryAmpersand(window, QStringLiteral("research-") + QString::fromLatin1(section));
    }

    auto* frame = window->findChild<WorkspaceFrameView*>();
    for (FrameSheet sheet : {FrameSheet::createVersion, FrameSheet::addLocale, FrameSheet::bulkURLs,
                             FrameSheet::activityLog, FrameSheet::snapshots, FrameSheet::compare,
                             FrameSheet::competitors, FrameSheet::lint, FrameSheet::platformCapabilities}) {
        // A sheet that does not open is passed over here and does not fail by itself; only the
        // count at the end notices when too many are missing. The name carries the enum's number,
        // as in "sheet-0".
        if (QWidget* shown = openedBy([&] { frame->controller().presentSheet(sheet); }))
            expectEveryAmpersand(shown, QStringLiteral("sheet-%1").arg(int(sheet)));
    }
    for (const char* tool : {"compareLocales", "consistencyCheck", "snapshots", "quickURLs", "competitors",
                             "keywordCountryScan", "keywordDensity"}) {
        // "snapshots" gives "snapshotsToolAction". The action is triggered directly, so no menu
        // has to be opened. Unlike an ASSERT in a helper, the one below ends the whole test.
        auto* action = window->findChild<QAction*>(QString::fromLatin1(tool) + QStringLiteral("ToolAction"));
        ASSERT_NE(action, nullptr) << tool;
        expectEveryAmpersand(openedBy([action] { action->trigger(); }), QStringLiteral("tool-") + QString::fromLatin1(tool));
    }

    // Each of the next buttons belongs to a workspace that has to be on screen before the button
    // can be found.
    root->nav().setActiveView(AppView::markets);
    settle();
    click(shownButton<QPushButton>("generateButton"), QStringLiteral("generate-listing"));
    root->nav().setActiveView(AppView::previews);
    settle();
    click(shownButton<QPushButton>("translateButton"), QStringLiteral("panel-translation"));

    showResearch("discover");
    click(shownButton<QPushButton>("openDiscoveryButton"), QStringLiteral("keyword-discovery"));
    click(shownButton<QPushButton>("openBatchesButton"), QStringLiteral("keyword-batches"));
    showResearch("tracked");
    auto* keywords = window->findChild<KeywordsView*>();
    ASSERT_NE(keywords, nullptr);
    Keyword* seed = root->context().fetchFirst<Keyword>(field("term") == kTerm);
    ASSERT_NE(seed, nullptr);
    // The store's titles for the term, each a suggestion with its own check box.
    QWidget* suggestions = openedBy([&] { keywords->openSuggestions(seed); });
    ASSERT_NE(suggestions, nullptr);
    auto* sheet = qobject_cast<SuggestionsSheet*>(suggestions);
    // Both conditions are needed: a sheet that is not loading may still have an empty list, and
    // without suggestions there are no check boxes to check. A failed cast ends the test here
    // before the sheet is used.
    ASSERT_TRUE(sheet && waitUntil([&] { return !sheet->isLoading() && !sheet->suggestions().isEmpty(); }));
    settle();
    // This also closes the sheet, so the inspector opened next is not confused with it.
    expectEveryAmpersand(sheet, QStringLiteral("seed-suggestions"));
    expectEveryAmpersand(openedBy([&] { keywords->openInspector(seed); }), QStringLiteral("keyword-inspector"));
    // The selection bar's tag popover offers the app's tags.
    keywords->table()->selectAll();
    // The selection has to be taken in before the bar that acts on it is asked for its popover.
    settle();
    ASSERT_NE(keywords->selectionBar(), nullptr);
    expectEveryAmpersand(openedBy([&] { keywords->selectionBar()->openTagPopover(); }, QString(), true),
                         QStringLiteral("tag-popover"));
    // Keeps the test from passing because little was opened. Beyond one check for each view there
    // are 3 sections, 7 tools, 4 sheets opened by buttons and 3 from the keywords screen, 17 in
    // all, plus up to 9 frame sheets. More than 20 therefore needs at least 4 of those 9 when all
    // the others open.
    EXPECT_GT(checked, int(std::size(appview::kAll)) + 20);
}

} // namespace
