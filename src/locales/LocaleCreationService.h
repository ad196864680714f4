#pragma once

#include "ai/core/ListingDraft.h"
#include "clients/asc/ASCClient.h"
#include "locales/LocaleCreationPhase.h"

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

using LocaleCreationPhase = localecreation::Phase<ListingDraft>;

// Adds locales to an App Store app's listing in two stages that the user's review separates:
// - translate() prepares one draft per new locale, written by the model from a source locale of the app (or,
//   with none, the app's name as title and nothing else) and publishes them, with the per-locale translation
//   failures, as ReadyForReview; retranslate() asks again for some locales and merges the answers into the
//   drafts under review.
// - create() creates each reviewed locale in App Store Connect (app-info localization, then version
//   localization; an existing one is adopted), keeps one local Localization per locale, already in step with
//   the store, and logs one localeCreate event. Locales that fail return to the review, and so does a locale
//   the app already has (a pull brought it meanwhile): its row is the user's and is left as it is.
//
// Operations report only through `phase`. Main thread only. When the service is owned by a std::shared_ptr a
// run keeps it alive to its end, so a run goes on when the sheet that started it closes. create() holds the
// app's run gate from its first request to its last record; records are looked at again after every wait, and
// an app deleted meanwhile ends the run ("This app no longer exists.").
//
// Why here and not in sync/: the service stands on the AI core's translation, and sync/ sits below the
// features in the layer order.
class LocaleCreationService : public QObject, public std::enable_shared_from_this<LocaleCreationService> {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleCreationService)
public:
    using Phase = LocaleCreationPhase;

    // Without an AI service, builds one over a new OpenRouter client on the shared network (the key read from
    // the secret store at each request) and the same context.
    LocaleCreationService(ModelContext& context, ASCClient client, std::shared_ptr<AIService> ai = nullptr,
                          QObject* parent = nullptr);
    ~LocaleCreationService() override;

    const Phase& phase() const { return m_phase; }

    // `targets` in the order they are translated (the sheet passes them sorted); no source locale (or one the app
    // does not have): no model request.
    QCoro::Task<> translate(QStringList targets, AppRecord* app, std::optional<QString> sourceLocale, QString model);
    QCoro::Task<> retranslate(QStringList targets, QMap<QString, ListingDraft> drafts, QMap<QString, QString> errors,
                              AppRecord* app, QString sourceLocale, QString model);
    // One locale per draft, in code-point order of the codes.
    QCoro::Task<> create(QMap<QString, ListingDraft> drafts, AppRecord* app);

    // The six texts of the app's localization of `locale`, unchanged; nothing without a locale or such a
    // localization.
    static std::optional<ListingDraft> sourceDraft(const std::optional<QString>& locale, const AppRecord& app);

signals:
    void phaseChanged();

private:
    QCoro::Task<LocalizationResult<ListingDraft>> translated(ListingDraft source, QString sourceLocale,
                                                             QStringList targets, AppRecord* app, QString model);
    // Why nothing more is done for the locale (the app was deleted while a request was under way, or it already
    // has the locale as the user's own row); nothing when it was created. Throws the client's or the store's error.
    QCoro::Task<std::optional<QString>> createLocale(QString locale, ListingDraft draft, AppRecord* app,
                                                     QString appInfoId, QString versionId);
    void recordEvent(const AppRecord& app, const QStringList& added, const QStringList& failed);
    void setPhase(Phase phase);

    ModelContext& m_context;
    ASCClient m_client;
    std::shared_ptr<AIService> m_ai;
    Phase m_phase = localecreation::Idle{};
};
