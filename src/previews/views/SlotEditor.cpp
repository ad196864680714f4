/*
 * Builds the form over one panel record and keeps widgets and record in step. Input handlers write
 * through m_controller.edit() and then call render(), which reads the values back, so the record
 * is what counts and the widgets merely mirror it. A RecordWatch and the controller's aiChanged
 * lead to the same render(). While it fills the fields, render() blocks the signals that could
 * turn a refresh into another edit. The constructor has to create the widgets before its closing
 * render(), which uses them without null checks.
 */
#include "previews/views/SlotEditor.h"

#include "model/RecordWatch.h"
#include "model/records/PreviewSlot.h"
#include "previews/PanelColor.h"
#include "previews/PanelEdits.h"
#include "previews/PreviewsController.h"
#include "ui/content/DesktopChooser.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/CharacterFillBar.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/StyledLabel.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sliders count in thousandths of a scale step.
constexpr double kSliderUnit = 1000.0;

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return styledLabel(text, TextStyle::Caption, ColorRole::Primary, parent, QFont::Bold);
}

// Said where a typeface is installed in one weight, so the user knows why headline and subheadline look alike.
QString fontHelp(PreviewFontOption option)
{
    if (!previewfontoption::hasOneWeight(option))
        return {};
    // A free function has no tr() of its own; calling the class's puts the text into SlotEditor's
    // translation context.
    return SlotEditor::tr("%1 is installed in one weight only, so the headline and the subheadline are drawn in "
                          "the same weight.")
        .arg(previewfontoption::displayName(option));
}

// Draws the icon of a colour well. The pixmap has the size that colorField() sets as the well's
// icon size, 28 by 18, so the two numbers have to change together.
QIcon swatch(const QString& hex)
{
    QPixmap pixmap(28, 18);
    // A new pixmap's pixels are undefined, so the corners outside the rounded shape need clearing
    // first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The faint dark outline keeps a white or very pale colour visible on a light background.
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(panelcolor::colorFromHex(hex).value_or(QColor(Qt::gray)));
    // The half-pixel inset centres the 1-pixel pen on pixel middles: the outline runs from 0.5 to
    // 27.5 across and from 0.5 to 17.5 down, so it stays crisp and nothing of it is cut off at the
    // edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 27, 17), 4, 4);
    return QIcon(pixmap);
}

} // namespace

// Keeps references to the panel and the controller, so both objects have to outlive the form. A
// record marked as deleted is a different case: the object is still there to answer isDeleted(),
// which render() and the colour chooser's callback ask first.
SlotEditor::SlotEditor(PreviewSlot& slot, PreviewsController& controller, QWidget* parent)
    : QWidget(parent), m_slot(slot), m_controller(controller)
{
    setObjectName(QStringLiteral("slotEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Headline
    auto* headline = new QVBoxLayout;
    headline->setSpacing(4);
    auto* headlineLabelRow = new QHBoxLayout;
    QLabel* headlineLabel = fieldLabel(tr("Headline"), this);
    headlineLabelRow->addWidget(headlineLabel);
    headlineLabelRow->addStretch(1);
    m_headlineCounter = new CharacterCounter(this);
    m_headlineCounter->setObjectName(QStringLiteral("headlineCounter"));
    headlineLabelRow->addWidget(m_headlineCounter);
    headline->addLayout(headlineLabelRow);
    m_headline = new QLineEdit(this);
    m_headline->setObjectName(QStringLiteral("headlineField"));
    m_headline->setPlaceholderText(tr("Scan Any Price Tag"));
    headlineLabel->setBuddy(m_headline);
    headline->addWidget(m_headline);
    m_headlineBar = new CharacterFillBar(0, paneledits::kHeadlineLimit, 3, this);
    m_headlineBar->setObjectName(QStringLiteral("headlineFillBar"));
    headline->addWidget(m_headlineBar);
    // The number comes from the same constant as the counter and the bar, so the three agree when
    // the limit changes. render() decides whether the warning shows.
    m_headlineWarning = styledLabel(tr("Long headlines may wrap to a second line on phones — under %1 chars is safest.")
                                        .arg(paneledits::kHeadlineLimit),
                                    TextStyle::Caption2, ColorRole::Orange, this);
    m_headlineWarning->setObjectName(QStringLiteral("headlineWarningLabel"));
    m_headlineWarning->setWordWrap(true);
    headline->addWidget(m_headlineWarning);
    column->addLayout(headline);

    // Subheadline
    auto* subheadline = new QVBoxLayout;
    subheadline->setSpacing(4);
    auto* subLabelRow = new QHBoxLayout;
    QLabel* subheadlineLabel = fieldLabel(tr("Subheadline"), this);
    subLabelRow->addWidget(subheadlineLabel);
    subLabelRow->addStretch(1);
    m_subheadlineCounter = new CharacterCounter(this);
    m_subheadlineCounter->setObjectName(QStringLiteral("subheadlineCounter"));
    subLabelRow->addWidget(m_subheadlineCounter);
    subheadline->addLayout(subLabelRow);
    m_subheadline = new QLineEdit(this);
    m_subheadline->setObjectName(QStringLiteral("subheadlineField"));
    m_subheadline->setPlaceholderText(tr("Optional supporting line"));
    subheadlineLabel->setBuddy(m_subheadline);
    subheadline->addWidget(m_subheadline);
    column->addLayout(subheadline);

    // Layout
    auto* layout = new QVBoxLayout;
    layout->setSpacing(4);
    layout->addWidget(fieldLabel(tr("Layout"), this));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // A button group is exclusive by default: checking one layout unchecks the previous one, and
    // clicking the checked button leaves it checked.
    auto* group = new QButtonGroup(this);
    for (PreviewLayout option : previewlayout::allCases()) {
        auto* b = new QPushButton(previewlayout::displayName(option), this);
        b->setObjectName(QStringLiteral("layout_%1").arg(previewlayout::rawValue(option)));
        b->setCheckable(true);
        group->addButton(b, int(option));
        segments->addWidget(b);
        m_layoutButtons.append(b);
        // clicked comes from the user's action and not from setChecked(), so render() can check
        // buttons without blocking their signals.
        connect(b, &QPushButton::clicked, this, [this, option] {
            m_controller.edit(m_slot, [option](PreviewSlot& s) { s.setLayoutRaw(previewlayout::rawValue(option)); });
            render();
        });
    }
    segments->addStretch(1);
    layout->addLayout(segments);
    column->addLayout(layout);

    // Font
    auto* font = new QVBoxLayout;
    font->setSpacing(4);
    font->addWidget(fieldLabel(tr("Font"), this));
    m_font = new QComboBox(this);
    m_font->setObjectName(QStringLiteral("fontPicker"));
    m_font->setAccessibleName(tr("Font"));
    for (PreviewFontOption option : previewfontoption::allCases()) {
        // The item carries the option's number as its data. Reading a choice and finding the
        // current item both go through that data, so the items can be reordered freely.
        m_font->addItem(previewfontoption::displayName(option), int(option));
        m_font->setItemData(m_font->count() - 1, fontHelp(option), Qt::ToolTipRole);
    }
    font->addWidget(m_font, 0, Qt::AlignLeft);
    column->addLayout(font);

    // Colours
    auto* colours = new QHBoxLayout;
    colours->setSpacing(16);
    colours->addWidget(colorField(tr("Background"), "background", true));
    colours->addWidget(colorField(tr("Text"), "text", false));
    colours->addStretch(1);
    column->addLayout(colours);

    // Sizes
    auto* sizes = new QVBoxLayout;
    sizes->setSpacing(6);
    sizes->addWidget(sliderRow(tr("Phone size"), "phoneSize", true));
    sizes->addWidget(sliderRow(tr("Headline size"), "headlineSize", false));
    column->addLayout(sizes);

    // Resets
    auto* resets = new QHBoxLayout;
    resets->setSpacing(12);
    m_resetPhone = new QPushButton(tr("Reset phone"), this);
    m_resetPhone->setObjectName(QStringLiteral("resetPhoneButton"));
    m_resetPhone->setFlat(true);
    m_resetHeadline = new QPushButton(tr("Reset headline"), this);
    m_resetHeadline->setObjectName(QStringLiteral("resetHeadlineButton"));
    m_resetHeadline->setFlat(true);
    resets->addWidget(m_resetPhone);
    resets->addWidget(m_resetHeadline);
    resets->addStretch(1);
    column->addLayout(resets);
    column->addWidget(horizontalDivider(this));

    auto* describe = new QHBoxLayout;
    m_describeButton =
        new QPushButton(symbols::icon(QStringLiteral("wand.and.stars")), tr("Describe this panel with AI"), this);
    m_describeButton->setObjectName(QStringLiteral("describeButton"));
    connect(m_describeButton, &QPushButton::clicked, this, &SlotEditor::describeRequested);
    describe->addWidget(m_describeButton);
    describe->addStretch(1);
    column->addLayout(describe);
    column->addStretch(1);

    // textEdited is sent for typing and not for setText(), so a refresh can't come back as an
    // edit. The inner lambda holds text by reference and therefore has to run before edit()
    // returns.
    connect(m_headline, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller.edit(m_slot, [&text](PreviewSlot& s) { s.setHeadline(text); });
        render();
    });
    connect(m_subheadline, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller.edit(m_slot, [&text](PreviewSlot& s) { s.setSubheadline(text); });
        render();
    });
    // activated reports a choice by the user; render()'s setCurrentIndex() does not send it, which
    // is why the combo box needs no signal blocker.
    connect(m_font, &QComboBox::activated, this, [this](int index) {
        const auto option = PreviewFontOption(m_font->itemData(index).toInt());
        m_controller.edit(m_slot, [option](PreviewSlot& s) { s.setFontName(previewfontoption::rawValue(option)); });
        render();
    });
    // The reset itself lives in paneledits, with the phoneIsDefault() test that render() uses to
    // disable this button once there is nothing to reset.
    connect(m_resetPhone, &QPushButton::clicked, this, [this] {
        m_controller.edit(m_slot, paneledits::resetPhone);
        render();
    });
    connect(m_resetHeadline, &QPushButton::clicked, this, [this] {
        m_controller.edit(m_slot, paneledits::resetHeadline);
        render();
    });
    // Changes made elsewhere (a canvas drag, a generated headline) show here too.
    auto* watch = new RecordWatch(m_slot, FieldSet::all(), this);
    connect(watch, &RecordWatch::changed, this, &SlotEditor::render);
    // The describe button's text, icon and enabled state depend on the controller's AI state,
    // which a change to the record would not announce.
    connect(&m_controller, &PreviewsController::aiChanged, this, &SlotEditor::render);
    // The fields are still empty at this point; this call gives them their first values.
    render();
}

// Builds the label, well and hex field of one colour. The background flag picks the members that
// receive the widgets and is captured by the handlers, so one function serves both colours. The
// name goes into the object names: "text" gives textColorWell and textHexField.
QWidget* SlotEditor::colorField(const QString& label, const char* name, bool background)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* title = fieldLabel(label, box);
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* well = new QToolButton(box);
    well->setObjectName(QStringLiteral("%1ColorWell").arg(QLatin1String(name)));
    well->setAccessibleName(label);
    well->setIconSize(QSize(28, 18));
    well->setAutoRaise(true);
    auto* hex = new QLineEdit(box);
    hex->setObjectName(QStringLiteral("%1HexField").arg(QLatin1String(name)));
    hex->setPlaceholderText(QStringLiteral("#RRGGBB"));
    title->setBuddy(hex);
    hex->setFixedWidth(100);
    hex->setFont(textstyle::monospaced(TextStyle::Caption));
    row->addWidget(well);
    row->addWidget(hex);
    column->addLayout(row);
    (background ? m_backgroundWell : m_textWell) = well;
    (background ? m_backgroundHex : m_textHex) = hex;
    connect(well, &QToolButton::clicked, this, [this, background] { pickColor(background); });
    // Stored exactly as typed: an unreadable text shows the well grey and the panel its fallback colour.
    connect(hex, &QLineEdit::textEdited, this, [this, background](const QString& text) {
        m_controller.edit(m_slot, [&text, background](PreviewSlot& s) {
            background ? s.setBackgroundHex(text) : s.setTextColorHex(text);
        });
        render();
    });
    return box;
}

// Starts the chooser at the stored colour, or at grey when the stored text can't be read as one.
// The write happens in the callback, after this function may have returned, so the callback
// captures its values by copy.
void SlotEditor::pickColor(bool background)
{
    const QString current = background ? m_slot.backgroundHex() : m_slot.textColorHex();
    auto* chooser = new QColorDialog(panelcolor::colorFromHex(current).value_or(QColor(Qt::gray)), this);
    chooser->setObjectName(QStringLiteral("colorChooser"));
    desktopchooser::open(chooser, this, [this, chooser, background, current] {
        // The panel may have gone while the chooser was up (a pull, another window).
        if (m_slot.isDeleted())
            return;
        // If the chosen colour yields no hex text, the text read when the chooser opened is
        // written instead.
        const QString hex = paneledits::hexFromColor(chooser->selectedColor()).value_or(current);
        m_controller.edit(m_slot, [&hex, background](PreviewSlot& s) {
            background ? s.setBackgroundHex(hex) : s.setTextColorHex(hex);
        });
        render();
    });
}

// Builds the label, slider and value text of one scale. The phone flag picks the range, the
// members that receive the widgets and the setter that the handler calls.
QWidget* SlotEditor::sliderRow(const QString& label, const char* name, bool phone)
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* title = fieldLabel(label, box);
    // The same fixed label width in both rows lines up the left ends of the two sliders.
    title->setFixedWidth(100);
    row->addWidget(title);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(QStringLiteral("%1Slider").arg(QLatin1String(name)));
    slider->setAccessibleName(label);
    const double low = phone ? paneledits::kPhoneScaleMin : paneledits::kHeadlineScaleMin;
    const double high = phone ? paneledits::kPhoneScaleMax : paneledits::kHeadlineScaleMax;
    // A slider holds whole numbers, so a scale of 0.85 becomes position 850; rounding guards
    // against a product that lands just below the whole number. The range has to be set before
    // valueChanged is connected: a new slider stands at 0, and a minimum above 0 would move it and
    // write an edit the user never made.
    slider->setRange(qRound(low * kSliderUnit), qRound(high * kSliderUnit));
    // In thousandths, an arrow key moves the scale by 0.01 and a page step by 0.05.
    slider->setSingleStep(10);
    slider->setPageStep(50);
    row->addWidget(slider, 1);
    QLabel* value = styledLabel(QString(), TextStyle::Caption2, ColorRole::Secondary, box);
    value->setObjectName(QStringLiteral("%1ValueLabel").arg(QLatin1String(name)));
    // The fixed width keeps the slider from changing length as the text beside it changes during a
    // drag.
    value->setFixedWidth(44);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value);
    (phone ? m_phoneSlider : m_headlineSlider) = slider;
    (phone ? m_phoneValue : m_headlineValue) = value;
    // Every step of a drag is an edit of its own: written, stamped and saved.
    connect(slider, &QSlider::valueChanged, this, [this, phone](int v) {
        // Dividing by a double keeps the fraction: position 850 gives 0.85.
        const double scale = v / kSliderUnit;
        m_controller.edit(m_slot, [scale, phone](PreviewSlot& s) {
            phone ? s.setPhoneScale(scale) : s.setHeadlineScale(scale);
        });
        render();
    });
    return box;
}

// Copies the record's state into the widgets. It runs after edits, outside changes and AI changes
// alike, so it has to be harmless to repeat and must not write to the record.
void SlotEditor::render()
{
    // After a deletion the widgets keep what they last showed; the record's fields are not read
    // any more.
    if (m_slot.isDeleted())
        return;
    // This and the blockers below last until render() returns, not just for the next statement.
    const QSignalBlocker blockHeadline(m_headline);
    // setText() moves the cursor to the end and clears the undo history. While the user types, the
    // record already equals the field, so the comparison skips the call and typing in the middle
    // of a headline keeps its place.
    if (m_headline->text() != m_slot.headline())
        m_headline->setText(m_slot.headline());
    const qint64 headlineCount = paneledits::characterCount(m_slot.headline());
    m_headlineCounter->setCounts(headlineCount, paneledits::kHeadlineLimit, headlineCount);
    m_headlineBar->setCounts(headlineCount, paneledits::kHeadlineLimit);
    m_headlineWarning->setVisible(paneledits::headlineTooLong(m_slot.headline()));

    const QSignalBlocker blockSubheadline(m_subheadline);
    if (m_subheadline->text() != m_slot.subheadline())
        m_subheadline->setText(m_slot.subheadline());
    const qint64 subCount = paneledits::characterCount(m_slot.subheadline());
    // Without a budget the counter shows nothing: an empty subheadline, or one in which nothing reads, has none.
    m_subheadlineCounter->setCounts(subCount, subCount == 0 ? 0 : paneledits::kSubheadlineLimit, subCount);

    const PreviewLayout layout = paneledits::shownLayout(m_slot);
    // Names are matched with the pattern used when the buttons were built; if the two differ, no
    // button matches. An exclusive group ignores setChecked(false) on its checked button, which is
    // cleared when the new one is checked, so the order of the buttons doesn't matter.
    for (QPushButton* b : m_layoutButtons)
        b->setChecked(b->objectName() == QStringLiteral("layout_%1").arg(previewlayout::rawValue(layout)));
    // findData() gives -1 for an option that isn't in the list, which leaves the combo box without
    // a selection.
    m_font->setCurrentIndex(m_font->findData(int(paneledits::shownFont(m_slot))));
    // Set on each render because the empty help of a face with several weights has to clear the
    // tip left by an earlier one.
    m_font->setToolTip(fontHelp(paneledits::shownFont(m_slot)));

    const QSignalBlocker blockBackground(m_backgroundHex);
    if (m_backgroundHex->text() != m_slot.backgroundHex())
        m_backgroundHex->setText(m_slot.backgroundHex());
    m_backgroundWell->setIcon(swatch(m_slot.backgroundHex()));
    const QSignalBlocker blockText(m_textHex);
    if (m_textHex->text() != m_slot.textColorHex())
        m_textHex->setText(m_slot.textColorHex());
    m_textWell->setIcon(swatch(m_slot.textColorHex()));

    // This blocker is essential: setValue() sends valueChanged, which is wired to an edit. Without
    // it, merely showing a stored scale of 0.8504 would move the slider to 850 and write 0.85 back
    // into the panel.
    const QSignalBlocker blockPhone(m_phoneSlider);
    m_phoneSlider->setValue(qRound(m_slot.phoneScale() * kSliderUnit));
    // Taken from the record and not from the slider, whose position is rounded to thousandths and
    // held within its range.
    m_phoneValue->setText(paneledits::scaleText(m_slot.phoneScale()));
    const QSignalBlocker blockHeadlineSlider(m_headlineSlider);
    m_headlineSlider->setValue(qRound(m_slot.headlineScale() * kSliderUnit));
    m_headlineValue->setText(paneledits::scaleText(m_slot.headlineScale()));

    m_resetPhone->setEnabled(!paneledits::phoneIsDefault(m_slot));
    m_resetHeadline->setEnabled(!paneledits::headlineIsDefault(m_slot));

    // Any AI run disables it; only a description reads as one.
    const std::optional<QString>& task = m_controller.aiRunningTask();
    // The running job is recognised by its task text, and the match is case-sensitive: a
    // description's text has to contain "screenshot" in lower case for the button to read as
    // describing.
    const bool describing = task && task->contains(QStringLiteral("screenshot"));
    m_describeButton->setText(describing ? tr("Describing…") : tr("Describe this panel with AI"));
    m_describeButton->setIcon(describing ? QIcon() : symbols::icon(QStringLiteral("wand.and.stars")));
    // A panel made from an empty file has no image to send; the button says so instead of sending nothing.
    const std::optional<QByteArray> bytes =
        m_slot.hasSourceImage() ? m_slot.sourceImageData() : std::optional<QByteArray>();
    // A missing image and an empty one are treated alike.
    const bool hasImage = bytes && !bytes->isEmpty();
    // Both conditions matter: another AI job disables the button while its usual text stays.
    m_describeButton->setEnabled(hasImage && !m_controller.aiBusy());
    m_describeButton->setToolTip(hasImage ? tr("Send just this screenshot to the AI for a one-line description. "
                                               "Used as raw material for headline generation.")
                                          : tr("This panel has no image bytes (its file was empty), so there is "
                                               "nothing to describe. Add the screenshot again."));
}
