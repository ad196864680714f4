/*
 * Copies a panel record into plain values that can be painted away from the main thread. read()
 * fills everything without starting a decoder, decode() later completes the screenshot from the
 * copied bytes, and of() does both in turn. The bytes, the note and the read flag together tell
 * decode() whether work is left.
 */
#include "previews/PanelValues.h"

#include "model/records/PreviewSlot.h"
#include "previews/PanelColor.h"
#include "previews/PanelImages.h"

PanelValues PanelValues::read(const PreviewSlot& slot)
{
    PanelValues v;
    v.background = panelcolor::colorFromHex(slot.backgroundHex()).value_or(QColor::fromRgbF(0.29f, 0.36f, 0.54f));
    v.caption = panelcolor::colorFromHex(slot.textColorHex()).value_or(QColor(Qt::white));
    v.layout = previewlayout::ofStored(slot.layoutRaw());
    v.font = previewfontoption::ofStored(slot.fontName());
    v.headline = slot.headline();
    v.subheadline = slot.subheadline();
    const QSize stored(slot.sourceWidth(), slot.sourceHeight());
    if (slot.hasSourceImage()) {
        // A screenshot that is set but not drawn says why; only a panel without one shows the bare placeholder.
        const std::optional<QByteArray> bytes = slot.sourceImageData();
        if (!bytes || bytes->isEmpty()) {
            v.screenNote = panelimages::failureText(panelimages::Failure::noData);
        } else {
            // Set even when the size is refused: the note set below then makes needsDecode()
            // false, so decode() does not try.
            v.screenshotBytes = *bytes;
            // The size read from the header at import says whether the decoder would refuse it.
            if (panelimages::refuses(stored))
                v.screenNote = panelimages::refusalText(stored);
            else if (const std::optional<panelimages::Decoded> kept = panelimages::kept(*bytes)) {
                v.screenshot = kept->image;
                v.screenNote = kept->failureText();
                // Set even if the kept image is null, so a failed decode is not tried again.
                v.screenshotRead = true;
            }
        }
    }
    // Guards the division; otherwise the default of about 0.461 stays. A 1242 × 2208 screenshot
    // gives 0.5625.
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

void PanelValues::decode()
{
    if (needsDecode()) {
        const panelimages::Decoded decoded = panelimages::decode(screenshotBytes);
        screenshot = decoded.image;
        screenNote = decoded.failureText();
        screenshotRead = true;
    }
}

PanelValues PanelValues::of(const PreviewSlot& slot)
{
    PanelValues v = read(slot);
    v.decode();
    return v;
}
