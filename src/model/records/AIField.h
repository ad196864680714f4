#pragma once

#include "model/records/ListingField.h"

class AppSettings;
class Localization;

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The App Store listing fields the AI writes; the raw text is the case name.
enum class AIField { title, subtitle, keywords, description, promoText, whatsNew };

// How much text one variant of a field is: a line (title, subtitle, keywords, promotional text) or a block
// (description, what's new). Decides the token allowance of a variant request.
enum class AIFieldSize { shortText, longText };

namespace aifield {

QList<AIField> allCases();
QString rawValue(AIField field);
// Exact and case-sensitive ("appDescription" is not a raw text; "description" is).
std::optional<AIField> fromRaw(const QString& raw);
// The Localization text the field names (description names appDescription).
ListingField listingField(AIField field);
AIFieldSize sizeClass(AIField field);
// The App Store budget a model's text for the field is fitted to (30, 30, 100, 170); none for the description
// and what's new, which a model's reply keeps whole.
std::optional<int> fitLimit(AIField field);
// The user's own prompt for the field from the settings (title, subtitle, keywords, description); none for the
// fields that have no override and when none is set.
std::optional<QString> promptOverride(const AppSettings& settings, AIField field);
// The fields whose text in `localization` holds nothing that reads (listingfield::isBlank), to be filled.
QSet<AIField> emptyIn(const Localization& localization);

} // namespace aifield
