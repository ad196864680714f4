#pragma once

#include "ai/core/ListingDraft.h"
#include "clients/asc/ASCClient.h"
#include "locales/LocaleCreationPhase.h"
#include "locales/LocaleDrafting.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AIService;
class AppRecord;
class ModelContext;
class WorkStop;

using LocaleCreationPhase = localecreation::Phase<ListingDraft>;

// Adds locales to an App Store app's listing in two stages that the user's review separates:
// - translate() and retranslate() (LocaleDrafting) prepare the drafts of the six App Store texts for review; an
//   app without the editable app info and version ids is refused before any request.
// - create() creates each reviewed locale in App Store Connect (app-info localization, then version
//   localization; an existing one is adopted), keeps one local Localization per locale, already in step with
//   the store, and logs one localeCreate event. Locales that fail return to the review, and so does a locale
//   the app already has (a pull brought it meanwhile): its row is the user's and is left as it is. A quit, or the
//   run's stop (its sheet cancelled), ends the run after the request under way; the locales it did not get to
//   return to the review, not as failures, and one whose name App Store Connect had already taken returns with a
//   message that says so.
//
// Operations report only through `phase`. Main thread only. When the service is owned by a std::shared_ptr a
// run keeps it alive to its end. create() holds the app's run gate from its first request to its last record;
// records are looked at again after every wait, and an app deleted meanwhile ends the run ("This app no longer
// exists.").
//
// Why here and not in sync/: the service stands on the AI core's translation, and sync/ sits below the
// features in the layer order.
class LocaleCreationService : public QObject,
                              public LocaleDrafting<LocaleCreationService, ListingDraft>,
                              public std::enable_shared_from_this<LocaleCreationService> {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleCreationService)
public:
    using Phase = LocaleCreationPhase;

    // Without an AI service, builds one over a new OpenRouter client on the shared network (the key read from
    // the secret store at each request) and the same context.
    LocaleCreationService(ModelContext& context, ASCClient client, std::shared_ptr<AIService> ai = nullptr,
                          QObject* parent = nullptr);
    ~LocaleCreationService() override;

    // One locale per draft, in code-point order of the codes.
    // A stopped `stop` ends the run as a quit does.
    QCoro::Task<> create(QMap<QString, ListingDraft> drafts, AppRecord* app, std::shared_ptr<WorkStop> stop = nullptr);

    // The six texts of the app's localization of `locale`, unchanged; nothing without a locale or such a
    // localization.
    static std::optional<ListingDraft> sourceDraft(const std::optional<QString>& locale, const AppRecord& app);

signals:
    void phaseChanged();

private:
    friend class LocaleDrafting<LocaleCreationService, ListingDraft>;
    static std::optional<QString> draftingRefusal(const AppRecord& app);
    static ListingDraft namedDraft(const AppRecord& app);
    static QCoro::Task<LocalizationResult<ListingDraft>> localize(AIService& ai, ListingDraft source,
                                                                  QString sourceLocale, QStringList targets,
                                                                  AppRecord* app, QString model, double temperature,
                                                                  std::function<void(const QString&)> onProgress,
                                                                  http::Cancel cancel);
    // Why nothing more is done for the locale (the app was deleted while a request was under way, or it already
    // has the locale as the user's own row); nothing when it was created. Throws the client's or the store's error.
    // `infoCreated` is set once App Store Connect has answered the first of the locale's two requests.
    QCoro::Task<std::optional<QString>> createLocale(ASCClient client, QString locale, ListingDraft draft,
                                                     AppRecord* app, QString appInfoId, QString versionId,
                                                     bool& infoCreated);
    void recordEvent(const AppRecord& app, const QStringList& added, const QStringList& failed);
    // Locales whose request went out and whose answer never came; saves nothing.
    void recordNotKnown(const AppRecord& app, const QStringList& locales);

    ASCClient m_client;
};
