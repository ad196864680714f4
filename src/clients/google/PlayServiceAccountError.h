#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// A Google service-account key that is missing or cannot be used. `description()` is the text the user sees.
class PlayServiceAccountError : public UserFacingError {
public:
    enum class Kind { decoding, invalidJSON, missingFromKeychain };

    // The key text did not read; `reason` is the reader's sentence (or the invalidJSON text it wraps).
    static PlayServiceAccountError decoding(const QString& reason) { return {Kind::decoding, reason}; }
    static PlayServiceAccountError invalidJSON() { return {Kind::invalidJSON, {}}; }
    static PlayServiceAccountError missingFromKeychain() { return {Kind::missingFromKeychain, {}}; }

    Kind kind() const { return m_kind; }
    const QString& reason() const { return m_reason; }
    QString description() const override;

private:
    PlayServiceAccountError(Kind kind, QString reason) : m_kind(kind), m_reason(std::move(reason)) {}

    Kind m_kind;
    QString m_reason;
};
