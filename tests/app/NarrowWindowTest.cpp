// Every workspace in the narrowest windows the program allows, the main window at its least and at 960×700 (a small
// laptop's; the workspace column has its least width in both), and in one a little wider: every control stands
// whole, nothing runs past a side of its pane or of the workspace, no pane scrolls sideways, no button's title is
// cut. Screenshots go to QUORVIX_SHOT_DIR when it is set.
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "previews/PreviewsController.h"
#include "previews/views/PreviewsView.h"
#include "support/Click.h"
#include "support/CutControls.h"
#include "support/Shot.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

struct NarrowListing {
    const char* locale;
    const char* title;
    const char* subtitle;
};

const NarrowListing kNarrowListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline"},
    {"de-DE", "Gezeitentafeln", "Hoch- und Niedrigwasser"},
    {"ja", "潮見表", "満潮と干潮をオフラインで"},
};

// An empty size stands for the window's least.
class NarrowWindowTest : public OneAppProgramTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        tides->setAppBrief(QStringLiteral("Tide times for sailors and anglers, offline."));
        tides->setEditableVersionId(asc.addVersion(appId, QStringLiteral("2.4")));
        tides->setEditableVersionString(QStringLiteral("2.4"));
        tides->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        for (const NarrowListing& l : kNarrowListings) {
            seed.insert(std::make_unique<Localization>(QString::fromUtf8(l.locale), QString::fromUtf8(l.title),
                                                       QString::fromUtf8(l.subtitle), QStringLiteral("tide,chart"),
                                                       QStringLiteral("Know every tide of every harbour, offline."),
                                                       QString(), QStringLiteral("Faster charts."), std::nullopt,
                                                       std::nullopt, QDateTime::currentDateTimeUtc()))
                ->setApp(tides);
        }
        // Panels in two locales: Previews offers to apply the layout to the others, and warns what that affects.
        for (const char* locale : {"en-US", "de-DE"}) {
            for (int panel = 0; panel < 2; ++panel) {
                seed.insert(std::make_unique<PreviewSlot>(appId, QString::fromLatin1(locale), panel,
                                                          testsupport::pngBytes(), 40, 80))
                    ->setHeadline(panel == 0 ? QStringLiteral("Every tide, offline")
                                             : QStringLiteral("Plan the harbour"));
            }
        }
        for (const auto& [term, tag] : {std::pair{"tide tables", "brand"}, std::pair{"tide chart", "core"},
                                        std::pair{"surf forecast", "core"}}) {
            seed.insert(std::make_unique<Keyword>(QString::fromUtf8(term), QStringLiteral("us"),
                                                  QStringList{QString::fromUtf8(tag)}))
                ->setApp(tides);
        }
        seed.save();
        start(std::move(container), GetParam());
        testsupport::settle();
    }

    static QString sizeName()
    {
        return GetParam().isEmpty() ? QStringLiteral("least")
                                    : QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height());
    }
    // Fails for every control of the workspace that does not fit, and when the window is wider than asked or, at
    // its least, the workspace column wider than its least.
    void expectEverythingFits(const QString& name)
    {
        testsupport::settle();
        testsupport::shoot(window, QStringLiteral("narrow-%1-%2.png").arg(sizeName(), name));
        const QWidget* column = window->findChild<QWidget*>(QStringLiteral("detailColumn"));
        ASSERT_NE(column, nullptr);
        if (GetParam().isEmpty())
            EXPECT_EQ(column->width(), column->minimumWidth()) << name.toStdString();
        else
            EXPECT_EQ(window->size(), GetParam()) << name.toStdString();
        const QStringList cut = testsupport::cutControls(column);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " in a " << window->width() << "×" << window->height()
                                   << " window:\n"
                                   << cut.join(u'\n').toStdString();
    }
};

TEST_P(NarrowWindowTest, EveryControlOfEveryWorkspaceFits)
{
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        expectEverythingFits(QStringLiteral("workspace-") + appview::rawValue(view));
    }
    // Research shows one of its sections at a time.
    root->nav().setActiveView(AppView::research);
    for (const char* section : {"discover", "competitors"}) {
        const std::string button = std::string(section) + "SectionButton";
        QToolButton* shown = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            shown = testsupport::shownButton<QToolButton>(*window, button.c_str());
            return shown != nullptr;
        })) << section;
        ASSERT_TRUE(testsupport::click(shown)) << section;
        expectEverythingFits(QStringLiteral("workspace-research-") + QString::fromLatin1(section));
    }
    // Previews once an export has written its files: the header offers to reveal them, one command more.
    root->nav().setActiveView(AppView::previews);
    testsupport::settle();
    PreviewsView* previews = nullptr;
    for (PreviewsView* view : window->findChildren<PreviewsView*>()) {
        if (view->isVisible())
            previews = view;
    }
    ASSERT_NE(previews, nullptr);
    previews->controller().exportFinished({QStringLiteral("exports/iphone-6.9/01.png")});
    expectEverythingFits(QStringLiteral("workspace-previews-exported"));
}

std::string narrowWindowName(const ::testing::TestParamInfo<QSize>& info)
{
    return info.param.isEmpty()
               ? std::string("Least")
               : QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, NarrowWindowTest, ::testing::Values(QSize(), QSize(960, 700), QSize(1100, 760)),
                         narrowWindowName);

} // namespace
