#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;
class ModelContext;
class QLockFile;

// Why a store was moved aside: it could not be read as our store (damaged, not a database, another program's or
// another schema's), or it is ours but was written by a newer version of the program, which is no damage.
enum class StoreAside { unreadable, newer };

// A store the start could not read and moved aside before it made a fresh one: why, in the store's own words,
// and where the store file is now.
struct MovedAsideStore {
    QString reason;
    QString movedTo;
    StoreAside why = StoreAside::unreadable;
};

// The opened store: the lock that keeps it to one running program, the connection, and the main-thread
// model context every window, view and service shares. It outlives every window.
class ModelContainer {
public:
    // Opens or creates the store at `storePath` (creating its folder), holding the lock file beside it. A lock
    // file whose program is not running, or whose owner cannot be read (empty, garbage, a folder), is taken
    // over. The file is judged on a read-only connection first (header and schema), so a file that is not our
    // store is left exactly as it was. Every page of a small store is checked too, but only when the lock file
    // was left behind: the last program to hold the store ended without closing it, which is when a page may
    // have been left damaged. A clean close removes the lock file, so an ordinary start reads no more of the
    // file than it needs.
    // Throws StoreError: InUse when another running program holds the folder, Unreadable or Incompatible when
    // the file is not our store (or was found damaged by a save), Busy when another connection holds the
    // database, Failed otherwise (a store or folder that cannot be written among them).
    static std::unique_ptr<ModelContainer> open(const QString& storePath);
    ~ModelContainer();

    ModelContext& mainContext() { return *m_context; }
    // The raw connection, for tests and measurements.
    Database& database() { return *m_db; }
    QString storePath() const;

    // Set when this start moved an unreadable store aside to open this one.
    const std::optional<MovedAsideStore>& movedAside() const { return m_movedAside; }

    // Called once, the first time a save or a fetch finds the store damaged, after the store has been marked so
    // that the next start moves it aside. `description` is the database's own words.
    void setDamageListener(std::function<void(const QString& description)> listener) { m_onDamage = std::move(listener); }

private:
    friend std::unique_ptr<ModelContainer> makeModelContainer();
    // The lock file held, and whether an earlier program had left it behind (it ended without closing).
    struct HeldLock {
        std::unique_ptr<QLockFile> file;
        bool leftBehind = false;
    };

    ModelContainer() = default;
    static HeldLock lock(const QString& storePath);
    static bool takeOverUnreadableLock(QLockFile& lock, const QString& lockPath);
    static std::unique_ptr<ModelContainer> openLocked(const QString& storePath, HeldLock& lock);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ModelContext> m_context;
    std::function<void(const QString&)> m_onDamage;
    std::optional<MovedAsideStore> m_movedAside;
};

// Opens the store in the application-support folder. A file that cannot be read as our store is moved aside
// (moveStoreAside) and a fresh store is opened, once, which then tells why and where the file went
// (movedAside()); a store that is busy, or held by another running copy of the program, is never moved. Throws
// StoreError when no store can be opened; its description is the message the program ends with.
std::unique_ptr<ModelContainer> makeModelContainer();

// Moves every entry of the application-support folder whose name begins with "Quorvix", or is exactly
// "default.store", to the same name followed by ".corrupt-" (a store that could not be read) or ".newer-" (a store
// of a newer version) and the current Unix time in seconds (followed by "-2", "-3", … when a file already has that
// name). The lock file stays where it is, so the running program keeps its claim on the folder, and files an earlier
// move set aside stay as they are. Each move is logged; nothing is deleted. Returns the store file's new path, or
// nothing when it was not moved.
std::optional<QString> moveStoreAside(StoreAside why);
