#include "editor/views/ResultBanner.h"

#include "ui/widgets/SymbolTextLabel.h"

#include <QHBoxLayout>

namespace {

TintedPanel::Look washOf(ColorRole role)
{
    return {role, 0.08, role, 0.35, 8};
}

} // namespace

ResultBanner::ResultBanner(QWidget* parent)
    : TintedPanel(washOf(ColorRole::Green), parent)
    , m_label(new SymbolTextLabel(QString(), QString(), ColorRole::Green, TextStyle::Callout, this))
{
    setObjectName(QStringLiteral("resultBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->addWidget(m_label);
    hide();
}

void ResultBanner::setResult(const std::optional<LocaleAIActions::Result>& result)
{
    setVisible(result.has_value());
    if (!result)
        return;
    using Tone = LocaleAIActions::Result::Tone;
    switch (result->tone) {
    case Tone::success:
        m_label->setContent(QStringLiteral("checkmark.circle.fill"), result->text, ColorRole::Green);
        break;
    case Tone::partial:
        m_label->setContent(QStringLiteral("exclamationmark.triangle.fill"), result->text, ColorRole::Orange);
        break;
    case Tone::failure:
        m_label->setContent(QStringLiteral("xmark.octagon.fill"), result->text, ColorRole::Red);
        break;
    }
    setLook(washOf(role()));
}

QString ResultBanner::text() const
{
    return m_label->text();
}

ColorRole ResultBanner::role() const
{
    return m_label->role();
}
