/*
 * Builds a dialog that edits three URL texts and writes them to the app's localizations through
 * the quickurls functions. What the user types lives in `m_texts`, and one index pairs a text, its
 * card and its entry in `quickurls::fields()`. Typing, applying and record changes all end in
 * `render`, which recomputes labels and buttons from the typed texts and the stored records.
 * `rebuildContent` swaps the middle area between the cards and the empty state and has to run
 * before the first `render`. Outcomes gather in `m_results`, from which the footer lines are
 * redrawn.
 */
#include "review/views/BulkURLsSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The first is the floor for resizing, the second the size the sheet opens at.
constexpr QSize kBulkURLsMinimumSize{500, 400};
constexpr QSize kBulkURLsIdealSize{660, 540};

// Secondary leaves the switch by `break` and shares the final return, so a value matching none of
// the cases is drawn as secondary too.
ColorRole roleOf(quickurls::Tone tone)
{
    switch (tone) {
    case quickurls::Tone::green: return ColorRole::Green;
    case quickurls::Tone::orange: return ColorRole::Orange;
    case quickurls::Tone::secondary: break;
    }
    return ColorRole::Secondary;
}

} // namespace

// Builds the fixed parts (header, scroll area, footer), then the watches, and last the content.
// The app, context and navigation model are held by reference, so they have to outlive the sheet.
BulkURLsSheet::BulkURLsSheet(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(context)
    , m_nav(nav)
    , m_applyAll(new QPushButton(symbols::icon(QStringLiteral("square.stack.3d.up.fill")), tr("Apply all three"), this))
    , m_content(new QScrollArea(this))
    , m_resultLines(new QVBoxLayout)
{
    setObjectName(QStringLiteral("bulkURLsSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Quick URLs"));
    setMinimumSize(kBulkURLsMinimumSize);
    resize(kBulkURLsIdealSize);

    // Prefilled exactly as the primary locale stores them, untrimmed, empty values included.
    if (const Localization* primary = app.primaryLocalization()) {
        // This is the one time the stored texts are copied in. A later change of the records or of
        // the primary locale leaves `m_texts` alone, so it can't overwrite what the user is
        // typing. Without a primary localization the three texts start empty.
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            m_texts[i] = primary->text(quickurls::fields()[i].field);
    }

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Quick URLs"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    auto* intro = styledLabel(tr("Sets privacy / marketing / support URLs across every locale in one click. Use each "
                                 "field's Apply independently, or Apply all three at once."),
                              TextStyle::Caption, ColorRole::Secondary, this);
    intro->setWordWrap(true);
    titles->addWidget(intro);
    m_applyAll->setObjectName(QStringLiteral("applyAllButton"));
    connect(m_applyAll, &QPushButton::clicked, this, &BulkURLsSheet::applyAllThree);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    // The stretch gives the titles all the spare width, so the intro can wrap while the button
    // keeps its own size at the top right.
    header->addLayout(titles, 1);
    header->addWidget(m_applyAll, 0, Qt::AlignTop);

    m_content->setObjectName(QStringLiteral("contentScroll"));
    // A frameless page has nowhere to show focus; Tab walks the cards' controls and the page follows the focus.
    m_content->setFocusPolicy(Qt::NoFocus);
    scrollpage::setUp(*m_content);
    m_content->setFrameShape(QFrame::NoFrame);

    m_resultLines->setContentsMargins(0, 0, 0, 0);
    m_resultLines->setSpacing(2);
    auto* note = styledLabel(tr("Changes mark affected locales as unpushed. Push from Markets to ship."),
                             TextStyle::Caption, ColorRole::Secondary, this);
    note->setWordWrap(true);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    SheetPresenter::markDefault(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(note, 1);
    noteRow->addWidget(done);
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(6);
    // `m_resultLines` was made without a parent; adding it here hands it to the footer. It stays
    // empty, and so takes no room for lines, until the first apply.
    footer->addLayout(m_resultLines);
    footer->addLayout(noteRow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_content, 1);
    column->addWidget(horizontalDivider(this));
    column->addLayout(footer);

    // Locales that arrive while the sheet is open replace the empty state; the statuses follow every write.
    auto* locales = new RecordWatch(
        app, RecordType::Localization,
        fieldsOf<Localization>({"locale", "privacyPolicyUrl", "marketingUrl", "supportUrl"}), this);
    // Rebuilds only when the kind of content is out of date. With cards shown (true) and the last
    // locale gone (`isEmpty()` true) the two are equal, and likewise with the empty state shown
    // (false) and a first locale there (false). In the other cases the cards stay, and with them
    // the cursor and selection in a field being edited.
    connect(locales, &RecordWatch::changed, this, [this] {
        if (m_showsCards == m_app.localizations().isEmpty())
            rebuildContent();
        render();
    });
    auto* self = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale"}), this);
    // The sheet can't go on without its app, so it closes as rejected once the record is deleted.
    // A new primary locale only needs the labels refreshed.
    connect(self, &RecordWatch::changed, this, [this] {
        if (m_app.isDeleted())
            reject();
        else
            render();
    });

    // The order matters: this sets `m_showsCards` and fills the card pointers that `render` goes
    // through.
    rebuildContent();
    render();
}

BulkURLsSheet::~BulkURLsSheet() = default;

// Gathers the typed texts in field order for the quickurls checks that judge all three together.
QStringList BulkURLsSheet::texts() const
{
    return {m_texts[0], m_texts[1], m_texts[2]};
}

// Replaces the whole middle area according to whether the app has localizations now. Typed text
// survives, since `buildCard` fills each field from `m_texts` and not from the widget it replaces.
// The caller has to follow with `render`, because new cards come with empty status, warning and
// current lines.
void BulkURLsSheet::rebuildContent()
{
    m_showsCards = !m_app.localizations().isEmpty();
    // The cards only point at widgets owned by the content about to be deleted. Clearing them
    // first leaves null pointers in the empty state, where `render` returns before it reads any.
    m_cards = {};
    if (!m_showsCards) {
        auto* empty = new EmptyStatePanel(QStringLiteral("globe"), tr("No locales synced"),
                                          quickurls::noLocalesDescription(m_app.storefront()));
        empty->setObjectName(QStringLiteral("noLocalesPanel"));
        QPushButton* refresh = empty->addButton(tr("Refresh from store"), QStringLiteral("arrow.clockwise"),
                                                EmptyStatePanel::ButtonKind::prominent,
                                                QStringLiteral("refreshFromStoreButton"));
        refresh->setToolTip(tr("Run the same Refresh the sidebar's Refresh button runs, then re-open Quick URLs once "
                               "locales are loaded."));
        connect(refresh, &QPushButton::clicked, this, &BulkURLsSheet::refreshFromStore);
        m_content->setWidget(empty);  // deletes the content before
        focuschain::placeAfter(m_applyAll, focuschain::stopsIn(empty));
        return;
    }
    auto* cards = new QWidget;
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(20, 20, 20, 20);
    list->setSpacing(18);
    for (int i = 0; i < 3; ++i)
        list->addWidget(buildCard(i, cards));
    // Takes up the height left below the cards, so they keep their own height at the top of a tall
    // sheet.
    list->addStretch(1);
    m_content->setWidget(cards);
    // Made after the sheet's buttons, the cards' controls come to Tab between Apply all three and Done, as drawn.
    focuschain::placeAfter(m_applyAll, focuschain::stopsIn(cards));
}

// Makes the card for one field and stores its changing parts in `m_cards[index]`, where `render`
// finds them. The widgets belong to `parent`; the caller places the returned panel in its layout.
QWidget* BulkURLsSheet::buildCard(int index, QWidget* parent)
{
    const quickurls::UrlField& field = quickurls::fields()[std::size_t(index)];
    Card& card = m_cards[std::size_t(index)];
    auto* panel = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.20, 10}, parent);
    panel->setObjectName(QString::fromLatin1(field.key) + QStringLiteral("Card"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(styledLabel(quickurls::label(field), TextStyle::Headline, ColorRole::Primary, panel));
    top->addWidget(styledLabel(quickurls::help(field), TextStyle::Caption2, ColorRole::Secondary, panel));
    top->addStretch(1);
    card.status = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, panel);
    card.status->setObjectName(QStringLiteral("statusLabel"));
    top->addWidget(card.status);
    column->addLayout(top);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(6);
    card.edit = new QLineEdit(m_texts[std::size_t(index)], panel);
    card.edit->setObjectName(QStringLiteral("urlField"));
    card.edit->setPlaceholderText(QString::fromLatin1(field.placeholder));
    card.edit->setAccessibleName(quickurls::label(field));
    card.edit->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // `textEdited` fires for the user's edits only, not for `setText`, so `m_texts` follows
    // typing. The render after each keystroke keeps the warning, the card's button and Apply all
    // three in step with the text.
    connect(card.edit, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        m_texts[std::size_t(index)] = text;
        render();
    });
    entry->addWidget(card.edit, 1);
    card.apply = new QPushButton(tr("Apply to all locales"), panel);
    card.apply->setObjectName(QStringLiteral("applyButton"));
    tint::prominent(card.apply);
    // The index is captured by value, so the button applies whatever `m_texts` holds at the time
    // of the click.
    connect(card.apply, &QPushButton::clicked, this, [this, index] { apply(index); });
    // Return in the field applies it, as the button beside it does; the sheet stays open on the outcome.
    sheetkeyboard::pressOnReturn(*card.edit, *card.apply);
    entry->addWidget(card.apply);
    column->addLayout(entry);

    // Starts without text; `render` fills it and shows it only while the typed text has a warning.
    card.warning = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle"), QString(), ColorRole::Orange,
                                       TextStyle::Caption, panel);
    card.warning->setObjectName(QStringLiteral("warningLabel"));
    column->addWidget(card.warning);
    card.current = new ElidedLabel(QString(), panel);
    card.current->setObjectName(QStringLiteral("currentLabel"));
    // Cutting the middle keeps both the start and the end of a long line readable.
    card.current->setElideMode(Qt::ElideMiddle);
    card.current->setFont(textstyle::font(TextStyle::Caption));
    card.current->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tint::text(card.current, ColorRole::Secondary);
    column->addWidget(card.current);
    return panel;
}

// Brings every changing label and button up to date without creating widgets or touching the line
// edits, so it can run on each keystroke without moving the cursor.
void BulkURLsSheet::render()
{
    const QStringList all = texts();
    // One field's warning holds back the joint button, while each card's own button below asks
    // only about its own text. `applyAllThree` repeats this condition, so the two have to change
    // together.
    m_applyAll->setEnabled(quickurls::hasAnyValue(all) && !quickurls::hasAnyWarning(all));
    m_applyAll->setToolTip(quickurls::applyAllToolTip(all));
    if (!m_showsCards)
        return;
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        const Card& card = m_cards[i];
        const ListingField field = quickurls::fields()[i].field;
        // The status reads the stored values of the app's localizations, so typing alone doesn't
        // change it; it moves once something has been written.
        const quickurls::Status status = quickurls::fieldStatus(quickurls::fieldValues(m_app, field));
        card.status->setText(status.text);
        tint::text(card.status, roleOf(status.tone));
        card.apply->setEnabled(quickurls::canApply(m_texts[i]));
        // Unlike the status, the warning is about the typed text, before any of it is stored.
        const std::optional<QString> warning = quickurls::validate(m_texts[i]);
        card.warning->setText(warning.value_or(QString()));
        card.warning->setVisible(warning.has_value());
        card.current->setText(quickurls::currentLine(m_app, field));
    }
}

// Redraws the footer from `m_results` as a whole: the old lines are cleared first, so a result
// that was replaced doesn't linger beside its successor.
void BulkURLsSheet::renderResults()
{
    clearLayout(m_resultLines);
    for (const quickurls::ApplyResult& result : std::as_const(m_results)) {
        // A failure quotes the store's words, whole and selectable; a success line looks the same beside it.
        auto* line = new ErrorLine(result.isError ? QStringLiteral("xmark.octagon.fill")
                                                  : QStringLiteral("checkmark.circle.fill"),
                                   result.isError ? ColorRole::Red : ColorRole::Green, TextStyle::Caption, this);
        line->setObjectName(QStringLiteral("resultLine"));
        line->setText(result.message);
        m_resultLines->addWidget(line);
    }
}

// Writes one field's typed text to the app's localizations, files the outcome and redraws. It
// checks for itself that the app exists and the text can be applied, because `applyAllThree` calls
// it without asking the card's button.
void BulkURLsSheet::apply(int index)
{
    if (m_app.isDeleted())
        return;
    const quickurls::UrlField& field = quickurls::fields()[std::size_t(index)];
    const QString value = m_texts[std::size_t(index)];
    if (!quickurls::canApply(value))
        return;
    const QString label = quickurls::label(field);
    const quickurls::Applied applied = quickurls::applyToAllLocales(m_app, field.field, value, m_context);
    // The result counts as an error exactly when the save reported a failure. The field's label
    // goes along with the message, so the outcome can be filed under that field.
    quickurls::recordResult(m_results, label, quickurls::resultMessage(label, applied), applied.saveFailure.has_value());
    renderResults();
    render();
}

// Runs `apply` for each field in card order. The joint condition is checked once up front; after
// that `apply` passes over a field whose own text can't be applied, and the others still go
// through.
void BulkURLsSheet::applyAllThree()
{
    const QStringList all = texts();
    if (!quickurls::hasAnyValue(all) || quickurls::hasAnyWarning(all))
        return;
    // Each field is written, saved and reported on its own; a failed save does not stop the next field.
    for (int i = 0; i < 3; ++i)
        apply(i);
}

void BulkURLsSheet::refreshFromStore()
{
    // The sheet doesn't sync anything itself: it leaves the request in the navigation model and
    // closes. The request is set first, so it is already there when `accept` reports the sheet as
    // finished.
    m_nav.setPendingIntent(AppIntent::syncFromASC());
    accept();
}
