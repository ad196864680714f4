#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace text {

namespace {

template <typename Pred>
QStringView trimWith(QStringView s, Pred keep)
{
    const auto* begin = s.constData();
    qsizetype start = 0;
    qsizetype end = s.size();
    // Walk by code point so an astral character is never split, even though no astral character is a space.
    while (start < end) {
        const char32_t c = QChar::isHighSurrogate(begin[start].unicode()) && start + 1 < end
            ? QChar::surrogateToUcs4(begin[start], begin[start + 1])
            : begin[start].unicode();
        if (keep(c))
            break;
        start += c > 0xFFFF ? 2 : 1;
    }
    while (end > start) {
        const QChar last = begin[end - 1];
        const char32_t c = last.isLowSurrogate() && end - 2 >= start
            ? QChar::surrogateToUcs4(begin[end - 2], last)
            : last.unicode();
        if (keep(c))
            break;
        end -= c > 0xFFFF ? 2 : 1;
    }
    return s.sliced(start, end - start);
}

// The trimmed text, sharing the original's characters when nothing was cut.
QString trimmedCopy(const QString& s, QStringView kept)
{
    return kept.size() == s.size() ? s : kept.toString();
}

bool isControlCode(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The explicit embeddings, overrides and isolates, and the characters that close them.
bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The characters that end a paragraph for the bidirectional algorithm: no isolate reaches past one.
bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
}

// Calls `visit(codePoint, index, length)` for every code point of `s` in order; a surrogate without its pair
// is visited as itself.
template <typename Visit>
void forEachCodePoint(QStringView s, Visit visit)
{
    for (qsizetype i = 0; i < s.size();) {
        const char16_t unit = s[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            visit(QChar::surrogateToUcs4(unit, s[i + 1].unicode()), i, qsizetype(2));
            i += 2;
        } else {
            visit(char32_t(unit), i, qsizetype(1));
            ++i;
        }
    }
}

// The code point at `at` and how many UTF-16 units it takes; an unpaired surrogate stands for itself.
std::pair<char32_t, qsizetype> codePointAt(QStringView s, qsizetype at)
{
    const char16_t unit = s[at].unicode();
    if (QChar::isHighSurrogate(unit) && at + 1 < s.size() && QChar::isLowSurrogate(s[at + 1].unicode()))
        return {QChar::surrogateToUcs4(unit, s[at + 1].unicode()), 2};
    return {unit, 1};
}

// "⟨U+200B⟩": a character named by its code point, where drawing it would show nothing.
QString codePointMarker(char32_t c)
{
    return QChar(0x27E8) + QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')
        + QChar(0x27E9);
}

// Where the emoji tag sequence starting at `at` ends (just past its cancel tag), or `at` when none starts there.
// Such a sequence is one picture, England's flag for one: a base emoji (with the emoji variation selector or a skin
// tone after it), one or more tag characters U+E0020 to U+E007E, and the cancel tag U+E007F. Its tags are format
// characters that draw the picture; a tag anywhere else draws nothing.
qsizetype emojiTagSequenceEnd(QStringView s, qsizetype at)
{
    auto [base, length] = codePointAt(s, at);
    if (!u_hasBinaryProperty(UChar32(base), UCHAR_EMOJI))
        return at;
    qsizetype next = at + length;
    if (next < s.size()) {
        const char32_t after = codePointAt(s, next).first;
        if (after == 0xFE0F || u_hasBinaryProperty(UChar32(after), UCHAR_EMOJI_MODIFIER))
            next += codePointAt(s, next).second;
    }
    const qsizetype tagsStart = next;
    while (next < s.size()) {
        const auto [tag, tagLength] = codePointAt(s, next);
        if (tag == 0xE007F)
            return next > tagsStart ? next + tagLength : at;
        if (tag < 0xE0020 || tag > 0xE007E)
            return at;
        next += tagLength;
    }
    return at;
}

// Characters of the Basic Multilingual Plane whose cluster-break property is Other or Control (not CR or LF):
// none joins the character after it or the one before it, so between two of them there is always a boundary.
// Letters, digits and punctuation of the scripts listings are mostly written in; combining marks, vowel signs,
// viramas, joiners, prepended marks, regional indicators and Hangul jamo are left out.
bool standsAloneInRanges(char16_t c)
{
    if (c < 0x300)
        return c >= 0x20;
    static constexpr std::pair<char16_t, char16_t> kRanges[] = {
        {0x0370, 0x0483}, {0x048A, 0x0530},                    // Greek, Cyrillic
        {0x0606, 0x0610}, {0x061B, 0x061C}, {0x061D, 0x064B},  // Arabic, without its prepended and
        {0x0660, 0x0670}, {0x0671, 0x06D4},                    // combining marks
        {0x0904, 0x093A}, {0x0958, 0x0962}, {0x0964, 0x0971},  // Devanagari letters, digits, dandas
        {0x0E01, 0x0E31}, {0x0E32, 0x0E33}, {0x0E3F, 0x0E47},  // Thai consonants, leading vowels
        {0x0E4F, 0x0E5C},
        {0x2010, 0x2028}, {0x2030, 0x205F},                    // general punctuation
        {0x3000, 0x302A}, {0x3030, 0x3099}, {0x309B, 0x3100},  // CJK punctuation, kana
        {0x3400, 0x4DC0}, {0x4E00, 0xA000},                    // ideographs
        {0xAC00, 0xD7A4},                                      // Hangul syllables
        {0xFF01, 0xFF9E},                                      // full- and half-width forms
    };
    for (const auto& [first, end] : kRanges) {
        if (c < first)
            return false;
        if (c < end)
            return true;
    }
    return false;
}

// The same, looked up: walking the ranges for every unit of a text in a later script (kana, ideographs, Hangul)
// took a fifth of a lint of many locales' descriptions.
bool standsAlone(char16_t c)
{
    static const std::bitset<0x10000> alone = [] {
        std::bitset<0x10000> table;
        for (char32_t u = 0; u < 0x10000; ++u)
            table[u] = standsAloneInRanges(char16_t(u));
        return table;
    }();
    return alone[c];
}

// One character break iterator per thread, kept: opening one reads ICU's rules, giving it a text costs little.
UBreakIterator* characterBreaks()
{
    thread_local const std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        return std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)>(U_SUCCESS(status) ? opened : nullptr,
                                                                        &ubrk_close);
    }();
    return breaks.get();
}

} // namespace

qsizetype graphemeCount(const QString& s)
{
    if (s.isEmpty())
        return 0;
    // Below U+0300, where the first combining mark is, every character from the space on is a cluster of its
    // own (only CR LF join); most keyword terms and titles are such text.
    if (std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x300; }))
        return s.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

qsizetype graphemeCountUpTo(QStringView s, qsizetype bound)
{
    if (bound < 0)
        return 0;
    // Most texts settle it without a segmenter: a character that always stands alone, after another such
    // character, certainly starts a cluster, so more than `bound` such starts mean more than `bound` clusters.
    qsizetype certain = 0;
    bool previousAlone = true;  // the text's start is a boundary
    for (QChar c : s) {
        const bool alone = standsAlone(c.unicode());
        if (alone && previousAlone && ++certain > bound)
            return bound + 1;
        previousAlone = alone;
    }
    if (certain == s.size())
        return certain;
    // ICU's iterator finds boundaries one at a time as asked, so it stops at the bound; Qt's finder segments the
    // whole text first, and asks a dictionary for the words of Thai and its neighbours while it does.
    if (UBreakIterator* breaks = characterBreaks()) {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(breaks, reinterpret_cast<const UChar*>(s.utf16()),
                     int32_t(std::min<qsizetype>(s.size(), std::numeric_limits<int32_t>::max())), &status);
        if (U_SUCCESS(status)) {
            qsizetype count = 0;
            while (count <= bound && ubrk_next(breaks) != UBRK_DONE)
                ++count;
            return count;
        }
    }
    return std::min(graphemeCount(s.toString()), bound + 1);
}

QString graphemePrefix(const QString& s, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return s;
        end = next;
    }
    return s.left(end);
}

QString prefixWithinBudget(const QString& s, qsizetype budget)
{
    if (s.size() <= budget)
        return s;
    // A boundary depends on what comes before it and on the one character after it, so the text up to one
    // whole character past the budget finds the same boundaries as the whole text, however long that is.
    const QString head = s.left(std::max<qsizetype>(budget, 0) + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    for (;;) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1 || next > budget)
            break;
        end = next;
    }
    return head.left(end);
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool isSpace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhitespace(char32_t c)
{
    switch (c) {
    case U'\n': case U'\v': case U'\f': case U'\r': case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return isSpace(c);
    }
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString trimSpaces(const QString& s)
{
    return trimmedCopy(s, trimSpaces(QStringView(s)));
}

QStringView trimSpaces(QStringView s)
{
    return trimWith(s, [](char32_t c) { return !isSpace(c); });
}

QString trimWhitespace(const QString& s)
{
    return trimmedCopy(s, trimWith(s, [](char32_t c) { return !isWhitespace(c); }));
}

QString searchNeedle(const QString& query)
{
    const QString trimmed = trimSpaces(query);
    return isBlank(trimmed) ? QString() : trimmed.toLower();
}

QString trimCharacters(const QString& s, QStringView set)
{
    return trimmedCopy(s, trimWith(s, [set](char32_t c) { return c > 0xFFFF || !set.contains(QChar(char16_t(c))); }));
}

bool containsControlCharacter(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029;
    });
}

QString cleanOutsideText(const QString& s, Tabs tabs)
{
    QString out;
    out.reserve(s.size());
    bool changed = false;
    const QStringView view(s);
    forEachCodePoint(view, [&](char32_t c, qsizetype at, qsizetype length) {
        if (c == u'\r') {
            changed = true;
            // The line feed of a CR LF pair is its line break already.
            if (at + 1 >= view.size() || view[at + 1] != u'\n')
                out.append(u'\n');
        } else if (c == 0x85 || c == 0x2028 || c == 0x2029) {
            changed = true;
            out.append(u'\n');
        } else if (c == u'\t' && tabs == Tabs::asSpaces) {
            changed = true;
            out.append(u' ');
        } else if (c != u'\n' && c != u'\t'
                   && (isControlCode(c) || isNoncharacter(c) || isSurrogate(c) || isDirectionControl(c))) {
            changed = true;
        } else {
            out.append(view.sliced(at, length));
        }
    });
    return changed ? out : s;
}

QString foldedLineBreaks(const QString& s)
{
    const auto isBreak = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'\n' && u <= u'\r') || u == 0x85 || u == 0x2028 || u == 0x2029;
    };
    if (std::none_of(s.cbegin(), s.cend(), isBreak))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!isBreak(s[i])) {
            out.append(s[i]);
            continue;
        }
        // The line feed of a CR LF pair ends the same line break.
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
            ++i;
        out.append(u' ');
    }
    return out;
}

QString outsideTextLine(const QString& s)
{
    return foldedLineBreaks(cleanOutsideText(s, Tabs::asSpaces));
}

QString withoutFormatCharacters(const QString& s)
{
    QString out;
    bool changed = false;
    const QStringView view(s);
    qsizetype keptThrough = 0;  // the end of the emoji tag sequence being copied
    forEachCodePoint(view, [&](char32_t c, qsizetype at, qsizetype length) {
        if (at >= keptThrough)
            keptThrough = emojiTagSequenceEnd(view, at);
        if (at >= keptThrough && c != 0x200C && c != 0x200D && QChar::category(c) == QChar::Other_Format)
            changed = true;
        else
            out.append(view.sliced(at, length));
    });
    return changed ? out : s;
}

bool isBlank(QStringView s)
{
    // A combining mark in a text of nothing else has no base to sit on: a renderer draws it over a dotted circle,
    // if at all, and no store reads it as a word. A mark after a letter is not asked about, as the letter reads.
    const auto drawsNothing = [](char32_t c) {
        const QChar::Category category = QChar::category(c);
        return isWhitespace(c) || category == QChar::Other_Format || category == QChar::Mark_NonSpacing
            || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing
            || u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    };
    // Asked of every text at every keystroke: the first character that reads ends the walk.
    for (qsizetype i = 0; i < s.size();) {
        const auto [c, length] = codePointAt(s, i);
        if (!drawsNothing(c))
            return false;
        i += length;
    }
    return true;
}

QString emptyIfBlank(const QString& s)
{
    return isBlank(s) ? QStringLiteral("") : s;
}

QString withVisibleMarkers(const QString& s)
{
    const QStringView view(s);
    const auto drawsNothing = [view](char32_t c, qsizetype at) {
        if (c == u'\n' || c == u'\t')
            return false;
        if (c == u'\r')
            return at + 1 >= view.size() || view[at + 1] != u'\n';
        if (isControlCode(c) || isNoncharacter(c) || isSurrogate(c))
            return true;
        // The joiners choose the shapes of the letters or emoji around them; they are part of what reads.
        if (c == 0x200C || c == 0x200D)
            return false;
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Format || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    };
    QString out;
    bool changed = false;
    forEachCodePoint(view, [&](char32_t c, qsizetype at, qsizetype length) {
        if (drawsNothing(c, at)) {
            changed = true;
            out += codePointMarker(c);
        } else {
            out.append(view.sliced(at, length));
        }
    });
    return changed ? out : s;
}

QString quotedCharacters(const QString& s)
{
    if (!isBlank(s))
        return s;
    QString out;
    forEachCodePoint(QStringView(s), [&out](char32_t c, qsizetype, qsizetype) { out += codePointMarker(c); });
    return out;
}

QString withoutIsolates(const QString& s)
{
    const auto isIsolate = [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; };
    if (std::none_of(s.cbegin(), s.cend(), isIsolate))
        return s;
    QString out = s;
    out.removeIf(isIsolate);
    return out;
}

QString isolated(const QString& s)
{
    constexpr char16_t kFirstStrongIsolate = 0x2068;
    constexpr char16_t kPopIsolate = 0x2069;
    QString out;
    out.reserve(s.size() + 2);
    out.append(QChar(kFirstStrongIsolate));
    int open = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t unit = c.unicode();
        if (endsParagraph(unit)) {
            // An isolate ends with its paragraph, so each paragraph gets a wrapper of its own.
            out.append(QString(open + 1, QChar(kPopIsolate)));
            out.append(c);
            if (unit == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
                out.append(s[++i]);  // CR LF is one break
            out.append(QChar(kFirstStrongIsolate));
            open = 0;
            continue;
        }
        if (unit >= 0x2066 && unit <= 0x2068) {
            ++open;
        } else if (unit == kPopIsolate) {
            // A closer without an opener of its own would close the wrapper early.
            if (open == 0)
                continue;
            --open;
        }
        out.append(c);
    }
    out.append(QString(open + 1, QChar(kPopIsolate)));
    return out;
}

QString jsonObjectSlice(const QString& reply)
{
    const qsizetype first = reply.indexOf(u'{');
    const qsizetype last = reply.lastIndexOf(u'}');
    if (first < 0 || last < 0 || last < first)
        return reply;
    return reply.mid(first, last - first + 1);
}

int compareCodePoints(const QString& a, const QString& b)
{
    // UTF-16 order equals code-point order except that surrogates (D800–DFFF) sort below E000–FFFF.
    // Shifting the units above the surrogate block down fixes that without decoding.
    const auto key = [](char16_t u) -> unsigned {
        if (u >= 0xE000)
            return u - 0x800;
        if (u >= 0xD800)
            return u + 0x2000;
        return u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y)
            return key(x) < key(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void sortByCodePoint(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), codePointLess);
}

QString collapseRuns(const QString& s, bool (*keep)(QChar))
{
    QString out;
    out.reserve(s.size());
    bool inRun = false;
    for (const QChar c : s) {
        if (keep(c)) {
            out.append(c);
            inRun = false;
        } else if (!inRun) {
            out.append(u' ');
            inRun = true;
        }
    }
    return out;
}

bool lowerEquals(QStringView s, QStringView lowered)
{
    if (s.size() == lowered.size()) {
        qsizetype i = 0;
        bool same = true;
        for (; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (c >= 0x80)
                break;
            same = same && (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) == lowered[i].unicode();
        }
        if (i == s.size())
            return same;
    } else if (std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        return false;  // lower-casing ASCII keeps the length
    }
    return s.toString().toLower() == lowered;
}

QString countedNoun(qsizetype count, const QString& singular, const QString& pluralForm)
{
    const QString noun = count == 1 ? singular : (pluralForm.isEmpty() ? singular + u's' : pluralForm);
    return QString::number(count) + u' ' + noun;
}

QString sentence(const QString& s)
{
    const QString trimmed = trimWhitespace(s);
    if (trimmed.isEmpty())
        return trimmed;
    // Closing quotes and brackets after the mark belong to the sentence they close: 'She said "Go."'.
    qsizetype end = trimmed.size();
    while (end > 0) {
        const QChar::Category kind = trimmed.at(end - 1).category();
        if (kind != QChar::Punctuation_Close && kind != QChar::Punctuation_FinalQuote && trimmed.at(end - 1) != u'"'
            && trimmed.at(end - 1) != u'\'')
            break;
        --end;
    }
    static constexpr char16_t kEnds[] = {u'.', u'!', u'?', u'\u2026', u'\u203C', u'\u2047', u'\u2048', u'\u2049',
                                         u'\u3002', u'\uFF0E', u'\uFF01', u'\uFF1F', u'\uFF61'};
    if (end > 0 && std::find(std::begin(kEnds), std::end(kEnds), trimmed.at(end - 1).unicode()) != std::end(kEnds))
        return trimmed;
    return trimmed + u'.';
}

QString joinCodes(QStringList codes)
{
    sortByCodePoint(codes);
    return codes.join(QStringLiteral(", "));
}

QString joinAsList(const QStringList& items)
{
    if (items.size() <= 1)
        return items.value(0);
    if (items.size() == 2)
        return QCoreApplication::translate("text", "%1 and %2").arg(items[0], items[1]);
    return QCoreApplication::translate("text", "%1, and %2")
        .arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

QCollator readingCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace text
