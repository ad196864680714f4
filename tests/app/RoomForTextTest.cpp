// On a wide screen the workspaces give their room to what would otherwise be shortened: a window of 1920×1080
// shows Previews, Markets and Releases with no text ending in "…" while the row it stands in has room for it.
// Screenshots of each at 1280×800 and 1920×1080 go to QUORVIX_SHOT_DIR when it is set.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "platform/update/UpdaterController.h"
#include "support/ElidedText.h"
#include "support/FakeAppStoreConnect.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// Fills one app with listings, preview headlines and keywords, opens its main window and measures
// the laid-out widgets at a laptop size and a wide one. The fixture's SetUp does the seeding and
// waits for the workspace; showAt then switches the view, resizes and settles, and only after that
// do the tests read any geometry. One test runs once per workspace and looks for shortened text,
// the other compares widths in Previews alone. The entries of this struct become one localization
// each.
struct WideListing {
    const char* locale;
    const char* title;
    const char* subtitle;
};

const WideListing kWideListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline"},
    {"de-DE", "Gezeitentafeln", "Hoch- und Niedrigwasser"},
    {"fr-FR", "Horaires des marées", "Marées hautes et basses"},
    {"ja", "潮見表", "満潮と干潮をオフラインで"},
};

// Terms a sailor or an angler types, as long as they come.
const char* const kLongTerms[] = {"high tide times", "fishing tide chart", "low tide today", "tide tables", "surf forecast",
                              "moon phases calendar"};

class WideWorkspaceTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Cleared before the app is built, so a value inherited from the environment can't reach
        // it. The fake origin and the credentials are likewise in place before then.
        qunsetenv(UpdaterController::kFeedVariable);
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
        const QString tidesId = asc.addApp(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seed.insert(std::make_unique<AppRecord>(
            tidesId, QStringLiteral("com.example.tides"), QStringLiteral("Tide Tables"), QStringLiteral("en-US"),
            std::nullopt, std::nullopt, Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        // The id comes from the fake, so the local record names a version that the fake knows.
        tides->setEditableVersionId(asc.addVersion(tidesId, QStringLiteral("2.4")));
        tides->setEditableVersionString(QStringLiteral("2.4"));
        tides->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        for (const WideListing& l : kWideListings) {
            // The texts are decoded as UTF-8 because the French and Japanese ones hold characters
            // beyond ASCII.
            auto* listing = seed.insert(std::make_unique<Localization>(
                QString::fromUtf8(l.locale), QString::fromUtf8(l.title), QString::fromUtf8(l.subtitle), QString(),
                QStringLiteral("Know every tide of every harbour, offline."), QString(), QString(), std::nullopt,
                std::nullopt, QDateTime::currentDateTimeUtc()));
            listing->setApp(tides);
        }
        for (int panel = 0; panel < 2; ++panel) {
            // Slots are tied to the app by its id string, unlike listings and keywords, which are
            // linked through setApp. Only en-US gets them, as panels 0 and 1.
            seed.insert(std::make_unique<PreviewSlot>(tidesId, QStringLiteral("en-US"), panel))
                ->setHeadline(panel == 0 ? QStringLiteral("Every tide, offline") : QStringLiteral("Plan the harbour"));
        }
        for (const char* term : kLongTerms) {
            seed.insert(std::make_unique<Keyword>(QString::fromUtf8(term), QStringLiteral("us"), QStringList{},
                                                  QString(), false, QDateTime::currentDateTimeUtc()))
                ->setApp(tides);
        }
        seed.save();
        // Hands the container over after the save. From here the app owns it, and the seeding
        // pointers are not used again.
        app = std::make_unique<QuorvixApp>(std::move(container));
        window = app->openMainWindow();
        RootController& root = window->findChild<RootView*>()->controller();
        // Finds the record by its id in the context the root works with, rather than passing on
        // the seeding pointer.
        root.openApp(root.context().fetchFirst<AppRecord>(field("ascId") == tidesId));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // window's views without waiting again.
        ASSERT_TRUE(waitUntil([this] { return window->findChild<WorkspaceFrameView*>() != nullptr; }));
    }
    void TearDown() override
    {
        app.reset();  // before its store's fake goes
        IsolatedTest::TearDown();
    }

    // Shows `view` with the window laid out at `size`, and photographs it.
    void showAt(AppView view, const QSize& size)
    {
        window->findChild<RootView*>()->controller().nav().setActiveView(view);
        window->resize(size);
        // A resize may leave layout work queued, so sizes and the picture are taken only after
        // this.
        testsupport::settle();
        testsupport::shoot(window, QStringLiteral("%1-%2x%3.png")
                                       .arg(appview::rawValue(view))
                                       .arg(size.width())
                                       .arg(size.height()));
    }
    // The first visible widget of that name and type, or null. Hidden ones of the same name are
    // passed over, so call it after showAt has brought up the view.
    template<class T = QWidget>
    T* shown(const char* name) const
    {
        for (T* candidate : window->findChildren<T*>(QString::fromLatin1(name))) {
            if (candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }

    fake::FakeAppStoreConnect asc;
    std::unique_ptr<QuorvixApp> app;
    MainWindow* window = nullptr;
};

// Adds only the view as a parameter, so the plain fixture can still serve a test that runs once.
class RoomForTextTest : public WideWorkspaceTest, public ::testing::WithParamInterface<AppView> {};

TEST_P(RoomForTextTest, AWideWindowShortensNoTextThatHasRoomBesideIt)
{
    // Nothing is checked at this size. It makes the window grow into the wide one, so text
    // shortened here must get its room back.
    showAt(GetParam(), QSize(1280, 800));
    showAt(GetParam(), QSize(1920, 1080));
    const QStringList cut = testsupport::elidedTextsWithRoom(window);
    EXPECT_TRUE(cut.isEmpty()) << appview::rawValue(GetParam()).toStdString() << ":\n" << cut.join(u'\n').toStdString();
}

// The live preview's column takes its share of a wider window, so its three hints stand in one row.
TEST_F(WideWorkspaceTest, TheLivePreviewColumnGrowsWithTheWindow)
{
    showAt(AppView::previews, QSize(1280, 800));
    const QWidget* column = shown("previewScroll");
    ASSERT_NE(column, nullptr);
    // Copied as a number before the resize, because the same column widget is measured again
    // afterwards.
    const int laptop = column->width();
    showAt(AppView::previews, QSize(1920, 1080));
    EXPECT_GT(column->width(), laptop);
    const QWidget* hints = shown("hintChips");
    ASSERT_NE(hints, nullptr);
    // Chips in one row share a y, so the set counts rows: y values 0, 0 and 24 give two. No chips
    // at all give zero, which fails as well.
    QSet<int> rows;
    // Direct children only, since y is relative to the parent and a chip's inner widgets would add
    // values of their own.
    for (const QWidget* chip : hints->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rows.insert(chip->y());
    EXPECT_EQ(rows.size(), 1) << "the hints take " << rows.size() << " rows in a column " << column->width()
                              << " px wide";
}

INSTANTIATE_TEST_SUITE_P(Workspaces, RoomForTextTest,
                         ::testing::Values(AppView::previews, AppView::markets, AppView::releases),
                         [](const ::testing::TestParamInfo<AppView>& info) {
                             // The returned text becomes part of the test's name, so it must
                             // differ for each view and hold only letters, digits and underscores.
                             return appview::rawValue(info.param).toStdString();
                         });

} // namespace
