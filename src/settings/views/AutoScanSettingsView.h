#pragma once

#include "settings/AutoScanSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QShowEvent;
class SymbolTextLabel;

// The Auto-scan tab: the switch and the hour of the daily scan of favourite keywords, with the lines that
// estimate the next run and show the last one. Each change is stored at once; there is no Save button. Each
// time the tab comes on screen it loads the stored values (creating the settings record when there is none).
class AutoScanSettingsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AutoScanSettingsView)
public:
    explicit AutoScanSettingsView(ModelContext& context, AutoScanSettings::Environment environment = {},
                                  QWidget* parent = nullptr);

    AutoScanSettings& settings() const { return *m_settings; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildInfoPanel();
    QWidget* buildHourRow();
    void render();

    AutoScanSettings* m_settings;
    QCheckBox* m_switch;
    QComboBox* m_hourPicker = nullptr;
    SymbolTextLabel* m_nextRun;
    SymbolTextLabel* m_lastScan;
};
