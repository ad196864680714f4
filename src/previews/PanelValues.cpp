#include "previews/PanelValues.h"

#include "model/records/PreviewSlot.h"
#include "previews/PanelColor.h"
#include "previews/PanelImages.h"

PanelValues PanelValues::of(const PreviewSlot& slot)
{
    PanelValues v;
    v.background = panelcolor::colorFromHex(slot.backgroundHex()).value_or(QColor::fromRgbF(0.29f, 0.36f, 0.54f));
    v.caption = panelcolor::colorFromHex(slot.textColorHex()).value_or(QColor(Qt::white));
    v.layout = previewlayout::ofStored(slot.layoutRaw());
    v.font = previewfontoption::ofStored(slot.fontName());
    v.headline = slot.headline();
    v.subheadline = slot.subheadline();
    if (slot.hasSourceImage()) {
        const std::optional<QByteArray> bytes = slot.sourceImageData();
        if (bytes)
            v.screenshot = panelimages::decoded(*bytes);
    }
    if (slot.sourceWidth() > 0 && slot.sourceHeight() > 0)
        v.screenAspect = double(slot.sourceWidth()) / double(slot.sourceHeight());
    v.phoneOffsetX = slot.phoneOffsetX();
    v.phoneOffsetY = slot.phoneOffsetY();
    v.phoneScale = slot.phoneScale();
    v.headlineOffsetX = slot.headlineOffsetX();
    v.headlineOffsetY = slot.headlineOffsetY();
    v.headlineScale = slot.headlineScale();
    return v;
}
