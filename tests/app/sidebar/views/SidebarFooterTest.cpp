#include "app/sidebar/views/SidebarFooter.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/ShownText.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "ui/content/MinuteTick.h"
#include "ui/widgets/SymbolLabel.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class SidebarFooterTest : public testsupport::IsolatedTest {
protected:
    void TearDown() override
    {
        footer.reset();
        IsolatedTest::TearDown();
    }
    SidebarFooter& render(const SidebarFooter::Inputs& inputs)
    {
        if (!footer) {
            footer = std::make_unique<SidebarFooter>();
            footer->resize(260, 220);
            footer->show();
        }
        footer->render(inputs);
        return *footer;
    }
    template <typename T>
    T* child(const char* name) const
    {
        return footer->findChild<T*>(QString::fromLatin1(name));
    }
    QString lastSyncText() const
    {
        auto* label = child<QLabel>("lastSyncLabel");
        return label ? label->text() : QString();
    }

    std::unique_ptr<SidebarFooter> footer;
};

TEST_F(SidebarFooterTest, TheStatusFollowsThePull)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    render({SyncStatus::running(10, 40), now.addSecs(-60), true, false});
    ASSERT_TRUE(child<QProgressBar>("syncProgressBar"));
    EXPECT_EQ(child<QProgressBar>("syncProgressBar")->value(), 10);
    EXPECT_EQ(child<QProgressBar>("syncProgressBar")->maximum(), 40);
    EXPECT_EQ(child<QLabel>("syncCountLabel")->text(), "10/40 apps");
    EXPECT_FALSE(child<QWidget>("lastSyncLine"));  // hidden while a pull runs
    EXPECT_FALSE(child<QPushButton>("refreshButton"));
    const QPointer<QProgressBar> bar = child<QProgressBar>("syncProgressBar");
    render({SyncStatus::running(11, 40), now.addSecs(-60), true, false});
    EXPECT_EQ(child<QProgressBar>("syncProgressBar"), bar);  // the next app moves the same bar
    EXPECT_EQ(bar->value(), 11);
    EXPECT_EQ(child<QLabel>("syncCountLabel")->text(), "11/40 apps");

    render({SyncStatus::listingApps(), std::nullopt, true, false});
    EXPECT_EQ(child<QLabel>("pullingAppsLabel")->text(), "Pulling apps…");

    render({SyncStatus::error(QStringLiteral("Network: timed out")), std::nullopt, true, false});
    ASSERT_TRUE(child<QPushButton>("retryButton"));
    EXPECT_EQ(child<QPushButton>("retryButton")->toolTip(), "Retry the failed sync");
    EXPECT_EQ(apptest::shownToolTip(child<SymbolLabel>("syncErrorSymbol")->toolTip()), "Network: timed out");
    EXPECT_EQ(child<SymbolLabel>("syncErrorSymbol")->role(), ColorRole::Red);
    EXPECT_EQ(lastSyncText(), "Never synced");

    render({SyncStatus::finished(), now.addSecs(-120), true, true});
    auto* refresh = child<QPushButton>("refreshButton");
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(refresh->text(), "Refresh");
    EXPECT_TRUE(lastSyncText().startsWith("Last sync: 2 min"));
    QSignalSpy asked(footer.get(), &SidebarFooter::refreshRequested);
    ASSERT_TRUE(testsupport::click(refresh));
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(SidebarFooterTest, AServerMessageInTheErrorTipIsNeverReadAsMarkup)
{
    const QString message = QStringLiteral("HTTP 500: <b>Internal</b> error <img src=\"x\"> & more");
    render({SyncStatus::error(message), std::nullopt, true, false});
    EXPECT_EQ(apptest::shownToolTip(child<SymbolLabel>("syncErrorSymbol")->toolTip()), message);
}

TEST_F(SidebarFooterTest, StalenessAndCredentialsShapeTheLastSyncLine)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    render({SyncStatus::finished(), now.addSecs(-700), true, false});
    EXPECT_TRUE(child<SymbolLabel>("staleSymbol"));
    EXPECT_TRUE(child<QWidget>("lastSyncLine")->toolTip().startsWith("Data may be stale — last successful ASC pull at"));
    render({SyncStatus::finished(), now.addSecs(-60), true, false});
    EXPECT_FALSE(child<SymbolLabel>("staleSymbol"));
    EXPECT_TRUE(child<QWidget>("lastSyncLine")->toolTip().startsWith("Last successful ASC pull at"));

    // Only a Google Play key: no line at all, and the Refresh tooltip says what it refreshes.
    render({SyncStatus::idle(), std::nullopt, false, true});
    EXPECT_FALSE(child<QWidget>("lastSyncLine"));
    EXPECT_EQ(child<QPushButton>("refreshButton")->toolTip(), "Refresh every registered Google Play listing");

    render({SyncStatus::idle(), std::nullopt, false, false});
    EXPECT_TRUE(child<QPushButton>("refreshButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>("refreshButton")->toolTip(), "Connect a store in Settings → Credentials first");
}

TEST_F(SidebarFooterTest, TheLastSyncLineKeepsUpWithTheClock)
{
    MinuteTick::shared().setInterval(20ms);
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        prefs().set(pref::SidebarFooterExpanded, expanded);
        render({SyncStatus::finished(), QDateTime::currentDateTimeUtc().addMSecs(-59'500), true, false});
        EXPECT_TRUE(lastSyncText().endsWith("sec. ago")) << lastSyncText().toStdString();
        const QPointer<QPushButton> refresh = child<QPushButton>("refreshButton");
        EXPECT_TRUE(testsupport::waitUntil([&] { return lastSyncText() == "Last sync: 1 min. ago"; }))
            << lastSyncText().toStdString();
        EXPECT_EQ(child<QWidget>("lastSyncLine")->accessibleName(), "Last sync: 1 min. ago");
        EXPECT_EQ(footer->findChildren<QWidget*>("lastSyncLine").size(), 1);
        EXPECT_EQ(child<QPushButton>("refreshButton"), refresh);  // the buttons stay under the pointer
    }
    MinuteTick::shared().setInterval(1min);
}

TEST_F(SidebarFooterTest, TheCollapsedFooterIsRememberedAndKeepsOnlyIconsWhereItShould)
{
    render({SyncStatus::running(1, 4), std::nullopt, true, false});
    ASSERT_TRUE(child<QWidget>("expandedFooter"));
    ASSERT_TRUE(testsupport::click(child<QToolButton>("footerToggleButton")));
    EXPECT_FALSE(prefs().get(pref::SidebarFooterExpanded));
    ASSERT_TRUE(child<QWidget>("collapsedFooter"));
    EXPECT_FALSE(child<QWidget>("expandedFooter"));

    footer.reset();  // a relaunch
    render({SyncStatus::running(1, 4), std::nullopt, true, false});
    ASSERT_TRUE(child<QWidget>("collapsedFooter"));
    EXPECT_EQ(child<QPushButton>("settingsButton")->text(), "");
    EXPECT_EQ(child<QPushButton>("helpButton")->text(), "Help");
    EXPECT_EQ(child<QToolButton>("footerToggleButton")->accessibleName(), "Expand footer");
    QMenu* add = child<QMenu>("addAppMenu");
    ASSERT_TRUE(add);
    const QList<QAction*> items = add->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Pull apps from App Store Connect");
    EXPECT_FALSE(items[0]->isEnabled());  // a pull runs
    EXPECT_FALSE(items[1]->isEnabled());  // no Google Play key

    render({SyncStatus::finished(), std::nullopt, true, true});
    EXPECT_TRUE(child<QMenu>("addAppMenu")->actions()[0]->isEnabled());
}

// Both footers offer registering a Google Play package while a service account is stored, and say where to
// add one while none is.
TEST_F(SidebarFooterTest, AddingAGooglePlayAppNeedsAServiceAccount)
{
    const QString willDo = QStringLiteral("Register a Google Play package using the saved service account");
    const QString addOne = QStringLiteral("Add a Google Play service account in Settings → Credentials to enable this.");
    for (const bool hasPlayCreds : {true, false}) {
        prefs().set(pref::SidebarFooterExpanded, true);
        render({SyncStatus::finished(), std::nullopt, true, hasPlayCreds});
        auto* button = child<QPushButton>("addPlayAppButton");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isEnabled(), hasPlayCreds);
        EXPECT_EQ(button->toolTip(), hasPlayCreds ? willDo : addOne);

        prefs().set(pref::SidebarFooterExpanded, false);
        render({SyncStatus::finished(), std::nullopt, true, hasPlayCreds});
        auto* item = child<QAction>("addPlayAppAction");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->isEnabled(), hasPlayCreds);
        EXPECT_EQ(item->toolTip(), hasPlayCreds ? willDo : addOne);
    }
    render({SyncStatus::finished(), std::nullopt, true, true});
    QSignalSpy asked(footer.get(), &SidebarFooter::addPlayAppRequested);
    child<QAction>("addPlayAppAction")->trigger();
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
