#include "revenue/formats/TsvReader.h"

namespace revenue {

namespace {

// Appends the tab-separated fields of `line`, stopping once `fields` holds `limit` (a negative limit: all).
void splitFields(QStringView line, QStringList& fields, qsizetype limit)
{
    qsizetype start = 0;
    while (limit < 0 || fields.size() < limit) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) {
            fields.append(line.mid(start).toString());
            return;
        }
        fields.append(line.mid(start, tab - start).toString());
        start = tab + 1;
    }
}

} // namespace

ReportTable parseTSV(QStringView text)
{
    ReportTable table;
    bool haveHeader = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && end < text.size() && text[lineEnd - 1] == u'\r')
            --lineEnd;
        const QStringView line = text.mid(start, lineEnd - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (!haveHeader) {
            splitFields(line, table.header, -1);
            haveHeader = true;
            continue;
        }
        QStringList fields;
        fields.reserve(table.header.size());
        splitFields(line, fields, table.header.size());
        if (fields.size() < table.header.size())
            continue;
        table.rows.append(std::move(fields));
    }
    for (int i = 0; i < table.header.size(); ++i)
        table.index.add(table.header.at(i), i);
    return table;
}

} // namespace revenue
