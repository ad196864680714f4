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

} // namespace revenue
