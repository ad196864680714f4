#include "markets/views/LocaleRailListModel.h"

LocaleRailListModel::LocaleRailListModel(QObject* parent) : QAbstractListModel(parent) {}

void LocaleRailListModel::setRows(const QList<LocaleRailSnapshot>& rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void LocaleRailListModel::setSelected(const std::optional<QString>& locale)
{
    if (locale == m_selected)
        return;
    m_selected = locale;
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
