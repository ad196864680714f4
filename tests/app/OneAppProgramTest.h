#pragma once

#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "platform/update/UpdaterController.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeOpenRouter.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QApplication>
#include <QSize>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The whole program against loopback stores: App Store Connect with its credentials stored, and a model service
// with a key and a catalogue, so that the AI actions open their sheets. A test seeds a store with one App Store app
// (`seedApp`), then starts the program on it (`start`), in a temporary home with no release feed to ask.
class OneAppProgramTest : public testsupport::IsolatedTest {
public:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        qunsetenv(UpdaterController::kFeedVariable);
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
        openRouter.setCatalogue(fake::FakeOpenRouter::syntheticCatalogue(8));
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
    }
    void TearDown() override
    {
        quorvix.reset();  // before its stores' fakes go
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        IsolatedTest::TearDown();
    }

    // The App Store app `name` at the fake (its id in `appId`), and its record in `seed`, in English (US) first.
    AppRecord* seedApp(ModelContext& seed, const QString& name, const QString& bundleId)
    {
        appId = asc.addApp(name, bundleId);
        return seed.insert(std::make_unique<AppRecord>(appId, bundleId, name, QStringLiteral("en-US"), std::nullopt,
                                                       std::nullopt, Storefront::appStore, std::nullopt,
                                                       QDateTime::currentDateTimeUtc()));
    }
    // Starts the program on the seeded store, in a main window of `size` (an empty size: the window's least, once
    // the app is open), with the app open.
    void start(std::unique_ptr<ModelContainer> container, QSize size)
    {
        quorvix = std::make_unique<QuorvixApp>(std::move(container));
        window = quorvix->openMainWindow();
        window->resize(size.isEmpty() ? QSize(1280, 800) : size);
        root = &window->findChild<RootView*>()->controller();
        root->openApp(root->context().fetchFirst<AppRecord>(field("ascId") == appId));
        ASSERT_TRUE(testsupport::waitUntil([this] { return window->findChild<WorkspaceFrameView*>() != nullptr; }));
        if (size.isEmpty())
            window->resize(1, 1);  // held at its least by its layout
    }

    // Ctrl+Q where the keyboard is, in `active`, once the application's loop runs, which then runs as main() runs
    // it: the program's exit code, or -1 when `stopped` holds first (-2 when the loop has not ended in `timeout`).
    static int quitFrom(QWidget* active, const std::function<bool()>& stopped = [] { return false; },
                        std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        active->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(active));
        // The widgets' idea of the active window follows the platform's a little later: a chooser just closed over
        // `active` may still be taken for it.
        EXPECT_TRUE(testsupport::waitUntil([active] { return QApplication::activeWindow() == active; }));
        QTimer::singleShot(0, active, [active] {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == active ? focus : active, Qt::Key_Q, Qt::ControlModifier);
        });
        return testsupport::runUntilQuit(stopped, timeout);
    }

    fake::FakeAppStoreConnect asc;
    fake::FakeOpenRouter openRouter;
    QString appId;
    std::unique_ptr<QuorvixApp> quorvix;
    MainWindow* window = nullptr;
    RootController* root = nullptr;
};
