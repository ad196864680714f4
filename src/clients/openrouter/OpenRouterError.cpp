/*
 * Builds the client's errors and words them for the user and for the log. The named factories are
 * the way in, as the constructor is private, and each fills only the fields its kind uses.
 * description() and cause() then choose their text by that kind.
 */
#include "clients/openrouter/OpenRouterError.h"

#include "platform/http/ErrorBody.h"

#include <QCoreApplication>

OpenRouterError::OpenRouterError(Kind kind, int status, QString body, QString detail)
    : m_kind(kind)
    , m_status(status)
    , m_body(std::move(body))
    , m_detail(std::move(detail))
{
}

OpenRouterError OpenRouterError::transport(const QString& transportError)
{
    return OpenRouterError(Kind::transport, 0, {}, transportError);
}
// The one kind that carries a status and a body; its detail stays empty.
OpenRouterError OpenRouterError::http(int status, const QString& body)
{
    return OpenRouterError(Kind::http, status, body, {});
}
OpenRouterError OpenRouterError::decoding(const QString& decodingError)
{
    return OpenRouterError(Kind::decoding, 0, {}, decodingError);
}
OpenRouterError OpenRouterError::missingKey()
{
    return OpenRouterError(Kind::missingKey, 0, {}, {});
}
OpenRouterError OpenRouterError::emptyResponse()
{
    return OpenRouterError(Kind::emptyResponse, 0, {}, {});
}
OpenRouterError OpenRouterError::unusableKey()
{
    return OpenRouterError(Kind::unusableKey, 0, {}, {});
}

QString OpenRouterError::description() const
{
    // There is no default case, so a compiler can warn when a new kind is left without a sentence.
    switch (m_kind) {
    case Kind::transport: return QCoreApplication::translate("OpenRouterError", "Network: %1").arg(m_detail);
    case Kind::http:
        // Both values are filled in by one arg call, so a "%2" that happens to occur in the quoted
        // body stays as it is.
        return QCoreApplication::translate("OpenRouterError", "HTTP %1: %2")
            .arg(QString::number(m_status), http::quotedErrorBody(m_body));
    case Kind::decoding: return QCoreApplication::translate("OpenRouterError", "Decoding: %1").arg(m_detail);
    case Kind::missingKey:
        return QCoreApplication::translate("OpenRouterError", "OpenRouter API key missing. Add it in Settings.");
    case Kind::emptyResponse: return QCoreApplication::translate("OpenRouterError", "OpenRouter returned no content.");
    case Kind::unusableKey:
        return QCoreApplication::translate("OpenRouterError",
                                           "The OpenRouter API key contains a line break or another control "
                                           "character, so it was not sent. Enter the key again in Settings.");
    }
    return {};
}

QString OpenRouterError::cause() const
{
    // A 429 is logged as "OpenRouter answered HTTP 429"; the other kinds hold no answer body and
    // use the user's sentence.
    if (m_kind == Kind::http)
        return QStringLiteral("OpenRouter answered HTTP %1").arg(m_status);
    return description();
}
