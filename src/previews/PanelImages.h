#pragma once

#include <QByteArray>
#include <QImage>

// The one screenshot decoder for painting, thumbnails and import: Qt's readers for PNG and JPEG, libheif for
// HEIC. Each content is decoded once and kept by its hash, so a repaint never decodes. Main thread only.
namespace panelimages {

// The decoded image, or a null image when the bytes do not decode.
QImage decoded(const QByteArray& bytes);

} // namespace panelimages
