#include "ui/widgets/WrapAnywhereLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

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

} // namespace
