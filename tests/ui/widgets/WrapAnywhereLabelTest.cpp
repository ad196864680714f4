#include "ui/widgets/WrapAnywhereLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A run of letters with no space, as a model may answer, in a column of a given width: it wraps inside the column
// instead of widening it, shows every letter, and copies back exactly as given.
TEST(WrapAnywhereLabelTest, AnUnbrokenRunWrapsInsideItsColumnAndCopiesWhole)
{
    QString run;
    for (int i = 0; i < 300; ++i)
        run += QChar(char16_t(u'a' + i % 26));
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* label = new WrapAnywhereLabel(&column);
    layout->addWidget(label);
    layout->addStretch(1);
    label->setText(run);
    column.resize(240, 600);
    column.show();
    QCoreApplication::processEvents();

    EXPECT_LE(label->width(), 240);
    EXPECT_LT(column.minimumSizeHint().width(), 240);
    // What it asks for does not grow with the run.
    EXPECT_LT(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(run) / 4);
    // Every line is in view: as tall as the wrapped text, with nothing to scroll to.
    EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(label->height(), 3 * label->fontMetrics().height());
    EXPECT_EQ(label->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(label->horizontalScrollBar()->maximum(), 0);

    label->selectAll();
    label->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), run);
    EXPECT_EQ(label->text(), run);
    EXPECT_TRUE(label->isReadOnly());
    EXPECT_EQ(label->focusPolicy(), Qt::ClickFocus);
}

// A label with a line limit, narrowed so that its text scrolls and then given the room its text takes on one line:
// the text shows whole on that line, with no scroll bar narrowing it into a second line cut at the label's foot.
TEST(WrapAnywhereLabelTest, ATextThatFitsItsRoomShowsWholeWithoutAScrollBar)
{
    auto label = std::make_unique<WrapAnywhereLabel>();
    label->setMostLines(8);
    label->setText(QStringLiteral("Nothing to add — everything that fits is already in your keywords field."));
    label->resize(80, label->fontMetrics().height());
    label->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(label->verticalScrollBar()->isVisible());

    // The least width at which it takes one line, and a little more: less than a scroll bar's.
    int oneLine = label->fontMetrics().horizontalAdvance(label->text()) / 2;
    while (label->heightForWidth(oneLine) > label->heightForWidth(4000))
        ++oneLine;
    oneLine += 2;
    label->resize(oneLine, label->heightForWidth(oneLine));
    QCoreApplication::processEvents();
    EXPECT_FALSE(label->verticalScrollBar()->isVisible());
    EXPECT_EQ(label->viewport()->width(), label->width());
    EXPECT_LE(label->document()->size().height(), label->viewport()->height());
}

} // namespace
