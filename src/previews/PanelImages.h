#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The one screenshot decoder for painting, thumbnails and import: Qt's readers for PNG and JPEG, libheif for
// HEIC. Each content is decoded once and kept by its hash, so a repaint never decodes. Main thread only.
namespace panelimages {

// The decoded image, or a null image when the bytes do not decode.
QImage decoded(const QByteArray& bytes);
// The decoded image scaled to fill `size` (pixels) and cropped to it from the centre, kept like the image: a
// gallery shown again scales nothing. Null when the bytes do not decode.
QImage thumbnail(const QByteArray& bytes, QSize size);
// How many times bytes were decoded since the program started (each content once while it stays cached).
quint64 decodeCount();

} // namespace panelimages
