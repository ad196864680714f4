#include "nav/holders/PanelAIHolder.h"

#include "ai/core/PreviewAIService.h"
#include "previews/PanelAIFixture.h"
#include "support/TestImages.h"

namespace {

class PanelAIHolderTest : public paneltest::PanelAITest {};

// Without a stored key the held jobs fail as the workspace shows it, and the holder announces the change.
TEST_F(PanelAIHolderTest, HeldJobsAreBuiltOnceAndAnnounceTheirPhase)
{
    PreviewSlot* panel = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes());
    ctx().save();
    PanelAIHolder holder;
    int announcements = 0;
    QObject::connect(&holder, &PanelAIHolder::changed, &holder, [&] { ++announcements; });
    holder.ensureJobs(ctx());
    PanelAIJobs* built = holder.service();
    ASSERT_TRUE(built);
    holder.ensureJobs(ctx());
    EXPECT_EQ(holder.service(), built);

    announcements = 0;
    testsupport::run(holder.sharedService()->describe(panel->id(), app));
    EXPECT_EQ(built->aiError(app->ascId()), QStringLiteral("OpenRouter API key missing. Add it in Settings."));
    EXPECT_TRUE(std::holds_alternative<PreviewAIService::Error>(built->phase()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return announcements >= 1; }));
}

} // namespace
