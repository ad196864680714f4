#include "previews/PanelImages.h"
#include "previews/ScreenshotImport.h"
#include "support/HeicImages.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using testsupport::heicBytes;

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// A valid black PNG of one bit per pixel: a few megabytes of rows compress to a small file whatever the size.
QByteArray monoPng(int width, int height)
{
    const QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height)) + QByteArray("\x01\x00\x00\x00\x00", 5);
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');  // filter byte 0, then zero bits
    const QByteArray zlib = qCompress(rows, 9).mid(4);                       // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib)
        + chunk("IEND", QByteArray());
}

// An 8-bit grey PNG whose top half is one grey and bottom half another.
QByteArray greyPng(int width, int height, uchar top, uchar bottom)
{
    const QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height)) + QByteArray("\x08\x00\x00\x00\x00", 5);
    QByteArray rows;
    rows.reserve(qsizetype(height) * (width + 1));
    for (int y = 0; y < height; ++y)
        rows += '\0' + QByteArray(width, char(y < height / 2 ? top : bottom));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 6).mid(4))
        + chunk("IEND", QByteArray());
}

TEST(PanelImages, AnImageLargerThanAnyScreenIsDecodedAtTheSizeTheLargestScreenNeeds)
{
    // 5000 pixels across are twice what the widest screen (an iPad panel at the largest device scale) shows.
    const QImage reduced = panelimages::decoded(greyPng(5000, 5000, 0x40, 0xc0));
    ASSERT_EQ(reduced.size(), QSize(2500, 2500));
    EXPECT_EQ(reduced.pixelColor(10, 10), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(reduced.pixelColor(2490, 2490), QColor(0xc0, 0xc0, 0xc0));
    // A real screenshot, an iPad's included, keeps every pixel.
    EXPECT_EQ(panelimages::decoded(greyPng(2064, 2752, 0x40, 0xc0)).size(), QSize(2064, 2752));
}

TEST(PanelImages, AnImageAboveSixtyFourMegapixelsIsRefusedByItsHeaderBeforeDecoding)
{
    const QByteArray small = monoPng(64, 32);
    ASSERT_EQ(panelimages::decoded(small).size(), QSize(64, 32));

    const QByteArray big = monoPng(9000, 9000);  // 81 megapixels in a file of a few kilobytes
    EXPECT_EQ(screenshotimport::pixelSize(big), QSize(9000, 9000));
    EXPECT_TRUE(panelimages::decoded(big).isNull());
    EXPECT_TRUE(panelimages::refuses(QSize(9000, 9000)));
    EXPECT_FALSE(panelimages::refuses(QSize(8000, 8000)));
    EXPECT_FALSE(panelimages::refuses(QSize(1, 60000)));

    // A HEIC file whose header claims such a size is refused the same way, before libheif decodes it.
    QByteArray heic = heicBytes(64, 96);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    const qsizetype ispe = heic.indexOf("ispe");
    ASSERT_GT(ispe, 0);
    heic.replace(ispe + 8, 8, bigEndian(9000) + bigEndian(9000));
    EXPECT_EQ(screenshotimport::pixelSize(heic), QSize(9000, 9000));
    EXPECT_TRUE(panelimages::decoded(heic).isNull());
}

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

TEST(PanelImages, AThumbnailDecodesOnlyWhatItNeedsAndIsFoundWithoutHashing)
{
    // A screenshot of full size: a gallery row needs a few thousand of its pixels.
    QImage source(1290, 2796, QImage::Format_RGB32);
    source.fill(QColor(0x20, 0x80, 0x40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    const QSize size(36, 64);
    EXPECT_FALSE(panelimages::keptThumbnail(png, size).has_value());
    const QImage thumb = panelimages::thumbnail(png, size);
    ASSERT_EQ(thumb.size(), size);
    EXPECT_EQ(thumb.pixelColor(18, 32), QColor(0x20, 0x80, 0x40));
    // The full-size image was never made, so it is not kept either.
    EXPECT_FALSE(panelimages::kept(png).has_value());
    const std::optional<QImage> kept = panelimages::keptThumbnail(png, size);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->cacheKey(), thumb.cacheKey());
    // An equal copy in another buffer is not looked up by hashing it on the caller's thread.
    const QByteArray copy(png.constData(), png.size());
    EXPECT_FALSE(panelimages::keptThumbnail(copy, size).has_value());
    EXPECT_FALSE(panelimages::keptThumbnail(png, {64, 64}).has_value());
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
