/*
 * Derives keyword suggestions from the titles that searches for seed terms return, and can go on
 * to scan them and accept those of a good enough class. gather() does the shared first half: it
 * cuts titles into candidate terms, scores each by how many seeds led to it and publishes a
 * sorted, capped list. generate() stops there; autoDiscover() then scans that list in order until
 * enough are accepted, it runs out or it is cancelled. Both hold m_running for their whole length,
 * so a second call is refused, not queued. Cancelling works through a flag read between steps and
 * a token passed to the provider.
 */
#include "keywords/engine/KeywordSuggestionBatchService.h"

#include "keywords/engine/Publish.h"
#include "platform/text/Text.h"

#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype kShortestWord = 3;
constexpr qsizetype kLongestWord = 25;
// Counts the space between the words: 14 and 15 letters make 30 and pass, 15 and 15 make 31 and do
// not.
constexpr qsizetype kLongestPair = 30;

// Expects text already in lower case; capitals would be treated as separators.
bool isKeptCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || c.isSpace();
}

} // namespace

KeywordSuggestionBatchService::KeywordSuggestionBatchService(std::unique_ptr<keywords::KeywordDataProvider> provider,
                                                             QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
{
}

KeywordSuggestionBatchService::~KeywordSuggestionBatchService() = default;

const QSet<QString>& KeywordSuggestionBatchService::stopWords()
{
    // Built on the first call and kept for the life of the program, so handing out a reference is
    // fine. Entries must be lower-case, because they are compared with lower-cased words.
    static const QSet<QString> words = [] {
        QSet<QString> made;
        for (const char* word : {"the",  "and",  "for",  "with", "app",  "apps", "free", "best",   "new",  "all",
                                 "pro",  "plus", "your", "you",  "from", "into", "by",   "to",     "of",   "a",
                                 "an",   "on",   "in",   "at",   "is",   "it",   "my",   "me",     "we",   "our",
                                 "that", "this", "how",  "what", "any",  "get",  "just", "can",    "will", "have",
                                 "has",  "had",  "not",  "easy", "easily", "make", "maker", "made"})
            made.insert(QString::fromLatin1(word));
        return made;
    }();
    return words;
}

// Gives the kept words of a title and the pairs of neighbouring kept words, in order of first
// appearance. "Photo Editor & Collage Maker" keeps photo, editor and collage, as maker is a stop
// word, and yields "photo", "photo editor", "editor", "editor collage", "collage". Neighbours are
// judged after filtering, so "notes for students" also gives "notes students".
QStringList KeywordSuggestionBatchService::candidateTerms(const QString& title)
{
    // Everything outside a–z, 0–9 and white space separates words, accented and non-Latin letters included.
    const QString separated = text::collapseRuns(title.toLower(), isKeptCharacter);
    QStringList kept;
    for (const QString& piece : separated.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype length = text::graphemeCount(piece);
        if (length >= kShortestWord && length <= kLongestWord && !stopWords().contains(piece))
            kept.append(piece);
    }
    QStringList terms;
    // The set answers whether a term was already added, and the list keeps the order, which a hash
    // set would lose.
    QSet<QString> seen;
    const auto add = [&terms, &seen](const QString& term) {
        if (!seen.contains(term)) {
            seen.insert(term);
            terms.append(term);
        }
    };
    for (qsizetype i = 0; i < kept.size(); ++i) {
        add(kept[i]);
        if (i + 1 < kept.size()) {
            const QString pair = kept[i] + u' ' + kept[i + 1];
            if (text::graphemeCount(pair) <= kLongestPair)
                add(pair);
        }
    }
    return terms;
}

QCoro::Task<bool> KeywordSuggestionBatchService::generate(QStringList seeds, QString country, QSet<QString> excluding)
{
    if (m_running)
        co_return false;
    // Declared before the rollback and so destroyed after it: m_running is reset while the service
    // still exists.
    const auto keepAlive = weak_from_this().lock();
    const QScopedValueRollback<bool> running(m_running, true);
    // Not stoppable, so a cancel flag left by an earlier automatic run has no effect here.
    co_await gather(std::move(seeds), std::move(country), std::move(excluding), false);
    co_return true;
}

// Collects terms for all seeds and publishes the result even when stopped early, with what the
// finished seeds gave. A seed whose search throws is skipped without ending the run.
QCoro::Task<> KeywordSuggestionBatchService::gather(QStringList seeds, QString country, QSet<QString> excluding,
                                                     bool stoppable)
{
    if (seeds.isEmpty()) {
        setPhase(SuggestionPhase::Done{0});
        setSuggestions({});
        co_return;
    }
    const qint64 total = seeds.size();
    setPhase(SuggestionPhase::Running{0, total, std::nullopt});
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary twice.
    const http::Cancel cancel = stoppable ? m_autoCancel : http::Cancel();
    // Holds the seeds as a set, so a term found in five titles of one seed still counts once for
    // it.
    QHash<QString, QSet<QString>> seedsByTerm;
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        if (stoppable && m_cancelled)
            break;
        const QString seed = seeds[i];
        setPhase(SuggestionPhase::Running{i, total, seed});
        QStringList titles;
        try {
            titles = co_await m_provider->searchTitles(seed, country, cancel);
        } catch (...) {
            continue;  // the seed contributes nothing (after a cancel, the check above ends the loop)
        }
        if (stoppable && m_cancelled)
            break;  // came after the cancel: not kept
        const QString seedLower = seed.toLower();
        for (const QString& title : titles) {
            for (const QString& term : candidateTerms(title)) {
                // Terms are lower-case, hence the seed is lowered for the comparison. Entries of
                // `excluding` have to be lower-case too, or they exclude nothing.
                if (term != seedLower && !excluding.contains(term))
                    seedsByTerm[term].insert(seed);
            }
        }
    }
    QList<KeywordSuggestion> made;
    made.reserve(seedsByTerm.size());
    for (auto it = seedsByTerm.cbegin(); it != seedsByTerm.cend(); ++it) {
        // The score is the number of distinct seeds: if "photo" turns up for the seeds camera and
        // filter but not for a third, it scores 2 with those two as sources.
        QStringList sources(it.value().cbegin(), it.value().cend());
        text::sortByCodePoint(sources);
        made.append({QUuid::createUuid(), it.key(), qint64(sources.size()), sources});
    }
    // The hash yields terms in no fixed order, so ties are broken by the term itself. Terms are
    // unique keys, which makes the final order the same for the same input.
    std::sort(made.begin(), made.end(), [](const KeywordSuggestion& a, const KeywordSuggestion& b) {
        return a.score != b.score ? a.score > b.score : text::codePointLess(a.term, b.term);
    });
    // Cut only after sorting, so the terms with the lowest scores are the ones lost.
    if (made.size() > kMaxSuggestions)
        made.resize(kMaxSuggestions);
    const qint64 count = made.size();
    // The list goes out before the phase, so a listener reacting to `done` sees the new
    // suggestions. The count is taken first because the list is moved away here.
    setSuggestions(std::move(made));
    setPhase(SuggestionPhase::Done{count});
}

QCoro::Task<bool> KeywordSuggestionBatchService::autoDiscover(QStringList seeds, QString country,
                                                              QSet<QString> excluding, qint64 trackId,
                                                              KeywordTarget minTarget, qint64 targetCount)
{
    if (m_running)
        co_return false;
    const auto keepAlive = weak_from_this().lock();
    const QScopedValueRollback<bool> running(m_running, true);
    // Cleared only after the m_running test; earlier, a refused call would wipe out the cancel of
    // the run under way.
    m_cancelled = false;
    const http::Cancel cancel = std::make_shared<http::CancelToken>();
    // Each run gets a fresh token, since the previous one may be cancelled. It has to be in place
    // before gather(), which reads it from the member.
    m_autoCancel = cancel;
    setAutoAccepted({});
    setAutoPhase(SuggestionAutoPhase::GatheringCandidates{});
    co_await gather(std::move(seeds), country, std::move(excluding), true);
    if (m_cancelled) {
        setAutoPhase(SuggestionAutoPhase::Cancelled{0, 0});
        co_return true;
    }
    // A copy, so the loop does not depend on the member across its waits. The best-scored
    // candidates come first and therefore get the first chance at the places.
    const QList<KeywordSuggestion> candidates = m_suggestions;
    const qint64 total = candidates.size();
    // A smaller preference rank is a better class, so a candidate of exactly minTarget's class is
    // still accepted.
    const int worstAccepted = keywordtarget::preferenceRank(minTarget);
    QList<AutoAcceptedCandidate> accepted;
    qint64 tested = 0;
    for (const KeywordSuggestion& candidate : candidates) {
        // A targetCount of 0 or less ends the loop before any request, and the run is then `done`
        // with 0 accepted and 0 tested.
        if (m_cancelled || accepted.size() >= targetCount)
            break;
        ++tested;
        setAutoPhase(SuggestionAutoPhase::Scanning{tested, accepted.size(), total, candidate.term});
        keywords::KeywordScanResult result;
        try {
            result = co_await m_provider->scan(candidate.term, country, trackId, cancel);
        } catch (const http::Cancelled&) {
            break;  // stopped while the store was asked
        } catch (...) {
            continue;  // not kept; the candidate still counts as tested
        }
        // Without both estimates there is nothing to store in the accepted entry, whose two values
        // are read unconditionally below. After a cancel, the check at the loop's head ends the
        // run.
        if (m_cancelled || !result.popularity || !result.difficulty)
            continue;
        const KeywordTarget target = keywordtarget::classify(result.popularity, result.difficulty);
        if (keywordtarget::preferenceRank(target) > worstAccepted)
            continue;
        accepted.append({QUuid::createUuid(), candidate.term, country, *result.popularity, *result.difficulty, target,
                         result.rank});
        setAutoAccepted(accepted);  // accepted terms show while the run goes on
    }
    // The flag decides the final phase, whichever way the loop ended; terms accepted before a
    // cancel stay published and counted.
    if (m_cancelled)
        setAutoPhase(SuggestionAutoPhase::Cancelled{accepted.size(), tested});
    else
        setAutoPhase(SuggestionAutoPhase::Done{accepted.size(), tested});
    co_return true;
}

void KeywordSuggestionBatchService::cancelAutoDiscover()
{
    if (!m_running)
        return;
    // The flag is set before the token is cancelled, so code resumed by the token already sees it.
    // The flag stops the loops between requests, while the token reaches a request still under
    // way.
    m_cancelled = true;
    if (m_autoCancel)
        m_autoCancel->cancel();
}

void KeywordSuggestionBatchService::setPhase(SuggestionPhase phase)
{
    publish(this, m_phase, std::move(phase), &KeywordSuggestionBatchService::phaseChanged);
}

void KeywordSuggestionBatchService::setAutoPhase(SuggestionAutoPhase phase)
{
    publish(this, m_autoPhase, std::move(phase), &KeywordSuggestionBatchService::autoPhaseChanged);
}

void KeywordSuggestionBatchService::setSuggestions(QList<KeywordSuggestion> suggestions)
{
    publish(this, m_suggestions, std::move(suggestions), &KeywordSuggestionBatchService::suggestionsChanged);
}

void KeywordSuggestionBatchService::setAutoAccepted(QList<AutoAcceptedCandidate> accepted)
{
    publish(this, m_autoAccepted, std::move(accepted), &KeywordSuggestionBatchService::autoAcceptedChanged);
}
