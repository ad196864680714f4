#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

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

struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
    ColumnIndex index;
};

} // namespace revenue
