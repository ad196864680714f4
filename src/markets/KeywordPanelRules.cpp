/*
 * Picks an app's keywords for one country, looks up the newest scan of each, and sorts them
 * through temporary keys that hold the position and the composed term.
 */
#include "markets/KeywordPanelRules.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/KeywordRow.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <limits>

namespace keywordpanel {

namespace {

QString composed(const QString& s)
{
    const bool ascii = std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // ASCII text is already in composed form, so normalization is skipped for it.
    return ascii ? s : s.normalized(QString::NormalizationForm_C);
}

} // namespace

QString panelCountry(const QString& locale)
{
    return keywords::countryForLocale(locale);
}

QList<PanelKeyword> panelKeywords(const AppRecord& app, const QString& country)
{
    QList<Keyword*> kept;
    for (Keyword* keyword : app.keywords()) {
        // Only the keyword's side is lower-cased, so `country` must arrive in lower case.
        if (keyword->country().toLower() == country)
            kept.append(keyword);
    }
    const auto newest = keywords::recentScans(kept, 1);

    struct Keyed {
        PanelKeyword entry;
        qint64 position;
        QString term;
    };
    QList<Keyed> keyed;
    keyed.reserve(kept.size());
    for (Keyword* keyword : kept) {
        PanelKeyword entry{keyword, false, std::nullopt};
        const QList<KeywordRank*> scans = newest.value(keyword);
        if (!scans.isEmpty()) {
            entry.scanned = true;
            entry.latestPosition = scans.first()->position();
        }
        // A missing position becomes the largest qint64: positions 12, none and 3 sort as 3, 12,
        // none. The term is composed once here, not at each comparison.
        keyed.append({entry, entry.latestPosition.value_or(std::numeric_limits<qint64>::max()), composed(keyword->term())});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.position != b.position)
            return a.position < b.position;
        // Keywords equal in position and term keep their stored order, as the sort is stable.
        return text::compareCodePoints(a.term, b.term) < 0;
    });
    QList<PanelKeyword> ordered;
    ordered.reserve(keyed.size());
    for (const Keyed& k : keyed)
        ordered.append(k.entry);
    return ordered;
}

QString rankText(const PanelKeyword& entry)
{
    if (!entry.latestPosition)
        return QStringLiteral("—");
    return QStringLiteral("#%1").arg(*entry.latestPosition);
}

} // namespace keywordpanel
