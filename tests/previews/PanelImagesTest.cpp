#include "previews/PanelImages.h"
#include "previews/ScreenshotImport.h"
#include "support/HeicImages.h"
#include "support/PeakMemory.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

namespace {

using testsupport::heicBytes;
using testsupport::peakKilobytes;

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

// Bytes that give no image say why, in the sentence the panel shows where its screenshot would be.
TEST(PanelImages, EachScreenshotThatDoesNotDecodeSaysWhy)
{
    using panelimages::Failure;
    const QByteArray png = greyPng(40, 60, 0x40, 0xc0);
    QByteArray refusedHeic = heicBytes(64, 96);
    ASSERT_FALSE(refusedHeic.isEmpty()) << "libheif has no HEVC encoder here";
    refusedHeic.replace(refusedHeic.indexOf("ispe") + 8, 8, bigEndian(9000) + bigEndian(9000));
    struct Case {
        const char* what;
        QByteArray bytes;
        Failure failure;
        const char* says;
    };
    const Case cases[] = {
        {"no bytes", QByteArray(), Failure::noData, "has no image data"},
        {"text", QByteArray("not an image"), Failure::notAnImage, "not a PNG, JPEG or HEIC image"},
        {"a PNG cut short", png.left(png.size() - 30), Failure::damaged, "damaged or incomplete"},
        {"a PNG header alone", png.left(40), Failure::damaged, "damaged or incomplete"},
        {"a broken HEIC", QByteArray("\0\0\0\x18" "ftypheic" "broken", 18), Failure::damaged, "damaged or incomplete"},
        {"a PNG above the bound", monoPng(9000, 9000), Failure::refused, "9000 × 9000 pixels"},
        {"a HEIC above the bound", refusedHeic, Failure::refused, "9000 × 9000 pixels"},
    };
    for (const Case& c : cases) {
        const panelimages::Decoded decoded = panelimages::decode(c.bytes);
        EXPECT_TRUE(decoded.image.isNull()) << c.what;
        EXPECT_EQ(decoded.failure, c.failure) << c.what;
        EXPECT_TRUE(decoded.failureText().contains(QString::fromUtf8(c.says))) << c.what;
        EXPECT_TRUE(decoded.failureText().endsWith(QStringLiteral("so it is not drawn."))) << c.what;
        // Kept with its cause: asked again, nothing is decoded and the cause is the same.
        if (!c.bytes.isEmpty()) {
            const std::optional<panelimages::Decoded> kept = panelimages::kept(c.bytes);
            ASSERT_TRUE(kept.has_value()) << c.what;
            EXPECT_EQ(kept->failure, c.failure) << c.what;
        }
    }
    const panelimages::Decoded good = panelimages::decode(png);
    EXPECT_EQ(good.image.size(), QSize(40, 60));
    EXPECT_EQ(good.failure, Failure::none);
    EXPECT_TRUE(good.failureText().isEmpty());
}

// A transparent HEIC larger than any screen is averaged down before anything is premultiplied, so its decode
// costs what an opaque one's does besides its alpha plane: no second image at full size.
TEST(PanelImages, ATransparentHeicIsMadeSmallerWithoutASecondFullSizeCopy)
{
    // More than twice as wide as the widest screen, so decoded at half its size each way.
    constexpr int kWidth = 6000, kHeight = 1500;
    const QByteArray opaque = heicBytes(kWidth, kHeight);
    const QByteArray clear = heicBytes(kWidth, kHeight, true);
    ASSERT_FALSE(opaque.isEmpty() || clear.isEmpty()) << "libheif has no HEVC encoder here";
    QImage image;
    const qint64 opaquePeak = peakKilobytes([&] { image = panelimages::decoded(opaque); });
    image = QImage();
    const qint64 clearPeak = peakKilobytes([&] { image = panelimages::decoded(clear); });
    // libheif's decode holds the alpha plane too, a byte a pixel: a quarter of the full-size image. A premultiplied
    // copy at full size took half of one more on top; an eighth is left for what allocators round up.
    const qint64 fullSize = qint64(kWidth) * kHeight * 4 / 1024;
    EXPECT_LT(clearPeak, opaquePeak + fullSize / 4 + fullSize / 8) << "opaque " << opaquePeak << " KiB";

    ASSERT_EQ(image.size(), QSize(kWidth / 2, kHeight / 2));
    const QColor top = image.pixelColor(kWidth / 4, kHeight / 8);
    const QColor bottom = image.pixelColor(kWidth / 4, kHeight * 3 / 8);
    EXPECT_GT(top.red(), 180);
    EXPECT_EQ(top.alpha(), 255);
    EXPECT_GT(bottom.blue(), 180);
    EXPECT_NEAR(bottom.alpha(), 128, 4);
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

// A strip of three colour bands along its length, as a PNG.
const QColor kBands[] = {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0xb0, 0x40), QColor(0x20, 0x40, 0xd0)};

QImage bands(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const bool tall = size.height() >= size.width();
    const int length = tall ? size.height() : size.width();
    for (int i = 0; i < 3; ++i) {
        const int from = length * i / 3, to = length * (i + 1) / 3;
        p.fillRect(tall ? QRect(0, from, size.width(), to - from) : QRect(from, 0, to - from, size.height()),
                   kBands[i]);
    }
    return image;
}

QByteArray bandsPng(QSize size)
{
    return testsupport::pngOf(bands(size));
}

const QSize kStrips[] = {{1, 2000}, {60000, 1}, {1, 60000}};
// A gallery row's thumbnail box at a scale factor of 1, 2 and 4.
const QSize kThumbnail(36, 64);
const int kScales[] = {1, 2, 4};

TEST(PanelImages, ANarrowStripIsFilledWithoutScalingMorePixelsThanItsBox)
{
    for (const QSize strip : kStrips) {
        const QImage image = bands(strip);
        for (const int scale : kScales) {
            const QSize box = kThumbnail * scale;
            const std::string name = QStringLiteral("%1x%2 at %3").arg(strip.width()).arg(strip.height()).arg(scale).toStdString();
            const QImage whole = panelimages::filled(image, box);
            ASSERT_EQ(whole.size(), box) << name;
            EXPECT_EQ(whole.pixelColor(box.width() / 2, box.height() / 2), kBands[1]) << name;
            // A part of the box: only that part is made, and it shows what the whole box shows there.
            const QRect part(box.width() / 4, box.height() / 4, box.width() / 2, box.height() / 3);
            const QImage piece = panelimages::filled(image, box, part);
            ASSERT_EQ(piece.size(), part.size()) << name;
            EXPECT_EQ(piece.pixelColor(2, 2), whole.pixelColor(part.topLeft() + QPoint(2, 2))) << name;
        }
    }
    // A full-size screenshot at store size, and a tiny one at a large box: both exactly the box.
    EXPECT_EQ(panelimages::filled(bands({1290, 2796}), {1290, 2796}).pixelColor(645, 100), kBands[0]);
    EXPECT_EQ(panelimages::filled(bands({2, 9}), {2064, 2752}).size(), QSize(2064, 2752));
    EXPECT_TRUE(panelimages::filled(QImage(), {36, 64}).isNull());
}

// A thumbnail of a strip a pixel wide costs no more memory than one of a full-size screenshot: the scaled image is
// never more than the box, whatever the factor between the strip and the box.
TEST(PanelImages, AThumbnailOfANarrowStripCostsNoMoreThanOneOfAScreenshot)
{
    const QByteArray normal = bandsPng({1290, 2796});
    QList<qint64> bounds;
    for (const int scale : kScales) {
        const qint64 normalPeak = peakKilobytes([&] { panelimages::thumbnail(normal, kThumbnail * scale); });
        // Resident memory moves by whole pages and allocator arenas: a few megabytes are noise.
        bounds << 2 * std::max<qint64>(normalPeak, 8 * 1024);
    }
    for (const QSize strip : kStrips) {
        const QByteArray png = bandsPng(strip);
        for (qsizetype i = 0; i < bounds.size(); ++i) {
            const QSize box = kThumbnail * kScales[i];
            const std::string name =
                QStringLiteral("%1x%2 at %3").arg(strip.width()).arg(strip.height()).arg(kScales[i]).toStdString();
            QImage thumb;
            const qint64 peak = peakKilobytes([&] { thumb = panelimages::thumbnail(png, box); });
            ASSERT_LE(peak, bounds[i]) << name << ": " << peak << " KB";
            ASSERT_EQ(thumb.size(), box) << name;
            EXPECT_EQ(thumb.pixelColor(box.width() / 2, box.height() / 2), kBands[1]) << name;
        }
    }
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
