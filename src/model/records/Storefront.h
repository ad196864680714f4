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

// "App Store" or "Google Play": the store as its apps' buyers know it.
QString displayName(Storefront s);
// "App Store Connect" or "Google Play": where a listing is pushed to and pulled from.
QString consoleName(Storefront s);

} // namespace storefront
