/*
 * Keeps a list of entries shared between the current object and the holds it hands out, and turns
 * their patience into a bounded wait. begin() sets the deadlines and cancels the wind-down token;
 * from then on taking a hold, releasing one and the m_next timer each lead to review(), which cuts
 * off what is due and arms the timer for the next step. The m_grace and m_settled timers lead to
 * finish(), which emits the signal once per wind-down. reset() returns the object to its idle
 * state.
 */
#include "platform/system/QuitWindDown.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

QuitWindDown* g_current = nullptr;

} // namespace

struct QuitWindDown::Entry {
    // Becomes null when the object is destroyed before the hold, whose release then only drops the
    // entry.
    QPointer<QuitWindDown> owner;
    std::chrono::milliseconds patience{0};
    QString what;
    std::function<void()> onCutOff;
    http::Cancel cutOff = std::make_shared<http::CancelToken>();
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    // Set before the callback runs, so a review() started from inside that callback does not cut
    // the same entry twice.
    bool cut = false;
};

QuitWindDown::Hold::Hold(std::shared_ptr<Entry> entry)
    : m_entry(std::move(entry))
{
}

QuitWindDown::Hold::Hold(Hold&& other) noexcept
    : m_entry(std::exchange(other.m_entry, nullptr))
{
}

QuitWindDown::Hold& QuitWindDown::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // The work held so far is let go first: overwriting m_entry alone would leave the old
        // entry in the owner's list, and a quit would wait for work that has ended.
        release();
        m_entry = std::exchange(other.m_entry, nullptr);
    }
    return *this;
}

QuitWindDown::Hold::~Hold()
{
    release();
}

void QuitWindDown::Hold::release()
{
    if (!m_entry)
        return;
    if (QuitWindDown* owner = m_entry->owner)
        owner->remove(m_entry.get());
    m_entry.reset();
}

http::Cancel QuitWindDown::Hold::cutOff() const
{
    return m_entry ? m_entry->cutOff : nullptr;
}

QuitWindDown::QuitWindDown(QObject* parent)
    : QObject(parent)
    , m_windDown(std::make_shared<http::CancelToken>())
{
    if (!g_current)
        g_current = this;
    // A coarse timer may fire a twentieth early, and the grace is a promise of time for the network to answer.
    for (QTimer* timer : {&m_next, &m_grace, &m_settled}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_next, &QTimer::timeout, this, &QuitWindDown::review);
    connect(&m_grace, &QTimer::timeout, this, &QuitWindDown::finish);
    connect(&m_settled, &QTimer::timeout, this, [this] {
        if (m_entries.isEmpty())
            finish();
    });
}

QuitWindDown::~QuitWindDown()
{
    if (g_current == this)
        g_current = nullptr;
}

QuitWindDown* QuitWindDown::current()
{
    return g_current;
}

QuitWindDown::Hold QuitWindDown::hold(std::chrono::milliseconds patience, const QString& what,
                                      std::function<void()> onCutOff)
{
    if (!g_current)
        return Hold();
    auto entry = std::make_shared<Entry>();
    entry->patience = patience;
    entry->what = what;
    entry->onCutOff = std::move(onCutOff);
    g_current->add(entry);
    return Hold(std::move(entry));
}

bool QuitWindDown::isWindingDown(const std::shared_ptr<WorkStop>& run)
{
    return (g_current && g_current->m_running) || (run && run->isStopped());
}

void QuitWindDown::refuseWhileWindingDown(const std::shared_ptr<WorkStop>& run)
{
    if (isWindingDown(run))
        throw http::Cancelled{};
}

http::Cancel QuitWindDown::windDownToken(const std::shared_ptr<WorkStop>& run)
{
    return http::anyOf(g_current ? g_current->m_windDown : nullptr, run ? run->token() : nullptr);
}

http::Cancel QuitWindDown::cutOff(const Hold& hold, const std::shared_ptr<WorkStop>& run)
{
    return http::anyOf(hold.cutOff(), run ? run->waitToken() : nullptr);
}

QStringList QuitWindDown::heldWork() const
{
    QStringList work;
    for (const std::shared_ptr<Entry>& entry : m_entries) {
        if (!work.contains(entry->what))
            work.append(entry->what);
    }
    return work;
}

void QuitWindDown::add(const std::shared_ptr<Entry>& entry)
{
    entry->owner = this;
    m_entries.append(entry);
    emit heldChanged();
    if (!m_running)
        return;
    entry->deadline = deadlineFor(*entry);
    // If the patience is already used up, this cancels the entry's token and runs its callback
    // before hold() has returned to its caller.
    review();
}

void QuitWindDown::remove(Entry* entry)
{
    m_entries.removeIf([entry](const std::shared_ptr<Entry>& held) { return held.get() == entry; });
    emit heldChanged();
    if (m_running)
        review();
}

QDeadlineTimer QuitWindDown::deadlineFor(const Entry& entry) const
{
    // Counted from the quit, even for work that began after it, so that nothing stretches the wait.
    const std::chrono::milliseconds patience = m_most ? std::min(entry.patience, *m_most) : entry.patience;
    // With a patience of 5 s, work taken on 3 s into the quit gets 2 s, and work taken on after 6
    // s gets 0 and is due at once.
    const auto waited
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_began);
    return QDeadlineTimer(std::max(patience - waited, std::chrono::milliseconds(0)));
}

void QuitWindDown::begin()
{
    if (m_running)
        return;
    m_running = true;
    m_finished = false;
    m_began = std::chrono::steady_clock::now();
    for (const std::shared_ptr<Entry>& entry : std::as_const(m_entries))
        entry->deadline = deadlineFor(*entry);
    // Comes after the deadlines are set: should anything react to the cancel at once by releasing
    // or taking a hold, the review() that follows reads them.
    m_windDown->cancel();
    review();
}

void QuitWindDown::reset()
{
    m_running = false;
    m_finished = false;
    for (QTimer* timer : {&m_next, &m_grace, &m_settled})
        timer->stop();
    // The cut mark stays as it is, so in a later quit an entry already cut off gets no second
    // callback and no new patience, only the grace.
    for (const std::shared_ptr<Entry>& entry : std::as_const(m_entries))
        entry->deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    // A cancelled token stays cancelled: the work from now on gets a fresh one.
    m_windDown = std::make_shared<http::CancelToken>();
}

void QuitWindDown::review()
{
    if (!m_running || m_finished)
        return;
    if (m_entries.isEmpty()) {
        // The work that released its hold may go on to record what it got, and may take a new hold for its next
        // step, before the loop turns.
        m_next.stop();
        m_settled.start(0);
        return;
    }
    // Copied, entries and all: a callback may release holds, its own among them, or take new ones.
    const QList<std::shared_ptr<Entry>> entries = m_entries;
    for (const std::shared_ptr<Entry>& entry : entries) {
        // A callback earlier in this walk may have released this entry; it is then neither
        // cancelled nor called.
        if (!m_entries.contains(entry) || entry->cut || !entry->deadline.hasExpired())
            continue;
        entry->cut = true;
        entry->cutOff->cancel();
        if (const std::function<void()> onCutOff = entry->onCutOff)
            onCutOff();
    }
    // The callbacks may have emptied the list or called reset(). The nested call then ends in one
    // of the two early returns above, so it goes only one level deep.
    if (!m_running || m_finished || m_entries.isEmpty()) {
        review();
        return;
    }
    std::optional<QDeadlineTimer> earliest;
    for (const std::shared_ptr<Entry>& entry : std::as_const(m_entries)) {
        if (!entry->cut && (!earliest || entry->deadline < *earliest))
            earliest = entry->deadline;
    }
    if (earliest) {
        // Rounded up, so that the timer does not fire while the deadline still has a fraction
        // left: 1.4 ms remaining waits 2 ms.
        m_next.start(std::chrono::ceil<std::chrono::milliseconds>(earliest->remainingTimeAsDuration()));
    } else if (!m_grace.isActive()) {
        // Reached when everything still held has been cut off. A grace already running is left
        // alone, since restarting it at each release would stretch the wait.
        m_next.stop();
        m_grace.start(kGrace);
    }
}

void QuitWindDown::finish()
{
    if (!m_running || m_finished)
        return;
    // Set before the signal goes out, so a slot that releases a hold gets no further than the
    // first check in review() and arms no timer again.
    m_finished = true;
    for (QTimer* timer : {&m_next, &m_grace, &m_settled})
        timer->stop();
    emit finished();
}
