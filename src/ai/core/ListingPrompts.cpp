/*
 * Assembles two user prompts as one string each, from labelled pieces in a fixed order: the app,
 * the locales, the texts to work from, and last the instruction that names the output form. The
 * optional blocks come from the shared block builders and go through blockPart(), so a missing
 * block needs no branch here. Both functions read the app record and keep no state, so they can be
 * called in any order.
 */
#include "ai/core/ListingPrompts.h"

#include "ai/core/PromptBlocks.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

namespace promptbuilder {

namespace {

// The text as the store would get it: one in which nothing reads is none.
QString orNone(const Localization* base, ListingField field)
{
    // A missing localization takes the same path as a blank text, so the label is followed by
    // "(none)" in both cases and not by a gap.
    const QString value = base ? listingfield::sentText(field, base->text(field)) : QString();
    return value.isEmpty() ? QStringLiteral("(none)") : value;
}

} // namespace

QString fullListingUserPrompt(const AppRecord& app, const QString& targetLocale, const QString& runBrief)
{
    const QString targetName = localenames::englishName(targetLocale);
    const Localization* base = app.localization(targetLocale);
    // The primary locale may have no localization either. base then stays null, which orNone() and
    // the description below both allow for.
    if (!base)
        base = app.localization(app.primaryLocale());

    const QString head = QStringLiteral("App name: ") + app.name() + QStringLiteral("\nBundle ID: ") + app.bundleId()
        + QStringLiteral("\nTarget locale: ") + targetLocale + QStringLiteral(" (") + targetName + u')'
        + blockPart(appBriefBlock(app));
    // Unlike the three short fields, a description without text leaves its heading with nothing
    // below it. The cut at 1200 counts graphemes, so an accented letter or a joined emoji at the
    // limit is kept whole or dropped whole.
    const QString current = QStringLiteral("\nCurrent title: ") + orNone(base, ListingField::title)
        + QStringLiteral("\nCurrent subtitle: ") + orNone(base, ListingField::subtitle)
        + QStringLiteral("\nCurrent keywords: ") + orNone(base, ListingField::keywords)
        + QStringLiteral("\nCurrent description (truncated):\n")
        + (base ? text::graphemePrefix(listingfield::sentText(ListingField::appDescription, base->appDescription()),
                                       1200)
                : QString());

    const QString brief = text::trimSpaces(runBrief);
    // The heading belongs to the brief: a run brief of spaces must not leave a "HIGH PRIORITY"
    // heading with nothing under it.
    const QString briefPart = text::isBlank(brief)
        ? QString()
        : QStringLiteral("\nUser brief for this run (HIGH PRIORITY — weight this heavily):\n") + brief + u'\n';

    return head + current + blockPart(researchBlock(app, targetLocale)) + blockPart(glossaryBlock(app, targetLocale))
        + u'\n' + briefPart + QStringLiteral("\nWrite the listing in ") + targetName
        + QStringLiteral(". Return ONE JSON object with the six keys defined in the system prompt. Nothing else.");
}

QString whatsNewTranslationUserPrompt(const QString& sourceLocale, const QString& targetLocale,
                                      const QString& sourceText, const AppRecord& app)
{
    // Held in a variable because its presence decides two things: the block itself and the extra
    // line feed after it.
    const std::optional<QString> glossary = glossaryBlock(app, targetLocale);
    const QString targetName = localenames::englishName(targetLocale);
    // The source text stands between two "---" lines, which set the notes apart from the
    // instructions around them.
    return QStringLiteral("App: ") + app.name() + blockPart(appBriefBlock(app)) + QStringLiteral("\nSource locale: ")
        + sourceLocale + QStringLiteral(" (") + localenames::englishName(sourceLocale)
        + QStringLiteral(")\nTarget locale: ") + targetLocale + QStringLiteral(" (") + targetName + u')'
        + (glossary ? blockPart(glossary) + u'\n' : QString()) + QStringLiteral("\n\nSource \"What's New\":\n---\n")
        + sourceText + QStringLiteral("\n---\n\nTranslate and adapt the above into ") + targetName
        + QStringLiteral(". Output ONLY the translated release notes.");
}

} // namespace promptbuilder
