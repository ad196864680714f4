/*
 * Turns a keyword coverage report into the texts and figures of a card, and packs missing terms
 * into the primary localization's keywords field. The wording methods are static and work only
 * from their arguments, so a caller takes one report and passes it to each of them. Packing
 * instead takes its own report from the record, changes the localization, saves the context and
 * hands back either the added terms or an error text.
 */
#include "keywords/views/KeywordCoverageCard.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"

keywordcoverage::Report KeywordCoverageCard::report(const AppRecord& app)
{
    return keywordcoverage::report(app, app.primaryLocale());
}

std::optional<double> KeywordCoverageCard::coverage(const keywordcoverage::Report& report)
{
    // Keeps the division below from a zero divisor; otherwise 3 deployed of 4 tracked gives 75.0.
    if (report.totalCount == 0)
        return std::nullopt;
    return double(report.deployedCount) / double(report.totalCount) * 100.0;
}

QString KeywordCoverageCard::title(const QString& localeName)
{
    return tr("Keyword coverage · %1").arg(localeName);
}

QString KeywordCoverageCard::summary(const keywordcoverage::Report& report)
{
    if (report.totalCount < 1)
        return tr("No keywords tracked for %1 yet. Add a few to see coverage.").arg(report.country.toUpper());
    const QString deployed = tr("%1 of %2 tracked terms deployed").arg(report.deployedCount).arg(report.totalCount);
    if (report.missingFavorites.isEmpty())
        return deployed;
    return tr("%1 · %2 missing")
        .arg(deployed, text::countedNoun(report.missingFavorites.size(), tr("favorite")));
}

QString KeywordCoverageCard::missingButtonText(qsizetype missing)
{
    return tr("%1 missing").arg(missing);
}

KeywordCoverageCard::SettledFace KeywordCoverageCard::settled(const keywordcoverage::Report& report)
{
    // Looks at the counts alone, so it relies on being asked only when nothing is left to pack: 8
    // of 10 then means the other two are Low Priority.
    if (report.deployedCount >= report.totalCount)
        return {QStringLiteral("checkmark.seal.fill"), tr("All tracked terms deployed"), ColorRole::Green};
    return {QStringLiteral("info.circle"), tr("Only Low Priority terms not deployed"), ColorRole::Secondary};
}

QString KeywordCoverageCard::bannerText(qsizetype added, const QString& localeName)
{
    return tr("Added %1 to %2").arg(text::countedNoun(added, tr("keyword")), localeName);
}

QString KeywordCoverageCard::bannerAccessibleText(qsizetype added)
{
    return tr("Added %1 to the keywords field. Click Review in Markets to verify.")
        .arg(text::countedNoun(added, tr("keyword")));
}

QString KeywordCoverageCard::reviewToolTip(const QString& localeName)
{
    return tr("Open the %1 listing in Markets to see the updated keywords field.").arg(localeName);
}

KeywordCoverageCard::PackOutcome KeywordCoverageCard::pack(AppRecord& app, ModelContext& context,
                                                           const QDateTime& now)
{
    PackOutcome outcome;
    // Null when the primary locale has no localization; the method then returns with the record
    // untouched.
    Localization* localization = app.primaryLocalization();
    if (!localization) {
        outcome.error = tr("No %1 localization loaded.").arg(app.primaryLocale());
        return outcome;
    }
    // Counted anew from the record, so the terms packed do not depend on a report the card took
    // earlier.
    const keywordcoverage::Report fresh = report(app);
    const keywordcoverage::Packed packed =
        keywordcoverage::packMissing(localization->keywords(), fresh.allMissing, kFieldLimit);
    // Leaves before the setters, so a pack that adds nothing does not move updatedAt or cause a
    // save.
    if (packed.added.isEmpty()) {
        outcome.error = tr("Nothing to add — everything that fits is already in your keywords field.");
        return outcome;
    }
    localization->setKeywords(packed.field);
    localization->setUpdatedAt(now);
    try {
        context.save();
    } catch (const StoreError& e) {
        // The packed field stays in the record: the next save that succeeds writes it.
        diag::log(QStringLiteral("Coverage"), QStringLiteral("saving the packed keywords failed: ") + e.description());
        outcome.error = tr("Couldn't save: %1").arg(e.description());
        return outcome;
    }
    // Set only once the save has succeeded: after a failed one the caller sees an error and an
    // empty list, although the record holds the packed field.
    outcome.added = packed.added;
    return outcome;
}
