/*
 * Fetches the OpenRouter model list and keeps it in memory with its fetch time, loading flag and
 * last error. Each load enters itself in m_running before it waits and looks itself up afterwards;
 * abandon() removes such entries, and a load that no longer finds its own leaves the state alone.
 * The setters signal real changes only, so listeners are not woken for equal values.
 */
#include "ai/core/OpenRouterModelStore.h"

#include "clients/openrouter/OpenRouterError.h"
#include "platform/http/SharedNetwork.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

OpenRouterModelStore::OpenRouterModelStore(OpenRouterClient client, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

OpenRouterModelStore::~OpenRouterModelStore() = default;

OpenRouterModelStore& OpenRouterModelStore::shared()
{
    // The application object owns the store and deletes it. The QPointer then reads null, so a
    // later call makes a new store and does not return a dangling one.
    static QPointer<OpenRouterModelStore> store;
    if (!store)
        store = new OpenRouterModelStore(OpenRouterClient(http::sharedNetwork()), QCoreApplication::instance());
    return *store;
}

std::optional<OpenRouterModel> OpenRouterModelStore::model(const QString& id) const
{
    const auto found = std::find_if(m_models.cbegin(), m_models.cend(), [&id](const OpenRouterModel& m) { return m.id == id; });
    if (found == m_models.cend())
        return std::nullopt;
    return *found;
}

QCoro::Task<> OpenRouterModelStore::loadIfNeeded(Ticket ticket)
{
    // The age is compared in milliseconds, 86400 * 1000 = 86400000; at exactly that age the list
    // counts as old. Failed loads do not move m_lastFetched, so they do not postpone the next
    // fetch.
    if (!m_models.isEmpty() && m_lastFetched
        && m_lastFetched->msecsTo(m_clock()) < kTimeToLiveSeconds * 1000)
        co_return;
    co_await load(ticket);
}

QCoro::Task<> OpenRouterModelStore::load(Ticket ticket)
{
    const quint64 serial = ++m_lastSerial;
    // Must come before the error is cleared, since the entry keeps the earlier error for abandon()
    // to restore. The serial tells this load from others under the same ticket.
    m_running.append({serial, ticket, m_error});
    setError(std::nullopt);
    setLoading(true);

    const QPointer<OpenRouterModelStore> self(this);
    std::optional<QList<OpenRouterModel>> loaded;
    QString failure;
    try {
        loaded = co_await m_client.listModels();
    } catch (const OpenRouterError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The store may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    const auto running = std::find_if(m_running.begin(), m_running.end(),
                                      [serial](const RunningLoad& r) { return r.serial == serial; });
    if (running == m_running.end())
        co_return;  // abandoned: its starter no longer wants the answer
    m_running.erase(running);

    if (loaded) {
        // Being stable, the sort leaves models with equal ids in the order they arrived, which
        // settles the one model() returns.
        std::stable_sort(loaded->begin(), loaded->end(), [](const OpenRouterModel& a, const OpenRouterModel& b) {
            return text::codePointLess(a.id, b.id);
        });
        m_lastFetched = m_clock();
        if (*loaded != m_models) {
            m_models = std::move(*loaded);
            emit modelsChanged();
        }
        setError(std::nullopt);
    } else {
        setError(failure.isEmpty() ? tr("The model list could not be loaded.") : failure);
    }
    // Another load may still be running; the flag drops with the last of them.
    setLoading(!m_running.isEmpty());
}

void OpenRouterModelStore::abandon(Ticket ticket)
{
    // Zero marks loads started without a ticket, which cannot be abandoned; newTicket() counts
    // from 1.
    if (ticket == 0)
        return;
    const auto running = std::find_if(m_running.begin(), m_running.end(),
                                      [ticket](const RunningLoad& r) { return r.ticket == ticket; });
    if (running == m_running.end())
        return;
    // Copied out because removeIf() invalidates the iterator. The first match is the oldest load
    // of the ticket: a second one started after the error was cleared and recorded no error.
    const std::optional<QString> errorBefore = running->errorBefore;
    m_running.removeIf([ticket](const RunningLoad& r) { return r.ticket == ticket; });
    // Other loads that still run have cleared the error themselves and will set their own outcome.
    if (m_running.isEmpty()) {
        setError(errorBefore);
        setLoading(false);
    }
}

void OpenRouterModelStore::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void OpenRouterModelStore::setError(const std::optional<QString>& error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}
