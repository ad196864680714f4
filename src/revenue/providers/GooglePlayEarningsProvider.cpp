#include "revenue/providers/GooglePlayEarningsProvider.h"

#include "platform/text/Text.h"
#include "revenue/formats/CsvReader.h"
#include "revenue/formats/Zip.h"
#include "revenue/providers/EarningsParsing.h"
#include "revenue/providers/RevenueProviderError.h"

#include <QCoreApplication>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace revenue {

namespace {

struct ProviderText {
    Q_DECLARE_TR_FUNCTIONS(GooglePlayEarningsProvider)
};

struct Parsed {
    QList<RevenueRowDraft> rows;
    std::optional<ZipError> failure;
};

Parsed parseArchive(const QByteArray& archive, const QString& appKey)
{
    Parsed parsed;
    QStringList texts;
    try {
        texts = zip::csvTexts(archive);
    } catch (const ZipError& e) {
        parsed.failure = e;
        return parsed;
    }
    for (QString& text : texts) {
        parsed.rows.append(play::parseEarningsRows(csvTable(parseCSV(text)), appKey));
        text.clear();
    }
    return parsed;
}

QCoro::Task<Parsed> parseInBackground(QByteArray archive, QString appKey)
{
    // Named, not temporaries in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    const std::function<Parsed()> work = [archive = std::move(archive), appKey] { return parseArchive(archive, appKey); };
    QFuture<Parsed> future = QtConcurrent::run(work);
    co_return co_await future;
}

} // namespace

GooglePlayEarningsProvider::GooglePlayEarningsProvider(QNetworkAccessManager* network,
                                                       PlayTokenService::AccountProvider accounts)
    : m_client(network, std::move(accounts))
{
}

QString GooglePlayEarningsProvider::objectName(QDate month)
{
    return QString::asprintf("earnings/earnings_%04d%02d.zip", month.year(), month.month());
}

QCoro::Task<RevenuePullResult> GooglePlayEarningsProvider::pull(QString appKey, QString appSku, QDate since, QDate until)
{
    Q_UNUSED(appSku);
    const std::optional<QString> bucket = m_bucket;
    if (!bucket || bucket->isEmpty())
        throw RevenueProviderError::missingConfiguration(
            ProviderText::tr("Google Play Cloud Storage bucket missing — add it in Settings → Revenue."));

    RevenuePullResult result;
    if (!since.isValid() || !until.isValid())
        co_return result;
    const QDate firstDay = since.addDays(1);
    QDate month(firstDay.year(), firstDay.month(), 1);
    const QDate lastMonth(until.year(), until.month(), 1);
    for (; month <= lastMonth; month = month.addMonths(1)) {
        const QString object = objectName(month);
        http::Response response;
        try {
            response = co_await m_client.download(*bucket, object);
        } catch (const CloudStorageError& e) {
            throw RevenueProviderError::transport(e.reason());
        }
        if (response.status == 404)
            continue;
        if (!response.isSuccess())
            throw RevenueProviderError::http(response.status, text::strictUtf8(response.body).value_or(QString()));
        Parsed parsed = co_await parseInBackground(std::move(response.body), appKey);
        if (parsed.failure)
            throw *parsed.failure;
        for (const RevenueRowDraft& row : parsed.rows) {
            if (!result.coversThrough || row.date > *result.coversThrough)
                result.coversThrough = row.date;
        }
        result.revenueRows.append(std::move(parsed.rows));
    }
    co_return result;
}

} // namespace revenue
