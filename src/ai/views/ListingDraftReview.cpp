/*
 * Builds one card per listing text and refills those cards whenever a draft is to be shown. The
 * constructor creates all widgets once and files them by field; render then only updates them, so
 * it can be called repeatedly. The view keeps no tick state of its own: a click leaves as
 * tickToggled, Regenerate leaves as regenerateClicked, and the ticks come back in through render's
 * map.
 */
#include "ai/views/ListingDraftReview.h"

#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One card of the review; the array order below is the order of the cards from top to bottom.
struct ReviewRow {
    AIField field;
    const char* label;
    // Picks the smaller Caption style and a cap of eight lines instead of four.
    bool longText;
};

// The review shows promotional text before the description; Apply writes in the fields' own order.
constexpr ReviewRow kReviewRows[] = {
    {AIField::title, QT_TRANSLATE_NOOP("ListingDraftReview", "Title"), false},
    {AIField::subtitle, QT_TRANSLATE_NOOP("ListingDraftReview", "Subtitle"), false},
    {AIField::keywords, QT_TRANSLATE_NOOP("ListingDraftReview", "Keywords"), false},
    {AIField::promoText, QT_TRANSLATE_NOOP("ListingDraftReview", "Promotional text"), false},
    {AIField::description, QT_TRANSLATE_NOOP("ListingDraftReview", "Description"), true},
    {AIField::whatsNew, QT_TRANSLATE_NOOP("ListingDraftReview", "What's new"), true},
};

// Goes through the listing field that belongs to the AI field, so the limit is looked up in one
// place for both the counter and the red border.
qint64 budgetOf(AIField field)
{
    return budget::limit(aifield::listingField(field));
}

} // namespace

// Takes over the note by reparenting it, so it is destroyed with this view. The title and the card
// values stay blank until the first render.
ListingDraftReview::ListingDraftReview(QWidget* note, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reviewState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* title =
        new SymbolTextLabel(QStringLiteral("doc.text"), QString(), ColorRole::Primary, TextStyle::Callout, this);
    m_title = title->textLabel();
    m_title->setObjectName(QStringLiteral("draftTitle"));
    QFont semibold = m_title->font();
    semibold.setWeight(QFont::DemiBold);
    m_title->setFont(semibold);
    header->addWidget(title, 1);
    auto* regenerate = new QPushButton(symbols::icon(QStringLiteral("arrow.clockwise"), ColorRole::Accent),
                                       tr("Regenerate"), this);
    regenerate->setObjectName(QStringLiteral("regenerateButton"));
    regenerate->setFont(textstyle::font(TextStyle::Caption));
    regenerate->setToolTip(tr("Run again with the same brief and steer"));
    connect(regenerate, &QPushButton::clicked, this, &ListingDraftReview::regenerateClicked);
    header->addWidget(regenerate);
    column->addLayout(header);
    note->setParent(this);
    column->addWidget(note);

    for (const ReviewRow& row : kReviewRows) {
        Card card;
        const QString name = aifield::rawValue(row.field);
        card.panel = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.18, 8}, this);
        card.panel->setObjectName(name + QStringLiteral("DraftCard"));
        auto* cardColumn = new QVBoxLayout(card.panel);
        cardColumn->setContentsMargins(10, 10, 10, 10);
        cardColumn->setSpacing(6);
        auto* line = new QHBoxLayout;
        // The label was only marked for translation in the table and is translated here; the
        // context named there must stay equal to this class's name or the lookup finds nothing.
        card.tick = new QCheckBox(tr(row.label), card.panel);
        card.tick->setObjectName(name + QStringLiteral("ApplyCheck"));
        QFont label = textstyle::font(TextStyle::Callout);
        label.setWeight(QFont::DemiBold);
        card.tick->setFont(label);
        const AIField field = row.field;
        // The lambda outlives this pass of the loop, so it holds its own copy of the field.
        connect(card.tick, &QCheckBox::toggled, this, [this, field](bool on) { emit tickToggled(field, on); });
        line->addWidget(card.tick);
        line->addStretch(1);
        card.counter = new CharacterCounter(card.panel);
        card.counter->setObjectName(name + QStringLiteral("DraftCounter"));
        line->addWidget(card.counter);
        cardColumn->addLayout(line);
        card.value = styledLabel(QString(), row.longText ? TextStyle::Caption : TextStyle::Callout, ColorRole::Primary,
                                 card.panel);
        card.value->setObjectName(name + QStringLiteral("DraftValue"));
        card.value->setWordWrap(true);
        // The card gives the width: a long word must not push the counters out of sight.
        card.value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        card.value->setMinimumWidth(40);
        card.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With a line spacing of 15 a long text gets 8 * 15 + 2 = 122 pixels and a short one 62;
        // what lies beyond is not visible, though the counter still covers the whole text.
        card.value->setMaximumHeight(QFontMetrics(card.value->font()).lineSpacing() * (row.longText ? 8 : 4) + 2);
        cardColumn->addWidget(card.value);
        // The panel owns the effect, and render casts it back to this type without a check, so no
        // other kind of effect may be set here.
        card.panel->setGraphicsEffect(new QGraphicsOpacityEffect(card.panel));
        column->addWidget(card.panel);
        // The map receives a copy, so every pointer of the card must be set before this.
        m_cards.insert(row.field, card);
    }
}

// Without a draft only the title changes and the cards keep their previous content.
void ListingDraftReview::render(const QString& draftLocale, const std::optional<ListingDraft>& draft,
                                const QMap<AIField, bool>& ticks)
{
    m_title->setText(tr("Draft for %1").arg(localenames::englishName(draftLocale)));
    if (!draft)
        return;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const Card& card = it.value();
        // As it would be sent: a text in which nothing reads is empty.
        const QString value = listingfield::sentText(aifield::listingField(it.key()), draft->text(it.key()));
        const qint64 budget = budgetOf(it.key());
        // Counts UTF-16 units, so an emoji outside the basic plane takes two. A text exactly at
        // the limit still fits: with a budget of 30, 30 passes and 31 is over.
        const bool over = value.size() > budget;
        // A field missing from the map counts as ticked, the same default as the sheet's isTicked.
        const bool ticked = ticks.value(it.key(), true);
        {
            // Without the blocker, setChecked would emit tickToggled and a mere redraw would look
            // like a click by the user.
            const QSignalBlocker quiet(card.tick);
            card.tick->setChecked(ticked);
        }
        card.counter->setCounts(value.size(), budget, text::graphemeCount(value));
        card.value->setText(value.isEmpty() ? tr("(empty)") : value);
        QPalette palette = card.value->palette();
        palette.setColor(QPalette::WindowText,
                         colors::color(value.isEmpty() ? ColorRole::Tertiary : ColorRole::Primary));
        card.value->setPalette(palette);
        card.panel->setLook({std::nullopt, 1.0, over ? ColorRole::Red : ColorRole::Secondary, over ? 0.45 : 0.18, 8});
        card.panel->setProperty("over", over);
        // An unticked card is only dimmed, not disabled, so its box can be ticked again and its
        // text still selected.
        static_cast<QGraphicsOpacityEffect*>(card.panel->graphicsEffect())->setOpacity(ticked ? 1.0 : 0.55);
    }
}
