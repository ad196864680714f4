#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The one screenshot decoder for painting, thumbnails and import: Qt's readers for PNG and JPEG, libheif for
// HEIC. Each content is decoded once and kept by its hash, so a repaint never decodes. Safe on any thread; the
// windows decode on workers and paint what is kept.
namespace panelimages {

// No screenshot needs more; a decoded image this large is a quarter of a gigabyte. Checked against the size in
// the file's header, before any pixel is decoded.
inline constexpr qint64 kMaxPixels = qint64(64) * 1000 * 1000;

// Whether an image of this size is refused, and the text that says so where the screenshot would be drawn.
bool refuses(QSize size);
QString refusalText(QSize size);

// The decoded image, or a null image when the bytes do not decode or their header names more than kMaxPixels.
QImage decoded(const QByteArray& bytes);
// What decoded() would return when it is already kept, without decoding; none when it is not.
std::optional<QImage> kept(const QByteArray& bytes);
// The decoded image scaled to fill `size` (pixels) and cropped to it from the centre, kept like the image: a
// gallery shown again scales nothing. Null when the bytes do not decode. Decodes no more pixels than the
// thumbnail needs unless the full-size image is kept already.
QImage thumbnail(const QByteArray& bytes, QSize size);
// What thumbnail() would return when it is kept for these very bytes, without hashing or decoding them (a window
// asks on every paint); none when it is not kept or the bytes are not the buffer it was made from.
std::optional<QImage> keptThumbnail(const QByteArray& bytes, QSize size);
// How many times bytes were decoded since the program started (each content once while it stays cached).
quint64 decodeCount();

} // namespace panelimages
