#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cstdlib>
#include <utility>

namespace testsupport {

// The first and last rows, in `into`'s coordinates, where `widget` as drawn now (laid out) differs from its most common
// colour (its background) by more than a faint tint: where its letters or its symbol stand. {-1, -1} in
// `widget`'s own rows when it draws nothing.
inline std::pair<int, int> inkRows(QWidget* widget, QWidget* into)
{
    // Lays out what changed since the last turn of the event loop, as a screen would before drawing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const auto differs = [background](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
                   + std::abs(qBlue(pixel) - qBlue(background))
               > 96;
    };
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (differs(image.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    if (first < 0)
        return {-1, -1};
    const qreal ratio = image.devicePixelRatio();
    const int top = widget->mapTo(into, QPoint(0, 0)).y();
    return {top + int(first / ratio), top + int(last / ratio)};
}

} // namespace testsupport
