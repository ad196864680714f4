/*
 * Checks that iconFilled scales an image to cover a box, crops it around its centre and returns
 * exactly the box's size. Solid images from oneColour serve where only size or memory matters;
 * coloured bands show which part survives the crop. Peak memory for extreme strips is measured
 * against that of a square icon.
 */
#include "ui/widgets/IconFill.h"

#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

namespace {

using testsupport::peakKilobytes;

QImage oneColour(QSize size, QColor colour = Qt::blue)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(IconFill, EveryShapeFillsTheBoxFromItsCentre)
{
    // Three bands across a wide image, three down a tall one: the box shows the middle band only.
    QImage wide(300, 100, QImage::Format_ARGB32_Premultiplied);
    QImage tall(100, 300, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter across(&wide);
        QPainter down(&tall);
        const QColor bands[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            across.fillRect(QRect(i * 100, 0, 100, 100), bands[i]);
            down.fillRect(QRect(0, i * 100, 100, 100), bands[i]);
        }
    }
    for (const QImage& image : {wide, tall}) {
        const QImage filled = iconFilled(image, QSize(30, 30));
        ASSERT_EQ(filled.size(), QSize(30, 30)) << image.width() << "×" << image.height();
        // At 30 high the wide image is 90 across, so the box spans source columns 100 to 199, all
        // green; an off-centre crop or a squeezed image would put red or blue in a corner.
        for (const QPoint p : {QPoint(0, 0), QPoint(29, 0), QPoint(15, 15), QPoint(0, 29), QPoint(29, 29)})
            EXPECT_EQ(filled.pixelColor(p), QColor(Qt::green)) << image.width() << "×" << image.height() << " at " << p.x() << "," << p.y();
    }

    const struct {
        QSize image;
        QSize box;
    } cases[] = {
        {{512, 512}, {42, 42}}, {{600, 400}, {42, 42}}, {{1, 60000}, {42, 42}},
        {{60000, 1}, {22, 22}}, {{1, 1}, {64, 48}},     {{10, 10}, {64, 48}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iconFilled(oneColour(c.image), c.box).size(), c.box) << c.image.width() << "×" << c.image.height();
    // A null image or an invalid box gives a null image.
    EXPECT_TRUE(iconFilled(QImage(), QSize(42, 42)).isNull());
    EXPECT_TRUE(iconFilled(oneColour(QSize(8, 8)), QSize()).isNull());
}

TEST(IconFill, AStripCostsNoMoreThanASquareIcon)
{
    const QImage square = oneColour(QSize(512, 512));
    const QImage strips[] = {oneColour(QSize(1, 60000)), oneColour(QSize(60000, 1))};
    const qint64 squarePeak = peakKilobytes([&] { iconFilled(square, QSize(42, 42)); });
    // The 8 MB floor keeps a tiny square reading from making the bound too tight, so it is at
    // least 16384 KB. Scaling a whole strip to 42 × 2520000 at four bytes a pixel would take about
    // 423 MB.
    const qint64 bound = 2 * std::max<qint64>(squarePeak, 8 * 1024);
    for (const QImage& strip : strips) {
        const qint64 peak = peakKilobytes([&] { iconFilled(strip, QSize(42, 42)); });
        EXPECT_LE(peak, bound) << strip.width() << "×" << strip.height() << ": " << peak << " KB";
    }
}

} // namespace
