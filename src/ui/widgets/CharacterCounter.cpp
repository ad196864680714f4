/*
 * Shows a text's count against its budget, with a badge beside it when the look asks for one. New
 * counts become a look, which is compared with the one shown: a change of colour or visibility
 * starts a tween, anything else is drawn at once. Each step of the tween calls render(), which
 * derives the text colour and the badge's opacity from the stored starting values, the current
 * look and the tween's progress. The badge is hidden only when a fade has ended, so that it can
 * fade out.
 */
#include "ui/widgets/CharacterCounter.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Tween.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

// The "Strict count" capsule: its symbol and text in the badge colour over a faint fill of the same colour.
class StrictCountBadge : public QWidget {
public:
    explicit StrictCountBadge(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("strictCountBadge"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setLook(const budget::CounterLook& look)
    {
        m_symbol = look.badgeSymbol;
        m_role = look.badgeColour;
        m_fillOpacity = look.badgeFillOpacity;
        setToolTip(look.badgeToolTip);
        setAccessibleName(look.badgeAccessibleText);
        updateGeometry();
        update();
    }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }
    qreal opacity() const { return m_opacity; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int height = metrics.height();
        // The symbol is a square as high as the text, so the width is padding, that square, the
        // gap, the text and padding again; paintEvent() places its parts by the same sums.
        return {kPad + height + kGap + metrics.horizontalAdvance(label()) + kPad, height};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        const QColor colour = colors::color(m_role, palette());
        QColor fill = colour;
        // The fill's faintness multiplies the colour's own alpha, and the painter's opacity then
        // fades fill, symbol and text together.
        fill.setAlphaF(float(colour.alphaF() * m_fillOpacity));
        const QRectF box = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const int side = QFontMetrics(font()).height();
        symbols::paint(painter, QRectF(kPad, 0, side, side), m_symbol, colour);
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(QRectF(kPad + side + kGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                         label());
    }

private:
    static constexpr int kPad = 4;
    static constexpr int kGap = 2;
    static QString label() { return CharacterCounter::tr("Strict count"); }

    QString m_symbol;
    ColorRole m_role = ColorRole::Secondary;
    qreal m_fillOpacity = 0;
    qreal m_opacity = 1;
};

CharacterCounter::CharacterCounter(qint64 count, qint64 limit, std::optional<qint64> graphemeCount, QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_badge(new StrictCountBadge(this))
    , m_tween(new Tween(this))
{
    setObjectName(QStringLiteral("characterCounter"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text->setObjectName(QStringLiteral("counterText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(textstyle::font(TextStyle::Caption));
    m_badge->setFont(textstyle::font(TextStyle::Caption2));
    m_badge->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    connect(m_tween, &Tween::stepped, this, &CharacterCounter::render);
    // A badge that faded out is still a visible widget at opacity 0 and would keep its place and
    // tooltip; the end of the fade hides it.
    connect(m_tween, &Tween::finished, this,
            [this] { m_badge->setVisible(m_look.badge != budget::CounterLook::Badge::none); });

    m_limit = limit;
    m_look = budget::counterLook(count, limit, graphemeCount);
    // Starting from the target colour lets the first look appear without a fade.
    m_fromColour = colors::color(m_look.colour, palette());
    m_badge->setLook(m_look);
    m_badge->setVisible(m_look.badge != budget::CounterLook::Badge::none);
    setVisible(m_look.visible);
    render();
}

void CharacterCounter::setCounts(qint64 count, qint64 limit, std::optional<qint64> graphemeCount)
{
    // The reserved width depends on the limit, not the count, so it is refitted only here and in
    // setSteady().
    if (limit != m_limit) {
        m_limit = limit;
        fitSteadyWidth();
    }
    budget::CounterLook look = budget::counterLook(count, limit, graphemeCount);
    // An equal look leaves a running fade undisturbed.
    if (look == m_look)
        return;
    const bool bandChanged = look.colour != m_look.colour || look.visible != m_look.visible;
    const bool hadBadge = m_look.badge != budget::CounterLook::Badge::none;
    const bool hasBadge = look.badge != budget::CounterLook::Badge::none;
    // Read before m_look is replaced, because textColour() mixes towards the colour of m_look. A
    // fade cut short by the next one thus goes on from the colour on screen.
    const QColor shownColour = textColour();
    m_look = std::move(look);
    setVisible(m_look.visible);
    if (hasBadge)
        m_badge->setLook(m_look);  // a badge on its way out keeps its look while it fades
    // With a budget of 30, going from 27 to 28 turns yellow to orange and fades; 28 to 29 stays
    // orange and only redraws the text.
    if (bandChanged && m_look.visible) {
        m_fromColour = shownColour;
        // A badge caught in mid-fade continues from its present opacity; a hidden one starts from
        // nothing.
        m_badgeFrom = m_badge->isVisible() ? m_badge->opacity() : 0;
        if (hasBadge)
            m_badge->show();
        m_tween->restart();
    } else {
        // A badge lost while a fade is running stays until that fade's end hides it; with no fade
        // to wait for, it goes at once.
        m_badge->setVisible(hasBadge || (hadBadge && m_tween->isRunning()));
        render();
    }
}

QColor CharacterCounter::textColour() const
{
    return Tween::mix(m_fromColour, colors::color(m_look.colour, palette()), m_tween->progress());
}

bool CharacterCounter::isAnimating() const
{
    return m_tween->isRunning();
}

// Handed out as a plain widget, since the badge's class is defined in this source file alone.
QWidget* CharacterCounter::badge() const
{
    return m_badge;
}

// When steady, the counter keeps its width as the count grows or the badge comes and goes: the
// hidden badge keeps its space, and the text is right-aligned in a reserved width.
void CharacterCounter::setSteady(bool steady)
{
    m_steady = steady;
    QSizePolicy policy = m_badge->sizePolicy();
    policy.setRetainSizeWhenHidden(steady);
    m_badge->setSizePolicy(policy);
    m_text->setAlignment(steady ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    fitSteadyWidth();
}

void CharacterCounter::fitSteadyWidth()
{
    if (!m_steady || m_limit <= 0) {
        m_text->setMinimumWidth(0);
        return;
    }
    const QString budget = QString::number(m_limit);
    // A limit of 30 reserves the width of "88/30", one of 4000 that of "8888/4000". As a minimum,
    // it still lets a count with more digits than the limit widen the label.
    const QString widest = QString(budget.size(), u'8') + u'/' + budget;
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(widest));
}

void CharacterCounter::changeEvent(QEvent* event)
{
    // The colours come from roles looked up in the palette, so they are worked out again. render()
    // sets the label's palette, not the counter's own, so this does not call itself.
    if (event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}

void CharacterCounter::render()
{
    m_text->setText(m_look.text);
    setToolTip(m_look.toolTip);
    accessibility::setName(*this, m_look.accessibleText);  // rendered on every step of a fade
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, textColour());
    m_text->setPalette(textPalette);
    const qreal target = m_look.badge != budget::CounterLook::Badge::none ? 1 : 0;
    // From 0.4, halfway through the tween, a badge coming in is at 0.7 and one going out at 0.2.
    m_badge->setOpacity(m_badgeFrom + (target - m_badgeFrom) * m_tween->progress());
}
