#pragma once

#include <QListView>

#include <functional>

// A list view whose rows are widgets, one per model row: made when the row appears and kept while it stays.
// A row the model inserts, removes or moves adds, drops or moves only its own widget; a row whose data changed
// is handed to its widget to show again; the selection and the scroll position stay where they were. The view
// draws the rows' selection behind the widgets, and every row is as tall as the first row's widget wants.
// Meant for lists of up to a few thousand rows over a model that reports changes row by row (a
// RecordListModel).
class RowWidgetList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY(RowWidgetList)
public:
    // Makes the widget of a row; the view takes it over.
    using MakeRow = std::function<QWidget*(const QModelIndex& index, QWidget* parent)>;
    // Shows a row's data again in its widget.
    using ShowRow = std::function<void(QWidget* row, const QModelIndex& index)>;

    RowWidgetList(MakeRow make, ShowRow show, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The widget of a row; null for a row out of range.
    QWidget* rowWidget(int row) const;
    // The rectangle of a row in the viewport.
    QRect rowRect(int row) const;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void reset() override;

private:
    void makeRows(int first, int last);

    MakeRow m_make;
    ShowRow m_show;
};
