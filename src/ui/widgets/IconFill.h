#pragma once

#include <QImage>
#include <QSize>

// `image` scaled to cover a box of `box` pixels, keeping its proportions: the shorter side spans the box and the
// longer one is cut evenly at both ends, so no edge of the box is left bare. Only the part of the image the box
// shows is scaled, so however narrow the image (an icon is a download) nothing larger than the box is made. Null
// for a null image or an empty box.
QImage iconFilled(const QImage& image, QSize box);
