#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

#include <optional>

namespace revenue {

// Every failure a revenue provider detects itself; the text of each case is what the revenue sync shows.
class RevenueProviderError : public UserFacingError {
public:
    enum class Kind { missingConfiguration, transport, http, decoding, unsupported, noDataYet };

    static RevenueProviderError missingConfiguration(const QString& message) { return {Kind::missingConfiguration, 0, message}; }
    // `reason`: the underlying error's own sentence.
    static RevenueProviderError transport(const QString& reason) { return {Kind::transport, 0, reason}; }
    // Status -1 with "No HTTP response" when the answer was not an HTTP answer at all.
    static RevenueProviderError http(int status, const QString& body) { return {Kind::http, status, body}; }
    // A store's answer of `status` that is no success: the body goes to the developer log under `component`, and
    // the message quotes `said` (what the provider read the body to say) or else the body as http::quotedErrorBody
    // reads it.
    static RevenueProviderError fromAnswer(const QString& component, int status, const QString& body,
                                           const std::optional<QString>& said = std::nullopt);
    static RevenueProviderError decoding(const QString& reason) { return {Kind::decoding, 0, reason}; }
    static RevenueProviderError unsupported(const QString& message) { return {Kind::unsupported, 0, message}; }
    // `detail`: the store's own word on why the report is missing.
    static RevenueProviderError noDataYet(const QString& detail = {}) { return {Kind::noDataYet, 0, detail}; }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QString& detail() const { return m_detail; }

    // "HTTP 500: " and the body as http::quotedErrorBody quotes it (what an error document says, whole, or the start
    // of another body; no control characters); the other cases as named above.
    QString description() const override;
    // An HTTP failure is logged by its status: the body may quote what was sent.
    QString cause() const override;

private:
    RevenueProviderError(Kind kind, int status, QString detail)
        : m_kind(kind), m_status(status), m_detail(std::move(detail)) {}

    Kind m_kind;
    int m_status;
    QString m_detail;
};

} // namespace revenue
