#include "onboarding/views/GettingStartedSheet.h"

#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class GettingStartedSheetTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const QString& name : {notify::switchWorkspace, notify::openCommandPalette, notify::openShortcutsSheet,
                                    notify::openSettings, notify::openPlatformCapabilities}) {
            Notifications::center().observe(name, &window, [this, name](const QVariant& object) {
                const std::optional<AppView> view = notify::objectAs<AppView>(object);
                posted << (view ? name + u':' + appview::rawValue(*view) : name);
            });
        }
    }
    GettingStartedSheet* open()
    {
        sheet = new GettingStartedSheet(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return sheet;
    }
    QPushButton* button(const QString& name) const { return sheet->findChild<QPushButton*>(name); }

    QWidget window;
    QPointer<GettingStartedSheet> sheet;
    QStringList posted;
};

TEST_F(GettingStartedSheetTest, EachCardDoesItsActionThenCloses)
{
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("revenue"));
    const struct {
        const char* card;
        QString posted;
    } cases[] = {
        {"card:Revenue", notify::switchWorkspace + ":performance"},
        {"card:Markets", notify::switchWorkspace + ":markets"},
        {"card:Commandpalette", notify::openCommandPalette},
        {"card:Keyboardshortcuts", notify::openShortcutsSheet},
        {"card:AIeverywhere", notify::openSettings},
        {"card:iOSvsAndroid—whatdiffers", notify::openPlatformCapabilities},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        posted.clear();
        open();
        QPushButton* card = button(QString::fromUtf8(c.card));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(testsupport::click(card));
        EXPECT_EQ(posted, QStringList{c.posted});
        EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");
}

TEST_F(GettingStartedSheetTest, ShortcutsInTheDesktopsNotationAndTheFooter)
{
    open();
    EXPECT_EQ(button("card:Overview")->toolTip(), "Open Overview — keyboard shortcut Ctrl+1");
    EXPECT_EQ(button("card:AIeverywhere")->toolTip(), "Open Settings → Credentials to add an OpenRouter key");
    EXPECT_EQ(button("card:AIeverywhere")->findChild<QWidget*>("shortcutChip"), nullptr);
    EXPECT_NE(button("card:Revenue")->findChild<QWidget*>("shortcutChip"), nullptr);
    const QList<GettingStartedSheet::Card> power = GettingStartedSheet::powerFeatureCards();
    EXPECT_EQ(power[1].summary, "Cheat sheet of every shortcut. Ctrl+R refreshes from the store, Ctrl+Shift+P pushes, "
                                "Ctrl+Shift+L opens the activity log.");

    prefs().set(pref::SettingsSelectedTab, QStringLiteral("revenue"));
    ASSERT_TRUE(testsupport::click(button("openSettingsButton")));
    EXPECT_EQ(posted, QStringList{notify::openSettings});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "revenue");

    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

} // namespace
