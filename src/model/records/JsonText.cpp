#include "model/records/JsonText.h"

namespace jsontext {

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\' || c == u'/';
}

} // namespace

void appendQuoted(QString& out, QStringView text)
{
    out += u'"';
    // Runs of characters that stand as they are go in whole: a snapshot's texts are thousands of characters with
    // few escapes.
    const QChar* begin = text.data();
    const QChar* const end = begin + text.size();
    const QChar* run = begin;
    for (const QChar* p = begin; p != end; ++p) {
        const char16_t c = p->unicode();
        if (!needsEscape(c))
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'/': out += QLatin1String("\\/"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default: out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        }
    }
    out.append(run, end - run);
    out += u'"';
}

qsizetype quotedSize(QStringView text)
{
    qsizetype size = text.size() + 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!needsEscape(u))
            continue;
        // Two characters for the short escapes, six for the other controls.
        const bool isShort = u == u'"' || u == u'\\' || u == u'/' || u == u'\b' || u == u'\f' || u == u'\n'
                             || u == u'\r' || u == u'\t';
        size += isShort ? 1 : 5;
    }
    return size;
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

} // namespace jsontext
