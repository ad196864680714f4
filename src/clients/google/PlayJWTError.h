#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

#include <optional>

// Why a Google token assertion could not be signed. `description()` is the text the user sees: the case's
// sentence, then the crypto library's reason when it gave one.
class PlayJWTError : public UserFacingError {
public:
    enum class Kind { invalidPrivateKey, signingFailed };

    PlayJWTError(Kind kind, std::optional<QString> underlying = std::nullopt)
        : m_kind(kind), m_underlying(std::move(underlying)) {}

    Kind kind() const { return m_kind; }
    const std::optional<QString>& underlying() const { return m_underlying; }
    QString description() const override;

private:
    Kind m_kind;
    std::optional<QString> m_underlying;
};
