#include "revenue/providers/EarningsParsing.h"

#include "revenue/formats/ReportNumbers.h"
#include "revenue/providers/RevenueDays.h"

namespace revenue::play {

namespace {

// Digits only, at least `minDigits` and at most `maxDigits` of them.
std::optional<int> number(QStringView s, int minDigits, int maxDigits)
{
    if (s.size() < minDigits || s.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<QDate> validDate(std::optional<int> y, std::optional<int> m, std::optional<int> d)
{
    if (!y || !m || !d || !QDate::isValid(*y, *m, *d))
        return std::nullopt;
    return QDate(*y, *m, *d);
}

// "Jan 5, 2024": month names are English whatever the user's language, since the files are written so.
std::optional<QDate> monthNameDate(QStringView text)
{
    static const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    const qsizetype space = text.indexOf(u' ');
    const qsizetype comma = text.indexOf(QLatin1String(", "));
    if (space <= 0 || comma <= space + 1)
        return std::nullopt;
    const QString month = text.first(space).toString().toLower();
    std::optional<int> m;
    for (int i = 0; i < 12; ++i) {
        const QLatin1String name(kMonths[i]);
        if (month == name || (month.size() == 3 && name.startsWith(month)))
            m = i + 1;
    }
    return validDate(number(text.sliced(comma + 2), 4, 4), m, number(text.sliced(space + 1, comma - space - 1), 1, 2));
}

} // namespace

std::optional<QDate> parseEarningsDate(QStringView text)
{
    if (std::optional<QDate> d = monthNameDate(text))
        return d;
    const QList<QStringView> dashed = text.split(u'-');
    if (dashed.size() == 3)
        return validDate(number(dashed[0], 4, 4), number(dashed[1], 2, 2), number(dashed[2], 2, 2));
    const QList<QStringView> slashed = text.split(u'/');
    if (slashed.size() == 3) {
        std::optional<int> year = number(slashed[2], 2, 4);
        if (year && slashed[2].size() == 3)
            return std::nullopt;
        // A two-digit year is of this century: the files are recent.
        if (year && slashed[2].size() == 2)
            *year += 2000;
        return validDate(year, number(slashed[0], 1, 2), number(slashed[1], 1, 2));
    }
    return std::nullopt;
}

RowFilterFactory earningsRowsOf(const QString& appKey)
{
    return [key = appKey.toUtf8()](const ColumnIndex& index) -> RowFilter {
        const QList<int> package = index.positions({"Product ID", "Package Name", "Application Name"});
        const QByteArray prefix = key + ':';
        return [=](const RowFields& row) {
            return cellEquals(row, package, key) || cellStartsWith(row, package, prefix);
        };
    };
}

QList<RevenueRowDraft> parseEarningsRows(const ReportTable& table, const QString& appKey, QDate month, QDate today,
                                         qint64* passedOver)
{
    const QDate monthStart = month.isValid() ? QDate(month.year(), month.month(), 1) : QDate();
    const QDate earliest = monthStart.isValid() ? monthStart.addDays(-kMonthGraceDays) : QDate();
    const QDate latest = monthStart.isValid() ? monthStart.addMonths(1).addDays(kMonthGraceDays - 1) : QDate();
    const ColumnIndex& index = table.index;
    const QList<int> package = index.positions({"Product ID", "Package Name", "Application Name"});
    const QList<int> date = index.positions({"Transaction Date", "Order Charged Date"});
    const QList<int> amount = index.positions({"Amount (Merchant Currency)", "Charged Amount"});
    const QList<int> currency = index.positions({"Currency of Sale", "Merchant Currency"});
    const QList<int> country = index.positions({"Buyer Country", "Country of Buyer"});
    const QList<int> title = index.positions({"Product Title", "SKU ID"});
    const QList<int> type = index.positions({"Product Type"});
    const QString prefix = appKey + u':';

    if (passedOver)
        *passedOver += table.passedOver;
    QList<RevenueRowDraft> drafts;
    for (const QStringList& row : table.rows) {
        const QString rowPackage = cell(row, package).value_or(QString());
        const bool exact = rowPackage == appKey;
        if (!exact && !rowPackage.startsWith(prefix))
            continue;
        const std::optional<QDate> day = parseEarningsDate(cell(row, date).value_or(QString()));
        if (!day || (earliest.isValid() && (*day < earliest || *day > latest)) || (today.isValid() && *day > today))
            continue;
        RevenueRowDraft draft;
        draft.date = dayInstant(*day);
        draft.appKey = appKey;
        draft.source = RevenueSource::playStore;
        draft.proceeds = parseDecimal(cell(row, amount).value_or(QStringLiteral("0"))).value_or(0);
        draft.currency = cell(row, currency).value_or(QStringLiteral("USD"));
        draft.country = cell(row, country).value_or(QString());
        draft.productSku = exact ? QString() : rowPackage.mid(prefix.size());
        draft.productTitle = cell(row, title).value_or(draft.productSku);
        if (cell(row, type).value_or(QString()).toLower().contains(QLatin1String("subscription")))
            draft.productKind = RevenueDay::ProductKind::subscription;
        else
            draft.productKind = exact ? RevenueDay::ProductKind::app : RevenueDay::ProductKind::iap;
        draft.units = draft.proceeds >= 0 ? 1 : -1;
        if (!withinRowBounds(draft.units, draft.proceeds)) {
            if (passedOver)
                ++*passedOver;
            continue;
        }
        drafts.append(std::move(draft));
    }
    return drafts;
}

} // namespace revenue::play
