#include "previews/ScreenshotImport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <libheif/heif.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace screenshotimport {

namespace {

// Qt has no HEIF reader; libheif reads the primary image's size from the header without decoding it.
std::optional<QSize> heifSize(const QByteArray& bytes)
{
    if (bytes.size() <= 12 || bytes.mid(4, 4) != "ftyp")
        return std::nullopt;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    std::optional<QSize> size;
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code
            == heif_error_Ok
        && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const int width = heif_image_handle_get_width(handle);
        const int height = heif_image_handle_get_height(handle);
        if (width > 0 && height > 0)
            size = QSize(width, height);
    }
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return size;
}

} // namespace

bool acceptsFileName(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == u"png" || extension == u"jpg" || extension == u"jpeg" || extension == u"heic";
}

std::optional<QSize> pixelSize(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The header's size is the stored pixels; a reader that cannot tell decodes the image to find out.
    if (reader.canRead()) {
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty())
            return size;
        // Qt's own allocation bound (a quarter of a gigabyte) keeps this decode within the painter's bound.
        const QImage image = reader.read();
        if (!image.isNull())
            return image.size();
    }
    return heifSize(bytes);
}

std::optional<ReadFile> read(const QString& path, Skip* skipped)
{
    const auto skip = [skipped](Skip why) -> std::optional<ReadFile> {
        if (skipped)
            *skipped = why;
        return std::nullopt;
    };
    if (!acceptsFileName(path))
        return skip(Skip::notTaken);
    // Opened without waiting and asked what it is before a byte is read: opening a FIFO for reading would wait
    // for a writer forever, and the rest of the batch behind it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return skip(Skip::unreadable);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return skip(Skip::notRegularFile);
    }
    if (info.st_size > kMaxFileBytes) {
        ::close(fd);
        return skip(Skip::tooLarge);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return skip(Skip::unreadable);
    }
    // The file may grow after its size was looked at; never more than the bound is read.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return skip(Skip::tooLarge);
    if (file.error() != QFileDevice::NoError)
        return skip(Skip::unreadable);
    const QSize size = pixelSize(bytes).value_or(QSize(0, 0));
    return ReadFile{std::move(bytes), size};
}

} // namespace screenshotimport
