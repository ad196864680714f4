#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class AppRecord;
class BulkLocalizeService;
class BusySpinner;
class QLabel;
class QMessageBox;
class QPushButton;

// "Localize from primary": the bar above all locales that fills every other locale's empty App Store texts by
// translating the primary listing. It shows how many locales have empty texts (following every edit), asks
// first from five locales on, shows the run's progress and leaves its outcome, in the error style when some
// locale failed. While its run goes, Stop ends it after the locale under way. Without an OpenRouter key it offers "Connect AI" instead, which asks for the settings.
class BulkLocalizeBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(BulkLocalizeBar)
public:
    BulkLocalizeBar(AppRecord& app, std::shared_ptr<BulkLocalizeService> service, bool hasKey,
                    QWidget* parent = nullptr);
    ~BulkLocalizeBar() override;

    void setHasKey(bool hasKey);
    // The main button's action: starts at once under five targets, else asks.
    void start();
    QMessageBox* confirmation() const;

signals:
    // "Connect AI": the settings' credentials tab should open.
    void connectRequested();

private:
    void runNow();
    void refresh();
    bool isRunning() const;

    AppRecord& m_app;
    std::shared_ptr<BulkLocalizeService> m_service;
    bool m_hasKey;
    QLabel* m_status;
    QLabel* m_result;
    BusySpinner* m_spinner;
    QPushButton* m_connect;
    QPushButton* m_translate;
    QPushButton* m_stop;
    QPointer<QMessageBox> m_confirmation;
};
