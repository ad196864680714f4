/*
 * Runs the whole program against fake store services and follows its first pull, from an empty
 * store to an open workspace. SetUp starts the fakes and stores the credentials, the test fills
 * the fakes with apps, and only then is QuorvixApp built, because it starts pulling without being
 * asked. While the pull runs, a handler on the sync holder's change signal records the footer text
 * and the detail state. Once the pull has ended, the test checks those records and then the
 * sidebar rows, icons and window title.
 */
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "nav/holders/SyncHolder.h"
#include "platform/update/UpdaterController.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/FakeItunes.h"
#include "support/ShownText.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "ui/widgets/AppIconThumb.h"
#include "ui/widgets/RowWidgetList.h"
#include "ui/widgets/StorefrontBadge.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

// The program as the user starts it: credentials in the secret store, an empty store, and the two stores'
// services on loopback.
class RootFlowTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Drops a value inherited from the shell, so the run doesn't depend on the machine's
        // environment.
        qunsetenv(UpdaterController::kFeedVariable);
        asc = std::make_unique<fake::FakeAppStoreConnect>();
        google = std::make_unique<fake::FakeGoogle>();
        itunes = std::make_unique<fake::FakeItunes>();
        asc->installAsOrigin();
        google->installAsOrigin();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes->origin().toUtf8());
        // Slow enough that every step of the pull is on screen for a moment.
        asc->server().setLatency(20ms);

        testsupport::storeAscCredentials();
        // The account JSON comes from the Google fake, so the fake has to exist by now.
        KeychainStore::shared().set(google->serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    }
    void TearDown() override
    {
        // The program goes first, while the services it talks to are still up.
        app.reset();
        itunes.reset();
        google.reset();
        asc.reset();
        // The environment belongs to the process, so the value would otherwise carry over into
        // later tests.
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        IsolatedTest::TearDown();
    }

    // Gives the App Store Connect fake an app with one version and one locale. With an icon, the
    // app also gets an iTunes listing whose artwork is served by the iTunes fake itself, for
    // example at /artwork/com.example.tides.png.
    void seed(const QString& name, const QString& bundleId, bool withIcon)
    {
        const QString id = asc->addApp(name, bundleId);
        const QString info = asc->addAppInfo(id);
        const QString version = asc->addVersion(id, QStringLiteral("1.0"));
        asc->addAppInfoLocalization(info, QStringLiteral("en-US"), {{"name", name}});
        asc->addVersionLocalization(version, QStringLiteral("en-US"), {{"description", "About " + name}});
        // Leaves out the listing as well as the image, so the iTunes fake doesn't know this app at
        // all.
        if (!withIcon)
            return;
        const QString path = "/artwork/" + bundleId + ".png";
        itunes->server().route("GET", path, [](const fake::RecordedRequest&) {
            QImage image(60, 60, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            fake::Reply reply(200);
            // The buffer writes into reply.body itself, so the encoded PNG becomes the response
            // body.
            QBuffer buffer(&reply.body);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return reply.withHeader("Content-Type", "image/png");
        });
        itunes->addApp(bundleId, QStringLiteral("us"), {42, name, QStringLiteral("Maker"), itunes->origin() + path, {}});
    }

    // What the footer's status shows now.
    static QString footerStatus(const QWidget* footer)
    {
        // The checks run in order and the first widget found decides, so a progress label wins
        // over a button.
        if (const auto* label = footer->findChild<QLabel*>("pullingAppsLabel"))
            return label->text();
        if (const auto* count = footer->findChild<QLabel*>("syncCountLabel"))
            return count->text();
        if (footer->findChild<QPushButton*>("retryButton"))
            return QStringLiteral("Retry");
        if (footer->findChild<QPushButton*>("refreshButton"))
            return QStringLiteral("Refresh");
        // None of the four widgets is there; the caller records this as an empty entry.
        return QString();
    }

    std::unique_ptr<fake::FakeAppStoreConnect> asc;
    std::unique_ptr<fake::FakeGoogle> google;
    std::unique_ptr<fake::FakeItunes> itunes;
    std::unique_ptr<QuorvixApp> app;
};

TEST_F(RootFlowTest, WithCredentialsAndAnEmptyStoreTheProgramPullsOnItsOwn)
{
    seed(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"), true);
    seed(QStringLiteral("app 10"), QStringLiteral("com.example.app10"), false);
    seed(QStringLiteral("app 9"), QStringLiteral("com.example.app9"), true);

    app = std::make_unique<QuorvixApp>(makeModelContainer());
    MainWindow* window = app->openMainWindow();
    auto* root = window->findChild<RootView*>("rootView");
    ASSERT_TRUE(root);
    const QWidget* footer = root->findChild<QWidget*>("sidebarFooter");
    QStringList footerSeen;
    QList<detail::State> detailSeen;
    // Connected after the view's own handlers, so this reads what the view has just drawn.
    QObject::connect(&root->controller().sync(), &SyncHolder::changed, root, [&] {
        // Records changes only, so a text that stays over several notices appears once. The
        // isEmpty check comes first because last() must not be called on an empty list.
        if (footerSeen.isEmpty() || footerSeen.last() != footerStatus(footer))
            footerSeen.append(footerStatus(footer));
        detailSeen.append(root->shownState());
    });

    // Waits for the footer as well as the controller, so the records are read after the view has
    // drawn the end of the pull.
    ASSERT_TRUE(waitUntil([&] { return !root->controller().isRefreshing() && footerStatus(footer) == "Refresh"; }));
    // One list request, though nothing was clicked: the pull started by itself and did not start
    // twice.
    EXPECT_EQ(asc->requests("GET", QStringLiteral("/v1/apps")).size(), 1);
    EXPECT_EQ(footerSeen.first(), "Pulling apps…");
    // The total is the three apps seeded above.
    EXPECT_TRUE(footerSeen.contains("1/3 apps")) << footerSeen.join(", ").toStdString();
    EXPECT_EQ(footerSeen.last(), "Refresh");
    EXPECT_TRUE(detailSeen.contains(detail::State::pulling));
    EXPECT_TRUE(root->findChild<QLabel*>("lastSyncLabel")->text().startsWith("Last sync: "));

    // The sidebar lists the apps by name, each row drawn from its record.
    auto* list = root->findChild<RowWidgetList*>("appList");
    // Stops here on a wrong count, since the checks below use rows 0 and 1 directly.
    ASSERT_EQ(list->model()->rowCount(), 3);
    QStringList names;
    QStringList bundleIds;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QWidget* row = list->rowWidget(i);
        // The label may hold invisible isolate characters around the name, which would spoil a
        // comparison with the plain text.
        names.append(apptest::withoutIsolates(row->findChild<QLabel*>("appNameLabel")->text()));
        bundleIds.append(row->findChild<QLabel*>("bundleIdLabel")->text());
        EXPECT_EQ(row->findChild<StorefrontBadge*>()->label(), "App Store");
    }
    // Names sort without regard to case and with numbers by value. Comparing character codes would
    // give "Tide Tables", "app 10", "app 9" instead.
    EXPECT_EQ(names, (QStringList{"app 9", "app 10", "Tide Tables"}));
    EXPECT_EQ(bundleIds, (QStringList{"com.example.app9", "com.example.app10", "com.example.tides"}));
    const auto* firstIcon = list->rowWidget(0)->findChild<AppIconThumb*>();
    // Icons arrive after the rows do, so this one is waited for. Row 0 is "app 9", seeded with
    // artwork; row 1 is "app 10", seeded without.
    EXPECT_TRUE(waitUntil([&] { return firstIcon->hasImage(); }));
    EXPECT_FALSE(list->rowWidget(1)->findChild<AppIconThumb*>()->hasImage());  // not on the store

    // The first app by name is open.
    EXPECT_EQ(root->shownState(), detail::State::workspace);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(window->windowTitle(), "app 9 — Overview");
    // The frame may have pulled the app it was first given, before the full pull reached it.
    EXPECT_TRUE(waitUntil([&] { return !root->workspaceFrame()->controller().isBusy(); }));
}

} // namespace
