// A real program, a real signal: text typed just before the program is told to end is in the store at the next
// start.
#include "app/AppFixture.h"
#include "model/ModelContainer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

using testsupport::waitUntil;

struct Case {
    const char* name;
    int signal;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class EndOnSignalTest : public testsupport::IsolatedTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        if (m_probe.state() != QProcess::NotRunning) {
            m_probe.kill();
            m_probe.waitForFinished(10000);
        }
        IsolatedTest::TearDown();
    }

    QProcess m_probe;
};

TEST_P(EndOnSignalTest, TextTypedJustBeforeTheSignalIsInTheStoreAtTheNextStart)
{
    {
        auto container = makeModelContainer();
        AppRecord* app = apptest::addApp(container->mainContext(), QStringLiteral("Recipes"), QStringLiteral("com.example.r"));
        apptest::addLocale(container->mainContext(), app, QStringLiteral("de-DE"));
        container->mainContext().save();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_probe.setProcessEnvironment(env);
    m_probe.setProgram(QStringLiteral(QUORVIX_TYPING_PROBE));
    m_probe.start();
    ASSERT_TRUE(m_probe.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(waitUntil([&] {
        out += m_probe.readAllStandardOutput();
        return out.contains('\n') || m_probe.state() == QProcess::NotRunning;
    }, std::chrono::seconds(60))) << m_probe.readAllStandardError().toStdString();
    // The edit waits for typing to stop for a while, as the user's own would.
    ASSERT_EQ(out, QByteArray("typed\n")) << m_probe.readAllStandardError().toStdString();

    // Part of the story, not a wait for something: well within the pause after which the edit would be saved.
    QTest::qWait(300);
    ASSERT_EQ(::kill(pid_t(m_probe.processId()), GetParam().signal), 0);
    ASSERT_TRUE(m_probe.waitForFinished(30000));
    const QByteArray err = m_probe.readAllStandardError();
    EXPECT_EQ(m_probe.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(m_probe.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QByteArray(GetParam().name) + " received")) << err.toStdString();

    auto container = makeModelContainer();
    const QList<Localization*> stored = container->mainContext().fetch<Localization>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->title(), QStringLiteral("Title de-DE neu"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOnSignalTest,
                         ::testing::Values(Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}, Case{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
