#include "previews/PanelImages.h"
#include "previews/ScreenshotImport.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <libheif/heif.h>

namespace {

// A HEIC of the given size: the top half red, the bottom half blue. Empty when no HEVC encoder is installed.
QByteArray heicBytes(int width, int height)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
        heif_image* image = nullptr;
        heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* px = plane + y * stride + x * 3;
                px[0] = y < height / 2 ? 220 : 20;
                px[1] = 20;
                px[2] = y < height / 2 ? 20 : 220;
            }
        }
        heif_encoder_set_lossy_quality(encoder, 90);
        if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
            heif_writer writer{};
            writer.writer_api_version = 1;
            writer.write = [](heif_context*, const void* data, size_t size, void* out) {
                static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
            };
            heif_context_write(context, &writer, &bytes);
        }
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return bytes;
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
    const QByteArray green = pngOf(QColor(10, 200, 30));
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
