// A RowWidgetList that never scrolls sideways keeps its rows inside it whatever width it is given: its rows take the
// list's width as it narrows or widens, in one step or in several, never running past its edge. And the arrow keys
// reach its rows out of view, which it makes and scrolls to as they come.
#include "support/FocusInSight.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/RowWidgetList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

struct WidthCase {
    const char* name;
    int rows;
    std::vector<int> widths;  // the window's widths, in turn, after it is shown 400 wide
};

void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowWidgetListWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(RowWidgetListWidthTest, RowsTakeTheListsWidth)
{
    const WidthCase& c = GetParam();
    QStringList names;
    for (int row = 0; row < c.rows; ++row)
        names << QStringLiteral("Locale %1").arg(row);
    QStringListModel model(names);
    QWidget window;
    auto* list = new RowWidgetList(
        [](const QModelIndex& index, QWidget* parent) -> QWidget* {
            auto* row = new QWidget(parent);
            auto* line = new QVBoxLayout(row);
            line->setContentsMargins(10, 6, 10, 6);
            auto* name = new QLabel(index.data().toString(), row);
            name->setMinimumWidth(40);
            line->addWidget(name);
            return row;
        },
        [](QWidget* row, const QModelIndex& index) { row->findChild<QLabel*>()->setText(index.data().toString()); },
        &window);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSpacing(1);
    list->setModel(&model);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->rowWidget(0) != nullptr; }));

    for (int width : c.widths) {
        window.resize(width, 300);
        ASSERT_TRUE(testsupport::waitUntil([&] { return window.width() == width; })) << width;
        testsupport::settle();
        const int inside = list->viewport()->width();
        // The list's edge, where the vertical scroll bar takes its share.
        EXPECT_LE(inside, width) << width;
        int shown = 0;
        for (int row = 0; row < c.rows; ++row) {
            const QWidget* widget = list->rowWidget(row);
            if (!widget || !widget->isVisible())
                continue;
            ++shown;
            const QRect at = widget->geometry();
            EXPECT_GE(at.left(), 0) << "row " << row << " at width " << width;
            EXPECT_LE(at.right(), inside - 1) << "row " << row << " at width " << width << ": " << at.width()
                                              << " px wide in a " << inside << " px list";
            // As wide as the list, less its spacing at both sides: no row narrower than its neighbours' edge either.
            EXPECT_EQ(at.width(), inside - 2 * list->spacing()) << "row " << row << " at width " << width;
        }
        EXPECT_GT(shown, 0) << width;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, RowWidgetListWidthTest,
    ::testing::Values(WidthCase{"NarrowedOnce", 3, {200}}, WidthCase{"NarrowedInSteps", 3, {320, 250, 182}},
                      WidthCase{"NarrowedThenWidened", 3, {200, 360}},
                      WidthCase{"NarrowedWithAScrollBar", 40, {260, 190}}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// Rows that are buttons, as the markets rail's locales are, forty of them in a list that shows a few.
TEST(RowWidgetListKeysTest, TheArrowKeysReachRowsOutOfView)
{
    QStringList names;
    for (int row = 0; row < 40; ++row)
        names << QStringLiteral("Locale %1").arg(row);
    QStringListModel model(names);
    QWidget window;
    auto* filter = new QLineEdit(&window);
    auto* list = new RowWidgetList(
        [](const QModelIndex& index, QWidget* parent) -> QWidget* {
            return new QPushButton(index.data().toString(), parent);
        },
        [](QWidget* row, const QModelIndex& index) {
            static_cast<QPushButton*>(row)->setText(index.data().toString());
        },
        &window);
    list->setModel(&model);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(filter);
    column->addWidget(list);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    filter->setFocus(Qt::TabFocusReason);
    QTest::keyClick(filter, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list->rowWidget(0));
    const std::pair<Qt::Key, int> walk[] = {{Qt::Key_Down, 30}, {Qt::Key_Up, 2}, {Qt::Key_Down, 39}};
    for (const auto& [key, row] : walk) {
        while (list->rowOf(QApplication::focusWidget()) != row) {
            const int before = list->rowOf(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), key);
            ASSERT_NE(list->rowOf(QApplication::focusWidget()), before) << "stuck at row " << before;
            EXPECT_EQ(testsupport::insight::outOfSight(*QApplication::focusWidget()), QString());
        }
    }
    // The last row: Down stays there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(list->rowOf(QApplication::focusWidget()), 39);
}

} // namespace
