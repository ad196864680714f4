#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Copies the write-ahead log into the store file on a thread of its own, through a connection of its own, so that
// no save on the main thread waits while the disk takes a checkpoint (on a busy disk that is a tenth of a second
// and more, every few megabytes written). It only ever moves pages SQLite has committed; it never touches a
// record. A passive checkpoint never blocks a writer: what it must leave (pages a reader still sees) the next one
// takes, and closing the main connection checkpoints whatever remains.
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

private:
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stopping = false;
    std::thread m_thread;
};
