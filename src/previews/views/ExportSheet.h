#pragma once

#include "previews/PreviewDevicePreset.h"
#include "previews/PreviewExporter.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

class BusySpinner;
class PreviewSlot;
class QCheckBox;
class QLabel;
class QPushButton;

// Picks the device classes, then a folder, and exports the given panels there (a presented sheet). It
// reports through exported, stopped or failed and never closes itself after an export. Cancel and Escape close
// it; while an export runs it takes no other input, and Cancel, Escape or closing the window stop the export
// after the file it is writing. A quit waits a while for the export to finish (platform/system/QuitWindDown.h).
// When it cannot wait longer it stops the export, and the sheet closes with the program.
class ExportSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(ExportSheet)
public:
    ExportSheet(QList<PreviewSlot*> panels, QWidget* parent = nullptr);
    // Taken down by its owner mid-export (the workspace closing), it asks the export to stop.
    ~ExportSheet() override;

    bool isExporting() const { return m_exporting; }

signals:
    // `withoutScreenshot`: the files of `paths` written without their panel's screenshot (it did not draw).
    void exported(const QStringList& paths, const QList<previewexporter::WithoutScreenshot>& withoutScreenshot);
    // Cancelled during the export: the files written before it stopped, in `folder`.
    void stopped(const QStringList& paths, const QString& folder,
                 const QList<previewexporter::WithoutScreenshot>& withoutScreenshot);
    void failed(const QString& text);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildDevices();
    // Opens the folder chooser (window-modal over the sheet); the export starts once a folder is chosen.
    void startExport();
    void exportInto(const QString& folder);
    QCoro::Task<> runExport(QString folder);
    void render();

    QList<PreviewSlot*> m_panels;
    QSet<PreviewDevicePreset> m_selected;
    bool m_exporting = false;
    bool m_stoppedByQuit = false;
    previewexporter::StopFlag m_stop;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_noneButton = nullptr;
    QList<QCheckBox*> m_toggles;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    BusySpinner* m_spinner = nullptr;
};
