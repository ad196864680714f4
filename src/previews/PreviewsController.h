#pragma once

#include "previews/PreviewDevicePreset.h"
#include "previews/PreviewExporter.h"
#include "previews/ScreenshotImport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class AppRecord;
class Localization;
class ModelContext;
class PreviewSlot;
class RecordListModel;

// The Previews workspace's state and rules for one app, without widgets: the panels of the current locale in
// gallery order, the selection, the on-screen device, the import, the reorder and the delete, the two toasts
// on an injected clock, and every title, help text and enable rule of the header. The frame builds a fresh
// workspace (and so a fresh controller) per app, so nothing of one app is ever shown on another.
//
// The AI half reads `slots`, `selectedSlot` and `locale` from here and reports its run through
// `setAiRunning` and `setAiError`; while a run is on, the AI commands are refused by their rules.
//
// Main thread only; the controller must not outlive the app record or the context.
class PreviewsController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PreviewsController)
public:
    using Clock = std::function<QDateTime()>;

    // One command's state: whether it may run, and its help text (why not, by the first condition that holds).
    struct Command {
        bool enabled = false;
        QString help;
    };

    static constexpr int kImportToastMs = 2500;
    static constexpr int kExportToastMs = 6000;
    // An export that names panels written without their screenshot stays long enough to be read.
    static constexpr int kExportWarningToastMs = 20000;

    // `now`: the time stamped on edits and the toasts' clock; none gives the current time.
    PreviewsController(AppRecord& app, ModelContext& context, Clock now = {}, QObject* parent = nullptr);
    ~PreviewsController() override;
    // The clock for a controller made elsewhere (the workspace builds the view, and the view its controller). A
    // toast already showing keeps its time to hide, and hides when this clock reaches it.
    void setClock(Clock now) { m_now = std::move(now); }

    AppRecord& app() const { return m_app; }
    ModelContext& context() const { return m_context; }

    // The panels of the app in the current locale ("slots"; Qt keeps that word), ascending orderIndex, equal values
    // in the store's order.
    RecordListModel& slotModel() const { return *m_slots; }
    QList<PreviewSlot*> slotList() const;
    // The app's panels in every locale.
    QList<PreviewSlot*> appSlots() const;

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& code);
    // The app's locale codes sorted as plain strings, duplicates kept; the primary locale alone when it has none.
    QStringList availableLocales() const;
    // The app's localization of the locale, else of the primary locale, else none.
    Localization* currentLocalization() const;
    // The default AI model of the settings record; the program's default when there is no record.
    QString aiModel() const;

    const std::optional<QUuid>& selectedSlotId() const { return m_selectedId; }
    void setSelectedSlotId(std::optional<QUuid> id);
    // No id selects the first panel; an id of no panel of this locale (a stale one) selects nothing.
    PreviewSlot* selectedSlot() const;

    PreviewDevicePreset previewDevice() const { return m_device; }
    void setPreviewDevice(PreviewDevicePreset device);

    bool hasOpenRouterKey() const { return m_hasKey; }
    // Asks the secret store again (on show and on every credentials update).
    void refreshOpenRouterKey();

    // The AI half's run: a task text while it runs, none otherwise; and its last failure.
    void setAiRunning(std::optional<QString> task);
    const std::optional<QString>& aiRunningTask() const { return m_aiTask; }
    bool aiBusy() const { return m_aiTask.has_value(); }
    void setAiError(std::optional<QString> text);
    const std::optional<QString>& aiError() const { return m_aiError; }

    // --- import
    // The next orderIndex of the locale: one past the largest, 0 for none. Counts panels inserted earlier in
    // this turn that the list does not show yet.
    qint64 nextIndex() const;
    // Reads the files one at a time on a worker and makes each accepted one a panel on the main thread (files
    // not taken by name, unreadable or too large are skipped), selects the first when nothing is selected,
    // saves once, and toasts the count. Gives the number of panels made.
    QCoro::Task<int> importFiles(QStringList paths);
    // Whether a drop carries anything the import takes (a local file).
    static bool dropHasFiles(const QList<QUrl>& urls);

    // --- gallery
    // Moves the panels at `rows` (positions in the list) to `destination` (an offset before the move) and
    // numbers the whole list 0, 1, 2 … in its new order.
    void moveSlots(const QList<int>& rows, int destination);
    void deleteSlot(PreviewSlot* slot);
    // Every edit of a panel: writes it, stamps updatedAt and saves.
    void edit(PreviewSlot& slot, const std::function<void(PreviewSlot&)>& write);
    // After a canvas gesture wrote into the panel (and stamped it): saves.
    void gestureEnded();

    // --- toasts (shown while the count is 1 or more)
    int importToastCount() const { return m_importToast.count; }
    // The import toast also shows, with no panel made, to name the files that were skipped and why.
    bool importToastShown() const { return m_importToast.shown(); }
    int exportToastCount() const { return m_exportToast.count; }
    bool exportToastShown() const { return m_exportToast.shown(); }
    // The export wrote files without their screenshot: its toast is a warning, not a plain success.
    bool exportToastWarns() const { return !m_exportToast.withoutScreenshot.isEmpty(); }
    // The files of an import that were not read (by name) and why, in the order they were chosen.
    using Skipped = QList<std::pair<screenshotimport::Skip, QString>>;
    void showImportToast(int count, Skipped skipped = {});
    void showExportToast(int count);
    // The user closed the export toast before its time was up.
    void closeExportToast();
    // Hides each toast whose time is up by the clock; the timers call it, and tests with their own clock.
    void expireToasts();
    QString importToastText() const;
    QString exportToastText() const;
    // A toast's text in one line, for a toast with no room for all of it: the counts, and for a warning the first
    // panel it names and how many more. The whole text when that is one line.
    QString importToastShortText() const;
    QString exportToastShortText() const;
    // All a toast has to say, every file and panel named: what its details show.
    QString importToastDetails() const;
    QString exportToastDetails() const;

    // --- export
    const QStringList& lastExportPaths() const { return m_lastExportPaths; }
    // `withoutScreenshot`: the files of `paths` whose panel's screenshot did not draw; the toast names them.
    void exportFinished(const QStringList& paths,
                        QList<previewexporter::WithoutScreenshot> withoutScreenshot = {});
    // An export the user stopped: the files written before it did (in `folder`, perhaps none) are the latest
    // export.
    void exportStopped(const QStringList& paths, const QString& folder,
                       QList<previewexporter::WithoutScreenshot> withoutScreenshot = {});
    void setExportError(std::optional<QString> text);
    const std::optional<QString>& exportError() const { return m_exportError; }

    // --- header rules (P: panels of the locale, L: available locales)
    Command generateHeadlinesCommand() const;
    Command translateCommand() const;
    Command applyLayoutCommand() const;
    Command exportCommand() const;
    QString applyLayoutTitle() const;
    // The "affects N" badge: shown only when the layout push has somewhere to go.
    bool showsOverwriteBadge() const;
    QString overwriteBadgeText() const;
    QString overwriteBadgeHelp() const;
    QString overwriteBadgeAccessibleText() const;
    QString applyLayoutConfirmTitle() const;

signals:
    void localeChanged();
    void selectionChanged();
    void previewDeviceChanged();
    void keyChanged();
    void aiChanged();
    void toastsChanged();
    void exportChanged();
    // The panels of the locale, or one of them, changed (rows inserted, removed, moved or redrawn).
    void slotsChanged();

private:
    struct Toast {
        int count = 0;
        Skipped skipped;          // files of an import that were not read
        QString stoppedIn;        // the folder of an export stopped by the user
        QList<previewexporter::WithoutScreenshot> withoutScreenshot;  // files an export wrote without it
        bool shown() const { return count > 0 || !skipped.isEmpty() || !stoppedIn.isEmpty(); }
        QDateTime hideAt;
        QTimer* timer = nullptr;
    };

    QDateTime now() const;
    // The import toast's lines, each naming the first `named` files skipped for its reason.
    QStringList importLines(qsizetype named) const;
    // The export toast's first line: what was written, and how many files without their screenshot.
    QString exportHeadline() const;
    void show(Toast& toast, int count, int ms, Skipped skipped = {}, QString stoppedIn = {},
              QList<previewexporter::WithoutScreenshot> withoutScreenshot = {});
    void save();
    int otherLocales() const { return int(availableLocales().size()) - 1; }
    qint64 nextIndex(const QString& ascId, const QString& locale) const;

    AppRecord& m_app;
    ModelContext& m_context;
    Clock m_now;
    RecordListModel* m_slots = nullptr;
    QString m_locale;
    std::optional<QUuid> m_selectedId;
    PreviewDevicePreset m_device = PreviewDevicePreset::iPhone6_9;
    bool m_hasKey = false;
    std::optional<QString> m_aiTask;
    std::optional<QString> m_aiError;
    Toast m_importToast;
    Toast m_exportToast;
    QStringList m_lastExportPaths;
    std::optional<QString> m_exportError;
};
