/*
 * Checks how drags and pinches on a panel's device and caption become stored offsets and scales.
 * Each change is written to the slot at once, but the time stamp and the callback wait for the end
 * of the gesture. Drag distances and magnifications count from the start of their gesture, not
 * from the previous step.
 */
#include "model/records/PreviewSlot.h"
#include "previews/PanelGestures.h"

#include <gtest/gtest.h>

namespace {

using Element = PanelGestures::Element;
// About 340 by 737: the sides differ, so an offset divided by the wrong one shows.
const QSizeF kCanvas(340, 340 * 2796.0 / 1290.0);

struct Fixture {
    PreviewSlot slot{QStringLiteral("app"), QStringLiteral("en-US"), 0};
    int changes = 0;
    // A time long past, so that any real stamp is later.
    QDateTime stamped = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

    Fixture() { slot.setUpdatedAt(stamped); }
};

TEST(PanelGestures, DragMovesByFractionsOfTheCanvasClampedAndReportsOnceOnRelease)
{
    Fixture f;
    PanelGestures gestures(true, [&] { ++f.changes; });
    gestures.dragChanged(f.slot, Element::device, {100, 0}, kCanvas);
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetX(), 100 / 340.0);
    // Replaces the first step instead of adding to it. Across, 200 / 340 is about 0.59 and is
    // clamped to 0.45; up, 34 of 737 is within range.
    gestures.dragChanged(f.slot, Element::device, {200, -34}, kCanvas);
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetX(), 0.45);
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetY(), -34 / kCanvas.height());
    EXPECT_EQ(f.changes, 0);
    EXPECT_EQ(f.slot.updatedAt(), f.stamped);
    gestures.dragEnded(f.slot, Element::device);
    EXPECT_EQ(f.changes, 1);
    EXPECT_GT(f.slot.updatedAt(), f.stamped);
    EXPECT_DOUBLE_EQ(f.slot.headlineOffsetX(), 0);
}

TEST(PanelGestures, PinchMultipliesTheScaleAtItsStartWithinEachElementsRange)
{
    struct Case {
        Element element;
        double start;
        double magnification;
        double stored;
    };
    const Case cases[] = {
        {Element::caption, 1.0, 3.0, 1.6},
        {Element::device, 1.0, 0.1, 0.5},
        {Element::caption, 1.0, 0.1, 0.6},
        {Element::device, 1.2, 1.1, 1.32},
        // A stored value outside the range is the base; the pinch rewrites it clamped.
        {Element::device, 2.0, 1.0, 1.5},
    };
    for (const Case& c : cases) {
        Fixture f;
        PanelGestures gestures(true, [&] { ++f.changes; });
        f.slot.setPhoneScale(c.start);
        f.slot.setHeadlineScale(c.start);
        // An earlier step that must leave no trace: a start of 1.2 with a final 1.1 gives 1.32,
        // where multiplying step by step would give 1.188.
        gestures.pinchChanged(f.slot, c.element, 0.9);
        gestures.pinchChanged(f.slot, c.element, c.magnification);
        const double got = c.element == Element::device ? f.slot.phoneScale() : f.slot.headlineScale();
        EXPECT_NEAR(got, c.stored, 1e-12) << c.start << " x " << c.magnification;
        gestures.pinchEnded(f.slot, c.element);
        EXPECT_EQ(f.changes, 1);
    }
}

TEST(PanelGestures, AnEndWithoutAChangeAndAStillCanvasDoNothing)
{
    Fixture f;
    PanelGestures live(true, [&] { ++f.changes; });
    live.dragEnded(f.slot, Element::caption);
    live.pinchEnded(f.slot, Element::device);
    EXPECT_EQ(f.changes, 0);
    EXPECT_EQ(f.slot.updatedAt(), f.stamped);

    // With false the canvas is still: changes are ignored, so the ends have nothing to report.
    PanelGestures still(false, [&] { ++f.changes; });
    still.dragChanged(f.slot, Element::device, {50, 50}, kCanvas);
    still.pinchChanged(f.slot, Element::caption, 1.5);
    still.dragEnded(f.slot, Element::device);
    still.pinchEnded(f.slot, Element::caption);
    EXPECT_EQ(f.changes, 0);
    EXPECT_DOUBLE_EQ(f.slot.phoneOffsetX(), 0);
    EXPECT_DOUBLE_EQ(f.slot.headlineScale(), 1.0);
    EXPECT_EQ(f.slot.updatedAt(), f.stamped);
}

TEST(PanelGestures, DragAndPinchTogetherEndSeparately)
{
    Fixture f;
    PanelGestures gestures(true, [&] { ++f.changes; });
    gestures.dragChanged(f.slot, Element::caption, {10, 10}, kCanvas);
    gestures.pinchChanged(f.slot, Element::caption, 1.2);
    gestures.pinchEnded(f.slot, Element::caption);
    EXPECT_EQ(f.changes, 1);
    gestures.dragChanged(f.slot, Element::caption, {20, 10}, kCanvas);
    // The drag goes on from its own start after the pinch has ended. Had that end reset it, 20
    // would be added to the 10 already stored and give 30 / 340.
    EXPECT_DOUBLE_EQ(f.slot.headlineOffsetX(), 20 / 340.0);
    gestures.dragEnded(f.slot, Element::caption);
    EXPECT_EQ(f.changes, 2);
}

} // namespace
