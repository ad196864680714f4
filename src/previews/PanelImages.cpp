#include "previews/PanelImages.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImageReader>
#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QPainter>

#include <libheif/heif.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include <atomic>
#include <functional>

namespace {

// HEIF files start with an "ftyp" box; Qt has no reader for them, libheif decodes the primary image.
bool looksLikeHeif(const QByteArray& bytes)
{
    return bytes.size() > 12 && bytes.mid(4, 4) == "ftyp";
}

// Averages 8-bit red, green, blue and alpha rows `k` at a time each way into one row of premultiplied pixels, so
// that an image is made `k` times smaller without a full-size copy of it ever existing.
class BlockAverage {
public:
    BlockAverage(int width, int k) : m_width(width), m_k(k), m_sums(size_t((width + k - 1) / k) * 4) {}

    void add(const uchar* row)
    {
        for (int x = 0; x < m_width; ++x, row += 4) {
            quint64* sum = &m_sums[size_t(x / m_k) * 4];
            const quint64 alpha = row[3];
            sum[0] += row[0] * alpha;
            sum[1] += row[1] * alpha;
            sum[2] += row[2] * alpha;
            sum[3] += alpha;
        }
    }
    // Writes the averages of the `rows` rows added since the last call and starts again.
    void take(QRgb* line, int rows)
    {
        const int outWidth = int(m_sums.size() / 4);
        for (int ox = 0; ox < outWidth; ++ox) {
            const quint64 count = quint64(rows) * quint64(std::min(m_k, m_width - ox * m_k));
            const quint64* sum = &m_sums[size_t(ox) * 4];
            line[ox] = qRgba(int(sum[0] / (255 * count)), int(sum[1] / (255 * count)), int(sum[2] / (255 * count)),
                             int(sum[3] / count));
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
    }

private:
    int m_width;
    int m_k;
    std::vector<quint64> m_sums;  // premultiplied red, green, blue and alpha per output pixel
};

// The primary image, `k` times smaller each way when `reduce` says so for its size. libheif decodes only at full
// size; the smaller image is averaged straight from its planes, so no second full-size image is made.
panelimages::Decoded decodeHeif(const QByteArray& bytes, const std::function<int(QSize)>& reduce)
{
    using panelimages::Failure;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    panelimages::Decoded result{{}, Failure::damaged, {}};
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code
            == heif_error_Ok
        && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        // The header's size is checked before decoding, as for the other formats.
        const QSize named(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        if (panelimages::refuses(named)) {
            result = {{}, Failure::refused, named};
        } else if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
                   == heif_error_Ok) {
            int stride = 0;
            const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            const int width = heif_image_get_width(image, heif_channel_interleaved);
            const int height = heif_image_get_height(image, heif_channel_interleaved);
            if (plane && width > 0 && height > 0) {
                const int k = reduce(QSize(width, height));
                // Opaque pixels read the same premultiplied or not, and the smooth scaler takes them as they are.
                // With alpha it would first make a premultiplied copy at full size; the blocks are averaged
                // premultiplied instead, row by row.
                const bool opaque = !heif_image_handle_has_alpha_channel(handle);
                const QImage planes(plane, width, height, stride,
                                    opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888);
                if (k > 1 && opaque) {
                    result.image = planes.scaled((width + k - 1) / k, (height + k - 1) / k, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
                } else if (k > 1) {
                    QImage out((width + k - 1) / k, (height + k - 1) / k, QImage::Format_ARGB32_Premultiplied);
                    if (!out.isNull()) {
                        BlockAverage average(width, k);
                        for (int oy = 0; oy < out.height(); ++oy) {
                            const int rows = std::min(k, height - oy * k);
                            for (int r = 0; r < rows; ++r)
                                average.add(plane + qsizetype(oy * k + r) * stride);
                            average.take(reinterpret_cast<QRgb*>(out.scanLine(oy)), rows);
                        }
                        result.image = std::move(out);
                    }
                } else {
                    result.image = planes.copy();
                }
                if (!result.image.isNull())
                    result.failure = Failure::none;
            }
        }
    }
    if (image)
        heif_image_release(image);
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return result;
}

// The widest a screen is ever drawn: an iPad 13 panel (2064 pixels) at the largest device scale, 0.84 of the
// width less two bezels of 0.022 of that, times 1.5.
constexpr double kLargestScreenWidth = 2064 * 0.84 * (1 - 2 * 0.022) * 1.5;

// The whole factor by which an image of `size` can be decoded smaller and still cover the largest screen it is
// ever drawn in (aspect-filled, in a device of at most 1:4): 1 for every real screenshot.
int reduction(QSize size)
{
    if (size.isEmpty())
        return 1;
    const double aspect = std::clamp(double(size.width()) / size.height(), 0.25, 4.0);
    const double needed = std::max(kLargestScreenWidth / size.width(), kLargestScreenWidth / aspect / size.height());
    return needed >= 0.5 ? 1 : int(std::floor(1 / needed));
}

struct PngInput {
    const QByteArray* bytes;
    size_t offset;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (input->offset + length > size_t(input->bytes->size()))
        png_error(png, "truncated");
    std::memcpy(out, input->bytes->constData() + input->offset, length);
    input->offset += length;
}

// Rows and sums live on the heap, untouched by the jump back from a libpng error.
struct PngWork {
    std::vector<uchar> row;
    std::optional<BlockAverage> average;
    QImage out;
};

// Decodes a PNG `k` times smaller each way, averaging each k × k block as its rows arrive, so the full-size image
// never exists: a 5000 × 5000 file takes a quarter of its decoded size. Null for an interlaced or damaged file.
QImage decodePngReduced(const QByteArray& bytes, int k)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    PngInput input{&bytes, 0};
    const auto work = std::make_unique<PngWork>();
    png_set_read_fn(png, &input, &readPngBytes);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || width == 0 || height == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    // Every kind of PNG as 8-bit red, green, blue, alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const int w = int(width), h = int(height);
    const int ow = (w + k - 1) / k, oh = (h + k - 1) / k;
    work->row.resize(png_get_rowbytes(png, info));
    work->average.emplace(w, k);
    work->out = QImage(ow, oh, QImage::Format_ARGB32_Premultiplied);
    if (work->out.isNull() || work->row.size() < size_t(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    for (int oy = 0; oy < oh; ++oy) {
        const int rows = std::min(k, h - oy * k);
        for (int r = 0; r < rows; ++r) {
            png_read_row(png, work->row.data(), nullptr);
            work->average->add(work->row.data());
        }
        work->average->take(reinterpret_cast<QRgb*>(work->out.scanLine(oy)), rows);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(work->out);
}

} // namespace

namespace panelimages {

namespace {

std::atomic<quint64> g_decodes = 0;
// Guards the memo and the caches; decoding and scaling run outside it.
QMutex g_mutex;

// The content key of bytes, without hashing them again while they are the very buffer hashed last time: the
// memo holds a reference to each buffer it remembers, so a buffer it names cannot be freed and reused by other
// content. A repaint of a panel (every step of a drag) then costs no pass over its megabytes.
struct Seen {
    QByteArray bytes;
    QByteArray key;
};

QList<Seen>& memo()
{
    static QList<Seen> remembered;
    return remembered;
}

QByteArray contentKey(const QByteArray& bytes)
{
    constexpr qsizetype kRemembered = 128;
    // Bytes over memory the array does not own (fromRawData) may change under the same address: hashed each time.
    if (!const_cast<QByteArray&>(bytes).data_ptr().d_ptr())
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    {
        const QMutexLocker lock(&g_mutex);
        for (const Seen& seen : std::as_const(memo())) {
            if (seen.bytes.constData() == bytes.constData() && seen.bytes.size() == bytes.size())
                return seen.key;
        }
    }
    QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const QMutexLocker lock(&g_mutex);
    memo().prepend({bytes, key});
    if (memo().size() > kRemembered)
        memo().removeLast();
    return key;
}

// The key contentKey() gave these very bytes before, without hashing them; none when they are not remembered.
std::optional<QByteArray> rememberedKey(const QByteArray& bytes)
{
    if (!const_cast<QByteArray&>(bytes).data_ptr().d_ptr())
        return std::nullopt;
    const QMutexLocker lock(&g_mutex);
    for (const Seen& seen : std::as_const(memo())) {
        if (seen.bytes.constData() == bytes.constData() && seen.bytes.size() == bytes.size())
            return seen.key;
    }
    return std::nullopt;
}

QByteArray sizedKey(const QByteArray& key, QSize size)
{
    return key + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

QCache<QByteArray, QImage>& thumbnailCache()
{
    static QCache<QByteArray, QImage> cache(16 * 1024);  // kilobytes
    return cache;
}

QCache<QByteArray, Decoded>& decodedCache()
{
    // Sized in kilobytes of decoded pixels: a gallery of full-size screenshots stays well under it.
    static QCache<QByteArray, Decoded> cache(512 * 1024);
    return cache;
}

// The whole factor by which an image of `size` can be decoded smaller and still fill `cover` at twice its
// pixels, so the smooth scale to a thumbnail still averages what it drops.
int reductionToCover(QSize size, QSize cover)
{
    if (size.isEmpty() || cover.isEmpty())
        return 1;
    const double needed = 2 * std::max(double(cover.width()) / size.width(), double(cover.height()) / size.height());
    return needed >= 0.5 ? 1 : int(std::floor(1 / needed));
}

// The image decoded at the size the largest screen needs, or, given `cover`, at the size a thumbnail of that
// size needs: a thumbnail never makes the full-size image.
Decoded read(const QByteArray& bytes, QSize cover = {})
{
    if (bytes.isEmpty())
        return {{}, Failure::noData, {}};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The header names the size; an image above the bound is not decoded at all, and one larger than any
    // screen it can be drawn in is decoded at the size that screen needs.
    const bool taken = reader.canRead();
    const QSize size = taken ? reader.size() : QSize();
    if (refuses(size))
        return {{}, Failure::refused, size};
    const auto reduce = [&cover](QSize size) { return cover.isEmpty() ? reduction(size) : reductionToCover(size, cover); };
    const int k = reduce(size);
    QImage image;
    if (k > 1 && reader.format() == "png")
        image = decodePngReduced(bytes, k);
    if (image.isNull()) {
        if (k > 1 && reader.format() == "jpeg")
            reader.setScaledSize(QSize((size.width() + k - 1) / k, (size.height() + k - 1) / k));
        image = reader.read();
    }
    if (image.isNull() && looksLikeHeif(bytes)) {
        Decoded heif = decodeHeif(bytes, reduce);
        if (heif.image.isNull())
            return heif;
        image = std::move(heif.image);
    }
    if (image.isNull())
        return {{}, taken ? Failure::damaged : Failure::notAnImage, {}};
    return {std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied), Failure::none, {}};
}

Decoded decodedWithKey(const QByteArray& bytes, const QByteArray& key)
{
    {
        const QMutexLocker lock(&g_mutex);
        if (const Decoded* hit = decodedCache().object(key))
            return *hit;
    }
    ++g_decodes;
    const Decoded result = read(bytes);
    const QMutexLocker lock(&g_mutex);
    decodedCache().insert(key, new Decoded(result), std::max<qsizetype>(1, result.image.sizeInBytes() / 1024));
    return result;
}

} // namespace

bool refuses(QSize size)
{
    return size.isValid() && qint64(size.width()) * size.height() > kMaxPixels;
}

QString refusalText(QSize size)
{
    return QCoreApplication::translate("PanelImages",
                                       "This image is %1 × %2 pixels, more than the 64 megapixels a screenshot "
                                       "may have, so it is not drawn.")
        .arg(size.width())
        .arg(size.height());
}

QString failureText(Failure failure, QSize size)
{
    switch (failure) {
    case Failure::none:
        break;
    case Failure::noData:
        return QCoreApplication::translate("PanelImages",
                                           "This screenshot has no image data (its file was empty or its stored "
                                           "copy is missing), so it is not drawn.");
    case Failure::refused:
        return refusalText(size);
    case Failure::notAnImage:
        return QCoreApplication::translate("PanelImages",
                                           "This file is not a PNG, JPEG or HEIC image, so it is not drawn.");
    case Failure::damaged:
        return QCoreApplication::translate("PanelImages",
                                           "This image is damaged or incomplete and could not be decoded, so it is "
                                           "not drawn.");
    }
    return {};
}

std::optional<Decoded> kept(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Decoded{{}, Failure::noData, {}};
    const QByteArray key = contentKey(bytes);
    const QMutexLocker lock(&g_mutex);
    if (const Decoded* hit = decodedCache().object(key))
        return *hit;
    return std::nullopt;
}

Decoded decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {{}, Failure::noData, {}};
    return decodedWithKey(bytes, contentKey(bytes));
}

QImage decoded(const QByteArray& bytes)
{
    return decode(bytes).image;
}

std::optional<QImage> keptThumbnail(const QByteArray& bytes, QSize size)
{
    if (bytes.isEmpty() || size.isEmpty())
        return QImage();
    const std::optional<QByteArray> key = rememberedKey(bytes);
    if (!key)
        return std::nullopt;
    const QMutexLocker lock(&g_mutex);
    if (const QImage* hit = thumbnailCache().object(sizedKey(*key, size)))
        return *hit;
    return std::nullopt;
}

Fill fill(QSize size, QSize box, const QRect& visible)
{
    if (size.isEmpty() || box.isEmpty())
        return {};
    const double s = std::max(double(box.width()) / size.width(), double(box.height()) / size.height());
    const QPointF origin((box.width() - size.width() * s) / 2, (box.height() - size.height() * s) / 2);
    const QRect source = QRectF((visible.left() - origin.x()) / s, (visible.top() - origin.y()) / s,
                                visible.width() / s, visible.height() / s)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1)
                             .intersected(QRect(QPoint(), size));
    return {s, origin, source};
}

QImage partOf(const QImage& image, const QRect& source)
{
    // A view of the source rows, not a copy: a full-size screenshot is megabytes.
    return image.depth() == 32 ? QImage(image.constScanLine(source.top()) + source.left() * 4, source.width(),
                                        source.height(), image.bytesPerLine(), image.format())
                               : image.copy(source);
}

// How many pixels an image scaled whole may overhang its box each way.
constexpr int kWholeSlack = 6;

QImage filled(const QImage& image, QSize box, QRect visible)
{
    const QRect whole(QPoint(), box);
    visible = visible.isEmpty() ? whole : visible.intersected(whole);
    if (image.isNull() || visible.isEmpty())
        return {};
    const auto [s, origin, source] = fill(image.size(), box, visible);
    QImage out(visible.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(Qt::transparent);
    if (source.isEmpty())
        return out;
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QSize scaledWhole = image.size().scaled(box, Qt::KeepAspectRatioByExpanding);
    if (visible == whole && scaledWhole.width() <= box.width() + kWholeSlack
        && scaledWhole.height() <= box.height() + kWholeSlack) {
        // All of it shows but for the few pixels the fill cuts off: scaled whole, centred on whole pixels.
        painter.drawImage(QPoint(int(std::floor((box.width() - scaledWhole.width()) / 2.0)),
                                 int(std::floor((box.height() - scaledWhole.height()) / 2.0))),
                          image.scaled(scaledWhole, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return out;
    }
    const QImage part = partOf(image, source);
    const QRectF placed(origin + QPointF(source.topLeft()) * s - QPointF(visible.topLeft()), QSizeF(source.size()) * s);
    if (s < 1) {
        // Made smaller, each pixel averages the source pixels it covers. The scaled copy spans the whole pixels
        // the part touches, the visible part and its margin, so no edge of the box is left uncovered.
        constexpr double kSlack = 1e-6;
        const QRect pixels(QPoint(int(std::floor(placed.left() + kSlack)), int(std::floor(placed.top() + kSlack))),
                           QPoint(int(std::ceil(placed.right() - kSlack)) - 1,
                                  int(std::ceil(placed.bottom() - kSlack)) - 1));
        painter.drawImage(pixels.topLeft(),
                          part.scaled(pixels.size().expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        // Made larger, the painter interpolates each shown pixel straight from the source: no scaled copy at all,
        // which for a strip one pixel wide would be thousands of times the box.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed, part);
    }
    return out;
}

QImage thumbnail(const QByteArray& bytes, QSize size)
{
    if (bytes.isEmpty() || size.isEmpty())
        return {};
    const QByteArray key = contentKey(bytes);
    const QByteArray sized = sizedKey(key, size);
    QCache<QByteArray, QImage>& thumbnails = thumbnailCache();
    {
        const QMutexLocker lock(&g_mutex);
        if (const QImage* hit = thumbnails.object(sized))
            return *hit;
    }
    // The full-size image when it is kept already; otherwise one decoded only as large as the thumbnail needs,
    // and not kept: a gallery of screenshots does not fill the decoder's cache with images it never paints.
    QImage image;
    {
        const QMutexLocker lock(&g_mutex);
        if (const Decoded* hit = decodedCache().object(key))
            image = hit->image;
    }
    if (image.isNull()) {
        ++g_decodes;
        image = read(bytes, size).image;
    }
    const QImage thumb = filled(image, size);
    const QMutexLocker lock(&g_mutex);
    thumbnails.insert(sized, new QImage(thumb), std::max<qsizetype>(1, thumb.sizeInBytes() / 1024));
    return thumb;
}

quint64 decodeCount()
{
    return g_decodes;
}

} // namespace panelimages
