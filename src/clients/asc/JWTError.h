#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// Why an App Store Connect token could not be made. `description()` is the text the user sees (the client
// puts "JWT: " in front of it).
class JWTError : public UserFacingError {
public:
    enum class Kind { invalidPEM, signingFailed };

    explicit JWTError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString description() const override;
    bool operator==(const JWTError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};
