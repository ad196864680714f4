/*
 * Paints whole panels with panelpainter::render() and checks the pixels. Some tests compare the
 * image with a golden file, the others sample or compare regions that panellayout::layout() gives
 * for the same values and size, so the painter and the layout have to agree. The store-size test
 * renders the same values several times in a row, because there the result may depend on what
 * earlier calls left behind. The last test covers how PanelValues::of() turns a stored slot into
 * values that can be drawn.
 */
#include "model/records/PreviewSlot.h"
#include "previews/PanelImages.h"
#include "previews/PanelPainter.h"
#include "previews/PreviewDevicePreset.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <functional>

namespace {

using testsupport::matchesGolden;

// QStringLiteral needs a string literal, so the build has to define this macro as a quoted path.
const QString kGolden = QStringLiteral(QUORVIX_GOLDEN_DIR);
// A quarter of the largest phone preset keeps the golden files small.
const QSize kQuarter = previewdevicepreset::pixelSize(PreviewDevicePreset::iPhone6_9) / 4;

// A screenshot with structure in every corner, so a shifted or wrongly cropped screen shows.
QImage screenshot()
{
    // The size is a sixth of 1290 × 2796 on both sides, so the picture has the aspect PanelValues
    // starts with and panel() need not set screenAspect. The blue block stands on the left only,
    // which makes a mirrored or sideways shifted screen visible.
    QImage image(215, 466, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 215, 60), QColor(0x2e, 0x7d, 0x32));
    p.fillRect(QRect(20, 100, 175, 80), QColor(0xff, 0x98, 0x00));
    p.fillRect(QRect(20, 200, 80, 200), QColor(0x15, 0x65, 0xc0));
    p.fillRect(QRect(0, 430, 215, 36), QColor(0x6a, 0x1b, 0x9a));
    return image;
}

PanelValues panel(PreviewLayout layout, bool withScreenshot)
{
    PanelValues v;
    // The red channel, 0x4a or 74, is the background level that the caption brightness checks
    // below count from.
    v.background = QColor(0x4a, 0x5d, 0x8a);
    v.caption = Qt::white;
    v.layout = layout;
    v.headline = QStringLiteral("Track your habits");
    v.subheadline = QStringLiteral("Every day, at a glance");
    if (withScreenshot)
        v.screenshot = screenshot();
    return v;
}

TEST(PanelPainter, EachLayoutWithAndWithoutAScreenshotMatchesItsGolden)
{
    for (PreviewLayout layout : previewlayout::allCases()) {
        for (bool withScreenshot : {true, false}) {
            // The names follow the layout's raw value, so a layout added to allCases() needs two
            // new golden files and a changed raw value needs its files renamed.
            const QString name = QStringLiteral("%1-%2.png")
                                     .arg(previewlayout::rawValue(layout),
                                          withScreenshot ? QStringLiteral("screenshot") : QStringLiteral("empty"));
            const QImage image = panelpainter::render(panel(layout, withScreenshot), kQuarter);
            EXPECT_EQ(image.size(), kQuarter);
            EXPECT_TRUE(matchesGolden(kGolden, name, image));
        }
    }
}

TEST(PanelPainter, EmptyHeadlineDrawsAFaintPlaceholderAndEmojiDrawInColour)
{
    PanelValues placeholder = panel(PreviewLayout::headlineTop, true);
    placeholder.headline.clear();
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("placeholder-headline.png"),
                              panelpainter::render(placeholder, kQuarter)));

    PanelValues emoji = panel(PreviewLayout::headlineTop, true);
    emoji.headline = QStringLiteral("Ship it \U0001F680");
    const QImage image = panelpainter::render(emoji, kQuarter);
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("emoji-headline.png"), image));
    // The colour emoji face drew: some caption pixel is strongly coloured, unlike white text on blue-grey.
    bool coloured = false;
    const QRect caption = panellayout::layout(emoji, QSizeF(kQuarter)).captionRect().toAlignedRect();
    for (int y = caption.top(); y < caption.bottom() && !coloured; ++y) {
        for (int x = caption.left(); x < caption.right() && !coloured; ++x) {
            const QColor c = image.pixelColor(x, y);
            // White text blended over this background has a blue channel between 138 and 255, so a
            // blue below 120 together with a strong red can't come from the text's smoothed edges.
            coloured = c.red() > 180 && c.blue() < 120;
        }
    }
    EXPECT_TRUE(coloured);
}

// The brightest red channel inside the caption block: white text reaches 255, the faint placeholder does not.
int brightestCaptionPixel(const PanelValues& values)
{
    // The image and the rectangle are made from the same values and size. A rectangle from other
    // values could miss the text, as the height of the block depends on it.
    const QImage image = panelpainter::render(values, kQuarter);
    const QRect caption = panellayout::layout(values, QSizeF(kQuarter)).captionRect().toAlignedRect();
    int brightest = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds.
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            brightest = std::max(brightest, image.pixelColor(x, y).red());
    return brightest;
}

TEST(PanelPainter, ThePlaceholderIsFaintAndASpacesOnlyHeadlineIsText)
{
    PanelValues values = panel(PreviewLayout::headlineTop, false);
    // With the subheadline gone, the headline or its placeholder is the only thing that can
    // brighten the block.
    values.subheadline.clear();
    EXPECT_GE(brightestCaptionPixel(values), 250);
    values.headline.clear();
    const int faint = brightestCaptionPixel(values);
    // Faint but visible means between 115 and 179, well above the background's 74 and well below
    // white.
    EXPECT_GT(faint, 0x4a + 40);
    EXPECT_LT(faint, 180);
    values.headline = QStringLiteral("   ");
    // Exactly the background level: spaces leave no mark, and they count as a headline, so the
    // placeholder stays away.
    EXPECT_EQ(brightestCaptionPixel(values), 0x4a);
}

// A strip of three colour bands along its length.
QImage strip(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const bool tall = size.height() > size.width();
    const int length = tall ? size.height() : size.width();
    const QColor bands[] = {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0xb0, 0x40), QColor(0x20, 0x40, 0xd0)};
    for (int i = 0; i < 3; ++i) {
        // Each band ends where the next begins, even when the length doesn't divide by three:
        // 20000 gives 0, 6666, 13333 and 20000.
        const int from = length * i / 3, to = length * (i + 1) / 3;
        p.fillRect(tall ? QRect(0, from, size.width(), to - from) : QRect(from, 0, to - from, size.height()),
                   bands[i]);
    }
    return image;
}

TEST(PanelPainter, AnExtremeStripIsDrawnAspectFilledInsideTheBoundedDevice)
{
    // The screen shows the strip's middle: aspect fill of a 1 × 60000 strip keeps a few of its rows.
    for (const QSize size : {QSize(1, 60000), QSize(60000, 1), QSize(50, 20000)}) {
        PanelValues v = panel(PreviewLayout::headlineBottom, false);
        // A single letter keeps the caption, which is drawn in front in this layout, small and
        // away from the point sampled below.
        v.headline = QStringLiteral("x");
        v.subheadline.clear();
        v.screenshot = strip(size);
        // The layout reads the aspect from this field and not from the image, so the two are set
        // together.
        v.screenAspect = double(size.width()) / size.height();
        const QImage image = panelpainter::render(v, kQuarter);
        ASSERT_EQ(image.size(), kQuarter);
        const PanelGeometry g = panellayout::layout(v, QSizeF(kQuarter));
        // A device bounded at 1:4 is 4 × 0.84 = 3.36 canvas widths tall, more than a phone canvas,
        // so it is cut to the canvas before its centre is sampled.
        const QRectF device = g.deviceRect().intersected(QRectF(QPointF(), QSizeF(kQuarter)));
        ASSERT_FALSE(device.isEmpty());
        const QColor centre = image.pixelColor(device.center().toPoint());
        // Green is the middle band. Red or blue here would mean that the crop was taken from an
        // end of the strip.
        EXPECT_EQ(centre, QColor(0x20, 0xb0, 0x40)) << size.width() << "x" << size.height() << " " << centre.name().toStdString();
    }
}

TEST(PanelPainter, ARefusedScreenshotSaysWhyOnThePlaceholder)
{
    PanelValues v = panel(PreviewLayout::headlineTop, false);
    const QImage plain = panelpainter::render(v, kQuarter);
    v.screenNote = panelimages::refusalText(QSize(9000, 9000));
    EXPECT_TRUE(v.screenNote.contains(QStringLiteral("9000 × 9000")));
    const QImage noted = panelpainter::render(v, kQuarter);
    // Only the screen below the symbol changes: the note is written there.
    const PanelGeometry g = panellayout::layout(v, QSizeF(kQuarter));
    const QRect below = QRectF(g.deviceRect().left(), g.deviceCentre.y() + 0.05 * kQuarter.width(),
                               g.deviceRect().width(), 0.1 * kQuarter.height())
                            .toAlignedRect();
    EXPECT_NE(plain.copy(below), noted.copy(below));
    // The device starts at 0.32 of the height in this layout, so the top 40 rows lie outside it
    // and the note must leave them alone.
    EXPECT_EQ(plain.copy(0, 0, kQuarter.width(), 40), noted.copy(0, 0, kQuarter.width(), 40));
}

// The mean difference per channel of two images of one size, over all their pixels.
double meanDifference(const QImage& a, const QImage& b)
{
    // Both images are brought to one 32-bit format so that their rows can be read as QRgb. The
    // loops run over the first image's size, so the second must not be smaller.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // The result is on the 0 to 255 scale: one pixel going from black to white in a 100 × 100
    // image gives 765 / 30000 = 0.0255. The 3.0 comes first so that the product is computed in
    // double.
    return sum / (3.0 * x.width() * x.height());
}

// A store-size panel is drawn straight the first time and from kept screen, caption and shadow images from the
// second: every change of what it shows must be drawn, not a kept image of the panel before it.
TEST(PanelPainter, APanelPaintedAgainAtStoreSizeShowsEveryChange)
{
    const QSize store = previewdevicepreset::pixelSize(PreviewDevicePreset::iPhone6_9);
    const PanelValues base = panel(PreviewLayout::headlineTop, true);
    // The same values three times: the first drawn directly, the others from what the second kept.
    const auto thrice = [](const PanelValues& v, QSize size) {
        const QImage first = panelpainter::render(v, size);
        // The result is dropped on purpose: this call is there for what it leaves to the third.
        panelpainter::render(v, size);
        return std::pair{first, panelpainter::render(v, size)};
    };
    // The base panel is drawn before the changes, so its kept images exist and would show up if a
    // changed panel wrongly used them.
    const auto [direct, kept] = thrice(base, store);
    EXPECT_LT(meanDifference(direct, kept), 1.0);

    // The same size as screenshot(), so only the pixels tell the two apart.
    QImage magenta(215, 466, QImage::Format_ARGB32_Premultiplied);
    magenta.fill(QColor(0xc0, 0x20, 0xc0));
    struct Change {
        const char* what;
        std::function<void(PanelValues&)> apply;
        QSize size;
    };
    const Change changes[] = {
        {"screenshot", [&](PanelValues& v) { v.screenshot = magenta; }, store},
        {"headline", [](PanelValues& v) { v.headline = QStringLiteral("Sleep better tonight"); }, store},
        {"caption colour", [](PanelValues& v) { v.caption = QColor(0xff, 0xe0, 0x00); }, store},
        {"font", [](PanelValues& v) { v.font = PreviewFontOption::serif; }, store},
        {"size", [](PanelValues&) {}, previewdevicepreset::pixelSize(PreviewDevicePreset::iPad13)},
    };
    for (const Change& change : changes) {
        // Starting from the base each time means that one thing differs, and a failure names it.
        PanelValues v = base;
        change.apply(v);
        const auto [first, again] = thrice(v, change.size);
        ASSERT_EQ(again.size(), change.size) << change.what;
        // Kept or not, the changed panel looks the same, and unlike the panel before the change.
        EXPECT_LT(meanDifference(first, again), 1.0) << change.what;
        // Images of another size can't be compared pixel by pixel with the base panel.
        if (change.size == store) {
            EXPECT_GT(meanDifference(again, kept), 0.05) << change.what;
        }
        const PanelGeometry g = panellayout::layout(v, QSizeF(change.size));
        const QRectF device = g.deviceRect();
        // A point on the visible part of the screen. On a 1290 × 2796 canvas it is at 0.32 + 0.4 ×
        // 0.68 = 0.592 of the height, which falls in the orange block of screenshot(), so magenta
        // appears there only if the new image was drawn.
        const QPoint screen = QPointF(device.center().x(), device.top() + 0.4 * (change.size.height() - device.top()))
                                  .toPoint();
        const QRect caption = g.captionRect().toAlignedRect();
        const bool newScreenshot = QByteArray(change.what) == "screenshot";
        EXPECT_EQ(again.pixelColor(screen) == QColor(0xc0, 0x20, 0xc0), newScreenshot) << change.what;
        EXPECT_EQ(again.pixelColor(screen), first.pixelColor(screen)) << change.what;
        // A new screenshot leaves the caption as it was, so only the other store-size changes must
        // alter it.
        if (!newScreenshot && change.size == store) {
            EXPECT_NE(again.copy(caption), kept.copy(caption)) << change.what;
        }
    }
}

TEST(PanelPainter, ValuesOfAPanelFallBackForBadColoursAndUndecodableImages)
{
    PreviewSlot slot(QStringLiteral("app"), QStringLiteral("en-US"), 0, QByteArray("not an image"), 0, 0);
    slot.setBackgroundHex(QStringLiteral("#12345"));
    // QColor itself would accept this name, so the white expected below shows that colour names
    // are not taken from a slot.
    slot.setTextColorHex(QStringLiteral("red"));
    slot.setLayoutRaw(QStringLiteral("HeadlineTop"));
    slot.setFontName(QStringLiteral("Comic"));
    const PanelValues v = PanelValues::of(slot);
    // The fallback colour, one digit away from the background that panel() sets.
    EXPECT_EQ(v.background.name(), QStringLiteral("#4a5c8a"));
    EXPECT_EQ(v.caption, QColor(Qt::white));
    EXPECT_EQ(v.layout, PreviewLayout::headlineTop);
    EXPECT_EQ(v.font, PreviewFontOption::system);
    EXPECT_TRUE(v.screenshot.isNull());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    screenshot().save(&buffer, "PNG");
    PreviewSlot withImage(QStringLiteral("app"), QStringLiteral("en-US"), 1, png, 215, 466);
    const PanelValues decoded = PanelValues::of(withImage);
    EXPECT_EQ(decoded.screenshot.size(), QSize(215, 466));
    EXPECT_NEAR(decoded.screenAspect, 215.0 / 466.0, 1e-12);
}

} // namespace
