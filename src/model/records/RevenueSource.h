#pragma once

#include <QList>
#include <QString>

#include <optional>

// The store a revenue record came from; the raw texts are those of Storefront.
enum class RevenueSource { appStore, playStore };

namespace revenuesource {

inline QList<RevenueSource> allCases() { return {RevenueSource::appStore, RevenueSource::playStore}; }
inline QString rawValue(RevenueSource s)
{
    return s == RevenueSource::playStore ? QStringLiteral("playStore") : QStringLiteral("appStore");
}
// Exact and case-sensitive; any other text gives no value.
inline std::optional<RevenueSource> fromRaw(const QString& raw)
{
    for (RevenueSource s : allCases()) {
        if (rawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

} // namespace revenuesource
