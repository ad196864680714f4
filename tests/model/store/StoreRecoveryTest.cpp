#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/store/Database.h"
#include "platform/system/Paths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <functional>

namespace {

using testsupport::IsolatedTest;

QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log.append(message);
}

// Collects the program's diagnostic lines for as long as it lives.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(captureLog)) { g_log.clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return g_log; }

private:
    QtMessageHandler m_previous;
};

QString folder()
{
    return paths::appSupportDir();
}

void write(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder());
    QFile file(folder() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& name)
{
    QFile file(folder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries()
{
    return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A store that works: an app can be written and read back.
void expectWorkingStore(ModelContainer& container)
{
    auto* app = container.mainContext().insert(std::make_unique<AppRecord>());
    app->setAscId(QStringLiteral("fresh"));
    container.mainContext().save();
    EXPECT_EQ(container.mainContext().fetch<AppRecord>().size(), 1);
}

void makeOurStore(const std::function<void(Database&)>& spoil)
{
    makeModelContainer().reset();
    Database db(paths::storeFile());
    spoil(db);
}

struct Unusable {
    const char* name;
    std::function<void()> prepare;
    bool keepsBytes;  // the moved file holds exactly the bytes written
};

void PrintTo(const Unusable& c, std::ostream* os)
{
    *os << c.name;
}

const QByteArray kGarbage = QByteArray("this is not a database, only words and ").repeated(200);
const QByteArray kDamaged = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\xA5');

class UnusableStoreTest : public IsolatedTest, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableStoreTest, IsMovedAsideWithOneLogLineAndAFreshStoreOpens)
{
    GetParam().prepare();
    const QByteArray original = read(QStringLiteral("Quorvix.store"));
    LogCapture log;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto container = makeModelContainer();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    expectWorkingStore(*container);

    QString moved;
    for (qint64 t = before; t <= after; ++t) {
        if (QFile::exists(folder() + QStringLiteral("/Quorvix.store.corrupt-%1").arg(t)))
            moved = QStringLiteral("Quorvix.store.corrupt-%1").arg(t);
    }
    ASSERT_FALSE(moved.isEmpty()) << entries().join(u' ').toStdString();
    if (GetParam().keepsBytes) {
        EXPECT_EQ(read(moved), original);
    }
    const QStringList lines = log.lines().filter(QStringLiteral("Attempting one-shot store reset."));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("ModelContainer failed: ")));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableStoreTest, ::testing::Values(
    Unusable{"garbageBytes", [] { write(QStringLiteral("Quorvix.store"), kGarbage); }, true},
    Unusable{"damagedHeader", [] { write(QStringLiteral("Quorvix.store"), kDamaged); }, true},
    Unusable{"anotherProgramsDatabase",
             [] {
                 QDir().mkpath(folder());
                 Database(paths::storeFile()).exec(QStringLiteral("CREATE TABLE Notes (body TEXT)"));
             },
             false},
    Unusable{"otherSchemaVersion", [] { makeOurStore([](Database& db) { db.exec(QStringLiteral("PRAGMA user_version = 2")); }); }, false},
    Unusable{"missingField",
             [] { makeOurStore([](Database& db) { db.exec(QStringLiteral("ALTER TABLE AppRecord DROP COLUMN appBrief")); }); },
             false}),
    [](const auto& info) { return std::string(info.param.name); });

class StoreRecoveryTest : public IsolatedTest {};

TEST_F(StoreRecoveryTest, ResetMovesTheStoreFilesAndLeavesLockCredentialsAndOtherNamesAlone)
{
    write(QStringLiteral("Quorvix.store"), kGarbage);
    write(QStringLiteral("Quorvix.store-wal"), kGarbage);
    write(QStringLiteral("default.store"), "old");
    write(QStringLiteral("default.store-wal"), "old");
    write(QStringLiteral("quorvix-notes"), "lower case");
    write(QStringLiteral("credentials.plist"), "secret");
    auto container = makeModelContainer();

    const QStringList names = entries();
    const QString suffix = names.filter(QStringLiteral("Quorvix.store.corrupt-")).value(0).mid(QStringLiteral("Quorvix.store").size());
    ASSERT_FALSE(suffix.isEmpty()) << names.join(u' ').toStdString();
    // The log beside the unreadable store moves with it, untouched; the fresh store starts a new one.
    EXPECT_EQ(read(QStringLiteral("Quorvix.store-wal") + suffix), kGarbage);
    EXPECT_EQ(read(QStringLiteral("default.store") + suffix), QByteArray("old"));
    EXPECT_FALSE(names.contains(QStringLiteral("default.store")));
    for (const char* kept : {"default.store-wal", "quorvix-notes", "credentials.plist", "Quorvix.store.lock"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(kept))) << kept;
    EXPECT_TRUE(names.filter(QStringLiteral(".lock.corrupt")).isEmpty());
    EXPECT_EQ(read(QStringLiteral("credentials.plist")), QByteArray("secret"));
}

TEST_F(StoreRecoveryTest, AFolderHeldByAnotherRunningProgramIsNeverReset)
{
    write(QStringLiteral("Quorvix.store"), kGarbage);
    QLockFile other(paths::storeFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));
    LogCapture log;
    try {
        makeModelContainer();
        FAIL() << "the store opened while another program held it";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::InUse);
        EXPECT_TRUE(e.description().contains(QStringLiteral("already running"))) << e.what();
    }
    EXPECT_EQ(read(QStringLiteral("Quorvix.store")), kGarbage);
    EXPECT_TRUE(entries().filter(QStringLiteral("corrupt")).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("reset")).isEmpty());
}

TEST_F(StoreRecoveryTest, ABusyStoreIsReportedAndNeverMoved)
{
    makeModelContainer().reset();
    Database holder(paths::storeFile());
    holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE Held (x); COMMIT;"));
    const QStringList before = entries();
    try {
        makeModelContainer();
        FAIL() << "the store opened while another connection held it";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::Busy);
        EXPECT_TRUE(e.description().contains(QStringLiteral("busy"))) << e.what();
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(StoreRecoveryTest, ASecondFailureEndsWithTheMessageOfTheSecondError)
{
    write(QStringLiteral("Quorvix.store"), kGarbage);
    // Names the reset would move the store to are taken, so the store stays where it is and fails again.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qint64 t = now; t < now + 30; ++t)
        write(QStringLiteral("Quorvix.store.corrupt-%1").arg(t), "taken");
    try {
        makeModelContainer();
        FAIL() << "a store opened";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Quorvix: ModelContainer still failed after reset: ")))
            << e.what();
    }
    EXPECT_EQ(read(QStringLiteral("Quorvix.store")), kGarbage);
}

TEST_F(StoreRecoveryTest, AStoreThatOpensIsLeftAlone)
{
    makeModelContainer().reset();
    LogCapture log;
    auto container = makeModelContainer();
    expectWorkingStore(*container);
    EXPECT_TRUE(entries().filter(QStringLiteral("corrupt")).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("ModelContainer")).isEmpty());
}

} // namespace
