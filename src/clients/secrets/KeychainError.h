#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// A failure of the secret store. `description()` is the text the user sees.
class KeychainError : public UserFacingError {
public:
    enum class Kind { io, encodingFailed };

    // The file, property-list or permission problem, told by `underlying` (a whole sentence).
    static KeychainError io(const QString& underlying) { return KeychainError(Kind::io, underlying); }
    static KeychainError encodingFailed() { return KeychainError(Kind::encodingFailed, {}); }

    Kind kind() const { return m_kind; }
    const QString& underlying() const { return m_underlying; }
    QString description() const override;

private:
    KeychainError(Kind kind, QString underlying) : m_kind(kind), m_underlying(std::move(underlying)) {}

    Kind m_kind;
    QString m_underlying;
};
