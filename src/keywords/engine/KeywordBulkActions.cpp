/*
 * Turns the text typed for a country, term or tag into values a keyword can hold, and applies
 * edits to a list of keywords. Country codes pass through storefrontCode before any keyword takes
 * them, an empty result counting as no country. The tag and country edits check their input before
 * looping, so a refusal leaves the whole selection untouched.
 */
#include "keywords/engine/KeywordBulkActions.h"

#include "clients/itunes/StorefrontCountry.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "platform/text/Text.h"

namespace keywords {

namespace {

constexpr qsizetype kCountryLetters = 2;

} // namespace

QString normalizeCountryInput(const QString& typed)
{
    // Code points, not UTF-16 units, so a letter outside the basic plane is kept or dropped whole. A letter in
    // which nothing reads (the Hangul fillers are letters) names no country.
    QList<char32_t> kept;
    for (const char32_t c : typed.toLower().toUcs4()) {
        if (QChar::isLetter(c) && !text::isBlank(QString::fromUcs4(&c, 1)))
            kept.append(c);
        // Stops at the second kept letter: "1U-sa" gives "us", and the "a" is never looked at.
        if (kept.size() == kCountryLetters)
            break;
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

QString submittedCountry(const QString& field)
{
    const QString country = storefrontCode(field);
    return country.isEmpty() ? QStringLiteral("us") : country;
}

std::optional<QString> submittedTerm(const QString& field)
{
    const QString term = text::trimSpaces(field);
    if (text::isBlank(term))
        return std::nullopt;
    return term;
}

QString prefillCountry(const AppRecord& app, const AppSettings* settings)
{
    const QString fromLocale = countryForLocale(app.primaryLocale());
    if (!fromLocale.isEmpty())
        return fromLocale;
    // storefrontCode only tests the setting here; the text is returned as stored, and
    // submittedCountry converts it later.
    if (settings && !storefrontCode(settings->defaultCountry()).isEmpty())
        return settings->defaultCountry();
    return QStringLiteral("us");
}

QList<Keyword*> selectedKeywords(const AppRecord& app, const QSet<const Keyword*>& selected)
{
    QList<Keyword*> found;
    // Walks the app's own list and uses `selected` only for pointer lookup, so a stale pointer in
    // the set is never dereferenced.
    for (Keyword* keyword : app.keywords()) {
        if (selected.contains(keyword) && !keyword->isDeleted())
            found.append(keyword);
    }
    return found;
}

void setFavoriteForSelection(const QList<Keyword*>& keywords, bool favorite)
{
    for (Keyword* keyword : keywords)
        keyword->setIsFavorite(favorite);
}

bool applyTagToSelection(const QList<Keyword*>& keywords, const QString& tag)
{
    const QString trimmed = text::trimSpaces(tag);
    if (text::isBlank(trimmed))
        return false;
    for (Keyword* keyword : keywords) {
        // A keyword listed twice gets the tag once.
        if (!keyword->tags().contains(trimmed))
            keyword->setTags(keyword->tags() + QStringList{trimmed});
    }
    return true;
}

bool applyCountryToSelection(const QList<Keyword*>& keywords, const QString& code)
{
    const QString country = storefrontCode(code);
    if (country.isEmpty())
        return false;
    for (Keyword* keyword : keywords)
        keyword->setCountry(country);
    // True means the code was accepted, even if the list was empty.
    return true;
}

} // namespace keywords
