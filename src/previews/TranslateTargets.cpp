/*
 * Works out from its arguments alone which locales a translation can target, how each target is
 * marked and which finished one to open; nothing is kept between calls.
 */
#include "previews/TranslateTargets.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

namespace translatetargets {

QStringList available(const AppRecord& app, const QString& sourceLocale)
{
    QStringList codes;
    for (const Localization* localization : app.localizations()) {
        // The app's list can still hold records marked deleted, so they are left out here.
        if (!localization->isDeleted() && localization->locale() != sourceLocale)
            codes << localization->locale();
    }
    text::sortByCodePoint(codes);
    return codes;
}

Mark markFor(const QString& code, const QSet<QString>& completed, const QMap<QString, QString>& errors,
             bool hasPanels)
{
    if (completed.contains(code))
        return Mark::translated;
    if (errors.contains(code))
        return Mark::failed;
    // Panels count only when neither collection holds the code: one with panels and an error reads
    // failed.
    return hasPanels ? Mark::hasPanels : Mark::none;
}

std::optional<QString> openChoice(const QSet<QString>& completed)
{
    // A QSet has no stable order, so sorting makes the choice repeatable: {fr, de} gives de.
    QStringList codes(completed.cbegin(), completed.cend());
    if (codes.isEmpty())
        return std::nullopt;
    text::sortByCodePoint(codes);
    return codes.front();
}

} // namespace translatetargets
