#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>

namespace fake {
class FakeAppStoreConnect;
class FakeGoogle;
} // namespace fake

// The ending probe (EndingProbe.cpp) run as a program of its own, for the tests that end or kill the program from
// outside it: they talk to it over its standard input and output.
namespace endingprobe {

// How long a test waits for the program to start, to send or to end: a sanitized program on a busy machine may take
// a minute to show its window.
inline constexpr std::chrono::seconds kPatient{180};

// The loopback stores answer for the real ones, and the credentials of both are stored, as the probe's start needs.
void useStores(fake::FakeGoogle& google, fake::FakeAppStoreConnect& asc);

class Run {
public:
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { stop(); }

    // Kills the program if it still runs.
    void stop();

    // Starts the probe on the offscreen platform with `arguments`, and waits until its window is shown.
    ::testing::AssertionResult start(const QStringList& arguments);
    // Waits for `line` on the program's standard output.
    ::testing::AssertionResult said(const QByteArray& line);

    QProcess process;
    QByteArray out;  // all the program has said so far
};

} // namespace endingprobe
