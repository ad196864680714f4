#pragma once

#include "markets/LocaleRailSnapshot.h"
#include "markets/RailSort.h"
#include "model/ModelChanges.h"

#include <QList>
#include <QObject>
#include <QString>

class AppRecord;
class Localization;

// The sorted rail of one app's locales, kept as snapshots. It is built again, every locale measured, only when
// the rail's signature changes (markets::railSignature) or when asked to (the workspace coming on screen). Any
// other change of a locale's texts or baselines (typing, a pull, a revert) measures that locale alone and, when
// its snapshot differs, replaces it and sorts again, so the rail shows what the texts are now while a keystroke
// costs one locale. Main thread only; the app must be in a context that outlives the rail.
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
    // A rebuild, an order or a locale's snapshot changed; rows whose snapshot is the same stay equal.
    void snapshotsChanged();
    // The number of the app's locales changed (not on the first build).
    void localeCountChanged();

private:
    void follow(const QList<RecordChange>& changes);

    AppRecord* m_app;
    RailSort m_sort;
    // The app's locales and their snapshots in stored order as of the last rebuild: re-sorting them, not the
    // sorted rows, keeps ties in the order a rebuild gives them.
    QList<const Localization*> m_locales;
    QList<LocaleRailSnapshot> m_stored;
    QList<LocaleRailSnapshot> m_snapshots;
    QString m_signature;
    int m_localeCount = -1;
    int m_rebuilds = 0;
};
