#pragma once

#include "previews/PanelLayout.h"
#include "previews/PanelValues.h"

#include <QImage>
#include <QSize>

class QPainter;

// The one paint function of a panel: the live canvas and the exporter both draw through it, so the preview is
// what the PNG holds. Safe on a worker once the faces and the symbol font are registered (prepare()).
namespace panelpainter {

// Registers the caption faces and the symbol font; call on the main thread before painting on a worker.
void prepare();
// Paints the panel into the painter's 0,0 … W × H rectangle (the painter's device is clipped to it).
void paint(QPainter& painter, const PanelGeometry& geometry, const PanelValues& values);
// A W × H image of the panel (72 dpi, so a point of the layout is a pixel).
QImage render(const PanelValues& values, QSize size);
// The same image for a panel painted once (an export): its screen and caption are drawn straight onto it and
// never kept, however often the same panel was painted before; the shadows of a device are still shared.
QImage renderOnce(const PanelValues& values, QSize size);

} // namespace panelpainter
