#pragma once

#include "overview/OverviewFigures.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class AppRecord;
class ModelContext;
class RecordWatch;

// The logic of one app's overview, below its widgets: it keeps the figures (`derived`) and works them out
// again only when the change key moves, watching just what the key reads (the app's brief, primary locale and
// id, its locales' texts and baselines, its keyword list, and the events of the log). A keystroke that leaves
// the key as it was costs one pass over the locales. Main thread only; writes nothing.
class AppHomeController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppHomeController)
public:
    using Clock = std::function<QDateTime()>;

    AppHomeController(AppRecord& app, ModelContext& context, Clock clock = {}, QObject* parent = nullptr);
    ~AppHomeController() override;

    AppRecord& app() const { return m_app; }
    const DerivedHome& derived() const { return m_derived; }
    const OverviewKey& key() const { return m_key; }
    // The clock the figures count from; relative times on the overview read it too.
    QDateTime now() const { return m_clock(); }
    // How many times the figures were worked out.
    int recomputeCount() const { return m_recomputes; }

    // Starts following the store: the first figures are worked out on the next turn of the event loop (the
    // empty figures show until then).
    void start();
    // Works the figures out now.
    void recompute();

signals:
    void derivedChanged();

private:
    void keyMayHaveMoved();
    void recountEvents();
    void scheduleRecompute();

    AppRecord& m_app;
    ModelContext& m_context;
    Clock m_clock;
    RankHistories m_histories;
    DerivedHome m_derived;
    OverviewKey m_key;
    qsizetype m_eventCount = 0;
    bool m_started = false;
    bool m_recomputeQueued = false;
    int m_recomputes = 0;
};
