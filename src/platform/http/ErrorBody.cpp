#include "platform/http/ErrorBody.h"

#include "platform/system/Log.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace http {

namespace {

constexpr qsizetype kQuotedBodyCharacters = 500;
// Error documents are small; a larger body is quoted as text rather than parsed.
constexpr qsizetype kErrorDocumentCharacters = 64 * 1024;
constexpr qsizetype kLoggedBodyCharacters = 2000;
// An HTML summary is one line, short enough for a status line.
constexpr qsizetype kHtmlSummaryCharacters = 160;
// Pages larger than this are summarised from their start only: the title and the first text come early.
constexpr qsizetype kHtmlScanCharacters = 64 * 1024;

QString oneLine(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" ")).trimmed();
}

QString shortened(const QString& line)
{
    if (text::graphemeCount(line) <= kHtmlSummaryCharacters)
        return line;
    return text::graphemePrefix(line, kHtmlSummaryCharacters - 1) + QChar(0x2026);
}

// Tags dropped and the usual character references read; enough for a title or an error page's first words.
QString visibleText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>?"));
    html.replace(tag, QStringLiteral(" "));
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));
    QString plain;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        plain += QStringView(html).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt();
        else if (name == QLatin1String("amp"))
            code = u'&';
        else if (name == QLatin1String("lt"))
            code = u'<';
        else if (name == QLatin1String("gt"))
            code = u'>';
        else if (name == QLatin1String("quot"))
            code = u'"';
        else if (name == QLatin1String("apos"))
            code = u'\'';
        else if (name == QLatin1String("nbsp"))
            code = u' ';
        // An unknown name, a control character or no character at all stays as it was written.
        if (code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && !(code >= 0x7F && code < 0xA0))
            plain += QString::fromUcs4(&code, 1);
        else
            plain += m.captured(0);
    }
    plain += QStringView(html).mid(last);
    return plain;
}

QString htmlSummary(const QString& page)
{
    const QString start = page.left(kHtmlScanCharacters);
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch titled = title.match(start);
    QString summary;
    if (titled.hasMatch())
        summary = oneLine(visibleText(titled.captured(1)));
    if (summary.isEmpty()) {
        // Scripts and styles are no text a person reads.
        static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        summary = oneLine(visibleText(QString(start).remove(hidden)));
    }
    if (summary.isEmpty())
        return QCoreApplication::translate("HttpErrorBody", "(an HTML page)");
    return shortened(summary);
}

QString stringAt(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? oneLine(value.toString()) : QString();
}

// "Title. Detail" or "Title: Detail", as the title ends; either alone when the other is missing.
QString titleAndDetail(const QString& title, const QString& detail)
{
    if (title.isEmpty() || detail.isEmpty() || detail.startsWith(title))
        return detail.isEmpty() ? title : detail;
    const QChar last = title.back();
    const bool sentence = last == u'.' || last == u'!' || last == u'?' || last == u':';
    return title + (sentence ? QStringLiteral(" ") : QStringLiteral(": ")) + detail;
}

} // namespace

std::optional<QString> errorDocumentText(const QString& body)
{
    if (body.size() > kErrorDocumentCharacters || !body.trimmed().startsWith(u'{'))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (const QJsonValue errors = root.value(QLatin1String("errors")); errors.isArray()) {
        QStringList said;
        for (const QJsonValue& error : errors.toArray()) {
            const QString text = titleAndDetail(stringAt(error.toObject(), QLatin1String("title")),
                                                stringAt(error.toObject(), QLatin1String("detail")));
            if (!text.isEmpty() && !said.contains(text))
                said.append(text);
        }
        if (!said.isEmpty())
            return said.join(QStringLiteral(" · "));
    }
    if (const QJsonValue error = root.value(QLatin1String("error")); error.isObject()) {
        const QString message = stringAt(error.toObject(), QLatin1String("message"));
        if (!message.isEmpty())
            return message;
    }
    return std::nullopt;
}

void logErrorBody(const QString& component, int status, const QString& body)
{
    if (body.isEmpty())
        return;
    diag::log(component, QStringLiteral("HTTP %1 answered: %2")
                             .arg(QString::number(status),
                                  text::graphemePrefix(text::outsideTextLine(body),
                                                       kLoggedBodyCharacters)));
}

bool looksLikeHtml(const QString& body)
{
    static const QRegularExpression opening(QStringLiteral("^\\s*<(!doctype\\s+html|html|head|body)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return opening.match(QStringView(body).left(1024)).hasMatch();
}

QString quotedErrorBody(const QString& body)
{
    // A server's text never brings control or direction-override characters into a message: they would hide or
    // reorder what the program says around them. Nor a line break: the message is one line of a status line, an
    // activity event and the log, where a break would let the server write a line that reads as the program's.
    if (looksLikeHtml(body))
        return text::outsideTextLine(htmlSummary(body));
    // What the store says to a person is its own sentence: cut, it would end mid-word and the rest would be nowhere.
    if (const std::optional<QString> said = errorDocumentText(body))
        return text::outsideTextLine(*said);
    // A body that is no message is quoted by its start; the developer log keeps more of it.
    const QString start = text::outsideTextLine(body.left(kErrorDocumentCharacters));
    if (text::graphemeCount(start) <= kQuotedBodyCharacters)
        return start;
    return text::graphemePrefix(start, kQuotedBodyCharacters - 1) + QChar(0x2026);
}

} // namespace http
