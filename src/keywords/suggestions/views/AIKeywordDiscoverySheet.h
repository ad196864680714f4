#pragma once

#include "model/records/KeywordTarget.h"
#include "ui/content/AsksBeforeClosing.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AIDiscoveryHolder;
class AIKeywordDiscoveryService;
class AppRecord;
class CandidateFooter;
class DiscoveryCandidateModel;
class DiscoveryResultsView;
class ErrorLine;
class ModelContext;
class ModelPicker;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace http {
class CancelToken;
}

// AI keyword discovery for one app: pick a listing language (which fixes the storefront), a model, the ideas per
// round and a minimum target, then Discover runs the service's loop until Stop, the model's ideas run out or an
// error. Scored terms stream into "Top picks" and "Alternatives", best opportunity first; ticked terms are
// added as tracked keywords of the storefront with their first metrics.
//
// Every showing starts a fresh session. Discover stays disabled from its press until the run ends (the app's
// track id look-up included), so one service never runs two loops. Stop, Close and a discarded session cancel the
// run through its token, which aborts the request under way (the look-up, the model's call or a search); the run
// keeps its service alive and reaches the sheet only while the sheet exists. While the session has candidates or
// ticks, closing asks first (ui/content/AsksBeforeClosing.h).
class AIKeywordDiscoverySheet : public QDialog, public AsksBeforeClosing {
    Q_OBJECT
    Q_DISABLE_COPY(AIKeywordDiscoverySheet)
public:
    AIKeywordDiscoverySheet(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);
    ~AIKeywordDiscoverySheet() override;

    AIKeywordDiscoveryService* service() const;
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& model() const { return m_model; }
    QString effectiveModel() const;
    const QSet<QString>& selected() const { return m_selected; }
    void setSelected(const QSet<QString>& selected);
    const std::optional<QString>& addResultMessage() const { return m_addResultMessage; }
    std::optional<qint64> trackId() const { return m_trackId; }
    bool isRunning() const;
    bool isDiscoveryPending() const { return m_pending; }
    bool hasUnsavedWork() const;
    QString discardMessage() const;
    // The status line as shown.
    QString statusText() const;
    DiscoveryCandidateModel& topPicks() const { return *m_topModel; }
    DiscoveryCandidateModel& alternatives() const { return *m_altModel; }

    void startDiscovery();
    void cancelDiscovery();
    void clearSession();
    void closeSheet();
    void addSelectedPicks();

    bool asksBeforeClosing() const override;
    QDialog* closingQuestion() const override;
    void closeWithoutAsking() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void buildLayout();
    QWidget* buildKeyBanner();
    QWidget* buildControls();
    QWidget* buildResults();
    QWidget* buildFooter();
    void refreshKey();
    void followService();
    void render();
    void renderStatus();
    void renderFooter();
    void selectionEdited(const QSet<QString>& selected);
    void confirmDiscard();
    QCoro::Task<> runDiscovery();

    AppRecord& m_app;
    ModelContext& m_context;
    AIDiscoveryHolder* m_holder;
    QString m_locale;
    int m_ideaCount = 20;
    KeywordTarget m_minTarget = KeywordTarget::goodTarget;
    QString m_model;
    QSet<QString> m_selected;
    std::optional<qint64> m_trackId;
    std::optional<QString> m_trackIdError;
    bool m_hasOpenRouterKey = false;
    std::optional<QString> m_addResultMessage;
    bool m_pending = false;
    bool m_holdingRunFocus = false;  // the sheet holds the focus while the Discover/Stop button is off
    bool m_discarding = false;
    std::shared_ptr<http::CancelToken> m_token;  // the current run's cancellation

    QWidget* m_keyBanner = nullptr;
    QComboBox* m_languagePicker = nullptr;
    QLabel* m_storefront = nullptr;
    ModelPicker* m_modelPicker = nullptr;
    QPushButton* m_discoverButton = nullptr;
    QSpinBox* m_ideaStepper = nullptr;
    QComboBox* m_targetPicker = nullptr;
    ErrorLine* m_trackIdErrorLabel = nullptr;
    QWidget* m_asking = nullptr;
    QLabel* m_askingText = nullptr;
    QWidget* m_scanning = nullptr;
    QLabel* m_scanningText = nullptr;
    ErrorLine* m_statusLabel = nullptr;
    ErrorLine* m_lastScanError = nullptr;
    DiscoveryResultsView* m_results = nullptr;
    DiscoveryCandidateModel* m_topModel = nullptr;
    DiscoveryCandidateModel* m_altModel = nullptr;
    CandidateFooter* m_footer = nullptr;
    QPushButton* m_clearSessionButton = nullptr;
    // The question while it is open: it deletes itself once answered, and Close must ask again after "Keep open".
    QPointer<QMessageBox> m_discardBox;
};
