/*
 * Builds one rail row from a status dot, a flag, the name with a star for the primary locale, and
 * a line of badges. The constructor only creates and arranges the parts; render() fills them from
 * a snapshot and can be called again later, so a row can follow its locale without being rebuilt.
 * The height is computed apart from the layout, to be the same whether or not badges are shown.
 */
#include "markets/views/LocaleRailRow.h"

#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/LocaleFlagLabel.h"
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
        // Only schedules a repaint; the colour is looked up in paintEvent(), from the palette in
        // force at that time.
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

// The name and badge labels start empty and the star starts out visible; the render() call at the
// end brings all of them in line with the snapshot.
LocaleRailRow::LocaleRailRow(const LocaleRailSnapshot& snapshot, bool selected, QWidget* parent)
    : RailEntry(parent)
    , m_dot(new StatusDot(this))
    , m_flag(new LocaleFlagLabel(snapshot.locale, this))
    , m_name(new ElidedLabel(QString(), this))
    , m_star(new SymbolLabel(QStringLiteral("star.fill"), ColorRole::Yellow, TextStyle::Caption2, this))
    , m_badges(new ElidedLabel(QString(), this))
{
    setObjectName(QStringLiteral("localeRailRow"));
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
    column()->addLayout(nameLine);
    column()->addWidget(m_badges);
    column()->setAlignment(Qt::AlignVCenter);
    row()->addWidget(m_dot, 0, Qt::AlignVCenter);
    row()->addWidget(m_flag, 0, Qt::AlignVCenter);
    row()->addLayout(column(), 1);
    // The row is one button to a screen reader too; only the star keeps its own tooltip.
    passClicks({m_dot, m_flag, m_name, m_badges});
    setAccessibleDescription(tr("Click to focus this market in the editor"));
    render(snapshot, selected);
}

// Sets every part that depends on the snapshot, including those to be hidden or emptied, so
// nothing of an earlier snapshot is left behind.
void LocaleRailRow::render(const LocaleRailSnapshot& snapshot, bool selected)
{
    m_snapshot = snapshot;
    setSelected(selected);
    m_dot->setRole(snapshot.dotColor);
    m_dot->setToolTip(plainToolTip(snapshot.helpText));
    // The flag already got a code when it was made, but a later snapshot may be of another locale.
    m_flag->setCode(snapshot.locale);
    m_name->setText(snapshot.displayName);
    m_star->setVisible(snapshot.isPrimary);
    m_badges->setText(snapshot.badgeSummary.value_or(QString()));
    // A hidden label takes no room in the layout, so the name is centred on its own when there are
    // no badges.
    m_badges->setVisible(snapshot.badgeSummary.has_value());
    setToolTip(plainToolTip(snapshot.helpText));
    setAccessibleName(snapshot.accessibilityText());
}

QString LocaleRailRow::badgeText() const
{
    return m_badges->text();
}

QSize LocaleRailRow::sizeHint() const
{
    // Every row of the rail is as tall as one with a badge line, so rows with and without badges line up.
    const QMargins margins = layout()->contentsMargins();
    // The badge line is measured by its font and not by the label, which may be hidden or empty.
    // The star counts even when it is hidden. With a name of 18, a star of 14 and a badge font of
    // 13, lines is 18 + 1 + 13 = 32.
    const int lines = std::max(m_name->sizeHint().height(), m_star->sizeHint().height()) + 1
        + m_badges->fontMetrics().height();
    // The taller of text and flag decides: 32 against a flag of 20, with margins of 6 above and
    // below, gives a height of 44. The width still comes from the layout and so depends on what is
    // visible.
    return {layout()->sizeHint().width(), margins.top() + std::max(lines, m_flag->sizeHint().height()) + margins.bottom()};
}
