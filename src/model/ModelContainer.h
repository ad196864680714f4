#pragma once

#include <QString>

#include <memory>

class Database;
class ModelContext;
class QLockFile;

// The opened store: the lock that keeps it to one running program, the connection, and the main-thread
// model context every window, view and service shares. It outlives every window.
class ModelContainer {
public:
    // Opens or creates the store at `storePath` (creating its folder), holding the lock file beside it.
    // Throws StoreError: InUse when another running program holds the folder, Unreadable or Incompatible when
    // the file is not our store, Busy when another connection holds the database, Failed otherwise.
    static std::unique_ptr<ModelContainer> open(const QString& storePath);
    ~ModelContainer();

    ModelContext& mainContext() { return *m_context; }
    // The raw connection, for tests and measurements.
    Database& database() { return *m_db; }
    QString storePath() const;

private:
    friend std::unique_ptr<ModelContainer> makeModelContainer();
    ModelContainer() = default;
    static std::unique_ptr<QLockFile> lock(const QString& storePath);
    static std::unique_ptr<ModelContainer> openLocked(const QString& storePath, std::unique_ptr<QLockFile>& lock);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ModelContext> m_context;
};

// Opens the store in the application-support folder. A file that cannot be read as our store is moved aside
// (resetCorruptStore) and a fresh store is opened, once; a store that is busy, or held by another running
// copy of the program, is never moved. Throws StoreError when no store can be opened; its description is the
// message the program ends with.
std::unique_ptr<ModelContainer> makeModelContainer();

// Moves every entry of the application-support folder whose name begins with "Quorvix", or is exactly
// "default.store", to the same name followed by ".corrupt-" and the current Unix time in seconds. The lock file
// stays where it is, so the running program keeps its claim on the folder. Failures are ignored; nothing is
// deleted.
void resetCorruptStore();
