/*
 * Offers actions on the selected keywords and hands each one to a callback; nothing here changes a
 * keyword itself. Simple buttons call straight through, while tagging and changing country first
 * open a popup form anchored below their button. Each form's draft lives in the bar rather than in
 * the popup, so it outlasts a popup that is dismissed and refills the next one. The owner feeds in
 * the selection count and the scanning state, and the count is read again whenever a popup opens.
 * A separate one-line tip explains how to select several rows.
 */
#include "keywords/views/KeywordSelectionBar.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/KeywordBulkActions.h"
#include "keywords/engine/KeywordCountryChoices.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/text/Text.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTagPopoverWidth = 260;
constexpr int kCountryPopoverWidth = 280;

QPushButton* barButton(const QString& text, const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = symbol.isEmpty() ? new QPushButton(text, parent)
                                    : new QPushButton(symbols::icon(symbol), text, parent);
    button->setObjectName(name);
    // Keeps a button from becoming the default of a surrounding dialog just by taking focus.
    button->setAutoDefault(false);
    return button;
}

// Cancel and Apply at the foot of a popover: Escape cancels, Return applies.
QPushButton* addFooter(QVBoxLayout* column, QWidget* popup, const std::function<void()>& apply)
{
    auto* row = new QHBoxLayout;
    auto* cancel = barButton(KeywordSelectionBar::tr("Cancel"), {}, QStringLiteral("cancelButton"), popup);
    // Closing is all that Cancel does: the draft stays in the bar and is offered again at the next
    // opening.
    QObject::connect(cancel, &QPushButton::clicked, popup, &QWidget::close);
    auto* applyButton = barButton(KeywordSelectionBar::tr("Apply"), {}, QStringLiteral("applyButton"), popup);
    // The popup is a plain QFrame, and Qt acts on a default button in a QDialog, so both forms
    // also wire their text field to this button with pressOnReturn.
    applyButton->setDefault(true);
    // With the popup as context the connection ends when the popup is destroyed, so the captured
    // pointer to it cannot be used afterwards.
    QObject::connect(applyButton, &QPushButton::clicked, popup, apply);
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(applyButton);
    column->addLayout(row);
    // Returned so that the caller can enable it just while the form holds a usable value.
    return applyButton;
}

} // namespace

// The callbacks are called without a test, except appTags, so the creator must fill them: calling
// an empty std::function throws.
KeywordSelectionBar::KeywordSelectionBar(Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("keywordSelectionBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The count and the actions wrap onto a second row where the window is too narrow for one, rather than squeeze
    // their labels; the room they leave is the space before Clear.
    auto* wrapping = new QWidget(this);
    auto* flow = new FlowLayout(8, wrapping);
    flow->setContentsMargins(0, 0, 0, 0);

    m_countLabel = styledLabel(QString(), TextStyle::Callout, ColorRole::Accent, wrapping, QFont::Bold);
    m_countLabel->setObjectName(QStringLiteral("selectionCountLabel"));
    flow->addWidget(m_countLabel);

    m_scan = barButton(tr("Scan"), QStringLiteral("magnifyingglass"), QStringLiteral("scanSelectionButton"), wrapping);
    m_scan->setToolTip(tr("Scan each selected keyword"));
    connect(m_scan, &QPushButton::clicked, this, [this] { m_actions.onScan(); });
    flow->addWidget(m_scan);
    QPushButton* favorite = barButton(tr("Favorite"), QStringLiteral("heart.fill"),
                                      QStringLiteral("favoriteSelectionButton"), wrapping);
    connect(favorite, &QPushButton::clicked, this, [this] { m_actions.onFavorite(true); });
    flow->addWidget(favorite);
    QPushButton* unfavorite = barButton(tr("Unfavorite"), QStringLiteral("heart"),
                                        QStringLiteral("unfavoriteSelectionButton"), wrapping);
    connect(unfavorite, &QPushButton::clicked, this, [this] { m_actions.onFavorite(false); });
    flow->addWidget(unfavorite);
    // Kept as a member because the popover is later placed below this button; the country button
    // is kept for the same reason.
    m_tagButton = barButton(tr("Add tag"), QStringLiteral("tag"), QStringLiteral("addTagSelectionButton"), wrapping);
    connect(m_tagButton, &QPushButton::clicked, this, &KeywordSelectionBar::openTagPopover);
    flow->addWidget(m_tagButton);
    m_countryButton = barButton(tr("Change country"), QStringLiteral("globe"),
                                QStringLiteral("changeCountrySelectionButton"), wrapping);
    connect(m_countryButton, &QPushButton::clicked, this, &KeywordSelectionBar::openCountryPopover);
    flow->addWidget(m_countryButton);
    QPushButton* remove = barButton(tr("Delete"), QStringLiteral("trash"), QStringLiteral("deleteSelectionButton"),
                                    wrapping);
    connect(remove, &QPushButton::clicked, this, [this] { m_actions.onDelete(); });
    flow->addWidget(remove);
    row->addWidget(wrapping, 1);
    QPushButton* clear = barButton(tr("Clear"), {}, QStringLiteral("clearSelectionButton"), this);
    connect(clear, &QPushButton::clicked, this, [this] { m_actions.onClear(); });
    // Aligned to the top so that Clear stays level with the first row when the actions wrap onto a
    // second.
    row->addWidget(clear, 0, Qt::AlignTop);
}

void KeywordSelectionBar::setCount(qsizetype count)
{
    // Kept as a number too, because the popovers put it in their titles when they open. A popover
    // already on screen keeps the count it was opened with.
    m_count = count;
    m_countLabel->setText(tr("%1 selected").arg(count));
}

// Only Scan is blocked while a scan runs; the other actions stay available.
void KeywordSelectionBar::setScanning(bool scanning)
{
    m_scan->setEnabled(!scanning);
}

QWidget* KeywordSelectionBar::makePopup(const QString& name, int width)
{
    // A popup closes on a click outside, which leaves its form as it was, like Cancel.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(name);
    // Closing destroys the popup and its child widgets, so each opening builds a new one and
    // anything worth keeping has to be stored in the bar.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setFixedWidth(width);
    return popup;
}

void KeywordSelectionBar::openTagPopover()
{
    // Deleted at once rather than closed, since closing merely schedules the deletion and the old
    // form would still exist while the new one is built. Deleting null does nothing.
    delete m_tagPopover.data();
    QWidget* popup = makePopup(QStringLiteral("bulkTagPopover"), kTagPopoverWidth);
    m_tagPopover = popup;
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(styledLabel(tr("Add tag to %1").arg(m_count), TextStyle::Caption, ColorRole::Primary, popup,
                                  QFont::Bold));
    // Starts with the draft left by a popup that was closed without applying; after a successful
    // Apply the draft is empty.
    auto* field = new QLineEdit(m_tagTarget, popup);
    field->setObjectName(QStringLiteral("bulkTagField"));
    field->setPlaceholderText(tr("tag name"));
    column->addWidget(field);

    const QStringList tags = m_actions.appTags ? m_actions.appTags() : QStringList();
    if (!tags.isEmpty()) {
        column->addWidget(styledLabel(tr("Existing"), TextStyle::Caption2, ColorRole::Secondary, popup));
        auto* chips = new QWidget(popup);
        auto* flow = new FlowLayout(4, chips);
        for (const QString& tag : tags) {
            auto* chip = new QToolButton(chips);
            chip->setObjectName(QStringLiteral("existingTagButton"));
            // A tool button reads an ampersand in its text as a shortcut mark, so the caption goes
            // through literalTitle, while the click below puts the unchanged tag in the field.
            chip->setText(literalTitle(tag));
            chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // It only fills the field; Apply applies.
            connect(chip, &QToolButton::clicked, field, [field, tag] {
                field->setText(tag);
                field->setFocus();
            });
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }

    QPushButton* apply = addFooter(column, popup, [this, popup] {
        // Copied first because the draft is cleared before the callback runs; passing the member
        // itself would hand over an empty tag.
        const QString tag = m_tagTarget;
        if (text::isBlank(tag))
            return;
        // Closing schedules the deletion for later, so this handler and its captures stay valid
        // for the lines that follow.
        popup->close();
        m_tagTarget.clear();
        m_actions.onApplyTag(tag);
    });
    const auto follow = [this, apply](const QString& typed) {
        m_tagTarget = typed;
        apply->setEnabled(!text::isBlank(typed));
    };
    // textChanged also fires for setText, so a click on an existing tag updates the draft and the
    // Apply button just as typing does. textEdited would miss it.
    connect(field, &QLineEdit::textChanged, popup, follow);
    sheetkeyboard::pressOnReturn(*field, *apply);
    // The field got its first text before the connection was made, so the Apply button's starting
    // state has to be set by hand.
    follow(m_tagTarget);

    // Fits the popup to its finished content before it is placed, so the placement works with the
    // final size.
    popup->adjustSize();
    popupplacement::openBelow(*popup, tr("Add tag to %1").arg(m_count), *m_tagButton, 1);
    field->setFocus();
}

// The single way a country enters the form, whether picked, typed or left from last time: it
// stores the value, then brings the Apply button, the text field and the picker into line with it.
void KeywordSelectionBar::setCountryTarget(const QString& code)
{
    m_countryTarget = code;
    if (m_countryApply)
        m_countryApply->setEnabled(!keywords::storefrontCode(code).isEmpty());
    // Rewritten just when the text differs, because setText moves the cursor to the end. It does
    // not emit textEdited either, so the field's own handler is not called back from here.
    if (m_customCountry && m_customCountry->text() != code)
        m_customCountry->setText(code);
    if (!m_countryPicker)
        return;
    // The items follow the value: a hand-typed code outside the list shows as its own "— current" item.
    const QSignalBlocker quiet(m_countryPicker);
    // Rebuilt on every call because the items depend on the code: one that is no longer current
    // must lose its extra entry.
    m_countryPicker->clear();
    m_countryPicker->addItem(tr("Pick a country…"), QString());
    for (const countrychoices::Choice& choice : countrychoices::pickerItems(code))
        m_countryPicker->addItem(choice.label, choice.code);
    // findData gives -1 for a code that has no item, which becomes 0, the "Pick a country…" entry.
    m_countryPicker->setCurrentIndex(std::max(0, m_countryPicker->findData(code)));
}

void KeywordSelectionBar::openCountryPopover()
{
    delete m_countryPopover.data();
    QWidget* popup = makePopup(QStringLiteral("bulkCountryPopover"), kCountryPopoverWidth);
    m_countryPopover = popup;
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(styledLabel(tr("Set country for %1").arg(m_count), TextStyle::Caption, ColorRole::Primary, popup,
                                  QFont::Bold));
    m_countryPicker = new QComboBox(popup);
    m_countryPicker->setObjectName(QStringLiteral("bulkCountryPicker"));
    m_countryPicker->setAccessibleName(tr("Country"));
    // activated reports the user's choice alone, not an index set from code, so setCountryTarget
    // can select an item without being called again.
    connect(m_countryPicker, &QComboBox::activated, popup,
            [this](int index) { setCountryTarget(m_countryPicker->itemData(index).toString()); });
    column->addWidget(m_countryPicker);

    auto* disclosure = new QToolButton(popup);
    disclosure->setObjectName(QStringLiteral("customCountryDisclosure"));
    disclosure->setText(tr("Or type a custom code"));
    disclosure->setFont(textstyle::font(TextStyle::Caption2, disclosure->font()));
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setArrowType(Qt::RightArrow);
    disclosure->setCheckable(true);
    disclosure->setAutoRaise(true);
    column->addWidget(disclosure);
    m_customCountry = new QLineEdit(popup);
    m_customCountry->setObjectName(QStringLiteral("bulkCountryField"));
    m_customCountry->setPlaceholderText(tr("e.g., us, de, jp"));
    m_customCountry->setToolTip(tr("Two-letter iTunes Search storefront code — only if the country isn't in the list "
                                   "above."));
    // Hidden until the disclosure is opened, yet setCountryTarget still keeps its text in step
    // with the picker.
    m_customCountry->hide();
    column->addWidget(m_customCountry);
    connect(disclosure, &QToolButton::toggled, popup, [this, disclosure, popup](bool open) {
        disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_customCountry->setVisible(open);
        if (open) {
            // Opening normalises the stored value and sends it through the common path, so the
            // field starts with the cleaned code and the picker agrees with it.
            setCountryTarget(keywords::normalizeCountryInput(m_countryTarget));
            m_customCountry->setFocus();
        }
        // Showing or hiding the field changes the height the popup needs, and a top-level window
        // does not shrink by itself.
        popup->adjustSize();
    });
    // Cleaned as it is typed: "U.S" reads "us".
    connect(m_customCountry, &QLineEdit::textEdited, popup,
            [this](const QString& typed) { setCountryTarget(keywords::normalizeCountryInput(typed)); });

    m_countryApply = addFooter(column, popup, [this, popup] {
        // Unlike the tag, the country is not cleared after applying, so the next opening starts
        // with the one used last.
        const QString code = m_countryTarget;
        // Tested again here although the button is disabled for such codes; an unusable one leaves
        // the form open and applies nothing.
        if (keywords::storefrontCode(code).isEmpty())
            return;
        popup->close();
        m_actions.onApplyCountry(code);
    });
    sheetkeyboard::pressOnReturn(*m_customCountry, *m_countryApply);
    // Comes after the picker, the field and the Apply button exist: this call gives the picker its
    // first items and sets the button's starting state.
    setCountryTarget(m_countryTarget);

    popup->adjustSize();
    popupplacement::openBelow(*popup, tr("Set country for %1").arg(m_count), *m_countryButton, 1);
    m_countryPicker->setFocus();
}

BulkSelectionTip::BulkSelectionTip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bulkSelectionTip"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TintedPanel({ColorRole::Secondary, 0.06, ColorRole::Secondary, 0.0, 6}, this);
    outer->addWidget(panel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("hand.tap"), ColorRole::Secondary, TextStyle::Caption2, panel));
    QLabel* text = styledLabel(tr("Tip: Ctrl-click (or Shift-click a range) to select multiple keywords — then scan, "
                                  "favorite, tag, or delete in bulk."),
                               TextStyle::Caption, ColorRole::Secondary, panel);
    text->setObjectName(QStringLiteral("bulkSelectionTipLabel"));
    row->addWidget(text);
    row->addStretch(1);
    auto* dismiss = new QToolButton(panel);
    dismiss->setObjectName(QStringLiteral("dismissBulkTipButton"));
    dismiss->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    dismiss->setAutoRaise(true);
    dismiss->setToolTip(tr("Hide this tip"));
    dismiss->setAccessibleName(tr("Dismiss bulk-selection tip"));
    // The click records the dismissal and nothing more. Unlike the "Got it" button of
    // KeywordPlayNote it does not hide the widget, so that is left to the code that shows the tip.
    connect(dismiss, &QToolButton::clicked, this, [] { prefs().set(pref::KeywordsBulkHintDismissed, true); });
    row->addWidget(dismiss);
}
