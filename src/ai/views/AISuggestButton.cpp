/*
 * Offers AI variants of one listing field in a popup and hands the chosen one to the service. The
 * button holds the run's state and announces changes with stateChanged; the popover redraws itself
 * from the button's getters on that signal. A press builds the service and opens the popup,
 * Generate starts a coroutine that fills the variant list, and a Use click or a digit key ends in
 * accept(), which also closes the popup. Lengths are measured through countedText() throughout, so
 * the counters, the Use buttons and the digit keys agree on what is over the limit.
 */
#include "ai/views/AISuggestButton.h"

#include "ai/core/AIService.h"
#include "ai/core/FieldPrompts.h"
#include "ai/views/AIBadges.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "nav/holders/AIHolder.h"
#include "platform/text/Text.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Splits the fields into two layouts: long texts get a taller popup, smaller type and more visible
// lines, and the other size classes share the compact one.
bool isLong(AIField field)
{
    return aifield::sizeClass(field) == AIFieldSize::longText;
}

// A plain-text label cut after `lines` lines of its font.
QLabel* boundedText(const QString& text, TextStyle style, int lines, QWidget* parent)
{
    QLabel* label = styledLabel(text, style, ColorRole::Primary, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Text past this height is cut off without an ellipsis. At a line spacing of 16, 3 lines give
    // 3 × 16 + 2 = 50 pixels.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines + 2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The row gives the width: a long word must not push the counter and Use out of sight.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With the Ignored policy the layout may shrink the label at will; this floor keeps a strip of
    // text in view.
    label->setMinimumWidth(40);
    return label;
}

// The variant-count stepper: reached by Tab and stepped by the arrow keys, while a typed digit still picks a
// variant, as everywhere in the popover, instead of being typed into the count.
class VariantStepper : public QSpinBox {
public:
    explicit VariantStepper(QWidget* parent) : QSpinBox(parent)
    {
        // StrongFocus leaves out the wheel, so scrolling over the stepper does not pull the focus
        // to it.
        setFocusPolicy(Qt::StrongFocus);
        // Only the inner editor is read-only. setReadOnly() on the spin box itself would stop the
        // arrow keys from stepping as well.
        lineEdit()->setReadOnly(true);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        // Arrow keys carry no text, and Tab or Backspace carry an unprintable character, so those
        // go on to the spin box. A digit or letter is printable and is passed up.
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            event->ignore();  // on to the popover
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

} // namespace

// The popover: a popup window whose content follows the button's state. Digit presses and their auto-repeats
// reach handleDigitKey wherever the focus is inside it (on its controls: the frame itself takes none), since its
// controls pass on the keys they do not use.
class AISuggestButton::Popover : public QFrame {
    // The class has no Q_OBJECT, so this gives its tr() the button's translation context, and the
    // strings of both are looked up together.
    Q_DECLARE_TR_FUNCTIONS(AISuggestButton)
public:
    explicit Popover(AISuggestButton& button)
        : QFrame(&button, Qt::Popup)
        , m_button(button)
    {
        setObjectName(QStringLiteral("aiSuggestPopover"));
        setFrameShape(QFrame::StyledPanel);
        // A press on the Suggest button while open only closes the popover; replayed, it would reopen it.
        setAttribute(Qt::WA_NoMouseReplay);
        // The button's field does not change during its life, so the size can be settled once
        // here.
        const bool longField = isLong(button.field());
        setMinimumSize(360, longField ? 380 : 320);
        setMaximumSize(480, longField ? 580 : 460);
        resize(420, longField ? 520 : 420);
        build();
        // render() dereferences the widgets that build() makes, so it is connected and first
        // called only after build() has finished.
        connect(&button, &AISuggestButton::stateChanged, this, &Popover::render);
        render();
    }

    QSpinBox* stepper = nullptr;
    QPushButton* generate = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            m_button.setOpen(false);
            return;
        }
        // A refused digit counts as handled too, so it is accepted here and goes no further up.
        if (m_button.handleDigitKey(event->text())) {
            event->accept();
            return;
        }
        event->ignore();
    }

    void showEvent(QShowEvent* event) override
    {
        QFrame::showEvent(event);
        // The default model and the current text can change without a stateChanged while the popup
        // is hidden, so they are read afresh on each showing.
        render();
    }

    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        emit m_button.stateChanged();  // a click outside closed it: the button's isOpen follows
    }

private:
    void build();
    void render();
    void renderRows();
    QWidget* variantRow(int index, const AIVariant& variant, QWidget* parent);

    // The popover is a child of this button and does not outlive it.
    AISuggestButton& m_button;
    QLabel* m_modelLine = nullptr;
    QWidget* m_current = nullptr;
    CharacterCounter* m_currentCounter = nullptr;
    QLabel* m_currentText = nullptr;
    BusySpinner* m_spinner = nullptr;
    ErrorLine* m_error = nullptr;
    QLabel* m_hint = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rows = nullptr;
    // The ids of the variants the rows were built for, in row order. renderRows() compares against
    // them to tell whether the rows still fit.
    QList<QUuid> m_shownIds;
    Banner* m_warning = nullptr;
    QGraphicsOpacityEffect* m_warningFade = nullptr;
    QPropertyAnimation* m_warningAnimation = nullptr;
    QWidget* m_hints = nullptr;
    QLabel* m_hintCap = nullptr;
};

// Creates the lasting widgets once, from the header down to the key hints. Texts that depend on
// the run start empty and are filled by render(); the variant rows are left to renderRows(). A
// widget that render() touches must therefore be created here.
void AISuggestButton::Popover::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    QLabel* title =
        styledLabel(m_button.heading(), TextStyle::Headline, ColorRole::Primary, this);
    title->setObjectName(QStringLiteral("suggestTitle"));
    titleLine->addWidget(title);
    QWidget* badge = aibadges::limitBadge(m_button.limit(), this);
    badge->setObjectName(QStringLiteral("limitBadge"));
    titleLine->addWidget(badge, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);
    titles->addLayout(titleLine);
    m_modelLine = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_modelLine->setObjectName(QStringLiteral("suggestModelLine"));
    titles->addWidget(m_modelLine);
    header->addLayout(titles, 1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, [this] { m_button.setOpen(false); });
    header->addWidget(done, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    auto* count = new QHBoxLayout;
    count->setSpacing(10);
    stepper = new VariantStepper(this);
    stepper->setObjectName(QStringLiteral("variantCountStepper"));
    // The same range that setVariantCount() clamps to, so the stepper and the button cannot settle
    // on different counts.
    stepper->setRange(1, 5);
    stepper->setPrefix(tr("Variants: "));
    stepper->setAccessibleName(tr("Variants"));
    stepper->setValue(m_button.variantCount());
    // Connected after the first setValue(), so filling in the stored count does not call back into
    // the button. When a step does reach the button, its signal leads to render(), which finds
    // both values equal and stops there.
    connect(stepper, &QSpinBox::valueChanged, this, [this](int value) { m_button.setVariantCount(value); });
    count->addWidget(stepper);
    count->addStretch(1);
    m_spinner = new BusySpinner(this);
    count->addWidget(m_spinner);
    generate = new QPushButton(this);
    generate->setObjectName(QStringLiteral("generateButton"));
    generate->setAutoDefault(false);
    connect(generate, &QPushButton::clicked, this, [this] { m_button.generate(); });
    count->addWidget(generate);
    column->addLayout(count);

    m_current = new QWidget(this);
    m_current->setObjectName(QStringLiteral("currentValue"));
    auto* current = new QVBoxLayout(m_current);
    current->setContentsMargins(0, 0, 0, 0);
    current->setSpacing(4);
    auto* currentLine = new QHBoxLayout;
    currentLine->addWidget(styledLabel(tr("Currently"), TextStyle::Caption, ColorRole::Secondary, m_current,
                                       QFont::DemiBold));
    currentLine->addStretch(1);
    m_currentCounter = new CharacterCounter(m_current);
    m_currentCounter->setObjectName(QStringLiteral("currentCounter"));
    currentLine->addWidget(m_currentCounter);
    current->addLayout(currentLine);
    auto* box = new TintedPanel({ColorRole::Secondary, 0.06, ColorRole::Secondary, 0.2, 6}, m_current);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(8, 8, 8, 8);
    const bool longField = isLong(m_button.field());
    m_currentText = boundedText(QString(), longField ? TextStyle::Caption : TextStyle::Body, longField ? 4 : 2, box);
    m_currentText->setObjectName(QStringLiteral("currentText"));
    boxColumn->addWidget(m_currentText);
    current->addWidget(box);
    column->addWidget(m_current);
    column->addWidget(horizontalDivider(this));

    m_error = new ErrorLine(this);
    m_error->setObjectName(QStringLiteral("suggestError"));
    column->addWidget(m_error);
    m_hint = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_hint->setObjectName(QStringLiteral("generateHint"));
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("variantList"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_rows = new QWidget(m_scroll);
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // This stretch stays the last item. renderRows() inserts its rows before it, which packs a
    // short list at the top.
    rows->addStretch(1);
    m_scroll->setWidget(m_rows);
    column->addWidget(m_scroll, 1);
    // Without the list (a failure, the hint) the popover's spare height goes below what it shows, not between
    // its lines.
    column->addStretch(0);

    m_warning = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.6, 6}, this);
    m_warning->setObjectName(QStringLiteral("blockedWarning"));
    m_warning->setPadding(QMargins(8, 6, 8, 6), 4);
    m_warning->setMaxLines(0);  // the program's own words, shown whole
    m_warning->setMessage(QStringLiteral("exclamationmark.triangle.fill"), QString(), ColorRole::Orange);
    // setGraphicsEffect() makes the banner the owner of the effect. The animation drives the
    // effect's opacity and is a child of the banner too, so all three go together.
    m_warningFade = new QGraphicsOpacityEffect(m_warning);
    m_warning->setGraphicsEffect(m_warningFade);
    m_warningAnimation = new QPropertyAnimation(m_warningFade, "opacity", m_warning);
    m_warningAnimation->setDuration(180);
    m_warningAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    m_warning->hide();
    column->addWidget(m_warning);

    m_hints = new QWidget(this);
    m_hints->setObjectName(QStringLiteral("keyHints"));
    auto* hints = new QHBoxLayout(m_hints);
    hints->setContentsMargins(0, 0, 0, 0);
    hints->setSpacing(10);
    QWidget* cap = aibadges::keyCap(QString(), m_hints);
    // The label inside the cap is kept because render() rewrites its range as the number of
    // variants changes.
    m_hintCap = aibadges::labelOf(cap);
    m_hintCap->setObjectName(QStringLiteral("useKeyCap"));
    hints->addWidget(cap);
    hints->addWidget(styledLabel(tr("use variant"), TextStyle::Caption2, ColorRole::Secondary, m_hints));
    hints->addWidget(aibadges::keyCap(tr("esc"), m_hints));
    hints->addWidget(styledLabel(tr("close"), TextStyle::Caption2, ColorRole::Secondary, m_hints));
    hints->addStretch(1);
    column->addWidget(m_hints);
}

// Brings the widgets in line with the button's state, on each stateChanged and on each showing.
// Repeating it with unchanged state is harmless to what is on screen: the rows are rebuilt only
// for new ids, and the warning fades in only when its visibility flips.
void AISuggestButton::Popover::render()
{
    const AISuggestButton& b = m_button;
    const QString name = aifield::rawValue(b.field());
    m_modelLine->setText(tr("%1 · %2").arg(b.resolvedModel(), b.m_localization.locale()));
    // They differ when the count was set through setVariantCount() and not by the stepper.
    if (stepper->value() != b.variantCount())
        stepper->setValue(b.variantCount());
    generate->setEnabled(!b.isRunning());
    generate->setText(b.isRunning() ? tr("Generating…") : tr("Generate"));
    generate->setIcon(b.isRunning() ? QIcon() : symbols::icon(QStringLiteral("sparkles"), ColorRole::Accent));
    m_spinner->setVisible(b.isRunning());

    // As the store has it: a current text in which nothing reads is none.
    const QString current = b.countedText(b.currentValue());
    m_current->setVisible(!current.isEmpty());
    // The length checked against the limit is in UTF-16 units, and the grapheme count is passed
    // beside it. A flag emoji, for example, is 4 units but a single grapheme.
    m_currentCounter->setCounts(current.size(), b.limit(), text::graphemeCount(current));
    m_currentText->setText(current);

    m_error->setVisible(b.errorMessage().has_value());
    m_error->setText(b.errorMessage().value_or(QString()));
    // Exactly one of error, hint and list shows. An error comes first; without one, the hint shows
    // only if there are no variants and no run is going. During a first run the list area is
    // therefore shown, still empty.
    const bool hinting = !b.errorMessage() && b.variants().isEmpty() && !b.isRunning();
    m_hint->setVisible(hinting);
    m_hint->setText(tr("Click Generate to get %1.")
                        .arg(text::countedNoun(b.variantCount(), tr("%1 idea").arg(name),
                                               tr("%1 ideas").arg(name))));
    m_scroll->setVisible(!b.errorMessage() && !hinting);
    renderRows();

    const bool warn = b.blockedVariantIndex().has_value();
    if (warn) {
        // Despite its name, blockedVariantIndex() holds the number that was pressed, counted from
        // 1, so it matches the row's key cap as it is.
        m_warning->setText(tr("Variant %1 is over the %2-character limit — pick a shorter one or trim it before "
                                  "accepting.")
                                   .arg(*b.blockedVariantIndex())
                                   .arg(b.limit()));
    }
    // isVisibleTo() asks for the banner's own state within the popover. isVisible() would be false
    // whenever the popup is hidden, and a warning already set would look new at each render.
    if (warn != m_warning->isVisibleTo(this)) {
        m_warning->setVisible(warn);
        // Ends a fade still under way. Only the appearance is animated, from 0 to 1; when the
        // warning goes, the banner has already been hidden in one step.
        m_warningAnimation->stop();
        m_warningAnimation->setStartValue(warn ? 0.0 : 1.0);
        m_warningAnimation->setEndValue(1.0);
        if (warn)
            m_warningAnimation->start();
    }

    m_hints->setVisible(!b.variants().isEmpty());
    // Three variants give "1–3". The 5 is the top of the stepper's range, and the rows stop
    // showing key caps at the same number.
    m_hintCap->setText(tr("1–%1").arg(std::min<qsizetype>(b.variants().size(), 5)));
}

// Rebuilds the list when the set of variants or their order has changed, and otherwise leaves the
// rows alone.
void AISuggestButton::Popover::renderRows()
{
    QList<QUuid> ids;
    for (const AIVariant& variant : m_button.variants())
        ids << variant.id;
    // Renders caused by the count, the warning or the running flag end here, so the rows keep
    // their focus, their text selection and the scroll position. This relies on a variant's text
    // staying the same under the same id.
    if (ids == m_shownIds)
        return;
    m_shownIds = ids;
    auto* rows = static_cast<QVBoxLayout*>(m_rows->layout());
    // Deleting at once also takes each old row out of the layout, so the new row i really lands at
    // index i. With deleteLater() the old rows would still hold their places. A Use click does not
    // lead here with its own button in use, because accepting leaves m_variants as it is.
    for (QWidget* old : m_rows->findChildren<QWidget*>(QStringLiteral("variantRow"), Qt::FindDirectChildrenOnly))
        delete old;
    for (int i = 0; i < m_button.variants().size(); ++i)
        rows->insertWidget(i, variantRow(i, m_button.variants().at(i), m_rows));
}

// Builds the row for the variant at `index`, counted from 0: text and excess line on the left, key
// cap, counter and Use on the right. The row is a snapshot; it is replaced, not updated, when a
// new list arrives.
QWidget* AISuggestButton::Popover::variantRow(int index, const AIVariant& variant, QWidget* parent)
{
    const AISuggestButton& b = m_button;
    const QString name = aifield::rawValue(b.field());
    const bool over = b.isOver(variant.text);
    // The length is taken from the text as it would be stored, while the label shows the variant
    // as it came. The counter, the excess line and the tooltip all use this one length.
    const QString counted = b.countedText(variant.text);
    const qsizetype length = counted.size();
    // The outline is part of the look in both cases and is merely transparent when the text fits.
    auto* row = new TintedPanel({std::nullopt, 1.0, ColorRole::Red, over ? 0.5 : 0.0, 6}, parent);
    row->setObjectName(QStringLiteral("variantRow"));
    row->setProperty("over", over);
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(10);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    const bool longField = isLong(b.field());
    QLabel* text = boundedText(variant.text, longField ? TextStyle::Callout : TextStyle::Body, longField ? 8 : 3, row);
    text->setObjectName(QStringLiteral("variantText"));
    left->addWidget(text);
    // With a limit of 30 and a counted length of 33, a title reads "3 over the title limit".
    if (over) {
        auto* excess = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                           tr("%1 over the %2 limit").arg(length - b.limit()).arg(name),
                                           ColorRole::Red, TextStyle::Caption2, row);
        excess->setObjectName(QStringLiteral("overLine"));
        QFont bold = excess->textLabel()->font();
        bold.setWeight(QFont::DemiBold);
        excess->textLabel()->setFont(bold);
        left->addWidget(excess);
    }
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    const int number = index + 1;
    // The cap shows the digit that takes this row, which is the index plus 1. Rows past the fifth
    // would get none.
    if (number <= 5) {
        QWidget* cap = aibadges::keyCap(QString::number(number), row);
        cap->setObjectName(QStringLiteral("variantKeyCap"));
        cap->setToolTip(tr("Press %1 to use this variant.").arg(number));
        cap->setAccessibleName(QString());
        right->addWidget(cap, 0, Qt::AlignHCenter);
    }
    auto* counter = new CharacterCounter(length, b.limit(), text::graphemeCount(counted), row);
    counter->setObjectName(QStringLiteral("variantCounter"));
    right->addWidget(counter, 0, Qt::AlignHCenter);
    auto* use = new QPushButton(tr("Use"), row);
    use->setObjectName(QStringLiteral("useButton"));
    use->setAutoDefault(false);
    use->setFont(textstyle::font(TextStyle::Caption));
    // This is the limit check for the mouse: useVariant() looks only at the index, not at the
    // length. The digit keys have their own check in handleDigitKey().
    use->setEnabled(!over);
    use->setToolTip(over ? tr("This proposal is over the %1 limit (%2/%3) — ASC would reject it on push. Re-generate "
                              "or tighten the variant first.")
                               .arg(name)
                               .arg(length)
                               .arg(b.limit())
                         : tr("Replace the current %1 with this variant.").arg(name));
    // The index is captured by value. It stays right because a list with other ids brings new rows
    // with new connections.
    connect(use, &QPushButton::clicked, this, [this, index] { m_button.useVariant(index); });
    right->addWidget(use, 0, Qt::AlignHCenter);
    right->addStretch(1);
    columns->addLayout(right);
    return row;
}

AISuggestButton::AISuggestButton(AIField field, AppRecord& app, Localization& localization, ModelContext& context,
                                 QWidget* parent)
    : QToolButton(parent)
    , m_field(field)
    , m_app(app)
    , m_localization(localization)
    , m_context(context)
    , m_holder(new AIHolder(this))
    , m_beep([] { QApplication::beep(); })
{
    // The field's key leads the name, which keeps several buttons on one card apart: "title" gives
    // "titleSuggestButton".
    setObjectName(aifield::rawValue(field) + QStringLiteral("SuggestButton"));
    setText(tr("Suggest"));
    setIcon(symbols::icon(QStringLiteral("sparkles"), ColorRole::Purple));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFont(textstyle::font(TextStyle::Caption));
    setAutoRaise(true);
    setToolTip(tr("Suggest AI variants of this field to choose from."));
    setAccessibleName(tr("Suggest AI variants"));
    connect(this, &QToolButton::clicked, this, &AISuggestButton::togglePopover);
}

AISuggestButton::~AISuggestButton() = default;

int AISuggestButton::limit() const
{
    return int(budget::limit(aifield::listingField(m_field)));
}

QString AISuggestButton::countedText(const QString& text) const
{
    return listingfield::sentText(aifield::listingField(m_field), text);
}

bool AISuggestButton::isOver(const QString& text) const
{
    return countedText(text).size() > limit();
}

// Null until togglePopover() has had the holder build the service; setOpen(true) alone does not do
// that. Callers test for null.
AIService* AISuggestButton::service() const
{
    return m_holder->service();
}

QString AISuggestButton::resolvedModel() const
{
    return AIService::defaultModelId(m_context);
}

std::optional<QString> AISuggestButton::promptOverride() const
{
    // No settings record means no override, the same answer as a record without one for this
    // field.
    const AppSettings* settings = m_context.fetchFirst<AppSettings>();
    return settings ? aifield::promptOverride(*settings, m_field) : std::nullopt;
}

QString AISuggestButton::heading() const
{
    // The field by the name every text of the popover gives it (its key: "title", "promoText").
    return tr("AI suggestions — %1").arg(aifield::rawValue(m_field));
}

QString AISuggestButton::currentValue() const
{
    return promptbuilder::fieldValue(m_localization, m_field);
}

// Read from the window and not kept as a flag, because Qt hides a popup on an outside click
// without going through setOpen().
bool AISuggestButton::isOpen() const
{
    return m_popover && m_popover->isVisible();
}

void AISuggestButton::setOpen(bool open)
{
    // This also ensures that m_popover exists on the closing path below, since isOpen() is true
    // only with a popover.
    if (open == isOpen())
        return;
    if (!open) {
        // No signal is sent here: hiding a visible popup runs its hideEvent(), which emits
        // stateChanged.
        m_popover->hide();
        return;
    }
    if (!m_popover)
        m_popover = new Popover(*this);
    popupplacement::openBelow(*m_popover, heading(), *this);
    // showEvent() redraws only the popover itself, so opening has to be announced to other
    // listeners here.
    emit stateChanged();
}

void AISuggestButton::togglePopover()
{
    // The service comes first, so that Generate has one to work with as soon as the popup shows.
    m_holder->ensureService(m_context);
    setOpen(!isOpen());
}

QWidget* AISuggestButton::popover() const
{
    return m_popover;
}

void AISuggestButton::setVariantCount(int count)
{
    // 0 becomes 1 and 9 becomes 5. The comparison below uses the clamped value, so setting 9 when
    // the count is already 5 sends no signal.
    count = std::clamp(count, 1, 5);
    if (count == m_variantCount)
        return;
    m_variantCount = count;
    emit stateChanged();
}

void AISuggestButton::generate()
{
    if (m_running || !service())
        return;
    // The task starts at once and runs to its first suspension. Dropping the returned object does
    // not stop it, so this call returns while the run goes on.
    run();
}

// One run from start to end. Until the await it works on a live button; after it, the button may
// be gone, and members may be touched only once `self` has been tested.
QCoro::Task<> AISuggestButton::run()
{
    // The copy lives in the coroutine's frame and keeps the service alive through the await, even
    // if the button and its holder are destroyed meanwhile.
    const std::shared_ptr<AIService> service = m_holder->sharedService();
    const QPointer<AISuggestButton> self(this);
    // Set before the await, so a second generate() is turned away while this one is waiting.
    m_running = true;
    m_error.reset();
    emit stateChanged();
    QList<AIVariant> variants = co_await service->generateVariants(m_field, &m_localization, &m_app, m_variantCount,
                                                                   resolvedModel(), promptOverride());
    // The card may have gone with its locale: the suggestions are stored, and nobody is left to show them.
    if (!self)
        co_return;
    // The returned list does not say why a call failed; the reason is read from the service's
    // phase.
    if (const auto* error = std::get_if<AIService::Error>(&service->phase()))
        m_error = error->text;
    // The list is replaced after a failure too, with whatever the call returned, so the
    // suggestions of an earlier run do not stay on.
    m_variants = std::move(variants);
    m_running = false;
    emit stateChanged();
}

void AISuggestButton::accept(const AIVariant& variant)
{
    // The localization can be deleted while the popover is open. Nothing is written then, but the
    // popover closes all the same.
    if (AIService* ai = service(); ai && !m_localization.isDeleted())
        ai->acceptVariant(variant, m_localization);
    setOpen(false);
}

void AISuggestButton::useVariant(int index)
{
    if (index < 0 || index >= m_variants.size())
        return;
    accept(m_variants.at(index));
}

// Turns a key's text into a choice. The number is counted from 1, and true means the key is used
// up, whether the variant was taken or refused.
bool AISuggestButton::handleDigitKey(const QString& keyText)
{
    bool isNumber = false;
    const int number = keyText.toInt(&isNumber, 10);
    // With 3 variants, "2" takes the second; "0", "4", "a" and an empty text return false and
    // leave the key to others.
    if (!isNumber || number < 1 || number > m_variants.size())
        return false;
    const AIVariant variant = m_variants.at(number - 1);
    if (isOver(variant.text)) {
        if (m_beep)
            m_beep();
        m_blocked = number;
        emit stateChanged();
        // Each refusal clears only its own warning: a later one for another variant stays its full time.
        QTimer::singleShot(m_warningDuration, this, [this, number] {
            // If 2 is refused and then 4, the timer of 2 finds 4 here and leaves that warning to
            // its own timer. With the button as context, a timer that outlives it does nothing.
            if (m_blocked == number) {
                m_blocked.reset();
                emit stateChanged();
            }
        });
        return true;
    }
    // Cleared before accept(), so the render caused by the closing popup already shows no warning.
    m_blocked.reset();
    accept(variant);
    // accept() signals only through the popup's hiding. This covers a call made while the popup is
    // not open, where setOpen(false) returns early.
    emit stateChanged();
    return true;
}
