/*
 * Keeps one shared set of app keys: a Claim inserts its app's key when constructed, removes it
 * when destroyed, and emits changed() both times.
 */
#include "markets/BulkLocalizeRuns.h"

#include "model/records/AppRecord.h"

BulkLocalizeRuns& BulkLocalizeRuns::instance()
{
    static BulkLocalizeRuns shared;
    return shared;
}

bool BulkLocalizeRuns::isRunning(const AppRecord& app) const
{
    return m_running.contains(app.ascId());
}

BulkLocalizeRuns::Claim::Claim(const AppRecord& app)
{
    BulkLocalizeRuns& runs = instance();
    if (runs.m_running.contains(app.ascId()))
        return;
    m_key = app.ascId();
    m_held = true;
    runs.m_running.insert(m_key);
    emit runs.changed();
}

BulkLocalizeRuns::Claim::~Claim()
{
    // A refused claim must not remove the key, which belongs to the run that holds it.
    if (!m_held)
        return;
    BulkLocalizeRuns& runs = instance();
    runs.m_running.remove(m_key);
    emit runs.changed();
}
