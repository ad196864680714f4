#include "model/ModelContainer.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/store/Database.h"
#include "model/store/StoreSchema.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A store no bigger than this (with its log) gets SQLite's quick check of every page at a start after an unclean
// exit: a damaged page is then found before the first save fails on it, at the cost of reading the file once.
constexpr qint64 kIntegrityCheckBytes = 64 * 1024 * 1024;

QString lockPathFor(const QString& storePath)
{
    return storePath + QStringLiteral(".lock");
}

// Left beside the store when a save found it damaged, so the next start moves the store aside; it starts with
// the store's name, so it is moved aside with it.
QString damageMarkFor(const QString& storePath)
{
    return storePath + QStringLiteral(".damaged");
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

struct ContainerText {
    Q_DECLARE_TR_FUNCTIONS(ModelContainer)
};

// A description as a sentence that more may follow: it ends in one full stop, whether or not it had its own.
QString asSentence(const QString& description)
{
    QString sentence = description.trimmed();
    static const QString kEnds = QStringLiteral(".!?\u2026");
    if (sentence.isEmpty() || !kEnds.contains(sentence.back()))
        sentence += u'.';
    return sentence;
}

// SQLite, handed a file that is not a database, may still open the write-ahead log beside it and delete that
// log when it closes. Checking the header first keeps such a file and its companions untouched, so they are
// moved aside together as they were.
void checkHeader(const QString& storePath)
{
    QFile file(storePath);
    if (!file.exists() || file.size() == 0)
        return;
    static const QByteArray kMagic("SQLite format 3", 16);
    if (!file.open(QIODevice::ReadOnly))
        return;  // SQLite reports why it cannot be read
    if (file.size() < 100 || file.read(kMagic.size()) != kMagic)
        throw StoreError(StoreError::Kind::Unreadable, ContainerText::tr("The file is not a database."));
}

// Why the store cannot be written, or nothing. The folder must take the write-ahead log and its index beside
// the file. Judged with the program's effective rights, as the writes will be.
QString writeProblem(const QString& storePath)
{
    const auto denied = [](const QString& path, int mode) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) != 0;
    };
    const QString folder = QFileInfo(storePath).absolutePath();
    if (denied(folder, W_OK | X_OK)) {
        return ContainerText::tr("the folder %1 cannot be written (%2)")
            .arg(nativePath(folder), QString::fromLocal8Bit(std::strerror(errno)));
    }
    for (const QString& path : {storePath, storePath + QStringLiteral("-wal"), storePath + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path) && denied(path, R_OK | W_OK)) {
            return ContainerText::tr("%1 cannot be written (%2)").arg(nativePath(path), QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    return {};
}

StoreError readOnlyStore(const QString& storePath, const QString& why)
{
    return StoreError(StoreError::Kind::Failed,
                      ContainerText::tr("Quorvix can't write its store %1: %2. It could not keep your changes, so it doesn't "
                                 "start. Make the store and its folder writable, then start Quorvix again.")
                          .arg(nativePath(storePath), why));
}

// Judges an existing file without writing a byte: a read-only connection that never checkpoints, so a foreign
// store and its write-ahead log are moved aside as the bytes they were. Reading every page costs most of a start,
// so it is kept for a store whose last program did not close it.
void checkWithoutWriting(const QString& storePath, bool checkPages)
{
    if (!QFileInfo::exists(storePath))
        return;
    Database db(storePath, Database::Access::readOnly);
    storeschema::check(db);
    const qint64 size = QFileInfo(storePath).size() + QFileInfo(storePath + QStringLiteral("-wal")).size();
    if (checkPages && size <= kIntegrityCheckBytes) {
        diag::log(QStringLiteral("Store"), QStringLiteral("the store was not closed when Quorvix last ended; checking it"));
        storeschema::checkIntegrity(db);
    }
}

// Records that the store is damaged, for the next start; the record itself must not be lost to a crash.
void markDamaged(const QString& storePath, const QString& description)
{
    QSaveFile mark(damageMarkFor(storePath));
    const QByteArray text = QStringLiteral("%1\n%2\n")
                                .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), description)
                                .toUtf8();
    if (!mark.open(QIODevice::WriteOnly) || mark.write(text) != text.size() || !mark.commit())
        diag::log(QStringLiteral("Store"), QStringLiteral("couldn't mark the store damaged: %1").arg(mark.errorString()));
}

} // namespace

ModelContainer::~ModelContainer()
{
    // The context's records and prepared statements go before the connection, the connection before the lock.
    m_context.reset();
    m_db.reset();
}

QString ModelContainer::storePath() const
{
    return m_db->path();
}

ModelContainer::HeldLock ModelContainer::lock(const QString& storePath)
{
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    const QString lockPath = lockPathFor(storePath);
    // A clean close removes the lock file; one that is there when it can be taken was left by a program that
    // crashed, was killed or lost its power while it held the store.
    const QFileInfo before(lockPath);
    HeldLock held{std::make_unique<QLockFile>(lockPath), before.exists() || before.isSymLink()};
    QLockFile& lock = *held.file;
    // Never judged stale by age: only a lock whose program is gone can be taken over. QLockFile takes over a
    // lock whose program is not running by itself.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return held;
    if (lock.error() == QLockFile::LockFailedError && takeOverUnreadableLock(lock, lockPath) && lock.tryLock(0))
        return held;
    if (lock.error() == QLockFile::LockFailedError) {
        throw StoreError(StoreError::Kind::InUse,
                         ContainerText::tr("Quorvix is already running with this data folder: a running copy holds the lock "
                                    "file %1. Quit the other copy of Quorvix, then start it again.")
                             .arg(nativePath(lockPath)));
    }
    if (const QString problem = writeProblem(storePath); !problem.isEmpty())
        throw readOnlyStore(storePath, problem);
    throw StoreError(StoreError::Kind::Failed, ContainerText::tr("Couldn't create the lock file %1.").arg(nativePath(lockPath)));
}

bool ModelContainer::takeOverUnreadableLock(QLockFile& lock, const QString& lockPath)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;  // a running program's lock, or QLockFile would have taken it over
    // Empty, garbage or a folder: no program wrote it, so no program holds it.
    const QFileInfo info(lockPath);
    bool removed = false;
    if (info.isDir() && !info.isSymLink()) {
        removed = QDir().rmdir(lockPath);
        if (!removed) {
            // A folder with something in it is moved aside, not emptied: nothing is deleted.
            const QString aside = lockPath + QStringLiteral(".stale-%1").arg(QDateTime::currentSecsSinceEpoch());
            removed = !QFileInfo::exists(aside) && QDir().rename(lockPath, aside);
        }
    } else {
        // Refuses when a program holds the file's lock while it is still writing its details.
        removed = lock.removeStaleLockFile();
    }
    diag::log(QStringLiteral("Store"), removed ? QStringLiteral("took over the unreadable lock file %1").arg(nativePath(lockPath))
                                               : QStringLiteral("couldn't take over the unreadable lock file %1")
                                                     .arg(nativePath(lockPath)));
    return removed;
}

std::unique_ptr<ModelContainer> ModelContainer::open(const QString& storePath)
{
    auto held = lock(storePath);
    return openLocked(storePath, held);
}

std::unique_ptr<ModelContainer> ModelContainer::openLocked(const QString& storePath, HeldLock& lock)
{
    std::unique_ptr<ModelContainer> container(new ModelContainer);
    try {
        if (QFileInfo::exists(damageMarkFor(storePath))) {
            throw StoreError(StoreError::Kind::Unreadable,
                             ContainerText::tr("The store was found damaged while Quorvix was reading or saving it."));
        }
        checkHeader(storePath);
        if (const QString problem = writeProblem(storePath); !problem.isEmpty())
            throw readOnlyStore(storePath, problem);
        checkWithoutWriting(storePath, lock.leftBehind);
        container->m_db = std::make_unique<Database>(storePath);
        if (container->m_db->isReadOnly())
            throw readOnlyStore(storePath, ContainerText::tr("the file is read-only"));
        storeschema::prepare(*container->m_db);
        container->m_db->checkpointInBackground();
        container->m_context = std::make_unique<ModelContext>(*container->m_db);
    } catch (const StoreError& e) {
        if (e.kind() == StoreError::Kind::Busy) {
            throw StoreError(e.kind(), ContainerText::tr("The store is busy: another program is using %1 (%2). Close that "
                                                  "program, then start Quorvix again.")
                                           .arg(nativePath(storePath), e.description()));
        }
        throw;
    }
    ModelContainer* opened = container.get();
    container->m_db->setDamageHandler([opened, storePath](const QString& description) {
        diag::log(QStringLiteral("Store"), QStringLiteral("the store is damaged: %1").arg(description));
        markDamaged(storePath, description);
        if (opened->m_onDamage)
            opened->m_onDamage(description);
    });
    container->m_lock = std::move(lock.file);
    return container;
}

std::unique_ptr<ModelContainer> makeModelContainer()
{
    const QString path = paths::storeFile();
    // The lock is held across the reset, so no second copy of the program can open the store in between.
    auto held = ModelContainer::lock(path);
    QString reason;
    StoreAside why = StoreAside::unreadable;
    try {
        return ModelContainer::openLocked(path, held);
    } catch (const StoreError& e) {
        if (!e.isUnusableStore())
            throw;
        diag::log(QStringLiteral("Quorvix"), QStringLiteral("ModelContainer failed: %1 Attempting one-shot store reset.")
                                                 .arg(asSentence(e.description())));
        reason = e.description();
        if (e.kind() == StoreError::Kind::Newer)
            why = StoreAside::newer;
    }
    const std::optional<QString> movedTo = moveStoreAside(why);
    std::unique_ptr<ModelContainer> container;
    try {
        container = ModelContainer::openLocked(path, held);
    } catch (const StoreError& e) {
        throw StoreError(e.kind(), QStringLiteral("Quorvix: ModelContainer still failed after reset: %1").arg(e.description()));
    }
    if (movedTo)
        container->m_movedAside = MovedAsideStore{reason, *movedTo, why};
    return container;
}

std::optional<QString> moveStoreAside(StoreAside why)
{
    QDir folder(paths::appSupportDir());
    if (!folder.exists())
        return std::nullopt;
    const QString storeName = QFileInfo(paths::storeFile()).fileName();
    const QString lockName = QFileInfo(lockPathFor(paths::storeFile())).fileName();
    const QString corrupt = QStringLiteral(".corrupt-");
    const QString newer = QStringLiteral(".newer-");
    const QString marker = why == StoreAside::newer ? newer : corrupt;
    QStringList moving;
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // The lock (and any helper file QLockFile makes beside it) belongs to the running program; files moved
        // aside by an earlier reset stay as they are.
        if (name.startsWith(lockName) || name.contains(corrupt) || name.contains(newer))
            continue;
        if (name.startsWith(QStringLiteral("Quorvix")) || name == QStringLiteral("default.store"))
            moving.append(name);
    }
    // One suffix for every file, so a store and its log stay together; the first one that no file has yet.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QString suffix;
    for (int attempt = 1; suffix.isEmpty(); ++attempt) {
        const QString candidate = attempt == 1 ? marker + QString::number(now)
                                               : marker + QStringLiteral("%1-%2").arg(now).arg(attempt);
        const bool taken = std::any_of(moving.cbegin(), moving.cend(),
                                       [&](const QString& name) { return folder.exists(name + candidate); });
        if (!taken)
            suffix = candidate;
    }
    std::optional<QString> storeMovedTo;
    for (const QString& name : std::as_const(moving)) {
        if (!folder.rename(name, name + suffix)) {
            diag::log(QStringLiteral("Store"), QStringLiteral("couldn't move %1 aside").arg(name));
            continue;
        }
        const QString movedTo = nativePath(folder.absoluteFilePath(name + suffix));
        diag::log(QStringLiteral("Store"), QStringLiteral("moved %1 aside to %2").arg(name, movedTo));
        if (name == storeName)
            storeMovedTo = movedTo;
    }
    return storeMovedTo;
}
