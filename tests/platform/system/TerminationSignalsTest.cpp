#include "platform/system/TerminationSignals.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using testsupport::waitUntil;

void otherHandler(int) {}

// The handler of `signal` now in place.
void (*currentHandler(int signal))(int)
{
    struct sigaction now = {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoopAndTheEarlierHandlersComeBack)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, &otherHandler);
    {
        TerminationSignals watcher;
        QList<int> received;
        QObject::connect(&watcher, &TerminationSignals::received, [&received](int signal) { received << signal; });
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(waitUntil([&] { return received.size() == 2; })) << received.size();
        EXPECT_EQ(received, (QList<int>{SIGHUP, SIGTERM}));
        // One signal each: the system has taken those handlers back, so a second one ends the program.
        EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
        EXPECT_NE(currentHandler(SIGINT), SIG_DFL);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EQ(currentHandler(signal), &otherHandler) << TerminationSignals::name(signal).toStdString();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

// The event loop is held up by long work when the signal comes: the program still ends within the grace
// period, as the signal would have ended it, instead of when the work is done.
TEST(TerminationSignalsDeathTest, ASignalTheBusyLoopCannotTakeInEndsTheProgramAfterTheGracePeriod)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TerminationSignals watcher;
            ::raise(SIGTERM);
            // Work that would hold the loop for far longer than the grace period.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4 * TerminationSignals::kGraceSeconds);
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "did not take the signal in time");
}

} // namespace
