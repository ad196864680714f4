#include "editor/views/ResultBanner.h"

#include "ui/widgets/SymbolTextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

ResultBanner::ResultBanner(QWidget* parent)
    : QWidget(parent)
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
    update();
}

QString ResultBanner::text() const
{
    return m_label->text();
}

ColorRole ResultBanner::role() const
{
    return m_label->role();
}

void ResultBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = colors::color(role(), palette());
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    QColor fill = tone;
    fill.setAlphaF(0.08);
    QColor border = tone;
    border.setAlphaF(0.35);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}
