// Tooltips as the program shows them (the test program starts as the program does): whatever their text, they stay
// inside the screen and show their whole text, wrapped, or its beginning and "…".
#include "support/ToolTips.h"
#include "ui/widgets/PlainToolTip.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString repeated(const QString& unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

struct Case {
    const char* name;
    QString tip;             // as handed to setToolTip
    QString reads;           // what a person reads in it, spaces aside
    bool whole = true;       // shown whole; otherwise its beginning and "…"
};

QList<Case> cases()
{
    const QString name = repeated(QStringLiteral("S"), 300);
    return {
        {"a 300-letter name", name, name},
        {"a 300-letter name as plain text for a tooltip", plainToolTip(name), name},
        {"a name that looks like markup, as plain text", plainToolTip(QStringLiteral("<b>") + name + QStringLiteral("</b>")),
         QStringLiteral("<b>") + name + QStringLiteral("</b>")},
        {"markup of the program's own", QStringLiteral("<b>Bold</b> ") + name, QStringLiteral("Bold") + name},
        {"a sentence", QStringLiteral("Switch to the Markets workspace to inspect the restored fields and push when "
                                      "ready, then come back here to review what changed in every locale."),
         QStringLiteral("Switch to the Markets workspace to inspect the restored fields and push when ready, then come "
                        "back here to review what changed in every locale.")},
        {"family emoji", repeated(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"), 80),
         repeated(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"), 80)},
        {"flags", repeated(QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5"), 80),
         repeated(QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5"), 80)},
        {"combining accents", repeated(QStringLiteral("e\u0301\u0323"), 300), repeated(QStringLiteral("e\u0301\u0323"), 300)},
        {"letters outside the basic plane", repeated(QStringLiteral("\U0001D49C"), 300),
         repeated(QStringLiteral("\U0001D49C"), 300)},
        {"a right-to-left word", repeated(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), 80),
         repeated(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), 80)},
        {"text longer than the screen holds", repeated(QStringLiteral("W"), 40000), repeated(QStringLiteral("W"), 40000),
         false},
    };
}

class ToolTipFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        spot = new QWidget(&window);
        spot->setGeometry(0, 0, 40, 40);
        other = new QWidget(&window);
        other->setGeometry(40, 0, 40, 40);
        spot->show();
        other->show();
        area = window.screen()->availableGeometry();
    }
    void TearDown() override { testsupport::hideToolTip(); }

    // Hovers `widget` with the pointer at `point` on the screen.
    static QLabel* hover(QWidget* widget, const QString& tip, const QPoint& point)
    {
        widget->setToolTip(tip);
        QHelpEvent help(QEvent::ToolTip, widget->mapFromGlobal(point), point);
        QApplication::sendEvent(widget, &help);
        return testsupport::shownToolTip();
    }
    static void expectShows(QLabel* tip, const Case& c, const std::string& where)
    {
        ASSERT_NE(tip, nullptr) << where;
        EXPECT_EQ(tip->text(), c.tip) << where;
        const QStringList problems = testsupport::toolTipProblems(tip);
        EXPECT_TRUE(problems.isEmpty()) << where << ": " << problems.join(QStringLiteral("; ")).toStdString();
        const QString shown = testsupport::withoutSpaces(testsupport::paintedToolTipLines(tip).join(QString()));
        if (c.whole) {
            EXPECT_EQ(shown, testsupport::withoutSpaces(c.reads)) << where;
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && c.reads.startsWith(shown.chopped(1))) << where;
        }
    }

    QWidget window;
    QWidget* spot = nullptr;
    QWidget* other = nullptr;
    QRect area;
};

// Each text, asked for at each corner of the screen and its middle: the tip lies inside the screen, no wider than
// it, and shows every character, breaking lines only between whole characters.
TEST_F(ToolTipFitTest, EveryTextFitsTheScreenWhereverItIsAskedFor)
{
    const QList<QPoint> points{area.center(), area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
    for (const Case& c : cases()) {
        for (const QPoint& point : points) {
            const std::string where = std::string(c.name) + " at " + std::to_string(point.x()) + ","
                                      + std::to_string(point.y());
            testsupport::hideToolTip();
            expectShows(hover(spot, c.tip, point), c, where);
        }
    }
}

// A tip stays on screen while the pointer moves on to another tooltip: Qt reuses the shown label, resizing it for
// the new text, or keeping its size when the new text measures the same.
TEST_F(ToolTipFitTest, AShownTipTakesTheNextTextWhole)
{
    const QList<Case> all = cases();
    const Case sameSizeA{"one short text", QStringLiteral("abc"), QStringLiteral("abc")};
    const Case sameSizeB{"the same letters in another order", QStringLiteral("cab"), QStringLiteral("cab")};
    const Case sequence[] = {all[1], all[4], all[0], sameSizeA, sameSizeB, all[5], all[3]};
    QWidget* widgets[] = {spot, other};
    int turn = 0;
    for (const Case& c : sequence) {
        QWidget* widget = widgets[turn++ % 2];
        expectShows(hover(widget, c.tip, widget->mapToGlobal(QPoint(20, 20))), c, c.name);
    }
}

// A short tip looks as Qt draws it: one line as wide as its text, beside and below the pointer.
TEST_F(ToolTipFitTest, AShortTipStaysOneLineBesideThePointer)
{
    const QPoint point = area.center();
    QLabel* tip = hover(spot, QStringLiteral("Clear filter"), point);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(testsupport::paintedToolTipLines(tip), QStringList{QStringLiteral("Clear filter")});
    EXPECT_NEAR(tip->width(), tip->sizeHint().width() + 1, 2);
    EXPECT_NEAR(tip->height(), tip->sizeHint().height(), 2);
    EXPECT_GT(tip->frameGeometry().left(), point.x());
    EXPECT_GT(tip->frameGeometry().top(), point.y());
}

// A long name wraps at about the width Qt gives a wrapped rich-text tooltip, not at the screen's width; asked for
// by the screen's right edge it stands left of the pointer, and by the bottom edge above it, as Qt places tips.
TEST_F(ToolTipFitTest, ALongNameWrapsAtAReadableWidthBesideThePointer)
{
    const QString name = repeated(QStringLiteral("S"), 300);
    const QPoint point(area.right() - 20, area.bottom() - 20);
    QLabel* tip = hover(spot, plainToolTip(name), point);
    ASSERT_NE(tip, nullptr);
    const int readable = 80 * tip->fontMetrics().horizontalAdvance(u'x');
    EXPECT_LE(tip->width(), readable + 16);
    EXPECT_GT(testsupport::paintedToolTipLines(tip).size(), 2);
    EXPECT_LT(tip->frameGeometry().right(), point.x());
    EXPECT_LT(tip->frameGeometry().bottom(), point.y());
}

} // namespace
