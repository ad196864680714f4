/*
 * Builds provider errors through one named factory per kind and turns each into a single line of
 * text. The constructor is private, so the factories decide which of status and detail is filled;
 * the other stays 0 or empty.
 */
#include "clients/itunes/KeywordProviderError.h"

#include <utility>

namespace keywords {

KeywordProviderError::KeywordProviderError(Kind kind, int status, QString detail)
    : m_kind(kind)
    , m_status(status)
    , m_detail(std::move(detail))
{
}

KeywordProviderError KeywordProviderError::transport(http::TransportError error)
{
    // Only the description is kept from the transport error.
    return {Kind::Transport, 0, std::move(error.description)};
}

KeywordProviderError KeywordProviderError::decoding(QString detail)
{
    return {Kind::Decoding, 0, std::move(detail)};
}

KeywordProviderError KeywordProviderError::httpStatus(int status)
{
    return {Kind::Http, status, {}};
}

KeywordProviderError KeywordProviderError::noCountry()
{
    return {Kind::NoCountry, 0, {}};
}

QString KeywordProviderError::description() const
{
    // Each kind reads only the field its factory filled.
    switch (m_kind) {
    case Kind::Transport: return QStringLiteral("Network: ") + m_detail;
    case Kind::Decoding: return QStringLiteral("Decoding: ") + m_detail;
    case Kind::Http: return QStringLiteral("HTTP ") + QString::number(m_status);
    case Kind::NoCountry: return QStringLiteral("No storefront country to search in.");
    }
    // Reached only if `m_kind` held none of the listed values.
    return {};
}

} // namespace keywords
