#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Localization;

// One search term a model proposed for a storefront, normalised (lower case, single spaces, no trailing
// punctuation), with its short English meaning when the model gave one that says more than the term.
struct AIKeywordProposal {
    QString term;
    std::optional<QString> englishMeaning;

    friend bool operator==(const AIKeywordProposal&, const AIKeywordProposal&) = default;
};

// A term already scored in a discovery session, fed back so the next round learns what works in this
// storefront.
struct ScoredKeywordHint {
    QString term;
    double popularity = 0;
    double difficulty = 0;
    bool accepted = false;  // it met the user's minimum target
    std::optional<QString> englishMeaning;

    // Popularity per unit of difficulty; a difficulty below 1 counts as 1.
    double ratio() const;
    // "habit tracker (pop 43, diff 18, ratio ×2.34, accepted)", with " [en: …]" after the term when known.
    QString promptLine() const;

    friend bool operator==(const ScoredKeywordHint&, const ScoredKeywordHint&) = default;
};

// The prompts of one round of keyword discovery and the reading of its reply. Pure: they read the records and
// never write them.
namespace promptbuilder {

// The language name, script rule and example line a storefront's terms must follow, by the locale's language
// code (the text before its first "-", lower-cased); all three empty for a language written in Latin script.
struct ScriptRule {
    QString language;
    QString rule;
    QString examples;
};
ScriptRule languageScriptRule(const QString& locale);
// A line feed and the strict language requirement; empty without a language name.
QString languageRequirementBlock(const QString& language, const QString& rule, const QString& examples);

// The distinct lower-case words of the listing's title, subtitle and keyword field, sorted: every run of
// letters and numbers counts, single letters too.
QStringList burnedWords(const Localization& localization);

QString keywordProposalSystemPrompt(int ideaCount);
// Reads the app, its listing for `locale` (else the primary locale's, else the first) and its keywords of the
// locale's storefront. Nothing when the app has no localization.
std::optional<QString> keywordProposalUserPrompt(const AppRecord& app, const QString& locale, int ideaCount,
                                                 const QSet<QString>& sessionSeen, const QList<ScoredKeywordHint>& hints);
// The terms a reply must not bring back: the app's tracked terms in the locale's storefront and the session's
// seen terms, lower-cased.
QSet<QString> excludedProposalTerms(const AppRecord& app, const QString& locale, const QSet<QString>& sessionSeen);

// The proposals of a reply, in reply order: the JSON object from the first "{" to the last "}", its items
// normalised, and each term dropped that is empty, longer than the keyword field's budget (100 UTF-16 units), too
// short (under 3 characters unless it holds a CJK or Hangul character), without a letter, excluded, a stop word
// alone, or the same as an earlier term once a plural ending is folded. Anything unreadable gives nothing.
QList<AIKeywordProposal> parseKeywordProposals(const QString& reply, const QSet<QString>& excluded);

// The items read from one reply before any is cleaned: well above the most ideas a round asks for (50), so that
// repeats and excluded terms still leave enough, and far below what a runaway reply can hold.
inline constexpr qsizetype kMaxReplyItems = 200;

// The raw (term, gloss) items under "terms", the first kMaxReplyItems of them: an array of objects or an array of
// texts; nothing for any other shape, a mixed array included.
struct ProposalItem {
    QString term;
    std::optional<QString> gloss;
    friend bool operator==(const ProposalItem&, const ProposalItem&) = default;
};
QList<ProposalItem> extractProposalItems(const QJsonObject& object);

// Cleaned as one line of outside text (text::outsideTextLine: no control, line-break or direction character),
// trimmed, lower-cased, inner white space made single spaces, trailing characters that are neither letters nor
// numbers removed (leading punctuation stays).
QString normalizeProposalTerm(const QString& text);
// What two spellings of one term share: the last word's plural ending folded ("stories" → "story", "glasses" →
// "glass"); the term itself when it holds CJK, or its last word is shorter than 4 characters.
QString proposalDedupeKey(const QString& term);
// The gloss cleaned as one line (text::outsideTextLine), lower-cased and trimmed; nothing when it is blank or only
// repeats the term.
std::optional<QString> cleanEnglishGloss(const std::optional<QString>& gloss, const QString& term);
// Drops proposals written only in ASCII for a storefront whose language is written in another script.
QList<AIKeywordProposal> keepNativeScriptTerms(const QString& locale, const QList<AIKeywordProposal>& proposals);

bool containsCJK(const QString& text);
bool containsNonASCII(const QString& text);
const QStringList& proposalStopWords();
const QStringList& nonLatinScriptLanguages();
// Highest ratio first; equal ratios keep their order.
void sortHintsByOpportunity(QList<ScoredKeywordHint>& hints);

} // namespace promptbuilder
