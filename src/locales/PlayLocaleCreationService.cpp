#include "locales/PlayLocaleCreationService.h"

#include "ai/core/AIService.h"
#include "locales/DraftReview.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/http/SharedNetwork.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/RunGate.h"

#include <QCoreApplication>
#include <QPointer>

using namespace localecreation;

namespace {

const QString kComponent = QStringLiteral("PlayLocaleCreationService");

QString appGone()
{
    return QCoreApplication::translate("PlayLocaleCreationService", "This app no longer exists.");
}

bool isPlayApp(const AppRecord& app)
{
    return app.storefront() == Storefront::playStore && app.packageName() && !app.packageName()->isEmpty();
}

} // namespace

PlayLocaleCreationService::PlayLocaleCreationService(ModelContext& context, PlayClient client,
                                                     std::shared_ptr<AIService> ai, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_client(std::move(client))
    , m_ai(ai ? std::move(ai) : std::make_shared<AIService>(OpenRouterClient(http::sharedNetwork()), context))
{
}

PlayLocaleCreationService::~PlayLocaleCreationService() = default;

std::optional<PlayListingDraft> PlayLocaleCreationService::sourceDraft(const std::optional<QString>& locale,
                                                                       const AppRecord& app)
{
    const Localization* source = locale ? app.localization(*locale) : nullptr;
    if (!source)
        return std::nullopt;
    return PlayListingDraft{source->title(), source->shortDescription(),
                            source->fullDescription().isEmpty() ? source->appDescription() : source->fullDescription(),
                            source->videoUrl()};
}

QCoro::Task<LocalizationResult<PlayListingDraft>> PlayLocaleCreationService::translated(PlayListingDraft source,
                                                                                        QString sourceLocale,
                                                                                        QStringList targets,
                                                                                        AppRecord* app, QString model)
{
    setPhase(Translating{targets.value(0)});
    // Held weakly: the progress of a run whose service is gone goes nowhere.
    const QPointer<PlayLocaleCreationService> self(this);
    AIService::LocaleProgress progress = [self](const QString& code) {
        if (self)
            self->setPhase(Translating{code});
    };
    co_return co_await m_ai->localizePlayListing(source, sourceLocale, targets, app, model, 0.5, std::move(progress));
}

QCoro::Task<> PlayLocaleCreationService::translate(QStringList targets, AppRecord* app,
                                                   std::optional<QString> sourceLocale, QString model)
{
    const auto keepAlive = weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    if (!isPlayApp(*app)) {
        setPhase(Error{tr("This is not a Google Play app.")});
        co_return;
    }
    const std::optional<PlayListingDraft> source = sourceDraft(sourceLocale, *app);
    if (!source) {
        setPhase(draftreview::allAlike(targets, PlayListingDraft{app->name(), {}, {}, {}}));
        co_return;
    }
    const LocalizationResult<PlayListingDraft> result
        = co_await translated(*source, *sourceLocale, targets, app, model);
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    setPhase(draftreview::withSourceForFailures(result, targets, *source));
}

QCoro::Task<> PlayLocaleCreationService::retranslate(QStringList targets, QMap<QString, PlayListingDraft> drafts,
                                                     QMap<QString, QString> errors, AppRecord* app,
                                                     QString sourceLocale, QString model)
{
    const auto keepAlive = weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    const std::optional<PlayListingDraft> source = sourceDraft(sourceLocale, *app);
    if (!source) {
        setPhase(Error{tr("Source locale %1 has no content to translate from.").arg(sourceLocale)});
        co_return;
    }
    const LocalizationResult<PlayListingDraft> again = co_await translated(*source, sourceLocale, targets, app, model);
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    setPhase(draftreview::merged(LocalizationResult<PlayListingDraft>{drafts, errors}, again));
}

QCoro::Task<> PlayLocaleCreationService::create(QMap<QString, PlayListingDraft> drafts, AppRecord* app)
{
    const auto keepAlive = weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    if (!app->packageName() || app->packageName()->isEmpty()) {
        setPhase(Error{tr("Missing Play package name.")});
        co_return;
    }
    QStringList codes = drafts.keys();
    text::sortByCodePoint(codes);
    if (codes.isEmpty()) {
        setPhase(Done{0});
        co_return;
    }
    setPhase(Creating{codes.first()});

    // A pull or push of the app that is under way ends first; one asked for from now on waits for this run.
    const RunGate::Pass pass = co_await RunGate::app(m_context, *app).enter();
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    QList<PlayListing> listings;
    for (const QString& code : codes) {
        const PlayListingDraft& draft = drafts[code];
        listings.append({code, draft.title, draft.shortDescription, draft.fullDescription, draft.videoUrl});
    }
    QList<PlayListing> echoed;
    try {
        echoed = co_await m_client.pushListings(*app->packageName(), listings);
    } catch (...) {
        setPhase(Error{failuretext::of(std::current_exception(), tr("Locale creation failed"))});
        co_return;
    }

    // Google Play holds the listings now, whatever happens here; an app deleted meanwhile has no rows to fill.
    if (!app->isDeleted()) {
        for (const PlayListing& listing : echoed)
            applyListing(listing, *app);
        try {
            m_context.save();
        } catch (...) {
            setPhase(Error{failuretext::of(std::current_exception(), tr("Locale creation failed"))});
            co_return;
        }
    }
    QStringList languages;
    for (const PlayListing& listing : echoed)
        languages.append(listing.language);
    activitylog::add(m_context, ActivityType::localeCreate, app->ascId(),
                     tr("Added %1").arg(text::countedNoun(echoed.size(), tr("Google Play locale"))),
                     languages.join(QStringLiteral(", ")), ActivitySeverity::info);
    activitylog::save(m_context, kComponent);
    setPhase(Done{echoed.size()});
}

void PlayLocaleCreationService::applyListing(const PlayListing& listing, AppRecord& app)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Localization* record = app.localization(listing.language);
    if (!record) {
        record = m_context.insert(std::make_unique<Localization>(listing.language, QString(), QString(), QString(),
                                                                 QString(), QString(), QString(), std::nullopt,
                                                                 std::nullopt, now));
        record->setApp(&app);
    }
    for (const StoreField& f : listingfield::storeFields(StoreResource::playListing))
        record->setText(f.field, *listing.text(f.field));
    record->markSynced();
    record->setUpdatedAt(now);
}

void PlayLocaleCreationService::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}
