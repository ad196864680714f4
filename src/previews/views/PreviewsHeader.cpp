/*
 * The constructor builds two blocks once, the pickers and the commands, and from then on render()
 * refreshes them from the controller on each of six of its signals. A choice in a picker goes
 * straight to the controller, whose change signals bring the new state back through render(). Of
 * the buttons, reveal and connect act by themselves, while the other four only emit a signal of
 * this class. Both a resize and the end of render() lead to arrange(), which decides whether the
 * two blocks share a grid row.
 */
#include "previews/views/PreviewsHeader.h"

#include "nav/OpenSettings.h"
#include "platform/text/LocaleNames.h"
#include "previews/PreviewExporter.h"
#include "previews/PreviewsController.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/PickerWidth.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The parent owns the button. The name goes through QLatin1String, so it has to be plain Latin-1
// text.
QPushButton* headerButton(const QString& title, const QString& symbol, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(symbols::icon(symbol), title, parent);
    b->setObjectName(QLatin1String(name));
    // Never squeezed: a header that runs out of room wraps instead of cutting titles.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// Both constants serve the layouts and the width sums in minimumSizeHint() and arrange(). A margin
// or gap changed in the constructor alone would make the header wrap at the wrong width.
constexpr int kSpacing = 10;
constexpr int kSideInset = 16;

} // namespace

PreviewsHeader::PreviewsHeader(PreviewsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    // The grid stays empty until the first arrange(), which render() calls at the end of this
    // constructor.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(kSideInset, 10, kSideInset, 10);
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(8);

    m_pickers = new QWidget(this);
    m_pickers->setObjectName(QStringLiteral("headerPickers"));
    auto* row = new QHBoxLayout(m_pickers);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(styledLabel(tr("Language"), TextStyle::Caption, ColorRole::Secondary, m_pickers));
    m_localePicker = new QComboBox(m_pickers);
    m_localePicker->setObjectName(QStringLiteral("localePicker"));
    m_localePicker->setToolTip(
        tr("Headlines are authored per locale (language & region). Switch locale to author another set."));
    m_localePicker->setAccessibleName(tr("Authoring language and region for screenshots"));
    // Each picker keeps the width of its longest item, so a crowded row never cuts a name short.
    m_localePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_localePicker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_localePicker);
    row->addSpacing(4);

    auto* device = new QWidget(m_pickers);
    auto* deviceRow = new QHBoxLayout(device);
    deviceRow->setContentsMargins(0, 0, 0, 0);
    deviceRow->setSpacing(6);
    const QString deviceHelp = tr("This picker changes what you see here — it doesn't change export. Pick the device "
                                  "sizes you want to export on the Export sheet.");
    device->setToolTip(deviceHelp);
    deviceRow->addWidget(styledLabel(tr("Preview canvas"), TextStyle::Caption, ColorRole::Secondary, device));
    m_devicePicker = new QComboBox(device);
    m_devicePicker->setObjectName(QStringLiteral("devicePicker"));
    m_devicePicker->setAccessibleName(tr("Preview canvas"));
    m_devicePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_devicePicker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The devices are listed once, here. The enum value is stored as an int so that render() can
    // look it up with findData() and the activated handler can cast it back.
    for (PreviewDevicePreset preset : previewdevicepreset::allCases())
        m_devicePicker->addItem(previewdevicepreset::displayName(preset), int(preset));
    // Runs after the items are in, since the width is taken from them; fillLocales() keeps the
    // same order.
    pickerwidth::fitWidestItem(m_devicePicker);
    deviceRow->addWidget(m_devicePicker);
    // A capsule of the secondary colour behind the words.
    auto* onScreenCapsule = new TintedPanel({ColorRole::Secondary, 0.15, ColorRole::Secondary, 0.0, 999}, device);
    onScreenCapsule->setObjectName(QStringLiteral("onScreenOnlyCapsule"));
    auto* onScreenRow = new QHBoxLayout(onScreenCapsule);
    onScreenRow->setContentsMargins(5, 1, 5, 1);
    QLabel* badge = styledLabel(tr("on-screen only"), TextStyle::Caption2, ColorRole::Secondary, onScreenCapsule);
    badge->setObjectName(QStringLiteral("onScreenOnlyBadge"));
    badge->setToolTip(deviceHelp);
    badge->setAccessibleName(
        tr("On-screen preview only. Export targets are picked separately on the Export sheet."));
    onScreenRow->addWidget(badge);
    onScreenCapsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    deviceRow->addWidget(onScreenCapsule, 0, Qt::AlignVCenter);
    row->addWidget(device);

    m_commands = new QWidget(this);
    m_commands->setObjectName(QStringLiteral("headerCommands"));
    // A row of its own too narrow for every command (a narrow window, the reveal button after an export) goes on
    // in a second row under it, so no title is ever cut.
    auto* commands = new FlowLayout(kSpacing, m_commands);
    commands->setRowAlignment(Qt::AlignRight);
    m_revealButton = headerButton(tr("Reveal export"), QStringLiteral("folder"), "revealExportButton", m_commands);
    m_revealButton->setToolTip(tr("Open the most recent export folder in the file manager."));
    commands->addWidget(m_revealButton);
    m_generateHeadlinesButton =
        headerButton(tr("Generate headlines"), QStringLiteral("sparkles"), "generateHeadlinesButton", m_commands);
    commands->addWidget(m_generateHeadlinesButton);
    m_translateButton = headerButton(tr("Translate…"), QStringLiteral("globe"), "translateButton", m_commands);
    commands->addWidget(m_translateButton);
    m_connectButton = headerButton(tr("Connect AI"), QStringLiteral("sparkles"), "connectAIButton", m_commands);
    m_connectButton->setToolTip(
        tr("Add an OpenRouter key in Settings → Credentials to unlock Generate headlines and Translate."));
    commands->addWidget(m_connectButton);
    // An orange capsule, outlined inside its edge, behind the warning sign and "affects N".
    m_overwriteCapsule = new TintedPanel({ColorRole::Orange, 0.12, ColorRole::Orange, 0.40, 999}, m_commands);
    m_overwriteCapsule->setObjectName(QStringLiteral("overwriteCapsule"));
    auto* capsuleRow = new QHBoxLayout(m_overwriteCapsule);
    capsuleRow->setContentsMargins(6, 2, 6, 2);
    m_overwriteBadge = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(),
                                           ColorRole::Orange, TextStyle::Caption2, m_overwriteCapsule);
    m_overwriteBadge->setObjectName(QStringLiteral("overwriteBadge"));
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont semibold = m_overwriteBadge->textLabel()->font();
    semibold.setWeight(QFont::DemiBold);
    m_overwriteBadge->textLabel()->setFont(semibold);
    capsuleRow->addWidget(m_overwriteBadge);
    m_overwriteCapsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    commands->addWidget(m_overwriteCapsule);
    // The title is left empty because render() sets it from the controller each time.
    m_applyLayoutButton =
        headerButton(QString(), QStringLiteral("rectangle.2.swap"), "applyLayoutButton", m_commands);
    // Bordered with an orange tint: the push overwrites other locales.
    m_applyLayoutButton->setIcon(symbols::icon(QStringLiteral("rectangle.2.swap"), ColorRole::Orange));
    tint::text(m_applyLayoutButton, ColorRole::Orange);
    commands->addWidget(m_applyLayoutButton);
    m_exportButton =
        headerButton(tr("Export…"), QStringLiteral("square.and.arrow.up"), "openExportSheetButton", m_commands);
    m_exportButton->setDefault(true);
    commands->addWidget(m_exportButton);

    // activated comes only from a choice by the user, not from setCurrentIndex(), so render() can
    // select the current entry without calling back into the controller.
    connect(m_localePicker, &QComboBox::activated, this, [this](int index) {
        m_controller.setLocale(m_localePicker->itemData(index).toString());
    });
    connect(m_devicePicker, &QComboBox::activated, this, [this](int index) {
        m_controller.setPreviewDevice(PreviewDevicePreset(m_devicePicker->itemData(index).toInt()));
    });
    // The paths are read at the click, so the button opens the latest export rather than the one
    // known when it was connected.
    connect(m_revealButton, &QPushButton::clicked, this,
            [this] { previewexporter::reveal(m_controller.lastExportPaths()); });
    connect(m_connectButton, &QPushButton::clicked, this, [] { opensettings::openOn(SettingsTab::credentials); });
    connect(m_exportButton, &QPushButton::clicked, this, &PreviewsHeader::exportRequested);
    connect(m_generateHeadlinesButton, &QPushButton::clicked, this, &PreviewsHeader::generateHeadlinesRequested);
    connect(m_translateButton, &QPushButton::clicked, this, &PreviewsHeader::translateRequested);
    connect(m_applyLayoutButton, &QPushButton::clicked, this, &PreviewsHeader::applyLayoutRequested);
    // The braced list needs one pointer type, so a signal added here must have the same signature
    // as the others.
    for (auto signal : {&PreviewsController::slotsChanged, &PreviewsController::keyChanged,
                        &PreviewsController::aiChanged, &PreviewsController::exportChanged,
                        &PreviewsController::localeChanged, &PreviewsController::previewDeviceChanged})
        connect(&m_controller, signal, this, &PreviewsHeader::render);
    // render() comes last: it touches every control made above and ends by placing both blocks.
    fillLocales();
    render();
}

void PreviewsHeader::resizeEvent(QResizeEvent* event)
{
    // A new width alone can change the answer, so it is checked on every resize. When the answer
    // stays the same, arrange() returns early, which also ends the round that its own
    // updateGeometry() may start.
    QWidget::resizeEvent(event);
    arrange();
}

QSize PreviewsHeader::minimumSizeHint() const
{
    // Takes the wider of the two blocks, not their sum, because they can stand one above the
    // other. With pickers 400 wide and commands needing at least 150, the result is 32 + 400 =
    // 432.
    const int width =
        2 * kSideInset + std::max(m_pickers->sizeHint().width(), m_commands->minimumSizeHint().width());
    return {width, QWidget::minimumSizeHint().height()};
}

void PreviewsHeader::arrange()
{
    // The width of one row: both insets, both blocks and the gap between them. With pickers of 500
    // and commands of 600 it is 32 + 500 + 10 + 600 = 1142, so a header 1142 wide keeps one row
    // and one of 1141 wraps.
    const int needed = 2 * kSideInset + m_pickers->sizeHint().width() + kSpacing + m_commands->sizeHint().width();
    const bool wrapped = needed > width();
    // The count matters on the first call: m_wrapped starts as false, so a header that fits in one
    // row would otherwise return here with nothing in the grid.
    if (wrapped == m_wrapped && m_grid->count() == 2)
        return;
    m_wrapped = wrapped;
    // The minimum height differs between one row and two, so the parent layout has to ask for it
    // again.
    updateGeometry();
    // This takes the blocks out of the layout only; they remain children of the header. On the
    // first call there is nothing to take out.
    m_grid->removeWidget(m_pickers);
    m_grid->removeWidget(m_commands);
    // The stretch belongs to the grid's column, not to the widget in it, so it would outlast the
    // move to two rows.
    m_grid->setColumnStretch(1, 0);
    if (wrapped) {
        // Each block spans both columns, so the width of one doesn't push the other aside.
        m_grid->addWidget(m_pickers, 0, 0, 1, 2, Qt::AlignLeft);
        m_grid->addWidget(m_commands, 1, 0, 1, 2, Qt::AlignRight);
    } else {
        m_grid->addWidget(m_pickers, 0, 0, Qt::AlignLeft);
        m_grid->addWidget(m_commands, 0, 1, Qt::AlignRight);
        // The second column takes all the spare width, which holds the pickers at the left edge
        // and the commands at the right.
        m_grid->setColumnStretch(1, 1);
    }
}

void PreviewsHeader::fillLocales()
{
    // Each item shows the locale's name and carries its code as data, which is what the picker's
    // handler and render() work with. Refilling loses the current selection, so the caller must
    // select again, as render() does.
    const QStringList codes = m_controller.availableLocales();
    m_localePicker->clear();
    for (const QString& code : codes)
        m_localePicker->addItem(localenames::englishName(code), code);
    pickerwidth::fitWidestItem(m_localePicker);
}

void PreviewsHeader::render()
{
    // The app's locales may have changed since the last render (a locale added on Markets).
    QStringList listed;
    // The codes are read back from the items, so no second copy of the list has to be kept in step
    // with the picker.
    for (int i = 0; i < m_localePicker->count(); ++i)
        listed.append(m_localePicker->itemData(i).toString());
    // The comparison counts order as well as content: the same codes in another order also refill
    // the picker. An unchanged list leaves the items alone.
    if (listed != m_controller.availableLocales())
        fillLocales();
    // This must follow the refill, as the index refers to the new items. A locale that isn't
    // listed gives -1, which leaves the picker with nothing selected.
    m_localePicker->setCurrentIndex(m_localePicker->findData(m_controller.locale()));
    m_devicePicker->setCurrentIndex(m_devicePicker->findData(int(m_controller.previewDevice())));

    m_revealButton->setVisible(!m_controller.lastExportPaths().isEmpty());
    // The key decides between two sets: with one, generate and translate show; without one,
    // connect stands in their place.
    const bool hasKey = m_controller.hasOpenRouterKey();
    m_generateHeadlinesButton->setVisible(hasKey);
    m_translateButton->setVisible(hasKey);
    m_connectButton->setVisible(!hasKey);

    // The three commands are worked out before the loop starts and copied into the list. The
    // tooltip is set for a disabled button too, since Qt still shows it there.
    for (const auto& [button, command] :
         {std::pair{m_generateHeadlinesButton, m_controller.generateHeadlinesCommand()},
          std::pair{m_translateButton, m_controller.translateCommand()},
          std::pair{m_applyLayoutButton, m_controller.applyLayoutCommand()}}) {
        button->setEnabled(command.enabled);
        button->setToolTip(command.help);
    }
    m_applyLayoutButton->setText(m_controller.applyLayoutTitle());

    // The capsule is hidden rather than the badge, so that its background and outline go with the
    // text.
    m_overwriteCapsule->setVisible(m_controller.showsOverwriteBadge());
    m_overwriteBadge->setText(m_controller.overwriteBadgeText());
    m_overwriteBadge->setToolTip(plainToolTip(m_controller.overwriteBadgeHelp()));
    m_overwriteBadge->setAccessibleName(m_controller.overwriteBadgeAccessibleText());

    const PreviewsController::Command exportCommand = m_controller.exportCommand();
    m_exportButton->setEnabled(exportCommand.enabled);
    m_exportButton->setToolTip(exportCommand.help);
    // Titles and shown buttons change the commands' width.
    arrange();
}
