/*
 * Turns an app's listing, tracked terms and earlier scores into a prompt for new keyword ideas,
 * and the model's reply into distinct proposals. parseKeywordProposals takes the raw items from
 * the JSON, normalizes each term, filters it, compares it by a singular form and then cleans its
 * gloss. The excluded set comes from the caller and must be lower-cased, as excludedProposalTerms
 * returns it, because normalized terms are lower-cased as well. keepNativeScriptTerms is a
 * separate step that the parser does not run.
 */
#include "ai/core/KeywordProposals.h"

#include "ai/core/PromptBlocks.h"
#include "clients/itunes/StorefrontCountry.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// "zh-Hant" gives "zh" and "JA" gives "ja". Only a hyphen ends the code, so a locale written with
// an underscore comes back whole.
QString languageCode(const QString& locale)
{
    const qsizetype dash = locale.indexOf(u'-');
    return (dash < 0 ? locale : locale.left(dash)).toLower();
}

bool isLetterOrNumber(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

// Goes by code points and not by UTF-16 units, since half of a surrogate pair is no letter.
bool hasLetter(const QString& text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.cbegin(), scalars.cend(), [](uint c) { return QChar::isLetter(c); });
}

// The first scalar of the last user-perceived character, and where that character starts.
std::pair<char32_t, qsizetype> lastCharacter(const QString& text)
{
    // The first scalar is the base of the character. A Thai or Hindi letter with a vowel sign
    // after it thus counts as a letter, where a test of the last scalar would see only the sign.
    // The text must not be empty; normalizeProposalTerm checks that before each call.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return {QStringView(text).mid(start).toUcs4().value(0), start};
}

// Takes its own copy to sort. The session's terms come from a QSet, which has no fixed order, so
// sorting gives the same prompt text for the same terms.
QString sortedJoined(QStringList terms, const QString& empty)
{
    if (terms.isEmpty())
        return empty;
    std::sort(terms.begin(), terms.end());
    return terms.join(QStringLiteral(", "));
}

QString hintLines(const QList<ScoredKeywordHint>& hints)
{
    if (hints.isEmpty())
        return QStringLiteral("(nothing scored yet)");
    QStringList lines;
    for (const ScoredKeywordHint& hint : hints)
        lines << hint.promptLine();
    return lines.join(u'\n');
}

// Tries the requested locale, then the primary one, then the first in the list, so the result is
// null only for an app without localizations. The pointer is one of the app's own and is not the
// caller's to delete.
const Localization* sourceListing(const AppRecord& app, const QString& locale)
{
    const QList<Localization*> localizations = app.localizations();
    for (const QString& wanted : {locale, app.primaryLocale()}) {
        const auto found = std::find_if(localizations.cbegin(), localizations.cend(),
                                        [&wanted](const Localization* l) { return l->locale() == wanted; });
        if (found != localizations.cend())
            return *found;
    }
    return localizations.isEmpty() ? nullptr : localizations.first();
}

// The app's terms in `country`, lower-cased, in the app's order.
QStringList trackedTerms(const AppRecord& app, const QString& country)
{
    QStringList terms;
    for (const Keyword* keyword : app.keywords()) {
        // Only the keyword's side is lower-cased, so `country` has to arrive in lower case.
        if (keyword->country().toLower() == country)
            terms << keyword->term().toLower();
    }
    return terms;
}

QStringList lowercasedTerms(const QSet<QString>& terms)
{
    QStringList lowered;
    for (const QString& term : terms)
        lowered << term.toLower();
    return lowered;
}

} // namespace

double ScoredKeywordHint::ratio() const
{
    // A difficulty below 1 counts as 1, which rules out a division by zero and keeps tiny values
    // from inflating the ratio: popularity 30 at difficulty 0.2 gives 30, not 150.
    return popularity / std::max(difficulty, 1.0);
}

QString ScoredKeywordHint::promptLine() const
{
    // The ratio comes from the unrounded values: popularity 42.6 at difficulty 20 reads "(pop 43,
    // diff 20, ratio ×2.13, accepted)", although 43 / 20 is 2.15. The term and its meaning are
    // joined with + and not passed through arg(), so a "%1" in them stays as written.
    QString line = term;
    if (englishMeaning)
        line += QStringLiteral(" [en: ") + *englishMeaning + u']';
    // std::round rounds halves away from zero, as the prompt's numbers are read.
    return line
           + QStringLiteral(" (pop %1, diff %2, ratio ×%3, %4)")
                 .arg(qint64(std::round(popularity)))
                 .arg(qint64(std::round(difficulty)))
                 .arg(QString::asprintf("%.2f", ratio()),
                      accepted ? QStringLiteral("accepted") : QStringLiteral("below-bar"));
}

namespace promptbuilder {

// Chooses by the language part alone, except for Chinese, where the rest of the locale decides
// between two scripts.
ScriptRule languageScriptRule(const QString& locale)
{
    const QString code = languageCode(locale);
    if (code == QLatin1String("ja"))
        return {QStringLiteral("Japanese"),
                QStringLiteral("Use Japanese script (Hiragana, Katakana, Kanji). Do NOT emit romaji or English. Natural "
                               "App Store searches in Japan are typed in kana/kanji."),
                QStringLiteral("e.g. 写真編集, 家計簿, 英会話, 睡眠アプリ, スキャナー")};
    if (code == QLatin1String("ko"))
        return {QStringLiteral("Korean"),
                QStringLiteral("Use Hangul. Do NOT emit romanized Korean or English. Natural App Store searches in "
                               "Korea are typed in Hangul."),
                QStringLiteral("e.g. 사진편집, 가계부, 영어회화, 수면앱, 스캐너")};
    if (code == QLatin1String("zh")) {
        // The language code has lost the script and region, so the whole locale is searched, in
        // lower case because contains() is case-sensitive. "zh-Hant", "zh-TW" and "zh-HK" take the
        // Traditional rule; "zh-Hans" and a plain "zh" fall through to Simplified.
        const QString lower = locale.toLower();
        if (lower.contains(QLatin1String("hant")) || lower.contains(QLatin1String("tw"))
            || lower.contains(QLatin1String("hk")))
            return {QStringLiteral("Chinese"),
                    QStringLiteral("Use Traditional Chinese characters. Do NOT emit Pinyin or English."),
                    QStringLiteral("e.g. 照片編輯, 記帳, 英文會話, 睡眠, 掃描器")};
        return {QStringLiteral("Chinese"), QStringLiteral("Use Simplified Chinese characters. Do NOT emit Pinyin or English."),
                QStringLiteral("e.g. 照片编辑, 记账, 英语会话, 睡眠, 扫描器")};
    }
    if (code == QLatin1String("ru"))
        return {QStringLiteral("Russian"), QStringLiteral("Use Cyrillic script. Do NOT emit transliterated Russian or English."),
                QStringLiteral("e.g. редактор фото, учёт расходов, английский")};
    if (code == QLatin1String("ar"))
        return {QStringLiteral("Arabic"), QStringLiteral("Use Arabic script. Do NOT emit transliterated Arabic or English."),
                QStringLiteral("e.g. محرر الصور, مدير النفقات, تعلم الإنجليزية")};
    if (code == QLatin1String("he"))
        return {QStringLiteral("Hebrew"), QStringLiteral("Use Hebrew script. Do NOT emit transliterated Hebrew or English."),
                QStringLiteral("e.g. עורך תמונות, ניהול הוצאות, לימוד אנגלית")};
    if (code == QLatin1String("th"))
        return {QStringLiteral("Thai"), QStringLiteral("Use Thai script. Do NOT emit romanized Thai or English."),
                QStringLiteral("e.g. แต่งรูป, บันทึกรายจ่าย, เรียนภาษาอังกฤษ")};
    if (code == QLatin1String("el"))
        return {QStringLiteral("Greek"), QStringLiteral("Use Greek script. Do NOT emit transliterated Greek or English."),
                QStringLiteral("e.g. επεξεργασία φωτογραφιών, έξοδα, αγγλικά")};
    if (code == QLatin1String("uk"))
        return {QStringLiteral("Ukrainian"),
                QStringLiteral("Use Cyrillic script. Do NOT emit transliterated Ukrainian or English."),
                QStringLiteral("e.g. редактор фото, облік витрат, англійська")};
    if (code == QLatin1String("hi"))
        return {QStringLiteral("Hindi"), QStringLiteral("Use Devanagari script. Do NOT emit transliterated Hindi or English."),
                QStringLiteral("e.g. फोटो एडिटर, खर्च, अंग्रेजी")};
    // An empty language makes languageRequirementBlock return nothing, so the prompt carries no
    // script rule. nonLatinScriptLanguages is a separate and longer list, and it alone decides
    // which replies are filtered; a language added here is not filtered until it is added there
    // too.
    return {};
}

QString languageRequirementBlock(const QString& language, const QString& rule, const QString& examples)
{
    if (language.isEmpty())
        return {};
    // Starts with a line break but ends without one, because the part that follows in the prompt
    // begins with its own. One arg() call fills both places of %1.
    return u'\n'
           + QStringList{QStringLiteral("⚠ LANGUAGE REQUIREMENT (strict):"),
                         QStringLiteral("The target storefront speaks %1. Every term in your output MUST be written in %1.")
                             .arg(language),
                         rule, examples,
                         QStringLiteral("If you emit an English or romanized term the output will be rejected as broken.")}
                 .join(u'\n');
}

// Cuts at every character that is neither a letter nor a number, so "Photo-Editor: Scan" gives
// "editor", "photo" and "scan". The words only advise the model in the prompt;
// excludedProposalTerms does not hold them, so the parser does not reject a term for being one of
// them.
QStringList burnedWords(const Localization& localization)
{
    // The spaces between the texts keep the last word of the title from running into the first of
    // the subtitle.
    const QString joined =
        (localization.title() + u' ' + localization.subtitle() + u' ' + localization.keywords()).toLower();
    QStringList words;
    QString word;
    for (const char32_t c : joined.toUcs4()) {
        if (isLetterOrNumber(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    // Text that ends in a letter or number has no separator after its last word, so that word is
    // added here.
    if (!word.isEmpty())
        words << word;
    words.removeDuplicates();
    std::sort(words.begin(), words.end());
    return words;
}

// The output format at the end is a contract with extractProposalItems, which reads the keys
// "terms", "term" and "en"; renaming one here loses the items there. The empty "en" asked for with
// English terms is read as no gloss. arg() is applied to the last literal only, so the percentages
// in the length rule are out of its reach.
QString keywordProposalSystemPrompt(int ideaCount)
{
    return QStringList{
        QStringLiteral("You are a senior App Store Optimization strategist. Real searchers don't type category labels — "
                       "they type JOBS, PROBLEMS, and OUTCOMES. Your job is to generate keyword CANDIDATES that a real "
                       "user would type into App Store search to find an app like this one."),
        QString(),
        QStringLiteral("Think silently through these buckets BEFORE writing the final list. Each bucket should "
                       "contribute at least a couple of terms:"),
        QString(),
        QStringLiteral("1. CORE JOB-TO-BE-DONE — what the user hires the app to do, phrased the way the user would say "
                       "it. Verb-led phrases like \"scan receipts\", \"learn spanish\", \"track expenses\", \"meal prep "
                       "planner\"."),
        QStringLiteral("2. PROBLEM PHRASING — the pain that drives the search. \"messy notes\", \"hard to sleep\", "
                       "\"lost photos\", \"forget passwords\"."),
        QStringLiteral("3. OUTCOME / ASPIRATION — what the user wants to feel or achieve. \"focus better\", \"save money "
                       "fast\", \"lose weight\", \"learn coding\"."),
        QStringLiteral("4. MODIFIERS — qualifiers that convert well on App Store: \"offline\", \"no ads\", \"for kids\", "
                       "\"with friends\", \"simple\", \"free\", \"ai\", \"private\", \"dark mode\", \"widget\", "
                       "\"shortcuts\". Only attach modifiers that actually fit the app."),
        QStringLiteral("5. ALTERNATIVES / REPLACEMENTS — \"like X without the subscription\", \"alternative to Y\", \"Y "
                       "replacement\". Use generic tool nouns, NEVER real brand names."),
        QStringLiteral("6. ADJACENT JOBS — neighbouring tasks the same user also does. A run-tracker user also searches "
                       "\"interval timer\", \"pace calculator\"."),
        QStringLiteral("7. LONG-TAIL — 3–4 word phrases that are less competitive and have clear intent. \"quick budget "
                       "tracker\", \"offline barcode scanner\"."),
        QString(),
        QStringLiteral("Hard rules:"),
        QStringLiteral("- Mix lengths: roughly 30% 1–2 words, 50% 2–3 words, 20% 3–5 words."),
        QStringLiteral("- Prefer singular forms (Apple auto-pluralizes both directions)."),
        QStringLiteral("- Lowercase, plain text, no quotes, no punctuation besides inner spaces."),
        QStringLiteral("- No competitor / brand names, no profanity, no trademark terms."),
        QStringLiteral("- No pure stopwords alone (\"app\", \"apps\", \"ios\", \"iphone\", \"download\"). They may appear "
                       "WITHIN a phrase if that's how a user would phrase it."),
        QStringLiteral("- Do NOT repeat any term (case-insensitive) already in the tracked list."),
        QStringLiteral("- Do NOT repeat any term that is already a standalone word in the app's current Title, Subtitle, "
                       "or Keyword field — those are wasted budget."),
        QStringLiteral("- Localize the thinking to the target storefront: in non-English markets, terms must be in that "
                       "market's language and use native phrasing, not translated-English."),
        QStringLiteral("- Prefer unique terms across buckets: if \"expense tracker\" is bucket 1, don't also emit "
                       "\"track expenses\" — pick the one a real searcher types more often."),
        QStringLiteral("- LEARN FROM THE SCORED-SO-FAR SECTION when it is present. Treat it as ground truth about THIS "
                       "app in THIS storefront:"),
        QStringLiteral("    • Top performers (high popularity / difficulty ratio) — propose SIBLINGS of these: adjacent "
                       "jobs, close synonyms, the same job in a different phrasing, the same modifier attached to "
                       "related nouns. Do NOT repeat the exact terms, but steal the pattern."),
        QStringLiteral("    • Bottom performers (low ratio, typically zero popularity or wall-of-competition "
                       "difficulty) — AVOID terms that rhyme with these: same stem, same category noun, same modifier "
                       "combo. The market has spoken."),
        QString(),
        QStringLiteral("Output format (and ONLY this):"),
        QStringLiteral("{\"terms\": [{\"term\": \"term one\", \"en\": \"short english meaning\"}, {\"term\": \"term "
                       "two\", \"en\": \"short english meaning\"}, ...]}"),
        QStringLiteral("Exactly %1 objects. The \"en\" field is a SHORT english gloss (1–4 words, lowercase) — a "
                       "translation or paraphrase of what the term means, so the app's owner can evaluate non-English "
                       "proposals at a glance. If the term itself is already English, set \"en\" to the empty string "
                       "\"\". No commentary, no bucket labels, no markdown.")
            .arg(ideaCount),
    }
        .join(u'\n');
}

std::optional<QString> keywordProposalUserPrompt(const AppRecord& app, const QString& locale, int ideaCount,
                                                 const QSet<QString>& sessionSeen, const QList<ScoredKeywordHint>& hints)
{
    // The listing may come from another locale when the requested one has none. The storefront and
    // the script rule still follow the requested locale, so the model can be shown a listing in
    // one language and asked for terms in another.
    const Localization* listing = sourceListing(app, locale);
    if (!listing)
        return std::nullopt;
    const QString country = keywords::countryForLocale(locale);

    // Sorted in a copy with the best ratio first, so the two ends of the list are the best and the
    // worst terms.
    QList<ScoredKeywordHint> sorted = hints;
    sortHintsByOpportunity(sorted);
    const qsizetype n = sorted.size();
    const QList<ScoredKeywordHint> top = sorted.mid(0, std::min<qsizetype>(8, n));
    // The bottom group takes only what the top eight leave, so no hint appears in both. With 20
    // hints the top is 0 to 7, the bottom 12 to 19, and the four between are left out. With 10 the
    // bottom is 8 and 9, and with 5 it is empty, because mid(5) on five items returns nothing.
    const qsizetype bottomCount = std::min<qsizetype>(8, std::max<qsizetype>(n - 8, 0));
    const QList<ScoredKeywordHint> bottom = sorted.mid(n - bottomCount);

    QString prompt = QStringLiteral("App name: %1\n").arg(app.name())
                     + QStringLiteral("Bundle id: %1\n").arg(app.bundleId())
                     + QStringLiteral("Target storefront: %1 — locale %2. Terms MUST be in the language a user of this "
                                      "storefront types into search.\n")
                           .arg(country.toUpper(), locale);
    const ScriptRule script = languageScriptRule(locale);
    // For a language without a script rule this adds an empty text.
    prompt += languageRequirementBlock(script.language, script.rule, script.examples);
    if (const std::optional<QString> brief = appBriefBlock(app))
        prompt += u'\n' + *brief + u'\n';
    const QStringList burned = burnedWords(*listing);
    // The description is cut by user-perceived characters, so the excerpt does not end in half of
    // one. Listing texts are list entries of their own and arg() touches only the closing
    // sentence, so a percent sign in a title or description is left alone.
    prompt += u'\n'
              + QStringList{
                  QStringLiteral("CURRENT LISTING (for context and to infer the app's job — do NOT just echo these back):"),
                  QStringLiteral("Title: ") + listing->title(),
                  QStringLiteral("Subtitle: ") + listing->subtitle(),
                  QStringLiteral("Keyword field: ") + listing->keywords(),
                  QStringLiteral("Description excerpt:"),
                  text::graphemePrefix(listing->appDescription(), 1500),
                  QString(),
                  QStringLiteral("Standalone words already burned in Title/Subtitle/Keyword (avoid these as single-word "
                                 "terms; they are already indexed):"),
                  burned.isEmpty() ? QStringLiteral("(none)") : burned.join(QStringLiteral(", ")),
                  QString(),
                  QStringLiteral("Tracked terms the user is already monitoring (DO NOT suggest any of these):"),
                  sortedJoined(trackedTerms(app, country), QStringLiteral("(none yet)")),
                  QString(),
                  QStringLiteral("Previously proposed in this session (accepted OR rejected — DO NOT suggest any of these "
                                 "again; produce genuinely different ideas):"),
                  sortedJoined(lowercasedTerms(sessionSeen), QStringLiteral("(none)")),
                  QString(),
                  QStringLiteral("SCORED SO FAR — ground truth from this storefront's data. Popularity is searcher-demand "
                                 "(higher = more traffic); difficulty is competitive pressure (lower = easier to rank); "
                                 "ratio is pop/diff (higher = better opportunity). Use these to steer the next batch."),
                  QString(),
                  QStringLiteral("TOP performers so far — propose siblings, adjacent jobs, same phrasing patterns (but "
                                 "DIFFERENT terms):"),
                  hintLines(top),
                  QString(),
                  QStringLiteral("BOTTOM performers so far — AVOID lookalikes, same stems, same category framing:"),
                  hintLines(bottom),
                  QString(),
                  QStringLiteral("Produce exactly %1 NEW candidate search terms. Return JSON.").arg(ideaCount),
              }
                    .join(u'\n');
    return prompt;
}

QSet<QString> excludedProposalTerms(const AppRecord& app, const QString& locale, const QSet<QString>& sessionSeen)
{
    // Holds the same tracked and session terms that keywordProposalUserPrompt forbids, provided
    // both get the same locale and session set. The parser can then refuse a term that the model
    // repeats in spite of the prompt. As a set, it also merges terms that differ only in case.
    QSet<QString> excluded;
    for (const QString& term : trackedTerms(app, keywords::countryForLocale(locale)))
        excluded.insert(term);
    for (const QString& term : lowercasedTerms(sessionSeen))
        excluded.insert(term);
    return excluded;
}

// Reads two shapes: a list of objects with a term and a gloss, or a plain list of texts without
// glosses. A list that mixes them gives no items.
QList<ProposalItem> extractProposalItems(const QJsonObject& object)
{
    const QJsonValue terms = object.value(QLatin1String("terms"));
    if (!terms.isArray())
        return {};
    const QJsonArray array = terms.toArray();
    // Both tests look at the whole array, beyond the cap on items read below. For an empty array
    // both are true, and the first loop then runs zero times.
    const bool allObjects = std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
    const bool allTexts = std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isString(); });
    QList<ProposalItem> items;
    if (allObjects) {
        // The cap counts places in the array, so an object without a text under "term" uses one up
        // although it is skipped.
        for (qsizetype i = 0; i < std::min(array.size(), kMaxReplyItems); ++i) {
            const QJsonObject item = array.at(i).toObject();
            const QJsonValue term = item.value(QLatin1String("term"));
            if (!term.isString())
                continue;
            std::optional<QString> gloss;
            // A missing, blank or non-text "en" costs only the gloss; the term is still kept.
            if (const QJsonValue en = item.value(QLatin1String("en")); en.isString()) {
                const QString trimmed = text::trimWhitespace(en.toString());
                if (!text::isBlank(trimmed))
                    gloss = trimmed;
            }
            items.append({term.toString(), gloss});
        }
    } else if (allTexts) {
        for (qsizetype i = 0; i < std::min(array.size(), kMaxReplyItems); ++i)
            items.append({array.at(i).toString(), std::nullopt});
    }
    return items;
}

// Brings a term to the form in which it is compared and shown: "  Photo   Editor!! " becomes
// "photo editor". A text with no letter or number in it ends up empty, which the parser rejects.
QString normalizeProposalTerm(const QString& text)
{
    // A term is shown on one line and sent in store searches: nothing in it may draw nothing or reorder it.
    QString term = text::trimWhitespace(text::withoutFormatCharacters(text::outsideTextLine(text))).toLower();
    QStringList words;
    QString word;
    // Rebuilds the words by hand so that a run of white space of whatever kind becomes a single
    // plain space. proposalDedupeKey relies on this, as it splits at plain spaces only.
    for (const char32_t c : term.toUcs4()) {
        if (text::isWhitespace(c)) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += QString::fromUcs4(&c, 1);
        }
    }
    if (!word.isEmpty())
        words << word;
    term = words.join(u' ');
    // Drops whole characters from the end until one starts with a letter or number. For "editor !"
    // the mark goes first and the bared space next; "c++" shrinks to "c", which the parser then
    // finds too short.
    while (!term.isEmpty()) {
        const auto [scalar, start] = lastCharacter(term);
        if (isLetterOrNumber(scalar))
            break;
        term.truncate(start);
    }
    return term;
}

// Reduces the last word to a rough singular, so that "budget trackers" and "budget tracker" share
// one key. The key serves comparison only; the proposal keeps its own wording.
QString proposalDedupeKey(const QString& term)
{
    // The rules below are for English plurals, so a term with Chinese, Japanese or Korean
    // characters is its own key.
    if (containsCJK(term))
        return term;
    QStringList words = term.split(u' ', Qt::SkipEmptyParts);
    // A last word under four characters is left alone, which keeps "gps" and "bus" whole, while
    // "maps" still becomes "map".
    if (words.isEmpty() || text::graphemeCount(words.last()) < 4)
        return term;
    // A reference into the list, so the join below picks up the change. The longer endings must be
    // tested first: "diaries" becomes "diary" and "classes" becomes "class", where the plain "s"
    // rule would give "diarie" and "classe". "chess" ends in "ss" and stays.
    QString& last = words.last();
    if (last.endsWith(QLatin1String("ies")))
        last = last.chopped(3) + u'y';
    else if (last.endsWith(QLatin1String("sses")))
        last.chop(2);
    else if (last.endsWith(u's') && !last.endsWith(QLatin1String("ss")))
        last.chop(1);
    return words.join(u' ');
}

std::optional<QString> cleanEnglishGloss(const std::optional<QString>& gloss, const QString& term)
{
    if (!gloss)
        return std::nullopt;
    // Lower-cased like the term it is compared with, so a gloss that merely repeats an English
    // term is dropped whatever its case.
    const QString cleaned = text::trimWhitespace(text::outsideTextLine(*gloss).toLower());
    if (text::isBlank(cleaned) || cleaned == term.toLower())
        return std::nullopt;
    return cleaned;
}

// An unreadable reply gives an empty list, just as a readable one without a usable term does, so
// the caller cannot tell the two apart from the result.
QList<AIKeywordProposal> parseKeywordProposals(const QString& reply, const QSet<QString>& excluded)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text::jsonObjectSlice(reply).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    QList<AIKeywordProposal> proposals;
    QSet<QString> keys;
    for (const ProposalItem& item : extractProposalItems(document.object())) {
        // The checks below see the normalized term. Fewer than three characters is too short
        // except with CJK characters, where two can form a word, as in "睡眠". "2048" fails for want
        // of a letter. A stop word is refused only as the whole term: "free" goes, "free scanner"
        // stays.
        const QString term = normalizeProposalTerm(item.term);
        // A term the keyword field could never hold is no keyword, whatever it scores.
        if (term.isEmpty() || term.size() > budget::limit(ListingField::keywords)
            || (text::graphemeCount(term) < 3 && !containsCJK(term)) || !hasLetter(term)
            || excluded.contains(term) || proposalStopWords().contains(term))
            continue;
        // The first of two near-equal terms wins, so "photo editors" after "photo editor" is
        // dropped. Keys are compared within this reply only; the excluded set is matched by the
        // exact term.
        const QString key = proposalDedupeKey(term);
        if (keys.contains(key))
            continue;
        // Recorded only once a term has passed the checks, so a rejected term cannot block a later
        // one that shares its key.
        keys.insert(key);
        proposals.append({term, cleanEnglishGloss(item.gloss, term)});
    }
    return proposals;
}

// For a Japanese locale "photo editor" is dropped and "写真編集" kept. Locales of languages outside
// the list get their proposals back unchanged.
QList<AIKeywordProposal> keepNativeScriptTerms(const QString& locale, const QList<AIKeywordProposal>& proposals)
{
    if (!nonLatinScriptLanguages().contains(languageCode(locale)))
        return proposals;
    QList<AIKeywordProposal> kept;
    for (const AIKeywordProposal& proposal : proposals) {
        // One character beyond ASCII is enough, so a mixed term such as "pdf 変換" stays.
        if (containsNonASCII(proposal.term))
            kept.append(proposal);
    }
    return kept;
}

// True as soon as one character lies in the Unicode ranges for Japanese kana, CJK ideographs or
// Hangul syllables. The answer lifts the minimum length in parseKeywordProposals and turns off the
// plural rules in proposalDedupeKey, so a wider range here changes both.
bool containsCJK(const QString& text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.cbegin(), scalars.cend(), [](uint c) {
        return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
               || (c >= 0xAC00 && c <= 0xD7AF);
    });
}

bool containsNonASCII(const QString& text)
{
    // UTF-16 units suffice here: a character outside the basic plane is stored as two surrogates,
    // and both are above 0x7F.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x7F; });
}

const QStringList& proposalStopWords()
{
    // Entries must be lower case, because they are compared with normalized terms. The list is
    // built on the first call and shared afterwards, so returning a reference is valid.
    static const QStringList words{"app",  "apps", "application", "free", "paid", "ios", "iphone", "ipad", "download",
                                   "best", "new",  "top",         "pro",  "the",  "and", "for",    "with", "without"};
    return words;
}

const QStringList& nonLatinScriptLanguages()
{
    // Bare lower-case codes, as languageCode returns them; an entry with a region, such as
    // "zh-TW", would not match.
    static const QStringList codes{"ja", "ko", "zh", "ru", "ar", "he", "th", "el", "uk",
                                   "hi", "bg", "be", "sr", "mk", "ka", "hy", "ur", "fa"};
    return codes;
}

// Puts the highest ratio first, the order in which keywordProposalUserPrompt takes its top group
// from the front. Hints with equal ratios keep the order they came in.
void sortHintsByOpportunity(QList<ScoredKeywordHint>& hints)
{
    std::stable_sort(hints.begin(), hints.end(),
                     [](const ScoredKeywordHint& a, const ScoredKeywordHint& b) { return a.ratio() > b.ratio(); });
}

} // namespace promptbuilder
