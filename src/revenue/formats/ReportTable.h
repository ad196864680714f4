#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace revenue {

// Column name → position in a report's header. Names are matched ignoring letter case and the blanks around
// them: the stores' files spell the same column "Product ID" in one layout and "Product id" in another. A name
// that stands twice maps to its later position.
class ColumnIndex {
public:
    void add(const QString& name, int position);
    std::optional<int> position(const QString& name) const;
    bool isEmpty() const { return m_positions.isEmpty(); }

    // The positions of `names` that the header holds, in the order given: a cell is then looked up under the
    // first of them that lies inside its row (`cell`).
    QList<int> positions(std::initializer_list<const char*> names) const;

    static QString key(const QString& name);

private:
    QHash<QString, int> m_positions;
};

// The row's field at the first of `positions` that the row is long enough to hold; nothing when none is.
inline std::optional<QString> cell(const QStringList& row, const QList<int>& positions)
{
    for (const int p : positions) {
        if (p < row.size())
            return row.at(p);
    }
    return std::nullopt;
}

// The most fields a report's row is read with: no store writes a report that wide, and a line of millions of
// one-character fields must not become millions of entries.
constexpr qsizetype kMostReportColumns = 1024;

// A row's fields as the readers see them: views into the decoded bytes.
using RowFields = std::vector<QByteArrayView>;
// Whether a row is kept; made once per report from its header's index.
using RowFilter = std::function<bool(const RowFields&)>;
using RowFilterFactory = std::function<RowFilter(const ColumnIndex&)>;

// Whether the row's field at the first of `positions` that it is long enough to hold is `value`, as cell()
// picks it.
bool cellEquals(const RowFields& row, const QList<int>& positions, QByteArrayView value);
// Whether that field starts with `prefix`.
bool cellStartsWith(const RowFields& row, const QList<int>& positions, QByteArrayView prefix);
// The fields as text, with U+FFFD for bytes that are not UTF-8.
QStringList lenientTexts(const RowFields& row);

// The longest cell a report row is kept with, in characters (UTF-16 units): far past any title, SKU, country,
// currency or event a store writes. A longer cell is never made text, so it cannot cost twice its bytes.
constexpr qsizetype kLongestReportCell = 1024;

struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
    ColumnIndex index;
    // Rows the filter let through but left out for a cell longer than kLongestReportCell.
    qint64 passedOver = 0;

    // Takes the first row as the header and returns the report's filter made from it (none without a factory). A
    // header cell longer than kLongestReportCell names no column and reads as empty.
    RowFilter readHeader(const RowFields& fields, const RowFilterFactory& keepFor);
    // Keeps a row as text (lenientTexts), or passes it over and counts it when a cell is too long.
    void keepRow(const RowFields& fields);
};

} // namespace revenue
