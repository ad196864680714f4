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

namespace {

QString lockPathFor(const QString& storePath)
{
    return storePath + QStringLiteral(".lock");
}

struct ContainerText {
    Q_DECLARE_TR_FUNCTIONS(ModelContainer)
};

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

std::unique_ptr<QLockFile> ModelContainer::lock(const QString& storePath)
{
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    auto lock = std::make_unique<QLockFile>(lockPathFor(storePath));
    // Never judged stale by age: only a lock whose program is gone can be taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() == QLockFile::LockFailedError) {
        throw StoreError(StoreError::Kind::InUse,
                         ContainerText::tr("Quorvix is already running with this data folder. Quit the other copy of "
                                           "Quorvix, then start it again."));
    }
    throw StoreError(
        StoreError::Kind::Failed,
        ContainerText::tr("Couldn't create the lock file %1.").arg(QDir::toNativeSeparators(lockPathFor(storePath))));
}

std::unique_ptr<ModelContainer> ModelContainer::open(const QString& storePath)
{
    auto held = lock(storePath);
    return openLocked(storePath, held);
}

std::unique_ptr<ModelContainer> ModelContainer::openLocked(const QString& storePath, std::unique_ptr<QLockFile>& lock)
{
    std::unique_ptr<ModelContainer> container(new ModelContainer);
    try {
        checkHeader(storePath);
        container->m_db = std::make_unique<Database>(storePath);
        storeschema::prepare(*container->m_db);
        container->m_context = std::make_unique<ModelContext>(*container->m_db);
    } catch (const StoreError& e) {
        if (e.kind() == StoreError::Kind::Busy) {
            throw StoreError(e.kind(),
                             ContainerText::tr("The store is busy: another program is using %1 (%2). Close that "
                                               "program, then start Quorvix again.")
                                 .arg(QDir::toNativeSeparators(storePath), e.description()));
        }
        throw;
    }
    container->m_lock = std::move(lock);
    return container;
}

std::unique_ptr<ModelContainer> makeModelContainer()
{
    const QString path = paths::storeFile();
    // The lock is held across the reset, so no second copy of the program can open the store in between.
    auto held = ModelContainer::lock(path);
    try {
        return ModelContainer::openLocked(path, held);
    } catch (const StoreError& e) {
        if (!e.isUnusableStore())
            throw;
        diag::log(QStringLiteral("Quorvix"),
                  QStringLiteral("ModelContainer failed: %1. Attempting one-shot store reset.").arg(e.description()));
    }
    resetCorruptStore();
    try {
        return ModelContainer::openLocked(path, held);
    } catch (const StoreError& e) {
        throw StoreError(e.kind(), QStringLiteral("Quorvix: ModelContainer still failed after reset: %1").arg(e.description()));
    }
}

void resetCorruptStore()
{
    QDir folder(paths::appSupportDir());
    if (!folder.exists())
        return;
    const QString lockName = QFileInfo(lockPathFor(paths::storeFile())).fileName();
    const QString suffix = QStringLiteral(".corrupt-%1").arg(QDateTime::currentSecsSinceEpoch());
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // The lock (and any helper file QLockFile makes beside it) belongs to the running program.
        if (name.startsWith(lockName))
            continue;
        if (name.startsWith(QStringLiteral("Quorvix")) || name == QStringLiteral("default.store"))
            folder.rename(name, name + suffix);
    }
}
