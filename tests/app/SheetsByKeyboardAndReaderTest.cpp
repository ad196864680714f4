// Every sheet of the frame, the sheets the AI actions and the tools open, and every tab of the settings window, in the
// running program with listings in several scripts and an app whose name the windows set apart with isolates: each
// control a person works is named for a screen reader, no name or description carries an isolate, and Tab walks
// the controls in the order they are drawn.
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "nav/FrameSheet.h"
#include "nav/OpenSettings.h"
#include "review/SnapshotManager.h"
#include "settings/SettingsTab.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include <chrono>

#include <gtest/gtest.h>

namespace {

struct SeededListing {
    const char* locale;
    const char* title;
    const char* subtitle;
    const char* description;
};

// Latin, Japanese and Arabic (right to left); the German title is the English one, which the audit flags.
const SeededListing kSeededListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline", "Know every tide of every harbour, offline."},
    {"de-DE", "Tide Tables", "Hoch- und Niedrigwasser", "Jede Tide jedes Hafens, auch offline."},
    {"ja", "潮見表", "満潮と干潮をオフラインで", "すべての港の潮をオフラインで確認できます。"},
    {"ar-SA", "جداول المد والجزر", "المد والجزر دون اتصال", "اعرف كل مد وجزر في كل ميناء دون اتصال."},
};

class SheetsByKeyboardAndReaderTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        openRouter.setCatalogue(fake::FakeOpenRouter::syntheticCatalogue(12));
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        tides->setAppBrief(QStringLiteral("Tide times for sailors and anglers, offline."));
        for (const SeededListing& l : kSeededListings) {
            auto* listing = seed.insert(std::make_unique<Localization>(
                QString::fromUtf8(l.locale), QString::fromUtf8(l.title), QString::fromUtf8(l.subtitle), QString(),
                QString::fromUtf8(l.description), QString(), QString(), std::nullopt, std::nullopt,
                QDateTime::currentDateTimeUtc()));
            listing->setApp(tides);
            listing->markSynced();
        }
        // An edit not yet pushed, for the review before a push; panels, for their translation; an event, for the log.
        tides->localizations().first()->setSubtitle(QStringLiteral("Every tide, offline"));
        for (int panel = 0; panel < 2; ++panel)
            seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel))
                ->setHeadline(QStringLiteral("Every tide, offline"));
        seed.insert(std::make_unique<ActivityEvent>(ActivityType::push, appId, QStringLiteral("Pushed 2 locales"),
                                                    QString(), ActivitySeverity::info,
                                                    QDateTime::currentDateTimeUtc()));
        seed.insert(std::make_unique<Keyword>(QStringLiteral("tide tables"), QStringLiteral("us"),
                                              QStringList{QStringLiteral("brand")}, QString(), false,
                                              QDateTime::currentDateTimeUtc()))
            ->setApp(tides);
        seed.save();
        // Two snapshots, so the snapshots sheet lists rows.
        const QDateTime morning = QDateTime::currentDateTimeUtc().addSecs(-3600);
        SnapshotManager::capture(*tides, QStringLiteral("Before launch"), seed, morning);
        SnapshotManager::capture(*tides, QStringLiteral("After launch"), seed, morning.addSecs(600));
        start(std::move(container), QSize(1280, 800));
    }

    // Checks the shown window `shown`, named `name` in a failure.
    static void expectReadableInOrder(QWidget* shown, const QString& name)
    {
        const QStringList unread = testsupport::accessibilityProblems(*shown);
        EXPECT_TRUE(unread.isEmpty()) << name.toStdString() << ":\n" << unread.join(u'\n').toStdString();
        const QStringList unordered = testsupport::tabOrderProblems(*shown);
        EXPECT_TRUE(unordered.isEmpty()) << name.toStdString() << ":\n" << unordered.join(u'\n').toStdString();
    }
    static void close(QWidget* shown)
    {
        if (auto* dialog = qobject_cast<QDialog*>(shown))
            dialog->reject();
        else
            shown->close();
        testsupport::settle();
    }
    template <class Button>
    Button* awaitButton(const char* name) const
    {
        Button* found = nullptr;
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return (found = testsupport::shownButton<Button>(*window, name)) != nullptr; }))
            << name;
        return found;
    }
    // Opens the sheet a click on `button` presents and checks it; when `inner` names a class of button in the sheet,
    // the sheet that one presents in turn too.
    void checkSheetOf(QAbstractButton* button, const QString& name, const char* inner = nullptr)
    {
        ASSERT_NE(button, nullptr) << name.toStdString();
        QWidget* shown = testsupport::openedBy([button] { EXPECT_TRUE(testsupport::click(button)); });
        ASSERT_NE(shown, nullptr) << name.toStdString() << " did not open";
        expectReadableInOrder(shown, name);
        if (inner) {
            QAbstractButton* innerButton = nullptr;
            for (QAbstractButton* candidate : shown->findChildren<QAbstractButton*>()) {
                if (candidate->inherits(inner))
                    innerButton = candidate;
            }
            ASSERT_NE(innerButton, nullptr) << name.toStdString() << " has no " << inner;
            QWidget* innerShown
                = testsupport::openedBy([innerButton] { EXPECT_TRUE(testsupport::click(innerButton)); });
            ASSERT_NE(innerShown, nullptr) << inner << " did not open";
            testsupport::waitUntil([innerShown] {  // what it loads has come
                const QWidget* loading = innerShown->findChild<QWidget*>(QStringLiteral("loadingRow"));
                return !loading || !loading->isVisible();
            }, std::chrono::seconds(3));
            testsupport::settle();
            expectReadableInOrder(innerShown, name + u'-' + QString::fromLatin1(inner));
            close(innerShown);
        }
        close(shown);
    }
    // Shows a section of Research ("tracked", "discover", "competitors") with a click on its button.
    void showResearchSection(const char* section)
    {
        root->nav().setActiveView(AppView::research);
        const std::string name = std::string(section) + "SectionButton";
        ASSERT_TRUE(testsupport::click(awaitButton<QToolButton>(name.c_str()))) << section;
        testsupport::settle();
    }
};

TEST_F(SheetsByKeyboardAndReaderTest, EveryFrameSheet)
{
    auto* page = window->findChild<WorkspaceFrameView*>();
    ASSERT_NE(page, nullptr);
    int opened = 0;
    for (int kind = int(FrameSheet::createVersion); kind <= int(FrameSheet::platformCapabilities); ++kind) {
        const auto sheet = FrameSheet(kind);
        QWidget* shown = testsupport::openedBy([&] { page->controller().presentSheet(sheet); });
        if (!shown)
            continue;  // a sheet the frame does not offer for this app
        ++opened;
        expectReadableInOrder(shown, QStringLiteral("frame sheet %1").arg(kind));
        close(shown);
    }
    EXPECT_GE(opened, 8);
}

TEST_F(SheetsByKeyboardAndReaderTest, EverySheetOfAnAIAction)
{
    root->nav().setActiveView(AppView::markets);
    checkSheetOf(awaitButton<QPushButton>("generateButton"), QStringLiteral("generate listing"), "ModelPicker");
    if (!testsupport::shownButton<QToolButton>(*window, "autoOptimizeButton")) {
        QWidget* header = window->findChild<QWidget*>(QStringLiteral("localeSection_en-US"))->findChild<QWidget*>(
            QStringLiteral("header"));
        ASSERT_TRUE(testsupport::click(header, {}, QPoint(8, header->height() / 2)));
        testsupport::settle();
    }
    checkSheetOf(awaitButton<QToolButton>("autoOptimizeButton"), QStringLiteral("keyword optimizer"));
    ASSERT_NO_FATAL_FAILURE(showResearchSection("discover"));
    checkSheetOf(awaitButton<QPushButton>("openDiscoveryButton"), QStringLiteral("keyword discovery"), "ModelPicker");
    checkSheetOf(awaitButton<QPushButton>("openBatchesButton"), QStringLiteral("keyword batches"));
    root->nav().setActiveView(AppView::previews);
    checkSheetOf(awaitButton<QPushButton>("translateButton"), QStringLiteral("panel translation"));
}

TEST_F(SheetsByKeyboardAndReaderTest, EveryToolSheet)
{
    for (const char* tool : {"compareLocales", "consistencyCheck", "snapshots", "quickURLs", "competitors",
                             "keywordCountryScan", "keywordDensity"}) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(tool) + QStringLiteral("ToolAction"));
        ASSERT_NE(action, nullptr) << tool;
        QWidget* shown = testsupport::openedBy([action] { action->trigger(); });
        ASSERT_NE(shown, nullptr) << tool << " did not open";
        expectReadableInOrder(shown, QStringLiteral("tool %1").arg(QString::fromLatin1(tool)));
        close(shown);
    }
}

TEST_F(SheetsByKeyboardAndReaderTest, EverySettingsTab)
{
    for (SettingsTab tab : settingstab::allCases()) {
        QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr) << settingstab::rawValue(tab).toStdString();
        expectReadableInOrder(shown, QStringLiteral("settings tab %1").arg(settingstab::rawValue(tab)));
        close(shown);
    }
}

// The window itself sets the app's name apart with isolates (the sidebar's row, the header): on every workspace, no
// name or description a screen reader gets carries one.
TEST_F(SheetsByKeyboardAndReaderTest, NoWorkspaceReadsOutAnIsolate)
{
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        testsupport::settle();
        QStringList isolates = testsupport::accessibilityProblems(*window);
        isolates.removeIf([](const QString& problem) { return !problem.contains(QLatin1String("isolate")); });
        EXPECT_TRUE(isolates.isEmpty()) << appview::rawValue(view).toStdString() << ":\n"
                                        << isolates.join(u'\n').toStdString();
    }
}

} // namespace
