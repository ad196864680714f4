#include "onboarding/views/OnboardingView.h"

#include "nav/Notifications.h"
#include "settings/CredentialsFixture.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "support/Click.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using settingstest::CredentialsTest;
using testsupport::waitUntil;

class OnboardingViewTest : public CredentialsTest {
protected:
    void SetUp() override
    {
        CredentialsTest::SetUp();
        view = std::make_unique<OnboardingView>([this] { ++completions; });
        view->form()->setFilePicker([this](KeyFileKind) -> QCoro::Task<QString> { co_return chosenFile; });
        Notifications::center().observe(notify::openGettingStarted, view.get(),
                                        [this](const QVariant&) { posted << "gettingStarted"; });
        Notifications::center().observe(notify::openShortcutsSheet, view.get(),
                                        [this](const QVariant&) { posted << "shortcuts"; });
        Notifications::center().observe(notify::openCommandPalette, view.get(),
                                        [this](const QVariant&) { posted << "palette"; });
        view->resize(900, 1400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        CredentialsTest::TearDown();
    }
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    bool shown(const char* name) const
    {
        const QWidget* w = child(name);
        return w && w->isVisibleTo(view.get());
    }
    void click(const char* name) { ASSERT_TRUE(testsupport::click(child<QPushButton>(name))); }
    qreal opacity(const char* name) const
    {
        return static_cast<QGraphicsOpacityEffect*>(child(name)->graphicsEffect())->opacity();
    }
    void checkHints(bool picked)
    {
        for (const char* name : {"jumpHint", "shortcutsHint"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(child(name)->isEnabled(), picked);
            EXPECT_EQ(opacity(name), picked ? 1.0 : 0.45);
        }
        EXPECT_EQ(child("jumpHint")->toolTip(),
                  picked ? "Jump anywhere — keyboard shortcut Ctrl+K"
                         : "Available after you connect a store. Jump anywhere needs apps or keyword data to be useful.");
        EXPECT_TRUE(child("tourHint")->isEnabled());
        EXPECT_EQ(opacity("tourHint"), 1.0);
    }

    std::unique_ptr<OnboardingView> view;
    int completions = 0;
    QStringList posted;
};

TEST_F(OnboardingViewTest, PickerFirstThenTheFormOfThePickedStore)
{
    EXPECT_TRUE(shown("storePicker"));
    EXPECT_FALSE(shown("credentialsForm"));
    EXPECT_FALSE(shown("setupRow"));
    checkHints(false);
    QTest::mouseClick(child<QPushButton>("jumpHint"), Qt::LeftButton);
    EXPECT_TRUE(posted.isEmpty());  // a disabled hint ignores clicks

    click("pickGooglePlayButton");
    EXPECT_FALSE(shown("storePicker"));
    EXPECT_EQ(child<QLabel>("setupHeading")->text(), "Setting up Google Play");
    EXPECT_TRUE(shown("credentialsForm"));
    EXPECT_TRUE(shown("playSection"));
    EXPECT_FALSE(shown("ascSection"));
    EXPECT_TRUE(shown("openRouterSection"));
    checkHints(true);

    click("jumpHint");
    click("shortcutsHint");
    click("tourHint");
    click("moreAboutButton");
    EXPECT_EQ(posted, (QStringList{"palette", "shortcuts", "gettingStarted", "gettingStarted"}));

    click("switchStoreButton");
    EXPECT_TRUE(shown("storePicker"));
    EXPECT_FALSE(shown("credentialsForm"));
    checkHints(false);
    click("pickAppStoreButton");
    EXPECT_EQ(child<QLabel>("setupHeading")->text(), "Setting up App Store Connect");
    EXPECT_TRUE(shown("ascSection"));
    EXPECT_FALSE(shown("playSection"));
}

// The fault this guards against: every switch built a new, empty form.
TEST_F(OnboardingViewTest, SwitchingStoresKeepsWhatWasTyped)
{
    CredentialsForm* form = view->form();
    click("pickAppStoreButton");
    QTest::keyClicks(child<QLineEdit>("keyIdField"), QStringLiteral("ABC123"));
    QTest::keyClicks(child<QLineEdit>("openRouterKeyField"), QStringLiteral("sk-or-v1-typed"));
    click("switchStoreButton");
    click("pickGooglePlayButton");
    EXPECT_EQ(child<QLineEdit>("openRouterKeyField")->text(), "sk-or-v1-typed");
    click("switchStoreButton");
    click("pickAppStoreButton");
    EXPECT_EQ(view->form(), form);
    EXPECT_EQ(child<QLineEdit>("keyIdField")->text(), "ABC123");
    EXPECT_EQ(child<QLineEdit>("openRouterKeyField")->text(), "sk-or-v1-typed");
}

TEST_F(OnboardingViewTest, AFailedVerificationStaysAndASuccessCompletesOnce)
{
    asc.addApp(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    chosenFile = writeFile(QStringLiteral("AuthKey.p8"), keys.privateKeyPEM.toUtf8());
    click("pickAppStoreButton");
    QTest::keyClicks(child<QLineEdit>("keyIdField"), QStringLiteral("WRONGKEY01"));
    QTest::keyClicks(child<QLineEdit>("issuerIdField"), keys.issuerId);
    click("p8FileButton");
    auto* save = child<QPushButton>("saveASCButton");
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    click("saveASCButton");
    ASSERT_TRUE(waitUntil([&] { return child<SymbolTextLabel>("ascStatusLabel")->text().startsWith("HTTP 401"); }));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(shown("credentialsForm"));
    EXPECT_EQ(view->pickedStore(), OnboardingView::StoreFocus::appStore);

    child<QLineEdit>("keyIdField")->clear();
    QTest::keyClicks(child<QLineEdit>("keyIdField"), keys.keyId);
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    click("saveASCButton");
    ASSERT_TRUE(waitUntil([&] { return child<SymbolTextLabel>("ascStatusLabel")->text() == "1 app found"; }));
    EXPECT_EQ(completions, 1);
}

} // namespace
