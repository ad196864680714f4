#pragma once

#include "clients/openrouter/OpenRouterTypes.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The rows of the model picker sheet, one per model, for ModelRowDelegate to draw. The rows are handed in
// already filtered (modelpicker::filteredModels).
class ModelPickerListModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(ModelPickerListModel)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ContextRole,   // "200K ctx", or an invalid value
        PriceRole,     // "$3.00 / $15.00 per 1M", or an invalid value
        SelectedRole,  // bool: the row is the current choice
    };

    explicit ModelPickerListModel(const QString& selection, QObject* parent = nullptr);

    void setRows(const QList<OpenRouterModel>& rows);
    const QList<OpenRouterModel>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString m_selection;
    QList<OpenRouterModel> m_rows;
};
