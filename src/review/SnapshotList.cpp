/*
 * Lists one app's snapshots and words the texts shown with them. The base model picks and orders
 * the records through the two functions handed to it, and calls back when a row changes or leaves.
 * Locale counts are decoded on demand and cached by record address, so those callbacks must drop
 * the entries. The text functions keep no state.
 */
#include "review/SnapshotList.h"

#include "model/records/MetadataSnapshot.h"
#include "platform/text/DateText.h"
#include "platform/text/Text.h"
#include "review/SnapshotManager.h"

#include <QCoreApplication>

// The id is captured by value because the filter outlives the constructor's argument. The casts
// rely on the record type named first in the options. The order is strict, so two snapshots of the
// same time are equal to the sort.
SnapshotList::SnapshotList(ModelContext& context, const QString& appAscId, QObject* parent)
    : RecordListModel(context,
                      Options{RecordType::MetadataSnapshot,
                              [appAscId](const Record& r) {
                                  return static_cast<const MetadataSnapshot&>(r).appAscId() == appAscId;
                              },
                              [](const Record& a, const Record& b) {
                                  return static_cast<const MetadataSnapshot&>(a).createdAt()
                                         > static_cast<const MetadataSnapshot&>(b).createdAt();
                              },
                              fieldsOf<MetadataSnapshot>({"name", "createdAt", "payloadJSON"})},
                      parent)
{
}

MetadataSnapshot* SnapshotList::snapshotAt(int row) const
{
    return at<MetadataSnapshot>(row);
}

// Meant for snapshots that are rows here, since rowLeft is what clears their cached count. A count
// of 0 is cached like any other.
int SnapshotList::localeCount(const MetadataSnapshot& snapshot) const
{
    const auto found = m_counts.constFind(&snapshot);
    if (found != m_counts.cend())
        return *found;
    ++m_decodes;
    const int count = SnapshotManager::localeCount(snapshot);
    m_counts.insert(&snapshot, count);
    return count;
}

// The changed fields are not looked at: a mere rename also drops the count, at the price of one
// more decode.
bool SnapshotList::rowNeedsUpdate(Record& record, FieldSet)
{
    // A payload written again (the program itself never does) is counted afresh.
    m_counts.remove(&record);
    return true;
}

void SnapshotList::rowLeft(Record& record)
{
    // The key is an address. Left behind, it could give this count to a later record created in
    // the same place.
    m_counts.remove(&record);
}

namespace snapshottext {

QString beforeRestoringName(const QString& restoredName)
{
    return QCoreApplication::translate("SnapshotsSheet", "Before restoring %1").arg(restoredName);
}

QString restoreMessage(int localeCount, const QString& snapshotName, Storefront store)
{
    // The number is made a string so that all three go in through one arg call; a snapshot named
    // "50%3" then keeps its name instead of having the store's name put into it.
    return QCoreApplication::translate("SnapshotsSheet",
                                       "Writes %1 locale(s) from '%2' back into your editable state. Nothing is "
                                       "sent to %3 until you Push.")
        .arg(QString::number(localeCount), snapshotName, storefront::consoleName(store));
}

QString defaultName(const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    return QCoreApplication::translate("SnapshotsSheet", "Snapshot \u00B7 %1 \u00B7 %2")
        .arg(datetext::mediumDate(now, locale, zone), datetext::shortTime(now, locale, zone));
}

// "  Launch copy " is saved as "Launch copy". The time, locale and zone matter only when the
// default name steps in.
QString savedName(const QString& typed, const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    const QString name = text::trimSpaces(typed);
    return text::isBlank(name) ? defaultName(now, locale, zone) : name;
}

QString rowLine(const QDateTime& createdAt, int localeCount, const QLocale& locale, const QTimeZone& zone)
{
    return QCoreApplication::translate("SnapshotsSheet", "%1 \u00B7 %2 \u00B7 %3")
        .arg(datetext::mediumDate(createdAt, locale, zone), datetext::shortTime(createdAt, locale, zone),
             text::countedNoun(localeCount, QCoreApplication::translate("SnapshotsSheet", "locale")));
}

} // namespace snapshottext
