// Every tab of the settings window and every workspace of the main window, in the running program with listings in
// several scripts and an app whose name the windows set apart with isolates: each control a person works in the
// settings is named for a screen reader, no name or description carries an isolate, Tab walks the controls in the
// order they are drawn, and each control shows the focus Tab gives it. (The sheets are walked with the same checks
// where every sheet is opened.)
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "model/records/TopAppSnapshot.h"
#include "nav/AppNavigationModel.h"
#include "nav/OpenSettings.h"
#include "review/SnapshotManager.h"
#include "settings/SettingsTab.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/FocusRingProblems.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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

class WindowsByKeyboardAndReaderTest : public OneAppProgramTest {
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
            // A link, so that its field's row shows the button that opens it.
            listing->setSupportUrl(QStringLiteral("https://example.com/tides/help"));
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
        auto* keyword = seed.insert(std::make_unique<Keyword>(QStringLiteral("tide tables"), QStringLiteral("us"),
                                                              QStringList{QStringLiteral("brand")}, QString(), false,
                                                              QDateTime::currentDateTimeUtc()));
        keyword->setApp(tides);
        // A scan whose top apps Research lists as competitors.
        const QList<TopAppSnapshot> topApps{{101, QStringLiteral("Harbour Tides"), QStringLiteral("Salt"), std::nullopt},
                                            {102, QStringLiteral("Tide Clock"), QStringLiteral("Quay"), std::nullopt}};
        seed.insert(std::make_unique<KeywordRank>(QDateTime::currentDateTimeUtc(), 4,
                                                  TopAppSnapshot::encodeList(topApps)))
            ->setKeyword(keyword);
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
    static void close(QWidget* shown) { testsupport::closeShown(shown); }
    // Tab round the main window as it shows now, named `name` in a failure.
    void expectTabbedInOrderWithRings(const QString& name)
    {
        const QStringList unordered = testsupport::tabOrderProblems(*window);
        EXPECT_TRUE(unordered.isEmpty()) << name.toStdString() << ":\n" << unordered.join(u'\n').toStdString();
        const QStringList unmarked = testsupport::focusRingProblems(*window);
        EXPECT_TRUE(unmarked.isEmpty()) << name.toStdString() << ":\n" << unmarked.join(u'\n').toStdString();
    }
};

TEST_F(WindowsByKeyboardAndReaderTest, EverySettingsTab)
{
    for (SettingsTab tab : settingstab::allCases()) {
        QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr) << settingstab::rawValue(tab).toStdString();
        expectReadableInOrder(shown, QStringLiteral("settings tab %1").arg(settingstab::rawValue(tab)));
        const QStringList unmarked = testsupport::focusRingProblems(*shown);
        EXPECT_TRUE(unmarked.isEmpty()) << settingstab::rawValue(tab).toStdString() << ":\n"
                                        << unmarked.join(u'\n').toStdString();
        close(shown);
    }
}

// Every workspace, and every section of one that shows one section at a time (Research's), as its switcher
// finds them.
TEST_F(WindowsByKeyboardAndReaderTest, EveryWorkspaceIsTabbedInDrawnOrderAndShowsTheFocus)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QRegularExpression sectionButton(QStringLiteral("SectionButton$"));
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        testsupport::settle();
        const QString name = appview::rawValue(view);
        QList<QPointer<QAbstractButton>> sections;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>(sectionButton)) {
            if (button->isVisible())
                sections.append(button);
        }
        if (sections.isEmpty())
            expectTabbedInOrderWithRings(name);
        for (const QPointer<QAbstractButton>& section : std::as_const(sections)) {
            ASSERT_TRUE(section && testsupport::click(section)) << name.toStdString();
            testsupport::settle();
            expectTabbedInOrderWithRings(name + u' ' + section->objectName());
        }
    }
}

// The window itself sets the app's name apart with isolates (the sidebar's row, the header): on every workspace, no
// name or description a screen reader gets carries one.
TEST_F(WindowsByKeyboardAndReaderTest, NoWorkspaceReadsOutAnIsolate)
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
