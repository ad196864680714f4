#pragma once

#include "platform/system/UserFacingError.h"

#include <QByteArray>
#include <QString>

#include <exception>

// Every failure of the OpenRouter client. `description()` is the sentence the user sees; services put it into
// their phase unchanged.
class OpenRouterError : public UserFacingError {
public:
    enum class Kind { transport, http, decoding, missingKey, emptyResponse, unusableKey };

    static OpenRouterError transport(const QString& transportError);
    // `body` is the whole answer as UTF-8 text (empty when it is not UTF-8); the description quotes its start.
    static OpenRouterError http(int status, const QString& body);
    static OpenRouterError decoding(const QString& decodingError);
    static OpenRouterError missingKey();
    static OpenRouterError emptyResponse();
    // The stored key holds a line break or another control character, which must never reach a header.
    static OpenRouterError unusableKey();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }        // http only; 0 otherwise
    const QString& body() const { return m_body; } // http only
    const QString& detail() const { return m_detail; }

    QString description() const override;
    // An HTTP failure is logged by its status only: the body may quote the request.
    QString cause() const override;

private:
    OpenRouterError(Kind kind, int status, QString body, QString detail);

    Kind m_kind;
    int m_status;
    QString m_body;
    QString m_detail;
};
