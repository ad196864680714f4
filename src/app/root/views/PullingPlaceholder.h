#pragma once

#include "nav/SyncStatus.h"

#include <QWidget>

class BusySpinner;
class QLabel;
class QProgressBar;

// The detail column while the first pull runs: a bar once apps are being pulled with a known count, a
// spinner before that, and what is happening in words. Redrawn with every change of the pull.
class PullingPlaceholder : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PullingPlaceholder)
public:
    explicit PullingPlaceholder(const SyncStatus& status, QWidget* parent = nullptr);

    void render(const SyncStatus& status);

private:
    QProgressBar* m_bar;
    BusySpinner* m_spinner;
    QLabel* m_title;
    QLabel* m_detail;
};
