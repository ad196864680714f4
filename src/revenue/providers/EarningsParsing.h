#pragma once

#include "revenue/formats/ReportTable.h"
#include "revenue/providers/RevenueProvider.h"

#include <QDate>
#include <QStringView>

#include <optional>

// The rows of one Google Play earnings CSV that belong to one app. Pure functions.
namespace revenue::play {

// A transaction date as the earnings files write it: "Jan 5, 2024" (English month names), "2024-01-05",
// "1/5/24" or "1/5/2024"; nothing for any other text.
std::optional<QDate> parseEarningsDate(QStringView text);

// One draft per transaction of the app: a row whose product id is the package name (the app itself) or the
// package name, ":" and a product id (an in-app product or subscription). Rows without a readable date are
// passed over; an unreadable amount counts 0.
QList<RevenueRowDraft> parseEarningsRows(const ReportTable& table, const QString& appKey);

} // namespace revenue::play
