#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// Every failure of the App Store Connect client. `description()` is the sentence the user sees; services put
// it into their phase unchanged.
class ASCError : public UserFacingError {
public:
    enum class Kind { jwtFailed, transport, http, decoding, missingCredentials };

    static ASCError jwtFailed(const QString& tokenError);
    // `answerLost`: a change (any request but a read) had gone out whole when the exchange failed, so the service
    // may have made it; what it did is learned only by reading it back.
    static ASCError transport(const QString& transportError, bool answerLost = false);
    static ASCError http(int status, const QString& body); // keeps the whole body
    static ASCError decoding(const QString& decodingError);
    static ASCError missingCredentials();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }        // http only; 0 otherwise
    const QString& body() const { return m_body; } // http only
    const QString& detail() const { return m_detail; }
    bool answerLost() const { return m_answerLost; }

    QString description() const override;
    // An HTTP failure is logged by its status: the body may quote what was sent.
    QString cause() const override;

    // The service refused a creation because the resource already exists: status 409 with one of the two
    // markers the service writes for a duplicate in its error document.
    bool isDuplicate() const;

private:
    ASCError(Kind kind, int status, QString body, QString detail);

    Kind m_kind;
    int m_status;
    QString m_body;
    QString m_detail;
    bool m_answerLost = false;
};
