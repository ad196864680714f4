/*
 * Decides which locales a bulk translation fills and which of their texts it writes, and words
 * what the user reads about it. Each rule rests on two tests: which texts are empty in a locale,
 * and whether the primary's draft holds them. targets() applies them before a run, fillFor() again
 * to an arrived translation, because the locale may have been edited in between. The wording
 * functions take a target count, so that a caller who has it spares another scan of the locales.
 * Nothing here keeps state or changes a record.
 */
#include "markets/BulkLocalize.h"

#include "ai/core/ListingDraft.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Whether a locale other than the primary has an empty text, whether or not the primary can fill it.
bool anyLocaleHasAnEmptyText(const AppRecord& app)
{
    const QList<Localization*> locales = app.localizations();
    return std::any_of(locales.cbegin(), locales.cend(), [&app](const Localization* loc) {
        return loc->locale() != app.primaryLocale() && !aifield::emptyIn(*loc).isEmpty();
    });
}

} // namespace

namespace bulklocalize {

QList<Localization*> targets(const AppRecord& app)
{
    QList<Localization*> found;
    // Only a field the primary has text in can be filled: a blank one translates into nothing. Without a primary
    // the targets are still named, though no run can start.
    const Localization* from = source(app);
    // Without a primary the draft stays unset, and the test in the loop falls back to the empty
    // texts alone, so a locale still counts as a target.
    const std::optional<ListingDraft> draft = from ? std::optional(ListingDraft::of(*from)) : std::nullopt;
    for (Localization* loc : app.localizations()) {
        if (loc->locale() == app.primaryLocale())
            continue;
        // For example, with two texts empty here and only one of them held by the primary,
        // withText leaves one and the locale is a target; if the primary holds neither, it is
        // skipped.
        const QSet<AIField> empty = aifield::emptyIn(*loc);
        if (!(draft ? draft->withText(empty) : empty).isEmpty())
            found.append(loc);
    }
    return found;
}

// The result can be null, so callers test it before reading the primary's texts or locale code.
Localization* source(const AppRecord& app)
{
    return app.primaryLocalization();
}

// Never true together with canStart: this needs the key to be absent, that needs it present.
bool offersConnect(const AppRecord& app, bool hasKey)
{
    return !hasKey && app.storefront() == Storefront::appStore;
}

bool canStart(const AppRecord& app, bool hasKey, bool running)
{
    // The locales are scanned here even when the key is missing or a run is under way; callers
    // that already hold the count use the other overload.
    return canStart(app, hasKey, running, targets(app).size());
}

bool canStart(const AppRecord& app, bool hasKey, bool running, qsizetype targetCount)
{
    return hasKey && !running && app.storefront() == Storefront::appStore && targetCount > 0;
}

// Sorts each text that is empty in the target and held by the source by whether the translation
// brought it. With two such texts, a translation of one gives one field and answeredEmpty false; a
// translation of neither gives no field and answeredEmpty true.
Fill fillFor(const Localization& target, const ListingDraft& translation, const ListingDraft& source)
{
    Fill fill;
    bool sourceHadText = false;
    // If the user filled the target's texts meanwhile, the loop has nothing to visit and
    // answeredEmpty stays false, so that case isn't counted as a failure.
    for (AIField field : source.withText(aifield::emptyIn(target))) {
        if (!translation.isBlank(field))
            fill.fields.insert(field);
        else
            sourceHadText = true;
    }
    fill.answeredEmpty = fill.fields.isEmpty() && sourceHadText;
    return fill;
}

} // namespace bulklocalize

QString BulkLocalizeText::title()
{
    return tr("Localize from primary");
}

QString BulkLocalizeText::statusLine(const AppRecord& app, bool hasKey)
{
    return statusLine(app, hasKey, bulklocalize::targets(app).size());
}

// The order of the tests matters: the storefront comes before the key, since a key wouldn't help a
// Google Play app, and the counts come last.
QString BulkLocalizeText::statusLine(const AppRecord& app, bool hasKey, qsizetype count)
{
    if (app.storefront() == Storefront::playStore)
        return tr("Available for App Store apps.");
    if (!hasKey)
        return tr("Add an OpenRouter key to translate primary into every other locale.");
    // A count of zero has two causes, and this one must be tested first: otherwise locales with
    // empty texts that the primary can't supply would be reported as fully filled.
    if (count == 0 && anyLocaleHasAnEmptyText(app))
        return tr("Nothing to translate: %1 has no text for the other locales' empty fields.").arg(app.primaryLocale());
    if (count == 0)
        return tr("All locales fully filled.");
    return tr("%1 with empty fields — translates from %2.")
        .arg(text::countedNoun(count, tr("locale")), app.primaryLocale());
}

QString BulkLocalizeText::buttonTitle()
{
    return tr("Translate empty fields");
}

QString BulkLocalizeText::buttonToolTip(const AppRecord& app, bool running)
{
    return buttonToolTip(app, running, bulklocalize::targets(app).size());
}

// A run under way outranks the other reasons, because it blocks the button whatever the count is.
QString BulkLocalizeText::buttonToolTip(const AppRecord& app, bool running, qsizetype count)
{
    if (running)
        return tr("Currently translating — wait for the run to finish before starting another.");
    if (app.storefront() == Storefront::playStore)
        return tr("Bulk localize is App Store only. Google Play apps can edit per-locale fields directly in Markets.");
    if (count > 0)
        return tr("Translate %1's listing into the %2 below and fill any empty fields. Existing content is left "
                  "alone.")
            .arg(app.primaryLocale(), text::countedNoun(count, tr("locale")));
    if (anyLocaleHasAnEmptyText(app))
        return tr("%1 has no text for the fields that are empty in the other locales — nothing to translate.")
            .arg(app.primaryLocale());
    return tr("Every non-primary locale already has all fields filled — nothing to translate.");
}

QString BulkLocalizeText::connectTitle()
{
    return tr("Connect AI");
}

QString BulkLocalizeText::connectToolTip()
{
    return tr("Add an OpenRouter key in Settings → Credentials to enable bulk localize.");
}

QString BulkLocalizeText::startingProgress()
{
    return tr("Localizing…");
}

QString BulkLocalizeText::progress(const QString& code, int done, int total)
{
    return tr("Translating to %1 (%2 of %3)…")
        .arg(localenames::englishName(code), QString::number(done), QString::number(total));
}

QString BulkLocalizeText::confirmTitle(int targets)
{
    return tr("Translate empty fields in %1 locales?").arg(targets);
}

QString BulkLocalizeText::confirmMessage(const QString& primaryCode)
{
    return tr("Source: %1. Targets: every locale with at least one empty ASC field. Each locale runs its own API "
              "call against your OpenRouter model — expect a wait and a token cost for large fan-outs. Existing "
              "content is left alone.")
        .arg(localenames::englishName(primaryCode));
}

QString BulkLocalizeText::confirmAction(int targets)
{
    return tr("Translate %1").arg(text::countedNoun(targets, tr("locale")));
}

// With 3 filled, 2 failed and 5 targets, the line says that empty fields were filled in 3 locales
// and then that 2 of 5 locales failed. With no failure the second sentence is left out.
QString BulkLocalizeText::outcome(int filled, int failed, int targets)
{
    QString line = filled > 0
        ? tr("Filled empty fields in %1. Review and push when ready.").arg(text::countedNoun(filled, tr("locale")))
        : tr("No fields written — translations may have failed. Check AI settings.");
    if (failed > 0)
        line += u' ' + tr("%1 of %2 failed.").arg(failed).arg(text::countedNoun(targets, tr("locale")));
    return line;
}

QString BulkLocalizeText::failureDetails(const QMap<QString, QString>& failures)
{
    QStringList lines;
    // QMap iterates in key order, so the lines come sorted by locale code. Both values go in
    // through one arg() call, which leaves a percent sequence inside an error message as it is.
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        lines << tr("%1: %2").arg(it.key(), it.value());
    return lines.join(u'\n');
}

QString BulkLocalizeText::emptyAnswer()
{
    return tr("The model answered without the empty fields' texts");
}

QString BulkLocalizeText::overBudget(QStringList fields)
{
    // Each entry starts with its locale code, so sorting puts the texts of one locale side by
    // side. The list is taken by value and the caller's order is kept.
    fields.sort();
    return tr("%1 over their limit: %2.").arg(text::countedNoun(fields.size(), tr("field")), fields.join(u", "));
}

QString BulkLocalizeText::stopped(int asked, int targets)
{
    return tr("Stopped after %1 of %2.").arg(asked).arg(text::countedNoun(targets, tr("locale")));
}

QString BulkLocalizeText::stopTitle()
{
    return tr("Stop", "verb, button");
}

QString BulkLocalizeText::stoppingTitle()
{
    return tr("Stopping…");
}

QString BulkLocalizeText::stopToolTip()
{
    return tr("Stop now: the locale being translated is left as it was. What has been translated stays written.");
}
