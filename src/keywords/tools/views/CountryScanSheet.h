#pragma once

#include "keywords/tools/CountryScan.h"

#include <QDialog>
#include <QHash>
#include <QSet>

#include <memory>

class AppRecord;
class ErrorLine;
class ModelContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class ScanHolder;
class SheetWork;

// Clones the app's tracked keywords into other storefronts and scans them there, in one stoppable run. The
// sheet picks the seeds (favourites or every keyword) and the countries, and starts a CountryScanRun on the
// app's scan service. Stop ends the run after the pair under way; "Cancel & close", Escape and the window's close
// end it at once (ui/content/SheetWork.h) and close the sheet: the pair under way is abandoned and nothing is
// stored for it, the pairs scanned before keeping their results. A run that scans every pair closes the sheet; a
// stopped or failed one leaves it open.
class CountryScanSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(CountryScanSheet)
public:
    CountryScanSheet(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);
    ~CountryScanSheet() override;

    countryscan::Scope scope() const { return m_scope; }
    void setScope(countryscan::Scope scope);
    const QSet<QString>& selectedCountries() const { return m_selected; }
    void setSelectedCountries(QSet<QString> codes);
    QString summaryText() const;
    // The current or last run; null before the first.
    CountryScanRun* run() const { return m_run.get(); }
    bool isRunning() const;

    // "Clone & scan": nothing without a service, a selection or a seed, or while a run goes on.
    void cloneAndScan();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void prepare();
    void togglePreset(const countryscan::Preset& preset);
    void refresh();
    void refreshRun();

    AppRecord& m_app;
    ModelContext& m_context;
    ScanHolder* m_scanHolder;
    countryscan::Scope m_scope = countryscan::Scope::favoritesOnly;
    QSet<QString> m_selected;
    std::shared_ptr<CountryScanRun> m_run;
    SheetWork* m_work;

    QComboBox* m_scopePicker = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_none = nullptr;
    QList<std::pair<QPushButton*, const countryscan::Preset*>> m_presetButtons;
    QHash<QString, QCheckBox*> m_boxes;
    QProgressBar* m_progress = nullptr;
    QLabel* m_caption = nullptr;
    ErrorLine* m_error = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_start = nullptr;
};
