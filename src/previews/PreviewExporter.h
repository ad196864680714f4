#pragma once

#include "previews/PanelValues.h"
#include "previews/PreviewDevicePreset.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class PreviewSlot;

// Writes every panel as a PNG at each chosen device's exact pixel size, one sub-folder per device, files named
// by position and headline. Values are read on the main thread; painting and encoding run on workers; files
// are written in export order, and the first failure in that order ends the export, so the folders hold what a
// one-by-one export would have left.
namespace previewexporter {

struct ExportError {
    enum class Kind { renderFailed, writeFailed, folderFailed };
    Kind kind = Kind::renderFailed;
    int slot = 0;        // zero-based position in export order (renderFailed)
    QString path;        // the file or folder (writeFailed, folderFailed)
    QString reason;      // the file system's own text
    QString description() const;
};

// A file written with the panel's placeholder screen where its screenshot belongs: the screenshot is set but
// does not draw (refused, damaged, not an image, its data gone).
struct WithoutScreenshot {
    QString locale;
    PreviewDevicePreset device = PreviewDevicePreset::iPhone6_9;
    int panel = 0;    // one-based position in export order, as the file name numbers it
    QString reason;   // why, as the panel itself says it
};

struct ExportResult {
    QStringList paths;                  // every file written, by device then panel; empty on failure
    std::optional<ExportError> error;
    bool stopped = false;               // asked to stop: `paths` holds the files written before it did
    QList<WithoutScreenshot> withoutScreenshot;  // of the files in `paths`, in the order they were written
};

// Lines naming the panels written without their screenshot, one a panel with the devices it was written for
// and why; past `shown` panels, one line counts the rest. Empty when there are none.
QStringList withoutScreenshotLines(const QList<WithoutScreenshot>& files, qsizetype shown = 3);
// The first of those panels and how many more, in one line: "Panel 1 (de-DE) and 24 more". Empty when none.
QString withoutScreenshotSummary(const QList<WithoutScreenshot>& files);

// Asks a running export to stop; it ends after the file it is writing. Set from the main thread.
using StopFlag = std::shared_ptr<std::atomic<bool>>;

// Paints one panel at a size; a null image is a render failure. Tests inject one that fails.
using Renderer = std::function<QImage(const PanelValues& values, QSize size)>;

// The panels in export order: ascending orderIndex, equal values in the caller's order.
QList<PreviewSlot*> exportOrder(QList<PreviewSlot*> panels);
// The file-name part of a panel's headline: lower case, letters and digits kept, every other run one "-".
QString slug(const QString& headline);
// Main thread; blocks until the last file is written.
ExportResult exportPanels(const QList<PreviewSlot*>& panels, const QList<PreviewDevicePreset>& devices,
                          const QString& folder, const Renderer& renderer = {});
// The same export, awaiting the workers so that the main thread keeps serving events meanwhile. The panels are
// read before the first wait, so a panel changed or deleted during the export does not change what is written.
// With `stop` set the panels not yet painted are skipped and no further file is written; every file on disk is
// whole (each is written under a temporary name and renamed), and the folder of a device whose files a stop kept
// from being written is removed again when the export made it, so a stopped export leaves no empty folder of its
// own behind.
QCoro::Task<ExportResult> exportPanelsAwaited(const QList<PreviewSlot*>& panels,
                                              const QList<PreviewDevicePreset>& devices, const QString& folder,
                                              Renderer renderer = {}, StopFlag stop = {});
// Shows the first path in the file manager (selected where the file manager can); an empty list does nothing.
void reveal(const QStringList& paths);

} // namespace previewexporter
