/*
 * Turns the add-locale state into widgets: a fixed strip of buttons on top and a scrolled column
 * of cards below. The constructor lays out both but leaves the column empty until render() runs.
 * Each render() refreshes the strip, then compares a text fingerprint of the cards with the last
 * one and rebuilds them if it differs, recording the focus before and restoring it after. Controls
 * on a card work on the shared state by locale code, or send a signal and leave the change to the
 * receiver. The page does not call render() itself, so its owner must do so after changing the
 * state.
 */
#include "locales/views/LocaleReviewPage.h"

#include "platform/text/LocaleFlag.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace addlocale;

// Both the profile and the state are kept by reference, so they must outlive the page.
LocaleReviewPage::LocaleReviewPage(const Profile& profile, State& state, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_state(state)
{
    auto* strip = new QWidget(this);
    m_back = new QPushButton(symbols::icon(QStringLiteral("chevron.left")), tr("Back"), strip);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAccessibleDescription(tr("Returns to locale picker. Edited drafts will prompt for confirmation."));
    m_retry = new QPushButton(strip);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_ready = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, strip);
    m_ready->setObjectName(QStringLiteral("readyLabel"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 16, 16, 16);
    stripRow->setSpacing(10);
    stripRow->addWidget(m_back);
    stripRow->addStretch(1);
    stripRow->addWidget(m_retry);
    stripRow->addWidget(m_ready);
    connect(m_back, &QPushButton::clicked, this, &LocaleReviewPage::backClicked);
    connect(m_retry, &QPushButton::clicked, this, &LocaleReviewPage::retryClicked);

    m_cards = new QWidget(this);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(16, 16, 16, 16);
    m_cardsLayout->setSpacing(10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(horizontalDivider(this));
    m_scroll = new QScrollArea(this);
    // m_cards already has its layout here, which QScrollArea needs in order to show the widget
    // properly. The call also moves m_cards under the scroll area's viewport, so the scroll area
    // owns it from then on.
    m_scroll->setWidget(m_cards);
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A frameless page has nowhere to show focus; Tab walks the cards' controls and the page follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_scroll, 1);
}

// The generation is the first entry of the fingerprint, so raising it makes the next render()
// rebuild. Without it, replaced drafts with the same codes, errors and open cards could keep
// showing the old texts, because field texts are not in the fingerprint.
void LocaleReviewPage::renewCards()
{
    ++m_generation;
}

void LocaleReviewPage::render(bool isBusy, bool canRetry)
{
    const QStringList retryable = retryTargets(m_state);
    m_back->setEnabled(!isBusy);
    // Hidden when there is nothing to retry or no means to do so; a run merely disables it, so it
    // keeps its place in the strip.
    m_retry->setVisible(!retryable.isEmpty() && canRetry);
    m_retry->setEnabled(!isBusy);
    m_retry->setText(Text::retryButton(m_state));
    m_ready->setText(Text::readyCount(m_state));

    // One entry list for what the cards are built from: generation, busy or idle, then code, open
    // or closed, error and mark for each draft. An open "de-DE" without an error starts as 0,
    // idle, de-DE, +, and an empty error. Field texts are left out on purpose, as they would force
    // a rebuild at each keystroke. Anything new that a card draws from the state belongs here too,
    // or a change to it alone would not show.
    QStringList shape{QString::number(m_generation), isBusy ? QStringLiteral("busy") : QStringLiteral("idle")};
    for (auto it = m_state.reviewDrafts.cbegin(); it != m_state.reviewDrafts.cend(); ++it) {
        shape << it.key() << (m_state.expandedReview.contains(it.key()) ? QStringLiteral("+") : QStringLiteral("-"))
              << m_state.reviewErrors.value(it.key()) << Text::failureMark(m_state, it.key());
    }
    // The separator keeps neighbouring entries apart, so that "ab", "c" and "a", "bc" do not join
    // to the same text.
    const QString joined = shape.join(u'\x1e');
    // m_cardsShape starts empty while the joined text holds at least the generation and the busy
    // word, so the first render gets past this check even with no drafts.
    if (joined == m_cardsShape)
        return;
    m_cardsShape = joined;
    // Must be read while the old cards still exist, before the layout is cleared.
    const FocusPlace focused = focusPlace();
    clearLayout(m_cardsLayout);

    const int fieldCount = int(m_profile.fields.size());
    for (auto it = m_state.reviewDrafts.cbegin(); it != m_state.reviewDrafts.cend(); ++it) {
        const QString code = it.key();
        const bool failed = m_state.reviewErrors.contains(code);
        const bool open = m_state.expandedReview.contains(code);
        auto* card = new TintedPanel({std::nullopt, 1.0, failed ? ColorRole::Orange : ColorRole::Secondary,
                                      failed ? 1.0 : 0.2, 10},
                                     m_cards);
        // The object name and the accessible name are also lookup keys: cardWidgets() finds cards
        // by the first, and the focus code matches them by the second. The accessible name
        // therefore has to stay the bare locale code.
        card->setObjectName(QStringLiteral("reviewCard"));
        card->setAccessibleName(code);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);

        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(styledLabel(localeflag::flagEmoji(code), TextStyle::Body, ColorRole::Primary, card));
        header->addWidget(styledLabel(Text::localeName(code), TextStyle::Headline, ColorRole::Primary, card));
        QLabel* codeLabel = styledLabel(code, TextStyle::Caption, ColorRole::Secondary, card);
        codeLabel->setFont(textstyle::monospaced(TextStyle::Caption));
        header->addWidget(codeLabel);
        if (failed) {
            auto* mark = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                             Text::failureMark(m_state, code), ColorRole::Orange, TextStyle::Caption,
                                             card);
            mark->setObjectName(QStringLiteral("failedLabel"));
            mark->setToolTip(m_state.reviewErrors.value(code));
            header->addWidget(mark);
        }
        header->addStretch(1);
        // Stays enabled during a run, unlike the drop button and the editors, so cards can still
        // be opened for reading and restoreFocus() has a control to fall back on.
        auto* toggle = new QPushButton(open ? tr("Collapse") : tr("Edit"), card);
        toggle->setObjectName(QStringLiteral("toggleButton"));
        auto* drop = new QPushButton(symbols::icon(QStringLiteral("trash"), ColorRole::Red), QString(), card);
        drop->setObjectName(QStringLiteral("dropButton"));
        drop->setFlat(true);
        drop->setToolTip(tr("Drop this locale from this batch"));
        drop->setAccessibleName(tr("Drop %1 from this batch").arg(Text::localeName(code)));
        drop->setEnabled(!isBusy);
        header->addWidget(toggle);
        header->addWidget(drop);
        column->addLayout(header);
        // A creation the store refused says why on the card itself, and that Create is the way to try again.
        if (failed && m_state.creationFailed.contains(code)) {
            auto* cause = new ErrorLine(QString(), ColorRole::Primary, TextStyle::Caption, card);
            cause->setObjectName(QStringLiteral("failureCauseLabel"));
            cause->setText(m_state.reviewErrors.value(code));
            column->addWidget(cause);
            QLabel* note = styledLabel(Text::creationRetryNote(), TextStyle::Caption, ColorRole::Secondary, card);
            note->setObjectName(QStringLiteral("creationRetryLabel"));
            note->setWordWrap(true);
            column->addWidget(note);
        }
        // The code is captured by value because the lambda outlives this pass of the loop. The
        // card itself does not change here; it opens or closes at the render() that follows
        // edited().
        connect(toggle, &QPushButton::clicked, this, [this, code] {
            toggleExpanded(m_state, code);
            emit edited();
        });
        connect(drop, &QPushButton::clicked, this, [this, code] { emit dropClicked(code); });

        auto* rows = new QGridLayout;
        rows->setHorizontalSpacing(8);
        rows->setVerticalSpacing(open ? 8 : 4);
        rows->setColumnMinimumWidth(0, m_profile.labelWidth);
        rows->setColumnStretch(1, 1);
        // Counts rows actually laid out, apart from the field index. If a closed card skips field
        // 1 of three, field 2 lands in row 1 but still carries 2 as its "field" property.
        int row = 0;
        for (int i = 0; i < fieldCount; ++i) {
            const Field& field = m_profile.fields[i];
            const QString value = it->value(i);
            if (!open && !showsSummaryRow(field, value))
                continue;
            QLabel* name = styledLabel(field.label, TextStyle::Caption, ColorRole::Primary, card);
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
            name->setFixedWidth(m_profile.labelWidth);
            rows->addWidget(name, row, 0, Qt::AlignTop);
            CharacterCounter* counter = nullptr;
            // A field without a positive budget gets no counter, and the pointer stays null for
            // the check in the typing handler below.
            if (field.budget > 0) {
                const FieldCount count = countedAsSent(field, value);
                counter = new CharacterCounter(count.units, field.budget, count.graphemes, card);
                counter->setObjectName(QStringLiteral("fieldCounter"));
                counter->setProperty("field", i);
                rows->addWidget(counter, row, 2, Qt::AlignTop);
            }
            if (!open) {
                // Its lines from the top, the last one ending in "…" when the text goes on.
                auto* shown = new ClampedLabel(card);
                shown->setFont(textstyle::font(TextStyle::Caption));
                tint::text(shown, ColorRole::Primary);
                shown->setMaxLines(field.summaryLines);
                shown->setFullText(summaryValue(field, value));
                shown->setObjectName(QStringLiteral("summaryValue"));
                shown->setProperty("field", i);
                rows->addWidget(shown, row, 1, Qt::AlignTop);
                ++row;
                continue;
            }
            // Runs on each edit, straight into the state and without edited(), so no rebuild takes
            // the editor away under the cursor. It captures copies since it outlives the loop; the
            // counter it points to is a child of the same card as the editor.
            const auto written = [this, code, i, fieldCount, counter, field](const QString& typed) {
                setText(m_state, code, i, fieldCount, typed);
                // Whether the draft is ready follows its texts as they are typed.
                m_ready->setText(Text::readyCount(m_state));
                if (counter) {
                    const FieldCount count = countedAsSent(field, typed);
                    counter->setCounts(count.units, field.budget, count.graphemes);
                }
            };
            QWidget* editor = nullptr;
            if (field.multiLine) {
                auto* edit = new PlainTextField(card);
                // Filled before the connection below is made, because textChanged also fires for
                // text set by code and would write the value straight back into the state.
                edit->setPlainText(value);
                edit->setFixedHeight(field.minHeight);
                edit->setFont(textstyle::font(TextStyle::Caption));
                edit->setReadOnly(isBusy);
                connect(edit, &QPlainTextEdit::textChanged, this, [edit, written] { written(edit->toPlainText()); });
                editor = edit;
            } else {
                auto* edit = new QLineEdit(value, card);
                edit->setFont(textstyle::font(TextStyle::Caption));
                edit->setReadOnly(isBusy);
                // textEdited fires for the user's edits and not for text set by code, and it
                // passes the new text, so the handler can be connected directly.
                connect(edit, &QLineEdit::textEdited, this, written);
                editor = edit;
            }
            editor->setObjectName(QStringLiteral("fieldEditor"));
            // Editors in a card share one object name, so this index is what tells them apart when
            // the focus is put back.
            editor->setProperty("field", i);
            editor->setAccessibleName(tr("%1, %2", "a review card's field: the field's name, then the locale's")
                                          .arg(field.label, Text::localeName(code)));
            editor->setEnabled(!isBusy);
            rows->addWidget(editor, row, 1);
            ++row;
        }
        column->addLayout(rows);
        m_cardsLayout->addWidget(card);
        // Shown now rather than on the next turn, so the focus can be put in it below.
        card->show();
    }
    m_cardsLayout->addStretch(1);
    // Qt puts new widgets at the end of the tab chain, so after each rebuild the cards' stops have
    // to be moved behind the strip's last button.
    focuschain::placeAfter(m_retry, focuschain::stopsIn(m_cards));
    restoreFocus(focused);
}

// Children come back in creation order, which matches the order on screen because render() creates
// the cards and adds them to the layout in the same loop. Cards must stay direct children of
// m_cards to be found.
QList<QWidget*> LocaleReviewPage::cardWidgets() const
{
    return m_cards->findChildren<QWidget*>(QStringLiteral("reviewCard"), Qt::FindDirectChildrenOnly);
}

LocaleReviewPage::FocusPlace LocaleReviewPage::focusPlace() const
{
    FocusPlace place;
    // Asks the window rather than the application, so the place is also known while another window
    // is active.
    QWidget* focused = window()->focusWidget();
    if (!focused || !m_cards->isAncestorOf(focused))
        return place;
    const QList<QWidget*> cards = cardWidgets();
    // Climbs from the focused control to the card holding it. Focus in the editor of field 2 on
    // the second card gives card 1, control "fieldEditor" and field 2; focus outside the cards
    // leaves card at -1.
    for (QWidget* card = focused; card && card != m_cards; card = card->parentWidget()) {
        if (cards.contains(card)) {
            place.code = card->accessibleName();
            place.card = int(cards.indexOf(card));
        }
    }
    place.control = focused->objectName();
    place.field = focused->property("field").isValid() ? focused->property("field").toInt() : -1;
    return place;
}

// Does nothing when the focus was not on a card, so a rebuild does not pull it away from the
// strip.
void LocaleReviewPage::restoreFocus(const FocusPlace& place)
{
    if (place.card < 0)
        return;
    const QList<QWidget*> cards = cardWidgets();
    if (cards.isEmpty()) {
        // The last card went with the control that had the focus; the review keeps it, from its top.
        for (QWidget* stop : focuschain::stopsIn(this)) {
            if (stop->isVisible() && stop->isEnabled()) {
                stop->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        return;
    }
    QWidget* card = nullptr;
    for (QWidget* candidate : cards) {
        if (candidate->accessibleName() == place.code)
            card = candidate;
    }
    QWidget* target = nullptr;
    if (card) {
        // A control that is gone, disabled or not reachable by Tab is passed over, which leaves
        // target null for the fallback below. That happens to an editor when its card closes, and
        // to the drop button when a run starts.
        for (QWidget* control : card->findChildren<QWidget*>(place.control)) {
            const bool sameField = place.field < 0 || control->property("field").toInt() == place.field;
            if (sameField && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
                target = control;
        }
    } else {
        // The old index now belongs to the card that moved up, or is clamped to the last one.
        // Dropping index 1 of three focuses the new index 1; dropping index 2 gives min(2, 1), so
        // index 1 as well.
        card = cards.at(std::min(place.card, int(cards.size()) - 1));
    }
    if (!target)
        target = card->findChild<QWidget*>(QStringLiteral("toggleButton"));
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}
