/*
 * Checks how a PublishedHolder subclass builds, announces and lets go of its service. The tests
 * drive a fake service by emitting its signals by hand and count how often the holder emits
 * changed. Announcements come through the event loop, so counts are read after settle(), and read
 * before it only to show that nothing was sent inside the call. Tests that count forwarded signals
 * first reset the counter, because an install announces itself too.
 */
#include "app/PublishedHolder.h"
#include "support/Wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class FakeService : public QObject {
    Q_OBJECT
signals:
    void phaseChanged();
    void acceptedChanged(int count);
    void finished();  // not a change announcement
};

class FakeHolder : public PublishedHolder<FakeService> {
public:
    int builds = 0;
    void ensureService()
    {
        ensureWith([this] {
            ++builds;
            return std::make_shared<FakeService>();
        });
    }
};

// Runs every event already posted; deferred announcements are posted events.
void settle()
{
    // More than one pass, so that an event posted while another is handled is delivered as well.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class PublishedHolderTest : public ::testing::Test {
protected:
    FakeHolder holder;
    int announcements = 0;
    void SetUp() override
    {
        QObject::connect(&holder, &PublishedHolderBase::changed, &holder, [this] { ++announcements; });
    }
};

TEST_F(PublishedHolderTest, BuildsOnceAndAnnouncesTheInstallOnceLater)
{
    EXPECT_FALSE(holder.hasService());
    holder.ensureService();
    FakeService* first = holder.service();
    EXPECT_EQ(announcements, 0);  // never inside the call
    settle();
    EXPECT_EQ(announcements, 1);
    holder.ensureService();
    settle();
    EXPECT_EQ(holder.builds, 1);
    EXPECT_EQ(holder.service(), first);
    EXPECT_EQ(announcements, 1);
}

TEST_F(PublishedHolderTest, ForwardsEachChangeAnnouncementDeferred)
{
    holder.ensureService();
    settle();
    announcements = 0;
    emit holder.service()->phaseChanged();
    emit holder.service()->phaseChanged();
    emit holder.service()->acceptedChanged(3);
    EXPECT_EQ(announcements, 0);
    settle();
    // Three signals give three announcements: repeats are not merged into one.
    EXPECT_EQ(announcements, 3);
    emit holder.service()->finished();
    settle();
    EXPECT_EQ(announcements, 3);
}

TEST_F(PublishedHolderTest, ASecondInstallEndsTheFirstSubscription)
{
    auto first = std::make_shared<FakeService>();
    holder.install(first);
    holder.install(std::make_shared<FakeService>());
    settle();
    announcements = 0;
    // The local pointer keeps the replaced service alive, so it can still emit and the zero below
    // tests the holder.
    emit first->phaseChanged();
    settle();
    EXPECT_EQ(announcements, 0);
    emit holder.service()->phaseChanged();
    settle();
    EXPECT_EQ(announcements, 1);
}

TEST(PublishedHolderLifetimeTest, ADestroyedHolderSendsNothingAndReleasesItsService)
{
    int announcements = 0;
    // The receiver outlives the holder, so a count of zero cannot come from the receiver having
    // gone.
    QObject view;
    std::weak_ptr<FakeService> released;
    std::shared_ptr<FakeService> runningTask;  // a task that keeps the service alive past its view
    {
        FakeHolder holder;
        QObject::connect(&holder, &PublishedHolderBase::changed, &view, [&announcements] { ++announcements; });
        holder.ensureService();
        runningTask = holder.sharedService();
        emit holder.service()->phaseChanged();  // re-announcement scheduled, holder then destroyed
        released = holder.sharedService();
    }
    emit runningTask->phaseChanged();
    settle();
    EXPECT_EQ(announcements, 0);
    runningTask.reset();
    // runningTask held the last strong reference; a copy kept by the holder's machinery would show
    // here.
    EXPECT_TRUE(released.expired());
}

} // namespace

#include "PublishedHolderTest.moc"
