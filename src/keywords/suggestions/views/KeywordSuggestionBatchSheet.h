#pragma once

#include "keywords/engine/KeywordSuggestionBatchService.h"
#include "model/records/KeywordTarget.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class CandidateFooter;
class ErrorLine;
class ModelContext;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class SuggestionAutoFindPane;
class SuggestionBatchHolder;
class SuggestionManualPane;

// Suggestion batches for one app: the titles of the apps ranking for its tracked terms, mined into candidate
// keywords. "Manual review" lists one batch to tick and add; "Auto-research" scans the candidates and streams in
// those whose class reaches a minimum, to be added with their scores.
//
// Only auto-find keeps a handle: Cancel and closing the sheet cancel it. A manual batch runs to its end after the
// sheet closes; its task keeps the service alive and reaches the sheet only while the sheet exists.
class KeywordSuggestionBatchSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordSuggestionBatchSheet)
public:
    enum class Mode { manual, autoResearch };
    enum class Scope { allKeywords, favoritesOnly };

    KeywordSuggestionBatchSheet(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);
    ~KeywordSuggestionBatchSheet() override;

    KeywordSuggestionBatchService* service() const;
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    Scope scope() const { return m_scope; }
    void setScope(Scope scope);
    const QString& country() const { return m_country; }
    void setCountry(const QString& country);
    const QSet<QString>& selected() const { return m_selected; }
    void setSelected(const QSet<QString>& selected);
    KeywordTarget minTarget() const { return m_minTarget; }
    int targetCount() const { return m_targetCount; }
    bool hasLoaded() const { return m_hasLoaded; }
    const std::optional<QString>& addResultMessage() const { return m_addResultMessage; }
    std::optional<qint64> autoTrackId() const { return m_autoTrackId; }
    const std::optional<QString>& autoTrackIdError() const { return m_autoTrackIdError; }
    bool isBusy() const;
    bool isAutoRunning() const;
    // The text of the main area's progress or status line as shown (manual or auto).
    QString progressText() const;

    void fetchSuggestions();
    void startAutoFind();
    void cancelAutoFind();
    void selectAll();
    void clearSelection();
    void addSelected();
    void addAccepted();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    struct AutoRun;

    void buildLayout();
    QWidget* buildControls();
    QWidget* buildFooter();
    void loadDefaults();
    void fillCountryPicker();
    void selectionEdited(const QSet<QString>& selected);
    void inputsChanged();
    void render();
    void renderFooter();
    QCoro::Task<> runManual();
    QCoro::Task<> runAutoFind(std::shared_ptr<AutoRun> run);

    AppRecord& m_app;
    ModelContext& m_context;
    SuggestionBatchHolder* m_holder;
    Mode m_mode = Mode::manual;
    Scope m_scope = Scope::allKeywords;
    QString m_country = QStringLiteral("us");
    QSet<QString> m_selected;
    bool m_hasLoaded = false;
    KeywordTarget m_minTarget = KeywordTarget::goodTarget;
    int m_targetCount = 10;
    std::shared_ptr<AutoRun> m_autoTask;
    std::optional<qint64> m_autoTrackId;
    std::optional<QString> m_autoTrackIdError;
    std::optional<QString> m_addResultMessage;

    QLabel* m_subtitle = nullptr;
    QPushButton* m_manualSegment = nullptr;
    QPushButton* m_autoSegment = nullptr;
    QComboBox* m_scopePicker = nullptr;
    QComboBox* m_countryPicker = nullptr;
    QWidget* m_countryItem = nullptr;
    QPushButton* m_actionButton = nullptr;
    QWidget* m_autoControls = nullptr;
    QComboBox* m_targetPicker = nullptr;
    QSpinBox* m_targetStepper = nullptr;
    ErrorLine* m_trackIdErrorLabel = nullptr;
    QStackedWidget* m_mainStack = nullptr;
    SuggestionManualPane* m_manualPane = nullptr;
    SuggestionAutoFindPane* m_autoPane = nullptr;
    CandidateFooter* m_footer = nullptr;
};
