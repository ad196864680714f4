#include "nav/holders/SyncHolder.h"

#include "sync/SyncFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace synctest;

class SyncHolderTest : public SyncServiceTest {};

// The holder's service pulls from the store with what the secret store holds, as a view would use it.
TEST_F(SyncHolderTest, AHeldPullServiceIsBuiltOnceAndPulls)
{
    testsupport::storeAscCredentials();
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});

    SyncHolder holder;
    int announcements = 0;
    QObject::connect(&holder, &SyncHolder::changed, &holder, [&] { ++announcements; });
    EXPECT_FALSE(holder.hasService());
    holder.ensureService(ctx());
    SyncService* built = holder.service();
    ASSERT_TRUE(built);
    holder.ensureService(ctx());
    EXPECT_EQ(holder.service(), built);

    run(holder.sharedService()->syncAll());
    EXPECT_EQ(phaseText(built->phase()), QStringLiteral("done"));
    EXPECT_NE(app(alpha.id), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return announcements >= 1; }));
}

// An installed service is kept: a view that built its own with other clients is not overridden.
TEST_F(SyncHolderTest, AnInstalledServiceIsKept)
{
    SyncHolder holder;
    holder.install(service);
    holder.ensureService(ctx());
    EXPECT_EQ(holder.service(), service.get());
}

} // namespace
