// The report readers against what they are built on, measured in the same run: gzip and ZIP against zlib's own
// inflate of the same bytes, the TSV and CSV readers against a plain split of the same text into lines and fields.
#include "RatioReporter.h"

#include "revenue/formats/CsvReader.h"
#include "revenue/formats/Gunzip.h"
#include "revenue/formats/TsvReader.h"
#include "revenue/formats/Zip.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <zlib.h>

#include <cstdio>

namespace {

QByteArray g_gzip;
qsizetype g_reportSize = 0;
QByteArray g_csv;        // 100 MB
QByteArray g_zip;
QByteArray g_zipStream;  // the ZIP entry's raw deflate bytes
QString g_tsvText;
QString g_csvText;

// Report-like text: a header, then rows of short words and numbers, varied enough to compress as reports do.
QByteArray reportText(qsizetype size, char separator, quint32 seed)
{
    QRandomGenerator random(seed);
    static const char* const kWords[] = {"APPLE", "US", "DE", "com.example.app", "coins_100", "Example App", "1F",
                                         "IA1", "USD", "EUR", "iPhone", "iOS", "Games", "Pro Monthly"};
    QByteArray text;
    text.reserve(size + 256);
    for (int c = 0; c < 12; ++c)
        text += (c ? QByteArray(1, separator) : QByteArray()) + "Column " + QByteArray::number(c);
    text += '\n';
    while (text.size() < size) {
        for (int c = 0; c < 12; ++c) {
            if (c)
                text += separator;
            if (c % 3 == 0)
                text += QByteArray::number(random.bounded(100000) / 100.0, 'f', 2);
            else
                text += kWords[random.bounded(int(std::size(kWords)))];
        }
        text += '\n';
    }
    return text;
}

QByteArray deflate(const QByteArray& data, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// zlib alone: the stream inflated in one call into a buffer of the known size.
qsizetype zlibInflate(const QByteArray& stream, int windowBits, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    inflateInit2(&z, windowBits);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    inflate(&z, Z_FINISH);
    const qsizetype written = qsizetype(z.total_out);
    inflateEnd(&z);
    return written;
}

QByteArray zipOf(const QByteArray& name, const QByteArray& data, const QByteArray& stream)
{
    const auto put = [](QByteArray& out, quint32 v, int width) {
        for (int i = 0; i < width; ++i)
            out += char(v >> (8 * i));
    };
    const quint32 crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
    QByteArray out = "PK\x03\x04";
    put(out, 20, 2), put(out, 0, 2), put(out, 8, 2), put(out, 0, 4), put(out, crc, 4);
    put(out, quint32(stream.size()), 4), put(out, quint32(data.size()), 4), put(out, quint32(name.size()), 2);
    put(out, 0, 2);
    out += name + stream;
    const quint32 directory = quint32(out.size());
    out += "PK\x01\x02";
    put(out, 20, 2), put(out, 20, 2), put(out, 0, 2), put(out, 8, 2), put(out, 0, 4), put(out, crc, 4);
    put(out, quint32(stream.size()), 4), put(out, quint32(data.size()), 4), put(out, quint32(name.size()), 2);
    put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 4), put(out, 0, 4);
    out += name;
    const quint32 directorySize = quint32(out.size()) - directory;
    out += "PK\x05\x06";
    put(out, 0, 4), put(out, 1, 2), put(out, 1, 2), put(out, directorySize, 4), put(out, directory, 4), put(out, 0, 2);
    return out;
}

void BM_ZlibGzip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibInflate(g_gzip, 16 + MAX_WBITS, g_reportSize));
}

void BM_Gunzip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(revenue::gunzip::decompress(g_gzip).size());
}

void BM_ZlibZipEntry(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibInflate(g_zipStream, -MAX_WBITS, g_csv.size()));
}

void BM_ZipExtract(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<revenue::zip::Entry> entries = revenue::zip::entries(g_zip);
        benchmark::DoNotOptimize(revenue::zip::extract(entries.front(), g_zip).size());
    }
}

template <char Separator> void plainSplit(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        QList<QStringList> rows;
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
            rows.append(line.split(QChar(Separator)));
        benchmark::DoNotOptimize(rows.size());
    }
}

void BM_PlainSplitTsv(benchmark::State& state) { plainSplit<'\t'>(state, g_tsvText); }
void BM_PlainSplitCsv(benchmark::State& state) { plainSplit<','>(state, g_csvText); }

void BM_ParseTsv(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(revenue::parseTSV(g_tsvText).rows.size());
}

void BM_ParseCsv(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(revenue::csvTable(revenue::parseCSV(g_csvText)).rows.size());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("Generating a 50 MB gzip report, a 100 MB TSV and a ZIP of a 100 MB CSV...\n");
    std::fflush(stdout);
    const QByteArray report = reportText(50 << 20, '\t', 1);
    g_gzip = deflate(report, 16 + MAX_WBITS);
    g_reportSize = report.size();
    g_tsvText = QString::fromUtf8(reportText(100 << 20, '\t', 2));
    g_csv = reportText(100 << 20, ',', 3);
    g_csvText = QString::fromUtf8(g_csv);
    g_zipStream = deflate(g_csv, -MAX_WBITS);
    g_zip = zipOf("earnings_202403.csv", g_csv, g_zipStream);

    benchmark::RegisterBenchmark("BM_ZlibGzip", BM_ZlibGzip)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Gunzip", BM_Gunzip)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ZlibZipEntry", BM_ZlibZipEntry)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ZipExtract", BM_ZipExtract)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainSplitTsv", BM_PlainSplitTsv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParseTsv", BM_ParseTsv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainSplitCsv", BM_PlainSplitCsv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParseCsv", BM_ParseCsv)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("gzip reader / zlib inflate of the same 50 MB report", "BM_Gunzip", "BM_ZlibGzip", 1.2);
    reporter.ratio("ZIP reader / zlib inflate of the same 100 MB CSV entry", "BM_ZipExtract", "BM_ZlibZipEntry", 1.2);
    reporter.ratio("TSV reader / plain split of 100 MB into lines and fields", "BM_ParseTsv", "BM_PlainSplitTsv", 2.0);
    reporter.ratio("CSV reader / plain split of 100 MB into lines and fields", "BM_ParseCsv", "BM_PlainSplitCsv", 3.0);
    return reporter.exitCode();
}
