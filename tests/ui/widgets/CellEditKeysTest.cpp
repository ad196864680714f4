// The keys that open an editor in place of a cell are each view's own: a table that edits by keyboard opens the
// current cell on F2, on Return and keypad Enter (which it declared) and on a typed key (the editor then holds it),
// and Escape leaves the cell with the value it had; a cell the model keeps read-only opens nothing, a view that
// turned editing off opens nothing on any key and keeps each one (Return activates, a letter finds a row), and a
// picker's list keeps its keys for picking. And the check the windows' walks make of it catches a cell that only a
// click opens.
#include "ui/widgets/CellEditKeys.h"

#include "support/CellEditProblems.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace {

// A cell that is a field: one click edits it, whatever the view's edit triggers, as the keywords' notes do.
class ClickToEdit : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget))) {
                view->edit(index);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
};

// A click opens it too, and every key typed into its editor reaches the model at once, as a note field could.
class WritesAsTyped : public ClickToEdit {
public:
    using ClickToEdit::ClickToEdit;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = ClickToEdit::createEditor(parent, option, index);
        if (auto* field = qobject_cast<QLineEdit*>(editor)) {
            connect(field, &QLineEdit::textEdited, this,
                    [this, field] { emit const_cast<WritesAsTyped*>(this)->commitData(field); });
        }
        return editor;
    }
};

// Keeps a view's keys from it, before anything else of the application sees them.
class SwallowKeys : public QObject {
public:
    explicit SwallowKeys(QObject* view) : m_view(view) { qApp->installEventFilter(this); }
    ~SwallowKeys() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == m_view && event->type() == QEvent::KeyPress;
    }

private:
    QObject* m_view;
};

class CellEditKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cells.setHorizontalHeaderLabels({QStringLiteral("Keyword"), QStringLiteral("Note")});
        for (const char* term : {"tide tables", "tide chart"}) {
            auto* keyword = new QStandardItem(QString::fromLatin1(term));
            keyword->setEditable(false);
            cells.appendRow({keyword, new QStandardItem(QStringLiteral("seasonal"))});
        }
        table = new QTableView(&window);
        table->setObjectName(QStringLiteral("table"));
        table->setModel(&cells);
        // As the keywords table says it: a click opens a note through its delegate, the keyboard by these.
        table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        celleditkeys::openOnReturn(*table);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setItemDelegateForColumn(1, new ClickToEdit(table));
        lockedCells.setHorizontalHeaderLabels({QStringLiteral("Note")});
        for (const char* note : {"seasonal", "tidal"})
            lockedCells.appendRow(new QStandardItem(QString::fromLatin1(note)));
        locked = new QTableView(&window);
        locked->setObjectName(QStringLiteral("locked"));
        locked->setModel(&lockedCells);
        locked->setEditTriggers(QAbstractItemView::NoEditTriggers);
        celleditkeys::openOnReturn(*locked);  // declared, and then editing turned off: that wins
        names.setStringList({QStringLiteral("alpha"), QStringLiteral("beta")});
        list = new QListView(&window);
        list->setObjectName(QStringLiteral("list"));
        list->setModel(&names);
        celleditkeys::openOnReturn(*list);  // a double click edits a name, so the keyboard does too
        picker = new QComboBox(&window);
        picker->addItems({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        auto* column = new QVBoxLayout(&window);
        column->addWidget(table);
        column->addWidget(locked);
        column->addWidget(list);
        column->addWidget(picker);
        window.resize(420, 520);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The keyboard on the cell, as the arrow keys leave it.
    static void reach(QAbstractItemView& view, const QModelIndex& index)
    {
        view.setFocus(Qt::TabFocusReason);
        view.setCurrentIndex(index);
    }

    QWidget window;
    QStandardItemModel cells;
    QStandardItemModel lockedCells;  // every cell editable, as the model sees it
    QStringListModel names;
    QTableView* table = nullptr;
    QTableView* locked = nullptr;
    QListView* list = nullptr;
    QComboBox* picker = nullptr;
};

struct OpeningKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const OpeningKey& key, std::ostream* os)
{
    *os << key.name;
}

class CellEditOpeningKeyTest : public CellEditKeysTest, public ::testing::WithParamInterface<OpeningKey> {};

TEST_P(CellEditOpeningKeyTest, OpensTheCurrentCellAndEscapeLeavesItAsItWas)
{
    const QModelIndex note = cells.index(1, 1);
    reach(*table, note);
    QTest::keyClick(table, GetParam().key, GetParam().modifiers);
    auto* editor = qobject_cast<QLineEdit*>(testsupport::celledit::openEditor(*table));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("seasonal"));
    QTest::keyClicks(editor, QStringLiteral("winter"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(testsupport::celledit::openEditor(*table), nullptr);
    EXPECT_EQ(note.data().toString(), QStringLiteral("seasonal"));
    EXPECT_EQ(QApplication::focusWidget(), table);
}

INSTANTIATE_TEST_SUITE_P(Keys, CellEditOpeningKeyTest,
                         ::testing::Values(OpeningKey{"F2", Qt::Key_F2, Qt::NoModifier},
                                           OpeningKey{"Return", Qt::Key_Return, Qt::NoModifier},
                                           OpeningKey{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier}),
                         [](const ::testing::TestParamInfo<OpeningKey>& info) { return std::string(info.param.name); });

// No key opens an editor in a view that turned editing off, though its model marks every cell editable; and each
// key goes on to the view as if nothing were installed: Return and keypad Enter activate the row, a letter finds
// the row it starts, F2 does nothing.
TEST_P(CellEditOpeningKeyTest, AViewThatTurnedEditingOffOpensNothingAndKeepsTheKey)
{
    QSignalSpy activated(locked, &QAbstractItemView::activated);
    const QModelIndex note = lockedCells.index(0, 0);
    reach(*locked, note);
    QTest::keyClick(locked, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(testsupport::celledit::openEditor(*locked), nullptr);
    EXPECT_EQ(activated.count(), GetParam().key == Qt::Key_F2 ? 0 : 1);
    QTest::keyClick(locked, Qt::Key_T);
    EXPECT_EQ(testsupport::celledit::openEditor(*locked), nullptr);
    EXPECT_EQ(locked->currentIndex(), lockedCells.index(1, 0));
    EXPECT_EQ(note.data().toString(), QStringLiteral("seasonal"));
    EXPECT_EQ(QApplication::focusWidget(), locked);
}

TEST_F(CellEditKeysTest, ATypedKeyOpensATableCellHoldingIt)
{
    reach(*table, cells.index(0, 1));
    QTest::keyClick(table, Qt::Key_W);
    auto* editor = qobject_cast<QLineEdit*>(testsupport::celledit::openEditor(*table));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("w"));
    QTest::keyClicks(editor, QStringLiteral("inter"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate writes the value back on the next turn.
    EXPECT_TRUE(testsupport::waitUntil([&] { return cells.index(0, 1).data().toString() == QStringLiteral("winter"); }))
        << cells.index(0, 1).data().toString().toStdString();
}

// A read-only cell: F2 opens nothing, Return stays the view's activation. A list takes a typed key to find a row,
// as lists do. A picker's list, whose model's entries Qt makes editable, picks with Return.
TEST_F(CellEditKeysTest, WhatOpensNoEditorKeepsItsKeys)
{
    QSignalSpy activated(table, &QAbstractItemView::activated);
    reach(*table, cells.index(0, 0));
    QTest::keyClick(table, Qt::Key_F2);
    EXPECT_EQ(testsupport::celledit::openEditor(*table), nullptr);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(testsupport::celledit::openEditor(*table), nullptr);
    EXPECT_EQ(activated.count(), 1);

    reach(*list, names.index(0));
    QTest::keyClick(list, Qt::Key_B);
    EXPECT_EQ(testsupport::celledit::openEditor(*list), nullptr);
    EXPECT_EQ(list->currentIndex(), names.index(1));

    picker->setFocus(Qt::TabFocusReason);
    picker->showPopup();
    QAbstractItemView* entries = picker->view();
    ASSERT_TRUE(testsupport::waitUntil([&] { return entries->isVisible(); }));
    entries->setCurrentIndex(entries->model()->index(1, 0));
    QTest::keyClick(entries, Qt::Key_Return);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !entries->isVisible(); }));
    EXPECT_EQ(picker->currentText(), QStringLiteral("de-DE"));
}

TEST_F(CellEditKeysTest, TheWalkFindsEveryCellAClickEditsOpenByTheKeyboard)
{
    EXPECT_EQ(testsupport::cellEditProblems(window), QStringList());
    EXPECT_EQ(cells.index(0, 1).data().toString(), QStringLiteral("seasonal"));  // what it typed, taken back

    // A table that keeps its keys: only a click opens its notes.
    QStringList problems;
    {
        SwallowKeys swallow(table);
        problems = testsupport::cellEditProblems(window);
    }
    QStringList expected;
    for (const char* row : {"0", "1"}) {
        for (const char* way : {"F2", "Return", "a typed key"}) {
            expected << QStringLiteral("QTableView/table, row %1, column 1 \"Note\" opens an editor on a click but not "
                                       "on %2")
                            .arg(QString::fromLatin1(row), QString::fromLatin1(way));
        }
    }
    EXPECT_EQ(problems, expected);

    // A cell whose editor writes each key at once: Escape leaves what was typed, whichever way the editor opened.
    table->setItemDelegateForColumn(1, new WritesAsTyped(table));
    expected.clear();
    for (const char* row : {"0", "1"}) {
        for (const auto& [way, typed] : {std::pair{"a click opened", "zz"}, std::pair{"F2 opened", "zz"},
                                         std::pair{"Return opened", "zz"}, std::pair{"a typed key opened", "qzz"}}) {
            expected << QStringLiteral("QTableView/table, row %1, column 1 \"Note\": Escape in the editor %2, after "
                                       "typing, changes the value from \"seasonal\" to \"%3\"")
                            .arg(QString::fromLatin1(row), QString::fromLatin1(way), QString::fromLatin1(typed));
        }
    }
    EXPECT_EQ(testsupport::cellEditProblems(window), expected);
    EXPECT_EQ(cells.index(0, 1).data().toString(), QStringLiteral("seasonal"));
}

} // namespace
