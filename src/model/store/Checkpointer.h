#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the write-ahead log into the store file on a thread of its own, through a connection of its own, so that
// no save on the main thread waits while the disk takes a checkpoint (on a busy disk that is a tenth of a second
// and more, every few megabytes written). It only ever moves pages SQLite has committed; it never touches a
// record. A passive checkpoint never blocks a writer: what it must leave (pages a reader still sees or a save
// added meanwhile) the next one takes, and closing the main connection checkpoints whatever remains.
class Checkpointer {
public:
    explicit Checkpointer(const QString& path);
    // Waits for a checkpoint that is running.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Asks for a checkpoint and returns at once; requests made while one runs make one more. The thread starts
    // with the first request. Called from one thread only (the connection's).
    void request();
    // Checkpoints on `db`, the writer's own connection, right after its commit, once a checkpoint running here has
    // finished. Unlike this thread's, it copies the whole log (unless a reader still sees part of it), so the next
    // write starts the log over: saves back to back would otherwise outrun this thread and grow the log without
    // end. Called from the connection's thread.
    void catchUp(sqlite3* db);

private:
    void run();

    QString m_path;
    std::mutex m_checkpointing;  // held while either connection checkpoints
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stopping = false;
    std::thread m_thread;
};
