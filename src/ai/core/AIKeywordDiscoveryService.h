#pragma once

#include "ai/core/KeywordProposals.h"
#include "model/records/KeywordTarget.h"
#include "platform/http/Cancel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

class AIService;
class AppRecord;

namespace keywords {
class KeywordDataProvider;
}

// One scored proposal of a discovery run.
struct AIDiscoveredCandidate {
    QUuid id;
    QString term;     // lower case
    QString country;  // the storefront it was scanned in, lower case
    double popularity = 0;  // 0 when not measured
    double difficulty = 0;
    KeywordTarget target = KeywordTarget::unknown;
    std::optional<qint64> rank;  // the app's 1-based position among the results
    bool accepted = false;
    std::optional<QString> englishMeaning;

    // Popularity per unit of difficulty; a difficulty below 1 counts as 1.
    double ratio() const;

    friend bool operator==(const AIDiscoveredCandidate&, const AIDiscoveredCandidate&) = default;
};

// Best opportunity first (by ratio); equal ratios keep their order.
void sortCandidatesByOpportunity(QList<AIDiscoveredCandidate>& candidates);

namespace discoveryphase {
struct Idle {
    bool operator==(const Idle&) const = default;
};
struct AskingAI {
    bool operator==(const AskingAI&) const = default;
};
// Candidate `tested` (1-based, this run) is being scanned; `accepted` is the accepted list's length.
struct Scanning {
    qint64 tested = 0;
    qint64 accepted = 0;
    std::optional<QString> current;
    bool operator==(const Scanning&) const = default;
};
// The model had no fresh ideas left.
struct Done {
    qint64 accepted = 0;
    qint64 tested = 0;
    bool operator==(const Done&) const = default;
};
struct Cancelled {
    qint64 accepted = 0;
    qint64 tested = 0;
    bool operator==(const Cancelled&) const = default;
};
struct Error {
    QString text;
    bool operator==(const Error&) const = default;
};
} // namespace discoveryphase

struct DiscoveryPhase : std::variant<discoveryphase::Idle, discoveryphase::AskingAI, discoveryphase::Scanning,
                                     discoveryphase::Done, discoveryphase::Cancelled, discoveryphase::Error> {
    using Idle = discoveryphase::Idle;
    using AskingAI = discoveryphase::AskingAI;
    using Scanning = discoveryphase::Scanning;
    using Done = discoveryphase::Done;
    using Cancelled = discoveryphase::Cancelled;
    using Error = discoveryphase::Error;
    using variant::variant;
};

// Continuous AI keyword discovery for one app in one language: round after round the model proposes fresh
// terms, each is scanned against the store's search (paced, one at a time), classified and filed as accepted
// (at least as good as the minimum target) or rejected, and every measured term is fed back as a hint. A run
// ends when it is cancelled, after three rounds in a row without a fresh term, on a failed proposal call, or
// when the search refuses with HTTP 403. Writes nothing to the store.
//
// - The lists, the seen terms and the last scan error carry over from run to run until reset().
// - Each run has its own cancel token; cancel() cancels the current run. It ends the run at once, whatever the
//   run waits for: the proposal call and the search under way are aborted and the pacing wait is cut short. A
//   term left unscanned is not filed, and still counts as seen; the run ends Cancelled.
// - A run keeps the service alive to its end when the service is owned by a std::shared_ptr. Two runs at once
//   are the caller's to prevent. Main thread only.
class AIKeywordDiscoveryService : public QObject, public std::enable_shared_from_this<AIKeywordDiscoveryService> {
    Q_OBJECT
    Q_DISABLE_COPY(AIKeywordDiscoveryService)
public:
    using Token = http::CancelToken;

    static constexpr std::chrono::milliseconds kDefaultPacing{1500};
    static constexpr int kEmptyRoundsToStop = 3;
    static constexpr double kTemperature = 0.6;

    AIKeywordDiscoveryService(std::shared_ptr<AIService> aiService, std::unique_ptr<keywords::KeywordDataProvider> provider,
                              QObject* parent = nullptr);
    ~AIKeywordDiscoveryService() override;

    const DiscoveryPhase& phase() const { return m_phase; }
    const QList<AIDiscoveredCandidate>& accepted() const { return m_accepted; }
    const QList<AIDiscoveredCandidate>& rejected() const { return m_rejected; }
    const std::optional<QString>& lastScanError() const { return m_lastScanError; }
    const QSet<QString>& sessionSeen() const { return m_sessionSeen; }
    AIService& aiService() const { return *m_aiService; }

    // The wait before each scan, which keeps the store's search from throttling; tests shorten it.
    void setPacing(std::chrono::milliseconds pacing) { m_pacing = pacing; }

    // Runs until the run stops; the outcome is in phase(). Each round asks for `ideaCount` terms and scans at
    // most that many fresh ones, in reply order, whatever the reply holds. `token` is the run's cancellation (a
    // new one when not given); cancel() cancels it too.
    QCoro::Task<> run(AppRecord* app, QString locale, qint64 trackId, QString model, int ideaCount,
                      KeywordTarget minTarget, std::shared_ptr<Token> token = {});
    // Cancels the current run, if any.
    void cancel();
    // Empties the lists, the seen terms and the last scan error; phase Idle.
    void reset();

    // The hints of the next round: every accepted candidate, then every measured rejected one.
    QList<ScoredKeywordHint> hints() const;

signals:
    void phaseChanged();
    void acceptedChanged();
    void rejectedChanged();
    void lastScanErrorChanged();

private:
    enum class ScanOutcome { next, leave, stop };
    QCoro::Task<ScanOutcome> scanCandidate(const AIKeywordProposal& fresh, QString country, qint64 trackId,
                                           KeywordTarget minTarget, qint64& tested, std::shared_ptr<Token> token);
    void setPhase(DiscoveryPhase phase);
    void file(AIDiscoveredCandidate candidate);

    std::shared_ptr<AIService> m_aiService;
    std::unique_ptr<keywords::KeywordDataProvider> m_provider;
    DiscoveryPhase m_phase = DiscoveryPhase::Idle{};
    QList<AIDiscoveredCandidate> m_accepted;
    QList<AIDiscoveredCandidate> m_rejected;
    std::optional<QString> m_lastScanError;
    QSet<QString> m_sessionSeen;
    std::shared_ptr<Token> m_token;
    std::chrono::milliseconds m_pacing = kDefaultPacing;
};
