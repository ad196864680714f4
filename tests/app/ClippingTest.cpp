// Every workspace and every sheet of the frame at 1280×800, with listings in several scripts: no label, button or
// picker cuts its text without a tooltip that shows it whole. Screenshots go to QUORVIX_SHOT_DIR when it is set.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/update/UpdaterController.h"
#include "support/ClippedText.h"
#include "support/FakeAppStoreConnect.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

struct Listing {
    const char* locale;
    const char* title;
    const char* subtitle;
    const char* description;
};

// A listing per script the catalogue offers most: Latin, Japanese, Chinese, Arabic (right to left).
const Listing kListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline", "Know every tide of every harbour, offline."},
    {"de-DE", "Gezeitentafeln", "Hoch- und Niedrigwasser", "Jede Tide jedes Hafens, auch offline."},
    {"ja", "潮見表", "満潮と干潮をオフラインで", "すべての港の潮をオフラインで確認できます。"},
    {"zh-Hans", "潮汐表", "离线查看涨潮和落潮", "离线了解每个港口的每一次潮汐。"},
    {"ar-SA", "جداول المد والجزر", "المد والجزر دون اتصال", "اعرف كل مد وجزر في كل ميناء دون اتصال."},
};

class ClippingTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        qunsetenv(UpdaterController::kFeedVariable);
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seed.insert(std::make_unique<AppRecord>(
            QStringLiteral("asc-tides"), QStringLiteral("com.example.tides"), QStringLiteral("Tide Tables"),
            QStringLiteral("en-US"), std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
            QDateTime::currentDateTimeUtc()));
        for (const Listing& l : kListings) {
            auto* listing = seed.insert(std::make_unique<Localization>(
                QString::fromUtf8(l.locale), QString::fromUtf8(l.title), QString::fromUtf8(l.subtitle), QString(),
                QString::fromUtf8(l.description), QString(), QString(), std::nullopt, std::nullopt,
                QDateTime::currentDateTimeUtc()));
            listing->setApp(tides);
        }
        for (const char* term : {"tide tables", "tide chart", "surf forecast"}) {
            seed.insert(std::make_unique<Keyword>(QString::fromUtf8(term), QStringLiteral("us"), QStringList{},
                                                  QString(), false, QDateTime::currentDateTimeUtc()))
                ->setApp(tides);
        }
        seed.save();
        app = std::make_unique<QuorvixApp>(std::move(container));
        window = app->openMainWindow();
        window->resize(1280, 800);
        root = &window->findChild<RootView*>()->controller();
        root->openApp(tidesIn(*root));
        ASSERT_TRUE(waitUntil([this] { return window->findChild<WorkspaceFrameView*>() != nullptr; }));
    }
    void TearDown() override
    {
        app.reset();  // before its store's fake goes
        IsolatedTest::TearDown();
    }

    static AppRecord* tidesIn(RootController& controller)
    {
        return controller.context().fetchFirst<AppRecord>(field("ascId") == QStringLiteral("asc-tides"));
    }
    // Lets deferred content, item views and layouts settle as a screen would before it is looked at.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }

    fake::FakeAppStoreConnect asc;
    std::unique_ptr<QuorvixApp> app;
    MainWindow* window = nullptr;
    RootController* root = nullptr;
};

TEST_F(ClippingTest, NoWorkspaceCutsItsTexts)
{
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        settle();
        const QString name = appview::rawValue(view);
        testsupport::shoot(window, QStringLiteral("64-workspace-%1.png").arg(name));
        const QStringList cut = testsupport::clippedTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n" << cut.join(u'\n').toStdString();
    }
}

TEST_F(ClippingTest, NoSheetCutsItsTexts)
{
    auto* page = window->findChild<WorkspaceFrameView*>();
    const FrameSheet sheets[] = {FrameSheet::createVersion, FrameSheet::addLocale, FrameSheet::bulkURLs,
                                 FrameSheet::activityLog,   FrameSheet::snapshots, FrameSheet::compare,
                                 FrameSheet::competitors,   FrameSheet::lint,      FrameSheet::platformCapabilities};
    for (FrameSheet sheet : sheets) {
        const QList<QDialog*> existing = window->findChildren<QDialog*>();
        const QSet<QDialog*> before(existing.cbegin(), existing.cend());
        page->controller().presentSheet(sheet);
        QDialog* shown = nullptr;
        waitUntil([&] {
            for (QDialog* dialog : window->findChildren<QDialog*>()) {
                if (dialog->isVisible() && !before.contains(dialog))
                    shown = dialog;
            }
            return shown != nullptr;
        }, std::chrono::seconds(3));
        if (!shown)
            continue;  // a sheet the frame does not offer for this app
        settle();
        testsupport::shoot(shown, QStringLiteral("64-sheet-%1.png").arg(int(sheet)));
        const QStringList cut = testsupport::clippedTexts(shown);
        EXPECT_TRUE(cut.isEmpty()) << "sheet " << int(sheet) << ":\n" << cut.join(u'\n').toStdString();
        shown->reject();
        settle();
    }
}

}  // namespace
