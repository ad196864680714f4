#pragma once

#include "model/RecordListModel.h"
#include "model/records/Storefront.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QTimeZone>

class MetadataSnapshot;

// The snapshots of one app (by ascId, plain equality), newest first, kept current as snapshots are saved and
// deleted. Snapshots of other apps never enter it. A payload never changes once written, so each row's locale
// count is decoded once, on first asking, and not on every redraw.
class SnapshotList : public RecordListModel {
    Q_OBJECT
    Q_DISABLE_COPY(SnapshotList)
public:
    SnapshotList(ModelContext& context, const QString& appAscId, QObject* parent = nullptr);

    MetadataSnapshot* snapshotAt(int row) const;
    int localeCount(const MetadataSnapshot& snapshot) const;
    // How often a payload was decoded for its count (for tests of the cache).
    int decodeCount() const { return m_decodes; }

protected:
    bool rowNeedsUpdate(Record& record, FieldSet fields) override;
    void rowLeft(Record& record) override;

private:
    mutable QHash<const Record*, int> m_counts;
    mutable int m_decodes = 0;
};

// The texts of a snapshot that follow the user's locale, calendar and time zone (passed in so tests fix them).
namespace snapshottext {

// "Snapshot · Mar 4, 2025 · 9:07 AM": the abbreviated date and the short time of `now`.
QString defaultName(const QDateTime& now, const QLocale& locale = QLocale(),
                    const QTimeZone& zone = QTimeZone::systemTimeZone());
// The name a save gives a snapshot: the typed name without spaces and tabs around it, or the default name when
// nothing in it reads (text::isBlank), so that no row goes without a name.
QString savedName(const QString& typed, const QDateTime& now, const QLocale& locale = QLocale(),
                  const QTimeZone& zone = QTimeZone::systemTimeZone());
// The name of the snapshot a restore takes of what it replaces: "Before restoring Launch copy".
QString beforeRestoringName(const QString& restoredName);
// What "Restore this snapshot?" says: how many locales it writes back and that nothing leaves for the app's own
// store until a push.
QString restoreMessage(int localeCount, const QString& snapshotName, Storefront store);
// A row's second line: "Mar 4, 2025 · 9:07 AM · 3 locales".
QString rowLine(const QDateTime& createdAt, int localeCount, const QLocale& locale = QLocale(),
                const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace snapshottext
