#include "review/SnapshotList.h"

#include "model/records/MetadataSnapshot.h"
#include "platform/text/Text.h"
#include "review/SnapshotManager.h"

#include <QCoreApplication>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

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

bool SnapshotList::rowNeedsUpdate(Record& record, FieldSet)
{
    // A payload written again (the program itself never does) is counted afresh.
    m_counts.remove(&record);
    return true;
}

void SnapshotList::rowLeft(Record& record)
{
    m_counts.remove(&record);
}

namespace snapshottext {

namespace {

enum class Part { date, time };

// ICU formats the wall-clock reading of `local` taken as UTC, so that Qt alone converts between zones.
QString format(Part part, const QDateTime& at, const QLocale& locale, const QTimeZone& zone)
{
    const icu::Locale where(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateFormat> formatter(
        part == Part::date ? icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where)
                           : icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, where));
    const QDateTime local = at.toTimeZone(zone);
    if (!formatter)
        return part == Part::date ? locale.toString(local.date(), QLocale::ShortFormat)
                                  : locale.toString(local.time(), QLocale::ShortFormat);
    formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString text;
    formatter->format(UDate(QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString defaultName(const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    return QCoreApplication::translate("SnapshotsSheet", "Snapshot \u00B7 %1 \u00B7 %2")
        .arg(format(Part::date, now, locale, zone), format(Part::time, now, locale, zone));
}

QString rowLine(const QDateTime& createdAt, int localeCount, const QLocale& locale, const QTimeZone& zone)
{
    return QCoreApplication::translate("SnapshotsSheet", "%1 \u00B7 %2 \u00B7 %3")
        .arg(format(Part::date, createdAt, locale, zone), format(Part::time, createdAt, locale, zone),
             text::countedNoun(localeCount, QCoreApplication::translate("SnapshotsSheet", "locale")));
}

} // namespace snapshottext
