// Every tab of the settings window and every workspace of the main window, for an app of either store, in the
// running program with listings in several scripts and an app whose name the windows set apart with isolates: each
// control a person works is named for a screen reader, no name or description carries an isolate or markup, Tab
// walks the controls in the order they are drawn, each control shows the focus Tab gives it and shows whole where
// Tab gave it, at the windows' least size too, and each cell a mouse edits opens by the keyboard. (The sheets are
// walked with the same checks where every sheet is opened, the popovers where every popover is opened.)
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
#include "support/CellEditProblems.h"
#include "support/FakeGoogle.h"
#include "support/FakeOpenRouter.h"
#include "support/FocusInSight.h"
#include "support/FocusRingProblems.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QDialog>
#include <QSet>
#include <QSize>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

struct SeededListing {
    const char* locale;
    const char* title;
    const char* subtitle;
    const char* description;
};

// Latin, Japanese and Arabic (right to left); the German title is the English one, which the audit flags. Five, so
// that the markets rail shows its filter.
const SeededListing kSeededListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline", "Know every tide of every harbour, offline."},
    {"de-DE", "Tide Tables", "Hoch- und Niedrigwasser", "Jede Tide jedes Hafens, auch offline."},
    {"ja", "潮見表", "満潮と干潮をオフラインで", "すべての港の潮をオフラインで確認できます。"},
    {"ar-SA", "جداول المد والجزر", "المد والجزر دون اتصال", "اعرف كل مد وجزر في كل ميناء دون اتصال."},
    {"fr-FR", "Tables des marées", "Pleine et basse mer, hors ligne", "Chaque marée de chaque port, hors ligne."},
};

class WindowsByKeyboardAndReaderTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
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
        // An app of the other store, with its listings in two languages.
        google.addApp(playPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Harbour")),
                                    fake::FakeGoogle::listing(QStringLiteral("de-DE"), QStringLiteral("Hafen"))});
        AppRecord* harbour = seed.insert(std::make_unique<AppRecord>(
            playPackage, playPackage, QStringLiteral("Harbour"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
            Storefront::playStore, std::optional<QString>(playPackage), QDateTime::currentDateTimeUtc()));
        for (const auto& [locale, title] : {std::pair{"en-US", "Harbour"}, std::pair{"de-DE", "Hafen"}}) {
            auto* playListing = seed.insert(std::make_unique<Localization>(
                QString::fromLatin1(locale), QString::fromLatin1(title), QString(), QString(),
                QStringLiteral("Every harbour, offline."), QString(), QString(), std::nullopt, std::nullopt,
                QDateTime::currentDateTimeUtc()));
            playListing->setApp(harbour);
            playListing->markSynced();
        }
        // A third app, for which the sidebar shows its filter.
        const QString quay = asc.addApp(QStringLiteral("Quay Charts"), QStringLiteral("com.example.quay"));
        seed.insert(std::make_unique<AppRecord>(quay, QStringLiteral("com.example.quay"), QStringLiteral("Quay Charts"),
                                                QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        seed.save();
        // Two snapshots, so the snapshots sheet lists rows.
        const QDateTime morning = QDateTime::currentDateTimeUtc().addSecs(-3600);
        SnapshotManager::capture(*tides, QStringLiteral("Before launch"), seed, morning);
        SnapshotManager::capture(*tides, QStringLiteral("After launch"), seed, morning.addSecs(600));
        start(std::move(container), windowSize());
    }
    // The main window's size; an empty one stands for its least.
    virtual QSize windowSize() const { return QSize(1280, 800); }

    // Checks the shown window `shown`, named `name` in a failure.
    static void expectReadableInOrder(QWidget* shown, const QString& name)
    {
        const QStringList unread = testsupport::accessibilityProblems(*shown);
        EXPECT_TRUE(unread.isEmpty()) << name.toStdString() << ":\n" << unread.join(u'\n').toStdString();
        const QStringList unordered = testsupport::tabOrderProblems(*shown);
        EXPECT_TRUE(unordered.isEmpty()) << name.toStdString() << ":\n" << unordered.join(u'\n').toStdString();
    }
    static void close(QWidget* shown) { testsupport::closeShown(shown); }

    // Calls `look` with each workspace of the app of either store, and each section of one that shows one at a
    // time, shown and settled.
    void forEachWorkspace(const std::function<void(const QString& name)>& look)
    {
        for (const QString& id : {appId, playPackage}) {
            root->openApp(root->context().fetchFirst<AppRecord>(field("ascId") == id));
            for (AppView view : appview::kAll) {
                root->nav().setActiveView(view);
                testsupport::settle();
                const QString name = id + u' ' + appview::rawValue(view);
                look(name);
                QStringList sections;
                for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                    if (button->isVisible() && button->objectName().endsWith(QLatin1String("SectionButton")))
                        sections.append(button->objectName());
                }
                for (const QString& section : std::as_const(sections)) {
                    auto* button = testsupport::shownButton<QAbstractButton>(*window, section.toLatin1().constData());
                    ASSERT_NE(button, nullptr) << section.toStdString();
                    button->click();
                    testsupport::settle();
                    look(name + u' ' + section);
                }
            }
        }
    }

    fake::FakeGoogle google;
    const QString playPackage = QStringLiteral("com.example.harbour");

    // Every tab of the settings window and every workspace, walked with `look`, which returns its problems; each
    // problem named by where it was found. The settings window at its least when the main window is.
    QStringList problemsEverywhere(const std::function<QStringList(QWidget& shown)>& look)
    {
        QStringList problems;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        forEachWorkspace([&](const QString& name) {
            for (const QString& problem : look(*window))
                problems.append(name + QStringLiteral(": ") + problem);
        });
        for (SettingsTab tab : settingstab::allCases()) {
            QWidget* shown =
                testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
            EXPECT_NE(shown, nullptr) << settingstab::rawValue(tab).toStdString();
            if (!shown)
                continue;
            if (windowSize().isEmpty()) {
                shown->resize(1, 1);  // held at its least by its layout
                testsupport::settle();
            }
            shown->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
            for (const QString& problem : look(*shown))
                problems.append(QStringLiteral("settings tab %1: ").arg(settingstab::rawValue(tab)) + problem);
            close(shown);
        }
        return problems;
    }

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

// Every workspace of either store's app, and every section of one that shows one section at a time (Research's),
// as its switcher finds them.
TEST_F(WindowsByKeyboardAndReaderTest, EveryWorkspaceIsTabbedInDrawnOrderAndShowsTheFocus)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    int screens = 0;
    forEachWorkspace([&](const QString& name) {
        ++screens;
        expectTabbedInOrderWithRings(name);
    });
    EXPECT_GE(screens, 2 * int(std::size(appview::kAll)));
}

// The main window and the settings window at a laptop's size and at their least, where most pages scroll.
class WindowsAtEverySizeByKeyboardTest : public WindowsByKeyboardAndReaderTest,
                                         public ::testing::WithParamInterface<QSize> {
protected:
    QSize windowSize() const override { return GetParam(); }
};

// Tab round each window, twice (a page scrolled on the first round is still scrolled when Tab comes back into it from
// outside): each control it gives the focus to shows whole, inside every page, list and pane it is in and inside
// the window.
TEST_P(WindowsAtEverySizeByKeyboardTest, TheFocusStaysInSightInEveryWindow)
{
    const QStringList problems = problemsEverywhere(testsupport::focusOutOfSightProblems);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join(u'\n').toStdString();
}

// Every cell a mouse can edit, in every list and table of every window, opens by the keyboard too, and Escape
// leaves it as it was.
TEST_P(WindowsAtEverySizeByKeyboardTest, EveryCellAMouseEditsOpensByTheKeyboard)
{
    const QStringList problems = problemsEverywhere(testsupport::cellEditProblems);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowsAtEverySizeByKeyboardTest, ::testing::Values(QSize(1280, 800), QSize()),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return info.param.isEmpty() ? std::string("Least") : std::string("Laptop");
                         });

// The window itself sets the app's name apart with isolates (the sidebar's row, the header) and writes its tooltips
// as markup: on every workspace of either store's app, every control is named, and no name or description a screen
// reader gets carries an isolate or markup.
TEST_F(WindowsByKeyboardAndReaderTest, EveryWorkspaceIsReadAsShown)
{
    QStringList problems;
    int screens = 0;
    forEachWorkspace([&](const QString& name) {
        ++screens;
        for (const QString& problem : testsupport::accessibilityProblems(*window))
            problems.append(name + QStringLiteral(": ") + problem);
    });
    EXPECT_GE(screens, 2 * int(std::size(appview::kAll)));
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join(u'\n').toStdString();
}

// Controls that show no text of their own beside a label, or a placeholder that is an example rather than a name,
// are called what their label says.
TEST_F(WindowsByKeyboardAndReaderTest, ControlsAreCalledWhatTheirLabelsSay)
{
    struct Case {
        AppView view;
        const char* section;  // the section of Research shown, or none
        const char* control;
        QString name;
    };
    const Case cases[] = {
        {AppView::markets, nullptr, "collapseButton", QStringLiteral("Collapse tracked keywords for English (United States)")},
        {AppView::research, "trackedSectionButton", "keywordSearchEdit", QStringLiteral("Search term, note, or tag")},
        {AppView::research, "trackedSectionButton", "newKeywordField", QStringLiteral("Add keyword…")},
        {AppView::releases, nullptr, "sourceText", QStringLiteral("Release notes")},
        {AppView::previews, nullptr, "headlineField", QStringLiteral("Headline")},
        {AppView::previews, nullptr, "subheadlineField", QStringLiteral("Subheadline")},
        {AppView::previews, nullptr, "backgroundHexField", QStringLiteral("Background")},
        {AppView::previews, nullptr, "textHexField", QStringLiteral("Text")},
    };
    for (const Case& c : cases) {
        root->nav().setActiveView(c.view);
        testsupport::settle();
        if (c.section) {
            auto* section = testsupport::shownButton<QAbstractButton>(*window, c.section);
            ASSERT_NE(section, nullptr) << c.section;
            section->click();
            testsupport::settle();
        }
        auto* control = testsupport::shownButton<QWidget>(*window, c.control);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), c.name) << c.control;
    }
}

} // namespace
