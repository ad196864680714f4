#pragma once

#include "platform/http/Cancel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One run of work that whoever started it may stop on its own (a sheet's Cancel, Escape or close). A stopped run
// ends the way a quit ends work (platform/system/QuitWindDown.h), for itself alone: the run hands its stop to the
// same questions it asks of a quit (QuitWindDown::isWindingDown and the rest), so that once it is stopped nothing
// new goes to a store, a read whose answer is of no use any more is abandoned, an edit open at a store is deleted,
// and a change already sent is awaited and recorded.
//
// A change that cannot be taken back once it has gone out (a create, an update or a delete at App Store Connect, a
// commit at Google Play) is announced with `sending` for as long as its request is out, so that whoever stops the run
// knows to wait for its answer and to say what the run did. Shared (std::shared_ptr) by the run and its starter; main
// thread only.
class WorkStop : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WorkStop)
public:
    WorkStop();
    ~WorkStop() override;

    // For good; a second call does nothing.
    void stop();
    bool isStopped() const { return m_token->isCancelled(); }
    // Cancelled by stop(): for requests whose answer a stopped run has no use for.
    const http::Cancel& token() const { return m_token; }
    // Stops the run, and gives up waiting for the answer to a change under way: its request is aborted, and it counts
    // as a change whose answer never came (the store may have taken it; a pull tells). For whoever stopped the run
    // and will not wait any longer.
    void stopWaiting();
    bool hasStoppedWaiting() const { return m_waitToken->isCancelled(); }
    // Cancelled by stopWaiting(): for a change under way, whose answer a stopped run otherwise waits for.
    const http::Cancel& waitToken() const { return m_waitToken; }

    // While it lives, a change that cannot be taken back is on its way to a store.
    class Sending {
    public:
        Sending() = default;
        Sending(Sending&& other) noexcept;
        Sending& operator=(Sending&& other) noexcept;
        Sending(const Sending&) = delete;
        Sending& operator=(const Sending&) = delete;
        ~Sending();

        // The store answered that it did not take the change (a 429: "ask again later"): it no longer counts as sent,
        // and is no longer on its way.
        void notTaken();

    private:
        friend class WorkStop;
        Sending(std::shared_ptr<WorkStop> stop, QString what);
        void release();

        std::shared_ptr<WorkStop> m_stop;
        QString m_what;
    };
    // `what` names the change for the user, as a line of its own ("Waiting for App Store Connect to confirm a
    // change"). A null `stop` (a run nobody can stop) gives a guard that holds nothing.
    [[nodiscard]] static Sending sending(const std::shared_ptr<WorkStop>& stop, const QString& what);

    // Whether the run has sent a change that cannot be taken back (whether or not its answer has come); one the store
    // answered as not taken does not count.
    bool hasSent() const { return m_sent > 0; }
    // The changes on their way now, each once, oldest first.
    QStringList sendingNow() const;

signals:
    // Stopped, or a change went out or was answered.
    void changed();

private:
    http::Cancel m_token = std::make_shared<http::CancelToken>();
    http::Cancel m_waitToken = std::make_shared<http::CancelToken>();
    QStringList m_sending;
    int m_sent = 0;
};
