#pragma once

#include "revenue/formats/ReportTable.h"
#include "revenue/providers/RevenueProvider.h"

#include <QDate>

// The rows of Apple's three daily reports that belong to one app, as drafts dated with the walk day. Columns are
// found under alternative names (ignoring case and surrounding blanks); a missing column or an unreadable number
// takes the default of its value. The rows the reader passed over for a cell too long count in `passedOver` too.
// Pure functions.
namespace revenue::apple {

// One draft per sales row of the app: a row whose "Apple Identifier" is the app's id, or whose
// "Parent Identifier" is the app's SKU (in-app purchases and subscriptions are listed under their own id). A row
// beyond the row bounds (withinRowBounds) is passed over and counted in `passedOver`.
QList<RevenueRowDraft> parseSalesRows(const ReportTable& report, const QString& appKey, const QString& appSku, QDate day,
                                      qint64* passedOver = nullptr);

// Event counts per subscription and country (SUBSCRIPTION_EVENT report). A row whose count, or the counter it
// adds to, would pass ±kMostRowUnits is passed over and counted in `passedOver`.
QList<SubscriptionEventDraft> parseSubscriptionEvents(const ReportTable& report, const QString& appKey, QDate day,
                                                      qint64* passedOver = nullptr);

// Active subscriptions per subscription and country (the summary SUBSCRIPTION report, which is the one that
// carries "Active Standard Price Subscriptions"), bounded as the events are.
QList<SubscriptionEventDraft> parseSubscriberCounts(const ReportTable& report, const QString& appKey, QDate day,
                                                    qint64* passedOver = nullptr);

// The kind a sales row's "Product Type Identifier" names.
RevenueDay::ProductKind productKind(const QString& productType);

} // namespace revenue::apple
