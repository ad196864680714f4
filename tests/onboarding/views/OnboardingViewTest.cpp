#include "onboarding/views/OnboardingView.h"

#include "nav/Notifications.h"
#include "settings/CredentialsFixture.h"
#include "settings/views/CredentialsForm.h"
#include "settings/views/KeyFileDialog.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "support/CellEditProblems.h"
#include "support/Click.h"
#include "support/DesktopChoosers.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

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

// Where the desktop offers no chooser of its own, "Choose .p8 file…" shows Qt's, and its keys stay Qt's: in either of
// its views, Return on a folder selected by a click or by the keyboard enters the folder, and a typed letter finds the
// entry it starts; no editor opens on a name, and nothing on disk is renamed.
TEST_F(OnboardingViewTest, TheKeyFileChooserEntersFoldersByKeyboardAndRenamesNothing)
{
    view->form()->setFilePicker(keyfiledialog::picker(view->form()));  // the program's own chooser, not the seam
    const QDir top(files.path());
    ASSERT_TRUE(top.mkdir(QStringLiteral("harbour")) && top.mkdir(QStringLiteral("tides")));
    writeFile(QStringLiteral("AuthKey.p8"), "key");
    click("pickAppStoreButton");
    click("p8FileButton");
    auto* chooser = testsupport::shownChooser<QFileDialog>(*view);
    ASSERT_TRUE(chooser);

    const struct {
        QFileDialog::ViewMode mode;
        const char* files;
    } views[] = {{QFileDialog::Detail, "treeView"}, {QFileDialog::List, "listView"}};
    for (const auto& shown : views) {
        chooser->setViewMode(shown.mode);
        auto* files = chooser->findChild<QAbstractItemView*>(QString::fromLatin1(shown.files));
        ASSERT_TRUE(files && files->isVisible()) << shown.files;
        auto* model = qobject_cast<QFileSystemModel*>(files->model());
        ASSERT_TRUE(model);
        const QModelIndex harbour = model->index(top.filePath(QStringLiteral("harbour")));
        const auto openAtTop = [&] {
            chooser->setDirectory(top);
            // The folder is read on a thread of the model's, and sorted (folders first) once read.
            return waitUntil([&] {
                const QModelIndex root = model->index(top.path());
                return files->rootIndex() == root && model->rowCount(root) == 3
                    && model->index(0, 0, root) == model->index(top.filePath(QStringLiteral("harbour")));
            });
        };
        for (const bool byClick : {true, false}) {
            SCOPED_TRACE(std::string(shown.files) + (byClick ? ", selected by a click" : ", selected by Home"));
            ASSERT_TRUE(openAtTop());
            if (byClick) {
                QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(harbour).center());
            } else {
                files->setFocus(Qt::BacktabFocusReason);
                QTest::keyClick(files, Qt::Key_Home);
            }
            ASSERT_EQ(files->currentIndex(), harbour);
            ASSERT_TRUE(files->hasFocus());
            QTest::keyClick(files, Qt::Key_Return);
            EXPECT_EQ(testsupport::celledit::openEditor(*files), nullptr);
            EXPECT_TRUE(waitUntil([&] { return chooser->directory() == QDir(top.filePath(QStringLiteral("harbour"))); }))
                << chooser->directory().path().toStdString();
        }
        SCOPED_TRACE(std::string(shown.files) + ", a typed letter");
        ASSERT_TRUE(openAtTop());
        files->setFocus(Qt::BacktabFocusReason);
        files->setCurrentIndex(harbour);
        QTest::keyClick(files, Qt::Key_T);
        EXPECT_EQ(testsupport::celledit::openEditor(*files), nullptr);
        EXPECT_EQ(files->currentIndex(), model->index(top.filePath(QStringLiteral("tides"))));
        EXPECT_EQ(chooser->directory(), top);
    }
    const QPointer<QFileDialog> closing(chooser);
    chooser->reject();
    EXPECT_TRUE(waitUntil([&] { return !closing; }));  // the form has its answer: none
    EXPECT_EQ(top.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"AuthKey.p8", "harbour", "tides"}));
}

} // namespace
