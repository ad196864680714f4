#include "revenue/formats/TsvReader.h"

namespace revenue {

namespace {

// The tab-separated fields of `line` into `fields`, at most `limit` of them.
void splitFields(QByteArrayView line, RowFields& fields, qsizetype limit)
{
    fields.clear();
    qsizetype start = 0;
    while (qsizetype(fields.size()) < limit) {
        const qsizetype tab = line.indexOf('\t', start);
        if (tab < 0) {
            fields.push_back(line.sliced(start));
            return;
        }
        fields.push_back(line.sliced(start, tab - start));
        start = tab + 1;
    }
}

} // namespace

ReportTable readTSV(QByteArrayView text, const RowFilterFactory& keepFor)
{
    ReportTable table;
    RowFilter keep;
    bool haveHeader = false;
    // One list of views serves every line; only kept rows become text.
    RowFields fields;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && end < text.size() && text[lineEnd - 1] == '\r')
            --lineEnd;
        const QByteArrayView line = text.sliced(start, lineEnd - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (!haveHeader) {
            splitFields(line, fields, kMostReportColumns);
            keep = table.readHeader(fields, keepFor);
            haveHeader = true;
            continue;
        }
        splitFields(line, fields, table.header.size());
        if (qsizetype(fields.size()) < table.header.size() || (keep && !keep(fields)))
            continue;
        table.keepRow(fields);
    }
    return table;
}

ReportTable parseTSV(QStringView text)
{
    return readTSV(text.toUtf8());
}

} // namespace revenue
