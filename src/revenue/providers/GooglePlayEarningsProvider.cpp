#include "revenue/providers/GooglePlayEarningsProvider.h"

#include "platform/text/Text.h"
#include "revenue/formats/CsvReader.h"
#include "revenue/formats/Zip.h"
#include "revenue/providers/EarningsParsing.h"
#include "revenue/providers/RevenueProviderError.h"

#include <QCoreApplication>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace revenue {

namespace {

struct EarningsText {
    Q_DECLARE_TR_FUNCTIONS(GooglePlayEarningsProvider)
};

struct ParsedEarnings {
    QList<RevenueRowDraft> rows;
    qint64 passedOver = 0;
    std::exception_ptr failure;  // a reader's error
};

// The CSV members are read one at a time, and of each only the app's rows become text.
ParsedEarnings parseArchive(const QByteArray& archive, const QString& appKey, QDate month, QDate today)
{
    ParsedEarnings parsed;
    try {
        zip::forEachCsv(archive, [&](QByteArray member) {
            const ReportTable table = readCSVTable(member, play::earningsRowsOf(appKey));
            member.clear();
            parsed.rows.append(play::parseEarningsRows(table, appKey, month, today, &parsed.passedOver));
        });
    } catch (const UserFacingError&) {
        parsed.rows.clear();
        parsed.failure = std::current_exception();
    }
    return parsed;
}

QCoro::Task<ParsedEarnings> parseArchiveInBackground(QByteArray archive, QString appKey, QDate month, QDate today)
{
    // Named, not temporaries in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    const std::function<ParsedEarnings()> work = [archive = std::move(archive), appKey, month, today] {
        return parseArchive(archive, appKey, month, today);
    };
    QFuture<ParsedEarnings> future = QtConcurrent::run(work);
    co_return co_await future;
}

} // namespace

GooglePlayEarningsProvider::GooglePlayEarningsProvider(QNetworkAccessManager* network,
                                                       PlayTokenService::AccountProvider accounts)
    : m_client(network, std::move(accounts))
{
}

RevenueProviderError GooglePlayEarningsProvider::noSuchBucket(const QString& bucket)
{
    return RevenueProviderError::missingConfiguration(
        EarningsText::tr("The Cloud Storage bucket “%1” does not exist. Check the bucket in Settings → Revenue.")
            .arg(bucket));
}

QCoro::Task<bool> GooglePlayEarningsProvider::holdsEarnings(CloudStorageClient& client, QString bucket)
{
    http::Response response;
    try {
        response = co_await client.list(bucket, QStringLiteral("earnings/earnings_"), 1);
    } catch (const CloudStorageError& e) {
        throw RevenueProviderError::transport(e.reason());
    }
    // Only the bucket can be missing from a listing.
    if (response.status == 404)
        throw noSuchBucket(bucket);
    if (!response.isSuccess())
        throw RevenueProviderError::fromAnswer(QStringLiteral("PlayEarnings"), response.status,
                                               text::strictUtf8(response.body).value_or(QString()));
    const std::optional<QStringList> names = CloudStorageClient::listedNames(response);
    if (!names)
        throw RevenueProviderError::decoding(EarningsText::tr("The bucket's list of files could not be read."));
    co_return !names->isEmpty();
}

QString GooglePlayEarningsProvider::objectName(QDate month)
{
    return QString::asprintf("earnings/earnings_%04d%02d.zip", month.year(), month.month());
}

QCoro::Task<RevenuePullResult> GooglePlayEarningsProvider::pull(QString appKey, QString appSku, QDate since, QDate until)
{
    Q_UNUSED(appSku);
    const std::optional<QString> bucket = m_bucket;
    if (!bucket || text::isBlank(*bucket))
        throw RevenueProviderError::missingConfiguration(
            EarningsText::tr("Google Play Cloud Storage bucket missing — add it in Settings → Revenue."));

    // This pull's own copy: a pull begun later with another stop leaves this one's requests under its own.
    CloudStorageClient client = m_client;
    if (m_stop)
        client.setStop(m_stop);
    RevenuePullResult result;
    if (!since.isValid() || !until.isValid())
        co_return result;
    const QDate firstDay = since.addDays(1);
    QDate month(firstDay.year(), firstDay.month(), 1);
    const QDate lastMonth(until.year(), until.month(), 1);
    bool walked = false;
    bool found = false;
    for (; month <= lastMonth; month = month.addMonths(1)) {
        walked = true;
        const QString object = objectName(month);
        http::Response response;
        try {
            response = co_await client.download(*bucket, object);
        } catch (const CloudStorageError& e) {
            throw RevenueProviderError::transport(e.reason());
        }
        if (CloudStorageClient::saysNoSuchBucket(response))
            throw noSuchBucket(*bucket);
        // A month whose file is not exported yet (the month in progress, and the last one for its first days).
        if (response.status == 404)
            continue;
        found = true;
        if (!response.isSuccess())
            throw RevenueProviderError::fromAnswer(QStringLiteral("PlayEarnings"), response.status,
                                                   text::strictUtf8(response.body).value_or(QString()));
        // Rows after `until` are none the file can hold yet: a misread year must not close every later day.
        ParsedEarnings parsed = co_await parseArchiveInBackground(std::move(response.body), appKey, month, until);
        if (parsed.failure)
            std::rethrow_exception(parsed.failure);
        result.passedOver += parsed.passedOver;
        for (const RevenueRowDraft& row : parsed.rows) {
            if (!result.coversThrough || row.date > *result.coversThrough)
                result.coversThrough = row.date;
        }
        result.revenueRows.append(std::move(parsed.rows));
    }
    // No month of the walk has a file: months not exported yet say nothing, but a bucket that has no earnings file
    // at all (a new account, or not the one Google Play exports to) is worth a word. One listing tells them apart.
    if (walked && !found) {
        const bool holds = co_await holdsEarnings(client, *bucket);
        if (!holds)
            result.notice = EarningsText::tr("No earnings file is in the bucket “%1” yet.").arg(*bucket);
    }
    co_return result;
}

} // namespace revenue
