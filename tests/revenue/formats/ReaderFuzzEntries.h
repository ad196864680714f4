#pragma once

// The entry points shared by the libFuzzer targets (fuzz/) and the seeded mutation test: each feeds one reader
// arbitrary bytes, accepts the reader's own error, and traps when a result breaks what the reader promises.

#include "revenue/formats/CsvReader.h"
#include "revenue/formats/Gunzip.h"
#include "revenue/formats/TsvReader.h"
#include "revenue/formats/Zip.h"
#include "revenue/providers/AppleReportParsing.h"
#include "revenue/providers/EarningsParsing.h"

#include <QByteArrayView>
#include <QString>

#include <cmath>

namespace readerfuzz {

inline void expect(bool holds)
{
    if (!holds)
        __builtin_trap();
}

inline void gunzip(QByteArrayView data)
{
    try {
        const QByteArray bytes = revenue::gunzip::decompress(data);
        expect(!bytes.isEmpty());
    } catch (const revenue::GunzipError&) {
    }
}

inline void zip(QByteArrayView data)
{
    try {
        revenue::zip::csvTexts(data);
    } catch (const revenue::ZipError&) {
    }
}

inline void tsv(QByteArrayView data)
{
    const revenue::ReportTable table = revenue::readTSV(data);
    for (const QStringList& row : table.rows)
        expect(row.size() == table.header.size());
    const QDate day(2024, 3, 10);
    for (const revenue::RevenueRowDraft& d : revenue::apple::parseSalesRows(table, "1234567890", "com.example.app", day))
        expect(std::isfinite(d.proceeds) && d.appKey == QLatin1String("1234567890"));
    revenue::apple::parseSubscriptionEvents(table, "1234567890", day);
    revenue::apple::parseSubscriberCounts(table, "1234567890", day);
}

inline void csv(QByteArrayView data)
{
    revenue::ReportTable table;
    try {
        table = revenue::readCSVTable(data);
    } catch (const revenue::CsvError&) {
        return;
    }
    for (const revenue::RevenueRowDraft& d : revenue::play::parseEarningsRows(table, "com.example.app"))
        expect(std::isfinite(d.proceeds) && (d.units == 1 || d.units == -1) && d.date.isValid());
}

} // namespace readerfuzz
