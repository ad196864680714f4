#include "app/palette/PaletteQuery.h"

#include "platform/text/Text.h"

#include <QStringView>

#include <algorithm>
#include <cstring>

namespace {

// Lower-casing a text of ASCII alone changes only its letters A to Z, one unit for one. A palette build scores
// thousands of such texts (names, bundle identifiers, terms, locale codes), so they are matched as they stand,
// each unit lower-cased as it is read, without a lower-cased copy. A longer text is copied all the same: the
// search of the copy does not slow down with the query's length as a unit-by-unit one can.
constexpr qsizetype kReadInPlaceLength = 256;

bool isAscii(QStringView s)
{
    // Four units at a time: no unit of ASCII sets a bit above its low seven.
    const char16_t* units = s.utf16();
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + 4 <= s.size(); i += 4) {
        quint64 four;
        std::memcpy(&four, units + i, sizeof four);
        seen |= four;
    }
    for (; i < s.size(); ++i)
        seen |= units[i];
    return (seen & 0xFF80'FF80'FF80'FF80) == 0;
}

// A text of ASCII alone, read lower-cased.
class AsciiInPlace {
public:
    explicit AsciiInPlace(QStringView text)
        : m_text(text)
    {
    }

    bool equals(QStringView q) const { return m_text.size() == q.size() && matchesAt(0, q); }
    bool startsWith(QStringView q) const { return m_text.size() >= q.size() && matchesAt(0, q); }
    bool contains(QStringView q) const
    {
        if (q.isEmpty())
            return true;
        const char16_t first = q.front().unicode();
        const QStringView rest = q.sliced(1);
        for (qsizetype at = 0; at + q.size() <= m_text.size(); ++at) {
            if (lower(m_text[at].unicode()) == first && matchesAt(at + 1, rest))
                return true;
        }
        return false;
    }

private:
    static char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

    bool matchesAt(qsizetype at, QStringView q) const
    {
        for (qsizetype i = 0; i < q.size(); ++i) {
            if (lower(m_text[at + i].unicode()) != q[i].unicode())
                return false;
        }
        return true;
    }

    QStringView m_text;
};

// Any other text, lower-cased once.
class LowerCased {
public:
    explicit LowerCased(const QString& text)
        : m_text(text.toLower())
    {
    }

    bool equals(QStringView q) const { return QStringView(m_text) == q; }
    bool startsWith(QStringView q) const { return m_text.startsWith(q); }
    bool contains(QStringView q) const { return m_text.contains(q); }

private:
    QString m_text;
};

} // namespace

PaletteQuery::PaletteQuery(const QString& query)
    : m_q(text::searchNeedle(query))
{
    const QStringList words = m_q.split(u' ', Qt::SkipEmptyParts);
    if (words.size() >= 2)
        m_words = words;
}

template <typename Text>
int PaletteQuery::scoreOf(const Text& text) const
{
    int score = 0;
    if (text.equals(m_q))
        score = 1000;
    else if (text.startsWith(m_q))
        score = 500;
    else if (text.contains(m_q))
        score = 200;
    if (score < 120 && !m_words.isEmpty()
        && std::all_of(m_words.cbegin(), m_words.cend(), [&](const QString& w) { return text.contains(w); }))
        score = 120;
    return score;
}

int PaletteQuery::textScore(const QString& text) const
{
    if (text.size() <= kReadInPlaceLength && isAscii(text))
        return scoreOf(AsciiInPlace(text));
    return scoreOf(LowerCased(text));
}
