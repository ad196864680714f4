#include "revenue/providers/AppleSalesReportProvider.h"

#include "platform/text/Text.h"
#include "revenue/formats/Gunzip.h"
#include "revenue/formats/ReportTable.h"
#include "revenue/formats/TsvReader.h"
#include "revenue/providers/AppleReportParsing.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/providers/RevenueProviderError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <variant>

namespace revenue {

namespace {

struct ProviderText {
    Q_DECLARE_TR_FUNCTIONS(AppleSalesReportProvider)
};

enum class Report { sales, events, subscribers };

// What a worker made of one report: its drafts, or why the report could not be read.
struct Parsed {
    QList<RevenueRowDraft> revenue;
    QList<SubscriptionEventDraft> subscriptions;
    qint64 passedOver = 0;
    std::optional<GunzipError> failure;
};

// Only the rows of the app become text: a report lists the whole vendor, and a day's report can be large.
RowFilterFactory appRows(Report report, const QString& appKey, const QString& appSku)
{
    return [report, key = appKey.toUtf8(), sku = appSku.toUtf8()](const ColumnIndex& index) -> RowFilter {
        if (report == Report::sales) {
            const QList<int> appId = index.positions({"Apple Identifier", "Apple-Identifier"});
            const QList<int> parent = index.positions({"Parent Identifier", "Parent-Identifier"});
            return [=](const RowFields& row) {
                return cellEquals(row, appId, key) || (!sku.isEmpty() && cellEquals(row, parent, sku));
            };
        }
        const QList<int> appId = index.positions({"App Apple ID", "Apple Identifier"});
        return [=](const RowFields& row) { return cellEquals(row, appId, key); };
    };
}

Parsed parseReport(const QByteArray& compressed, Report report, const QString& appKey, const QString& appSku, QDate day)
{
    Parsed parsed;
    QByteArray bytes;
    try {
        bytes = gunzip::decompress(compressed);
    } catch (const GunzipError& e) {
        parsed.failure = e;
        return parsed;
    }
    // A byte that is not UTF-8 costs only its own cell's character, never the day's rows.
    const ReportTable table = readTSV(bytes, appRows(report, appKey, appSku));
    bytes.clear();
    switch (report) {
    case Report::sales: parsed.revenue = apple::parseSalesRows(table, appKey, appSku, day, &parsed.passedOver); break;
    case Report::events:
        parsed.subscriptions = apple::parseSubscriptionEvents(table, appKey, day, &parsed.passedOver);
        break;
    case Report::subscribers:
        parsed.subscriptions = apple::parseSubscriberCounts(table, appKey, day, &parsed.passedOver);
        break;
    }
    return parsed;
}

QCoro::Task<Parsed> parseInBackground(QByteArray compressed, Report report, QString appKey, QString appSku, QDate day)
{
    // Named, not temporaries in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    const std::function<Parsed()> work = [compressed = std::move(compressed), report, appKey, appSku, day] {
        return parseReport(compressed, report, appKey, appSku, day);
    };
    QFuture<Parsed> future = QtConcurrent::run(work);
    co_return co_await future;
}

struct ReportKind {
    const char* type;
    const char* subType;
    const char* version;
    Report report;
};

constexpr ReportKind kSales{"SALES", "SUMMARY", "1_1", Report::sales};
constexpr ReportKind kEvents{"SUBSCRIPTION_EVENT", "SUMMARY", "1_3", Report::events};
// The summary subscription report is the one with "Active Standard Price Subscriptions"; the detailed
// subscriber report lists single subscribers and has no such column.
constexpr ReportKind kSubscribers{"SUBSCRIPTION", "SUMMARY", "1_3", Report::subscribers};
constexpr ReportKind kSubscriptionReports[] = {kEvents, kSubscribers};

} // namespace

AppleSalesReportProvider::AppleSalesReportProvider(QNetworkAccessManager* network,
                                                   SalesReportsClient::CredentialsProvider credentials)
    : m_client(network, credentials)
    , m_credentials(std::move(credentials))
{
}

QString AppleSalesReportProvider::reportDateString(QDate day)
{
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::optional<QString> AppleSalesReportProvider::ascErrorText(const QString& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    const QJsonValue errors = document.object().value(QStringLiteral("errors"));
    if (!document.isObject() || !errors.isArray() || errors.toArray().isEmpty() || !errors.toArray().first().isObject())
        return std::nullopt;
    const QJsonObject first = errors.toArray().first().toObject();
    QStringList parts;
    for (const QString& key : {QStringLiteral("title"), QStringLiteral("detail")}) {
        const QString part = first.value(key).toString();
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" — "));
}

std::optional<QString> AppleSalesReportProvider::ascErrorDetail(const QString& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    const QJsonArray errors = document.object().value(QStringLiteral("errors")).toArray();
    if (errors.isEmpty())
        return std::nullopt;
    return errors.first().toObject().value(QStringLiteral("detail")).toString();
}

bool AppleSalesReportProvider::mayPass(const QString& notFoundDetail, QDate day, QDate until)
{
    return notFoundDetail.contains(QLatin1String("no sales"), Qt::CaseInsensitive) || day.daysTo(until) > kSettledDays;
}

QTimeZone AppleSalesReportProvider::reportZone()
{
    return QTimeZone(QByteArrayLiteral("America/Los_Angeles"));
}

QDate AppleSalesReportProvider::lastReportDay(const QDateTime& now, const QTimeZone& zone)
{
    return now.toTimeZone(zone).date().addDays(-1);
}

QCoro::Task<QByteArray> AppleSalesReportProvider::fetchReport(SalesReportsClient& client, QString vendorNumber,
                                                             QString reportType, QString reportSubType, QString version,
                                                             QDate day)
{
    // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
    const SalesReportQuery query{QStringLiteral("DAILY"), reportType, reportSubType, vendorNumber,
                                 reportDateString(day), version};
    http::Response response;
    try {
        response = co_await client.fetch(query);
    } catch (const SalesReportsError& e) {
        if (e.kind() == SalesReportsError::Kind::missingCredentials)
            throw RevenueProviderError::missingConfiguration(e.description());
        throw RevenueProviderError::transport(e.detail());
    }
    if (response.status == 404) {
        const QString body = QString::fromUtf8(response.body);
        throw RevenueProviderError::noDataYet(ascErrorDetail(body).value_or(body));
    }
    if (response.isSuccess())
        co_return response.body;
    if (response.status == 403) {
        throw RevenueProviderError::missingConfiguration(ProviderText::tr(
            "App Store Connect rejected the sales request (403). Two likely causes: (1) your API key needs the "
            "Finance role — go to ASC → Users and Access → Integrations → App Store Connect API → edit the key and "
            "assign Finance; (2) the vendor number is wrong — re-check it on ASC → Payments and Financial Reports."));
    }
    const QString body = text::strictUtf8(response.body).value_or(QString());
    throw RevenueProviderError::fromAnswer(QStringLiteral("SalesReports"), response.status, body, ascErrorText(body));
}

QCoro::Task<RevenuePullResult> AppleSalesReportProvider::pull(QString appKey, QString appSku, QDate since, QDate until)
{
    const std::optional<QString> vendorNumber = m_vendorNumber;
    if (!vendorNumber || text::isBlank(*vendorNumber))
        throw RevenueProviderError::missingConfiguration(
            ProviderText::tr("Apple vendor number missing — add it in Settings → Revenue."));
    if (!m_credentials())
        throw RevenueProviderError::missingConfiguration(ProviderText::tr("App Store Connect credentials missing."));

    // This pull's own copy: a pull begun later with another stop leaves this one's requests under its own.
    SalesReportsClient client = m_client;
    if (m_stop)
        client.setStop(m_stop);
    RevenuePullResult result;
    const QDate first = since.addDays(1);
    const qint64 count = first.daysTo(until) + 1;
    if (!since.isValid() || !until.isValid() || count <= 0)
        co_return result;
    const QString salesType = QString::fromLatin1(kSales.type);
    const QString salesSubType = QString::fromLatin1(kSales.subType);
    const QString salesVersion = QString::fromLatin1(kSales.version);
    for (qint64 n = 0; n < std::min<qint64>(count, kMaxDays); ++n) {
        const QDate day = first.addDays(n);
        std::optional<QByteArray> sales;
        try {
            sales = co_await fetchReport(client, *vendorNumber, salesType, salesSubType, salesVersion, day);
        } catch (const RevenueProviderError& e) {
            if (e.kind() != RevenueProviderError::Kind::noDataYet)
                throw;
            // A day not published yet (or late) is asked again by the next pull; only a day Apple calls quiet, or
            // one long settled, is passed.
            if (!mayPass(e.detail(), day, until))
                break;
        }
        if (sales) {
            Parsed parsed = co_await parseInBackground(std::move(*sales), Report::sales, appKey, appSku, day);
            if (parsed.failure)
                throw *parsed.failure;
            result.revenueRows.append(std::move(parsed.revenue));
            result.passedOver += parsed.passedOver;
        }
        result.coversThrough = dayInstant(day);

        // The subscription reports only add to a day: any failure of theirs leaves the day without their rows.
        for (const ReportKind& kind : kSubscriptionReports) {
            try {
                const QString type = QString::fromLatin1(kind.type);
                const QString subType = QString::fromLatin1(kind.subType);
                const QString version = QString::fromLatin1(kind.version);
                QByteArray body = co_await fetchReport(client, *vendorNumber, type, subType, version, day);
                Parsed parsed = co_await parseInBackground(std::move(body), kind.report, appKey, appSku, day);
                result.subscriptionRows.append(std::move(parsed.subscriptions));
                result.passedOver += parsed.passedOver;
            } catch (const UserFacingError&) {
            }
        }
    }
    co_return result;
}

} // namespace revenue
