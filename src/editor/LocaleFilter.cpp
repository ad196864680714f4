/*
 * Decides which of an app's locales a list shows: the search text is normalised once, when it is
 * set, and visible() then walks the sorted locales and puts each one to keeps().
 */
#include "editor/LocaleFilter.h"

#include "editor/LocaleOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

void LocaleFilter::setSearchQuery(const QString& typed)
{
    m_typed = typed;
    m_query = normalizedQuery(typed);
}

bool LocaleFilter::isFiltering() const
{
    return !m_query.isEmpty() || needsAttentionOnly;
}

QString LocaleFilter::normalizedQuery(const QString& typed)
{
    return text::searchNeedle(typed);
}

bool LocaleFilter::matches(const QString& code, const QString& query)
{
    // The query arrives lower-cased, so the code and the name must be too: a typed "DE" becomes
    // "de" and finds "de-DE".
    return code.toLower().contains(query) || localenames::englishName(code).toLower().contains(query);
}

bool LocaleFilter::keeps(const AppRecord& app, const Localization& loc, const QSet<QString>& attention) const
{
    // Tested before the primary's exemption, so pinning another locale hides the primary as well.
    if (pinnedLocale)
        return loc.locale() == *pinnedLocale;
    if (loc.locale() == app.primaryLocale())
        return true;
    return (!needsAttentionOnly || attention.contains(loc.locale()))
        && (m_query.isEmpty() || matches(loc.locale(), m_query));
}

QList<Localization*> LocaleFilter::visible(const AppRecord& app, const QSet<QString>& attention) const
{
    QList<Localization*> shown;
    for (Localization* loc : localeorder::sorted(app)) {
        if (keeps(app, *loc, attention))
            shown.append(loc);
    }
    return shown;
}
