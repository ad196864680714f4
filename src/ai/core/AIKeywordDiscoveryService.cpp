/*
 * Turns a language model's keyword ideas into measured candidates. run() asks for a round of
 * ideas, drops those already tracked or seen, and hands the rest one at a time to scanCandidate(),
 * which scans, classifies and files each. Its ScanOutcome tells run() whether to go on, leave the
 * round or stop at once. The filed lists flow back into the next request through hints(), so later
 * rounds build on earlier measurements. The cancel token is shared by run(), the calls it waits
 * for and cancel().
 */
#include "ai/core/AIKeywordDiscoveryService.h"

#include "ai/core/AIService.h"
#include "clients/itunes/KeywordDataProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "clients/itunes/StorefrontCountry.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "platform/system/Log.h"

#include <algorithm>

double AIDiscoveredCandidate::ratio() const
{
    // The floor also avoids a division by zero: popularity 40 gives 40 at difficulty 0 and 2 at
    // difficulty 20.
    return popularity / std::max(difficulty, 1.0);
}

void sortCandidatesByOpportunity(QList<AIDiscoveredCandidate>& candidates)
{
    // The comparison must stay strict; >= would break the ordering that std::stable_sort requires.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const AIDiscoveredCandidate& a, const AIDiscoveredCandidate& b) { return a.ratio() > b.ratio(); });
}

AIKeywordDiscoveryService::AIKeywordDiscoveryService(std::shared_ptr<AIService> aiService,
                                                     std::unique_ptr<keywords::KeywordDataProvider> provider,
                                                     QObject* parent)
    : QObject(parent), m_aiService(std::move(aiService)), m_provider(std::move(provider))
{
}

// Defined here because the header only forward-declares KeywordDataProvider, and destroying the
// unique_ptr needs the complete type.
AIKeywordDiscoveryService::~AIKeywordDiscoveryService() = default;

QList<ScoredKeywordHint> AIKeywordDiscoveryService::hints() const
{
    QList<ScoredKeywordHint> hints;
    for (const AIDiscoveredCandidate& c : m_accepted)
        hints.append({c.term, c.popularity, c.difficulty, true, c.englishMeaning});
    // Failed and unmeasured terms say nothing about the storefront.
    for (const AIDiscoveredCandidate& c : m_rejected) {
        if (c.target != KeywordTarget::unknown)
            hints.append({c.term, c.popularity, c.difficulty, false, c.englishMeaning});
    }
    return hints;
}

QCoro::Task<> AIKeywordDiscoveryService::run(AppRecord* app, QString locale, qint64 trackId, QString model,
                                             int ideaCount, KeywordTarget minTarget, std::shared_ptr<Token> token)
{
    // weak_from_this().lock() gives null when no shared_ptr owns the service, where
    // shared_from_this() would throw.
    const auto keepAlive = weak_from_this().lock();
    if (!token)
        token = std::make_shared<Token>();
    // Stored before the first wait, so cancel() can reach this run from the start.
    m_token = token;
    const QString country = keywords::countryForLocale(locale);
    // Counts this run's scans only, while the accepted figure shown beside it is the length of a
    // list that carries over between runs.
    qint64 tested = 0;
    int emptyRounds = 0;
    // Used by the exits that are not errors. The error paths return without it, because it would
    // overwrite their Error phase.
    const auto finish = [&] {
        const qint64 accepted = m_accepted.size();
        setPhase(token->isCancelled() ? DiscoveryPhase(DiscoveryPhase::Cancelled{accepted, tested})
                                      : DiscoveryPhase(DiscoveryPhase::Done{accepted, tested}));
    };

    while (!token->isCancelled()) {
        setPhase(DiscoveryPhase::AskingAI{});
        // Rebuilt every round, since the app's keywords can change, or the app be deleted, during
        // the waits.
        QSet<QString> tracked;
        if (app && !app->isDeleted()) {
            for (const Keyword* keyword : app->keywords()) {
                // Only keywords of the same storefront count as tracked, so a term tracked in
                // another country can still be scanned here.
                if (keyword->country().toLower() == country)
                    tracked.insert(keyword->term().toLower());
            }
        }
        const std::optional<QList<AIKeywordProposal>> proposals = co_await m_aiService->proposeKeywords(
            app, locale, model, ideaCount, kTemperature, m_sessionSeen, hints(), token);
        // Tested before the missing reply, so a cancelled call ends as Cancelled and not as an
        // error.
        if (token->isCancelled())
            break;
        if (!proposals) {
            const auto* error = std::get_if<AIService::Error>(&m_aiService->phase());
            setPhase(DiscoveryPhase::Error{error ? error->text : tr("The model could not be reached.")});
            co_return;
        }
        // A round scans at most the ideas it asked for: each scan waits its pacing, so a reply that brings far
        // more would hold the search for hours. The terms left over are not seen, and may come back later.
        QList<AIKeywordProposal> fresh;
        // Catches repeats within one reply. With ideaCount 2, the reply "Photo", "photo",
        // "Editor", "Light" yields photo and editor; "Light" is never reached and stays unseen.
        QSet<QString> kept;
        for (const AIKeywordProposal& proposal : *proposals) {
            if (fresh.size() >= ideaCount)
                break;
            const QString term = proposal.term.toLower();
            if (tracked.contains(term) || m_sessionSeen.contains(term) || kept.contains(term))
                continue;
            kept.insert(term);
            fresh.append({term, proposal.englishMeaning});
        }
        if (fresh.isEmpty()) {
            // The third empty round in a row breaks out to finish(). Any round with a fresh term
            // sets the count back to 0 below.
            if (++emptyRounds >= kEmptyRoundsToStop)
                break;
            continue;
        }
        // All of the round's terms count as seen before the first scan, so a cancelled round never brings
        // its unscanned terms back.
        for (const QString& term : kept)
            m_sessionSeen.insert(term);
        for (const AIKeywordProposal& candidate : fresh) {
            const ScanOutcome outcome = co_await scanCandidate(candidate, country, trackId, minTarget, tested, token);
            // scanCandidate() has already set the Error phase, so finish() must not run.
            if (outcome == ScanOutcome::stop)
                co_return;
            // Leaves only this round; the outer loop's own test of the token then ends the run.
            if (outcome == ScanOutcome::leave)
                break;
        }
        emptyRounds = 0;
    }
    finish();
}

// The two reference parameters point into run()'s coroutine frame. They stay valid because run()
// awaits this task directly; a task started and left alone would outlive them.
QCoro::Task<AIKeywordDiscoveryService::ScanOutcome>
AIKeywordDiscoveryService::scanCandidate(const AIKeywordProposal& fresh, QString country, qint64 trackId,
                                         KeywordTarget minTarget, qint64& tested, std::shared_ptr<Token> token)
{
    if (token->isCancelled())
        co_return ScanOutcome::leave;
    // Set before the pacing wait, so the term shows as current during the pause. The first scan of
    // a run is number 1.
    setPhase(DiscoveryPhase::Scanning{tested + 1, m_accepted.size(), fresh.term});
    co_await http::pause(m_pacing, token);
    if (token->isCancelled())
        co_return ScanOutcome::leave;
    // Starts as unknown and not accepted. A scan that fails or lacks a measurement is therefore
    // filed as rejected, and hints() leaves it out.
    AIDiscoveredCandidate candidate{QUuid::createUuid(), fresh.term, country, 0, 0, KeywordTarget::unknown,
                                    std::nullopt, false, fresh.englishMeaning};
    try {
        const keywords::KeywordScanResult result = co_await m_provider->scan(fresh.term, country, trackId, token);
        candidate.rank = result.rank;
        // Both figures are needed to classify. The rank is kept even when one is missing.
        if (result.popularity && result.difficulty) {
            candidate.popularity = *result.popularity;
            candidate.difficulty = *result.difficulty;
            candidate.target = keywordtarget::classify(result.popularity, result.difficulty);
            // A lower preference rank is a better target, so a candidate equal to the minimum is
            // accepted.
            candidate.accepted =
                keywordtarget::preferenceRank(candidate.target) <= keywordtarget::preferenceRank(minTarget);
        }
    } catch (const http::Cancelled&) {
        // Stopped while the store was asked: the term is neither scanned nor filed.
        co_return ScanOutcome::leave;
    } catch (const keywords::KeywordProviderError& e) {
        diag::log(QStringLiteral("AIKeywordDiscovery"),
                  QStringLiteral("rank failed for '%1': %2").arg(fresh.term, e.description()));
        m_lastScanError = e.description();
        emit lastScanErrorChanged();
        // Filed before the status is examined, so the term that meets the 403 is in the rejected
        // list too.
        file(candidate);
        // Only this status ends the run; other provider errors count the term as tested and move
        // on. The counter has not been raised yet, so the message adds 1: a refusal on the fifth
        // term reports 5.
        if (e.kind() == keywords::KeywordProviderError::Kind::Http && e.status() == 403) {
            setPhase(DiscoveryPhase::Error{
                tr("Apple's iTunes Search API has rate-limited this IP (HTTP 403). No documented daily cap, but the "
                   "per-IP throttle is sticky — wait ~15–30 min before retrying, or switch networks. Scanned %1 terms "
                   "so far.")
                    .arg(tested + 1)});
            co_return ScanOutcome::stop;
        }
        ++tested;
        co_return ScanOutcome::next;
    }
    file(candidate);
    ++tested;
    co_return ScanOutcome::next;
}

void AIKeywordDiscoveryService::file(AIDiscoveredCandidate candidate)
{
    if (candidate.accepted) {
        m_accepted.append(std::move(candidate));
        emit acceptedChanged();
    } else {
        m_rejected.append(std::move(candidate));
        emit rejectedChanged();
    }
}

void AIKeywordDiscoveryService::cancel()
{
    // There is no token before the first run. The token of a finished run stays here until the
    // next run replaces it.
    if (m_token)
        m_token->cancel();
}

void AIKeywordDiscoveryService::reset()
{
    // Everything is emptied before the first signal, so a listener never sees one list cleared and
    // the other still full. The token is untouched, so this does not stop a run.
    m_accepted.clear();
    m_rejected.clear();
    m_sessionSeen.clear();
    m_lastScanError.reset();
    emit acceptedChanged();
    emit rejectedChanged();
    emit lastScanErrorChanged();
    setPhase(DiscoveryPhase::Idle{});
}

void AIKeywordDiscoveryService::setPhase(DiscoveryPhase phase)
{
    // Phases compare by value, so a repeated AskingAI is silent while Scanning with a new number
    // or term signals.
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}
