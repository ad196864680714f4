// The program's style on the kinds of widget every window is made of: Tab leaves each list and table in one press,
// and each of them, each scroll area that takes the focus and each field drawn without its frame, shows the ring
// while Tab has it there. And the checks the windows' walks make of it: they catch a table that keeps Tab, a list
// whose rows are stops each, a pane walked in two halves, a list that shows no focus and a field that shows only its
// caret.
#include "support/FocusRingProblems.h"
#include "support/Shot.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Rows that paint their text alone, as the program's own row delegates do: nothing of the focus.
class PlainRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->drawText(option.rect, Qt::AlignVCenter, index.data().toString());
    }
};

// A control that paints one colour, focused or not.
class Swatch : public QWidget {
public:
    explicit Swatch(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(24);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

class FocusRingStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        table = new QTableWidget(3, 3, &window);
        table->setObjectName(QStringLiteral("table"));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1·%2").arg(row).arg(column)));
        }
        model.setStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        list = new QListView(&window);
        list->setObjectName(QStringLiteral("list"));
        list->setModel(&model);
        list->setItemDelegate(new PlainRows(list));
        list->setFrameShape(QFrame::NoFrame);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        tree = new QTreeWidget(&window);
        tree->setObjectName(QStringLiteral("tree"));
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("harbour")}));
        area = new QScrollArea(&window);
        area->setObjectName(QStringLiteral("area"));
        area->setFocusPolicy(Qt::StrongFocus);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(new QLabel(QStringLiteral("High and low water, offline"), area));
        notes = new QPlainTextEdit(QStringLiteral("Every tide of every harbour."), &window);
        notes->setObjectName(QStringLiteral("notes"));
        notes->setReadOnly(true);
        // A search field in a well of its own, as the sidebar's filter is.
        bare = new QLineEdit(&window);
        bare->setObjectName(QStringLiteral("bare"));
        bare->setFrame(false);
        bare->setPlaceholderText(QStringLiteral("Filter"));
        done = new QPushButton(QStringLiteral("Done"), &window);
        done->setObjectName(QStringLiteral("done"));
        auto* column = new QVBoxLayout(&window);
        for (QWidget* widget : std::initializer_list<QWidget*>{field, table, list, tree, area, notes, bare, done})
            column->addWidget(widget);
        window.resize(360, 720);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QStringListModel model;
    QLineEdit* field = nullptr;
    QTableWidget* table = nullptr;
    QListView* list = nullptr;
    QTreeWidget* tree = nullptr;
    QScrollArea* area = nullptr;
    QPlainTextEdit* notes = nullptr;
    QLineEdit* bare = nullptr;
    QPushButton* done = nullptr;
};

TEST_F(FocusRingStyleTest, TabLeavesEveryListAndTableInOnePress)
{
    field->setFocus();
    QStringList reached;
    for (int press = 0; press < 7; ++press) {
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        reached << window.focusWidget()->objectName();
    }
    EXPECT_EQ(reached, (QStringList{"table", "list", "tree", "area", "notes", "bare", "done"}));
    // The arrow keys still move inside.
    QTest::keyClick(done, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), table);
    const QModelIndex before = table->currentIndex();
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), before.row() + 1);
    EXPECT_EQ(testsupport::tabOrderProblems(window), QStringList());
}

TEST_F(FocusRingStyleTest, EveryListTableAndScrollAreaShowsTheRingWhileTabHasIt)
{
    field->setFocus();
    EXPECT_EQ(testsupport::focusRingProblems(window), QStringList());
    // The ring follows the focus: once Tab has gone on, the list draws as before.
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage focused = list->grab().toImage();
    testsupport::shoot(&window, QStringLiteral("focus-ring-list.png"));
    done->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage left = list->grab().toImage();
    EXPECT_NE(focused, left);
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->grab().toImage(), focused);
    bare->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    testsupport::shoot(&window, QStringLiteral("focus-ring-bare-field.png"));
}

// Like every other control's, the ring is for focus from the keyboard: a click on a list shows none.
TEST_F(FocusRingStyleTest, AClickOnAListShowsNoRing)
{
    const QImage before = list->grab().toImage();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(1)).center());
    ASSERT_EQ(window.focusWidget(), list);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->grab().toImage(), before);
}

TEST_F(FocusRingStyleTest, TheChecksCatchATableThatKeepsTabAndAControlThatShowsNoFocus)
{
    // A table told to walk its cells after the style has seen it.
    table->setTabKeyNavigation(true);
    const QStringList kept = testsupport::tabOrderProblems(window);
    ASSERT_EQ(kept.size(), 1) << kept.join(u'\n').toStdString();
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("Tab stays in QTableWidget/table, moving from item to item")))
        << kept[0].toStdString();
    table->setTabKeyNavigation(false);

    // A control that draws itself and leaves out the focus.
    auto* swatch = new Swatch(&window);
    swatch->setObjectName(QStringLiteral("swatch"));
    window.layout()->addWidget(swatch);
    ASSERT_TRUE(testsupport::waitUntil([&] { return swatch->isVisible() && swatch->height() > 0; }));
    field->setFocus();
    const QStringList unmarked = testsupport::focusRingProblems(window);
    ASSERT_EQ(unmarked.size(), 1) << unmarked.join(u'\n').toStdString();
    EXPECT_TRUE(unmarked[0].startsWith(QStringLiteral("QWidget/swatch "))) << unmarked[0].toStdString();
}

// A frameless field drawn by the platform's style alone: with the focus, its caret is all that changes.
TEST_F(FocusRingStyleTest, TheRingCheckTakesNoCaretForTheFocus)
{
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(platform);
    bare->setStyle(platform.get());
    field->setFocus();
    const QStringList unmarked = testsupport::focusRingProblems(window);
    bare->setStyle(nullptr);
    ASSERT_EQ(unmarked.size(), 1) << unmarked.join(u'\n').toStdString();
    EXPECT_TRUE(unmarked[0].startsWith(QStringLiteral("QLineEdit/bare "))) << unmarked[0].toStdString();
}

// Widgets of their own in a list's rows, each a stop: Tab no longer stays, it only takes a press for every row.
TEST_F(FocusRingStyleTest, TheTabCheckCatchesAListWhoseRowsAreStopsEach)
{
    auto* rows = new QListView(&window);
    rows->setObjectName(QStringLiteral("rows"));
    QStringListModel names({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("ja")});
    rows->setModel(&names);
    for (int row = 0; row < names.rowCount(); ++row)
        rows->setIndexWidget(names.index(row), new QPushButton(names.index(row).data().toString()));
    window.layout()->addWidget(rows);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows->isVisible() && rows->indexWidget(names.index(2)); }));
    field->setFocus();
    const QStringList stops = testsupport::tabOrderProblems(window);
    delete rows;
    ASSERT_EQ(stops.size(), 1) << stops.join(u'\n').toStdString();
    EXPECT_TRUE(stops[0].startsWith(QStringLiteral("Tab stops "))
                && stops[0].contains(QStringLiteral(" in QListView/rows,")))
        << stops[0].toStdString();
}

} // namespace
