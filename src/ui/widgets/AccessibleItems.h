#pragma once

#include <QAccessible>

#include <functional>

// The parts of a widget that are no widget of their own (a list's rows, a table's cells and headers, a tab, a menu's
// entries, the controls the keywords table paints) as assistive tools get them: each wrapped once, so that its name
// and description read as a widget's do, without isolates or markup. A widget's own interface goes through the
// interface factory (accessibility::install); these are made by the widget's interface, so they are wrapped where
// they are handed out. A cell of a table or a list lists the field open in its place, which Qt's cells leave out.
namespace accessibleitems {

// What assistive tools get for `raw`, an interface another one handed out: a widget's (or the application's) as
// Qt's registry hands it out, which the factory made readable; an item's wrapped, the same wrapper each time.
QAccessibleInterface* readable(QAccessibleInterface* raw);
// The interface that `readable` wrapped (`wrapped` itself when it is none), to hand back to the one that made it,
// which may read it as its own kind.
QAccessibleInterface* unwrapped(const QAccessibleInterface* wrapped);

// A table's interface whose cells, headers, caption and summary are handed out readable, and whose header texts
// come without isolates; everything else is the table interface of `inner()`, which must have one.
class ReadableTable final : public QAccessibleTableInterface {
public:
    explicit ReadableTable(std::function<QAccessibleInterface*()> inner) : m_inner(std::move(inner)) {}

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    QAccessibleTableInterface* table() const;

    std::function<QAccessibleInterface*()> m_inner;
};

} // namespace accessibleitems
