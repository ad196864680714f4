#include "revenue/formats/CsvReader.h"

#include <QCoreApplication>

namespace revenue {

namespace {

struct ReaderText {
    Q_DECLARE_TR_FUNCTIONS(CsvReader)
};

// A field as it is read: one run of the text while it is contiguous there, else its pieces copied into the
// row's buffer once quotes or a carriage return have been taken out of it.
class FieldBuilder {
public:
    FieldBuilder(QByteArrayView text, QByteArray& buffer) : m_text(text), m_buffer(buffer) {}

    void append(QByteArrayView piece)
    {
        if (piece.isEmpty())
            return;
        if (!m_copied) {
            const qsizetype at = piece.data() - m_text.data();
            if (m_start < 0) {
                m_start = at;
                m_length = piece.size();
                return;
            }
            if (m_start + m_length == at) {
                m_length += piece.size();
                return;
            }
            const QByteArrayView sofar = m_text.sliced(m_start, m_length);
            m_start = m_buffer.size();
            m_buffer.append(sofar);
            m_copied = true;
        }
        m_buffer.append(piece);
        m_length = m_buffer.size() - m_start;
    }

    // Where the finished field lies: in the text, or (copied) in the buffer.
    struct Ref {
        bool copied = false;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    Ref finish()
    {
        const Ref ref{m_copied, std::max<qsizetype>(m_start, 0), m_length};
        m_start = -1;
        m_length = 0;
        m_copied = false;
        return ref;
    }
    bool isEmpty() const { return m_length == 0; }

private:
    QByteArrayView m_text;
    QByteArray& m_buffer;
    qsizetype m_start = -1;
    qsizetype m_length = 0;
    bool m_copied = false;
};

} // namespace

QString CsvError::description() const
{
    if (m_kind == Kind::unclosedQuote)
        return ReaderText::tr("An earnings file ends inside a quoted field.");
    return ReaderText::tr("An earnings file has a quoted field longer than %1 KiB.").arg(kLongestQuotedField / 1024);
}

void readCSV(QByteArrayView text, const std::function<void(const std::vector<QByteArrayView>&)>& row)
{
    QByteArray buffer;
    FieldBuilder field(text, buffer);
    std::vector<FieldBuilder::Ref> refs;
    RowFields fields;
    const auto endField = [&] {
        const FieldBuilder::Ref ref = field.finish();
        if (qsizetype(refs.size()) < kMostReportColumns)
            refs.push_back(ref);
    };
    const auto endRow = [&] {
        // The buffer no longer grows within this row, so views into it hold until the call returns.
        fields.clear();
        for (const FieldBuilder::Ref& ref : refs)
            fields.push_back(ref.copied ? QByteArrayView(buffer).sliced(ref.start, ref.length)
                                        : text.sliced(ref.start, ref.length));
        row(fields);
        refs.clear();
        buffer.clear();
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n) {
            const char c = text[j];
            if (c == '"' || c == ',' || c == '\n' || c == '\r')
                break;
            ++j;
        }
        field.append(text.sliced(i, j - i));
        if (j == n)
            break;
        i = j + 1;
        switch (text[j]) {
        case '"': {
            // Inside quotes only a quote changes anything; a doubled one stands for itself.
            const qsizetype opened = i;
            for (;;) {
                const qsizetype quote = text.indexOf('"', i);
                if (quote < 0)
                    throw CsvError(CsvError::Kind::unclosedQuote);
                if (quote - opened > kLongestQuotedField)
                    throw CsvError(CsvError::Kind::fieldTooLong);
                if (quote + 1 < n && text[quote + 1] == '"') {
                    field.append(text.sliced(i, quote + 1 - i));
                    i = quote + 2;
                    continue;
                }
                field.append(text.sliced(i, quote - i));
                i = quote + 1;
                break;
            }
            break;
        }
        case ',': endField(); break;
        case '\n':
            endField();
            endRow();
            break;
        default: break;  // a carriage return outside quotes is dropped
        }
    }
    if (!field.isEmpty() || !refs.empty()) {
        endField();
        endRow();
    }
}

ReportTable readCSVTable(QByteArrayView text, const RowFilterFactory& keepFor)
{
    ReportTable table;
    RowFilter keep;
    bool haveHeader = false;
    readCSV(text, [&](const RowFields& fields) {
        if (!haveHeader) {
            keep = table.readHeader(fields, keepFor);
            haveHeader = true;
            return;
        }
        if (!keep || keep(fields))
            table.keepRow(fields);
    });
    return table;
}

QList<QStringList> parseCSV(QStringView text)
{
    QList<QStringList> rows;
    readCSV(text.toUtf8(), [&rows](const RowFields& fields) { rows.append(lenientTexts(fields)); });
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
