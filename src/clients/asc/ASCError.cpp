/*
 * Builds the errors that the client throws and puts them into words. Each factory fixes the kind
 * and fills in only what that kind has, so the status is 0 unless an HTTP answer came. The upserts
 * ask isDuplicate() whether to adopt what exists.
 */
#include "clients/asc/ASCError.h"

#include "platform/http/ErrorBody.h"

#include <QCoreApplication>

ASCError::ASCError(Kind kind, int status, QString body, QString detail)
    : m_kind(kind)
    , m_status(status)
    , m_body(std::move(body))
    , m_detail(std::move(detail))
{
}

ASCError ASCError::jwtFailed(const QString& tokenError)
{
    return ASCError(Kind::jwtFailed, 0, {}, tokenError);
}
ASCError ASCError::transport(const QString& transportError, bool answerLost)
{
    ASCError error(Kind::transport, 0, {}, transportError);
    // Set apart from the constructor because no other kind has an answer to lose.
    error.m_answerLost = answerLost;
    return error;
}
ASCError ASCError::http(int status, const QString& body)
{
    return ASCError(Kind::http, status, body, {});
}
ASCError ASCError::decoding(const QString& decodingError)
{
    return ASCError(Kind::decoding, 0, {}, decodingError);
}
ASCError ASCError::missingCredentials()
{
    return ASCError(Kind::missingCredentials, 0, {}, {});
}

QString ASCError::description() const
{
    switch (m_kind) {
    case Kind::jwtFailed: return QCoreApplication::translate("ASCError", "JWT: %1").arg(m_detail);
    case Kind::transport: return QCoreApplication::translate("ASCError", "Network: %1").arg(m_detail);
    case Kind::http:
        // Both values go into one arg() call: chained calls would also replace a "%1" that happens
        // to stand in the quoted body.
        return QCoreApplication::translate("ASCError", "HTTP %1: %2")
            .arg(QString::number(m_status), http::quotedErrorBody(m_body));
    case Kind::decoding: return QCoreApplication::translate("ASCError", "Decoding: %1").arg(m_detail);
    case Kind::missingCredentials:
        return QCoreApplication::translate("ASCError", "App Store Connect credentials missing. Add them in Settings.");
    }
    return {};
}

QString ASCError::cause() const
{
    // Leaves the answer's body out, unlike description().
    if (m_kind == Kind::http)
        return QStringLiteral("App Store Connect answered HTTP %1").arg(m_status);
    return description();
}

bool ASCError::isDuplicate() const
{
    // The text is needed as well as the status, since a 409 can report other conflicts, which the
    // upserts must pass on.
    return m_kind == Kind::http && m_status == 409
        && (m_body.contains(QLatin1String("ATTRIBUTE.INVALID.DUPLICATE"))
            || m_body.contains(QLatin1String("already exists")));
}
