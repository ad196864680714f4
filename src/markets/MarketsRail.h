#pragma once

#include "markets/LocaleRailSnapshot.h"
#include "markets/RailSort.h"

#include <QList>
#include <QObject>
#include <QString>

class AppRecord;

// The sorted rail of one app's locales, kept as snapshots and built again only when the rail's signature
// changes (markets::railSignature) or when asked to (the workspace coming on screen). Building the rail
// measures every locale and sorts, so typing in a field, which leaves the signature as it is, never
// rebuilds it. Main thread only; the app must be in a context that outlives the rail.
class MarketsRail : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(MarketsRail)
public:
    MarketsRail(AppRecord& app, RailSort sort, QObject* parent = nullptr);

    RailSort sort() const { return m_sort; }
    // Sorts anew when the order changes.
    void setSort(RailSort sort);

    // Empty until the first rebuild.
    const QList<LocaleRailSnapshot>& snapshots() const { return m_snapshots; }
    int localeCount() const { return m_localeCount; }
    // How many times the rail was built (tests and the benchmark read it).
    int rebuildCount() const { return m_rebuilds; }

    // Builds the rail now, whatever the signature says.
    void rebuild();
    // Builds it when the signature differs from the last build's; whether it did.
    bool refresh();

signals:
    void snapshotsChanged();
    // The number of the app's locales changed (not on the first build).
    void localeCountChanged();

private:
    AppRecord* m_app;
    RailSort m_sort;
    QList<LocaleRailSnapshot> m_snapshots;
    QString m_signature;
    int m_localeCount = -1;
    int m_rebuilds = 0;
};
