#pragma once

#include "model/records/PreviewFontOption.h"
#include "model/records/PreviewLayout.h"

#include <QColor>
#include <QImage>
#include <QString>

class PreviewSlot;

// What the painter reads of a panel, copied on the main thread so that painting can run on a worker without
// touching the record. The screenshot is already decoded (once per content, see PanelImages).
struct PanelValues {
    QColor background;
    QColor caption;
    PreviewLayout layout = PreviewLayout::headlineTop;
    PreviewFontOption font = PreviewFontOption::system;
    QString headline;
    QString subheadline;
    QImage screenshot;      // null: the placeholder screen
    QByteArray screenshotBytes;  // what `screenshot` is decoded from; shared with the panel, not copied
    QString screenNote;     // why a screenshot set on the panel is not drawn, said on the placeholder screen
    bool screenshotRead = false;  // the bytes went through the decoder (a null screenshot then did not decode)
    double screenAspect = 1290.0 / 2796.0;
    double phoneOffsetX = 0;
    double phoneOffsetY = 0;
    double phoneScale = 1.0;
    double headlineOffsetX = 0;
    double headlineOffsetY = 0;
    double headlineScale = 1.0;

    // Reads the panel with the fallbacks for colours, layout, font and aspect, and decodes the screenshot;
    // main thread only.
    static PanelValues of(const PreviewSlot& slot);
    // The same without decoding: the screenshot is set only when it is already decoded and kept, so a window
    // never waits for a decoder. Main thread only.
    static PanelValues read(const PreviewSlot& slot);
    // Whether the screenshot still has to be decoded (decode() does it, on any thread).
    bool needsDecode() const { return !screenshotRead && !screenshotBytes.isEmpty() && screenNote.isEmpty(); }
    void decode();
};
