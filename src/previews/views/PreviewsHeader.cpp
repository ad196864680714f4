#include "previews/views/PreviewsHeader.h"

#include "nav/OpenSettings.h"
#include "platform/text/LocaleNames.h"
#include "previews/PreviewExporter.h"
#include "previews/PreviewsController.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PickerWidth.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* button(const QString& title, const QString& symbol, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(symbols::icon(symbol), title, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

PreviewsHeader::PreviewsHeader(PreviewsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);

    row->addWidget(styledLabel(tr("Language"), TextStyle::Caption, ColorRole::Secondary, this));
    m_localePicker = new QComboBox(this);
    m_localePicker->setObjectName(QStringLiteral("localePicker"));
    m_localePicker->setToolTip(
        tr("Headlines are authored per locale (language & region). Switch locale to author another set."));
    m_localePicker->setAccessibleName(tr("Authoring language and region for screenshots"));
    // Each picker keeps the width of its longest item, so a crowded row never cuts a name short.
    m_localePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_localePicker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_localePicker);
    row->addSpacing(4);

    auto* device = new QWidget(this);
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
    for (PreviewDevicePreset preset : previewdevicepreset::allCases())
        m_devicePicker->addItem(previewdevicepreset::displayName(preset), int(preset));
    pickerwidth::fitWidestItem(m_devicePicker);
    deviceRow->addWidget(m_devicePicker);
    QLabel* badge = styledLabel(tr("on-screen only"), TextStyle::Caption2, ColorRole::Secondary, device);
    badge->setObjectName(QStringLiteral("onScreenOnlyBadge"));
    badge->setContentsMargins(5, 1, 5, 1);
    badge->setToolTip(deviceHelp);
    badge->setAccessibleName(
        tr("On-screen preview only. Export targets are picked separately on the Export sheet."));
    deviceRow->addWidget(badge);
    row->addWidget(device);
    row->addStretch(1);

    m_revealButton = button(tr("Reveal export"), QStringLiteral("folder"), "revealExportButton", this);
    m_revealButton->setToolTip(tr("Open the most recent export folder in the file manager."));
    row->addWidget(m_revealButton);
    m_generateHeadlinesButton =
        button(tr("Generate headlines"), QStringLiteral("sparkles"), "generateHeadlinesButton", this);
    row->addWidget(m_generateHeadlinesButton);
    m_translateButton = button(tr("Translate…"), QStringLiteral("globe"), "translateButton", this);
    row->addWidget(m_translateButton);
    m_connectButton = button(tr("Connect AI"), QStringLiteral("sparkles"), "connectAIButton", this);
    m_connectButton->setToolTip(
        tr("Add an OpenRouter key in Settings → Credentials to unlock Generate headlines and Translate."));
    row->addWidget(m_connectButton);
    m_overwriteBadge = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(),
                                           ColorRole::Orange, TextStyle::Caption2, this);
    m_overwriteBadge->setObjectName(QStringLiteral("overwriteBadge"));
    row->addWidget(m_overwriteBadge);
    m_applyLayoutButton = button(QString(), QStringLiteral("rectangle.2.swap"), "applyLayoutButton", this);
    row->addWidget(m_applyLayoutButton);
    m_exportButton = button(tr("Export…"), QStringLiteral("square.and.arrow.up"), "openExportSheetButton", this);
    m_exportButton->setDefault(true);
    row->addWidget(m_exportButton);

    connect(m_localePicker, &QComboBox::activated, this, [this](int index) {
        m_controller.setLocale(m_localePicker->itemData(index).toString());
    });
    connect(m_devicePicker, &QComboBox::activated, this, [this](int index) {
        m_controller.setPreviewDevice(PreviewDevicePreset(m_devicePicker->itemData(index).toInt()));
    });
    connect(m_revealButton, &QPushButton::clicked, this,
            [this] { previewexporter::reveal(m_controller.lastExportPaths()); });
    connect(m_connectButton, &QPushButton::clicked, this, [] { opensettings::openOn(SettingsTab::credentials); });
    connect(m_exportButton, &QPushButton::clicked, this, &PreviewsHeader::exportRequested);
    connect(m_generateHeadlinesButton, &QPushButton::clicked, this, &PreviewsHeader::generateHeadlinesRequested);
    connect(m_translateButton, &QPushButton::clicked, this, &PreviewsHeader::translateRequested);
    connect(m_applyLayoutButton, &QPushButton::clicked, this, &PreviewsHeader::applyLayoutRequested);
    for (auto signal : {&PreviewsController::slotsChanged, &PreviewsController::keyChanged,
                        &PreviewsController::aiChanged, &PreviewsController::exportChanged,
                        &PreviewsController::localeChanged, &PreviewsController::previewDeviceChanged})
        connect(&m_controller, signal, this, &PreviewsHeader::render);
    fillLocales();
    render();
}

void PreviewsHeader::fillLocales()
{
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
    for (int i = 0; i < m_localePicker->count(); ++i)
        listed.append(m_localePicker->itemData(i).toString());
    if (listed != m_controller.availableLocales())
        fillLocales();
    m_localePicker->setCurrentIndex(m_localePicker->findData(m_controller.locale()));
    m_devicePicker->setCurrentIndex(m_devicePicker->findData(int(m_controller.previewDevice())));

    m_revealButton->setVisible(!m_controller.lastExportPaths().isEmpty());
    const bool hasKey = m_controller.hasOpenRouterKey();
    m_generateHeadlinesButton->setVisible(hasKey);
    m_translateButton->setVisible(hasKey);
    m_connectButton->setVisible(!hasKey);

    for (const auto& [button, command] :
         {std::pair{m_generateHeadlinesButton, m_controller.generateHeadlinesCommand()},
          std::pair{m_translateButton, m_controller.translateCommand()},
          std::pair{m_applyLayoutButton, m_controller.applyLayoutCommand()}}) {
        button->setEnabled(command.enabled);
        button->setToolTip(command.help);
    }
    m_applyLayoutButton->setText(m_controller.applyLayoutTitle());

    m_overwriteBadge->setVisible(m_controller.showsOverwriteBadge());
    m_overwriteBadge->setText(m_controller.overwriteBadgeText());
    m_overwriteBadge->setToolTip(plainToolTip(m_controller.overwriteBadgeHelp()));
    m_overwriteBadge->setAccessibleName(m_controller.overwriteBadgeAccessibleText());

    const PreviewsController::Command exportCommand = m_controller.exportCommand();
    m_exportButton->setEnabled(exportCommand.enabled);
    m_exportButton->setToolTip(exportCommand.help);
}
