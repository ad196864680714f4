/*
 * Builds a dialog that sets two localizations of one app side by side and redraws it from the
 * records. The constructor lays out header, picker bar and body once; from then on the state is
 * the pair of locale codes in m_codes. A change to it, from a picker, a swap or the first show,
 * ends in render(), which reads both localizations afresh and writes values, counts and match
 * marks into the widgets kept in m_rows. fillPickers() carries m_codes into the combo boxes. Both
 * use the built widgets without a null check, so the build methods must run first.
 */
#include "locales/views/LocaleComparisonSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "nav/Shortcuts.h"
#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/PickerWidth.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using localecomparison::Row;

namespace {

// Line limits for the clamped values of the cards: a longText row may take six lines, other card
// rows two. URL rows use neither.
constexpr int kShortRowLines = 2;
constexpr int kLongRowLines = 6;

// Shown by render() in place of an empty value, so a missing text still has a visible mark in its
// column.
QString dash()
{
    return QStringLiteral("—");
}

} // namespace

// The pickers are filled and the body rendered here with codes that are not seeded yet;
// showEvent() chooses the locales. The record watches have the sheet as parent, so they end with
// it.
LocaleComparisonSheet::LocaleComparisonSheet(AppRecord& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("localeComparisonSheet"));
    setWindowTitle(tr("Compare locales"));
    // Blocks input to the parent window and its ancestors, while unrelated windows stay usable.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(640, 440);
    resize(820, 660);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(horizontalDivider(this));
    column->addWidget(buildPickerBar());
    column->addWidget(horizontalDivider(this));
    column->addWidget(buildBody(), 1);

    // The sheet holds no copies: a value edited, a locale added or removed, or a new primary locale redraws it.
    auto* locales = new RecordWatch(app, Localization::kType, FieldSet::all(), this);
    // The pickers come first because a locale may have joined or left the list; render() then
    // looks the chosen codes up again, so it does not hold on to a localization that has been
    // removed.
    connect(locales, &RecordWatch::changed, this, [this] {
        fillPickers();
        render();
    });
    // A new primary locale changes neither m_codes nor the compared texts, so refilling the
    // pickers is enough and the rows are left alone.
    auto* primary = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale"}), this);
    connect(primary, &RecordWatch::changed, this, &LocaleComparisonSheet::fillPickers);
    fillPickers();
    render();
}

LocaleComparisonSheet::~LocaleComparisonSheet() = default;

// One source for the key combination: the shortcut, the tooltip, the accessible name and the key
// cap all derive from it, so they cannot disagree.
QKeySequence LocaleComparisonSheet::swapShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

QWidget* LocaleComparisonSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Compare locales"), TextStyle::Title2, ColorRole::Primary, header, QFont::Bold));
    titles->addWidget(styledLabel(tr("Side-by-side field view with character counts."), TextStyle::Caption,
                                  ColorRole::Secondary, header));
    auto* done = new QPushButton(tr("Done"), header);
    done->setObjectName(QStringLiteral("doneButton"));
    SheetPresenter::markDefault(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->addLayout(titles);
    row->addStretch(1);
    row->addWidget(done, 0, Qt::AlignTop);
    return header;
}

// Creates both pickers and the swap button, which fillPickers() and render() depend on. The
// pickers stay empty here.
QWidget* LocaleComparisonSheet::buildPickerBar()
{
    auto* bar = new QWidget(this);
    // Adds one caption and combo pair to the given row. The caption is a separate label, so the
    // combo also gets it as its accessible name.
    const auto picker = [bar](const QString& caption, const QString& objectName, QHBoxLayout* row) {
        auto* combo = new QComboBox(bar);
        combo->setObjectName(objectName);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setAccessibleName(caption);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(styledLabel(caption, TextStyle::Caption, ColorRole::Secondary, bar));
        pair->addWidget(combo);
        row->addLayout(pair);
        return combo;
    };
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    m_leftPicker = picker(tr("Left"), QStringLiteral("leftLocalePicker"), row);
    row->addWidget(
        new SymbolLabel(QStringLiteral("arrow.left.arrow.right"), ColorRole::Secondary, TextStyle::Body, bar));
    m_rightPicker = picker(tr("Right"), QStringLiteral("rightLocalePicker"), row);
    row->addStretch(1);

    const QString keys = shortcuts::label(swapShortcut());
    // The button has no text of its own, since its label is made of child widgets; the accessible
    // name set below is what tells a screen reader its purpose.
    m_swapButton = new QPushButton(bar);
    m_swapButton->setObjectName(QStringLiteral("swapButton"));
    m_swapButton->setToolTip(tr("Swap left and right locales (%1)").arg(keys));
    m_swapButton->setAccessibleName(tr("Swap left and right locales. Keyboard shortcut %1.").arg(keys));
    // The label and its key cap are drawn inside the button, so the cap is pressed with it.
    auto* cap = new TintedPanel({ColorRole::Secondary, 0.15, ColorRole::Secondary, 0, 4}, m_swapButton);
    cap->setObjectName(QStringLiteral("swapKeyCap"));
    auto* capText = styledLabel(keys, TextStyle::Caption2, ColorRole::Secondary, cap);
    capText->setObjectName(QStringLiteral("swapKeyCapLabel"));
    capText->setFont(textstyle::monospaced(TextStyle::Caption2));
    auto* capLayout = new QHBoxLayout(cap);
    capLayout->setContentsMargins(5, 1, 5, 1);
    capLayout->addWidget(capText);
    auto* inside = new QHBoxLayout(m_swapButton);
    inside->setContentsMargins(10, 4, 10, 4);
    inside->setSpacing(6);
    inside->addWidget(new SymbolLabel(QStringLiteral("arrow.left.arrow.right.square"), ColorRole::Primary,
                                      TextStyle::Body, m_swapButton));
    inside->addWidget(styledLabel(tr("Swap left and right"), TextStyle::Body, ColorRole::Primary, m_swapButton));
    inside->addWidget(cap);
    // Lets clicks on the symbol, label and cap fall through to the button. Each item of this
    // layout must be a widget: a stretch or a nested layout would make widget() return null and
    // this loop would crash.
    for (int i = 0; i < inside->count(); ++i)
        inside->itemAt(i)->widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button sizes itself from its own text and icon and ignores a layout placed inside it.
    // Without this minimum it would be sized for an empty text and cut off its contents.
    m_swapButton->setMinimumSize(inside->sizeHint());
    row->addWidget(m_swapButton);

    connect(m_swapButton, &QPushButton::clicked, this, &LocaleComparisonSheet::swapLocales);
    // A shortcut of the sheet rather than of the button: a button's shortcut presses it for a moment first, so the
    // columns would change only after that pause.
    auto* shortcut = new QShortcut(swapShortcut(), this);
    connect(shortcut, &QShortcut::activated, this, &LocaleComparisonSheet::swapLocales);
    // activated fires on a choice by the user, not when fillPickers() sets the index from code, so
    // refilling cannot write back into m_codes.
    connect(m_leftPicker, &QComboBox::activated, this, [this](int index) {
        m_codes.left = m_leftPicker->itemData(index).toString();
        render();
    });
    connect(m_rightPicker, &QComboBox::activated, this, [this](int index) {
        m_codes.right = m_rightPicker->itemData(index).toString();
        render();
    });
    return bar;
}

// Makes a stack of two pages, the prompt and the scrolled comparison, and creates one RowView per
// compared field, in the order rows() gives them.
QWidget* LocaleComparisonSheet::buildBody()
{
    m_body = new QStackedWidget(this);
    auto* empty = new EmptyStatePanel(QStringLiteral("rectangle.split.2x1"), tr("Pick two locales"),
                                      tr("Choose a left and right locale to compare."), m_body);
    empty->setObjectName(QStringLiteral("pickTwoLocalesState"));
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("comparisonScroll"));
    // Tab stops here so the keyboard can scroll the comparison, which has no controls of its own.
    scroll->setAccessibleName(tr("Comparison"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept visible at all times so that the width left for the two columns does not change when
    // the texts grow past the view.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rows = new QWidget(scroll);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    // The list is completed before references into it are handed to the build methods, because an
    // append can move the elements.
    for (const Row& row : localecomparison::rows())
        m_rows.append(RowView{row});
    for (RowView& view : m_rows)
        column->addWidget(view.row.kind == Row::Kind::url ? buildUrlRow(view, rows) : buildTextCard(view, rows));
    column->addStretch(1);
    scroll->setWidget(rows);
    // The order fixes the page numbers render() selects by: 0 is the prompt, 1 the comparison.
    m_body->addWidget(empty);
    m_body->addWidget(scroll);
    return m_body;
}

// Builds the card for a text field and stores its badge, value labels and counters in the view for
// render() to fill. The icon stays null, which is how render() tells a card from a URL row.
QWidget* LocaleComparisonSheet::buildTextCard(RowView& view, QWidget* parent)
{
    const QString name = QString::fromLatin1(view.row.key);
    auto* card = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.15, 10}, parent);
    card->setObjectName(name + QStringLiteral("Card"));
    // Match is a placeholder: the comparison page is first brought forward by render(), which sets
    // the real result in the same call.
    view.badge = new SymbolTextLabel(QStringLiteral("checkmark.circle"), tr("Match"), ColorRole::Green,
                                     TextStyle::Caption, card);
    view.badge->setObjectName(QStringLiteral("matchBadge"));
    auto* header = new QHBoxLayout;
    // The label is source text from the row table, looked up at run time under this class's
    // translation context. A label without an entry in that context appears untranslated.
    header->addWidget(styledLabel(QCoreApplication::translate("LocaleComparisonSheet", view.row.label),
                                  TextStyle::Headline, ColorRole::Primary, card));
    header->addStretch(1);
    header->addWidget(view.badge);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    // Side 0 is left and 1 is right, the same indexing render() uses for its localizations and
    // values.
    for (int side = 0; side < 2; ++side) {
        auto* well = new TintedPanel({ColorRole::Secondary, 0.06, ColorRole::Secondary, 0, 6}, card);
        auto* value = new ClampedLabel(well);
        value->setObjectName(side == 0 ? QStringLiteral("leftValue") : QStringLiteral("rightValue"));
        value->setMaxLines(view.row.kind == Row::Kind::longText ? kLongRowLines : kShortRowLines);
        value->setFont(textstyle::font(view.row.kind == Row::Kind::longText ? TextStyle::Callout : TextStyle::Body));
        auto* counter = new CharacterCounter(well);
        counter->setObjectName(side == 0 ? QStringLiteral("leftCounter") : QStringLiteral("rightCounter"));
        auto* counterRow = new QHBoxLayout;
        counterRow->addStretch(1);
        counterRow->addWidget(counter);
        auto* inner = new QVBoxLayout(well);
        inner->setContentsMargins(8, 8, 8, 8);
        inner->setSpacing(4);
        inner->addWidget(value);
        // Takes up the spare height, so the counter sits at the bottom of the well even when the
        // other column's text is taller.
        inner->addStretch(1);
        inner->addLayout(counterRow);
        // Equal stretch gives both columns the same share of the width, whatever the length of
        // their texts.
        columns->addWidget(well, 1);
        view.valueLabels[side] = value;
        view.counters[side] = counter;
    }
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addLayout(columns);
    return card;
}

// Builds the one-line form for a URL field. It sets the icon and the value labels and leaves badge
// and counters null, so render() skips those parts.
QWidget* LocaleComparisonSheet::buildUrlRow(RowView& view, QWidget* parent)
{
    const QString name = QString::fromLatin1(view.row.key);
    auto* strip = new TintedPanel({ColorRole::Secondary, 0.05, ColorRole::Secondary, 0, 6}, parent);
    strip->setObjectName(name + QStringLiteral("Row"));
    auto* label = styledLabel(QCoreApplication::translate("LocaleComparisonSheet", view.row.label), TextStyle::Caption,
                              ColorRole::Secondary, strip, QFont::Bold);
    // A fixed width makes the values start at the same position in each URL row, however long the
    // label is.
    label->setFixedWidth(120);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addWidget(label);
    for (int side = 0; side < 2; ++side) {
        auto* value = new ElidedLabel(QString(), strip);
        value->setObjectName(side == 0 ? QStringLiteral("leftValue") : QStringLiteral("rightValue"));
        value->setFont(textstyle::monospaced(TextStyle::Caption));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(value, 1);
        view.valueLabels[side] = value;
    }
    view.icon = new SymbolLabel(QStringLiteral("checkmark"), ColorRole::Green, TextStyle::Caption, strip);
    view.icon->setObjectName(QStringLiteral("matchIcon"));
    row->addWidget(view.icon);
    return strip;
}

// Rebuilds both lists from the app's current localizations and restores each selection from
// m_codes. It goes by locale code, not by index, because an added or removed locale shifts the
// positions.
void LocaleComparisonSheet::fillPickers()
{
    const QList<Localization*> sorted = localecomparison::sortedLocalizations(m_app);
    for (auto [picker, code] : {std::pair{m_leftPicker, &m_codes.left}, std::pair{m_rightPicker, &m_codes.right}}) {
        // Keeps listeners from seeing the half-filled states that clear() and the first addItem()
        // pass through.
        const QSignalBlocker blocker(picker);
        picker->clear();
        for (const Localization* loc : sorted)
            picker->addItem(localecomparison::pickerLabel(loc->locale()), loc->locale());
        // No selection results both from an empty code and from one no longer listed. With fr-FR
        // chosen and just de-DE and en-US left, findData() gives -1 and the picker goes blank, but
        // m_codes keeps fr-FR, so it is selected again if that locale returns.
        picker->setCurrentIndex(code->isEmpty() ? -1 : picker->findData(*code));
        // Has to follow the filling, since the width depends on the items.
        pickerwidth::fitWidestItem(picker);
    }
}

// Seeds the two codes on the first show and not again: hiding and showing the sheet later keeps
// the user's choice.
void LocaleComparisonSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_seeded)
        return;
    m_seeded = true;
    m_codes = localecomparison::seeded(m_app, m_codes);
    fillPickers();
    render();
}

// Also reached through the shortcut, which fires even while the button is disabled, so the check
// on the pair has to be repeated here.
void LocaleComparisonSheet::swapLocales()
{
    if (!localecomparison::canSwap(m_codes))
        return;
    m_codes = localecomparison::swapped(m_codes);
    fillPickers();
    render();
}

// Brings the whole sheet in line with m_codes and the records. It is cheap to reason about because
// it keeps nothing from the last call: each row is rewritten in full.
void LocaleComparisonSheet::render()
{
    // Set before the early return, so the button follows the pair even while the prompt is
    // showing.
    m_swapButton->setEnabled(localecomparison::canSwap(m_codes));
    const Localization* sides[2] = {localecomparison::localizationOf(m_app, m_codes.left),
                                    localecomparison::localizationOf(m_app, m_codes.right)};
    const bool comparing = sides[0] && sides[1];
    // Unless both localizations are found, the prompt comes forward and the rows keep their old
    // contents behind it; the next successful call overwrites them.
    m_body->setCurrentIndex(comparing ? 1 : 0);
    if (!comparing)
        return;
    for (RowView& view : m_rows) {
        const QString values[2] = {sides[0]->text(view.row.field), sides[1]->text(view.row.field)};
        // Equality is decided per field by matches() on the stored texts, not on the dash or
        // shortened text the labels display.
        const bool same = localecomparison::matches(view.row.field, values[0], values[1]);
        if (view.badge) {
            view.badge->setContent(same ? QStringLiteral("checkmark.circle") : QStringLiteral("arrow.left.and.right"),
                                   same ? tr("Match") : tr("Differs"), same ? ColorRole::Green : ColorRole::Orange);
        }
        if (view.icon) {
            view.icon->setSymbol(same ? QStringLiteral("checkmark") : QStringLiteral("arrow.left.and.right"));
            view.icon->setRole(same ? ColorRole::Green : ColorRole::Orange);
            view.icon->setToolTip(same ? tr("Match") : tr("Differs"));
        }
        for (int side = 0; side < 2; ++side) {
            // Shown and counted as the store has it: a text in which nothing reads is none.
            const QString value = listingfield::sentText(view.row.field, values[side]);
            // Cards hold a ClampedLabel, whose color also changes so that a dash looks fainter
            // than a real value. URL rows fall to the QLabel branch, where just the text changes.
            if (auto* clamped = qobject_cast<ClampedLabel*>(view.valueLabels[side])) {
                clamped->setFullText(value.isEmpty() ? dash() : value);
                tint::text(clamped, value.isEmpty() ? ColorRole::Tertiary : ColorRole::Primary);
            } else if (auto* line = qobject_cast<QLabel*>(view.valueLabels[side])) {
                line->setText(value.isEmpty() ? dash() : value);
            }
            if (view.counters[side]) {
                view.counters[side]->setCounts(budget::length(view.row.field, values[side]),
                                               localecomparison::budgetOf(view.row), text::graphemeCount(value));
            }
        }
    }
}
