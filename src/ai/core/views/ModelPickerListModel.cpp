/*
 * Serves a list of models to a view, one row each, answering every role from the stored row. The
 * selection is fixed at construction and used only to mark matching rows, while setRows replaces
 * the whole list at once.
 */
#include "ai/core/views/ModelPickerListModel.h"

#include "ai/core/ModelPickerRows.h"

ModelPickerListModel::ModelPickerListModel(const QString& selection, QObject* parent)
    : QAbstractListModel(parent)
    , m_selection(selection)
{
}

void ModelPickerListModel::setRows(const QList<OpenRouterModel>& rows)
{
    // An unchanged list causes no reset, which would make the view drop its current item.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ModelPickerListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModelPickerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const OpenRouterModel& model = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return model.name;
    case Qt::AccessibleTextRole: return model.name + QStringLiteral(", ") + model.id;
    case IdRole: return model.id;
    case ContextRole:
        if (!model.contextLength)
            return {};
        return tr("%1 ctx", "context size of a model, e.g. 200K ctx").arg(modelpicker::contextLabel(*model.contextLength));
    case PriceRole: {
        const std::optional<QString> price = modelpicker::priceLabel(model);
        return price ? QVariant(*price) : QVariant();
    }
    // Compared by id, so no row is marked when the selection is not in the list.
    case SelectedRole: return model.id == m_selection;
    default: return {};
    }
}
