#include "overview/views/OverviewWorkspace.h"

#include "editor/EditorFixture.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "overview/views/AppBriefCard.h"
#include "overview/views/AppHomeView.h"
#include "support/Click.h"
#include "support/Wait.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class OverviewWorkspaceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        overviewworkspace::add(registry);
    }
    void TearDown() override
    {
        window.reset();
        StoreTest::TearDown();
    }
    void open(AppRecord* app)
    {
        window = std::make_unique<QWidget>();
        sheets = new SheetPresenter(window.get());  // the window's, as in the program
        frame = new WorkspaceFrameView(ctx(), nav, *sheets, registry, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(frame);
        window->resize(1100, 900);
        nav.setSelectedAppId(app);
        frame->setApp(app);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    AppRecord* app()
    {
        AppRecord* made = editortest::addSavedApp(ctx(), "en-US", {"en-US", "de-DE"});
        ctx().insert(std::make_unique<ActivityEvent>(ActivityType::push, made->ascId(), QStringLiteral("Pushed 2 locales"),
                                                     QString(), ActivitySeverity::info,
                                                     QDateTime::currentDateTimeUtc()));
        ctx().save();
        return made;
    }
    AppHomeView* overview() const
    {
        for (AppHomeView* view : window->findChildren<AppHomeView*>()) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    }
    bool overviewShows(const std::function<bool(AppHomeView&)>& test) const
    {
        AppHomeView* view = overview();
        return view && test(*view);
    }

    AppNavigationModel nav;
    WorkspaceRegistry registry;
    std::unique_ptr<QWidget> window;
    SheetPresenter* sheets = nullptr;
    WorkspaceFrameView* frame = nullptr;
};

// The shell switches to the overview and raises the request in one step, before the frame has built the
// overview; the overview built next takes the request once, and a later visit opens no editor.
TEST_F(OverviewWorkspaceTest, ABriefRequestFromAnotherWorkspaceOpensTheEditorOnce)
{
    nav.setActiveView(AppView::markets);
    open(app());
    nav.setActiveView(AppView::overview);
    nav.addBriefEditRequest();
    ASSERT_TRUE(waitUntil([&] { return overviewShows([](AppHomeView& v) { return v.briefCard()->isEditing(); }); }));

    nav.setActiveView(AppView::markets);
    ASSERT_TRUE(waitUntil([&] { return !overview(); }));
    nav.setActiveView(AppView::overview);
    ASSERT_TRUE(waitUntil([&] { return overview() && overview()->controller().recomputeCount() > 0; }));
    EXPECT_FALSE(overview()->briefCard()->isEditing());

    // While the overview shows, each request opens the editor.
    nav.addBriefEditRequest();
    EXPECT_TRUE(overview()->briefCard()->isEditing());
}

TEST_F(OverviewWorkspaceTest, AnActivityRowOpensTheFramesActivityLog)
{
    int built = 0;
    registry.addSheet(FrameSheet::activityLog, [&built](const WorkspaceContext&, QWidget* parent) {
        ++built;
        auto* sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("activityLogSheet"));
        return sheet;
    });
    open(app());
    ASSERT_TRUE(waitUntil([&] { return overviewShows([](AppHomeView& v) { return v.controller().recomputeCount() > 0; }); }));
    QPushButton* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton* found : overview()->findChildren<QPushButton*>(QStringLiteral("activityRow"))) {
            if (found->isVisible())
                row = found;
        }
        return row != nullptr;
    }));
    ASSERT_TRUE(row->isEnabled());
    ASSERT_TRUE(testsupport::click(row));
    ASSERT_TRUE(waitUntil([&] { return frame->controller().isSheetShown(FrameSheet::activityLog); }));
    EXPECT_EQ(built, 1);
}

TEST_F(OverviewWorkspaceTest, WithoutTheLogSheetItsButtonsAreDisabledAndSaySo)
{
    open(app());
    ASSERT_TRUE(waitUntil([&] { return overviewShows([](AppHomeView& v) { return v.controller().recomputeCount() > 0; }); }));
    auto* open = overview()->findChild<QPushButton*>(QStringLiteral("openActivityLogButton"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->toolTip(), QStringLiteral("The activity log is not available yet."));
}

} // namespace
