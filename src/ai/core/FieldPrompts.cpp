/*
 * Builds the prompts that ask a model for variants of one listing field and reads its reply back
 * into a list. request() and parseVariants() must agree on the reply's format: both choose it by
 * aifield::sizeClass, a marker line between long texts and one line per variant for short ones. A
 * change to the wording of the one therefore needs a matching change in the other. Short replies
 * pass through splitVariantLines and stripNumbering before they are fitted to the field.
 */
#include "ai/core/FieldPrompts.h"

#include "ai/core/PromptBlocks.h"
#include "ai/core/SystemPrompts.h"
#include "ai/core/TextFitting.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

#include <QRegularExpression>

namespace promptbuilder {

namespace {

// A text in which nothing reads is none, as the store would take it.
QString orNone(const QString& value)
{
    return text::isBlank(value) ? QStringLiteral("(none)") : value;
}

QString plural(int count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

QString request(AIField field, int count, const QString& targetName)
{
    const QString number = QString::number(count);
    // A long text may hold line breaks of its own, so a line cannot end a variant there. The
    // marker written here has to stay the same as the one parseVariants splits on.
    switch (aifield::sizeClass(field)) {
    case AIFieldSize::longText:
        return QStringLiteral("\n\nGenerate ") + number + u' ' + aifield::rawValue(field) + QStringLiteral(" variant")
            + plural(count) + QStringLiteral(" in ") + targetName
            + QStringLiteral(".\nSeparate each variant with exactly this marker on its own line: ---VARIANT---\n"
                             "Do not include numbering or preamble.");
    case AIFieldSize::shortText:
        break;
    }
    // Keywords need a request of their own because one variant is a whole comma-separated field.
    // The lengths named in it only ask; ai::fitToField is applied to the reply in parseVariants.
    if (field == AIField::keywords) {
        return QStringLiteral("\n\nGenerate ") + number + QStringLiteral(" complete keyword-field variant")
            + plural(count) + QStringLiteral(" in ") + targetName
            + QStringLiteral(".\n"
                             "Each variant: one comma-separated string. TARGET 88–98 chars (hard cap 100). Outputs\n"
                             "under 80 chars WASTE SEO budget — keep adding relevant terms until you reach the\n"
                             "target range. No spaces after commas.\n"
                             "Term count adapts to ")
            + targetName
            + QStringLiteral(" word length (CJK languages fit 20+ terms; long-word\n"
                             "languages like German / Russian / Finnish fit 8–14). Don't cap at a universal number.\n"
                             "If keyword research is provided above, BUILD THE FIELD FROM THOSE TERMS FIRST "
                             "(favorites and priority targets), then fill remaining budget with related terms.\n"
                             "One variant per line. No numbering.");
    }
    return QStringLiteral("\n\nGenerate ") + number + u' ' + aifield::rawValue(field) + QStringLiteral(" variant")
        + plural(count) + QStringLiteral(" in ") + targetName
        + QStringLiteral(".\nRespond with one variant per line. No numbering, no quotes, nothing else.");
}

} // namespace

QString systemPrompt(AIField field, const std::optional<QString>& promptOverride)
{
    if (promptOverride && !promptOverride->isEmpty())
        return *promptOverride;
    // The built-in parts are joined here and not stored together, so an override drops both at
    // once.
    return systemprompts::field(field) + QStringLiteral("\n\n") + systemprompts::researchRules();
}

QString fieldValue(const Localization& localization, AIField field)
{
    return localization.text(aifield::listingField(field));
}

QString variantsUserPrompt(AIField field, const QString& targetLocale, int count, const AppRecord& app,
                           const Localization& localization, const std::optional<QString>& researchCountry,
                           const KeywordResearchScope& researchScope)
{
    const QString targetName = localenames::englishName(targetLocale);
    const QString header = QStringLiteral("App name: ") + app.name() + QStringLiteral("\nBundle ID: ")
        + app.bundleId() + QStringLiteral("\nPrimary locale: ") + app.primaryLocale()
        + QStringLiteral("\nTarget locale: ") + targetLocale + QStringLiteral(" (") + targetName + u')'
        + blockPart(appBriefBlock(app));

    // The requested field is written out first and reads "(empty)" when there is nothing to send.
    // The title, subtitle, description and keywords follow as context for every field, so the
    // requested one can appear twice. The 600-character cut applies to the description's context
    // line only.
    const QString current = listingfield::sentText(aifield::listingField(field), fieldValue(localization, field));
    const QString context = QStringLiteral("Current ") + aifield::rawValue(field) + QStringLiteral(" in ")
        + targetLocale + QStringLiteral(": ") + (current.isEmpty() ? QStringLiteral("(empty)") : current)
        + QStringLiteral("\nCurrent title: ") + orNone(localization.title())
        + QStringLiteral("\nCurrent subtitle: ") + orNone(localization.subtitle())
        + QStringLiteral("\nCurrent description (excerpt): ")
        + orNone(text::graphemePrefix(localization.appDescription(), 600))
        + QStringLiteral("\nCurrent keywords: ")
        + orNone(listingfield::sentText(ListingField::keywords, localization.keywords()));

    // The request comes last because its keyword wording points to research "provided above";
    // moving it before the research block would break that reference.
    return header + QStringLiteral("\n\n") + context
        + blockPart(keywordResearchPromptBlock(app, targetLocale, researchCountry, researchScope))
        + blockPart(glossaryBlock(app, targetLocale)) + request(field, count, targetName);
}

QStringList parseVariants(const QString& reply, AIField field)
{
    const ListingField target = aifield::listingField(field);
    // Cleaned as a whole first, so that a separator the model wrote between lines splits them as a line feed.
    const QString trimmed = text::trimWhitespace(text::cleanOutsideText(reply, text::Tabs::keep));
    QStringList variants;
    // "A", the marker and "B" give two variants, and a reply without the marker gives one. A
    // marker at the very start or end leaves an empty piece, which the blank check drops.
    if (aifield::sizeClass(field) == AIFieldSize::longText) {
        for (const QString& piece : trimmed.split(QStringLiteral("---VARIANT---"))) {
            const QString variant = ai::draftText(target, text::trimWhitespace(piece));
            if (!listingfield::isBlank(target, variant))
                variants << variant;
        }
        return variants;
    }
    // List markers are gone before a line is fitted, so a leading "1. " does not use up part of
    // the field's budget.
    for (const QString& line : splitVariantLines(trimmed)) {
        // A line that fits to nothing (only punctuation, only commas, keywords in which nothing reads) is no variant.
        const QString fitted = ai::fitToField(field, ai::draftText(target, line));
        if (!listingfield::isBlank(target, fitted))
            variants << fitted;
    }
    return variants;
}

QStringList splitVariantLines(const QString& reply)
{
    // Splits at Windows line ends too. Empty lines are skipped by the split, while lines of only
    // spaces or only a list marker become empty in stripNumbering and are dropped after it.
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    QStringList lines;
    for (const QString& raw : reply.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = stripNumbering(text::trimSpaces(raw));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Works from the outside in: one bullet, then one number, then the quotes, so - 1. "Photo Editor"
// becomes Photo Editor. In another order the later markers would not stand at the start of the
// line.
QString stripNumbering(const QString& line)
{
    // White space must follow the mark and at most two digits may precede it, so "3.5 stars" and
    // "2048 puzzle" keep their numbers.
    static const QRegularExpression number(QStringLiteral("^\\d{1,2}[.)]\\s+"));
    QString stripped = line;
    for (const QString& prefix : {QStringLiteral("- "), QStringLiteral("* "), QStringLiteral("• "),
                                 QStringLiteral("– ")}) {
        // A line that is only a bullet has lost its space to the trim; it is no variant either.
        if (stripped.startsWith(prefix) || stripped == prefix.first(1)) {
            // For a line that is only a bullet this asks for two characters where there is one;
            // remove() stops at the end of the string and leaves it empty.
            stripped.remove(0, prefix.size());
            break;
        }
    }
    stripped.remove(number);
    return ai::unquote(stripped);
}

} // namespace promptbuilder
