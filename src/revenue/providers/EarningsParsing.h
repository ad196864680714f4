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

// Days a row may lie outside its file's month: a transaction near midnight can be booked in the next month.
constexpr int kMonthGraceDays = 3;

// One draft per transaction of the app: a row whose product id is the package name (the app itself) or the
// package name, ":" and a product id (an in-app product or subscription). Rows without a readable date are
// passed over; an unreadable amount counts 0. With a valid `month` (any day of it), a row dated outside that
// month by more than kMonthGraceDays is passed over, and with a valid `today` a row dated after it; so is a row
// beyond the row bounds (withinRowBounds), counted in `passedOver`.
QList<RevenueRowDraft> parseEarningsRows(const ReportTable& table, const QString& appKey, QDate month = {},
                                         QDate today = {}, qint64* passedOver = nullptr);

// Keeps only the rows of the app (by their product id) when a file is read.
RowFilterFactory earningsRowsOf(const QString& appKey);

} // namespace revenue::play
