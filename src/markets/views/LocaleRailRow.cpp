#include "markets/views/LocaleRailRow.h"

#include "editor/views/LocaleFlagLabel.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

// The 8-point dot in the row's status colour; its tooltip says what the colour means.
class StatusDot : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    void setRole(ColorRole role)
    {
        m_role = role;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors::color(m_role, palette()));
        painter.drawEllipse(rect());
    }

private:
    ColorRole m_role = ColorRole::Green;
};

LocaleRailRow::LocaleRailRow(const LocaleRailSnapshot& snapshot, bool selected, QWidget* parent)
    : QAbstractButton(parent)
    , m_dot(new StatusDot(this))
    , m_flag(new LocaleFlagLabel(snapshot.locale, this))
    , m_name(new ElidedLabel(QString(), this))
    , m_star(new SymbolLabel(QStringLiteral("star.fill"), ColorRole::Yellow, TextStyle::Caption2, this))
    , m_badges(new ElidedLabel(QString(), this))
{
    setObjectName(QStringLiteral("localeRailRow"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_name->setObjectName(QStringLiteral("localeNameLabel"));
    m_name->setFont(textstyle::font(TextStyle::Callout));
    m_star->setToolTip(tr("Primary locale — the source listing other locales fall back to."));
    m_star->setAccessibleName(tr("Primary locale"));
    m_badges->setObjectName(QStringLiteral("badgeLabel"));
    m_badges->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(m_badges, ColorRole::Secondary);

    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(4);
    nameLine->addWidget(m_name, 1);
    nameLine->addWidget(m_star);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->addLayout(nameLine);
    column->addWidget(m_badges);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_flag, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);
    column->setAlignment(Qt::AlignVCenter);
    // The row is one button: clicks anywhere on it reach it, and a screen reader hears one element.
    for (QWidget* child : {static_cast<QWidget*>(m_dot), static_cast<QWidget*>(m_flag),
                           static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_badges)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_star->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAccessibleDescription(tr("Click to focus this market in the editor"));
    render(snapshot, selected);
}

void LocaleRailRow::render(const LocaleRailSnapshot& snapshot, bool selected)
{
    m_snapshot = snapshot;
    m_selected = selected;
    m_dot->setRole(snapshot.dotColor);
    m_dot->setToolTip(plainToolTip(snapshot.helpText));
    m_flag->setCode(snapshot.locale);
    m_name->setText(snapshot.displayName);
    m_star->setVisible(snapshot.isPrimary);
    m_badges->setText(snapshot.badgeSummary.value_or(QString()));
    m_badges->setVisible(snapshot.badgeSummary.has_value());
    setToolTip(plainToolTip(snapshot.helpText));
    setAccessibleName(snapshot.accessibilityText());
    update();
}

QString LocaleRailRow::badgeText() const
{
    return m_badges->text();
}

QSize LocaleRailRow::sizeHint() const
{
    // Every row of the rail is as tall as one with a badge line, so rows with and without badges line up.
    const QMargins margins = layout()->contentsMargins();
    const int lines = std::max(m_name->sizeHint().height(), m_star->sizeHint().height()) + 1
        + m_badges->fontMetrics().height();
    return {layout()->sizeHint().width(), margins.top() + std::max(lines, m_flag->sizeHint().height()) + margins.bottom()};
}

void LocaleRailRow::paintEvent(QPaintEvent*)
{
    if (!m_selected && !underMouse())
        return;
    QPainter painter(this);
    QColor fill = colors::color(ColorRole::Accent, palette());
    fill.setAlphaF(m_selected ? 0.15 : 0.06);
    painter.fillRect(rect(), fill);
}
