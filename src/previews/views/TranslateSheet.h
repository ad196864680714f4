#pragma once

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AppRecord;
class BusySpinner;
class ErrorLine;
class ModelContext;
class PanelTranslationRun;
class PanelTranslationRuns;
class PreviewAIService;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SheetWork;
class SymbolLabel;
class SymbolTextLabel;
class TintedPanel;

// Copies the source locale's panels into the ticked locales of the app with translated captions (a presented
// sheet). The run is kept by the app's run holder, so that a sheet opened while it goes on shows it and a second
// cannot start. Close, Escape and the window's close stop the run the sheet started (ui/content/SheetWork.h): the
// request under way is aborted and nothing more is written, the locales already written staying as they are. The
// sheet ends only through `completed`, with the locale to open (empty: none); Close and Escape give none, and
// opening a translated locale leaves the run to go on.
class TranslateSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TranslateSheet)
public:
    TranslateSheet(AppRecord* app, QString sourceLocale, ModelContext& context,
                   std::shared_ptr<PreviewAIService> service, QString model, PanelTranslationRuns& runs,
                   QWidget* parent = nullptr);
    ~TranslateSheet() override;

    bool isRunning() const;
    const QSet<QString>& selectedTargets() const { return m_selected; }
    const QMap<QString, QString>& perLocaleErrors() const { return m_errors; }
    const QSet<QString>& completedLocales() const { return m_completed; }

    void reject() override;

signals:
    void completed(const QString& openLocale);

private:
    struct Row {
        QString code;
        QCheckBox* toggle = nullptr;
        QLabel* hasPanels = nullptr;
        SymbolLabel* mark = nullptr;
    };
    QWidget* buildTargets();
    QWidget* buildErrors();
    void addRow(const QString& code);
    void setSelected(const QString& code, bool on);
    void startRun();
    void attach(const std::shared_ptr<PanelTranslationRun>& run);
    void finishLocale(const QString& code, const std::optional<QString>& error);
    void end(const QString& openLocale);
    qsizetype sourcePanelCount() const;
    QSet<QString> localesWithPanels() const;
    void render();
    void renderErrors();

    AppRecord* m_app;
    QString m_appAscId;
    QString m_sourceLocale;
    ModelContext& m_context;
    std::shared_ptr<PreviewAIService> m_service;
    QString m_model;
    PanelTranslationRuns& m_runs;
    std::shared_ptr<PanelTranslationRun> m_run;
    bool m_ended = false;
    SheetWork* m_work = nullptr;

    QStringList m_available;
    QSet<QString> m_selected;
    bool m_overwrite = true;
    QMap<QString, QString> m_errors;
    QSet<QString> m_completed;

    QLabel* m_explanation = nullptr;
    TintedPanel* m_badge = nullptr;
    SymbolTextLabel* m_badgeText = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<Row> m_rows;
    QCheckBox* m_overwriteToggle = nullptr;
    QWidget* m_progressRow = nullptr;
    QLabel* m_progressText = nullptr;
    QWidget* m_errorBlock = nullptr;
    QLabel* m_errorHeader = nullptr;
    ErrorLine* m_errorLines = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_translateButton = nullptr;
    BusySpinner* m_translateSpinner = nullptr;
};
