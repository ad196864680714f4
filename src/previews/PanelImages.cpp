#include "previews/PanelImages.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImageReader>
#include <QList>

#include <libheif/heif.h>

namespace {

// HEIF files start with an "ftyp" box; Qt has no reader for them, libheif decodes the primary image.
bool looksLikeHeif(const QByteArray& bytes)
{
    return bytes.size() > 12 && bytes.mid(4, 4) == "ftyp";
}

QImage decodeHeif(const QByteArray& bytes)
{
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    QImage result;
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code
            == heif_error_Ok
        && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok
        && heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
            == heif_error_Ok) {
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        const int width = heif_image_get_width(image, heif_channel_interleaved);
        const int height = heif_image_get_height(image, heif_channel_interleaved);
        if (plane && width > 0 && height > 0)
            result = QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
    }
    if (image)
        heif_image_release(image);
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return result;
}

} // namespace

namespace panelimages {

namespace {

quint64 g_decodes = 0;

// The content key of bytes, without hashing them again while they are the very buffer hashed last time: the
// memo holds a reference to each buffer it remembers, so a buffer it names cannot be freed and reused by other
// content. A repaint of a panel (every step of a drag) then costs no pass over its megabytes.
QByteArray contentKey(const QByteArray& bytes)
{
    struct Seen {
        QByteArray bytes;
        QByteArray key;
    };
    static QList<Seen> memo;
    constexpr qsizetype kRemembered = 128;
    // Bytes over memory the array does not own (fromRawData) may change under the same address: hashed each time.
    if (!const_cast<QByteArray&>(bytes).data_ptr().d_ptr())
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    for (qsizetype i = 0; i < memo.size(); ++i) {
        const Seen& seen = std::as_const(memo)[i];
        if (seen.bytes.constData() == bytes.constData() && seen.bytes.size() == bytes.size())
            return seen.key;
    }
    QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    memo.prepend({bytes, key});
    if (memo.size() > kRemembered)
        memo.removeLast();
    return key;
}

QImage decodedWithKey(const QByteArray& bytes, const QByteArray& key)
{
    // Sized in kilobytes of decoded pixels: a gallery of full-size screenshots stays well under it.
    static QCache<QByteArray, QImage> cache(512 * 1024);
    if (const QImage* hit = cache.object(key))
        return *hit;
    ++g_decodes;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() && looksLikeHeif(bytes))
        image = decodeHeif(bytes);
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

} // namespace

QImage decoded(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return decodedWithKey(bytes, contentKey(bytes));
}

QImage thumbnail(const QByteArray& bytes, QSize size)
{
    static QCache<QByteArray, QImage> thumbnails(16 * 1024);
    if (bytes.isEmpty() || size.isEmpty())
        return {};
    const QByteArray key = contentKey(bytes);
    const QByteArray sizedKey = key + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    if (const QImage* hit = thumbnails.object(sizedKey))
        return *hit;
    const QImage image = decodedWithKey(bytes, key);
    QImage thumb;
    if (!image.isNull()) {
        const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        thumb = scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                            size.height());
    }
    thumbnails.insert(sizedKey, new QImage(thumb), std::max<qsizetype>(1, thumb.sizeInBytes() / 1024));
    return thumb;
}

quint64 decodeCount()
{
    return g_decodes;
}

} // namespace panelimages
