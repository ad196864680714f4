#include "editor/LocaleFilter.h"

#include "editor/LocaleOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

bool LocaleFilter::isFiltering() const
{
    return !text::trimSpaces(searchQuery).isEmpty() || needsAttentionOnly;
}

QString LocaleFilter::normalizedQuery(const QString& typed)
{
    return text::trimSpaces(typed).toLower();
}

bool LocaleFilter::matches(const QString& code, const QString& query)
{
    return code.toLower().contains(query) || localenames::englishName(code).toLower().contains(query);
}

QList<Localization*> LocaleFilter::visible(const AppRecord& app, const QSet<QString>& attention) const
{
    QList<Localization*> shown;
    const QList<Localization*> sorted = localeorder::sorted(app);
    if (pinnedLocale) {
        for (Localization* loc : sorted) {
            if (loc->locale() == *pinnedLocale)
                shown.append(loc);
        }
        return shown;
    }
    const QString query = normalizedQuery(searchQuery);
    for (Localization* loc : sorted) {
        const bool kept = loc->locale() == app.primaryLocale()
            || ((!needsAttentionOnly || attention.contains(loc->locale()))
                && (query.isEmpty() || matches(loc->locale(), query)));
        if (kept)
            shown.append(loc);
    }
    return shown;
}
