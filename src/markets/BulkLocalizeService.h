#pragma once

#include "ai/core/ListingDraft.h"
#include "platform/http/Cancel.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AIService;
class AppRecord;
class ModelContext;

// Fills the empty App Store texts of an app's other locales with translations of its primary listing, one
// request per locale in turn through the AI service, until the last or until Stop, which aborts the request
// under way and leaves its locale as it was. Each locale's texts are written the moment its
// translation arrives (under the app's run gate), and only into texts that are empty at that moment: what the
// user typed during the run stays, and a closed window or a later failure loses nothing already translated.
// One run per app in the whole program (BulkLocalizeRuns). A text stored longer than its budget is named in the
// result line, in the warning style when nothing failed.
//
// Held by the markets workspace as a std::shared_ptr; a run keeps the service alive, so it ends and writes its
// results even when the workspace goes away. Main thread only.
class BulkLocalizeService : public QObject, public std::enable_shared_from_this<BulkLocalizeService> {
    Q_OBJECT
    Q_DISABLE_COPY(BulkLocalizeService)
public:
    struct State {
        bool running = false;
        std::optional<QString> result;     // the last finished run's line
        bool resultIsFailure = false;      // some target failed: the line reads as an error
        bool resultIsWarning = false;      // nothing failed, but a text was stored over its budget
        QMap<QString, QString> failures;   // per locale code, of the last finished run
        std::optional<QString> progress;   // none until the first target starts
        int total = 0;
        int done = 0;                      // targets started so far
        bool stopping = false;             // Stop was asked; the request under way is being aborted

        bool operator==(const State&) const = default;
    };

    BulkLocalizeService(std::shared_ptr<AIService> ai, ModelContext& context, QObject* parent = nullptr);
    ~BulkLocalizeService() override;

    const State& state() const { return m_state; }
    AIService* ai() const { return m_ai.get(); }

    // The run over the app's targets as they are now. False when it does not start: no primary locale, no
    // target, or a run already under way on the app; nothing changes then.
    QCoro::Task<bool> run(AppRecord* app);
    // Ends the run at once: the request under way is aborted and its target left as it was; no later target is
    // asked for. What was translated before stays written. Nothing when no run is under way.
    void stop();

signals:
    void stateChanged();

private:
    void setState(State state);
    void reportProgress(const QString& code);
    QCoro::Task<> keep(AppRecord* app, QString code, ListingDraft translation, ListingDraft source);

    std::shared_ptr<AIService> m_ai;
    ModelContext& m_context;
    State m_state;
    int m_filled = 0;
    bool m_stopRequested = false;
    http::Cancel m_cancel;  // the run's; Stop cancels it
    QMap<QString, QString> m_emptyAnswers;
    QStringList m_overBudget;  // "de-DE description", one per text stored over its budget
};
