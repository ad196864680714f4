// A daily sales report that decodes to 256 MiB, read as the App Store provider reads it (decoded in one buffer,
// its rows split as views and only the app's rows made text), against what it is built on, in the same run:
// zlib's own inflate into a buffer of the known size plus a plain split of the same bytes into lines and
// fields. Besides the time, the peak resident memory the read adds is set against the decoded size, also for a
// small report whose one row of the app holds a 50 MiB title cell.
#include "RatioReporter.h"

#include "revenue/formats/Gunzip.h"
#include "revenue/formats/ReportTable.h"
#include "revenue/formats/TsvReader.h"
#include "revenue/providers/AppleReportParsing.h"
#include "support/Archives.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <zlib.h>

#include <cstdio>

namespace {

constexpr qsizetype kDecoded = qsizetype(256) << 20;
const QString kApp = QStringLiteral("1234567890");
const QString kSku = QStringLiteral("com.example.app");

QByteArray g_gzip;

// A vendor's sales report: a header and rows of many apps, one row in a thousand the app's own.
QByteArray salesReport(qsizetype size)
{
    QRandomGenerator random(58);
    static const char* const kTitles[] = {"Example", "Pocket Pro", "Coins", "Another App", "Games Pack"};
    static const char* const kCountries[] = {"US", "DE", "JP", "FR", "BR", "GB"};
    QByteArray text;
    text.reserve(size + 256);
    text += "Provider\tProvider Country\tSKU\tDeveloper\tTitle\tVersion\tProduct Type Identifier\tUnits\t"
            "Developer Proceeds\tBegin Date\tEnd Date\tCustomer Currency\tCountry Code\tCurrency of Proceeds\t"
            "Apple Identifier\tCustomer Price\tPromo Code\tParent Identifier\n";
    while (text.size() < size) {
        const bool own = random.bounded(1000) == 0;
        text += "APPLE\tUS\tsku.";
        text += QByteArray::number(random.bounded(100000));
        text += "\tDeveloper\t";
        text += kTitles[random.bounded(5)];
        text += "\t1.0\t1F\t";
        text += QByteArray::number(random.bounded(1, 20));
        text += '\t';
        text += QByteArray::number(random.bounded(1000) / 100.0, 'f', 2);
        text += "\t03/10/2024\t03/10/2024\tUSD\t";
        text += kCountries[random.bounded(6)];
        text += "\tUSD\t";
        text += own ? QByteArray("1234567890") : QByteArray::number(random.bounded(100000000, 999999999));
        text += "\t0.99\t\t\n";
    }
    text.truncate(text.lastIndexOf('\n') + 1);
    return text;
}

// A small report whose one row of the app carries a title cell of `titleSize` bytes, far past any a store writes.
QByteArray longTitleReport(qsizetype titleSize)
{
    QByteArray text = "Provider\tSKU\tTitle\tProduct Type Identifier\tUnits\tDeveloper Proceeds\t"
                      "Country Code\tCurrency of Proceeds\tApple Identifier\tParent Identifier\n";
    text += "APPLE\tsku.1\tExample\t1F\t3\t0.70\tUS\tUSD\t1234567890\t\n";
    text.reserve(text.size() + titleSize + 128);
    text += "APPLE\tsku.1\t";
    text += QByteArray(titleSize, 't');
    text += "\t1F\t3\t0.70\tUS\tUSD\t1234567890\t\n";
    return text;
}

// What the provider does with one day's sales report.
qsizetype readReport(const QByteArray& gzip)
{
    QByteArray bytes = revenue::gunzip::decompress(gzip);
    const revenue::ReportTable table = revenue::readTSV(bytes, [key = kApp.toUtf8()](const revenue::ColumnIndex& index) {
        const QList<int> appId = index.positions({"Apple Identifier"});
        return [appId, key](const revenue::RowFields& row) { return revenue::cellEquals(row, appId, key); };
    });
    bytes.clear();
    return revenue::apple::parseSalesRows(table, kApp, kSku, QDate(2024, 3, 10)).size();
}

qsizetype readReport()
{
    return readReport(g_gzip);
}

// zlib alone into a buffer of the known size, then every line and field found once.
qsizetype inflateAndSplit()
{
    QByteArray out(kDecoded + 4096, Qt::Uninitialized);
    z_stream z{};
    inflateInit2(&z, 16 + MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(g_gzip.constData()));
    z.avail_in = uInt(g_gzip.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    inflate(&z, Z_FINISH);
    const qsizetype size = qsizetype(z.total_out);
    inflateEnd(&z);
    qsizetype fields = 0;
    const QByteArrayView text(out.constData(), size);
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = size;
        const QByteArrayView line = text.sliced(start, end - start);
        for (qsizetype tab = line.indexOf('\t'); tab >= 0; tab = line.indexOf('\t', tab + 1))
            ++fields;
        ++fields;
        start = end + 1;
    }
    return fields;
}

// A line of /proc/self/status, in bytes.
qint64 statusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// The most resident memory `work` adds to the process: the high-water mark is reset first (clear_refs 5).
template <typename Work> qint64 peakAdded(Work work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusBytes("VmRSS:");
    benchmark::DoNotOptimize(work());
    return statusBytes("VmHWM:") - before;
}

void BM_InflateAndSplit(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(inflateAndSplit());
}

void BM_ReadReport(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readReport());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("Generating a gzip sales report that decodes to 256 MiB...\n");
    std::fflush(stdout);
    {
        const QByteArray report = salesReport(kDecoded);
        g_gzip = archives::gzip(report);
        std::printf("%lld bytes decode to %lld\n", qint64(g_gzip.size()), qint64(report.size()));
    }
    const qint64 referencePeak = peakAdded(inflateAndSplit);
    const qint64 readerPeak = peakAdded([] { return readReport(); });
    // A title cell of 50 MiB: the reader passes its row over without making it text.
    constexpr qsizetype kLongTitle = qsizetype(50) << 20;
    const QByteArray longTitle = longTitleReport(kLongTitle);
    const qsizetype longTitleDecoded = longTitle.size();
    const QByteArray longTitleGzip = archives::gzip(longTitle);
    const qint64 longTitlePeak = peakAdded([&longTitleGzip] { return readReport(longTitleGzip); });

    benchmark::RegisterBenchmark("BM_InflateAndSplit", BM_InflateAndSplit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadReport", BM_ReadReport)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("report reader / zlib inflate + plain split of 256 MiB", "BM_ReadReport", "BM_InflateAndSplit", 1.5);
    const double memory = double(readerPeak) / double(kDecoded);
    std::printf("%-64s %8.4fx  (target at most %.2fx: %s)\n", "report reader's peak memory added / decoded size",
                memory, 1.5, memory <= 1.5 ? "met" : "MISSED");
    const double longTitleMemory = double(longTitlePeak) / double(longTitleDecoded);
    std::printf("%-64s %8.4fx  (target at most %.2fx: %s)\n", "50 MiB title cell: reader's peak memory / decoded size",
                longTitleMemory, 1.5, longTitleMemory <= 1.5 ? "met" : "MISSED");
    std::printf("%-64s %8.4fx  (no target: the buffer zlib writes into)\n",
                "zlib inflate + plain split's peak memory added / decoded size", double(referencePeak) / double(kDecoded));
    return 0;
}
