#include "locales/views/AddLocaleSheets.h"

#include "locales/views/AddLocaleSheet.h"
#include "markets/views/MarketsWorkspace.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "support/Click.h"
#include "support/FakeStoresTest.h"
#include "support/NetworkIdle.h"
#include "support/Wait.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// The program's own registrations in a window of the frame: every way to ask for a new locale opens the sheet
// of the app's store.
class AddLocaleSheetsTest : public testsupport::FakeStoresTest {
protected:
    void SetUp() override
    {
        FakeStoresTest::SetUp();
        marketsworkspace::add(registry);
        addlocalesheets::add(registry);
        frame = new WorkspaceFrameView(ctx(), nav, sheets, registry, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.resize(1280, 700);
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return !frame->controller().isBusy(); }));
        delete sheets.current();
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        FakeStoresTest::TearDown();
    }

    AppRecord* addApp(Storefront store)
    {
        const QString id = store == Storefront::playStore ? QStringLiteral("com.example.garden")
                                                          : QStringLiteral("asc-atlas");
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            id, QStringLiteral("com.example.garden"), QStringLiteral("Garden"), QStringLiteral("en-US"), std::nullopt,
            std::nullopt, store,
            store == Storefront::playStore ? std::optional<QString>(QStringLiteral("com.example.garden"))
                                           : std::nullopt,
            QDateTime::currentDateTimeUtc()));
        auto* english = ctx().insert(std::make_unique<Localization>(
            QStringLiteral("en-US"), QStringLiteral("Garden"), QString(), QString(), QString(), QString(), QString(),
            std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
        english->setApp(app);
        return app;
    }
    void show(AppRecord* app)
    {
        frame->setApp(app);
        nav.setActiveView(AppView::markets);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Closes the sheet shown and tells whether it was of type T.
    template <typename T>
    bool closeShown()
    {
        if (!waitUntil([&] { return sheets.current() != nullptr; }))
            return false;
        QDialog* shown = sheets.current();
        const bool right = qobject_cast<T*>(shown) != nullptr;
        shown->reject();
        waitUntil([&] { return sheets.current() == nullptr; });
        return right;
    }

    AppNavigationModel nav;
    WorkspaceRegistry registry;
    QWidget window;
    SheetPresenter sheets{&window};
    WorkspaceFrameView* frame = nullptr;
};

TEST_F(AddLocaleSheetsTest, MarketsTheEditorAndTheIntentOpenTheAppStoreSheet)
{
    AppRecord* app = addApp(Storefront::appStore);
    show(app);
    const auto button = [&](const char* kind) -> QAbstractButton* {
        for (QAbstractButton* found : frame->findChildren<QAbstractButton*>(QStringLiteral("addLocaleButton"))) {
            if (found->inherits(kind) && found->isVisible())
                return found;
        }
        return nullptr;
    };
    // The rail's button, then the add-locale row that ends the editor's list of all locales.
    ASSERT_TRUE(waitUntil([&] { return button("QPushButton") != nullptr; }));
    ASSERT_TRUE(testsupport::click(button("QPushButton")));
    EXPECT_TRUE(closeShown<AddLocaleSheet>());
    nav.setMarketsSelectedLocale(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return button("AddLocaleRow") != nullptr; }));
    ASSERT_TRUE(testsupport::click(button("AddLocaleRow")));
    EXPECT_TRUE(closeShown<AddLocaleSheet>());
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::addLocale, app));
    EXPECT_TRUE(closeShown<AddLocaleSheet>());
}

TEST_F(AddLocaleSheetsTest, AGooglePlayAppGetsTheGooglePlaySheet)
{
    AppRecord* app = addApp(Storefront::playStore);
    show(app);
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::addLocale, app));
    EXPECT_TRUE(closeShown<AddPlayLocaleSheet>());
    EXPECT_TRUE(registry.offers(AppIntent::Kind::addLocale));
}

} // namespace
