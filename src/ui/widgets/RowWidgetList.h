#pragma once

#include <QList>
#include <QListView>
#include <QPointer>

#include <functional>

// A list view whose rows are widgets, one per model row: made when the row first comes into view and kept while
// it stays in the model. A row the model inserts, removes or moves adds, drops or moves only its own widget; a
// row whose data changed is handed to its widget to show again; the selection and the scroll position stay where
// they were. A list of hundreds of rows makes the few widgets it shows, not hundreds at once. Every row is as
// tall as the first widget made wants, and as wide as the list; the view draws the selection behind the widgets.
// Meant for a model that reports its changes row by row (a RecordListModel). Assistive tools see the rows' widgets as
// the list's items (RowWidgetListAccessible).
//
// Like every list, it is one Tab stop with the arrow keys inside. When the rows hold controls (a row that is a
// button, a row's own buttons), that stop is one of them: the one the focus was in last, or, until the focus has
// been in the list, the first row's first. Up and Down go to the row above or below, to the control at the same place in it; Left and Right to the
// control before or after in the row. The controls keep their order in the focus chain, the rows' order, so that
// the stop stands where the list does. A row control that takes the arrow keys itself (a field, a picker) keeps
// them. When the rows hold no controls, the list itself is the stop and the arrow keys move its current row.
class RowWidgetList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY(RowWidgetList)
public:
    // Makes the widget of a row; the view takes it over.
    using MakeRow = std::function<QWidget*(const QModelIndex& index, QWidget* parent)>;
    // Shows a row's data again in its widget.
    using ShowRow = std::function<void(QWidget* row, const QModelIndex& index)>;

    RowWidgetList(MakeRow make, ShowRow show, QWidget* parent = nullptr);
    ~RowWidgetList() override;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeVisibleRows();
    QWidget* makeRow(int row);
    // Each made row's controls, in the rows' order; an empty list for a row that holds none or is not made.
    QList<QList<QWidget*>> rowControls() const;
    void orderFocusChain();
    void keepOneStop(const QList<QWidget*>& controls);
    void followFocus(QWidget* now);
    void moveFocus(QWidget* from, int key);

    MakeRow m_make;
    ShowRow m_show;
    QSize m_rowSize;
    QPointer<QWidget> m_stop;  // the row control Tab stops at
    bool m_stopChosen = false;  // the focus was in it last, rather than it being the first
    QMetaObject::Connection m_followingFocus;
};
