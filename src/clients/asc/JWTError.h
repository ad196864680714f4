#pragma once

#include <QString>

// Why an App Store Connect token could not be made. `description()` is the text the user sees (the client
// puts "JWT: " in front of it).
class JWTError {
public:
    enum class Kind { invalidPEM, signingFailed };

    explicit JWTError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString description() const;
    bool operator==(const JWTError&) const = default;

private:
    Kind m_kind;
};
