/*
 * Paints a capsule-shaped button whose icons, label and badge are child widgets in a row.
 * setState() is the one place where the look changes: it stores the flag, then updates fonts,
 * palette, visibility and the tooltip and accessible texts together, and paintEvent() later reads
 * the same flag for the capsule's colours. A click changes nothing by itself; it goes out as the
 * button's ordinary signal, and the owner answers with setState().
 */
#include "editor/views/IssuesSwitch.h"

#include "platform/text/Text.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

IssuesSwitch::IssuesSwitch(QWidget* parent)
    : QAbstractButton(parent)
    , m_leading(new SymbolLabel(QStringLiteral("line.3.horizontal.decrease.circle"), ColorRole::Primary,
                                TextStyle::Caption, this))
    , m_text(new QLabel(this))
    , m_badge(new QLabel(this))
    , m_trailing(new SymbolLabel(QStringLiteral("xmark.circle.fill"), ColorRole::Primary, TextStyle::Caption2, this))
{
    setObjectName(QStringLiteral("issuesOnlyButton"));
    setCursor(Qt::PointingHandCursor);
    m_text->setObjectName(QStringLiteral("issuesOnlyLabel"));
    m_badge->setObjectName(QStringLiteral("issuesBadgeLabel"));
    QFont badgeFont = textstyle::font(TextStyle::Caption);
    badgeFont.setBold(true);
    badgeFont.setStyleHint(QFont::Monospace);
    m_badge->setFont(badgeFont);
    tint::text(m_badge, ColorRole::Orange);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    for (QWidget* w : {static_cast<QWidget*>(m_leading), static_cast<QWidget*>(m_text),
                       static_cast<QWidget*>(m_badge), static_cast<QWidget*>(m_trailing)}) {
        // The children cover most of the capsule; letting mouse events through makes presses on
        // them reach the button.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(w);
    }
    setState(false, 0);
}

QString IssuesSwitch::badgeText() const
{
    // Asks about visibility relative to the switch, so the answer holds even while the switch
    // itself is not on screen.
    return m_badge->isVisibleTo(this) ? m_badge->text() : QString();
}

void IssuesSwitch::setState(bool on, int attention)
{
    m_on = on;
    QFont font = textstyle::font(TextStyle::Caption);
    font.setWeight(on ? QFont::DemiBold : QFont::Normal);
    m_text->setFont(font);
    m_text->setText(on ? tr("Showing issues only") : tr("Show issues only"));
    m_leading->setSymbol(on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("line.3.horizontal.decrease.circle"));
    // White on the orange capsule; the ordinary text colour otherwise (symbols draw in the palette's text).
    QPalette palette = parentWidget() ? parentWidget()->palette() : QPalette();
    // The palette starts again from the parent's on each call, so the white set while on does not
    // survive switching off.
    if (on) {
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
    }
    setPalette(palette);
    // The count shows just while the filter is off and something needs attention: off with 3 gives
    // "· 3", off with 0 hides the badge, and on hides it whatever the count.
    m_badge->setVisible(!on && attention >= 1);
    m_badge->setText(QStringLiteral("· %1").arg(attention));
    m_trailing->setVisible(on);

    if (on) {
        setToolTip(tr("Filter is ON — showing locales with: unpushed edits · out-of-sync translations · empty "
                      "required fields · over-limit text. Click to show all."));
        setAccessibleName(tr("Issues filter active: showing only locales needing attention. Click to show all."));
    } else if (attention >= 1) {
        const QString locales = text::countedNoun(attention, tr("locale"));
        setToolTip(tr("%1 need attention: unpushed edits, out-of-sync translations, empty required fields, or "
                      "over-limit text. Click to filter.").arg(locales));
        setAccessibleName(tr("Issues filter off. %1 need attention. Click to filter.").arg(locales));
    } else {
        setToolTip(tr("Show only locales that need attention: unpushed edits, out-of-sync translations, empty "
                      "required fields, or over-limit text."));
        setAccessibleName(tr("Issues filter off: showing all locales. Click to show only locales with unpushed "
                             "edits, out-of-sync translations, missing required fields, or over-limit text."));
    }
    // The label's wording and the visible children change the width, so the surrounding layout has
    // to ask for the size again; update() then repaints the capsule for the new flag.
    updateGeometry();
    update();
}

QSize IssuesSwitch::sizeHint() const
{
    // The row decides the size, margins included; hidden children take no room in it.
    return layout()->sizeHint();
}

void IssuesSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height makes the ends full half circles: a switch 25 high has a box of
    // 24 and a radius of 12.
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = colors::color(m_on ? ColorRole::Orange : ColorRole::Secondary, palette());
    QColor border = fill;
    // Off, the same grey is thinned to a faint fill under a stronger border; on, both stay solid
    // orange.
    if (!m_on) {
        fill.setAlphaF(0.1);
        border.setAlphaF(0.35);
    }
    painter.fillPath(capsule, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(capsule);
}
