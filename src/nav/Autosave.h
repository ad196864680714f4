#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class ModelContext;

// What the user types reaches the disk without a Save button: the store's pending changes are saved shortly
// after the last change (typing stops), and whenever the shell asks (a window closes, the program quits).
// Changes that keep coming (a long stretch of typing) are saved at the latest `longestDelay` after the first of
// them. A failed save keeps every change pending (the context rolls back its transaction, not its records),
// is reported through `failure`, and is tried again with the next change or request.
//
// One per process, over the main-thread context; services that save when their work ends go on doing so, and
// a save finds nothing left to do after them. Main thread only.
class Autosave : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Autosave)
public:
    static constexpr std::chrono::milliseconds kQuietPeriod{1500};
    static constexpr std::chrono::milliseconds kLongestDelay{15000};

    explicit Autosave(ModelContext& context, std::chrono::milliseconds quietPeriod = kQuietPeriod,
                      std::chrono::milliseconds longestDelay = kLongestDelay, QObject* parent = nullptr);

    // Saves what is pending now. True when nothing is left pending (nothing was, or the save succeeded).
    bool saveNow();
    // Whether a save is waiting for typing to stop.
    bool isScheduled() const { return m_timer.isActive(); }
    // The last failed save's description ("Couldn't save your changes: …"), until a save succeeds.
    const std::optional<QString>& failure() const { return m_failure; }

signals:
    void failureChanged();

private:
    void schedule();
    void setFailure(const std::optional<QString>& failure);

    ModelContext& m_context;
    QTimer m_timer;
    QElapsedTimer m_firstChange;  // valid while changes wait
    std::chrono::milliseconds m_longestDelay;
    std::optional<QString> m_failure;
};
