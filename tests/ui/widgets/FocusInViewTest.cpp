// A control the keyboard or the program gives the focus to comes into view, whichever way the focus came: Tab from
// above a scrolled page, Shift+Tab from below it, a program's call, into a page inside a page, into a list's row out of
// view. A click scrolls nothing.
#include "support/FocusInSight.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A field above, a page of twelve fields far taller than the part it shows, which holds a smaller page of its own
// with six fields more, and a button below.
class FocusInViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        above = new QLineEdit(&window);
        above->setObjectName(QStringLiteral("above"));
        page = new QScrollArea(&window);
        page->setFocusPolicy(Qt::NoFocus);
        page->setWidgetResizable(true);
        page->setFixedHeight(150);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (int i = 0; i < 12; ++i)
            column->addWidget(field(QStringLiteral("field%1").arg(i), content));
        inner = new QScrollArea(content);
        inner->setFocusPolicy(Qt::NoFocus);
        inner->setWidgetResizable(true);
        inner->setFixedHeight(90);
        auto* innerContent = new QWidget;
        auto* innerColumn = new QVBoxLayout(innerContent);
        for (int i = 0; i < 6; ++i)
            innerColumn->addWidget(field(QStringLiteral("inner%1").arg(i), innerContent));
        inner->setWidget(innerContent);
        column->addWidget(inner);
        page->setWidget(content);
        below = new QPushButton(QStringLiteral("Done"), &window);
        below->setObjectName(QStringLiteral("below"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(above);
        layout->addWidget(page);
        layout->addWidget(below);
        window.resize(320, 260);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static QLineEdit* field(const QString& name, QWidget* parent)
    {
        auto* f = new QLineEdit(parent);
        f->setObjectName(name);
        return f;
    }
    QLineEdit* named(const char* name) const { return window.findChild<QLineEdit*>(QString::fromLatin1(name)); }

    QWidget window;
    QLineEdit* above = nullptr;
    QScrollArea* page = nullptr;
    QScrollArea* inner = nullptr;
    QPushButton* below = nullptr;
};

struct FocusCase {
    const char* name;
    bool pageAtEnd;      // the page (and the one inside it) scrolled to its end before, else to its start
    const char* target;  // the field that gets the focus
    enum class Way { tabFromAbove, backtabFromBelow, program } way;
};

void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

class FocusInViewCaseTest : public FocusInViewTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusInViewCaseTest, TheFocusedFieldShowsWhole)
{
    const FocusCase& c = GetParam();
    for (QScrollArea* area : {page, inner})
        area->verticalScrollBar()->setValue(c.pageAtEnd ? area->verticalScrollBar()->maximum() : 0);
    QLineEdit* target = named(c.target);
    ASSERT_NE(target, nullptr);
    switch (c.way) {
    case FocusCase::Way::tabFromAbove:
        above->setFocus(Qt::TabFocusReason);
        QTest::keyClick(above, Qt::Key_Tab);
        break;
    case FocusCase::Way::backtabFromBelow:
        below->setFocus(Qt::TabFocusReason);
        QTest::keyClick(below, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case FocusCase::Way::program:
        target->setFocus();
        break;
    }
    ASSERT_EQ(QApplication::focusWidget(), target);
    EXPECT_EQ(testsupport::insight::outOfSight(*target), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FocusInViewCaseTest,
    ::testing::Values(FocusCase{"TabIntoAPageScrolledDown", true, "field0", FocusCase::Way::tabFromAbove},
                      FocusCase{"BacktabIntoAPageScrolledUp", false, "inner5", FocusCase::Way::backtabFromBelow},
                      FocusCase{"ProgramFocusesAFieldBelow", false, "field11", FocusCase::Way::program},
                      FocusCase{"ProgramFocusesAFieldInAPageInside", true, "inner0", FocusCase::Way::program}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(FocusInViewTest, AClickScrollsNothing)
{
    // A field the page's foot cuts, its top few pixels showing, clicked there.
    QLineEdit* cut = named("field6");
    page->verticalScrollBar()->setValue(cut->y() - page->viewport()->height() + 8);
    ASSERT_GT(cut->mapTo(page->viewport(), QPoint(0, cut->height())).y(), page->viewport()->height());
    const int scrolled = page->verticalScrollBar()->value();
    QTest::mouseClick(cut, Qt::LeftButton, {}, QPoint(4, 2));
    ASSERT_EQ(QApplication::focusWidget(), cut);
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);
}

// A list whose rows hold widgets of their own scrolls to the row whose widget takes the focus.
TEST(FocusInViewListTest, AListScrollsToTheRowWhoseWidgetTakesTheFocus)
{
    QStringList names;
    for (int row = 0; row < 40; ++row)
        names << QStringLiteral("Locale %1").arg(row);
    QStringListModel model(names);
    QListView list;
    list.setModel(&model);
    for (int row = 0; row < model.rowCount(); ++row)
        list.setIndexWidget(model.index(row), new QPushButton(names[row]));
    list.resize(240, 160);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* last = list.indexWidget(model.index(39));
    last->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(testsupport::waitUntil([&] { return testsupport::insight::outOfSight(*last).isEmpty(); }))
        << testsupport::insight::outOfSight(*last).toStdString();
}

} // namespace
