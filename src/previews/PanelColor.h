#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace panelcolor {

// "#RRGGBB" (one optional "#", surrounding white space ignored) as an opaque sRGB colour; anything else (five
// or seven digits, a second "#", a letter that is not hexadecimal) gives no colour.
std::optional<QColor> colorFromHex(const QString& text);

} // namespace panelcolor
