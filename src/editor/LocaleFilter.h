#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppRecord;
class Localization;

// Which locale cards a list of an app's locales shows: one pinned locale, or every locale narrowed by a search
// text and by the "issues only" switch. The primary locale is always shown in the full list, whatever the
// search and the switch say.
struct LocaleFilter {
    std::optional<QString> pinnedLocale;  // single-locale mode: only this code, no search or switch
    bool needsAttentionOnly = false;

    // The search as typed.
    const QString& searchQuery() const { return m_typed; }
    void setSearchQuery(const QString& typed);

    // A search in which something reads (normalizedQuery) or the switch narrows the full list.
    bool isFiltering() const;
    // The app's locales to show, in locale order; `attention` holds the codes that need attention.
    QList<Localization*> visible(const AppRecord& app, const QSet<QString>& attention) const;
    // Whether one locale of the app is shown, as visible() decides it.
    bool keeps(const AppRecord& app, const Localization& localization, const QSet<QString>& attention) const;

    // The typed search as it is matched (text::searchNeedle): spaces and tabs trimmed from its ends (line breaks
    // stay), lower-cased; empty when nothing of it reads.
    static QString normalizedQuery(const QString& typed);
    // Whether the lower-cased code or English name holds `query` (normalised) anywhere.
    static bool matches(const QString& code, const QString& query);

private:
    QString m_typed;
    QString m_query;  // normalised once per search, not once per row
};
