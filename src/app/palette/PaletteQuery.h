#pragma once

#include <QString>
#include <QStringList>

// A query as the palette matches it: trimmed of spaces and tabs (line breaks stay) and lower-cased, with its
// words (split at U+0020 only) when it has two or more. Main thread only.
class PaletteQuery {
public:
    explicit PaletteQuery(const QString& query);

    bool isBlank() const { return m_q.isEmpty(); }

    // The score of one text as stored, lower-cased here: 1000 when it equals the query, else 500 when it begins
    // with it, else 200 when it contains it; then at least 120 when the query has two or more words and the text
    // holds each of them; 0 otherwise. Not for a blank query.
    int textScore(const QString& text) const;

private:
    template <typename Text>
    int scoreOf(const Text& text) const;

    QString m_q;
    QStringList m_words;
};
