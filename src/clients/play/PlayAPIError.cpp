#include "clients/play/PlayAPIError.h"

#include "platform/http/ErrorBody.h"
#include "platform/text/Text.h"

QString PlayAPIError::description() const
{
    switch (m_kind) {
    case Kind::transport: return QStringLiteral("Network: ") + m_detail;
    case Kind::http:
        return QStringLiteral("HTTP %1: %2").arg(QString::number(m_status), http::quotedErrorBody(m_detail));
    case Kind::decoding: return QStringLiteral("Decoding: ") + m_detail;
    }
    return {};
}

QString PlayAPIError::cause() const
{
    if (m_kind == Kind::http)
        return QStringLiteral("Google answered HTTP %1").arg(m_status);
    return description();
}

PlayAPIError PlayAPIError::fromAnswer(int status, const QByteArray& body)
{
    const QString answered = text::strictUtf8(body).value_or(QString());
    // The message quotes what the answer says to a person; the log keeps the answer as it came.
    http::logErrorBody(QStringLiteral("Play"), status, answered);
    return http(status, answered);
}
