/*
 * Prepares the app's folder with stores that cannot be used as they stand (garbage, foreign,
 * newer, damaged, locked, busy or read-only) and checks what makeModelContainer does with them. An
 * unusable store is renamed with a suffix such as .corrupt- plus the time in seconds, and a fresh
 * one opens in its place; a store that is held or cannot be written raises StoreError and stays
 * where it is. The tests judge this from outside, by the folder's names and bytes and the captured
 * log. Bytes to compare must be read before the container is made, because a fresh store then
 * takes the same name. Connections used for preparation must be closed first, unless holding the
 * store is the point of the test.
 */
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/store/Database.h"
#include "model/store/StoreSchema.h"
#include "platform/system/Paths.h"
#include "support/LogCapture.h"
#include "support/OrdinaryRights.h"
#include "support/StoreFixture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

namespace {

using testsupport::IsolatedTest;
using testsupport::LogCapture;

QString folder()
{
    return paths::appSupportDir();
}

// Replaces whatever the file held. The folder is made first because tests call this before a
// container has created it. A failed ASSERT_TRUE leaves only this helper, so the calling test goes
// on.
void write(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder());
    QFile file(folder() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened gives the same empty result as an empty file, so an equal comparison
// alone does not prove that a name exists.
QByteArray read(const QString& name)
{
    QFile file(folder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries()
{
    // Hidden files are included, so nothing left behind goes unseen, and the order is by name, so
    // lists taken before and after can be compared directly.
    return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A store that works: an app can be written and read back.
void expectWorkingStore(ModelContainer& container)
{
    // The context takes over the record; the pointer it returns is only borrowed.
    auto* app = container.mainContext().insert(std::make_unique<AppRecord>());
    app->setAscId(QStringLiteral("fresh"));
    container.mainContext().save();
    // Exactly one record also shows that no app came over from the store that was there before.
    EXPECT_EQ(container.mainContext().fetch<AppRecord>().size(), 1);
}

// Lets the application create a valid store, then changes it through a plain connection. The reset
// closes the container before that connection opens, and the connection closes on return, so the
// test meets a file nobody holds.
void makeOurStore(const std::function<void(Database&)>& spoil)
{
    makeModelContainer().reset();
    Database db(paths::storeFile());
    spoil(db);
}

// One way a store can be unusable. The preparation is kept as a function so that it runs inside
// the test, when the isolated folder is in place, and not when the cases are registered.
struct Unusable {
    const char* name;
    std::function<void()> prepare;
    StoreAside why = StoreAside::unreadable;  // "corrupt" in the name it is moved to, or "newer"
};

// GoogleTest finds this by argument type; without it a failure would show the struct as raw bytes.
void PrintTo(const Unusable& c, std::ostream* os)
{
    *os << c.name;
}

// The lock file as a program that has ended without closing the store leaves it: its details, naming a process
// that no longer runs.
QByteArray deadOwnerLock()
{
    // Made under a scratch name so that the store's own lock is not touched. An empty result means
    // the details could not be produced, and callers assert against it.
    const QString scratch = folder() + QStringLiteral("/scratch.lock");
    QDir().mkpath(folder());
    QByteArray owner;
    {
        // QLockFile removes its file when it is destroyed, so the contents have to be read inside
        // this scope.
        QLockFile written(scratch);
        if (!written.tryLock(0))
            return {};
        owner = read(QStringLiteral("scratch.lock"));
    }
    QProcess ended;
    ended.start(QStringLiteral("true"));
    if (!ended.waitForFinished(10000))
        return {};
    owner.replace(0, owner.indexOf('\n'), QByteArray::number(ended.processId()));
    return owner;
}

// 39 bytes repeated 200 times give 7800 bytes that do not begin with SQLite's header string.
const QByteArray kGarbage = QByteArray("this is not a database, only words and ").repeated(200);
// The explicit length of 16 takes in the literal's closing zero byte, which belongs to SQLite's
// header string. With 4080 filler bytes the file is 4096 bytes long: it starts like a database,
// but nothing after that start is usable.
const QByteArray kDamaged = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\xA5');

class UnusableStoreTest : public IsolatedTest, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableStoreTest, IsMovedAsideWithOneLogLineAndAFreshStoreOpens)
{
    GetParam().prepare();
    // Read after the preparation and before the container opens, the only moment when this name
    // still holds the unusable bytes.
    const QByteArray original = read(QStringLiteral("Quorvix.store"));
    LogCapture log;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto container = makeModelContainer();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    expectWorkingStore(*container);

    // A newer version's store is not damaged, and is not named so.
    const QString marker = GetParam().why == StoreAside::newer ? QStringLiteral("newer") : QStringLiteral("corrupt");
    QString moved;
    // The second used in the name is not known, only that it lies between the two clock readings.
    // With before = 1000 and after = 1001, the names ending in 1000 and 1001 are both tried.
    for (qint64 t = before; t <= after; ++t) {
        if (QFile::exists(folder() + QStringLiteral("/Quorvix.store.%1-%2").arg(marker).arg(t)))
            moved = QStringLiteral("Quorvix.store.%1-%2").arg(marker).arg(t);
    }
    ASSERT_FALSE(moved.isEmpty()) << entries().join(u' ').toStdString();
    // Judged without a write: the moved file holds exactly the bytes that were there.
    EXPECT_EQ(read(moved), original);
    const QStringList lines = log.lines().filter(QStringLiteral("Attempting one-shot store reset."));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("ModelContainer failed: ")));
    // The reason and what follows it read as two sentences, whether or not the reason ended in a full stop.
    EXPECT_FALSE(lines.first().contains(QStringLiteral(".."))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral(". Attempting one-shot store reset.")))
        << lines.first().toStdString();
    // The start says why and where the file went, for the window to tell the user, and logs where.
    const QString movedTo = QDir::toNativeSeparators(folder() + u'/' + moved);
    ASSERT_TRUE(container->movedAside().has_value());
    EXPECT_EQ(container->movedAside()->movedTo, movedTo);
    EXPECT_FALSE(container->movedAside()->reason.isEmpty());
    // The reason given to the window must be the one that was logged, so that the two accounts
    // cannot differ.
    EXPECT_TRUE(lines.first().contains(container->movedAside()->reason));
    EXPECT_EQ(container->movedAside()->why, GetParam().why);
    EXPECT_EQ(log.lines().filter(QStringLiteral("moved Quorvix.store aside to %1").arg(movedTo)).size(), 1);
}

// Only newerVersion names a reason; the others keep the default and so expect "corrupt" in the
// name. The last two start from a store of our own: one has its version number set to 0, the other
// keeps its number but lacks a column, so the number alone cannot be what is judged.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableStoreTest, ::testing::Values(
    Unusable{"garbageBytes", [] { write(QStringLiteral("Quorvix.store"), kGarbage); }},
    Unusable{"damagedHeader", [] { write(QStringLiteral("Quorvix.store"), kDamaged); }},
    Unusable{"anotherProgramsDatabase",
             [] {
                 QDir().mkpath(folder());
                 // The temporary connection closes at the end of this statement, so the file is
                 // complete and free when the container is made.
                 Database(paths::storeFile()).exec(QStringLiteral("CREATE TABLE Notes (body TEXT)"));
             }},
    Unusable{"newerVersion",
             [] {
                 makeOurStore([](Database& db) {
                     // One above the version this program writes is the smallest step that makes
                     // the store newer.
                     db.exec(QStringLiteral("PRAGMA user_version = %1").arg(storeschema::kUserVersion + 1));
                 });
             },
             StoreAside::newer},
    Unusable{"otherSchemaVersion", [] { makeOurStore([](Database& db) { db.exec(QStringLiteral("PRAGMA user_version = 0")); }); }},
    Unusable{"missingField",
             [] { makeOurStore([](Database& db) { db.exec(QStringLiteral("ALTER TABLE AppRecord DROP COLUMN appBrief")); }); }}),
    [](const auto& info) { return std::string(info.param.name); });

class StoreRecoveryTest : public IsolatedTest {};

// The default.store file moves along with the store under the same suffix, while its -wal file and
// names that merely resemble the store's stay.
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
    // Cuts the 13 characters of "Quorvix.store" from the moved name: "Quorvix.store.corrupt-1700"
    // gives ".corrupt-1700". When nothing was moved, value(0) gives an empty string and the
    // assertion below reports it. The other files must carry this same suffix.
    const QString suffix = names.filter(QStringLiteral("Quorvix.store.corrupt-")).value(0).mid(QStringLiteral("Quorvix.store").size());
    ASSERT_FALSE(suffix.isEmpty()) << names.join(u' ').toStdString();
    // The log beside the unreadable store moves with it, untouched; the fresh store starts a new one.
    EXPECT_EQ(read(QStringLiteral("Quorvix.store-wal") + suffix), kGarbage);
    EXPECT_EQ(read(QStringLiteral("default.store") + suffix), QByteArray("old"));
    EXPECT_FALSE(names.contains(QStringLiteral("default.store")));
    for (const char* kept : {"default.store-wal", "quorvix-notes", "credentials.plist", "Quorvix.store.lock"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(kept))) << kept;
    // The lock is held while the store files are moved, so it must never be renamed with them.
    EXPECT_TRUE(names.filter(QStringLiteral(".lock.corrupt")).isEmpty());
    EXPECT_EQ(read(QStringLiteral("credentials.plist")), QByteArray("secret"));
}

TEST_F(StoreRecoveryTest, AFolderHeldByAnotherRunningProgramIsNeverReset)
{
    // Garbage would be moved aside if it were judged at all, so finding it unchanged shows that
    // the lock is settled first.
    write(QStringLiteral("Quorvix.store"), kGarbage);
    // The lock names this test's own process, which is running, so it cannot be taken for a stale
    // one.
    QLockFile other(paths::storeFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));
    LogCapture log;
    try {
        makeModelContainer();
        FAIL() << "the store opened while another program held it";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::InUse);
        EXPECT_TRUE(e.description().contains(QStringLiteral("already running"))) << e.what();
        EXPECT_TRUE(e.description().contains(paths::storeFile() + QStringLiteral(".lock"))) << e.what();
    }
    EXPECT_EQ(read(QStringLiteral("Quorvix.store")), kGarbage);
    EXPECT_TRUE(entries().filter(QStringLiteral("corrupt")).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("reset")).isEmpty());
}

TEST_F(StoreRecoveryTest, ABusyStoreIsReportedAndNeverMoved)
{
    makeModelContainer().reset();
    Database holder(paths::storeFile());
    // In exclusive locking mode SQLite keeps its lock after COMMIT until the connection closes,
    // and the write makes sure the lock is really taken. No lock file is held here, so the start
    // gets past that step and fails as Busy, not InUse.
    holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE Held (x); COMMIT;"));
    // Listed once the holder is open, so that side files of its connection count as already there.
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

TEST_F(StoreRecoveryTest, ATakenNameMovesTheStoreToAFreeOneAndEarlierFilesStayAsTheyAre)
{
    write(QStringLiteral("Quorvix.store"), kGarbage);
    write(QStringLiteral("Quorvix.store.corrupt-100"), "earlier");
    write(QStringLiteral("Quorvix.store-wal.corrupt-100"), "earlier log");
    write(QStringLiteral("Quorvix.store.newer-90"), "a newer version's");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList taken;
    // Occupies the names for the next 30 seconds, so whichever second the container uses is taken,
    // provided that it starts within that time.
    for (qint64 t = now; t < now + 30; ++t) {
        taken << QStringLiteral("Quorvix.store.corrupt-%1").arg(t);
        write(taken.last(), "taken");
    }

    auto container = makeModelContainer();
    expectWorkingStore(*container);

    for (const QString& name : std::as_const(taken))
        EXPECT_EQ(read(name), QByteArray("taken")) << name.toStdString();
    EXPECT_EQ(read(QStringLiteral("Quorvix.store.corrupt-100")), QByteArray("earlier"));
    EXPECT_EQ(read(QStringLiteral("Quorvix.store-wal.corrupt-100")), QByteArray("earlier log"));
    EXPECT_EQ(read(QStringLiteral("Quorvix.store.newer-90")), QByteArray("a newer version's"));
    // Two numbers after "corrupt-" mark the name chosen to avoid a clash, such as corrupt-1700-1.
    // The taken names have one number and do not match.
    const QStringList moved = entries().filter(QRegularExpression(QStringLiteral("^Quorvix\\.store\\.corrupt-\\d+-\\d+$")));
    ASSERT_EQ(moved.size(), 1) << entries().join(u' ').toStdString();
    EXPECT_EQ(read(moved.first()), kGarbage);
    // The two earlier corrupt files, the 30 taken names and the one moved store make 33. The
    // newer-90 file does not contain this text and is not counted.
    EXPECT_EQ(entries().filter(QStringLiteral(".corrupt-")).size(), 2 + taken.size() + 1);
}

TEST_F(StoreRecoveryTest, AStaleOrUnreadableLockIsTakenOver)
{
    const QString lockPath = paths::storeFile() + QStringLiteral(".lock");
    const QByteArray deadOwner = deadOwnerLock();
    ASSERT_FALSE(deadOwner.isEmpty());
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* leftBeside;  // what remains of the lock beside the store, besides the new lock
    };
    const Case cases[] = {
        {"empty", [] { write(QStringLiteral("Quorvix.store.lock"), QByteArray()); }, nullptr},
        {"garbage", [] { write(QStringLiteral("Quorvix.store.lock"), "\xff\xfe not a lock\n\n"); }, nullptr},
        {"its program has ended", [&] { write(QStringLiteral("Quorvix.store.lock"), deadOwner); }, nullptr},
        {"an empty folder", [&] { QDir().mkpath(lockPath); }, nullptr},
        {"a folder with a file", [&] { QDir().mkpath(lockPath); write(QStringLiteral("Quorvix.store.lock/kept"), "x"); },
         "Quorvix.store.lock.stale-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case from nothing, so that a store or lock from the case before cannot
        // affect it. The previous container has closed by then, at the end of its loop pass.
        QDir(folder()).removeRecursively();
        c.prepare();
        std::unique_ptr<ModelContainer> container;
        // The container is declared outside the macro so that it outlives the check and still
        // holds its lock below.
        ASSERT_NO_THROW(container = makeModelContainer());
        expectWorkingStore(*container);
        EXPECT_TRUE(QFileInfo(lockPath).isFile());
        // The closing dot leaves out the new "Quorvix.store.lock" and matches only names built
        // upon it, such as one with ".stale-".
        const QStringList aside = entries().filter(QStringLiteral(".lock."));
        if (c.leftBeside) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(aside.first().startsWith(QLatin1String(c.leftBeside)));
            EXPECT_EQ(read(aside.first() + QStringLiteral("/kept")), QByteArray("x"));
        } else {
            EXPECT_TRUE(aside.isEmpty()) << aside.join(u' ').toStdString();
        }
    }
}

TEST_F(StoreRecoveryTest, AStoreThatCannotBeWrittenIsReportedAtStartAndNothingMoves)
{
    struct Case {
        const char* name;
        QString path;  // made read-only
        int mode;
        QString named;  // the path the message names
    };
    // The store is valid and closed, so the permissions set below are the only thing that can stop
    // it from opening.
    makeModelContainer().reset();
    const Case cases[] = {
        {"read-only file", paths::storeFile(), 0444, paths::storeFile()},
        {"read-only folder", folder(), 0555, folder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = entries();
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), mode_t(c.mode)), 0);
        {
            // Lasts only for the attempt to open; it has ended before the permissions are put
            // back.
            testsupport::OrdinaryRights ordinary;
            try {
                makeModelContainer();
                // ADD_FAILURE lets the test go on. FAIL would return from here and skip the chmod
                // below, leaving the path read-only.
                ADD_FAILURE() << "a store that cannot be written opened";
            } catch (const StoreError& e) {
                EXPECT_EQ(e.kind(), StoreError::Kind::Failed);
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Quorvix can't write its store ") + paths::storeFile()))
                    << e.what();
                // The message begins with the store's path in both cases, but the part about
                // permission must name what is really blocked: the file in the first case, the
                // folder in the second.
                EXPECT_TRUE(e.description().contains(c.named + QStringLiteral(" cannot be written (Permission denied)")))
                    << e.what();
            }
        }
        // A folder needs its execute bit to be entered, hence 0700 for it and 0644 for the file.
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.path == folder() ? 0700 : 0644), 0);
        EXPECT_EQ(entries(), before);
    }
}

std::unique_ptr<ActivityEvent> event(const QString& summary)
{
    return std::make_unique<ActivityEvent>(ActivityType::sync, QString(), summary, QString(), ActivitySeverity::info,
                                           QDateTime::currentDateTimeUtc());
}

// Apps, which are read at start, and events, which are read only when asked for.
void storeRecords(int count)
{
    auto container = makeModelContainer();
    for (int i = 0; i < count; ++i) {
        container->mainContext().insert(std::make_unique<AppRecord>())->setAscId(QStringLiteral("app-%1").arg(i));
        container->mainContext().insert(event(QStringLiteral("event %1").arg(i)));
    }
    container->mainContext().save();
}  // closing the last connection writes everything into the file itself

TEST_F(StoreRecoveryTest, AfterAnUncleanExitADamagedPageIsFoundAtStartAndTheStoreMovedAside)
{
    const QByteArray deadOwner = deadOwnerLock();
    ASSERT_FALSE(deadOwner.isEmpty());
    struct Case {
        const char* name;
        QByteArray lock;  // what the program that held the store left of its lock
    };
    const Case cases[] = {{"crashed", deadOwner}, {"killed while taking the lock", QByteArray()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        storeRecords(3);
        // Events are not read at start: only the check of every page meets this one.
        ASSERT_TRUE(testsupport::damageTable(paths::storeFile(), QStringLiteral("ActivityEvent")));
        // Written last, because closing the store in storeRecords takes its lock away. A lock left
        // behind is what tells the next start that the last run did not end cleanly; an empty one
        // must count as well.
        write(QStringLiteral("Quorvix.store.lock"), c.lock);
        const QByteArray damaged = read(QStringLiteral("Quorvix.store"));
        LogCapture log;

        auto container = makeModelContainer();

        expectWorkingStore(*container);
        // The pattern is anchored at both ends, so only the store file itself matches and not a
        // -wal file with the same suffix.
        const QStringList moved = entries().filter(QRegularExpression(QStringLiteral("^Quorvix\\.store\\.corrupt-\\d+$")));
        ASSERT_EQ(moved.size(), 1) << entries().join(u' ').toStdString();
        EXPECT_EQ(read(moved.first()), damaged);
        EXPECT_EQ(log.lines().filter(QStringLiteral("The store is damaged: ")).size(), 1)
            << log.lines().join(u'\n').toStdString();
    }
}

TEST_F(StoreRecoveryTest, AfterACleanCloseTheFirstReadOfADamagedPageMarksTheStoreForTheNextStart)
{
    storeRecords(3);
    // A clean close takes its lock file away, so the next start does not read every page.
    EXPECT_FALSE(QFileInfo::exists(paths::storeFile() + QStringLiteral(".lock")));
    ASSERT_TRUE(testsupport::damageTable(paths::storeFile(), QStringLiteral("ActivityEvent")));
    {
        LogCapture log;
        auto container = makeModelContainer();
        EXPECT_TRUE(log.lines().filter(QStringLiteral("checking it")).isEmpty()) << log.lines().join(u'\n').toStdString();
        // Only the events table is damaged, so the apps still read correctly and the container
        // opens without noticing.
        EXPECT_EQ(container->mainContext().fetch<AppRecord>().size(), 3);
        QStringList heard;
        container->setDamageListener([&heard](const QString& description) { heard << description; });
        // This first read of the damaged pages does three things: it throws to the caller, tells
        // the listener, and leaves a mark file beside the store for the next start.
        EXPECT_THROW(container->mainContext().fetch<ActivityEvent>(), StoreError);
        ASSERT_EQ(heard.size(), 1);
        EXPECT_TRUE(read(QStringLiteral("Quorvix.store.damaged")).contains("malformed"));
    }

    auto container = makeModelContainer();
    expectWorkingStore(*container);
    const QStringList names = entries();
    // The optional group matches both the moved store and its moved mark, which makes two. Moving
    // the mark as well keeps it from condemning the fresh store.
    EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("^Quorvix\\.store(\\.damaged)?\\.corrupt-\\d+$"))).size(), 2)
        << names.join(u' ').toStdString();
}

TEST_F(StoreRecoveryTest, ASaveThatFindsTheStoreDamagedSaysSoOnceAndTheNextStartMovesItAside)
{
    storeRecords(3);
    {
        auto container = makeModelContainer();
        QStringList heard;
        container->setDamageListener([&heard](const QString& description) { heard << description; });
        // Events are not read at start, so the damage is met by the save.
        ASSERT_TRUE(testsupport::damageTable(paths::storeFile(), QStringLiteral("ActivityEvent")));
        // The second save fails like the first, yet the listener must have been told only once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            container->mainContext().insert(event(QStringLiteral("new")));
            EXPECT_THROW(container->mainContext().save(), StoreError);
        }
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard.first(), QStringLiteral("database disk image is malformed"));
        EXPECT_TRUE(read(QStringLiteral("Quorvix.store.damaged")).contains("database disk image is malformed"));
    }

    // However large the store, the mark alone sends it aside.
    LogCapture log;
    auto container = makeModelContainer();
    expectWorkingStore(*container);
    const QStringList names = entries();
    EXPECT_FALSE(names.contains(QStringLiteral("Quorvix.store.damaged")));
    EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("^Quorvix\\.store(\\.damaged)?\\.corrupt-\\d+$"))).size(), 2)
        << names.join(u' ').toStdString();
    EXPECT_EQ(log.lines().filter(QStringLiteral("found damaged while Quorvix was reading or saving")).size(), 1);
}

// One store whose telling changes are only in its write-ahead log. The SQL runs on a store this
// program has just made.
struct Foreign {
    const char* name;
    const char* sql;     // run on the file in WAL mode; what it writes stays in the log
    const char* aside;   // in the name it is moved to
};

void PrintTo(const Foreign& c, std::ostream* os)
{
    *os << c.name;
}

class ForeignStoreWithLogTest : public IsolatedTest, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignStoreWithLogTest, IsMovedAsideWithTheBytesThatWereThere)
{
    makeModelContainer().reset();
    {
        Database db(paths::storeFile());
        // Without automatic checkpoints, the commits below stay in the log and are not copied into
        // the file.
        db.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"));
        db.exec(QString::fromLatin1(GetParam().sql));
        // The last connection to close would normally copy the log into the file and delete it.
        // This setting prevents that, so both files stay as a program that ended abruptly would
        // leave them.
        sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    const QByteArray file = read(QStringLiteral("Quorvix.store"));
    const QByteArray log = read(QStringLiteral("Quorvix.store-wal"));
    // Guards the preparation: with no log left, the comparisons below would prove nothing about
    // it.
    ASSERT_FALSE(log.isEmpty());

    auto container = makeModelContainer();
    expectWorkingStore(*container);

    const QStringList moved = entries().filter(
        QRegularExpression(QStringLiteral("^Quorvix\\.store\\.%1-\\d+$").arg(QLatin1String(GetParam().aside))));
    ASSERT_EQ(moved.size(), 1) << entries().join(u' ').toStdString();
    const QString suffix = moved.first().mid(QStringLiteral("Quorvix.store").size());
    // File and log must both be unchanged. An ordinary open and close while judging the store
    // would have merged the log into the file, altering the one and removing the other.
    EXPECT_EQ(read(moved.first()), file);
    EXPECT_EQ(read(QStringLiteral("Quorvix.store-wal") + suffix), log);
}

// The file alone still looks like a store of our own; the foreign application id and the version 8
// can be seen only by reading the log with it. Version 8 is one above the 7 this program writes,
// so that case expects "newer".
INSTANTIATE_TEST_SUITE_P(Cases, ForeignStoreWithLogTest, ::testing::Values(
    Foreign{"anotherProgramsDatabase", "PRAGMA application_id = 7; CREATE TABLE Notes (body TEXT); INSERT INTO Notes VALUES ('kept')",
            "corrupt"},
    Foreign{"newerSchema", "PRAGMA user_version = 8; INSERT INTO StoreMetadata VALUES ('newer', 'yes')", "newer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreRecoveryTest, AStoreThatOpensIsLeftAlone)
{
    makeModelContainer().reset();
    // Capturing starts after the first container has created the store, so only the second opening
    // is judged.
    LogCapture log;
    auto container = makeModelContainer();
    expectWorkingStore(*container);
    EXPECT_TRUE(entries().filter(QStringLiteral("corrupt")).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("ModelContainer")).isEmpty());
    EXPECT_FALSE(container->movedAside().has_value());
}

} // namespace
