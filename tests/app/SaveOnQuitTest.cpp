#include "app/AppFixture.h"
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/notices/SaveFailureBanner.h"
#include "editor/views/TextFieldWithCounter.h"
#include "model/ModelContainer.h"
#include "model/store/Database.h"
#include "nav/Autosave.h"
#include "platform/update/UpdaterController.h"
#include "support/AccessibilityEvents.h"
#include "support/AllSaid.h"
#include "support/Click.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>


namespace {

using testsupport::runUntilQuit;
using testsupport::waitUntil;

// The program's own start and end around typed text: the application object over the store in this test's
// data folder, its windows, and a field input bound to a locale.
class SaveOnQuitTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        qunsetenv(UpdaterController::kFeedVariable);
        start();
        AppRecord* record = apptest::addApp(context(), QStringLiteral("Recipes"), QStringLiteral("com.example.r"));
        locale = apptest::addLocale(context(), record, QStringLiteral("de-DE"));
        context().save();
    }
    void TearDown() override
    {
        app.reset();
        IsolatedTest::TearDown();
    }
    void start()
    {
        auto container = makeModelContainer();
        database = &container->database();
        app = std::make_unique<QuorvixApp>(std::move(container));
    }
    ModelContext& context() { return app->modelContext(); }
    void refuseSaves()
    {
        database->exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN SELECT "
                                      "RAISE(ABORT, 'disk full'); END"));
    }
    QAction* quitAction(MainWindow* window) { return window->findChild<QAction*>(QStringLiteral("quitAction")); }
    QLineEdit* titleField(MainWindow* window)
    {
        auto* field = new TextFieldWithCounter(QStringLiteral("Title"),
                                               TextBinding::listingText(*locale, ListingField::title), 30, {},
                                               {}, window);
        field->show();
        return field->lineEdit();
    }

    std::unique_ptr<QuorvixApp> app;
    Database* database = nullptr;
    Localization* locale = nullptr;
};

TEST_F(SaveOnQuitTest, TypedTextIsThereAfterQuittingAndStartingAgain)
{
    MainWindow* window = app->openMainWindow();
    QLineEdit* title = titleField(window);
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" neu"));
    ASSERT_TRUE(context().hasChanges());

    // Quit Quorvix from its menu, as the user does, well before typing has been still for long.
    quitAction(window)->trigger();
    EXPECT_EQ(runUntilQuit(), 0);
    EXPECT_FALSE(context().hasChanges());

    app.reset();
    start();
    const QList<Localization*> stored = context().fetch<Localization>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->title(), QStringLiteral("Title de-DE neu"));
}

TEST_F(SaveOnQuitTest, AFailedSaveIsShownAndTheLastWindowStaysOpenOnce)
{
    MainWindow* window = app->openMainWindow();
    SaveFailureBanner* banner = window->saveFailureBanner();
    EXPECT_FALSE(banner->isVisible());
    refuseSaves();
    QTest::keyClicks(titleField(window), QStringLiteral("!"));
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }, std::chrono::seconds(20)));  // typing stopped
    EXPECT_TRUE(banner->text().contains(QStringLiteral("Couldn't save your changes:"))) << banner->text().toStdString();
    EXPECT_TRUE(banner->text().contains(QStringLiteral("disk full")));
    EXPECT_TRUE(context().hasChanges());

    // Quitting would lose the edit: the last window stays open and says so.
    quitAction(window)->trigger();
    EXPECT_EQ(runUntilQuit([&] { return banner->text().contains(QStringLiteral("Close the window again")); }), -1);
    EXPECT_TRUE(window->isVisible());

    database->exec(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(testsupport::click(banner->findChild<QPushButton*>(QStringLiteral("saveRetryButton"))));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(context().hasChanges());

    refuseSaves();
    locale->setSubtitle(QStringLiteral("Neu"));
    MainWindow* second = app->openMainWindow();
    EXPECT_TRUE(second->close());  // another window stays open: nothing is lost yet
    EXPECT_TRUE(second->saveFailureBanner() != banner);
    // The last window: closing it would end the program, and lose the edit; it stays, and says so.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(runUntilQuit([&] { return banner->text().contains(QStringLiteral("Close the window again")); }), -1);
    EXPECT_TRUE(window->isVisible());
    // Asked twice: the user chose to go.
    window->close();
    EXPECT_EQ(runUntilQuit(), 0);
}

// A failed save comes by itself, wherever the person is: a screen reader is told it as an alert, with what is kept;
// once, though every window shows it.
TEST_F(SaveOnQuitTest, AFailedSaveIsSaidOnceToAScreenReader)
{
    const testsupport::AccessibilityOn accessibility;
    MainWindow* window = app->openMainWindow();
    MainWindow* second = app->openMainWindow();
    const testsupport::AccessibilityEvents reader;
    refuseSaves();
    locale->setSubtitle(QStringLiteral("Neu"));
    EXPECT_FALSE(app->autosave().saveNow());
    SaveFailureBanner* banner = window->saveFailureBanner();
    ASSERT_TRUE(banner->isVisible());
    ASSERT_TRUE(second->saveFailureBanner()->isVisible());
    ASSERT_TRUE(testsupport::allSaid(reader, *window));
    QStringList said;
    for (const testsupport::AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert)) {
        if (event.object == banner || event.object == second->saveFailureBanner())
            said.append(event.name);
    }
    EXPECT_EQ(said, QStringList{banner->text()});
    EXPECT_TRUE(banner->text().contains(QStringLiteral("disk full")));
    EXPECT_TRUE(banner->text().contains(QStringLiteral("Your changes are kept")));
}

} // namespace
