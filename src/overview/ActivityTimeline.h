#pragma once

#include "model/records/ActivityEvent.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

struct RecordChange;

// What the activity log lists of the store's events: every event, newest first, with its texts lower-cased once
// so that a keystroke in the search field walks the events without lower-casing them again; the filters of the
// log (type, scope, search) over them, the grouping by calendar day and the texts around the list. Holds the
// events it was given and follows the store through apply(); reads them on the main thread, writes nothing.
class ActivityTimeline {
    Q_DECLARE_TR_FUNCTIONS(ActivityTimeline)
public:
    struct Filters {
        std::optional<ActivityType> type;  // none: every type
        bool includeOtherApps = false;     // lifts the restriction to the log's app
        QString query;                     // as typed
    };

    struct Day {
        QDate date;  // in the zone the events were grouped in
        QList<ActivityEvent*> events;

        friend bool operator==(const Day&, const Day&) = default;
    };

    enum class Content { timeline, noMatches, noActivity };

    // `scopeAppId`: the ascId of the app whose log this is; none for the log of every app.
    explicit ActivityTimeline(std::optional<QString> scopeAppId);

    const std::optional<QString>& scopeAppId() const { return m_scopeAppId; }

    // Every event of the store, newest first; ties keep the order given.
    void setEvents(const QList<ActivityEvent*>& newestFirst);
    // Events in the store's identity order (fetch() without a sort), newest first as the store would sort them by
    // timestamp: equal times keep their identity order.
    static QList<ActivityEvent*> newestFirst(const QList<ActivityEvent*>& identityOrder);
    // One turn's changes of ActivityEvent records: an inserted event takes its place by timestamp (after the
    // events of the same moment), a deleted one leaves, a changed one is read again and moved when its time moved.
    void apply(const QList<RecordChange>& changes);
    // Every event of the store, whatever the scope.
    qsizetype totalCount() const { return m_entries.size(); }

    // The events that pass the type, the scope and the search test, newest first.
    QList<ActivityEvent*> filtered(const Filters& filters) const;

    // A query of spaces and tabs filters nothing; the scope toggle counts as a filter.
    static bool hasActiveFilters(const Filters& filters);
    // The events of each calendar day in `zone`, newest day first, each day's events in the order given.
    static QList<Day> groupByDay(const QList<ActivityEvent*>& newestFirst, const QTimeZone& zone);
    static QDate dayOf(const ActivityEvent& event, const QTimeZone& zone);

    // "3 of 300 · filtered" with a filter (the second number counts the whole store), else "12 events".
    QString countsText(qsizetype shown, const Filters& filters) const;
    static Content content(qsizetype shown, const Filters& filters);
    // The "No matches" description, quoting the query as typed when there is one.
    static QString noMatchesDescription(const QString& query);
    // The header's second line.
    static QString subtitle(const std::optional<QString>& appName);
    // Whether a row names its event's app: an event of another app, or any event with an app in the log of
    // every app.
    bool showsAppBadge(const ActivityEvent& event) const;
    // Whether a detail text gets "Show full": more than 120 user-perceived characters, or a line feed.
    static bool offersExpansion(const QString& detail);

private:
    struct Entry {
        ActivityEvent* event;
        ActivityType type;
        QString summary;  // lower-cased
        QString detail;   // lower-cased
        QString appId;    // lower-cased
    };

    static Entry entryOf(ActivityEvent* event);
    bool inScope(const ActivityEvent& event, const Filters& filters) const;
    void insertEntry(Entry entry);

    std::optional<QString> m_scopeAppId;
    QList<Entry> m_entries;
};
