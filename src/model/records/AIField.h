#pragma once

#include "model/records/ListingField.h"

#include <QList>
#include <QString>

#include <optional>

// The App Store listing fields the AI writes; the raw text is the case name.
enum class AIField { title, subtitle, keywords, description, promoText, whatsNew };

namespace aifield {

QList<AIField> allCases();
QString rawValue(AIField field);
// Exact and case-sensitive ("appDescription" is not a raw text; "description" is).
std::optional<AIField> fromRaw(const QString& raw);
// The Localization text the field names (description names appDescription).
ListingField listingField(AIField field);

} // namespace aifield
