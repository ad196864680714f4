#include "nav/holders/PushHolder.h"

#include "sync/PushServiceFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace pushtest;

class PushHolderTest : public PushServiceTest {};

// The holder's service reaches both stores with what the secret store holds, as a view would use it.
TEST_F(PushHolderTest, AHeldPushServiceIsBuiltOnceAndPushesToEitherStore)
{
    testsupport::storeAscCredentials();
    AppRecord* ascApp = addAscApp();
    Localization* de = addAscLocale(ascApp, QStringLiteral("de-DE"));
    AppRecord* playApp = addPlayApp();
    ctx().save();
    de->setKeywords(QStringLiteral("karte,reise"));
    playApp->localizations().first()->setTitle(QStringLiteral("Atlas Trails"));

    PushHolder holder;
    int announcements = 0;
    QObject::connect(&holder, &PushHolder::changed, &holder, [&] { ++announcements; });
    EXPECT_FALSE(holder.hasService());
    holder.ensureService(ctx());
    PushService* built = holder.service();
    ASSERT_TRUE(built);
    holder.ensureService(ctx());
    EXPECT_EQ(holder.service(), built);
    EXPECT_EQ(built->phase(), PushPhase(PushPhase::Idle{}));

    run(holder.sharedService()->push(ascApp));
    EXPECT_EQ(built->phase(), PushPhase(PushPhase::Done{1})) << asc.refusals().join('\n').toStdString();
    run(holder.sharedService()->push(playApp));
    EXPECT_EQ(built->phase(), PushPhase(PushPhase::Done{1})) << google.refusals().join('\n').toStdString();
    EXPECT_EQ(asc.requests("PATCH").size(), 1);
    EXPECT_EQ(google.commits(), 1);
    EXPECT_FALSE(de->isDirty());
    EXPECT_FALSE(playApp->localizations().first()->isDirty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return announcements >= 1; }));
}

} // namespace
