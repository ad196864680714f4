#include "revenue/providers/RevenueProviderError.h"

#include "platform/http/ErrorBody.h"

#include <QCoreApplication>

namespace revenue {

namespace {

struct ErrorText {
    Q_DECLARE_TR_FUNCTIONS(RevenueProviderError)
};

} // namespace

RevenueProviderError RevenueProviderError::fromAnswer(const QString& component, int status, const QString& body,
                                                      const std::optional<QString>& said)
{
    http::logErrorBody(component, status, body);
    return http(status, said.value_or(body));
}

QString RevenueProviderError::description() const
{
    switch (m_kind) {
    case Kind::missingConfiguration:
    case Kind::unsupported: return m_detail;
    case Kind::transport: return ErrorText::tr("Network: %1").arg(m_detail);
    case Kind::http: return ErrorText::tr("HTTP %1: %2").arg(QString::number(m_status), http::quotedErrorBody(m_detail));
    case Kind::decoding: return ErrorText::tr("Decoding: %1").arg(m_detail);
    case Kind::noDataYet: return ErrorText::tr("No data published for that date yet.");
    }
    return {};
}

QString RevenueProviderError::cause() const
{
    if (m_kind == Kind::http)
        return QStringLiteral("the store answered HTTP %1").arg(m_status);
    return description();
}

} // namespace revenue
