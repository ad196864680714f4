#pragma once

#include <QList>
#include <QString>

#include <optional>

// The two stores an app can belong to.
enum class Storefront { appStore, playStore };

namespace storefront {

inline QList<Storefront> allCases() { return {Storefront::appStore, Storefront::playStore}; }
inline QString rawValue(Storefront s)
{
    return s == Storefront::playStore ? QStringLiteral("playStore") : QStringLiteral("appStore");
}
// Exact and case-sensitive; any other text gives no value.
std::optional<Storefront> fromRaw(const QString& raw);

} // namespace storefront
