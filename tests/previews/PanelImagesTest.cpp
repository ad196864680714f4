#include "previews/PanelImages.h"
#include "previews/ScreenshotImport.h"
#include "support/HeicImages.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using testsupport::heicBytes;

TEST(PanelImages, DecodesPngAndHeicAndRefusesOtherBytes)
{
    QImage source(40, 60, QImage::Format_RGB32);
    source.fill(QColor(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    const QImage fromPng = panelimages::decoded(png);
    EXPECT_EQ(fromPng.size(), QSize(40, 60));
    EXPECT_EQ(fromPng.pixelColor(20, 30), QColor(10, 200, 30));
    EXPECT_EQ(panelimages::decoded(png).cacheKey(), fromPng.cacheKey());

    const QByteArray heic = heicBytes(64, 96);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    const QImage fromHeic = panelimages::decoded(heic);
    ASSERT_EQ(fromHeic.size(), QSize(64, 96));
    const QColor top = fromHeic.pixelColor(32, 10);
    const QColor bottom = fromHeic.pixelColor(32, 86);
    EXPECT_GT(top.red(), 180);
    EXPECT_LT(top.blue(), 70);
    EXPECT_GT(bottom.blue(), 180);
    EXPECT_LT(bottom.red(), 70);

    EXPECT_TRUE(panelimages::decoded(QByteArray("not an image")).isNull());
    EXPECT_TRUE(panelimages::decoded(QByteArray("\0\0\0\x18" "ftypheic" "broken", 18)).isNull());
    EXPECT_TRUE(panelimages::decoded(QByteArray()).isNull());
}

QByteArray pngOf(QColor colour, QSize size = {40, 60})
{
    QImage source(size, QImage::Format_RGB32);
    source.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    return png;
}

TEST(PanelImages, EachContentIsDecodedOnceAndChangedBytesAreNeverMistakenForIt)
{
    // A colour no other test of this program decodes first: the decoder remembers content for the whole process.
    const QByteArray green = pngOf(QColor(13, 197, 41));
    const quint64 before = panelimages::decodeCount();
    const QImage first = panelimages::decoded(green);
    const QByteArray shared = green;  // the same buffer
    const QByteArray equal(green.constData(), green.size());  // another buffer, the same content
    EXPECT_EQ(panelimages::decoded(shared).cacheKey(), first.cacheKey());
    EXPECT_EQ(panelimages::decoded(equal).cacheKey(), first.cacheKey());
    EXPECT_EQ(panelimages::decodeCount(), before + 1);

    // Changing a copy detaches it from the remembered buffer: it is other content and decodes as itself.
    QByteArray changed = pngOf(QColor(200, 10, 30));
    const QImage red = panelimages::decoded(changed);
    changed = pngOf(QColor(10, 10, 200));
    EXPECT_EQ(panelimages::decoded(changed).pixelColor(5, 5), QColor(10, 10, 200));
    EXPECT_EQ(red.pixelColor(5, 5), QColor(200, 10, 30));
}

TEST(PanelImages, AThumbnailFillsItsSizeFromTheCentre)
{
    QImage source(100, 300, QImage::Format_RGB32);
    source.fill(Qt::red);
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            source.setPixelColor(x, y, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    const QImage thumb = panelimages::thumbnail(png, {36, 36});
    ASSERT_EQ(thumb.size(), QSize(36, 36));
    EXPECT_EQ(thumb.pixelColor(18, 18), QColor(Qt::blue));  // the middle third, cropped to a square
    const quint64 decodes = panelimages::decodeCount();
    EXPECT_EQ(panelimages::thumbnail(png, {36, 36}).cacheKey(), thumb.cacheKey());
    EXPECT_EQ(panelimages::decodeCount(), decodes);
    EXPECT_TRUE(panelimages::thumbnail(QByteArray("text"), {36, 64}).isNull());
}

TEST(ScreenshotImport, AHeicScreenshotReportsItsPixelSize)
{
    const QByteArray heic = heicBytes(64, 96);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    EXPECT_EQ(screenshotimport::pixelSize(heic), QSize(64, 96));
    EXPECT_EQ(screenshotimport::pixelSize(pngOf(Qt::gray, {12, 34})), QSize(12, 34));
    EXPECT_EQ(screenshotimport::pixelSize(QByteArray("text")), std::nullopt);
}

} // namespace
