/*
 * Sends mouse and pinch events to a PanelCanvas and reads the result from the PreviewSlot behind
 * it, then checks the painted pixels for each layout. CanvasFixture ties the two together:
 * gestures write straight into its slot, and geometry() works out from the slot's current values
 * where the caption and the device lie. `changed` comes once at the end of a gesture, while the
 * slot already follows the pointer during a drag.
 */
#include "model/records/PreviewSlot.h"
#include "previews/PanelLayout.h"
#include "previews/views/PanelCanvas.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

namespace {

// 340 × 2796 / 1290 = 736.9, so the preview is 340 by 737 pixels.
const QSize kPreview(340, qRound(340 * 2796.0 / 1290.0));

struct CanvasFixture {
    // Declared before the canvas so that it is destroyed after it, as the canvas works on this
    // slot.
    PreviewSlot slot{QStringLiteral("app"), QStringLiteral("en-US"), 0};
    std::unique_ptr<PanelCanvas> canvas;

    explicit CanvasFixture(bool interactive, PreviewLayout layout = PreviewLayout::headlineTop)
    {
        slot.setLayoutRaw(previewlayout::rawValue(layout));
        slot.setHeadline(QStringLiteral("Track your habits"));
        slot.setSubheadline(QStringLiteral("Every day, at a glance"));
        canvas = std::make_unique<PanelCanvas>(slot, interactive);
        canvas->resize(kPreview);
        canvas->show();
    }

    // Worked out anew on each call, as a gesture may have moved or scaled things. It uses the size
    // the canvas was given, so its points can be used as positions in the widget.
    PanelGeometry geometry() const { return panellayout::layout(PanelValues::of(slot), QSizeF(kPreview)); }

    void pinch(QPointF at, double magnification)
    {
        auto send = [&](Qt::NativeGestureType type, double value) {
            QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, at, value, {});
            QCoreApplication::sendEvent(canvas.get(), &e);
        };
        send(Qt::BeginNativeGesture, 0);
        send(Qt::ZoomNativeGesture, 0.2);
        // Zoom events carry increments that multiply up as 1 + value. The first step makes 1.2 and
        // this one supplies the rest: for 3.0 it is 3 / 1.2 - 1 = 1.5, and 1.2 × 2.5 = 3.
        send(Qt::ZoomNativeGesture, magnification / 1.2 - 1.0);
        send(Qt::EndNativeGesture, 0);
    }
};

TEST(PanelCanvas, DraggingTheDeviceMovesItClampedAndReportsOnceOnRelease)
{
    CanvasFixture f(true);
    QSignalSpy changed(f.canvas.get(), &PanelCanvas::changed);
    const QPoint start(170, 600);
    // Guards the fixed start point: if the layout moved the device away from it, the drag would
    // grab something else.
    ASSERT_TRUE(f.geometry().deviceRect().contains(start));
    QTest::mousePress(f.canvas.get(), Qt::LeftButton, {}, start);
    QTest::mouseMove(f.canvas.get(), start + QPoint(100, 0));
    // Offsets are fractions of the canvas size, so 100 of 340 pixels is about 0.294.
    EXPECT_NEAR(f.slot.phoneOffsetX(), 100 / 340.0, 1e-12);
    QTest::mouseMove(f.canvas.get(), start + QPoint(200, 0));
    // 200 pixels would be 0.588, which is clamped to 0.45.
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetX(), 0.45);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseRelease(f.canvas.get(), Qt::LeftButton, {}, start + QPoint(200, 0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(f.slot.headlineOffsetX(), 0);
}

TEST(PanelCanvas, ACaptionWobbleBelowItsThresholdIsAClick)
{
    CanvasFixture f(true);
    QSignalSpy changed(f.canvas.get(), &PanelCanvas::changed);
    const QPoint start = f.geometry().captionRect().center().toPoint();
    QTest::mousePress(f.canvas.get(), Qt::LeftButton, {}, start);
    // Four pixels are too few to start a drag, so neither the offset nor the signal may react.
    QTest::mouseMove(f.canvas.get(), start + QPoint(4, 0));
    QTest::mouseRelease(f.canvas.get(), Qt::LeftButton, {}, start + QPoint(4, 0));
    EXPECT_DOUBLE_EQ(f.slot.headlineOffsetX(), 0);
    EXPECT_EQ(changed.count(), 0);
    QTest::mousePress(f.canvas.get(), Qt::LeftButton, {}, start);
    QTest::mouseMove(f.canvas.get(), start + QPoint(0, 34));
    QTest::mouseRelease(f.canvas.get(), Qt::LeftButton, {}, start + QPoint(0, 34));
    // Once the threshold is passed the full distance counts, with nothing taken off for it: 34 /
    // 737, about 0.046.
    EXPECT_NEAR(f.slot.headlineOffsetY(), 34.0 / kPreview.height(), 1e-12);
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetY(), 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST(PanelCanvas, PinchingScalesTheElementUnderThePointerWithinItsRange)
{
    CanvasFixture f(true);
    QSignalSpy changed(f.canvas.get(), &PanelCanvas::changed);
    f.pinch(f.geometry().captionRect().center(), 3.0);
    EXPECT_NEAR(f.slot.headlineScale(), 1.6, 1e-12);
    f.pinch(QPointF(170, 600), 0.1);
    EXPECT_NEAR(f.slot.phoneScale(), 0.5, 1e-12);
    // One report for each pinch, although each is sent as two zoom steps.
    EXPECT_EQ(changed.count(), 2);
}

TEST(PanelCanvas, AStillCanvasIgnoresEveryGesture)
{
    CanvasFixture f(false);
    QSignalSpy changed(f.canvas.get(), &PanelCanvas::changed);
    QTest::mousePress(f.canvas.get(), Qt::LeftButton, {}, QPoint(170, 600));
    // On an interactive canvas these 130 pixels would move the device by 0.38, well within its
    // range, so the zero below is not due to clamping.
    QTest::mouseMove(f.canvas.get(), QPoint(300, 600));
    QTest::mouseRelease(f.canvas.get(), Qt::LeftButton, {}, QPoint(300, 600));
    f.pinch(QPointF(170, 600), 1.4);
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetX(), 0);
    EXPECT_DOUBLE_EQ(f.slot.phoneScale(), 1.0);
    EXPECT_EQ(changed.count(), 0);
}

TEST(PanelCanvas, ShowsEachLayoutAtThePreviewWidth)
{
    // What the canvas draws where its own layout puts things: the background, the bezel and the screenshot
    // (decoded on a worker, so it arrives after the first paint).
    const QColor background(0x20, 0x30, 0x40), shot(0xe0, 0x70, 0x20);
    QImage screenshot(129, 279, QImage::Format_RGB32);
    // One flat colour, so it doesn't matter which part of the screenshot lands under the sampled
    // pixel.
    screenshot.fill(shot);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    screenshot.save(&buffer, "PNG");
    for (PreviewLayout layout : previewlayout::allCases()) {
        CanvasFixture f(true, layout);
        f.slot.setBackgroundHex(background.name());
        f.slot.setSourceImageData(png);
        f.slot.setSourceWidth(129);
        f.slot.setSourceHeight(279);
        // The slot was changed directly after the canvas had been built and shown, so a repaint is
        // asked for.
        f.canvas->update();
        const PanelGeometry g = f.geometry();
        const QPoint centre = g.deviceCentre.toPoint();
        const QRectF device = g.deviceRect();
        QImage grabbed;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            // Each try grabs the canvas afresh, and the last grab is kept for the checks below.
            grabbed = f.canvas->grab().toImage();
            return grabbed.pixelColor(centre) == shot;
        })) << previewlayout::rawValue(layout).toStdString() << " " << grabbed.pixelColor(centre).name().toStdString();
        EXPECT_EQ(grabbed.size(), kPreview);
        // Sampled 2 pixels from the left edge at mid-height, where each layout has to leave the
        // background bare. The three channels may differ by 2 in total.
        const QColor edge = grabbed.pixelColor(2, kPreview.height() / 2);
        EXPECT_LE(std::abs(edge.blue() - background.blue()) + std::abs(edge.red() - background.red())
                      + std::abs(edge.green() - background.green()),
                  2)
            << edge.name().toStdString();
        // The bezel grows with the device. Sampling half its width in from the left edge hits its
        // middle: a device 200 wide at scale 1 has a 4.4 pixel bezel and is sampled 2.2 pixels in.
        const double bezel = 0.022 * g.deviceWidth * g.deviceScale;
        EXPECT_EQ(grabbed.pixelColor(QPointF(device.left() + bezel / 2, centre.y()).toPoint()), QColor(Qt::black));
        testsupport::shoot(f.canvas.get(), QStringLiteral("panel-canvas-%1.png").arg(previewlayout::rawValue(layout)));
    }
}

} // namespace
