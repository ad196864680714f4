#pragma once

#include <QListView>

#include <functional>

// A list view whose rows are widgets, one per model row: made when the row first comes into view and kept while
// it stays in the model. A row the model inserts, removes or moves adds, drops or moves only its own widget; a
// row whose data changed is handed to its widget to show again; the selection and the scroll position stay where
// they were. A list of hundreds of rows makes the few widgets it shows, not hundreds at once. Every row is as
// tall as the first widget made wants, and as wide as the list; the view draws the selection behind the widgets.
// Meant for a model that reports its changes row by row (a RecordListModel). Tab reaches the rows' controls in the
// rows' order, right after the list itself; assistive tools see the rows' widgets as the list's items
// (RowWidgetListAccessible).
class RowWidgetList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY(RowWidgetList)
public:
    // Makes the widget of a row; the view takes it over.
    using MakeRow = std::function<QWidget*(const QModelIndex& index, QWidget* parent)>;
    // Shows a row's data again in its widget.
    using ShowRow = std::function<void(QWidget* row, const QModelIndex& index)>;

    RowWidgetList(MakeRow make, ShowRow show, QWidget* parent = nullptr);

    // The widget of a row; null for a row out of range or not yet in view.
    QWidget* rowWidget(int row) const;
    // The row whose widget `widget` is; -1 for none.
    int rowOf(const QWidget* widget) const;
    // The rectangle of a row in the viewport.
    QRect rowRect(int row) const;
    // The height every row gets, and the least width; invalid until the first widget is made.
    QSize rowSize() const { return m_rowSize; }

    void doItemsLayout() override;

protected:
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeVisibleRows();
    QWidget* makeRow(int row);
    void orderFocusChain();

    MakeRow m_make;
    ShowRow m_show;
    QSize m_rowSize;
};
