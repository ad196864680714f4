#include "locales/views/AddPlayAppSheet.h"

#include "clients/secrets/KeychainStore.h"
#include "locales/AddPlayAppFlow.h"
#include "locales/AddPlayAppInput.h"
#include "nav/Notifications.h"
#include "settings/views/PlaySetupGuideView.h"
#include "support/AccessibilityEvents.h"
#include "support/AccessibilityProblems.h"
#include "support/AllSaid.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/FakeGoogle.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/ErrorLine.h"

#include <QAccessible>
#include <QChar>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

const QString kNewAppPackage = QStringLiteral("com.example.recipes");

class AddPlayAppSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        google.installAsOrigin();
        google.addApp(kNewAppPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Recipes"))});
        window.show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        delete sheet.data();
        flow.reset();
        StoreTest::TearDown();
    }
    void open()
    {
        flow = std::make_shared<AddPlayAppFlow>(ctx(), &network);
        QObject::connect(flow.get(), &AddPlayAppFlow::created, &window,
                         [this](AppRecord* app) { seen.append(QStringLiteral("created ") + app->ascId()); });
        sheet = new AddPlayAppSheet(flow, {}, &window);
        QObject::connect(sheet, &QDialog::finished, &window, [this] { seen.append(QStringLiteral("closed")); });
        sheet->open();
    }
    template <typename T>
    T* child(const char* name) const
    {
        return sheet->findChild<T*>(QString::fromLatin1(name));
    }
    static void storeAccount(const fake::FakeGoogle& google)
    {
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    }

    fake::FakeGoogle google;
    QNetworkAccessManager network;
    QWidget window;
    std::shared_ptr<AddPlayAppFlow> flow;
    QPointer<AddPlayAppSheet> sheet;
    QStringList seen;
};

TEST_F(AddPlayAppSheetTest, WithoutAServiceAccountItPointsToTheSettingsAndTheGuide)
{
    open();
    EXPECT_TRUE(child<QWidget>("noServiceAccountWarning")->isVisible());
    for (const char* field : {"packageNameField", "displayNameField", "primaryLocalePicker"})
        EXPECT_FALSE(child<QWidget>(field)->isEnabled()) << field;
    EXPECT_TRUE(child<QWidget>("findPackageLink")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("addButton")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("packageNameField")->toolTip(),
              "Configure a Google Play service account in Settings → Credentials before adding an app.");
    EXPECT_EQ(child<QComboBox>("primaryLocalePicker")->currentText(), "en-US — current");

    ASSERT_TRUE(testsupport::click(child<QPushButton>("setupGuideButton")));
    ASSERT_TRUE(sheet->setupGuide());
    sheet->setupGuide()->accept();
    ASSERT_TRUE(waitUntil([&] { return !sheet->setupGuide(); }));

    // Saving an account elsewhere opens the fields at once.
    storeAccount(google);
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_FALSE(child<QWidget>("noServiceAccountWarning")->isVisible());
    EXPECT_TRUE(child<QLineEdit>("packageNameField")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("packageNameField")->toolTip(),
              "Paste the package name from Google Play Console — e.g. com.acme.recipes.");

    QFile::remove(KeychainStore::filePath());
    Notifications::center().post(notify::credentialsDidUpdate);
    QSignalSpy settings(sheet.data(), &AddPlayAppSheet::credentialSettingsRequested);
    ASSERT_TRUE(testsupport::click(child<QPushButton>("openCredentialsButton")));
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(seen, QStringList{"closed"});
}

TEST_F(AddPlayAppSheetTest, AddsAWellFormedPackageAndClosesOnceTheAppExists)
{
    storeAccount(google);
    open();
    auto* package = child<QLineEdit>("packageNameField");
    QTest::keyClicks(package, QStringLiteral("com.example recipes"));
    EXPECT_TRUE(child<ErrorLine>("packageNameHint")->isVisible());
    EXPECT_FALSE(child<QPushButton>("addButton")->isEnabled());

    package->clear();
    QTest::keyClicks(package, QStringLiteral("  ") + kNewAppPackage);
    EXPECT_FALSE(child<ErrorLine>("packageNameHint")->isVisible());
    QTest::keyClicks(child<QLineEdit>("displayNameField"), QStringLiteral("Recipes"));
    ASSERT_TRUE(child<QPushButton>("addButton")->isEnabled());
    QTest::keyClick(package, Qt::Key_Return);
    EXPECT_EQ(child<QPushButton>("addButton")->text(), "Adding…");
    EXPECT_FALSE(child<QPushButton>("addButton")->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return seen.contains("closed"); }));
    EXPECT_EQ(seen, (QStringList{"created com.example.recipes", "closed"}));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    ASSERT_EQ(ctx().fetch<AppRecord>().size(), 1);
    EXPECT_EQ(ctx().fetch<AppRecord>().first()->name(), "Recipes");
}

// A display name that is typed yet shows nothing would leave the app nameless everywhere: it is refused, with a
// hint under the field, until it reads or is emptied for the package name; nothing is sent meanwhile.
TEST_F(AddPlayAppSheetTest, ADisplayNameThatShowsNothingIsRefusedWithAHint)
{
    storeAccount(google);
    open();
    QTest::keyClicks(child<QLineEdit>("packageNameField"), kNewAppPackage);
    auto* name = child<QLineEdit>("displayNameField");
    auto* hint = child<ErrorLine>("displayNameHint");
    auto* add = child<QPushButton>("addButton");
    EXPECT_FALSE(hint->isVisible());
    ASSERT_TRUE(add->isEnabled());
    name->setText(QStringLiteral(u"\u200B\u3164"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "This name shows nothing. Type a name with letters you can see, or leave it empty to use "
                            "the package name.");
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        name->setText(u' ' + blank.text);
        EXPECT_TRUE(hint->isVisible()) << blank.name;
        EXPECT_FALSE(add->isEnabled()) << blank.name;
    }
    EXPECT_TRUE(ctx().fetch<AppRecord>().isEmpty());
    EXPECT_TRUE(google.apiRequests().isEmpty());

    name->setText(QStringLiteral("  "));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(add->isEnabled());
    name->setText(QStringLiteral("\u200BRecipes"));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(add->isEnabled());
}

// A screen reader calls each field by the label of its row, not by the example it shows while empty, and hears the
// package name's hint once while a name is typed, though the hint hides and shows again at each of its dots.
TEST_F(AddPlayAppSheetTest, AScreenReaderHearsEachFieldByItsLabelAndTheHintOnce)
{
    const testsupport::AccessibilityOn accessibility;
    storeAccount(google);
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
    const struct {
        const char* field;
        const char* name;
    } fields[] = {{"packageNameField", "Package name"}, {"displayNameField", "Display name"}};
    for (const auto& f : fields) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child<QWidget>(f.field));
        EXPECT_EQ(face->text(QAccessible::Name), f.name) << f.field;
    }
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());

    const testsupport::AccessibilityEvents reader;
    auto* hint = child<ErrorLine>("packageNameHint");
    auto* package = child<QLineEdit>("packageNameField");
    int showings = 0;
    for (const QChar typed : QStringLiteral("com.example.my.recipes")) {
        const bool before = hint->isVisible();
        QTest::keyClicks(package, QString(typed));
        QCoreApplication::processEvents();  // each key in a turn of its own, as a person types
        showings += !before && hint->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(showings, 3);  // at "c", "com.example." and "com.example.my."
    ASSERT_TRUE(testsupport::allSaid(reader, *sheet));
    QStringList said;
    for (const testsupport::AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert)) {
        if (event.object == hint)
            said.append(event.name);
    }
    EXPECT_EQ(said, QStringList{addplayapp::packageNameProblem(QStringLiteral("com.")).value_or(QString())});
}

// A refused access check, or a first pull that Google refuses, adds nothing: the sheet stays, says why and keeps
// what was typed.
TEST_F(AddPlayAppSheetTest, AFailureStaysOnTheSheetWithWhatWasTyped)
{
    struct Refusal {
        const char* name;
        QString package;
        std::optional<fake::Reply> firstPull;  // the first pull's read of the listings, when refused
        QString says;
    };
    const Refusal refusals[] = {
        {"access", QStringLiteral("com.example.unknown"), std::nullopt,
         QStringLiteral("Couldn't verify access to com.example.unknown: HTTP 404: ")},
        {"first pull", kNewAppPackage, fake::Reply::json(403, R"({"error":{"code":403,"message":"No access."}})"),
         QStringLiteral("Couldn't read the listings of ") + kNewAppPackage + QStringLiteral(": HTTP 403")},
    };
    storeAccount(google);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The access check opens an edit, reads it and deletes it; the first pull opens another and reads it.
        if (refusal.firstPull)
            google.answerNth(5, *refusal.firstPull);
        google.server().clearRequests();
        open();
        QTest::keyClicks(child<QLineEdit>("packageNameField"), refusal.package);
        ASSERT_TRUE(testsupport::click(child<QPushButton>("addButton")));
        ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("addButton")->isEnabled(); }));
        auto* error = child<ErrorLine>("addPlayAppErrorLabel");
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->role(), ColorRole::Red);
        EXPECT_TRUE(error->text().startsWith(refusal.says)) << error->text().toStdString();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(child<QLineEdit>("packageNameField")->text(), refusal.package);
        EXPECT_EQ(child<QPushButton>("addButton")->text(), "Add");
        EXPECT_TRUE(seen.isEmpty());
        EXPECT_TRUE(ctx().fetch<AppRecord>().isEmpty());
        delete sheet.data();
    }
}

} // namespace
