#include "ui/widgets/IconFill.h"

QImage iconFilled(const QImage& image, QSize box)
{
    if (image.isNull() || box.isEmpty())
        return {};
    // The largest part of the image with the box's shape, at least one pixel each way.
    const QSize shown = box.scaled(image.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QRect part(QPoint((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
    const QImage source = part == image.rect() ? image : image.copy(part);
    return source.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
