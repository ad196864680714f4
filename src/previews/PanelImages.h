#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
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

// Why bytes give no image.
enum class Failure {
    none,
    noData,      // no bytes: an empty file, or data gone from the store
    refused,     // the header names more than kMaxPixels
    notAnImage,  // no reader takes the bytes
    damaged,     // a reader takes them, but the image does not decode (cut short, corrupt, out of memory)
};
// The sentence that says why, where the screenshot would be drawn; empty for none. `size` is the size the
// header names (a refusal says it).
QString failureText(Failure failure, QSize size = {});

// A decode: the image, or a null image and why.
struct Decoded {
    QImage image;
    Failure failure = Failure::none;
    QSize size;  // the header's size, when it was refused
    QString failureText() const { return panelimages::failureText(failure, size); }
};

// The bytes decoded, kept by content so that each is decoded once.
Decoded decode(const QByteArray& bytes);
// decode(bytes).image: null when the bytes do not decode or their header names more than kMaxPixels.
QImage decoded(const QByteArray& bytes);
// What decode() would return when it is already kept, without decoding; none when it is not.
std::optional<Decoded> kept(const QByteArray& bytes);
// Where an image of `size` aspect-filled into a box of `box` pixels lands: its scale, where its top-left corner
// falls (in box pixels, outside the box where the fill cuts it off), and the source pixels under `visible` (a
// rectangle of the box), with one more on each side for a filter to read.
struct Fill {
    double scale = 1;
    QPointF origin;
    QRect source;
};
Fill fill(QSize size, QSize box, const QRect& visible);
// The pixels of `image` in `source` (inside it): a view of its rows when it has 32 bits a pixel, else a copy.
QImage partOf(const QImage& image, const QRect& source);
// `image` aspect-filled into a box of `box` pixels and cut to it from the centre, of which the part `visible` (in
// the box's own pixels; the whole box when empty) is made. Only the source pixels under that part are scaled and
// no image larger than it is made, however narrow the source: a 1 × 60000 strip costs a few of its rows. Every
// screenshot scaled for a thumbnail, a preview or an export is scaled here. Transparent where nothing shows.
QImage filled(const QImage& image, QSize box, QRect visible = {});
// The decoded image filled into `size` (pixels), kept like the image: a gallery shown again scales nothing. Null
// when the bytes do not decode. Decodes no more pixels than the thumbnail needs unless the full-size image is
// kept already.
QImage thumbnail(const QByteArray& bytes, QSize size);
// What thumbnail() would return when it is kept for these very bytes, without hashing or decoding them (a window
// asks on every paint); none when it is not kept or the bytes are not the buffer it was made from.
std::optional<QImage> keptThumbnail(const QByteArray& bytes, QSize size);
// How many times bytes were decoded since the program started (each content once while it stays cached).
quint64 decodeCount();

} // namespace panelimages
