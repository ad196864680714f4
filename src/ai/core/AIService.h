#pragma once

#include "ai/core/AIVariant.h"
#include "ai/core/KeywordProposals.h"
#include "ai/core/ListingDraft.h"
#include "ai/core/LocalizationResult.h"
#include "ai/core/PlayListingDraft.h"
#include "clients/openrouter/OpenRouterClient.h"
#include "model/records/AIField.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppRecord;
class Localization;
class ModelContext;

// The one object through which listing and keyword features ask a language model for text. One per owning
// view (held by that view's holder as a std::shared_ptr), with its own client and the view's model context.
//
// Every operation follows one frame: phase Running{task} with a text the user sees, a system and a user prompt,
// one chat call per unit of work (complete()), the reply parsed, what must be written written through the
// context, and phase Done or Error{description}. Operations never throw to their callers: a failure becomes
// the Error phase (or a per-item text) and the operation returns its empty result. A coroutine operation keeps
// the service alive across its waits (weak_from_this().lock()), so it runs to its end when its view closes.
//
// The service never picks a model: each operation takes the model id from its caller, who chooses it by
// effectiveModel() (defaultModelId() gives the one the settings name). Main thread only.
//
// Records may go while an operation waits for the model: an operation reads them again after every wait,
// writes nothing into a deleted record, and asks nothing more for a deleted app (its remaining targets fail
// with "This app no longer exists."). Writes into an app's listing take the app's run gate (sync/RunGate.h).
//
// An operation handed a cancel token stops when it is cancelled: the request under way is aborted, nothing more
// is asked or written, and the operation ends Done with what it had (a cancellation is no failure: no Error
// phase, no log line).
class AIService : public QObject, public std::enable_shared_from_this<AIService> {
    Q_OBJECT
    Q_DISABLE_COPY(AIService)
public:
    // One temperature for every translation, one locale's or a bulk run's, so that the two read alike.
    static constexpr double kTranslationTemperature = 0.5;

    struct Running {
        QString task;
        bool operator==(const Running&) const = default;
    };
    struct Error {
        QString text;
        bool operator==(const Error&) const = default;
    };
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Done {
        bool operator==(const Done&) const = default;
    };
    // Idle only until the first operation; no operation returns to it.
    using Phase = std::variant<Running, Error, Idle, Done>;

    // One chat call as every operation makes it: exactly two messages, the system prompt then the user prompt.
    struct ChatRequest {
        QString model;
        QString system;
        QString user;
        int maxTokens = 0;
        bool jsonMode = false;
        double temperature = 0;
        http::Cancel cancel = {};  // none: the call runs to its answer
    };

    // Called with a target locale's code just before its request.
    using LocaleProgress = std::function<void(const QString& locale)>;
    // Awaited with each target's readable draft as soon as it has arrived, before the next target's request, so
    // a caller can keep each answer at once rather than only when the whole run ends.
    template <typename Draft>
    using DraftArrived = std::function<QCoro::Task<>(QString locale, Draft draft)>;

    AIService(OpenRouterClient client, ModelContext& context, QObject* parent = nullptr);
    ~AIService() override;

    const Phase& phase() const { return m_phase; }
    void setPhase(Phase phase);
    OpenRouterClient& client() { return m_client; }
    ModelContext& context() { return m_context; }

    // The frame's call. complete() throws what the client throws; completeOrFail() sets the Error phase with
    // the failure's description instead and gives nothing (after a cancellation it sets Done).
    QCoro::Task<ChatCompletion> complete(ChatRequest request) const;
    QCoro::Task<std::optional<ChatCompletion>> completeOrFail(ChatRequest request);

    // Inserts one unaccepted AISuggestion per variant, in order, and saves once (also for an empty list). A
    // failed save is ignored: the records stay pending for the next save. The phase is not touched.
    void saveVariants(const QList<AIVariant>& variants, const std::optional<QString>& appAscId);
    // Writes the variant's text into its field of `localization`, stamps updatedAt and saves; then marks the
    // first stored suggestion with the same prompt hash and text as accepted and saves again. Save and fetch
    // failures are ignored. The phase is not touched.
    void acceptVariant(const AIVariant& variant, Localization& localization);
    // Copies the draft's texts of the fields in `fields` (empty texts too) into `localization`, stamps
    // updatedAt and saves, ignoring a failed save. The phase is not touched.
    void applyDraft(const ListingDraft& draft, Localization& localization, const QSet<AIField>& fields);
    // A run's write decided at write time: `started` holds what each field to write held when the run began.
    // Applies the draft (as applyDraft) to the fields that still hold that text and gives the others, which the
    // user changed meanwhile and keep what was typed. Nothing is saved when every field was changed.
    QSet<AIField> applyDraftWhereUnchanged(const ListingDraft& draft, Localization& localization,
                                           const QMap<AIField, QString>& started);
    // A drafted listing the user reviewed: applies the ticked `fields` (as applyDraft) and logs one aiBatch event
    // for the app, naming the locale, how many fields and the model when the run named one of its own
    // (`overriddenModel`). A failed save of the event is logged; the event stays pending for the next save.
    void applyListingDraft(const ListingDraft& draft, AppRecord& app, Localization& localization,
                           const QSet<AIField>& fields, const std::optional<QString>& overriddenModel);

    // `count` alternative texts for one field of `localization` (running "Generating <field> for <locale>"),
    // stored as unaccepted suggestions of the app with one prompt hash, and returned in reply order. Empty on a
    // failed call (phase Error) or an unusable reply (phase Done). `promptOverride` is the settings' own prompt
    // for the field (aifield::promptOverride), if any.
    QCoro::Task<QList<AIVariant>> generateVariants(AIField field, Localization* localization, AppRecord* app, int count,
                                                   QString model, std::optional<QString> promptOverride);
    // All six texts of one locale in one reply, sharing one keyword strategy (running "Drafting full listing for
    // <locale>"). Writes nothing; nothing on a failed call or an unreadable reply (phase Error).
    QCoro::Task<std::optional<ListingDraft>> draftListing(AppRecord* app, QString targetLocale, QString runBrief,
                                                          QString model, http::Cancel cancel = {});
    // The release notes translated into each target in order (running "Translating What's New → <locale>"),
    // cleaned and bounded (ai::draftText) and without the model's wrapping. The first failure ends the run ("<locale>: <why>") and keeps what was
    // translated before it.
    QCoro::Task<QMap<QString, QString>> translateWhatsNew(QString sourceLocale, QString sourceText,
                                                          QStringList targets, AppRecord* app, QString model);
    // A short English meaning per keyword term of one storefront, in one call, keyed as the model wrote the
    // terms. Empty (phase unchanged) when no term is left after trimming; empty on failure (phase Error).
    QCoro::Task<QMap<QString, QString>> translateKeywordsToEnglish(QStringList terms, QString country, QString model);

    using AIKeywordProposal = ::AIKeywordProposal;
    using ScoredKeywordHint = ::ScoredKeywordHint;
    // One round of keyword discovery for the app in the storefront of `locale` (running "Finding keyword
    // opportunities for <locale>"): fresh search terms in reply order, none of them tracked there or in
    // `sessionSeen`. Nothing (phase Error) when this call failed; an empty list, phase untouched, for an app
    // without localizations, so a caller never mistakes an earlier call's error for this one's.
    QCoro::Task<std::optional<QList<AIKeywordProposal>>> proposeKeywords(AppRecord* app, QString locale, QString model,
                                                                         int ideaCount, double temperature,
                                                                         QSet<QString> sessionSeen,
                                                                         QList<ScoredKeywordHint> hints,
                                                                         http::Cancel cancel = {});

    // The App Store listing `source` adapted into each target locale, one request per target in order (running
    // "Localizing to <locale>"); a failed target never stops the others. Writes nothing itself (`onDraft` may).
    // Ends Done, or Error with "<n> of <total> locales failed" when some failed, or "<locale>: <why>" when none
    // succeeded. A cancelled run ends at the target under way, which is in neither map (`cancelled` is set).
    QCoro::Task<LocalizationResult<ListingDraft>> localizeListing(ListingDraft source, QString sourceLocale,
                                                                  QStringList targets, AppRecord* app, QString model,
                                                                  double temperature, LocaleProgress onProgress = {},
                                                                  DraftArrived<ListingDraft> onDraft = {},
                                                                  http::Cancel cancel = {});
    // The Google Play twin: four texts; a reply without a video address keeps the source's.
    QCoro::Task<LocalizationResult<PlayListingDraft>> localizePlayListing(PlayListingDraft source, QString sourceLocale,
                                                                          QStringList targets, AppRecord* app,
                                                                          QString model, double temperature,
                                                                          LocaleProgress onProgress = {},
                                                                          http::Cancel cancel = {});
    // The targets a propagation wrote, and those it left because the user changed the field during the run.
    struct Propagated {
        QStringList written;
        QStringList kept;
        bool operator==(const Propagated&) const = default;
    };
    // Translates one field of the app's `sourceLocale` into the targets and writes only that field into each
    // target's localization whose field still holds what it held when the call began (the others are kept).
    // A target whose reply leaves the field empty while the source's is not is a failure (its text stays) and
    // counts in the final phase. Targets the app has no localization of are skipped; an unknown source locale
    // sends nothing and gives nothing.
    QCoro::Task<Propagated> propagateField(AIField field, QString sourceLocale, QStringList targets, AppRecord* app,
                                           QString model, double temperature, LocaleProgress onProgress = {});

    // The model id the settings name (the first settings record's, without spaces and tabs at its ends), or
    // AppSettings::kDefaultOpenRouterModel when there is no settings record or it names none.
    static QString defaultModelId(ModelContext& context);
    // The model a run uses: `chosen` (a sheet's own field) without spaces and tabs at its ends when that leaves
    // anything, else the default. A line break is part of what was typed.
    static QString effectiveModel(const QString& chosen, const QString& defaultModel);
    static QString effectiveModel(const QString& chosen, ModelContext& context);
    // 16 lowercase hexadecimal digits: the first 8 bytes of SHA-256 over model, system and user prompt, joined
    // with line feeds.
    static QString promptHash(const QString& system, const QString& user, const QString& model);
    // A plain-text reply without its wrapping: surrounding white space, a first line that introduces the
    // answer ("Here's the translation:"), a "Translation:" or "Release notes:" heading, a code fence and one
    // pair of surrounding double quotes.
    static QString cleanReply(const QString& reply);
    // The user-facing text of a caught failure: an OpenRouterError's description, any other exception's own
    // text, or a general sentence.
    static QString failureText(const std::exception_ptr& error);

signals:
    void phaseChanged();

private:
    // The run both stores' localizations share: one request per target with `system` and the target's user
    // prompt, its reply read by `parse` (nothing: unreadable). Defined where it is used.
    template <typename Draft>
    QCoro::Task<LocalizationResult<Draft>> localizeDrafts(QStringList targets, AppRecord* app, QString model,
                                                          double temperature, LocaleProgress onProgress,
                                                          DraftArrived<Draft> onDraft, QString system,
                                                          std::function<QString(const QString& target)> userPrompt,
                                                          std::function<std::optional<Draft>(const QString&)> parse,
                                                          http::Cancel cancel);
    void finishLocalization(const QMap<QString, QString>& errors, qsizetype succeeded, qsizetype total);
    // One developer log line per failed operation: the task (which names its locale), the model and the cause,
    // never a key or an answer's body.
    static void logFailure(const QString& task, const QString& model, const QString& cause);
    static QString appGone();

    Phase m_phase = Idle{};
    OpenRouterClient m_client;
    ModelContext& m_context;
};
