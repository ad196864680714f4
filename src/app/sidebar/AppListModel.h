#pragma once

#include "app/sidebar/AppRowFacts.h"
#include "model/RecordListModel.h"

#include <QHash>
#include <QString>

class AppRecord;

// The sidebar's list: the apps that match the filter, by name as AppListQuery sorts them, each row with its two
// locale counts. An app's row is shown again when a field the row shows changes, or when an edit of one of its
// locales changes one of its counts; a locale edit that leaves the counts as they are touches no row.
class AppListModel : public RecordListModel {
    Q_OBJECT
    Q_DISABLE_COPY(AppListModel)
public:
    explicit AppListModel(ModelContext& context, QObject* parent = nullptr);

    // The sidebar filter as typed (see text::searchNeedle).
    void setQuery(const QString& query);
    AppRecord* appAt(int row) const;
    approw::PendingCounts counts(const AppRecord& app) const;

    // Display and accessible text: the app's name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool rowNeedsUpdate(Record& record, FieldSet fields) override;
    void rowLeft(Record& record) override;

private:
    QString m_needle;
    // The counts each listed row last showed.
    mutable QHash<const Record*, approw::PendingCounts> m_counts;
};
