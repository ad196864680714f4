#include "revenue/formats/ReportTable.h"

namespace revenue {

QString ColumnIndex::key(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

void ColumnIndex::add(const QString& name, int position)
{
    m_positions.insert(key(name), position);
}

std::optional<int> ColumnIndex::position(const QString& name) const
{
    const auto it = m_positions.constFind(key(name));
    if (it == m_positions.cend())
        return std::nullopt;
    return *it;
}

QList<int> ColumnIndex::positions(std::initializer_list<const char*> names) const
{
    QList<int> found;
    for (const char* name : names) {
        if (const std::optional<int> p = position(QString::fromUtf8(name)))
            found.append(*p);
    }
    return found;
}

namespace {

const QByteArrayView* fieldAt(const RowFields& row, const QList<int>& positions)
{
    for (const int p : positions) {
        if (size_t(p) < row.size())
            return &row[size_t(p)];
    }
    return nullptr;
}

} // namespace

bool cellEquals(const RowFields& row, const QList<int>& positions, QByteArrayView value)
{
    const QByteArrayView* field = fieldAt(row, positions);
    return field && *field == value;
}

bool cellStartsWith(const RowFields& row, const QList<int>& positions, QByteArrayView prefix)
{
    const QByteArrayView* field = fieldAt(row, positions);
    return field && field->startsWith(prefix);
}

QStringList lenientTexts(const RowFields& row)
{
    QStringList texts;
    texts.reserve(qsizetype(row.size()));
    for (const QByteArrayView field : row)
        texts.append(QString::fromUtf8(field));
    return texts;
}

namespace {

// A field whose text is longer than kLongestReportCell, found without decoding one that must be: UTF-8 takes at
// most three bytes (a bad byte one) for each UTF-16 unit it decodes to.
bool tooLong(QByteArrayView field, QString* text)
{
    if (field.size() > 3 * kLongestReportCell)
        return true;
    *text = QString::fromUtf8(field);
    return text->size() > kLongestReportCell;
}

} // namespace

void ReportTable::keepRow(const RowFields& fields)
{
    QStringList texts;
    texts.reserve(qsizetype(fields.size()));
    for (const QByteArrayView field : fields) {
        QString text;
        if (tooLong(field, &text)) {
            ++passedOver;
            return;
        }
        texts.append(std::move(text));
    }
    rows.append(std::move(texts));
}

RowFilter ReportTable::readHeader(const RowFields& fields, const RowFilterFactory& keepFor)
{
    header.clear();
    header.reserve(qsizetype(fields.size()));
    for (const QByteArrayView field : fields) {
        QString text;
        header.append(tooLong(field, &text) ? QString() : std::move(text));
    }
    for (int i = 0; i < header.size(); ++i)
        index.add(header.at(i), i);
    return keepFor ? keepFor(index) : RowFilter();
}

} // namespace revenue
