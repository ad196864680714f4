/*
 * Turns each new list of snapshots into the smallest set of changes a view needs. Lists with
 * different locales reset the model; lists with the same ones are turned into row moves and
 * single-row updates. The selection is kept as a locale code and not as a row, so it survives
 * both.
 */
#include "markets/views/LocaleRailListModel.h"

#include <QStringList>

LocaleRailListModel::LocaleRailListModel(QObject* parent) : QAbstractListModel(parent) {}

namespace {

// Sorting takes the order out of the comparison, while a code that occurs twice still counts
// twice.
QStringList sortedCodes(const QList<LocaleRailSnapshot>& rows)
{
    QStringList codes;
    codes.reserve(rows.size());
    for (const LocaleRailSnapshot& row : rows)
        codes.append(row.locale);
    codes.sort();
    return codes;
}

} // namespace

void LocaleRailListModel::setRows(const QList<LocaleRailSnapshot>& rows)
{
    if (rows == m_rows)
        return;
    if (sortedCodes(rows) != sortedCodes(m_rows)) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // The same locales, some in another place or state: each row moves into place on its own and only a row
    // whose snapshot differs is shown again, so the rows of locales nobody touched keep their widgets.
    for (int i = 0; i < rows.size(); ++i) {
        int from = i;
        // Rows before i are already in place and both lists hold the same codes, so the search
        // starts at i and must find a match before the end.
        while (m_rows.at(from).locale != rows.at(i).locale)
            ++from;
        if (from != i) {
            // Rows only ever move up, so the target is simply i. From de, en, fr to fr, de, en,
            // row 2 moves to 0, after which de and en already match.
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
        }
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            emit dataChanged(index(i), index(i));
        }
    }
}

void LocaleRailListModel::setSelected(const std::optional<QString>& locale)
{
    if (locale == m_selected)
        return;
    m_selected = locale;
    // Every row is announced, which covers both the old choice and the new one without looking
    // either up. An empty list has no valid index to announce.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

bool LocaleRailListModel::isSelected(int row) const
{
    return m_selected && row >= 0 && row < m_rows.size() && m_rows.at(row).locale == *m_selected;
}

int LocaleRailListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LocaleRailListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows.at(index.row()).accessibilityText();
    if (role == Qt::ToolTipRole)
        return m_rows.at(index.row()).helpText;
    return {};
}
