#include "previews/PanelEdits.h"

#include "model/records/PreviewSlot.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

namespace paneledits {

qsizetype characterCount(const QString& text)
{
    return text::isBlank(text) ? 0 : text::graphemeCount(text);
}

bool headlineTooLong(const QString& headline)
{
    return text::graphemeCountUpTo(headline, kHeadlineLimit + 1) > kHeadlineLimit;
}

PreviewLayout shownLayout(const PreviewSlot& slot)
{
    return previewlayout::ofStored(slot.layoutRaw());
}

PreviewFontOption shownFont(const PreviewSlot& slot)
{
    return previewfontoption::ofStored(slot.fontName());
}

std::optional<QString> hexFromColor(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    // std::lround rounds halves away from zero; a component outside 0 … 1 is clamped rather than wrapped.
    auto component = [](float value) { return int(std::clamp<long>(std::lround(double(value) * 255.0), 0, 255)); };
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString scaleText(double scale)
{
    return QString::number(scale, 'f', 2) + QChar(0x00D7);
}

bool phoneIsDefault(const PreviewSlot& slot)
{
    return slot.phoneOffsetX() == 0 && slot.phoneOffsetY() == 0 && slot.phoneScale() == 1.0;
}

bool headlineIsDefault(const PreviewSlot& slot)
{
    return slot.headlineOffsetX() == 0 && slot.headlineOffsetY() == 0 && slot.headlineScale() == 1.0;
}

void resetPhone(PreviewSlot& slot)
{
    slot.setPhoneOffsetX(0);
    slot.setPhoneOffsetY(0);
    slot.setPhoneScale(1.0);
}

void resetHeadline(PreviewSlot& slot)
{
    slot.setHeadlineOffsetX(0);
    slot.setHeadlineOffsetY(0);
    slot.setHeadlineScale(1.0);
}

} // namespace paneledits
