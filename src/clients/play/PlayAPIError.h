#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// A failure of the Google Play stack (the token exchange and the Android Publisher API). `description()` is
// the text the user sees.
class PlayAPIError : public UserFacingError {
public:
    enum class Kind { transport, http, decoding };

    // The request never got an HTTP answer; `reason` is the transport's sentence. `answerLost`: a change had gone
    // out whole when the exchange failed, so Google Play may have made it.
    static PlayAPIError transport(const QString& reason, bool answerLost = false)
    {
        PlayAPIError error{Kind::transport, 0, reason};
        error.m_answerLost = answerLost;
        return error;
    }
    // Any status outside 200–299; `body` is the whole answer, cut only in the description.
    static PlayAPIError http(int status, const QString& body) { return {Kind::http, status, body}; }
    // `http` from an answer's bytes: UTF-8 text, or the empty text when they are not valid UTF-8. The raw body
    // goes to the developer log.
    static PlayAPIError fromAnswer(int status, const QByteArray& body);
    // An answer (or a request body) that is not of the expected shape; `reason` is the reader's sentence.
    static PlayAPIError decoding(const QString& reason) { return {Kind::decoding, 0, reason}; }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The transport's or reader's sentence, or the answer's body for `http`.
    const QString& detail() const { return m_detail; }
    bool answerLost() const { return m_answerLost; }
    QString description() const override;
    // An HTTP failure is logged by its status: the body may quote what was sent.
    QString cause() const override;

private:
    PlayAPIError(Kind kind, int status, QString detail) : m_kind(kind), m_status(status), m_detail(std::move(detail)) {}

    Kind m_kind;
    int m_status;
    QString m_detail;
    bool m_answerLost = false;
};
