#include "review/ConsistencyLinter.h"

#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/system/RandomId.h"
#include "platform/text/Text.h"

#include <QHashFunctions>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

namespace {

using Finding = ConsistencyLinter::Finding;
using Severity = ConsistencyLinter::Severity;

// The App Store's budgets in UTF-16 units, and the character counts under which the info rules speak up.
constexpr qsizetype kTitleBudget = 30;
constexpr qsizetype kKeywordsBudget = 100;
constexpr qsizetype kPromoBudget = 170;
constexpr qsizetype kUnderfilledKeywords = 69;
constexpr qsizetype kShortDescription = 199;
// How many of the distinct addresses a divergence shows.
constexpr qsizetype kShownUrls = 3;

Finding finding(Severity severity, const QString& scope, QString message, std::optional<QString> detail, QString fix)
{
    return {randomid::make(), severity, scope, std::move(message), std::move(detail), std::move(fix)};
}

// The keyword field's terms in field order, duplicates kept: the pieces between commas, trimmed of spaces and
// tabs, the blank ones left out.
QList<QStringView> keywordTerms(const QString& keywords)
{
    QList<QStringView> terms;
    for (QStringView piece : QStringView(keywords).tokenize(u',', Qt::SkipEmptyParts)) {
        const QStringView term = text::trimSpaces(piece);
        if (!text::isBlank(term))
            terms.append(term);
    }
    return terms;
}

// Whether either lower-cased text contains the term lower-cased. Every locale of every app asks this of a dozen
// terms, nearly all ASCII, which are lowered on the stack.
bool containsLowered(const QString& lowerTitle, const QString& lowerSubtitle, QStringView term)
{
    QVarLengthArray<char16_t, 128> ascii;
    for (QChar c : term) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            const QString lowered = term.toString().toLower();
            return lowerTitle.contains(lowered) || lowerSubtitle.contains(lowered);
        }
        ascii.append(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    const QStringView lowered(ascii.data(), ascii.size());
    return lowerTitle.contains(lowered) || lowerSubtitle.contains(lowered);
}

} // namespace

QString ConsistencyLinter::rawValue(Severity severity)
{
    switch (severity) {
    case Severity::info: return QStringLiteral("info");
    case Severity::warning: return QStringLiteral("warning");
    case Severity::error: return QStringLiteral("error");
    }
    return {};
}

std::optional<ConsistencyLinter::Severity> ConsistencyLinter::severityFromRaw(QStringView raw)
{
    for (Severity s : {Severity::info, Severity::warning, Severity::error}) {
        if (raw == rawValue(s))
            return s;
    }
    return std::nullopt;
}

QList<ConsistencyLinter::Finding> ConsistencyLinter::run(const AppRecord& app)
{
    const Localization* primary = nullptr;
    for (const Localization* loc : app.localizations()) {
        if (loc->locale() == app.primaryLocale()) {
            primary = loc;
            break;
        }
    }
    QList<Finding> findings;
    for (const Localization* loc : app.localizations())
        findings += checkLocale(*loc, primary, app);
    findings += urlFindings(app);
    sortBySeverity(findings);
    return findings;
}

QList<ConsistencyLinter::Finding> ConsistencyLinter::checkLocale(const Localization& localization,
                                                                 const Localization* primary, const AppRecord& app)
{
    QList<Finding> found;
    const QString& scope = localization.locale();
    const QString& title = localization.title();
    const QString& subtitle = localization.subtitle();
    const QString& keywords = localization.keywords();

    if (!listingfield::isBlank(ListingField::keywords, keywords)) {
        // Search Ads already index the title and subtitle, so a term they contain spends keyword budget twice.
        const QString lowerTitle = title.toLower();
        const QString lowerSubtitle = subtitle.toLower();
        QStringList wasted;
        for (QStringView term : keywordTerms(keywords)) {
            if (containsLowered(lowerTitle, lowerSubtitle, term))
                wasted.append(term.toString());
        }
        if (!wasted.isEmpty()) {
            found.append(finding(
                Severity::warning, scope,
                tr("Keyword field repeats %1 already in title/subtitle").arg(text::countedNoun(wasted.size(), tr("term"))),
                tr("ASA already indexes title and subtitle. Wasted terms: %1").arg(wasted.join(QStringLiteral(", "))),
                tr("Remove those from the keyword field and backfill with different high-intent terms.")));
        }

        const qsizetype spaced = keywords.count(QStringLiteral(", "));
        if (spaced > 0) {
            found.append(finding(
                Severity::warning, scope,
                tr("Keyword field has space after comma (%1)").arg(text::countedNoun(spaced, tr("wasted char"))),
                tr("ASA treats each `, ` as two characters; strip the spaces to reclaim budget."),
                tr("use AI Refine to regenerate the field, or edit manually.")));
        }

        const qsizetype characters = text::graphemeCountUpTo(keywords, kUnderfilledKeywords);
        if (characters <= kUnderfilledKeywords) {
            found.append(finding(Severity::info, scope, tr("Keyword field underfilled (%1/100)").arg(characters),
                                 tr("Aim for 88–98 chars with 12–18 terms."),
                                 tr("Use Keywords → Coverage → Pack into keywords, or run AI Refine.")));
        }
    }

    // The primary locale, and any other that carries its code, is the original these are compared with.
    if (primary && localization.locale() != app.primaryLocale()) {
        if (!listingfield::isBlank(ListingField::title, title) && text::canonicallyEqual(title, primary->title())) {
            found.append(finding(Severity::info, scope, tr("Title appears untranslated from %1").arg(app.primaryLocale()),
                                 tr("Same text as the primary locale: \"%1\"").arg(title),
                                 tr("Run AI Localize or propagate just the title to re-translate.")));
        }
        if (!listingfield::isBlank(ListingField::subtitle, subtitle)
            && text::canonicallyEqual(subtitle, primary->subtitle())) {
            found.append(finding(Severity::info, scope,
                                 tr("Subtitle appears untranslated from %1").arg(app.primaryLocale()),
                                 tr("Same text as the primary locale."), tr("Run AI Localize scoped to Subtitle.")));
        }
    }

    const QString& description = localization.appDescription();
    if (!listingfield::isBlank(ListingField::appDescription, description)) {
        const qsizetype characters = text::graphemeCountUpTo(description, kShortDescription);
        if (characters <= kShortDescription) {
            found.append(finding(Severity::info, scope, tr("Description is very short (%1 chars)").arg(characters),
                                 tr("Most strong listings run 1500–2500 chars with scannable feature bullets."),
                                 tr("Use AI Draft to produce a fuller description, or flesh it out manually.")));
        }
    }

    // Budgets count UTF-16 units of what is sent, as App Store Connect does when it refuses a text.
    const qsizetype titleLength = budget::length(ListingField::title, title);
    if (titleLength > kTitleBudget) {
        found.append(finding(Severity::error, scope, tr("Title exceeds 30 chars (%1)").arg(titleLength), std::nullopt,
                             tr("Trim in the editor — push is blocked until this fits.")));
    }
    const qsizetype subtitleLength = budget::length(ListingField::subtitle, subtitle);
    if (subtitleLength > kTitleBudget) {
        found.append(finding(Severity::error, scope, tr("Subtitle exceeds 30 chars (%1)").arg(subtitleLength),
                             std::nullopt, tr("Trim in the editor — push is blocked until this fits.")));
    }
    const qsizetype keywordsLength = budget::length(ListingField::keywords, keywords);
    if (keywordsLength > kKeywordsBudget) {
        found.append(finding(Severity::error, scope, tr("Keywords exceed 100 chars (%1)").arg(keywordsLength),
                             tr("ASC will reject the PATCH."), tr("Drop the least-valuable trailing term(s).")));
    }
    const qsizetype promoLength = budget::length(ListingField::promoText, localization.promoText());
    if (promoLength > kPromoBudget) {
        found.append(finding(Severity::error, scope, tr("Promo exceeds 170 chars (%1)").arg(promoLength), std::nullopt,
                             tr("Trim in the editor.")));
    }
    return found;
}

QList<ConsistencyLinter::Finding> ConsistencyLinter::urlFindings(const AppRecord& app)
{
    QList<Finding> found;
    const std::pair<ListingField, QString> fields[] = {
        {ListingField::privacyPolicyUrl, tr("Privacy Policy URL")},
        {ListingField::marketingUrl, tr("Marketing URL")},
        {ListingField::supportUrl, tr("Support URL")},
    };
    for (const auto& [field, label] : fields) {
        if (std::optional<Finding> f = urlDivergence(app, field, label))
            found.append(std::move(*f));
    }
    return found;
}

std::optional<ConsistencyLinter::Finding> ConsistencyLinter::urlDivergence(const AppRecord& app, ListingField field,
                                                                           const QString& label)
{
    // Addresses compare exactly: a trailing slash or a capital makes another value, which is what the store keeps.
    QStringList distinct;
    QSet<QStringView> seen;
    for (const Localization* loc : app.localizations()) {
        const QStringView value = text::trimSpaces(QStringView(loc->text(field)));
        if (!text::isBlank(value) && !seen.contains(value)) {
            seen.insert(value);
            distinct.append(value.toString());
        }
    }
    if (distinct.size() < 2)
        return std::nullopt;
    text::sortByCodePoint(distinct);
    return finding(Severity::warning, urlScope(),
                   tr("%1 diverges across locales (%2 distinct values)").arg(label, QString::number(distinct.size())),
                   distinct.first(std::min(distinct.size(), kShownUrls)).join(QStringLiteral("  \u00B7  ")),
                   tr("Open Quick URLs and Apply to all."));
}

void ConsistencyLinter::sortBySeverity(QList<Finding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return int(a.severity) > int(b.severity); });
}

size_t qHash(const ConsistencyLinter::Finding& f, size_t seed)
{
    return qHashMulti(seed, f.id, ConsistencyLinter::rawValue(f.severity), f.scope, f.message, f.detail.has_value(),
                      f.detail.value_or(QString()), f.fix.has_value(), f.fix.value_or(QString()));
}
