#include "platform/system/TerminationSignals.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <csignal>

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

} // namespace
