#pragma once

#include "clients/itunes/KeywordDataProvider.h"
#include "model/records/KeywordTarget.h"
#include "platform/http/Cancel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <variant>

// One proposed keyword: a lower-case word or two words joined by one space, with the seeds whose store
// titles produced it.
struct KeywordSuggestion {
    QUuid id;
    QString term;
    qint64 score = 0;     // the number of distinct seeds that produced the term
    QStringList sources;  // those seeds, as given, in code-point order

    friend bool operator==(const KeywordSuggestion&, const KeywordSuggestion&) = default;
};

// A candidate the automatic mode scanned and kept.
struct AutoAcceptedCandidate {
    QUuid id;
    QString term;
    QString country;
    double popularity = 0;
    double difficulty = 0;
    KeywordTarget target = KeywordTarget::unknown;
    std::optional<qint64> rank;

    friend bool operator==(const AutoAcceptedCandidate&, const AutoAcceptedCandidate&) = default;
};

namespace suggestionphase {
// `done` seeds searched of `total`; `current` is the seed being searched, none just before the first.
struct Running {
    qint64 done = 0;
    qint64 total = 0;
    std::optional<QString> current;
    bool operator==(const Running&) const = default;
};
struct Done {
    qint64 count = 0;  // suggestions published
    bool operator==(const Done&) const = default;
};
struct Error {
    QString text;
    bool operator==(const Error&) const = default;
};
struct Idle {
    bool operator==(const Idle&) const = default;
};

// Candidate `tested` (1-based) of `totalCandidates` is being scanned; `accepted` so far.
struct Scanning {
    qint64 tested = 0;
    qint64 accepted = 0;
    qint64 totalCandidates = 0;
    std::optional<QString> current;
    bool operator==(const Scanning&) const = default;
};
// The automatic run ended on its own (enough accepted, or no candidates left) …
struct AutoDone {
    qint64 accepted = 0;
    qint64 tested = 0;
    bool operator==(const AutoDone&) const = default;
};
// … or because it was cancelled.
struct Cancelled {
    qint64 accepted = 0;
    qint64 tested = 0;
    bool operator==(const Cancelled&) const = default;
};
struct GatheringCandidates {
    bool operator==(const GatheringCandidates&) const = default;
};
} // namespace suggestionphase

struct SuggestionPhase : std::variant<suggestionphase::Running, suggestionphase::Done, suggestionphase::Error,
                                      suggestionphase::Idle> {
    using Running = suggestionphase::Running;
    using Done = suggestionphase::Done;
    using Error = suggestionphase::Error;
    using Idle = suggestionphase::Idle;
    using variant::variant;
};

struct SuggestionAutoPhase
    : std::variant<suggestionphase::Scanning, suggestionphase::AutoDone, suggestionphase::Cancelled,
                   suggestionphase::Error, suggestionphase::Idle, suggestionphase::GatheringCandidates> {
    using Scanning = suggestionphase::Scanning;
    using Done = suggestionphase::AutoDone;
    using Cancelled = suggestionphase::Cancelled;
    using Error = suggestionphase::Error;
    using Idle = suggestionphase::Idle;
    using GatheringCandidates = suggestionphase::GatheringCandidates;
    using variant::variant;
};

// Proposes new keywords without any AI: searches the store for each seed term, breaks the titles found into
// words and word pairs, drops stop words and terms already tracked, and ranks the candidates by how many
// seeds produced them. The automatic mode then scans the best candidates one by one and keeps those whose
// class is at least as good as a chosen minimum, until it has enough, runs out or is cancelled.
//
// - Main thread only; calls return at once and run on. When owned by a std::shared_ptr a run keeps the
//   service alive to its end.
// - A failing search or scan is dropped silently: that seed contributes nothing, that candidate is not kept.
// - One operation at a time: a generate or autoDiscover asked for while one runs is refused (returns false
//   and changes nothing).
class KeywordSuggestionBatchService : public QObject, public std::enable_shared_from_this<KeywordSuggestionBatchService> {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordSuggestionBatchService)
public:
    static constexpr qsizetype kMaxSuggestions = 60;

    explicit KeywordSuggestionBatchService(std::unique_ptr<keywords::KeywordDataProvider> provider,
                                           QObject* parent = nullptr);
    ~KeywordSuggestionBatchService() override;

    const SuggestionPhase& phase() const { return m_phase; }
    const QList<KeywordSuggestion>& suggestions() const { return m_suggestions; }
    const SuggestionAutoPhase& autoPhase() const { return m_autoPhase; }
    const QList<AutoAcceptedCandidate>& autoAccepted() const { return m_autoAccepted; }
    bool isRunning() const { return m_running; }

    // One title search per seed, in order, into at most 60 suggestions, best first (score, then term).
    // `excluding` holds lower-case terms that must not be suggested.
    QCoro::Task<bool> generate(QStringList seeds, QString country, QSet<QString> excluding);

    // generate(), then scans of the suggestions in order for the app `trackId`, accepting those whose class
    // is `minTarget` or better (Low Priority and unknown accept every class), until `targetCount` are
    // accepted, the candidates run out or cancelAutoDiscover() is called.
    QCoro::Task<bool> autoDiscover(QStringList seeds, QString country, QSet<QString> excluding, qint64 trackId,
                                   KeywordTarget minTarget, qint64 targetCount);
    // Stops the automatic run at once: the title search or candidate's scan under way is aborted and no further
    // request is sent; nothing answered after it is kept, and suggestions gathered before it stay published.
    void cancelAutoDiscover();

    // The candidates of one app title (in no meaningful order): its words of 3 to 25 characters outside the
    // stop words, after everything but a–z, 0–9 and white space became a separator, and each pair of
    // neighbouring kept words of at most 30 characters.
    static QStringList candidateTerms(const QString& title);
    // The 48 lower-case words that are never candidates on their own.
    static const QSet<QString>& stopWords();

signals:
    void phaseChanged();
    void suggestionsChanged();
    void autoPhaseChanged();
    void autoAcceptedChanged();

private:
    // `stoppable`: an automatic run's gathering, which cancelAutoDiscover() ends early.
    QCoro::Task<> gather(QStringList seeds, QString country, QSet<QString> excluding, bool stoppable);
    void setPhase(SuggestionPhase phase);
    void setAutoPhase(SuggestionAutoPhase phase);
    void setSuggestions(QList<KeywordSuggestion> suggestions);
    void setAutoAccepted(QList<AutoAcceptedCandidate> accepted);

    std::unique_ptr<keywords::KeywordDataProvider> m_provider;
    SuggestionPhase m_phase = SuggestionPhase::Idle{};
    QList<KeywordSuggestion> m_suggestions;
    SuggestionAutoPhase m_autoPhase = SuggestionAutoPhase::Idle{};
    QList<AutoAcceptedCandidate> m_autoAccepted;
    bool m_running = false;
    bool m_cancelled = false;
    http::Cancel m_autoCancel;  // the automatic run's; cancelAutoDiscover() cancels it
};
