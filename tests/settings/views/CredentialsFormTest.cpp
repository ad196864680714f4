#include "settings/views/CredentialsForm.h"

#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "settings/CredentialsFixture.h"
#include "settings/views/KeyFileDropBox.h"
#include "settings/views/PlaySetupGuideView.h"
#include "ui/content/MinuteTick.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "support/BlankTexts.h"
#include "support/Click.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using settingstest::CredentialsTest;
using namespace std::chrono_literals;
using testsupport::waitUntil;

// The form as the settings window shows it, on loopback services, with files chosen through its own chooser
// seam and the program's notification centre listened to.
class CredentialsFormTest : public CredentialsTest {
protected:
    void TearDown() override
    {
        form.reset();
        CredentialsTest::TearDown();
    }
    CredentialsForm& show(CredentialsForm::Options options = {})
    {
        form = std::make_unique<CredentialsForm>(std::move(options));
        form->setFilePicker([this](KeyFileKind) -> QCoro::Task<QString> { co_return chosenFile; });
        Notifications::center().observe(notify::credentialsDidUpdate, form.get(),
                                        [this](const QVariant&) { told.append(QStringLiteral("notification")); });
        form->resize(720, 900);
        form->show();
        return *form;
    }
    template <typename T>
    T* child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    bool shown(const char* name) const
    {
        const auto* widget = child<QWidget>(name);
        return widget && widget->isVisibleTo(form.get());
    }
    QString statusText(const char* name) const { return child<SymbolTextLabel>(name)->text(); }
    // Replaces a field's text as a paste does.
    void paste(const char* field, const QString& text)
    {
        auto* edit = child<QLineEdit>(field);
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus();
        QTest::keySequence(edit, QKeySequence::SelectAll);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keySequence(edit, QKeySequence::Paste);
    }
    void drop(QWidget* target, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(static_cast<KeyFileDropBox*>(target)->isDropTargeted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        EXPECT_FALSE(static_cast<KeyFileDropBox*>(target)->isDropTargeted());
    }

    std::unique_ptr<CredentialsForm> form;
};

TEST_F(CredentialsFormTest, ReturnInAnAppStoreFieldSavesThatSectionAndNothingElse)
{
    asc.addApp(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    CredentialsForm::Options options;
    options.onSavedAndVerified = [this] { told.append(QStringLiteral("host")); };
    show(std::move(options));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>("keyIdField")->hasFocus(); }));
    EXPECT_EQ(child<QLabel>("ascDisabledReasonLabel")->text(), "Add Key ID, Issuer ID, and .p8 file to verify.");
    EXPECT_FALSE(child<QPushButton>("saveASCButton")->isEnabled());
    EXPECT_FALSE(shown("testASCButton"));
    EXPECT_TRUE(shown("p8DropHint"));
    EXPECT_EQ(child<QPushButton>("p8FileButton")->text(), "Choose .p8 file…");

    chosenFile = writeFile(QStringLiteral("AuthKey_ABC.p8"), fake::FakeAppStoreConnect::credentials().privateKeyPEM.toUtf8());
    ASSERT_TRUE(testsupport::click(child<QPushButton>("p8FileButton")));
    ASSERT_TRUE(waitUntil([&] { return shown("p8FileNameLabel"); }));
    EXPECT_EQ(child<QLabel>("p8FileNameLabel")->text(), "AuthKey_ABC.p8");
    EXPECT_EQ(child<QPushButton>("p8FileButton")->text(), "Change .p8 file…");
    QTest::keyClicks(child<QLineEdit>("keyIdField"), fake::FakeAppStoreConnect::credentials().keyId);
    QTest::keyClicks(child<QLineEdit>("issuerIdField"), fake::FakeAppStoreConnect::credentials().issuerId);
    EXPECT_TRUE(child<QPushButton>("saveASCButton")->isEnabled());
    EXPECT_FALSE(shown("ascDisabledReasonLabel"));

    // Return in another section's field saves nothing of this one.
    QTest::keyClick(child<QLineEdit>("openRouterKeyField"), Qt::Key_Return);
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_FALSE(KeychainStore::shared().contains(KeychainStore::Key::ascKeyId));

    QTest::keyClick(child<QLineEdit>("issuerIdField"), Qt::Key_Return);
    EXPECT_EQ(child<QPushButton>("saveASCButton")->text(), "Verifying…");
    EXPECT_FALSE(child<QPushButton>("saveASCButton")->isEnabled());
    EXPECT_FALSE(shown("testASCButton"));
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("saveASCButton")->isEnabled(); }));
    EXPECT_EQ(statusText("ascStatusLabel"), "1 app found");
    EXPECT_EQ(child<SymbolTextLabel>("ascStatusLabel")->role(), ColorRole::Green);
    EXPECT_EQ(told, (QStringList{"host", "notification"}));
    EXPECT_EQ(child<QPushButton>("saveASCButton")->text(), "Save App Store Connect key");
    EXPECT_TRUE(shown("testASCButton"));
}

// A key of invisible characters pasted into the OpenRouter field enabled its save, which stored it over the working
// key and sent it (401). Every credential field reads such a text as empty: no save is offered for it, and saving
// App Store Connect with it in the OpenRouter field leaves the stored OpenRouter key as it was.
TEST_F(CredentialsFormTest, AKeyOfInvisibleCharactersOffersNoSaveAndReplacesNoKey)
{
    asc.addApp(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    storeAscCredentials();
    store(QStringLiteral("sk-or-v1-good"), KeychainStore::Key::openRouterApiKey);
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    blanks.append({"zero-width space and Hangul filler", QStringLiteral(u"\u200B\u3164")});
    const QString keyId = fake::FakeAppStoreConnect::credentials().keyId;
    for (const testsupport::BlankText& blank : blanks) {
        SCOPED_TRACE(blank.name);
        paste("openRouterKeyField", blank.text);
        EXPECT_FALSE(child<QPushButton>("saveOpenRouterButton")->isEnabled());
        EXPECT_TRUE(shown("openRouterDisabledReasonLabel"));
        EXPECT_EQ(child<QLabel>("openRouterDisabledReasonLabel")->text(), "Paste your OpenRouter key to save.");
        EXPECT_FALSE(shown("openRouterWarningLabel"));
        EXPECT_FALSE(shown("testOpenRouterButton"));

        paste("keyIdField", blank.text);
        EXPECT_FALSE(child<QPushButton>("saveASCButton")->isEnabled());
        EXPECT_EQ(child<QLabel>("ascDisabledReasonLabel")->text(), "Add Key ID to verify.");
        QTest::keyClick(child<QLineEdit>("keyIdField"), Qt::Key_Return);
        paste("keyIdField", keyId);
        paste("issuerIdField", blank.text);
        EXPECT_EQ(child<QLabel>("ascDisabledReasonLabel")->text(), "Add Issuer ID to verify.");
        QTest::keyClick(child<QLineEdit>("issuerIdField"), Qt::Key_Return);
        paste("issuerIdField", fake::FakeAppStoreConnect::credentials().issuerId);
    }
    EXPECT_TRUE(asc.requests().isEmpty());

    // The App Store Connect save stores the OpenRouter field only when it holds a key.
    paste("openRouterKeyField", QStringLiteral(u"\u200B\u3164"));
    QTest::keyClick(child<QLineEdit>("issuerIdField"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return statusText("ascStatusLabel") == "1 app found"; }));
    EXPECT_EQ(stored(KeychainStore::Key::openRouterApiKey), "sk-or-v1-good");
    EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), keyId);
    EXPECT_TRUE(openRouter.requests().isEmpty());
    EXPECT_EQ(told, (QStringList{"notification"}));
}

TEST_F(CredentialsFormTest, ShowsTheSectionsOfTheStoreItIsFocusedOn)
{
    using Focus = CredentialsForm::StoreFocus;
    struct Case {
        std::optional<Focus> focus;
        bool appStore;
        const char* playTitle;  // empty: no Google Play section
    };
    const Case cases[] = {
        {std::nullopt, true, "Google Play  ·  or use this instead of App Store Connect"},
        {Focus::appStore, true, ""},
        {Focus::googlePlay, false, "Google Play"},
    };
    for (const Case& c : cases) {
        CredentialsForm::Options options;
        options.storeFocus = c.focus;
        show(std::move(options));
        EXPECT_EQ(shown("ascSection"), c.appStore);
        EXPECT_TRUE(shown("openRouterSection"));
        EXPECT_EQ(child<QGroupBox>("openRouterSection")->title(), "OpenRouter (AI features only)");
        const auto* play = child<QGroupBox>("playSection");
        EXPECT_EQ(shown("playSection") ? play->title() : QString(), c.playTitle);
    }
    auto* tour = child<QPushButton>("gettingStartedButton");
    EXPECT_TRUE(tour->isEnabled());
    EXPECT_EQ(tour->toolTip(), "Open the workspace tour — what Markets, Research, Releases, Previews, and Revenue each do.");
    // The tour is the main window's to show, over whichever window holds the form.
    int asked = 0;
    QObject observer;
    Notifications::center().observe(notify::openGettingStarted, &observer, [&asked](const QVariant&) { ++asked; });
    ASSERT_TRUE(testsupport::click(tour));
    EXPECT_EQ(asked, 1);
}

TEST_F(CredentialsFormTest, ComingOnScreenShowsWhatIsStoredAndDropsUnsavedTyping)
{
    storeAscCredentials();
    store(QStringLiteral("sk-or-v1-stored"), KeychainStore::Key::openRouterApiKey);
    store(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    show();
    EXPECT_EQ(child<QLineEdit>("keyIdField")->text(), fake::FakeAppStoreConnect::credentials().keyId);
    EXPECT_TRUE(shown("p8SavedLabel"));
    EXPECT_EQ(child<QPushButton>("p8FileButton")->text(), "Change .p8 file…");
    EXPECT_TRUE(shown("testASCButton"));
    EXPECT_EQ(child<QLineEdit>("openRouterKeyField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(statusText("openRouterSavedLabel"), "Saved · not verified yet");
    EXPECT_TRUE(shown("testOpenRouterButton"));
    EXPECT_TRUE(shown("playSavedLabel"));
    EXPECT_EQ(child<QPushButton>("playFileButton")->text(), "Change JSON file…");
    EXPECT_EQ(statusText("playStatusLabel"), "Connected as " + fake::FakeGoogle::clientEmail());
    EXPECT_TRUE(shown("testPlayButton"));
    EXPECT_TRUE(google.tokenRequests().isEmpty());

    // One character off the stored AI key: neither the saved mark nor the test is offered.
    QTest::keyClick(child<QLineEdit>("openRouterKeyField"), Qt::Key_X);
    EXPECT_FALSE(shown("openRouterSavedLabel"));
    EXPECT_FALSE(shown("testOpenRouterButton"));

    QTest::keyClicks(child<QLineEdit>("issuerIdField"), QStringLiteral("-typed"));
    form->hide();
    form->show();
    EXPECT_EQ(child<QLineEdit>("issuerIdField")->text(), fake::FakeAppStoreConnect::credentials().issuerId);
    EXPECT_TRUE(shown("openRouterSavedLabel"));
}

TEST_F(CredentialsFormTest, TheOpenRouterStatusHelpFollowsTheStatus)
{
    openRouter.requireKey(QStringLiteral("sk-or-v1-good"));
    show();
    auto* status = child<SymbolTextLabel>("openRouterStatusLabel");
    EXPECT_TRUE(status->toolTip().isEmpty());

    QTest::keyClicks(child<QLineEdit>("openRouterKeyField"), QStringLiteral("sk-or-v1-bad"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("saveOpenRouterButton")));
    ASSERT_TRUE(waitUntil([&] { return shown("openRouterStatusLabel"); }));
    EXPECT_EQ(status->role(), ColorRole::Red);
    EXPECT_TRUE(status->text().startsWith("HTTP 401: ")) << status->text().toStdString();
    EXPECT_FALSE(status->toolTip().contains("credentials work")) << status->toolTip().toStdString();
    EXPECT_TRUE(status->toolTip().contains("HTTP 401: ")) << status->toolTip().toStdString();

    QTest::keyClick(child<QLineEdit>("openRouterKeyField"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(child<QLineEdit>("openRouterKeyField"), QStringLiteral("sk-or-v1-good"));
    // The first check may still be winding down after its line shows; the button says when it can save again.
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("saveOpenRouterButton")->isEnabled(); }));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("saveOpenRouterButton")));
    ASSERT_TRUE(waitUntil([&] { return status->role() == ColorRole::Green; })) << status->text().toStdString();
    EXPECT_TRUE(status->toolTip().contains("the credentials work")) << status->toolTip().toStdString();
}

TEST_F(CredentialsFormTest, TheOpenRouterCheckTimeKeepsUpWithTheClock)
{
    store(QStringLiteral("sk-or-v1-stored"), KeychainStore::Key::openRouterApiKey);
    prefs().set(pref::OpenRouterVerifiedAt,
                double(QDateTime::currentDateTimeUtc().addMSecs(-59'500).toMSecsSinceEpoch()) / 1000.0);
    show();
    EXPECT_TRUE(statusText("openRouterSavedLabel").endsWith("sec. ago"))
        << statusText("openRouterSavedLabel").toStdString();
    MinuteTick::shared().setInterval(20ms);
    EXPECT_TRUE(waitUntil([&] { return statusText("openRouterSavedLabel") == "Saved · verified 1 min. ago"; }))
        << statusText("openRouterSavedLabel").toStdString();
    MinuteTick::shared().setInterval(1min);
}

TEST_F(CredentialsFormTest, TheGooglePlaySectionTakesAFileDroppedOnItAndOpensTheSetupGuide)
{
    show();
    auto* section = child<QGroupBox>("playSection");
    const QString notes = writeFile(QStringLiteral("notes.txt"), "hello");
    const QString key = writeFile(QStringLiteral("key.JSON"), google.serviceAccountJson().toUtf8());
    drop(section, {QUrl::fromLocalFile(notes), QUrl::fromLocalFile(key)});
    ASSERT_TRUE(waitUntil([&] { return shown("playStatusLabel"); }));
    EXPECT_TRUE(statusText("playStatusLabel").startsWith("That looks like a .txt file."));
    EXPECT_EQ(child<SymbolTextLabel>("playStatusLabel")->role(), ColorRole::Red);
    EXPECT_EQ(child<QLabel>("playDisabledReasonLabel")->text(), "Choose a service-account JSON file to save.");

    drop(section, {QUrl::fromLocalFile(key)});
    ASSERT_TRUE(waitUntil([&] { return shown("playFileNameLabel"); }));
    EXPECT_EQ(child<QLabel>("playFileNameLabel")->text(), "key.JSON");
    EXPECT_FALSE(shown("playStatusLabel"));
    EXPECT_FALSE(shown("testPlayButton"));  // not stored yet
    ASSERT_TRUE(testsupport::click(child<QPushButton>("savePlayButton")));
    ASSERT_TRUE(waitUntil([&] { return shown("playStatusLabel") && child<QPushButton>("savePlayButton")->isEnabled(); }));
    EXPECT_EQ(statusText("playStatusLabel"), "Connected as " + fake::FakeGoogle::clientEmail());
    EXPECT_EQ(told, QStringList{"notification"});
    EXPECT_TRUE(shown("testPlayButton"));

    ASSERT_TRUE(testsupport::click(section->findChild<QPushButton*>("setupGuideButton")));
    ASSERT_TRUE(form->setupGuide());
    EXPECT_TRUE(form->setupGuide()->isVisible());
    QTest::keyClick(form->setupGuide(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !form->setupGuide(); }));
}

} // namespace
