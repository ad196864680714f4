/*
 * Builds the optional sections of user prompts from an app's records. A section with nothing to
 * say is nullopt rather than a bare heading, and blockPart turns either case into text that can be
 * appended without a check.
 */
#include "ai/core/PromptBlocks.h"

#include "ai/core/KeywordResearchBlock.h"
#include "model/records/AppRecord.h"
#include "model/records/GlossaryTerm.h"
#include "platform/text/Text.h"

#include <QStringList>

namespace promptbuilder {

namespace {

QString quotedList(const QStringList& terms)
{
    QStringList quoted;
    for (const QString& term : terms)
        quoted << u'"' + term + u'"';
    return quoted.join(QStringLiteral(", "));
}

} // namespace

std::optional<QString> appBriefBlock(const AppRecord& app)
{
    const QString brief = text::trimWhitespace(app.appBrief());
    if (text::isBlank(brief))
        return std::nullopt;
    return QStringLiteral("APP BRIEF (PRIMARY signal — weight heavily, this is what the app actually is):\n") + brief;
}

std::optional<QString> glossaryBlock(const AppRecord& app, const QString& targetLocale)
{
    QStringList keep, natural;
    QList<std::pair<QString, QString>> exact;
    // Sorts each term into one of three groups; terms that are empty after trimming are dropped.
    for (const GlossaryTerm* entry : app.glossary()) {
        const QString term = text::trimSpaces(entry->term());
        if (term.isEmpty())
            continue;
        // Any mode other than "translate", an unknown one included, keeps the term unchanged.
        if (entry->modeRaw() != QLatin1String("translate")) {
            keep << term;
            continue;
        }
        // A locale without an entry reads as empty, so the term falls back to natural translation.
        const QString forced = entry->translations().value(targetLocale);
        if (forced.isEmpty())
            natural << term;
        else
            exact.append({term, forced});
    }
    if (keep.isEmpty() && natural.isEmpty() && exact.isEmpty())
        return std::nullopt;

    QStringList lines{QStringLiteral("GLOSSARY (honor these rules before model defaults):")};
    if (!keep.isEmpty())
        lines << QStringLiteral("- Keep UNCHANGED in every locale: ") + quotedList(keep);
    // Both values go into one arg call, so a "%2" inside a term is not taken for a placeholder.
    if (!exact.isEmpty()) {
        lines << QStringLiteral("- For this target locale, use these exact translations:");
        for (const auto& [term, translation] : exact)
            lines << QStringLiteral("    \"%1\" → \"%2\"").arg(term, translation);
    }
    if (!natural.isEmpty())
        lines << QStringLiteral("- Translate naturally (no user-forced value): ") + quotedList(natural);
    return lines.join(u'\n');
}

std::optional<QString> researchBlock(const AppRecord& app, const QString& targetLocale)
{
    return keywordResearchPromptBlock(app, targetLocale);
}

QString blockPart(const std::optional<QString>& block)
{
    // The separator comes with the block, so an absent one leaves no blank lines behind.
    return block ? QStringLiteral("\n\n") + *block : QString();
}

} // namespace promptbuilder
