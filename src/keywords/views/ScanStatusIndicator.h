#pragma once

#include "keywords/engine/KeywordScanPhase.h"

#include <QString>
#include <QWidget>

class ElidedLabel;
class QProgressBar;
class QPushButton;
class ScanHolder;
class SymbolTextLabel;

// The state of the app's keyword scan, at the end of the filter bar: nothing before a run; a progress bar and
// "Scanning '…' d/t" while one runs; the app-level error in red; "Scanned n" in green; "Scanned n · k failed"
// in orange with the failures as its tooltip and Retry. It follows the holder's service, which outlives the
// screen, so a screen built again mid-run shows the run. It never changes the phase itself.
class ScanStatusIndicator : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ScanStatusIndicator)
public:
    explicit ScanStatusIndicator(ScanHolder& holder, QWidget* parent = nullptr);

    enum class Shown { nothing, progress, error, scanned, failures };
    Shown shown() const { return m_shown; }
    // The text the indicator shows now (the progress line or the label), empty when it shows nothing.
    QString text() const;
    QString toolTipText() const;
    QPushButton* retryButton() const { return m_retry; }

    // The texts of a phase, for the indicator and its tests.
    static QString progressText(const KeywordScanPhase::Running& running);
    static QString progressToolTip(const KeywordScanPhase::Running& running);
    // "Waiting for another scan of this app…", alone, while another scan holds the app.
    static QString waitingText();
    static QString doneText(const KeywordScanPhase::Done& done);

signals:
    // Retry was clicked: re-scan the keywords that failed in the last run.
    void retryRequested();
    // The indicator's width may have changed.
    void contentChanged();

private:
    void refresh();

    ScanHolder& m_holder;
    Shown m_shown = Shown::nothing;
    QProgressBar* m_progress;
    ElidedLabel* m_progressText;
    SymbolTextLabel* m_label;
    QPushButton* m_retry;
};
