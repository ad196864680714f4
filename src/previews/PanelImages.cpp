#include "previews/PanelImages.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImageReader>

namespace panelimages {

QImage decoded(const QByteArray& bytes)
{
    // Sized in kilobytes of decoded pixels: a gallery of full-size screenshots stays well under it.
    static QCache<QByteArray, QImage> cache(512 * 1024);
    if (bytes.isEmpty())
        return {};
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    if (const QImage* hit = cache.object(key))
        return *hit;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

} // namespace panelimages
