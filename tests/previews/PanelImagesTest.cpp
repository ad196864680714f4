#include "previews/PanelImages.h"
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

} // namespace
