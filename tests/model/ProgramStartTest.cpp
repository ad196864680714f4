/*
 * Starts the real program as a child process on a data folder prepared with damaged or odd files,
 * and judges the start by what it writes to standard error and by the files it leaves. Each test
 * lays down its files first, starts a process, then polls until the expected output and files are
 * there. Standard error is collected piece by piece, because each read hands over only what is
 * new. The two processes are members, so the teardown can end them even when a failed assertion
 * cuts a test short.
 */
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "platform/system/Paths.h"
#include "support/StoreFixture.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using testsupport::IsolatedTest;
using testsupport::waitUntil;

// Runs the program itself on this test's data folder.
class ProgramStartTest : public IsolatedTest {
protected:
    // Children are ended before the base class's teardown, so that none is still using the test's
    // folder while that runs.
    void TearDown() override
    {
        for (QProcess* p : {&m_first, &m_second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                // kill() only asks for the end; the wait, at most ten seconds, makes sure the
                // process has gone before the teardown goes on.
                p->waitForFinished(10000);
            }
        }
        IsolatedTest::TearDown();
    }
    // Returns nothing because ASSERT_TRUE can only be used in a void function.
    void start(QProcess& process)
    {
        // setProcessEnvironment replaces the whole environment, so this starts from a copy of the
        // test's own and adds one variable.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets a Qt program with windows run on a machine without a
        // display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(QUORVIX_PROGRAM));
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // False as well for a file that is missing or shorter than 16 bytes.
    static bool isSqliteFile(const QString& path)
    {
        QFile file(path);
        // The header is 15 characters and a closing zero byte. The explicit length of 16 makes the
        // QByteArray include that zero.
        return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
    }

    QProcess m_first;
    QProcess m_second;
};

TEST_F(ProgramStartTest, MovesAGarbageStoreAsideAndASecondCopyIsTurnedAway)
{
    // QFile creates a file but not its folder, and the program has not run yet to make it.
    QDir().mkpath(paths::appSupportDir());
    QFile garbage(paths::storeFile());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, 'x'));
    // Closing flushes the bytes to disk before the program looks at them.
    garbage.close();

    start(m_first);
    // The name is matched by a wildcard because the test does not know what follows the last dash.
    const auto moved = [] {
        return !QDir(paths::appSupportDir()).entryList({QStringLiteral("Quorvix.store.corrupt-*")}).isEmpty();
    };
    // Both conditions are needed: after the move there can be a moment with no new store yet.
    ASSERT_TRUE(waitUntil([&] { return moved() && isSqliteFile(paths::storeFile()); }, std::chrono::seconds(30)));
    QByteArray firstErr;
    ASSERT_TRUE(waitUntil([&] {
        firstErr += m_first.readAllStandardError();
        return firstErr.contains("Attempting one-shot store reset.");
    }, std::chrono::seconds(30)));
    // Opening fails once, for the garbage; a second message would mean that the fresh store could
    // not be opened either.
    EXPECT_EQ(firstErr.count("ModelContainer failed"), 1);
    EXPECT_TRUE(firstErr.contains("The file is not a database. Attempting one-shot store reset."))
        << firstErr.toStdString();
    EXPECT_EQ(m_first.state(), QProcess::Running);

    // The first copy is still running and holds the store, which is what the second must notice.
    start(m_second);
    QByteArray secondErr;
    ASSERT_TRUE(waitUntil([&] {
        secondErr += m_second.readAllStandardError();
        return secondErr.contains("already running");
    }, std::chrono::seconds(30))) << secondErr.toStdString();
    EXPECT_TRUE(isSqliteFile(paths::storeFile()));
    // Still one file set aside: the second copy did not treat the store in use as a damaged one.
    EXPECT_EQ(QDir(paths::appSupportDir()).entryList({QStringLiteral("*corrupt*")}).size(), 1);
}

TEST_F(ProgramStartTest, ADeeplyNestedSecretFileAndAnUnreadableLockDoNotStopTheStart)
{
    QDir().mkpath(paths::appSupportDir());
    // 60,000 arrays inside each other, opened and closed in balance, about 900,000 bytes. The XML
    // is well formed, so only its depth is unusual; a reader that recursed per level could run out
    // of stack.
    const QByteArray nested = "<plist version=\"1.0\">" + QByteArray("<array>").repeated(60'000)
        + QByteArray("</array>").repeated(60'000) + "</plist>";
    for (const auto& [path, bytes] : {std::pair{paths::credentialsFile(), nested},
                                      std::pair{paths::storeFile() + QStringLiteral(".lock"), QByteArray("garbage")}}) {
        // The file is flushed and closed when it goes out of scope at the end of each pass, so
        // both are complete before the start.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    start(m_first);
    QByteArray err;
    // The two messages may come in either order and in several reads, so the whole text so far is
    // searched each time.
    ASSERT_TRUE(waitUntil([&] {
        err += m_first.readAllStandardError();
        return err.contains("took over the unreadable lock file") && err.contains("reads as no credentials")
            && isSqliteFile(paths::storeFile());
    }, std::chrono::seconds(30))) << err.toStdString();
    EXPECT_EQ(m_first.state(), QProcess::Running);
    QFile credentials(paths::credentialsFile());
    ASSERT_TRUE(credentials.open(QIODevice::ReadOnly));
    // Reading as no credentials must not overwrite the file: its bytes are the same as before the
    // start.
    EXPECT_EQ(credentials.readAll(), nested);
}

TEST_F(ProgramStartTest, AfterTheProgramIsKilledADamagedPageIsFoundAtTheNextStart)
{
    {
        // The inner block destroys the container, and so closes the store, before the program
        // opens the same file.
        auto container = makeModelContainer();
        for (int i = 0; i < 3; ++i) {
            container->mainContext().insert(std::make_unique<ActivityEvent>(
                ActivityType::sync, QString(), QStringLiteral("event %1").arg(i), QString(), ActivitySeverity::info,
                QDateTime::currentDateTimeUtc()));
        }
        container->mainContext().save();
    }
    const QString lock = paths::storeFile() + QStringLiteral(".lock");
    // An orderly close leaves no lock file, so one that appears later must come from the started
    // program.
    ASSERT_FALSE(QFileInfo::exists(lock));

    start(m_first);
    QByteArray firstErr;
    // The lock shows that the program has reached the store. An early exit ends the wait too, so
    // the next check can report its output at once.
    ASSERT_TRUE(waitUntil([&] {
        firstErr += m_first.readAllStandardError();
        return QFileInfo::exists(lock) || m_first.state() == QProcess::NotRunning;
    }, std::chrono::seconds(30)));
    ASSERT_EQ(m_first.state(), QProcess::Running) << firstErr.toStdString();
    // A killed process gets no chance to clean up, so its lock stays behind for the next start to
    // find.
    m_first.kill();
    ASSERT_TRUE(m_first.waitForFinished(10000));
    // Events are not read at start: only the check of every page meets this one.
    ASSERT_TRUE(testsupport::damageTable(paths::storeFile(), QStringLiteral("ActivityEvent")));

    start(m_second);
    const auto movedAside = [] {
        return !QDir(paths::appSupportDir()).entryList({QStringLiteral("Quorvix.store.corrupt-*")}).isEmpty();
    };
    QByteArray err;
    ASSERT_TRUE(waitUntil([&] {
        err += m_second.readAllStandardError();
        // The damaged file is a database file too until it has been moved: wait for the move itself.
        return err.contains("Attempting one-shot store reset.") && movedAside() && isSqliteFile(paths::storeFile());
    }, std::chrono::seconds(30))) << err.toStdString();
    EXPECT_TRUE(err.contains("was not closed when Quorvix last ended")) << err.toStdString();
    EXPECT_TRUE(err.contains("The store is damaged")) << err.toStdString();
    EXPECT_EQ(QDir(paths::appSupportDir()).entryList({QStringLiteral("Quorvix.store.corrupt-*")}).size(), 1);
    EXPECT_EQ(m_second.state(), QProcess::Running);
}

} // namespace
