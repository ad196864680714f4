#pragma once

#include "ai/core/PlayListingDraft.h"
#include "clients/play/PlayClient.h"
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
class Localization;
class ModelContext;
class WorkStop;

using PlayLocaleCreationPhase = localecreation::Phase<PlayListingDraft>;

// Adds store-listing languages to a Google Play app, in the same two stages as the App Store's locale creation:
// translate() and retranslate() (LocaleDrafting) prepare drafts of the four Google Play texts for review, for a
// Google Play app only; create() sends every
// reviewed draft in one edit, all or nothing, writes what Google Play echoes back into the app's localizations
// (one row per language; only a row left by a failed save is taken up) marked synced, and logs one localeCreate
// event. A failed edit changes nothing, in the store or here. A language the app already has (a pull brought
// it meanwhile) is not sent and its row is left as it is; if it arrives while the edit runs, its row is still
// left as it is. Either way the language returns to the review with a message naming it. A quit, or the run's stop
// (its sheet cancelled), ends the edit as a failure does, and every draft returns to the review; a commit already
// sent is awaited and what Google Play published is recorded.
//
// Operations report only through `phase`. Main thread only. When the service is owned by a std::shared_ptr a
// run keeps it alive to its end. create() holds the app's run gate from its edit to its records; an app deleted
// while a run waits gets no records.
class PlayLocaleCreationService : public QObject,
                                  public LocaleDrafting<PlayLocaleCreationService, PlayListingDraft>,
                                  public std::enable_shared_from_this<PlayLocaleCreationService> {
    Q_OBJECT
    Q_DISABLE_COPY(PlayLocaleCreationService)
public:
    using Phase = PlayLocaleCreationPhase;

    // Without an AI service, builds one over a new OpenRouter client on the shared network and the same context.
    PlayLocaleCreationService(ModelContext& context, PlayClient client, std::shared_ptr<AIService> ai = nullptr,
                              QObject* parent = nullptr);
    ~PlayLocaleCreationService() override;

    QCoro::Task<> create(QMap<QString, PlayListingDraft> drafts, AppRecord* app,
                         std::shared_ptr<WorkStop> stop = nullptr);

    // The app's localization of `locale` as Google Play texts (an empty full description falls back to the App
    // Store description); nothing without a locale or such a localization.
    static std::optional<PlayListingDraft> sourceDraft(const std::optional<QString>& locale, const AppRecord& app);

signals:
    void phaseChanged();

private:
    friend class LocaleDrafting<PlayLocaleCreationService, PlayListingDraft>;
    static std::optional<QString> draftingRefusal(const AppRecord& app);
    static PlayListingDraft namedDraft(const AppRecord& app);
    static QCoro::Task<LocalizationResult<PlayListingDraft>> localize(AIService& ai, PlayListingDraft source,
                                                                      QString sourceLocale, QStringList targets,
                                                                      AppRecord* app, QString model,
                                                                      double temperature,
                                                                      std::function<void(const QString&)> onProgress,
                                                                      http::Cancel cancel);
    // The app's row of the listing's language, made when missing, with Google Play's texts marked synced. A row
    // `noted` before the commit keeps its texts (what was sent, or what the user typed since) and takes Google
    // Play's as baselines.
    Localization* applyListing(const PlayListing& listing, AppRecord& app, bool noted);
    void recordEvent(const AppRecord& app, const QStringList& added, const QStringList& failed);
    // Languages whose commit went out and whose answer never came; saves nothing.
    void recordNotKnown(const AppRecord& app, const QStringList& languages);

    PlayClient m_client;
};
