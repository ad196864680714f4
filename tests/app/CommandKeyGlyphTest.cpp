// A keyboard here has no command key: no screen that names a shortcut draws the ⌘ sign, neither as a character
// nor as the symbol of that key.
#include "app/MainWindow.h"
#include "app/RootFixture.h"
#include "app/palette/views/CommandPaletteView.h"
#include "app/palette/views/PaletteEmptyState.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "nav/AppNavigationModel.h"
#include "onboarding/views/GettingStartedSheet.h"
#include "onboarding/views/KeyboardShortcutsSheet.h"
#include "platform/update/UpdaterController.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"
#include "support/DrawnText.h"
#include "support/QStringPrinter.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class CommandKeyGlyphTest : public apptest::RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        updater = std::make_unique<UpdaterController>(&network, QUrl(), QStringLiteral("1.0"));
    }
    void TearDown() override
    {
        if (window) {
            EXPECT_TRUE(waitUntil([this] { return !root()->controller().isRefreshing(); }));
            // The first app's frame, shown at start, pulls that app.
            EXPECT_TRUE(waitUntil([this] {
                return !root()->workspaceFrame() || !root()->workspaceFrame()->controller().isBusy();
            }));
        }
        window.reset();
        updater.reset();
        RootTest::TearDown();
    }
    MainWindow& open()
    {
        window = std::make_unique<MainWindow>(ctx(), *updater);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    RootView* root() const { return window->findChild<RootView*>("rootView"); }
    // Every drawn text of `shown` that holds the sign, as "where: text".
    static QStringList withCommandSign(const QWidget& shown)
    {
        const QChar sign(0x2318);
        const QString symbol = testsupport::drawn::symbolText(QStringLiteral("command"));
        QStringList found;
        for (const testsupport::Drawn& d : testsupport::drawnTexts(&shown)) {
            if (d.text.contains(sign) || d.text.contains(symbol))
                found << d.where + QStringLiteral(": ") + d.text;
        }
        return found;
    }

    QNetworkAccessManager network;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CommandKeyGlyphTest, TheWelcomeScreenAndTheMenusDrawNoCommandSign)
{
    open();
    ASSERT_EQ(root()->shownState(), detail::State::onboarding);
    EXPECT_EQ(withCommandSign(*window), QStringList());
}

TEST_F(CommandKeyGlyphTest, TheSidebarHintThePlaceholderTheTourTheSheetAndThePaletteDrawNoCommandSign)
{
    storeAscCredentials();
    QList<AppRecord*> apps;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        apps << apptest::addApp(ctx(), name, QStringLiteral("com.example.") + QString::fromLatin1(name).toLower());
    open();
    AppNavigationModel& nav = root()->controller().nav();
    nav.setSelectedAppId(std::nullopt);
    ASSERT_EQ(root()->shownState(), detail::State::selectApp);
    ASSERT_TRUE(waitUntil([this] { return window->findChild<QWidget*>("paletteHint")->isVisible(); }));
    // The placeholder is built afresh for each state; the one of an earlier state may wait for deletion.
    const QList<QWidget*> jumps = window->findChildren<QWidget*>("jumpButton");
    ASSERT_TRUE(std::any_of(jumps.begin(), jumps.end(), [](const QWidget* b) { return b->isVisible(); }));
    EXPECT_EQ(withCommandSign(*window), QStringList());

    GettingStartedSheet tour(window.get());
    tour.show();
    EXPECT_EQ(withCommandSign(tour), QStringList());
    KeyboardShortcutsSheet sheet(window.get());
    sheet.show();
    EXPECT_EQ(withCommandSign(sheet), QStringList());
    CommandPaletteView palette(apps, nav, window.get());
    palette.show();
    EXPECT_EQ(withCommandSign(palette), QStringList());
    QTest::keyClicks(palette.findChild<QLineEdit*>("searchField"), QStringLiteral("zzqx"));
    ASSERT_TRUE(waitUntil([&] { return palette.findChild<PaletteEmptyState*>()->isVisible(); }));
    EXPECT_EQ(withCommandSign(palette), QStringList());
}

} // namespace
