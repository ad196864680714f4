#pragma once

#include <QImage>
#include <QSize>

// `image` aspect-filled into a box of `box` pixels: the shorter side fills it and the longer one is cut from the
// centre, never letter-boxed. Only the part of the image the box shows is scaled, so however narrow the image (an
// icon is a download) nothing larger than the box is made. Null for a null image or an empty box.
QImage iconFilled(const QImage& image, QSize box);
