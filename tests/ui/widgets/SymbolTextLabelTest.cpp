/*
 * Checks how a label that pairs a symbol with text treats its symbol, in two tests. The first
 * switches the label between an empty and a real symbol name, then passes the empty name straight
 * to the drawing functions, with a log capture open throughout. The second lays the label out at
 * several heights and compares the rows where text and symbol leave ink, both measured in the
 * window's coordinates.
 */
#include "support/InkRows.h"
#include "support/LogCapture.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Whether anything at all was drawn on a transparent image.
bool anyInk(const QImage& image)
{
    // Only alpha counts, so black ink is found too; the image must have been filled with
    // transparent first.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

TEST(SymbolTextLabelTest, AnEmptySymbolNameDrawsNoIconAndLogsNothing)
{
    testsupport::LogCapture log;
    SymbolTextLabel label(QString(), QStringLiteral("Asking the model…"), ColorRole::Secondary, TextStyle::Caption);
    label.resize(300, 40);
    // A child of a hidden parent is never visible, so without this the check that the symbol is
    // hidden would pass for any name.
    label.show();
    auto* symbol = label.findChild<SymbolLabel*>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_FALSE(symbol->isVisible());

    // The pointer found above is used again after each change, so the label has to keep the same
    // symbol child and only show or hide it.
    label.setContent(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Done"), ColorRole::Green);
    EXPECT_TRUE(symbol->isVisible());
    label.setContent(QString(), QStringLiteral("Asking again…"), ColorRole::Secondary);
    EXPECT_FALSE(symbol->isVisible());

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        symbols::paint(painter, QRectF(0, 0, 32, 32), QString(), Qt::black);
    }
    EXPECT_FALSE(anyInk(image));
    EXPECT_TRUE(symbols::icon(QString()).isNull());
    // Read last, so that it covers the label's changes as well as the direct paint and icon calls.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("no glyph"))) << line.toStdString();
}

// Given more height than its text needs (a popup of fixed size, a tall row), the label keeps its text at the top
// beside its symbol: the first line's letters begin within the symbol's box, whatever the text's length, and whether
// or not it is selectable.
TEST(SymbolTextLabelTest, TheSymbolStandsBesideTheFirstLineWhateverTheHeightGiven)
{
    QString longText;
    // The phrase has 36 characters, so the loop stops after 14 rounds, at 504.
    while (longText.size() < 500)
        longText += QStringLiteral("Rate limit exceeded for this model, ");
    const struct {
        QString text;
        bool selectable;
        int height;
    } cases[] = {
        {QStringLiteral("HTTP 429: Rate limit exceeded"), false, 40},
        {QStringLiteral("HTTP 429: Rate limit exceeded"), true, 200},
        {QStringLiteral("HTTP 429: Rate limit exceeded"), false, 200},
        {longText, true, 400},
        {longText, false, 400},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(360, c.height);
        auto* label = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), c.text, ColorRole::Red,
                                          TextStyle::Caption, &window);
        label->setSelectable(c.selectable);
        // The window has no layout, so the label gets exactly this height.
        label->setGeometry(0, 0, 360, c.height);
        window.show();
        auto* symbol = label->findChild<SymbolLabel*>();
        ASSERT_NE(symbol, nullptr);
        const auto [textTop, textBottom] = testsupport::inkRows(label->textLabel(), &window);
        const auto [symbolTop, symbolBottom] = testsupport::inkRows(symbol, &window);
        const int symbolBoxTop = symbol->mapTo(&window, QPoint(0, 0)).y();
        ASSERT_GE(textTop, 0) << c.text.size();
        EXPECT_GE(textTop, symbolBoxTop) << c.text.size() << " in " << c.height;
        EXPECT_LE(textTop, symbolBoxTop + symbol->height()) << c.text.size() << " in " << c.height;
        EXPECT_LE(symbolBottom, textTop + label->textLabel()->fontMetrics().lineSpacing()) << c.text.size();
        EXPECT_LT(textBottom, c.height) << c.text.size();
    }
}

}  // namespace
