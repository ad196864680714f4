#include "nav/holders/PublishedHolder.h"
#include "support/StoreFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A service as the program's services are: built with the view's model context, announcing its changes.
class FakeService : public QObject {
    Q_OBJECT
public:
    explicit FakeService(ModelContext& context) : context(context) {}
    ModelContext& context;
signals:
    void phaseChanged();
    void acceptedChanged(int count);
    void finished();  // not a change announcement
};

class FakeHolder : public PublishedHolder<FakeService> {
public:
    int builds = 0;
    void ensureService(ModelContext& context)
    {
        ensureWith([this, &context] {
            ++builds;
            return std::make_shared<FakeService>(context);
        });
    }
};

// Runs every event already posted; deferred announcements are posted events.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class PublishedHolderTest : public testsupport::StoreTest {
protected:
    FakeHolder holder;
    int announcements = 0;
    void SetUp() override
    {
        StoreTest::SetUp();
        QObject::connect(&holder, &PublishedHolderBase::changed, &holder, [this] { ++announcements; });
    }
};

TEST_F(PublishedHolderTest, BuildsOnceAndAnnouncesTheInstallOnceLater)
{
    EXPECT_FALSE(holder.hasService());
    holder.ensureService(ctx());
    FakeService* first = holder.service();
    EXPECT_EQ(&first->context, &ctx());
    EXPECT_EQ(announcements, 0);  // never inside the call
    settle();
    EXPECT_EQ(announcements, 1);
    holder.ensureService(ctx());
    settle();
    EXPECT_EQ(holder.builds, 1);
    EXPECT_EQ(holder.service(), first);
    EXPECT_EQ(announcements, 1);
}

TEST_F(PublishedHolderTest, ForwardsEachChangeAnnouncementDeferred)
{
    holder.ensureService(ctx());
    settle();
    announcements = 0;
    emit holder.service()->phaseChanged();
    emit holder.service()->phaseChanged();
    emit holder.service()->acceptedChanged(3);
    EXPECT_EQ(announcements, 0);
    settle();
    EXPECT_EQ(announcements, 3);
    emit holder.service()->finished();
    settle();
    EXPECT_EQ(announcements, 3);
}

TEST_F(PublishedHolderTest, ASecondInstallEndsTheFirstSubscription)
{
    auto first = std::make_shared<FakeService>(ctx());
    holder.install(first);
    holder.install(std::make_shared<FakeService>(ctx()));
    settle();
    announcements = 0;
    emit first->phaseChanged();
    settle();
    EXPECT_EQ(announcements, 0);
    emit holder.service()->phaseChanged();
    settle();
    EXPECT_EQ(announcements, 1);
}

TEST_F(PublishedHolderTest, ADestroyedHolderSendsNothingAndReleasesItsService)
{
    int lateAnnouncements = 0;
    QObject view;
    std::weak_ptr<FakeService> released;
    std::shared_ptr<FakeService> runningTask;  // a task that keeps the service alive past its view
    {
        FakeHolder viewHolder;
        QObject::connect(&viewHolder, &PublishedHolderBase::changed, &view,
                         [&lateAnnouncements] { ++lateAnnouncements; });
        viewHolder.ensureService(ctx());
        runningTask = viewHolder.sharedService();
        emit viewHolder.service()->phaseChanged();  // re-announcement scheduled, holder then destroyed
        released = viewHolder.sharedService();
    }
    emit runningTask->phaseChanged();
    settle();
    EXPECT_EQ(lateAnnouncements, 0);
    runningTask.reset();
    EXPECT_TRUE(released.expired());
}

} // namespace

#include "PublishedHolderTest.moc"
