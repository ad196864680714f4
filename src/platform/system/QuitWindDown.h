#pragma once

#include "platform/http/Cancel.h"
#include "platform/system/WorkStop.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// How quitting lets work end as its Stop or a failure would end it, instead of cutting it off where it stands: an
// edit at a store deleted rather than left open, the answer to a change already sent recorded, an export's folders
// left whole. Main thread only.
//
// Work that must end cleanly holds a Hold while it runs, naming how long a quit may wait for it. A quit that finds
// work held begins the wind-down: from then on no new request goes to a store (requests sent with
// `windDownToken()` are aborted, work asks `isWindingDown()` before it starts anything), while what is under way
// ends as it would. Once no hold is left, or when the patience of each has run out (its `cutOff()` token is then
// cancelled and its callback called) and a short grace after that has passed, `finished` comes and the program
// ends. So a quit never waits longer than the longest patience and the grace, whatever the network does. Each hold
// names its work, so that a quit that waits can tell the user what it is waiting for.
//
// The application makes one for its life; work reaches it through the static functions, which do nothing while
// none exists (a test of a client or a service that made none). A test may make its own.
class QuitWindDown : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(QuitWindDown)
public:
    // How long a quit waits for a store: for the answer to a change under way, and for an open edit to be deleted.
    // Long enough for a live service to answer, short enough that a dead network does not hold the program.
    static constexpr std::chrono::milliseconds kStorePatience{std::chrono::seconds(5)};
    // After the wait for the last piece of work was cut off, how long it may still take to wind up.
    static constexpr std::chrono::milliseconds kGrace{std::chrono::seconds(2)};

    struct Entry;

    // One piece of work a quit waits for, from its making until it is destroyed (or moved from). An empty hold, or
    // one made while no wind-down object exists, holds nothing.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        // Cancelled when the quit stops waiting for this work, so that a request under it ends then; null when
        // nothing can wait for it.
        http::Cancel cutOff() const;

    private:
        friend class QuitWindDown;
        explicit Hold(std::shared_ptr<Entry> entry);
        void release();

        std::shared_ptr<Entry> m_entry;
    };

    explicit QuitWindDown(QObject* parent = nullptr);
    ~QuitWindDown() override;

    // The one made first and still alive; null when there is none.
    static QuitWindDown* current();

    // While the returned hold lives, a quit waits for the work, up to `patience` from the moment the quit began (work
    // that begins during the quit gets no more). `what` names the work for the user, as a line of its own ("Pushing
    // com.example.app to Google Play"). `onCutOff` runs once if the wait for it runs out first.
    [[nodiscard]] static Hold hold(std::chrono::milliseconds patience, const QString& what,
                                   std::function<void()> onCutOff = {});

    // Each question below also takes the stop of one run (platform/system/WorkStop.h): a run whose starter stopped it
    // (a sheet's Cancel) reads as winding down, alone, and so ends by the very road a quit takes. A null stop asks
    // about the program alone.
    static bool isWindingDown(const std::shared_ptr<WorkStop>& run = nullptr);
    // Throws http::Cancelled while winding down: for work that must not begin once the program is quitting.
    static void refuseWhileWindingDown(const std::shared_ptr<WorkStop>& run = nullptr);
    // Cancelled when a wind-down begins (or the run is stopped): for requests whose answer is of no use to a program
    // that is ending (what is read inside an edit that will be deleted, the updates of an edit that will not be
    // committed). Null when no wind-down object exists and no run is given.
    static http::Cancel windDownToken(const std::shared_ptr<WorkStop>& run = nullptr);
    // Cancelled when the quit stops waiting for `hold`'s work, or when whoever stopped the run stops waiting for it
    // (WorkStop::stopWaiting): for a change under way, whose answer is otherwise awaited. Null when neither can be.
    static http::Cancel cutOff(const Hold& hold, const std::shared_ptr<WorkStop>& run);

    bool isHolding() const { return !m_entries.isEmpty(); }
    // What is held now, each name once, oldest first.
    QStringList heldWork() const;
    bool isRunning() const { return m_running; }
    // Begins the wind-down; `finished` follows, on a later turn of the event loop.
    void begin();
    // Ends a wind-down whose quit did not end the program (a window refused to close): new work may start
    // again. Work cut off meanwhile stays cut off.
    void reset();
    // No work is waited for longer than `most`, whatever its own patience (tests of what a cut-off leaves).
    void limitPatience(std::chrono::milliseconds most) { m_most = most; }

signals:
    void finished();
    // A hold was taken or let go: heldWork() may read otherwise.
    void heldChanged();

private:
    void add(const std::shared_ptr<Entry>& entry);
    void remove(Entry* entry);
    QDeadlineTimer deadlineFor(const Entry& entry) const;
    // Cuts off what is due, then waits for the next deadline, the grace or the last release.
    void review();
    void finish();

    // Shared with the holds: a callback that releases another hold while the review walks them frees nothing under
    // it.
    QList<std::shared_ptr<Entry>> m_entries;
    http::Cancel m_windDown;
    bool m_running = false;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_began;
    std::optional<std::chrono::milliseconds> m_most;
    QTimer m_next;     // the earliest deadline of the work not cut off yet
    QTimer m_grace;    // once everything held has been cut off
    QTimer m_settled;  // the last hold went: finished on the next turn, unless work took a new one meanwhile
};
