#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace testsupport {

// The image as a PNG file's bytes.
inline QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small square PNG of one colour, as an image server would send it.
inline QByteArray pngBytes(int side = 8, QColor colour = Qt::blue)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return pngOf(image);
}

} // namespace testsupport
