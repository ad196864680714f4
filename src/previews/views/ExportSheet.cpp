/*
 * Lets the user pick device classes and a folder, then writes the panels there in a coroutine
 * while the sheet stays open. The selected set and the exporting flag are the state, and render()
 * redraws every control from them after each change. A click on export leads through the folder
 * chooser to exportInto() and runExport(), which ends in one of three signals if the sheet still
 * exists. Cancel, closing, destruction and an impatient quit all stop a running export through one
 * shared atomic flag.
 */
#include "previews/views/ExportSheet.h"

#include "model/records/PreviewSlot.h"
#include "platform/system/QuitWindDown.h"
#include "previews/PreviewExporter.h"
#include "ui/content/DesktopChooser.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/Tint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

// A normal set is written in a few seconds; a quit does not wait longer than this for a large one.
constexpr std::chrono::seconds kQuitPatience{15};

} // namespace

// Keeps the panel pointers for the export without taking ownership. All devices start selected.
ExportSheet::ExportSheet(QList<PreviewSlot*> panels, QWidget* parent)
    : QDialog(parent), m_panels(std::move(panels))
{
    setObjectName(QStringLiteral("exportSheet"));
    setWindowTitle(tr("Export App Store previews"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(460, 360);
    for (PreviewDevicePreset preset : previewdevicepreset::allCases())
        m_selected.insert(preset);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(styledLabel(tr("Export App Store previews"), TextStyle::Title2, ColorRole::Primary, this,
                                  QFont::Bold));
    QLabel* explanation = styledLabel(tr("Choose every device class you want to ship to. Each device gets its own "
                                         "subfolder, with one PNG per panel at the App Store's required pixel size."),
                                      TextStyle::Callout, ColorRole::Secondary, this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    // Creates the count label, the two buttons and the toggles, which render() uses without a null
    // check, so it must come before the render() at the end.
    layout->addWidget(buildDevices());
    layout->addStretch();

    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_cancelButton = cancel;
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &ExportSheet::reject);
    m_spinner = new BusySpinner(this);
    m_exportButton = new QPushButton(this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    SheetPresenter::markDefault(m_exportButton);
    connect(m_exportButton, &QPushButton::clicked, this, &ExportSheet::startExport);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_spinner);
    buttons->addWidget(m_exportButton);
    layout->addLayout(buttons);
    render();
}

// Builds the device list. Each handler changes only m_selected and leaves the controls to
// render().
QWidget* ExportSheet::buildDevices()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    m_countLabel = new QLabel(block);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(textstyle::font(TextStyle::Caption));
    m_allButton = new QPushButton(tr("All devices"), block);
    m_allButton->setObjectName(QStringLiteral("allDevicesButton"));
    m_noneButton = new QPushButton(tr("None"), block);
    m_noneButton->setObjectName(QStringLiteral("noDevicesButton"));
    connect(m_allButton, &QPushButton::clicked, this, [this] {
        for (PreviewDevicePreset preset : previewdevicepreset::allCases())
            m_selected.insert(preset);
        render();
    });
    connect(m_noneButton, &QPushButton::clicked, this, [this] {
        m_selected.clear();
        render();
    });
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(m_countLabel);
    header->addStretch();
    header->addWidget(m_allButton);
    header->addWidget(m_noneButton);
    column->addLayout(header);
    for (PreviewDevicePreset preset : previewdevicepreset::allCases()) {
        auto* toggle = new QCheckBox(previewdevicepreset::displayName(preset), block);
        toggle->setObjectName(previewdevicepreset::rawValue(preset) + QStringLiteral("Toggle"));
        connect(toggle, &QCheckBox::toggled, this, [this, preset](bool on) {
            if (on)
                m_selected.insert(preset);
            else
                m_selected.remove(preset);
            render();
        });
        // Appended in allCases() order, because render() matches toggles to presets by index.
        m_toggles << toggle;
        column->addWidget(toggle);
    }
    return block;
}

// Brings every control in line with the selection, the panels and the export state. It changes
// none of these, so it can be called at any time once the controls exist.
void ExportSheet::render()
{
    const qsizetype all = previewdevicepreset::allCases().size();
    m_countLabel->setText(tr("%1 of %2 selected").arg(m_selected.size()).arg(all));
    tint::text(m_countLabel, m_selected.isEmpty() ? ColorRole::Secondary : ColorRole::Accent);
    // While an export runs the sheet takes no input but the request to stop it.
    m_allButton->setEnabled(m_selected.size() < all && !m_exporting);
    m_noneButton->setEnabled(!m_selected.isEmpty() && !m_exporting);
    const QList<PreviewDevicePreset> presets = previewdevicepreset::allCases();
    for (qsizetype i = 0; i < m_toggles.size(); ++i) {
        // Without the blocker, setChecked() would emit toggled, whose handler edits m_selected and
        // calls render() again from inside this loop.
        const QSignalBlocker quiet(m_toggles[i]);
        m_toggles[i]->setChecked(m_selected.contains(presets[i]));
        m_toggles[i]->setEnabled(!m_exporting);
    }
    // The flag exists only once runExport() has made it, and the first render() of an export comes
    // earlier, hence the null test. After a stop request the button stays disabled until the
    // export returns.
    const bool stopping = m_exporting && m_stop && m_stop->load();
    m_cancelButton->setText(stopping ? tr("Stopping\u2026") : tr("Cancel"));
    m_cancelButton->setEnabled(!stopping);
    m_cancelButton->setToolTip(m_exporting ? tr("Stop the export after the file being written. Files already "
                                                "written stay in the folder.")
                                           : QString());
    m_exportButton->setText(m_exporting ? tr("Exporting\u2026") : literalTitle(tr("Choose folder & export")));
    m_spinner->setVisible(m_exporting);
    m_exportButton->setEnabled(!m_selected.isEmpty() && !m_panels.isEmpty() && !m_exporting);
    // The reasons follow a fixed order, so with no device and no panels the tooltip asks for a
    // device first.
    if (m_selected.isEmpty())
        m_exportButton->setToolTip(tr("Select at least one device."));
    else if (m_panels.isEmpty())
        m_exportButton->setToolTip(tr("This locale has no panels to export."));
    else if (m_exporting)
        m_exportButton->setToolTip(tr("An export is running."));
    else
        m_exportButton->setToolTip(tr("Choose a folder, then write one PNG per panel for each selected device."));
}

void ExportSheet::startExport()
{
    if (m_selected.isEmpty() || m_panels.isEmpty() || m_exporting)
        return;
    auto* chooser = new QFileDialog(this, tr("Choose a folder for the exported preview PNGs."));
    chooser->setObjectName(QStringLiteral("exportFolderChooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    desktopchooser::open(chooser, this, [this, chooser] {
        const QStringList chosen = chooser->selectedFiles();
        if (!chosen.isEmpty())
            exportInto(chosen.first());
    });
}

// Tests the state again now that a folder is known, since the checks in startExport() were made
// before it was chosen.
void ExportSheet::exportInto(const QString& folder)
{
    if (m_selected.isEmpty() || m_panels.isEmpty() || m_exporting || folder.isEmpty())
        return;
    // Set and shown before the coroutine starts, so a second export is refused and the controls
    // are already locked during the first one's opening work.
    m_exporting = true;
    render();
    // A QCoro task starts at once and runs on when its returned object is dropped, so nothing has
    // to wait for it here.
    runExport(folder);
}

ExportSheet::~ExportSheet()
{
    // The coroutine holds its own reference to the flag, so the request still reaches the export
    // after the sheet is gone.
    if (m_stop)
        m_stop->store(true);
}

// Closes the sheet only when no export runs or a quit has already stopped it. Otherwise the first
// call raises the flag and shows "Stopping…", and the sheet stays open; a further call merely
// raises the same flag again.
void ExportSheet::reject()
{
    if (!m_exporting || m_stoppedByQuit)
        return QDialog::reject();
    if (m_stop)
        m_stop->store(true);
    render();
}

void ExportSheet::closeEvent(QCloseEvent* event)
{
    // Closing the window mid-export asks it to stop; the sheet stays until the export has said what it wrote. A
    // quit that stopped waiting for the export has stopped it already, and nothing more is written.
    if (m_exporting && !m_stoppedByQuit) {
        // With an export running, reject() takes its stopping branch and does not close the
        // dialog, so the event has to be refused as well.
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

// Runs one export from the selection to the final signal. The folder is taken by value because the
// coroutine outlives its caller, and a reference could dangle after the first suspension.
QCoro::Task<> ExportSheet::runExport(QString folder)
{
    // Devices go in preset order, so the first path (the one revealed) is always the largest phone's.
    QList<PreviewDevicePreset> devices;
    for (PreviewDevicePreset preset : previewdevicepreset::allCases()) {
        if (m_selected.contains(preset))
            devices << preset;
    }
    // Each export gets a fresh flag, so an earlier stop cannot end a later one.
    const previewexporter::StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    QPointer<ExportSheet> self(this);
    QStringList newFolders;
    // Noted before anything is written, since afterwards a new folder could not be told from one
    // that was already there. With two devices and one folder present, only the other path is
    // listed.
    for (PreviewDevicePreset device : std::as_const(devices)) {
        const QString path = QDir(folder).filePath(previewdevicepreset::exportFolderName(device));
        if (!QFileInfo::exists(path))
            newFolders << path;
    }
    // A quit waits for the export to finish. Past its patience it stops the export, which writes nothing more, and
    // the program may end before the export can say so: the folders it made and has not written to go now (a
    // folder is only removed while empty, so a finished device's stays, and never one the user had).
    const QString what = tr("Exporting screenshots to %1").arg(QDir::toNativeSeparators(folder));
    // The hold is a local of the coroutine, so it lasts across the co_await until the coroutine
    // ends. The callback has its own copies of the flag and the paths, and needs the sheet only
    // for the last step.
    const QuitWindDown::Hold quitting = QuitWindDown::hold(kQuitPatience, what, [this, self, stop, newFolders] {
        stop->store(true);
        for (const QString& path : newFolders)
            QDir().rmdir(path);
        // Lets reject() and closeEvent() close the sheet although m_exporting is still set.
        if (self)
            m_stoppedByQuit = true;
    });
    const previewexporter::ExportResult result =
        co_await previewexporter::exportPanelsAwaited(m_panels, devices, folder, {}, stop);
    // The sheet may have been destroyed during the wait. From here on members are used, so the
    // coroutine ends without a signal if it is gone.
    if (!self)
        co_return;
    // The sheet is idle again before a signal goes out, so a handler finds the controls usable. No
    // member is read after the signal.
    m_exporting = false;
    m_stop.reset();
    render();
    // An error outranks a stop: if both are set, only failed is emitted. A stopped export still
    // reports the paths it wrote.
    if (result.error)
        emit failed(result.error->description());
    else if (result.stopped)
        emit stopped(result.paths, folder, result.withoutScreenshot);
    else
        emit exported(result.paths, result.withoutScreenshot);
}
