#pragma once

#include "keywords/views/KeywordColumnWidths.h"
#include "keywords/views/RowControl.h"

#include <QPersistentModelIndex>
#include <QTableView>

#include <optional>

// The keywords table. A press on a control painted in a row (the heart, a tag chip, the tag edit button, the
// suggestion stars, the row's action buttons, the note field) acts on that row's keyword and leaves the
// selection and the current row alone: only a click elsewhere in a row selects it. The accessibility tree shows
// each cell's controls as its children, named and pressable.
class KeywordTableView : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTableView)
public:
    explicit KeywordTableView(QWidget* parent = nullptr);

    // The option a delegate is given for `index`, as the table paints and hit-tests it.
    QStyleOptionViewItem optionFor(const QModelIndex& index) const;
    // The controls of a cell (none when its delegate has none).
    QList<RowControl> controlsOf(const QModelIndex& index) const;
    // Presses control `control` of a cell as a click on it would; false when there is no such enabled control.
    bool pressControl(const QModelIndex& index, int control);

    // The columns share the viewport's width by these rules, again whenever it changes: no sideways scrolling
    // while the minimums fit.
    void setColumnFit(QList<keywordcolumns::Column> columns);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Pressed {
        QPersistentModelIndex index;
        int control = -1;
    };
    std::optional<Pressed> controlUnder(const QPoint& at) const;
    bool sendToDelegate(const QModelIndex& index, QEvent* event);
    void fitColumns();

    std::optional<Pressed> m_pressed;
    QList<keywordcolumns::Column> m_columns;
    int m_fittedTo = -1;
};
