#pragma once

#include <QString>

// The result line of one credential check: nothing yet, a success with what it found (a count of apps or
// models, an account's e-mail address), or a failure with the message shown as written. Two statuses are
// equal when their case and payload are.
template <typename Payload>
class CheckStatus {
public:
    enum class Kind { idle, ok, error };

    static CheckStatus idle() { return {}; }
    static CheckStatus ok(Payload value)
    {
        CheckStatus status;
        status.m_kind = Kind::ok;
        status.m_value = std::move(value);
        return status;
    }
    static CheckStatus error(QString message)
    {
        CheckStatus status;
        status.m_kind = Kind::error;
        status.m_message = std::move(message);
        return status;
    }

    Kind kind() const { return m_kind; }
    bool isIdle() const { return m_kind == Kind::idle; }
    // The payload of a success; a default value otherwise.
    const Payload& value() const { return m_value; }
    // The message of a failure; empty otherwise.
    const QString& message() const { return m_message; }

    bool operator==(const CheckStatus&) const = default;

private:
    Kind m_kind = Kind::idle;
    Payload m_value{};
    QString m_message;
};
