#include "previews/PanelColor.h"

#include "platform/text/Text.h"

#include <cctype>

namespace panelcolor {

std::optional<QColor> colorFromHex(const QString& text)
{
    QString digits = text::trimWhitespace(text);
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Six UTF-16 units that all parse as hexadecimal are six characters, so counting units suffices here.
    if (digits.size() != 6)
        return std::nullopt;
    // toUInt alone would also take a sign, "0x" or inner spaces; only the six digits are a colour.
    for (QChar c : std::as_const(digits)) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f)
            return std::nullopt;
    }
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

} // namespace panelcolor
