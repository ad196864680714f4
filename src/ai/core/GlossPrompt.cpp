/*
 * Prepares a list of keyword terms, asks for their English meanings and reads the JSON answer into
 * a map. The "translations" key is written in the prompt and read by the parser, so both must
 * change together. A lookup by term succeeds only if the model repeated the term exactly.
 */
#include "ai/core/GlossPrompt.h"

#include "ai/core/TextFitting.h"
#include "platform/text/Text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// A gloss is a few words; a longer one is a runaway answer, not a meaning.
constexpr qsizetype kGlossBound = 200;

} // namespace

namespace promptbuilder {

QStringList distinctGlossTerms(const QStringList& terms)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& raw : terms) {
        // Trimmed before the duplicate test, so " map" and "map" count once, while "Map" and "map"
        // stay two terms.
        const QString term = text::trimWhitespace(raw);
        if (term.isEmpty() || seen.contains(term))
            continue;
        seen.insert(term);
        distinct << term;
    }
    return distinct;
}

// Writes the terms as they come; a caller that wants each one once runs distinctGlossTerms first.
QString keywordGlossUserPrompt(const QStringList& terms, const QString& country)
{
    QStringList lines;
    for (const QString& term : terms)
        lines << QStringLiteral("- ") + term;
    return QStringLiteral("Storefront country: ") + country.toUpper()
        + QStringLiteral(". Translate each of the following keyword terms into a short English meaning (1–4 "
                         "lowercase words).\n\n")
        + lines.join(u'\n')
        + QStringLiteral("\n\nReturn JSON only: {\"translations\": {\"<term>\": \"<english gloss>\", ...}}");
}

std::optional<QMap<QString, QString>> parseKeywordGlosses(const QString& reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text::jsonObjectSlice(reply).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue translations = document.object().value(QLatin1String("translations"));
    // A missing key yields an undefined value, which is no object and ends here too.
    if (!translations.isObject())
        return std::nullopt;
    QMap<QString, QString> glosses;
    const QJsonObject object = translations.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        const QString gloss
            = text::trimWhitespace(ai::boundedModelText(it.value().toString(), kGlossBound, text::Tabs::asSpaces))
                  .toLower();
        if (!text::isBlank(gloss))
            glosses.insert(it.key(), gloss);
    }
    // An empty "translations" object gives an empty map, which a caller can tell from an
    // unreadable reply.
    return glosses;
}

} // namespace promptbuilder
