#pragma once

#include <QList>
#include <QString>

#include <optional>

// How a panel arranges its caption and device mockup; the raw text is the case name.
enum class PreviewLayout { headlineTop, headlineBottom, overlayCenter };

namespace previewlayout {

QList<PreviewLayout> allCases();
QString rawValue(PreviewLayout layout);
QString displayName(PreviewLayout layout);
// Exact and case-sensitive; any other text gives no value.
std::optional<PreviewLayout> fromRaw(const QString& raw);
// How a panel's stored layoutRaw reads: any text that is not a raw text is headlineTop.
PreviewLayout ofStored(const QString& layoutRaw);

} // namespace previewlayout
