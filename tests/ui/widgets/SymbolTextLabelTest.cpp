#include "support/LogCapture.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Whether anything at all was drawn on a transparent image.
bool anyInk(const QImage& image)
{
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
    label.show();
    auto* symbol = label.findChild<SymbolLabel*>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_FALSE(symbol->isVisible());

    label.setContent(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Done"), ColorRole::Green);
    EXPECT_TRUE(symbol->isVisible());
    label.setContent(QString(), QStringLiteral("Asking again…"), ColorRole::Secondary);
    EXPECT_FALSE(symbol->isVisible());

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        symbols::paint(painter, QRectF(0, 0, 32, 32), QString(), Qt::black);
    }
    EXPECT_FALSE(anyInk(image));
    EXPECT_TRUE(symbols::icon(QString()).isNull());
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("no glyph"))) << line.toStdString();
}

}  // namespace
