#pragma once

#include "clients/openrouter/OpenRouterClient.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The program's one catalogue of the models the user's OpenRouter key can reach, shared by every model picker
// in every window (shared()). It fetches through its own client, keeps the list sorted by id, and fetches again
// at most once a day unless asked (load()). Nothing of it is saved: every launch starts empty.
//
// Loads are not serialised: two loads may run at once and the one that ends last decides. A failed load keeps
// the earlier list and its fetch time and sets error(); the next load clears the error when it starts.
//
// A load may be started under a ticket (newTicket()) that its starter abandons when it no longer wants the
// answer, as a picker sheet does when it closes: the store then goes back to the state it had before that load
// (no error is added) and drops the load's answer when it comes. Main thread only.
class OpenRouterModelStore : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(OpenRouterModelStore)
public:
    using Clock = std::function<QDateTime()>;
    using Ticket = quint64;
    static constexpr qint64 kTimeToLiveSeconds = 86400;

    explicit OpenRouterModelStore(OpenRouterClient client, QObject* parent = nullptr);
    ~OpenRouterModelStore() override;

    // The process-wide store, made on first use with a client on the shared network and the stored key.
    static OpenRouterModelStore& shared();

    const QList<OpenRouterModel>& models() const { return m_models; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QDateTime>& lastFetched() const { return m_lastFetched; }
    qint64 ttl() const { return kTimeToLiveSeconds; }
    // The first listed model with exactly this id (case and all).
    std::optional<OpenRouterModel> model(const QString& id) const;

    // Tests move time on through their own clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Fetches at once, whatever the age of the list.
    QCoro::Task<> load(Ticket ticket = 0);
    // Fetches only when the list is empty, was never fetched, or was fetched kTimeToLiveSeconds or more ago.
    QCoro::Task<> loadIfNeeded(Ticket ticket = 0);

    Ticket newTicket() { return ++m_lastTicket; }
    // Abandons the running loads started under `ticket`; nothing when there is none.
    void abandon(Ticket ticket);

signals:
    void modelsChanged();
    void isLoadingChanged();
    void errorChanged();

private:
    struct RunningLoad {
        quint64 serial;
        Ticket ticket;
        std::optional<QString> errorBefore;
    };
    void setLoading(bool loading);
    void setError(const std::optional<QString>& error);

    OpenRouterClient m_client;
    Clock m_clock;
    QList<OpenRouterModel> m_models;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QDateTime> m_lastFetched;
    QList<RunningLoad> m_running;
    quint64 m_lastSerial = 0;
    Ticket m_lastTicket = 0;
};
