#include "ui/widgets/ErrorLine.h"

#include "support/Wait.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// A sheet that sets its own minimum size, as every sheet does: a heading, a form's worth of rows and a field, the
// error line (hidden until a failure) and a button.
struct Sheet {
    Sheet()
    {
        dialog.setMinimumSize(440, 200);
        auto* column = new QVBoxLayout(&dialog);
        column->addWidget(new QLabel(QStringLiteral("Create a version"), &dialog));
        for (int row = 0; row < 4; ++row)
            column->addWidget(new QLabel(QStringLiteral("A row of the form"), &dialog));
        field = new QLineEdit(QStringLiteral("1.1"), &dialog);
        column->addWidget(field);
        line = new ErrorLine(&dialog);
        line->hide();
        column->addWidget(line);
        column->addStretch(1);
        column->addWidget(new QPushButton(QStringLiteral("Create"), &dialog));
        dialog.resize(dialog.minimumSize());
        dialog.show();
    }
    // The line shows `message` once the sheet has laid itself out for it.
    void fail(const QString& message)
    {
        line->setText(message);
        line->show();
        const WrapAnywhereLabel* text = line->textView();
        waitUntil([&] {
            return text->height() >= text->heightForWidth(text->width())
                && dialog.height() >= dialog.layout()->totalMinimumSize().height();
        }, std::chrono::seconds(5));
    }

    QDialog dialog;
    QLineEdit* field = nullptr;
    ErrorLine* line = nullptr;
};

// A one-line failure shows as one line with nothing to scroll; a failure of thousands of characters wraps within
// the sheet's width, shows the line's most lines and scrolls for the rest, and the sheet, whose own minimum left no
// room for it, grows to hold it within the screen. Either way the text can be selected.
TEST(ErrorLineTest, AShortFailureShowsAsOneLineAndALongOneScrollsInsideItsSheet)
{
    Sheet sheet;
    sheet.fail(QStringLiteral("HTTP 409: version 1.1 already exists"));
    const WrapAnywhereLabel* text = sheet.line->textView();
    const int lineSpacing = text->fontMetrics().lineSpacing();
    EXPECT_LT(text->height(), 2 * lineSpacing);
    EXPECT_FALSE(text->verticalScrollBar()->isVisible());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);

    QString message = QStringLiteral("HTTP 409: ");
    while (message.size() < 3000)
        message += QStringLiteral("0123456789abcdef");  // no break anywhere
    sheet.fail(message);
    EXPECT_EQ(sheet.line->text(), message);
    EXPECT_EQ(text->height(), ErrorLine::kMostLines * lineSpacing);
    EXPECT_TRUE(text->verticalScrollBar()->isVisible());
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(text->document()->size().width(), text->viewport()->width() + 1);
    const QRect inSheet(sheet.line->mapTo(&sheet.dialog, QPoint()), sheet.line->size());
    EXPECT_TRUE(sheet.dialog.rect().contains(inSheet)) << inSheet.bottom() << " in " << sheet.dialog.height();
    EXPECT_GE(sheet.dialog.minimumHeight(), sheet.dialog.layout()->totalMinimumSize().height());
    EXPECT_TRUE(sheet.dialog.screen()->availableGeometry().contains(sheet.dialog.frameGeometry()));
}

// A sheet grown for a long failure asks for no more than its own least height once the failure is gone, and for
// no more than a short one needs once it is short; the field of its form keeps its height throughout.
TEST(ErrorLineTest, TheSheetGivesBackTheRoomOfAFailureOnceItIsGone)
{
    Sheet sheet;
    const int own = sheet.dialog.minimumHeight();
    const int fieldHeight = sheet.field->height();
    QString message = QStringLiteral("HTTP 409: ");
    while (message.size() < 3000)
        message += QStringLiteral("version 1.1 already exists ");
    sheet.fail(message);
    EXPECT_GT(sheet.dialog.minimumHeight(), own);
    EXPECT_EQ(sheet.field->height(), fieldHeight);
    const int grown = sheet.dialog.minimumHeight();

    sheet.fail(QStringLiteral("HTTP 409: version 1.1 already exists"));
    EXPECT_TRUE(waitUntil([&] { return sheet.dialog.minimumHeight() < grown; })) << sheet.dialog.minimumHeight();
    EXPECT_GE(sheet.dialog.minimumHeight(), sheet.dialog.layout()->totalMinimumSize().height());
    EXPECT_EQ(sheet.field->height(), fieldHeight);

    sheet.line->hide();
    EXPECT_TRUE(waitUntil([&] { return sheet.dialog.minimumHeight() == own; })) << sheet.dialog.minimumHeight();
    EXPECT_EQ(sheet.field->height(), fieldHeight);
}

} // namespace
