/*
 * Shows an optional result as a banner whose symbol, text and tint follow the result's tone. It
 * starts hidden, and each setResult() call replaces what the previous one showed.
 */
#include "editor/views/ResultBanner.h"

namespace {

TintedPanel::Look washOf(ColorRole role)
{
    return {role, 0.08, role, 0.35, 8};
}

} // namespace

ResultBanner::ResultBanner(QWidget* parent)
    : Banner(washOf(ColorRole::Green), parent)
{
    setObjectName(QStringLiteral("resultBanner"));
    setTextStyle(TextStyle::Callout);
    setSymbolStyle(TextStyle::Callout);
    setPadding(QMargins(10, 10, 10, 10), 4);
    hide();
}

void ResultBanner::setResult(const std::optional<LocaleAIActions::Result>& result)
{
    setVisible(result.has_value());
    // Without a result the last message and tint stay in place, unseen, until the next result
    // overwrites them.
    if (!result)
        return;
    using Tone = LocaleAIActions::Result::Tone;
    switch (result->tone) {
    case Tone::success:
        setMessage(QStringLiteral("checkmark.circle.fill"), result->text, ColorRole::Green);
        break;
    case Tone::partial:
        setMessage(QStringLiteral("exclamationmark.triangle.fill"), result->text, ColorRole::Orange);
        break;
    case Tone::failure:
        setMessage(QStringLiteral("xmark.octagon.fill"), result->text, ColorRole::Red);
        break;
    }
    // Must follow the switch, where the message gets the colour that the wash is then matched to.
    setLook(washOf(role()));
}
