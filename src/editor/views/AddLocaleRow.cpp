/*
 * Builds a clickable row from a symbol and two labels in a horizontal layout, then paints only the
 * background and outline behind them. The labels let the mouse through to the button, so the row
 * reports presses through the usual QAbstractButton signals. Store-specific wording is chosen
 * once, in the constructor, and read back through subtitle().
 */
#include "editor/views/AddLocaleRow.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

AddLocaleRow::AddLocaleRow(bool googlePlay, QWidget* parent)
    : QAbstractButton(parent)
    , m_subtitle(new QLabel(this))
{
    setObjectName(QStringLiteral("addLocaleButton"));
    setCursor(Qt::PointingHandCursor);
    // paintEvent does not draw the button's own text. It feeds the title label below and gives
    // assistive tools a name for the button.
    setText(tr("Add locale"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* symbol = new SymbolLabel(QStringLiteral("plus.circle.fill"), ColorRole::Accent, TextStyle::Headline, this);
    auto* title = new QLabel(text(), this);
    title->setFont(textstyle::font(TextStyle::Headline));
    m_subtitle->setText(googlePlay ? tr("Pick a Google Play listing to add to this app")
                                   : tr("Adds a new locale and auto-translates it from your primary"));
    m_subtitle->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_subtitle, ColorRole::Secondary);
    for (QWidget* w : {static_cast<QWidget*>(symbol), static_cast<QWidget*>(title), static_cast<QWidget*>(m_subtitle)}) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(w);
    }
    row->addStretch(1);
}

QString AddLocaleRow::subtitle() const
{
    return m_subtitle->text();
}

QSize AddLocaleRow::sizeHint() const
{
    return layout()->sizeHint();
}

void AddLocaleRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 pixel pen is centred on its path, so the half pixel inset keeps the stroke inside the
    // widget: at width 200 the box runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    QColor fill = colors::color(ColorRole::Accent, palette());
    // Copied before the fill's alpha is set, so each colour gets its own opacity from the same
    // accent.
    QColor border = fill;
    fill.setAlphaF(0.08);
    border.setAlphaF(0.5);
    painter.fillPath(path, fill);
    QPen dashed(border, 1);
    dashed.setDashPattern({4, 4});
    painter.setPen(dashed);
    painter.drawPath(path);
}
