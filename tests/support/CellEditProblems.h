#pragma once

#include "support/AccessibilityProblems.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QList>
#include <QMetaProperty>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <utility>

// Whether every cell a mouse can edit opens by the keyboard too.
namespace testsupport {

namespace celledit {

// The editor open in `view`: the widget in its viewport that has the focus. None while none is.
inline QWidget* openEditor(const QAbstractItemView& view)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus != &view && view.viewport()->isAncestorOf(focus) ? focus : nullptr;
}

// The cells of `view` that its model says can be edited and that show now, a few rows of them at most.
inline QList<QPersistentModelIndex> shownEditableCells(const QAbstractItemView& view)
{
    constexpr int kRows = 5;
    QList<QPersistentModelIndex> cells;
    const QAbstractItemModel* model = view.model();
    const QModelIndex root = view.rootIndex();
    int rowsTaken = 0;
    for (int row = 0; row < model->rowCount(root) && rowsTaken < kRows; ++row) {
        bool taken = false;
        for (int column = 0; column < model->columnCount(root); ++column) {
            const QModelIndex index = model->index(row, column, root);
            const Qt::ItemFlags flags = index.flags();
            const QRect at = view.visualRect(index);
            if ((flags & Qt::ItemIsEditable) && (flags & Qt::ItemIsEnabled) && at.isValid()
                && view.viewport()->rect().contains(at.center())) {
                cells.append(index);
                taken = true;
            }
        }
        rowsTaken += taken ? 1 : 0;
    }
    return cells;
}

inline QString cellName(const QAbstractItemView& view, const QModelIndex& index)
{
    const QString title = view.model()->headerData(index.column(), Qt::Horizontal).toString();
    return QStringLiteral("%1, row %2, column %3%4")
        .arg(accessibilitycheck::described(&view))
        .arg(index.row())
        .arg(index.column())
        .arg(title.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(title));
}

// Escape in the open editor of `index`, after typing "zz" into it: a line when it leaves the editor open or the
// cell's value is not what it was before the editor opened. The value is then put back for what follows.
inline QString escapeProblem(QAbstractItemView& view, const QModelIndex& index, const QVariant& before,
                             const QString& how)
{
    QWidget* editor = openEditor(view);
    if (!editor)
        return QString();
    QTest::keyClicks(editor, QStringLiteral("zz"));
    QCoreApplication::processEvents();
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    if (openEditor(view))
        return QStringLiteral("%1: Escape leaves the editor %2 open").arg(cellName(view, index), how);
    if (const QVariant after = index.data(Qt::EditRole); after != before) {
        view.model()->setData(index, before, Qt::EditRole);
        return QStringLiteral("%1: Escape in the editor %2, after typing, changes the value from \"%3\" to \"%4\"")
            .arg(cellName(view, index), how, before.toString(), after.toString());
    }
    return QString();
}

// The keyboard where a person who reached the cell with the arrow keys has it: the view has the focus, the cell is
// the current one. The selection is left as it was.
inline void makeCurrent(QAbstractItemView& view, const QModelIndex& index)
{
    view.setFocus(Qt::TabFocusReason);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    QCoreApplication::processEvents();
}

} // namespace celledit

// Every cell of every list and table shown in `window` (a few rows of each) that opens an editor on a click or a
// double click and does not open it by the keyboard as well, one line each: F2 and Return on the current cell, and
// in a table a printable key, which the editor must then hold; and every editor, however it opened, that Escape
// does not close, or closes with the cell's value other than it was before, after keys were typed into it. What a
// key types is taken back once looked at.
inline QStringList cellEditProblems(QWidget& window)
{
    using namespace celledit;
    QStringList problems;
    const auto note = [&problems](const QString& problem) {
        if (!problem.isEmpty())
            problems.append(problem);
    };
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || view->window() != &window || !view->model() || !view->selectionModel())
            continue;
        for (const QPersistentModelIndex& cell : shownEditableCells(*view)) {
            if (!cell.isValid())
                continue;
            const QModelIndex index = cell;
            const QVariant before = index.data(Qt::EditRole);
            const QPoint centre = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
            QCoreApplication::processEvents();
            if (!openEditor(*view)) {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
                QCoreApplication::processEvents();
            }
            if (!openEditor(*view))
                continue;  // not a cell a mouse edits
            note(escapeProblem(*view, index, before, QStringLiteral("a click opened")));
            for (const auto& [key, name] : {std::pair{Qt::Key_F2, "F2"}, std::pair{Qt::Key_Return, "Return"}}) {
                makeCurrent(*view, index);
                QTest::keyClick(view, key);
                QCoreApplication::processEvents();
                if (!openEditor(*view)) {
                    problems.append(QStringLiteral("%1 opens an editor on a click but not on %2")
                                        .arg(cellName(*view, index), QString::fromLatin1(name)));
                    continue;
                }
                note(escapeProblem(*view, index, before, QString::fromLatin1(name) + QStringLiteral(" opened")));
            }
            if (!qobject_cast<QTableView*>(view))
                continue;
            makeCurrent(*view, index);
            QTest::keyClick(view, Qt::Key_Q);
            QCoreApplication::processEvents();
            if (QWidget* editor = openEditor(*view)) {
                const QMetaProperty value = editor->metaObject()->userProperty();
                if (value.isValid() && !value.read(editor).toString().contains(u'q')) {
                    problems.append(QStringLiteral("%1: typing opens the editor without the key typed")
                                        .arg(cellName(*view, index)));
                }
                note(escapeProblem(*view, index, before, QStringLiteral("a typed key opened")));
            } else {
                problems.append(
                    QStringLiteral("%1 opens an editor on a click but not on a typed key").arg(cellName(*view, index)));
            }
            if (index.data(Qt::EditRole) != before)
                view->model()->setData(index, before, Qt::EditRole);
        }
    }
    return problems;
}

} // namespace testsupport
