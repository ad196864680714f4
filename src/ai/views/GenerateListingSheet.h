#pragma once

#include "ai/core/ListingDraft.h"
#include "platform/http/Cancel.h"
#include "model/records/AIField.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AIHolder;
class AIService;
class AppRecord;
class Banner;
class ErrorLine;
class ListingDraftReview;
class Localization;
class ModelContext;
class ModelPicker;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TintedPanel;

// Drafts all six App Store texts of one locale in one AI request (AIService::draftListing), shows them against
// their budgets with a tick each; Apply has the service write the ticked ones into the locale as unpushed edits
// and log one aiBatch event. The user picks the locale, may name another model for this run only and may add a
// steering text.
//
// Without an OpenRouter key the sheet shows how to add one and follows "Quorvix.credentialsDidUpdate". A run
// keeps its service alive and reaches the sheet only while it exists; closing the sheet aborts the request
// under way, and nothing of the run is kept. Apply when the locale has gone meanwhile writes nothing and keeps
// the sheet open with the reason.
class GenerateListingSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(GenerateListingSheet)
public:
    GenerateListingSheet(AppRecord& app, std::optional<QString> initialLocale, ModelContext& context,
                         QWidget* parent = nullptr);
    ~GenerateListingSheet() override;

    AIService* service() const;
    const QString& selectedLocale() const { return m_selectedLocale; }
    void setSelectedLocale(const QString& locale);
    const QString& model() const { return m_model; }
    void setModel(const QString& model);
    const QString& perRunBrief() const { return m_perRunBrief; }
    bool isRunning() const { return m_running; }
    const std::optional<ListingDraft>& draft() const { return m_draft; }
    const QString& draftLocale() const { return m_draftLocale; }
    bool isTicked(AIField field) const { return m_apply.value(field, true); }
    void setTicked(AIField field, bool ticked);
    int applyCount() const;
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool hasOpenRouterKey() const { return m_hasOpenRouterKey; }
    QString defaultModel() const;
    QString effectiveModel() const;
    bool isModelOverridden() const;
    Localization* currentLocalization() const;

    // Starts a run (Generate, Regenerate) and returns; nothing without a service or a locale, or while one runs.
    void generate();
    // Has the service write the ticked fields of the shown draft and log the event; false (with the reason
    // shown) when the locale is gone, and then nothing is written.
    bool applyCheckedFields();
    void discardDraft();
    void openCredentialsSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildLayout();
    QWidget* buildHeader();
    QWidget* buildNoKey();
    QWidget* buildRunning();
    QWidget* buildForm();
    QWidget* buildFooter();
    void refreshKey();
    void fillLocalePicker();
    void render();
    void renderForm();
    void renderReview();
    void renderFooter();
    QCoro::Task<> run();

    AppRecord& m_app;
    std::optional<QString> m_initialLocale;
    ModelContext& m_context;
    AIHolder* m_holder;
    QString m_selectedLocale;
    QString m_perRunBrief;
    bool m_running = false;
    std::optional<ListingDraft> m_draft;
    QString m_draftLocale;
    QMap<AIField, bool> m_apply;
    std::optional<QString> m_errorMessage;
    bool m_hasOpenRouterKey = false;
    QString m_model;
    bool m_closed = false;
    http::Cancel m_runCancel;  // the running draft's; closing cancels it

    QLabel* m_modelLine = nullptr;
    QWidget* m_overrideBadge = nullptr;
    QWidget* m_noKey = nullptr;
    QWidget* m_runningPage = nullptr;
    QLabel* m_runningText = nullptr;
    ListingDraftReview* m_review = nullptr;
    QWidget* m_reviewNote = nullptr;
    QWidget* m_form = nullptr;
    QWidget* m_briefBox = nullptr;
    QLabel* m_briefText = nullptr;
    QWidget* m_briefMissing = nullptr;
    QWidget* m_recommended = nullptr;
    QComboBox* m_localePicker = nullptr;
    ModelPicker* m_modelPicker = nullptr;
    QPushButton* m_resetModel = nullptr;
    Banner* m_formNote = nullptr;
    QLabel* m_steerCount = nullptr;
    QPlainTextEdit* m_steer = nullptr;
    TintedPanel* m_errorBox = nullptr;
    ErrorLine* m_errorText = nullptr;
    QPushButton* m_discard = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_primary = nullptr;
};
