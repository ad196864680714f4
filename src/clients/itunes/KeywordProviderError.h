#pragma once

#include "platform/http/Http.h"
#include "platform/system/UserFacingError.h"

#include <QString>

namespace keywords {

// The only error a keyword data provider throws. Its description is what callers interpolate into their
// own messages; it never carries any part of a response body.
class KeywordProviderError : public UserFacingError {
public:
    enum class Kind { Transport, Decoding, Http, NoCountry };

    static KeywordProviderError transport(http::TransportError error);
    static KeywordProviderError decoding(QString detail);
    static KeywordProviderError httpStatus(int status);
    // A search asked for with a country in which nothing reads, refused before it is sent.
    static KeywordProviderError noCountry();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }        // the HTTP status; 0 for the other kinds
    const QString& detail() const { return m_detail; }  // the underlying error's text; empty for Http

    // "Network: …", "Decoding: …", "HTTP 503" or "No storefront country to search in.".
    QString description() const override;

private:
    KeywordProviderError(Kind kind, int status, QString detail);

    Kind m_kind;
    int m_status;
    QString m_detail;
};

} // namespace keywords
