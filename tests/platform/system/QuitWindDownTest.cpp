#include "platform/system/QuitWindDown.h"

#include "platform/http/Cancel.h"
#include "platform/system/WorkStop.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

namespace {

using testsupport::waitUntil;

// How a wind-down ends, by what the work it waits for does: `released` after that long (never when empty).
struct Ending {
    const char* name;
    std::optional<std::chrono::milliseconds> released;
    std::chrono::milliseconds patience;
    bool cutOff;                         // the wait for the work ran out first
    std::chrono::milliseconds atLeast;   // before `finished`
    std::chrono::milliseconds atMost;
};

// The wait lasts as long as the work, and never longer than its patience and the grace after it, whatever the
// work does; work cut off hears of it once, through its token and its callback.
TEST(QuitWindDown, FinishesWhenTheWorkEndsOrItsPatienceAndTheGraceHavePassed)
{
    const std::chrono::milliseconds grace = QuitWindDown::kGrace;
    const Ending endings[] = {
        {"the work ends in time", 200ms, 5s, false, 200ms, 3s},
        {"the work never ends", std::nullopt, 300ms, true, 300ms + grace, 300ms + grace + 3s},
        {"the work ends soon after it was cut off", 500ms, 300ms, true, 500ms, 500ms + 3s},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        QuitWindDown windDown;
        int cutOffs = 0;
        std::optional<QuitWindDown::Hold> hold
            = QuitWindDown::hold(ending.patience, QStringLiteral("Work"), [&] { ++cutOffs; });
        const http::Cancel token = hold->cutOff();
        ASSERT_TRUE(token);
        EXPECT_FALSE(QuitWindDown::isWindingDown());
        QSignalSpy finished(&windDown, &QuitWindDown::finished);
        QElapsedTimer clock;
        clock.start();
        windDown.begin();
        EXPECT_TRUE(QuitWindDown::isWindingDown());
        EXPECT_TRUE(QuitWindDown::windDownToken()->isCancelled());
        if (ending.released) {
            ASSERT_TRUE(waitUntil([&] { return clock.elapsed() >= ending.released->count(); }));
            hold.reset();
        }
        ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }, 10s));
        EXPECT_GE(clock.elapsed(), ending.atLeast.count());
        EXPECT_LE(clock.elapsed(), ending.atMost.count());
        EXPECT_EQ(cutOffs, ending.cutOff ? 1 : 0);
        EXPECT_EQ(token->isCancelled(), ending.cutOff);
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1);
    }
}

// Work that goes on to a next step takes its next hold in the same turn of the loop as it released the last; the
// wind-down waits for that one too, and work that begins during the quit gets no more time than the quit had left.
TEST(QuitWindDown, AHoldTakenInTheTurnTheLastWentIsWaitedForWithinTheQuitsTime)
{
    QuitWindDown windDown;
    QSignalSpy finished(&windDown, &QuitWindDown::finished);
    std::optional<QuitWindDown::Hold> first = QuitWindDown::hold(10s, QStringLiteral("Work"));
    windDown.begin();
    first.reset();
    std::optional<QuitWindDown::Hold> next = QuitWindDown::hold(10s, QStringLiteral("Work"));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    next.reset();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

// What a test of a cut-off relies on: a limited patience cuts the work off as the quit begins.
TEST(QuitWindDown, ALimitedPatienceCutsTheWorkOffAtOnce)
{
    QuitWindDown windDown;
    windDown.limitPatience(0ms);
    QSignalSpy finished(&windDown, &QuitWindDown::finished);
    bool cut = false;
    const QuitWindDown::Hold hold = QuitWindDown::hold(10s, QStringLiteral("Work"), [&] { cut = true; });
    windDown.begin();
    EXPECT_TRUE(cut);
    EXPECT_TRUE(hold.cutOff()->isCancelled());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

// Work cut off may end other work at once, its own hold and the next one's among it: the wind-down goes on with
// what is left, reading nothing that was let go (the sanitizers watch this one).
TEST(QuitWindDown, ACutOffThatReleasesOtherHoldsReadsNothingLetGo)
{
    QuitWindDown windDown;
    windDown.limitPatience(0ms);
    QSignalSpy finished(&windDown, &QuitWindDown::finished);
    std::optional<QuitWindDown::Hold> first;
    std::optional<QuitWindDown::Hold> second;
    int cuts = 0;
    first = QuitWindDown::hold(10s, QStringLiteral("First"), [&] {
        ++cuts;
        second.reset();
        first.reset();
    });
    second = QuitWindDown::hold(10s, QStringLiteral("Second"), [&] { ++cuts; });
    windDown.begin();
    EXPECT_EQ(cuts, 1);
    EXPECT_FALSE(windDown.isHolding());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

// A quit the windows refused: work may start again, under a fresh token, and a later quit waits anew.
TEST(QuitWindDown, AfterAResetNewWorkMayStartAndTheNextQuitWaitsAgain)
{
    QuitWindDown windDown;
    QSignalSpy finished(&windDown, &QuitWindDown::finished);
    const http::Cancel first = QuitWindDown::windDownToken();
    windDown.begin();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_THROW(QuitWindDown::refuseWhileWindingDown(), http::Cancelled);

    windDown.reset();
    EXPECT_NO_THROW(QuitWindDown::refuseWhileWindingDown());
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(QuitWindDown::windDownToken()->isCancelled());
    std::optional<QuitWindDown::Hold> hold = QuitWindDown::hold(10s, QStringLiteral("Work"));
    windDown.begin();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    hold.reset();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
}

// What a quit that waits tells the user: each task held, by its name, once however many holds it has, for
// as long as it is held.
TEST(QuitWindDown, NamesTheWorkItHoldsEachOnce)
{
    QuitWindDown windDown;
    QSignalSpy changed(&windDown, &QuitWindDown::heldChanged);
    std::optional<QuitWindDown::Hold> push = QuitWindDown::hold(10s, QStringLiteral("Pushing com.example.a"));
    std::optional<QuitWindDown::Hold> change = QuitWindDown::hold(10s, QStringLiteral("Confirming a change"));
    std::optional<QuitWindDown::Hold> another = QuitWindDown::hold(10s, QStringLiteral("Confirming a change"));
    EXPECT_EQ(windDown.heldWork(), QStringList({QStringLiteral("Pushing com.example.a"),
                                                QStringLiteral("Confirming a change")}));
    push.reset();
    change.reset();
    EXPECT_EQ(windDown.heldWork(), QStringList({QStringLiteral("Confirming a change")}));
    another.reset();
    EXPECT_TRUE(windDown.heldWork().isEmpty());
    EXPECT_EQ(changed.count(), 6);
}

TEST(QuitWindDown, WithoutOneWorkHoldsNothingAndIsNeverRefused)
{
    ASSERT_EQ(QuitWindDown::current(), nullptr);
    const QuitWindDown::Hold hold = QuitWindDown::hold(1s, QStringLiteral("Work"));
    EXPECT_FALSE(hold.cutOff());
    EXPECT_FALSE(QuitWindDown::windDownToken());
    EXPECT_FALSE(QuitWindDown::isWindingDown());
    EXPECT_NO_THROW(QuitWindDown::refuseWhileWindingDown());
}

// A run its starter stopped reads as winding down, for that run alone and for good; the program's own wind-down
// reads so for every run. What the run reads is then abandoned, whichever of the two came first.
TEST(QuitWindDown, AStoppedRunEndsByTheRoadOfAQuitAndOnlyThatRun)
{
    QuitWindDown windDown;
    const auto stopped = std::make_shared<WorkStop>();
    const auto other = std::make_shared<WorkStop>();
    const http::Cancel reading = QuitWindDown::windDownToken(stopped);
    ASSERT_TRUE(reading);
    stopped->stop();
    EXPECT_TRUE(QuitWindDown::isWindingDown(stopped));
    EXPECT_THROW(QuitWindDown::refuseWhileWindingDown(stopped), http::Cancelled);
    EXPECT_TRUE(reading->isCancelled());
    EXPECT_TRUE(QuitWindDown::windDownToken(stopped)->isCancelled());
    EXPECT_FALSE(QuitWindDown::isWindingDown(other));
    EXPECT_NO_THROW(QuitWindDown::refuseWhileWindingDown(other));
    EXPECT_FALSE(QuitWindDown::isWindingDown());

    const http::Cancel otherReading = QuitWindDown::windDownToken(other);
    windDown.begin();
    EXPECT_TRUE(QuitWindDown::isWindingDown(other));
    EXPECT_TRUE(otherReading->isCancelled());
    EXPECT_FALSE(other->isStopped());
}

// A change that cannot be taken back is announced while it is out, and the run remembers it went.
TEST(WorkStop, SaysWhatIsOnItsWayAndWhetherAnythingWent)
{
    const auto stop = std::make_shared<WorkStop>();
    QSignalSpy changed(stop.get(), &WorkStop::changed);
    EXPECT_FALSE(stop->hasSent());
    {
        const WorkStop::Sending first = WorkStop::sending(stop, QStringLiteral("Creating de-DE"));
        WorkStop::Sending second = WorkStop::sending(stop, QStringLiteral("Creating de-DE"));
        EXPECT_EQ(stop->sendingNow(), QStringList{QStringLiteral("Creating de-DE")});
        const WorkStop::Sending moved = std::move(second);
        EXPECT_EQ(stop->sendingNow(), QStringList{QStringLiteral("Creating de-DE")});
    }
    EXPECT_EQ(stop->sendingNow(), QStringList());
    EXPECT_TRUE(stop->hasSent());
    EXPECT_EQ(changed.count(), 4);
    stop->stop();
    stop->stop();
    EXPECT_TRUE(stop->token()->isCancelled());
    EXPECT_EQ(changed.count(), 5);
    // A run nobody can stop holds nothing.
    const WorkStop::Sending none = WorkStop::sending(nullptr, QStringLiteral("Anything"));
}

} // namespace
