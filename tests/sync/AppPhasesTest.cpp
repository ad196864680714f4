#include "sync/AppPhases.h"

#include "sync/pull/SyncService.h"

#include <gtest/gtest.h>

namespace {

using Phase = SyncService::Phase;
using Phases = AppPhases<Phase, SyncService::Error>;

QString shown(const Phases& phases, const QString& appId)
{
    const Phase phase = phases.of(appId);
    if (const auto* error = std::get_if<SyncService::Error>(&phase))
        return QStringLiteral("error ") + error->text;
    if (std::holds_alternative<SyncService::Done>(phase))
        return QStringLiteral("done");
    if (std::holds_alternative<SyncService::ListingApps>(phase))
        return QStringLiteral("listing");
    return std::holds_alternative<SyncService::Idle>(phase) ? QStringLiteral("idle") : QStringLiteral("running");
}

// One app's run shows on that app only; a run over every app shows on each while it is the newer one.
TEST(AppPhasesTest, EachAppShowsItsOwnRunOrANewerRunOverEveryApp)
{
    Phases phases;
    EXPECT_EQ(shown(phases, "a"), "idle");
    phases.set("a", SyncService::Error{"down"});
    EXPECT_EQ(shown(phases, "a"), "error down");
    EXPECT_EQ(shown(phases, "b"), "idle");

    phases.set(QString(), SyncService::ListingApps{});
    EXPECT_EQ(shown(phases, "a"), "listing");
    EXPECT_EQ(shown(phases, "b"), "listing");
    phases.set(QString(), SyncService::Error{"all down"});
    phases.set("b", SyncService::Done{});
    EXPECT_EQ(shown(phases, "a"), "error all down");
    EXPECT_EQ(shown(phases, "b"), "done");

    // Dismissing what an app shows clears the full run's failure for every app that shows it.
    EXPECT_TRUE(phases.dismissError("a"));
    EXPECT_EQ(shown(phases, "a"), "idle");
    EXPECT_EQ(shown(phases, "c"), "idle");
    EXPECT_FALSE(phases.dismissError("b"));
    EXPECT_EQ(shown(phases, "b"), "done");
}

} // namespace
