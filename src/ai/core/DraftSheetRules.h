#pragma once

#include "model/records/AIField.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Localization;
struct ListingDraft;

// What the generate-listing sheet decides from the records and its own fields, without a widget.
namespace draftsheet {

// The locale a new sheet drafts: `initial` when the app has it, else the primary locale when the app has it,
// else the app's first locale; empty for an app without locales.
QString seedLocale(const AppRecord& app, const std::optional<QString>& initial);
// The app's locale codes for the picker: the primary first, the rest by English display name.
QStringList pickerOrder(const AppRecord& app);
// The sheet's own field names a model (spaces and tabs aside) other than the default, exactly compared.
bool isModelOverridden(const QString& model, const QString& defaultModel);
// Any of the six App Store texts holds a character (a single space counts).
bool hasAnyContent(const Localization& localization);
// The draft as the sheet shows and applies it: a field the model sent back blank (ListingDraft::isBlank: white
// space, line breaks and format characters only; in the keyword list, commas too) reads as empty, so it shows
// "(empty)", counts 0 and starts unticked.
ListingDraft shownDraft(ListingDraft draft);
// Whether a field of a new draft starts ticked for Apply: not when the model left it empty or blank (keywords that
// fit no budget come back so), since applying it would wipe the stored text for nothing.
bool startsTicked(const ListingDraft& draft, AIField field);
// The activity line of an applied draft: "AI-generated listing applied to German (Germany) (2 fields)", with
// " · model: <id>" after it when the run used a model other than the default.
QString appliedSummary(const QString& localeCode, int fieldCount, const std::optional<QString>& overriddenModel);

} // namespace draftsheet
