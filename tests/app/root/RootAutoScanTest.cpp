/*
 * Checks that two root controllers in one process each get a scheduler of their own, yet only one
 * automatic keyword scan takes place. The settings and keywords are stored first, so a scan is
 * already due when the controllers start. The number of searches reaching the fake server and the
 * single activity event then show that the scan was not doubled.
 */
#include "app/RootFixture.h"
#include "app/root/RootController.h"
#include "keywords/engine/AutoScanScheduler.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class RootAutoScanTest : public apptest::RootTest {};

TEST_F(RootAutoScanTest, EveryWindowStartsItsSchedulerAndTheProgramRunsOneAutoScan)
{
    // Due at any hour today: switched on, from midnight, never run.
    auto* settings = ctx().insert(std::make_unique<AppSettings>());
    settings->setAutoScanEnabled(true);
    settings->setAutoScanHour(0);
    AppRecord* app = apptest::addApp(ctx(), QStringLiteral("Notes"), QStringLiteral("com.example.notes"),
                                     Storefront::appStore, 999);
    for (const char* term : {"alpha", "beta"}) {
        auto* keyword = ctx().insert(std::make_unique<Keyword>(QString::fromLatin1(term)));
        keyword->setApp(app);
        keyword->setIsFavorite(true);
    }
    ctx().save();
    itunes.server().setLatency(std::chrono::milliseconds(30));

    RootController first(ctx());
    RootController second(ctx());
    first.startUp();
    second.startUp();
    first.startUp();  // a later appearance starts nothing new
    ASSERT_TRUE(first.autoScanScheduler());
    ASSERT_TRUE(second.autoScanScheduler());
    EXPECT_NE(first.autoScanScheduler(), second.autoScanScheduler());
    EXPECT_TRUE(first.autoScanScheduler()->hasTimer());

    // The flag is static and so covers the runs of both schedulers. A run must already be active
    // when startUp returns, or this wait would end at once and the counts below would be read too
    // early.
    ASSERT_TRUE(waitUntil([] { return !AutoScanScheduler::isRunActive(); }));
    // Two favourite keywords make one search each. A scan by both windows would give four searches
    // and a second event.
    EXPECT_EQ(itunes.searches().size(), 2);
    const QList<ActivityEvent*> events = ctx().fetch<ActivityEvent>();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]->summary(), QStringLiteral("Auto-scan ran: 2 favorite keywords across 1 app"));
    EXPECT_TRUE(settings->lastAutoScanAt());
}

} // namespace
