#pragma once

#include "previews/PanelValues.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One caption line set (headline or subheadline) after fitting: the font at the size that fits the block width
// in the allowed lines, and the height it keeps.
struct FittedText {
    QString text;
    QFont font;
    double nominalSize = 0;   // pixels before fitting
    double fitScale = 1.0;    // the search's result, between the minimum and 1
    double width = 0;         // the block width the lines wrap in
    double height = 0;
    int maxLines = 1;
    QColor colour;
};

// Where everything of a panel goes at W × H pixels, one pure step that the canvas and the exporter share. The
// device is described unscaled around its own centre; the painter scales it by deviceScale there.
struct PanelGeometry {
    QSizeF canvas;
    // Device mockup, unscaled.
    double deviceWidth = 0;   // D
    double deviceHeight = 0;  // E
    double bezel = 0;
    double bodyRadius = 0;
    QSizeF screen;
    double screenRadius = 0;
    double shadowBlur = 0;
    double shadowDrop = 0;
    double deviceScale = 1.0; // clamped, times 0.88 in the centred layout
    QPointF deviceCentre;     // after shift and offset
    // Caption block, unscaled; it scales by captionScale about captionAnchor, then moves by captionOffset.
    double captionWidth = 0;
    double captionTop = 0;    // the texts' top edge
    double lineSpacing = 0;   // between headline and subheadline
    double tracking = 0;
    FittedText headline;
    bool hasSubheadline = false;
    FittedText subheadline;
    double captionScale = 1.0;
    QPointF captionAnchor;
    QPointF captionOffset;
    bool captionInFront = false;

    // The device's outline on the canvas, scaled and moved.
    QRectF deviceRect() const;
    // The caption block's outline on the canvas, scaled and moved.
    QRectF captionRect() const;
};

namespace panellayout {

// Every drawn length is a fixed fraction of W and H, so a panel looks the same at 340 points and at full size.
PanelGeometry layout(const PanelValues& values, QSizeF canvas);

// Fits `text` into `width` in at most `maxLines` lines by searching the largest scale in minScale … 1.
FittedText fitText(const QString& text, const QFont& font, double pixelSize, double width, int maxLines,
                   double minScale);

// The 72-dpi device every caption is laid out and painted on, so one font point is one pixel.
QPaintDevice* layoutDevice();

} // namespace panellayout
