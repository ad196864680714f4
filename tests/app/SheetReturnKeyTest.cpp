// Return on the sheets whose default action writes to a store, deletes or restores, while Tab has put the focus on
// another of their buttons: that button acts, and no request leaves for App Store Connect or Google Play. The
// sheets open as the program opens them: the frame's through its sheet presenter, the removal sheet on its own.
#include "clients/secrets/KeychainStore.h"
#include "locales/views/AddLocaleSheet.h"
#include "locales/views/AddLocaleSheets.h"
#include "locales/views/LocaleRemovalSheet.h"
#include "markets/views/MarketsWorkspace.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "review/SnapshotManager.h"
#include "review/views/PrePushReviewStep.h"
#include "review/views/SnapshotsStep.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/FakeStoresTest.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// A sheet brought to where its button is: the button Tab is to reach (by object name, and by accessible name where
// it must have one) and what shows that the button acted.
struct Stop {
    QPointer<QDialog> sheet;
    const char* button = nullptr;
    QString accessibleName;
    std::function<bool()> acted;
};

class SheetReturnKeyTest;

struct ReturnCase {
    const char* name;
    void (SheetReturnKeyTest::*open)(Stop& stop);
};

class SheetReturnKeyTest : public testsupport::FakeStoresTest, public ::testing::WithParamInterface<ReturnCase> {
public:
    // The table's rows: each opens its sheet and names the button Return is pressed on.
    void appStoreReviewEdit(Stop& stop)
    {
        AppRecord* app = appStoreApp();
        openRouter.answerTargetLocale(
            QStringLiteral("ja"),
            fake::ChatAnswer(QString::fromUtf8(
                QJsonDocument(QJsonObject{{"title", "Atlas JA"}, {"subtitle", "Sub"}, {"keywords", "k"},
                                          {"description", "About."}})
                    .toJson(QJsonDocument::Compact))));
        const QPointer<LocaleSheet> sheet = qobject_cast<LocaleSheet*>(present(app, FrameSheet::addLocale));
        ASSERT_NE(sheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(pickAndPrepare(sheet, {QStringLiteral("ja")}));
        stop = {sheet.data(), "toggleButton", QString(),
                [sheet] { return sheet && sheet->state().expandedReview.contains(QStringLiteral("ja")); }};
    }

    // The fault as it was found: Return on a Google Play card's "Edit" committed the listing.
    void playReviewEdit(Stop& stop)
    {
        QPointer<LocaleSheet> sheet;
        ASSERT_NO_FATAL_FAILURE(sheet = playReview());
        stop = {sheet.data(), "toggleButton", QString(),
                [sheet] { return sheet && sheet->state().expandedReview.contains(QStringLiteral("de-DE")); }};
    }

    void playReviewDrop(Stop& stop)
    {
        QPointer<LocaleSheet> sheet;
        ASSERT_NO_FATAL_FAILURE(sheet = playReview());
        stop = {sheet.data(), "dropButton", QStringLiteral("Drop German (Germany) from this batch"),
                [sheet] { return sheet && !sheet->state().reviewDrafts.contains(QStringLiteral("de-DE")); }};
    }

    void prePushReviewCancel(Stop& stop)
    {
        AppRecord* app = appStoreApp();
        app->localization(QStringLiteral("en-US"))->setTitle(QStringLiteral("Atlas Trails"));
        ctx().save();
        QDialog* sheet = present(app, FrameSheet::prePushReview);
        ASSERT_NE(sheet, nullptr);
        const QPointer<QDialog> shown(sheet);
        stop = {sheet, "cancelButton", QString(), [shown] { return !shown || !shown->isVisible(); }};
    }

    void snapshotsRestore(Stop& stop)
    {
        QPointer<QDialog> sheet;
        ASSERT_NO_FATAL_FAILURE(sheet = snapshots());
        stop = {sheet, "restoreButton", QString(), [sheet] { return confirmationShown(sheet, "restoreConfirmation"); }};
    }

    void snapshotsDelete(Stop& stop)
    {
        QPointer<QDialog> sheet;
        ASSERT_NO_FATAL_FAILURE(sheet = snapshots());
        stop = {sheet, "deleteButton", QStringLiteral("Delete snapshot Launch copy"),
                [sheet] { return confirmationShown(sheet, "deleteConfirmation"); }};
    }

    // Opened as the listing editor opens it, with the code typed, so that its delete button is enabled.
    void removalCopyCode(Stop& stop)
    {
        AppRecord* app = appStoreApp();
        Localization* german = app->localization(QStringLiteral("de-DE"));
        auto* sheet = new LocaleRemovalSheet(*app, *german, [] {}, &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        removal = sheet;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField")), QStringLiteral("de-DE"));
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        stop = {sheet, "copyCodeButton", QString(),
                [] { return QApplication::clipboard()->text() == QLatin1String("de-DE"); }};
    }

protected:
    void SetUp() override
    {
        FakeStoresTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        storeAscCredentials();
        storePlayCredentials();
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
        marketsworkspace::add(registry);
        addlocalesheets::add(registry);
        prepushreviewstep::add(registry);
        snapshotsstep::add(registry);
        frame = new WorkspaceFrameView(ctx(), nav, sheets, registry, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.resize(1280, 800);
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return !frame->controller().isBusy(); }));
        delete sheets.current();
        delete removal.data();
        EXPECT_TRUE(waitUntil(sharedNetworkIdle));
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        FakeStoresTest::TearDown();
    }

    // An App Store app with the ids new locales attach to, and English (US) and German as last pulled.
    AppRecord* appStoreApp()
    {
        const QString id = asc.addApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
        const QString info = asc.addAppInfo(id);
        const QString version = asc.addVersion(id, QStringLiteral("1.0"));
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            id, QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"), QStringLiteral("en-US"), std::nullopt,
            std::nullopt, Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        app->setEditableAppInfoId(info);
        app->setEditableVersionId(version);
        for (const QString& code : {QStringLiteral("en-US"), QStringLiteral("de-DE")}) {
            auto* listing = ctx().insert(std::make_unique<Localization>(
                code, QStringLiteral("Atlas"), QString(), QStringLiteral("maps"), QStringLiteral("Maps for hikers."),
                QString(), QString(), asc.addVersionLocalization(version, code),
                asc.addAppInfoLocalization(info, code, {{"name", "Atlas"}}), QDateTime::currentDateTimeUtc()));
            listing->setApp(app);
            listing->markSynced();
        }
        ctx().save();
        return app;
    }

    // The Google Play sheet reviewing German and French, made without translation.
    LocaleSheet* playReview()
    {
        const QString package = QStringLiteral("com.example.garden");
        google.addApp(package, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden"))});
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            package, package, QStringLiteral("Garden"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
            Storefront::playStore, std::optional<QString>(package), QDateTime::currentDateTimeUtc()));
        auto* english = ctx().insert(std::make_unique<Localization>(
            QStringLiteral("en-US"), QStringLiteral("Garden"), QString(), QString(), QString(), QString(), QString(),
            std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
        english->setApp(app);
        english->markSynced();
        ctx().save();
        auto* sheet = qobject_cast<LocaleSheet*>(present(app, FrameSheet::addLocale));
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        EXPECT_TRUE(testsupport::click(sheet->findChild<QAbstractButton*>(QStringLiteral("autoTranslateSwitch"))));
        pickAndPrepare(sheet, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        return sheet;
    }

    // The snapshots sheet of an App Store app with one snapshot.
    QDialog* snapshots()
    {
        AppRecord* app = appStoreApp();
        SnapshotManager::capture(*app, QStringLiteral("Launch copy"), ctx(), QDateTime::currentDateTimeUtc());
        QDialog* sheet = present(app, FrameSheet::snapshots);
        EXPECT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet && waitUntil([sheet] {
            const QWidget* restore = sheet->findChild<QWidget*>(QStringLiteral("restoreButton"));
            return restore && restore->isVisible();
        }));
        return sheet;
    }

    // A confirmation of the sheet is up, and the sheet still with it.
    static bool confirmationShown(const QPointer<QDialog>& sheet, const char* name)
    {
        const auto* box = sheet ? sheet->findChild<QMessageBox*>(QLatin1String(name)) : nullptr;
        return box && box->isVisible() && sheet->isVisible();
    }

    // The sheet the frame presents for `app`, once it is shown.
    QDialog* present(AppRecord* app, FrameSheet sheet)
    {
        frame->setApp(app);
        nav.setActiveView(AppView::markets);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        frame->controller().presentSheet(sheet);
        EXPECT_TRUE(waitUntil([&] { return sheets.current() && sheets.current()->isVisible(); }));
        return sheets.current();
    }

    // Picks `codes` with the search field and the tiles, and waits for the review of their drafts.
    void pickAndPrepare(LocaleSheet* sheet, const QStringList& codes)
    {
        auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("searchField"));
        for (const QString& code : codes) {
            search->setText(code);
            QAbstractButton* tile = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                for (QAbstractButton* found : sheet->findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
                    if (found->accessibleName() == code && found->isVisible())
                        tile = found;
                }
                return tile != nullptr;
            })) << code.toStdString();
            ASSERT_TRUE(testsupport::click(tile));
        }
        search->clear();
        ASSERT_TRUE(testsupport::click(sheet->findChild<QAbstractButton*>(QStringLiteral("primaryButton"))));
        ASSERT_TRUE(waitUntil([&] { return sheet->state().step == addlocale::Step::reviewing; }));
    }

    qsizetype storeRequests() const { return asc.requests().size() + google.apiRequests().size(); }

    fake::FakeOpenRouter openRouter;
    AppNavigationModel nav;
    WorkspaceRegistry registry;
    QWidget window;
    SheetPresenter sheets{&window};
    WorkspaceFrameView* frame = nullptr;
    QPointer<QDialog> removal;
};

// Presses Tab until the focus is on the stop's button; that button, or none when Tab never comes to it.
QAbstractButton* tabTo(const Stop& stop)
{
    for (int presses = 0; presses < 200; ++presses) {
        QWidget* focus = QApplication::focusWidget();
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (button && button->objectName() == QLatin1String(stop.button)
            && (stop.accessibleName.isEmpty() || button->accessibleName() == stop.accessibleName))
            return button;
        QTest::keyClick(focus ? focus : stop.sheet.data(), Qt::Key_Tab);
    }
    return nullptr;
}

TEST_P(SheetReturnKeyTest, ReturnPressesTheFocusedButtonAndSendsNothing)
{
    Stop stop;
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().open)(stop));
    ASSERT_TRUE(stop.sheet);
    // What opening the app started (its pull, and what the pull shows) is over before the keys are pressed.
    ASSERT_TRUE(waitUntil(sharedNetworkIdle));
    testsupport::settle();
    stop.sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stop.sheet));
    const qsizetype before = storeRequests();

    QAbstractButton* button = tabTo(stop);
    ASSERT_NE(button, nullptr) << "Tab never comes to " << stop.button << ' ' << stop.accessibleName.toStdString();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(waitUntil(stop.acted)) << stop.button << " did not act";
    testsupport::settle();
    EXPECT_TRUE(waitUntil(sharedNetworkIdle));
    EXPECT_EQ(storeRequests(), before) << "a request went out";
    EXPECT_EQ(google.commits(), 0);
}

const ReturnCase kReturnCases[] = {
    {"AppStoreReviewEdit", &SheetReturnKeyTest::appStoreReviewEdit},
    {"PlayReviewEdit", &SheetReturnKeyTest::playReviewEdit},
    {"PlayReviewDrop", &SheetReturnKeyTest::playReviewDrop},
    {"PrePushReviewCancel", &SheetReturnKeyTest::prePushReviewCancel},
    {"SnapshotsRestore", &SheetReturnKeyTest::snapshotsRestore},
    {"SnapshotsDelete", &SheetReturnKeyTest::snapshotsDelete},
    {"RemovalCopyCode", &SheetReturnKeyTest::removalCopyCode},
};

INSTANTIATE_TEST_SUITE_P(Sheets, SheetReturnKeyTest, ::testing::ValuesIn(kReturnCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

} // namespace
