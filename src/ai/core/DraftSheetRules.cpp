/*
 * Picks the starting locale, orders the locale picker and prepares a generated draft for display
 * and for Apply. No function here changes a record: they return values, and shownDraft works on
 * its own copy. shownDraft and startsTicked both judge a field by ListingDraft::isBlank, so a
 * field that is shown as empty is also one that starts unticked.
 */
#include "ai/core/DraftSheetRules.h"

#include "ai/core/AIService.h"
#include "ai/core/ListingDraft.h"
#include "model/records/AIField.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace draftsheet {

QString seedLocale(const AppRecord& app, const std::optional<QString>& initial)
{
    // Codes are compared exactly, so "de" does not find "de-DE".
    const auto has = [&app](const QString& code) {
        return std::any_of(app.localizations().begin(), app.localizations().end(),
                           [&code](const Localization* l) { return l->locale() == code; });
    };
    if (initial && has(*initial))
        return *initial;
    if (has(app.primaryLocale()))
        return app.primaryLocale();
    // Reached when the primary locale has no localization either; the empty check must come first
    // because front() needs an element.
    return app.localizations().isEmpty() ? QString() : app.localizations().front()->locale();
}

QStringList pickerOrder(const AppRecord& app)
{
    QStringList codes;
    for (const Localization* localization : app.localizations())
        codes << localization->locale();
    const QString primary = app.primaryLocale();
    // Stable, so two codes with one display name keep the store's order between them.
    std::stable_sort(codes.begin(), codes.end(), [&primary](const QString& a, const QString& b) {
        // Decided before the names are looked at, so the primary locale leads whatever it is
        // called. When neither code is the primary, or both are, the names decide.
        if ((a == primary) != (b == primary))
            return a == primary;
        return localenames::englishName(a) < localenames::englishName(b);
    });
    return codes;
}

bool isModelOverridden(const QString& model, const QString& defaultModel)
{
    return AIService::effectiveModel(model, defaultModel) != defaultModel;
}

bool hasAnyContent(const Localization& localization)
{
    const QList<AIField> fields = aifield::allCases();
    return std::any_of(fields.begin(), fields.end(), [&localization](AIField field) {
        return !localization.text(aifield::listingField(field)).isEmpty();
    });
}

ListingDraft shownDraft(ListingDraft draft)
{
    // Only the copy is emptied, so the caller's draft keeps what the model sent.
    for (const AIField field : aifield::allCases()) {
        if (draft.isBlank(field))
            draft.setText(field, QString());
    }
    return draft;
}

bool startsTicked(const ListingDraft& draft, AIField field)
{
    return !draft.isBlank(field);
}

QString appliedSummary(const QString& localeCode, int fieldCount, const std::optional<QString>& overriddenModel)
{
    const QString count =
        text::countedNoun(fieldCount, QCoreApplication::translate("draftsheet", "field"),
                          QCoreApplication::translate("draftsheet", "fields"));
    const QString name = localenames::englishName(localeCode);
    // arg() with several strings fills the places in one pass, so a "%1" inside a model id stays
    // plain text.
    if (overriddenModel)
        return QCoreApplication::translate("draftsheet", "AI-generated listing applied to %1 (%2) · model: %3")
            .arg(name, count, *overriddenModel);
    return QCoreApplication::translate("draftsheet", "AI-generated listing applied to %1 (%2)").arg(name, count);
}

} // namespace draftsheet
