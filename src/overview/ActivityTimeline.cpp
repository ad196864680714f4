#include "overview/ActivityTimeline.h"

#include "model/ModelChanges.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype kCollapsedCharacters = 120;

// The text lower-cased, as QString::toLower() gives it. Nearly every event's texts are ASCII, which is lowered
// here letter by letter; any other text goes through Qt's full case mapping.
QString lowered(const QString& text)
{
    bool upper = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.toLower();
        upper = upper || (c.unicode() >= u'A' && c.unicode() <= u'Z');
    }
    if (!upper)
        return text;  // shared, not copied
    QString lower(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(lower.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
    }
    return lower;
}

} // namespace

ActivityTimeline::ActivityTimeline(std::optional<QString> scopeAppId)
    : m_scopeAppId(std::move(scopeAppId))
{
}

ActivityTimeline::Entry ActivityTimeline::entryOf(ActivityEvent* event)
{
    return {event, event->activityType(), lowered(event->summary()), lowered(event->detail()),
            lowered(event->appAscId())};
}

void ActivityTimeline::setEvents(const QList<ActivityEvent*>& newestFirst)
{
    m_entries.clear();
    m_entries.reserve(newestFirst.size());
    for (ActivityEvent* event : newestFirst)
        m_entries.append(entryOf(event));
}

QList<ActivityEvent*> ActivityTimeline::newestFirst(const QList<ActivityEvent*>& identityOrder)
{
    // Sorted here on the times as numbers: the store's own sort weighs generic field values, which costs several
    // times more over the tens of thousands of events a log may hold, for the same order.
    std::vector<std::pair<qint64, ActivityEvent*>> timed;
    timed.reserve(size_t(identityOrder.size()));
    for (ActivityEvent* event : identityOrder)
        timed.emplace_back(event->timestamp().toMSecsSinceEpoch(), event);
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<ActivityEvent*> sorted;
    sorted.reserve(identityOrder.size());
    for (const auto& entry : timed)
        sorted.append(entry.second);
    return sorted;
}

void ActivityTimeline::insertEntry(Entry entry)
{
    // Newest first: after every event of the same moment or later, as the store lists a newer row of a tie.
    const QDateTime at = entry.event->timestamp();
    const auto place = std::partition_point(m_entries.begin(), m_entries.end(),
                                            [&at](const Entry& e) { return e.event->timestamp() >= at; });
    m_entries.insert(place, std::move(entry));
}

void ActivityTimeline::apply(const QList<RecordChange>& changes)
{
    for (const RecordChange& change : changes) {
        auto* event = static_cast<ActivityEvent*>(change.record);
        // An insertion announced a turn late may already be listed: the events were read after it was made.
        const auto held = std::find_if(m_entries.begin(), m_entries.end(),
                                       [event](const Entry& e) { return e.event == event; });
        if (held != m_entries.end())
            m_entries.erase(held);
        if (!change.isDeleted() && !event->isDeleted())
            insertEntry(entryOf(event));
    }
}

bool ActivityTimeline::inScope(const ActivityEvent& event, const Filters& filters) const
{
    if (filters.includeOtherApps || !m_scopeAppId)
        return true;
    // Events of a run over every app carry no app and belong to every app's log.
    return event.appAscId().isEmpty() || event.appAscId() == *m_scopeAppId;
}

QList<ActivityEvent*> ActivityTimeline::filtered(const Filters& filters) const
{
    const QString needle = text::searchNeedle(filters.query);
    QList<ActivityEvent*> shown;
    for (const Entry& entry : m_entries) {
        if (filters.type && *filters.type != entry.type)
            continue;
        if (!inScope(*entry.event, filters))
            continue;
        if (!needle.isEmpty() && !entry.summary.contains(needle) && !entry.detail.contains(needle)
            && !entry.appId.contains(needle))
            continue;
        shown.append(entry.event);
    }
    return shown;
}

bool ActivityTimeline::hasActiveFilters(const Filters& filters)
{
    return !text::searchNeedle(filters.query).isEmpty() || filters.type || filters.includeOtherApps;
}

QDate ActivityTimeline::dayOf(const ActivityEvent& event, const QTimeZone& zone)
{
    return event.timestamp().toTimeZone(zone).date();
}

QList<ActivityTimeline::Day> ActivityTimeline::groupByDay(const QList<ActivityEvent*>& newestFirst,
                                                          const QTimeZone& zone)
{
    QList<Day> days;
    for (ActivityEvent* event : newestFirst) {
        const QDate date = dayOf(*event, zone);
        auto day = std::find_if(days.begin(), days.end(), [&date](const Day& d) { return d.date == date; });
        if (day == days.end()) {
            days.append({date, {}});
            day = days.end() - 1;
        }
        day->events.append(event);
    }
    // Newest first already, unless a zone's change of offset put a later event on an earlier day.
    std::stable_sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.date > b.date; });
    return days;
}

QString ActivityTimeline::countsText(qsizetype shown, const Filters& filters) const
{
    if (hasActiveFilters(filters))
        return tr("%1 of %2 · filtered").arg(shown).arg(totalCount());
    return text::countedNoun(shown, tr("event"));
}

ActivityTimeline::Content ActivityTimeline::content(qsizetype shown, const Filters& filters)
{
    if (shown > 0)
        return Content::timeline;
    return hasActiveFilters(filters) ? Content::noMatches : Content::noActivity;
}

QString ActivityTimeline::noMatchesDescription(const QString& query)
{
    if (query.isEmpty())
        return tr("No events match the current filters. Clear them to see the full timeline.");
    return tr("No events match the current filters for \"%1\". Clear them to see the full timeline.").arg(query);
}

QString ActivityTimeline::subtitle(const std::optional<QString>& appName)
{
    return appName ? tr("Timeline for %1").arg(*appName) : tr("Timeline across every app");
}

bool ActivityTimeline::showsAppBadge(const ActivityEvent& event) const
{
    return !event.appAscId().isEmpty() && (!m_scopeAppId || event.appAscId() != *m_scopeAppId);
}

bool ActivityTimeline::offersExpansion(const QString& detail)
{
    return detail.contains(u'\n') || text::graphemeCountUpTo(detail, kCollapsedCharacters) > kCollapsedCharacters;
}
