#include "revenue/formats/CsvReader.h"

namespace revenue {

QList<QStringList> parseCSV(QStringView text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoting = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (quoting) {
            // Runs of plain characters are copied at once; only a quote changes anything inside quotes.
            const qsizetype quote = text.indexOf(u'"', i);
            if (quote < 0) {
                field.append(text.mid(i));
                break;
            }
            field.append(text.mid(i, quote - i));
            if (quote + 1 < n && text[quote + 1] == u'"') {
                field.append(u'"');
                i = quote + 2;
            } else {
                quoting = false;
                i = quote + 1;
            }
            continue;
        }
        qsizetype j = i;
        while (j < n) {
            const char16_t c = text[j].unicode();
            if (c == u'"' || c == u',' || c == u'\n' || c == u'\r')
                break;
            ++j;
        }
        field.append(text.mid(i, j - i));
        if (j == n)
            break;
        switch (text[j].unicode()) {
        case u'"': quoting = true; break;
        case u',': row.append(std::exchange(field, QString())); break;
        case u'\n':
            row.append(std::exchange(field, QString()));
            rows.append(std::exchange(row, QStringList()));
            break;
        default: break;  // a carriage return outside quotes is dropped
        }
        i = j + 1;
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

ReportTable csvTable(QList<QStringList> rows)
{
    ReportTable table;
    if (rows.isEmpty())
        return table;
    table.header = rows.takeFirst();
    table.rows = std::move(rows);
    for (int i = 0; i < table.header.size(); ++i)
        table.index.add(table.header.at(i), i);
    return table;
}

} // namespace revenue
