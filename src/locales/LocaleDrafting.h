#pragma once

#include "locales/LocaleCreationPhase.h"
#include "platform/http/Cancel.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AIService;
class AppRecord;
class ModelContext;

// The drafting stage both locale-creation services share: translate() prepares one draft per new locale, written
// by the model from a source locale of the app (or, with none, the app's name as title and nothing else), and
// publishes them with the per-locale translation failures as ReadyForReview; retranslate() asks again for some
// locales and merges the answers into the drafts under review. An app deleted while the model is asked ends the
// run ("This app no longer exists.").
//
// `Service` derives from it (and from QObject and std::enable_shared_from_this) and supplies what differs by
// store, reachable as a friend:
//   static std::optional<Draft> sourceDraft(const std::optional<QString>& locale, const AppRecord& app);
//   static std::optional<QString> draftingRefusal(const AppRecord& app);  // why the app cannot be drafted for
//   static Draft namedDraft(const AppRecord& app);                        // the draft of a run without a source
//   static QCoro::Task<LocalizationResult<Draft>> localize(AIService& ai, Draft source, QString sourceLocale,
//       QStringList targets, AppRecord* app, QString model, double temperature,
//       std::function<void(const QString&)> onProgress, http::Cancel cancel);  // the store's AI translation
//   signal phaseChanged().
// Defined for the two services in LocaleDrafting.cpp.
template <typename Service, typename Draft>
class LocaleDrafting {
public:
    using Phase = localecreation::Phase<Draft>;

    const Phase& phase() const { return m_phase; }

    // `targets` in the order they are translated (the sheet passes them sorted); no source locale (or one the app
    // does not have): no model request.
    QCoro::Task<> translate(QStringList targets, AppRecord* app, std::optional<QString> sourceLocale, QString model);
    QCoro::Task<> retranslate(QStringList targets, QMap<QString, Draft> drafts, QMap<QString, QString> errors,
                              AppRecord* app, QString sourceLocale, QString model);
    // Ends the translation under way at once (its request is aborted) and goes back to Idle: nothing is left to
    // review. A creation is never stopped (only a quit ends one). Nothing when no translation runs.
    void cancelDrafting();

protected:
    // Without an AI service, builds one over a new OpenRouter client on the shared network (the key read from
    // the secret store at each request) and the same context.
    LocaleDrafting(ModelContext& context, std::shared_ptr<AIService> ai);
    ~LocaleDrafting();
    LocaleDrafting(const LocaleDrafting&) = delete;
    LocaleDrafting& operator=(const LocaleDrafting&) = delete;

    // "This app no longer exists."
    static QString appGone();
    void setPhase(Phase phase);

    ModelContext& m_context;
    std::shared_ptr<AIService> m_ai;

private:
    QCoro::Task<LocalizationResult<Draft>> translated(Draft source, QString sourceLocale, QStringList targets,
                                                      AppRecord* app, QString model);

    Phase m_phase = localecreation::Idle{};
    http::Cancel m_drafting;  // the translation under way's
};
