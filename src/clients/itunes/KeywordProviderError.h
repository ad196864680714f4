#pragma once

#include "platform/http/Http.h"
#include "platform/system/UserFacingError.h"

#include <QString>

namespace keywords {

// The only error a keyword data provider throws. Its description is what callers interpolate into their
// own messages; it never carries any part of a response body.
class KeywordProviderError : public UserFacingError {
public:
    enum class Kind { Transport, Decoding, Http };

    static KeywordProviderError transport(http::TransportError error);
    static KeywordProviderError decoding(QString detail);
    static KeywordProviderError httpStatus(int status);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }        // the HTTP status; 0 for the other kinds
    const QString& detail() const { return m_detail; }  // the underlying error's text; empty for Http

    // "Network: …", "Decoding: …" or "HTTP 503".
    QString description() const override;

private:
    KeywordProviderError(Kind kind, int status, QString detail);

    Kind m_kind;
    int m_status;
    QString m_detail;
};

} // namespace keywords
