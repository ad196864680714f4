/*
 * Checks the numbers a preview panel is laid out with, without painting anything. The tests fill
 * in a PanelValues, pass it with a canvas size to panellayout::layout() and compare fields of the
 * PanelGeometry that comes back; the last test calls fitText() directly. Expected values are
 * derived from fractions of the canvas width and height, so a changed proportion in the layout
 * needs its number changed here too.
 */
#include "previews/PanelLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNear = 0.005;
// The checks below also use this size as plain numbers, 2796 for the height and 645 for half the
// width, so they have to change along with it.
const QSizeF kFull(1290, 2796);

TEST(PanelLayout, WorkedExampleAtTheLargestPhoneSize)
{
    PanelValues values;
    values.headline = QStringLiteral("Plan");
    values.subheadline = QStringLiteral("Every day");
    const PanelGeometry g = panellayout::layout(values, kFull);
    // The device is 0.84 × 1290 = 1083.6 wide. The screen is the device less one bezel on each
    // side, 1083.6 - 2 × 23.8392 = 1035.9216, and its radius is the body radius less one bezel,
    // 124.614 - 23.8392 = 100.7748.
    const struct {
        const char* what;
        double got;
        double want;
    } rows[] = {
        {"device width", g.deviceWidth, 1083.6},
        {"device height", g.deviceHeight, 2348.64},
        {"bezel", g.bezel, 23.8392},
        {"body radius", g.bodyRadius, 124.614},
        {"screen width", g.screen.width(), 1035.9216},
        {"screen height", g.screen.height(), 2300.9616},
        {"screen radius", g.screenRadius, 100.7748},
        {"shadow blur", g.shadowBlur, 32.25},
        {"shadow drop", g.shadowDrop, 27.96},
        {"device top", g.deviceRect().top(), 894.72},
        {"caption width", g.captionRect().width(), 1135.2},
        {"caption top", g.captionRect().top(), 167.76},
        {"headline size", g.headline.nominalSize, 135.45},
        {"subheadline size", g.subheadline.nominalSize, 54.18},
        {"line spacing", g.lineSpacing, 33.552},
        {"tracking", g.tracking, -1.29},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(row.got, row.want, kNear) << row.what;
    // The font keeps letter spacing in 64ths of a pixel.
    EXPECT_NEAR(g.headline.font.letterSpacing(), -1.29, 1.0 / 64);
    EXPECT_DOUBLE_EQ(g.headline.fitScale, 1.0);
    EXPECT_FALSE(g.captionInFront);
}

TEST(PanelLayout, EachLayoutPlacesAndClampsItsElements)
{
    struct Case {
        PreviewLayout layout;
        double phoneScale;
        double headlineScale;
        // The scale after clamping: a phone scale of 2.0 is drawn at 1.5. The overlay layout
        // multiplies by a further 0.88, so 0.2 is raised to 0.5 first and ends at 0.44.
        double deviceScale;
        double captionScale;
        // The device is scaled about its centre, so its top is the centre less half the scaled
        // height: 0.74 - 0.42 × 1.5 = 0.11 in the first case.
        double deviceTopOverH;   // top edge of the drawn device, in units of H
        // The y the caption is scaled about: the canvas's top edge, or its bottom edge in the
        // bottom layout.
        double anchorY;
        bool captionInFront;
    };
    // With a screenshot of the canvas's own shape the device is 0.84 × H tall.
    const Case cases[] = {
        {PreviewLayout::headlineTop, 2.0, 1.0, 1.5, 1.0, 0.32 + 0.42 - 0.42 * 1.5, 0, false},
        {PreviewLayout::headlineBottom, 1.0, 5.0, 1.0, 1.6, -0.02, 2796, true},
        {PreviewLayout::overlayCenter, 1.0, 0.1, 0.88, 0.6, 0.36 + 0.42 - 0.42 * 0.88, 0, true},
        {PreviewLayout::overlayCenter, 0.2, 1.0, 0.44, 1.0, 0.36 + 0.42 - 0.42 * 0.44, 0, true},
    };
    for (const Case& c : cases) {
        PanelValues values;
        values.layout = c.layout;
        values.phoneScale = c.phoneScale;
        values.headlineScale = c.headlineScale;
        const PanelGeometry g = panellayout::layout(values, kFull);
        const QString name = previewlayout::rawValue(c.layout);
        EXPECT_NEAR(g.deviceScale, c.deviceScale, 1e-9) << name.toStdString();
        EXPECT_NEAR(g.captionScale, c.captionScale, 1e-9) << name.toStdString();
        EXPECT_NEAR(g.deviceRect().top() / 2796, c.deviceTopOverH, 1e-6) << name.toStdString();
        EXPECT_NEAR(g.deviceRect().center().x(), 645, 1e-9) << name.toStdString();
        EXPECT_DOUBLE_EQ(g.captionAnchor.y(), c.anchorY) << name.toStdString();
        EXPECT_EQ(g.captionInFront, c.captionInFront) << name.toStdString();
    }
}

TEST(PanelLayout, CaptionSitsAboveTheBottomEdgeInTheBottomLayoutAndMovesUnscaledByItsOffset)
{
    PanelValues values;
    values.layout = PreviewLayout::headlineBottom;
    values.headline = QStringLiteral("Below");
    values.headlineOffsetX = 0.1;
    values.headlineOffsetY = -0.05;
    values.headlineScale = 0.5; // drawn at 0.6
    const PanelGeometry g = panellayout::layout(values, kFull);
    const double height = g.headline.height * 0.6;
    // The margin shrinks with the caption while the offset keeps its full size: 2796 - 167.76 ×
    // 0.6 - 139.8 = 2555.544.
    EXPECT_NEAR(g.captionRect().bottom(), 2796 - (0.06 * 2796) * 0.6 - 0.05 * 2796, 1e-6);
    EXPECT_NEAR(g.captionRect().height(), height, 1e-6);
    EXPECT_NEAR(g.captionRect().center().x(), 645 + 129, 1e-6);
}

TEST(PanelLayout, AScreenshotsAspectSetsTheDeviceHeightAndAMissingSizeFallsBack)
{
    PanelValues values;
    values.screenAspect = 1179.0 / 2556.0;
    // The device keeps its width and takes its height from the aspect, here about 2349.18.
    EXPECT_NEAR(panellayout::layout(values, kFull).deviceHeight, 0.84 * 1290 * 2556 / 1179, 1e-9);
    EXPECT_NEAR(PanelValues().screenAspect, 1290.0 / 2796.0, 1e-15);
}

TEST(PanelLayout, AnAspectBeyondOneToFourIsDrawnInADeviceOfThatBound)
{
    struct Case {
        double aspect;
        double deviceHeightPerWidth;
    } const cases[] = {
        {1.0 / 60000, 4.0},    // a 1 × 60000 strip
        {50.0 / 20000, 4.0},
        {0.25, 4.0},
        {1179.0 / 2556.0, 2556.0 / 1179},
        {4.0, 0.25},
        {60000.0, 0.25},       // 60000 × 1
    };
    for (const Case& c : cases) {
        PanelValues values;
        values.screenAspect = c.aspect;
        const PanelGeometry g = panellayout::layout(values, kFull);
        EXPECT_NEAR(g.deviceHeight / g.deviceWidth, c.deviceHeightPerWidth, 1e-9) << c.aspect;
        // The bound shows in the height alone: 4334.4 for the tall strips, 270.9 for the wide
        // ones.
        EXPECT_NEAR(g.deviceWidth, 0.84 * 1290, 1e-9);
    }
}

TEST(PanelLayout, LongTextShrinksToFitItsLinesButNotBelowItsMinimum)
{
    const QFont font = previewfontoption::font(PreviewFontOption::system, 12, QFont::Black);
    // Nominal size 100, 800 wide, at most three lines, and no smaller than 0.6 of the nominal
    // size.
    const FittedText shortText = panellayout::fitText(QStringLiteral("Short"), font, 100, 800, 3, 0.6);
    EXPECT_DOUBLE_EQ(shortText.fitScale, 1.0);
    const QString longer = QStringLiteral("A much longer headline that needs several lines to fit in here");
    const FittedText fitted = panellayout::fitText(longer, font, 100, 800, 3, 0.6);
    // The exact scale depends on the metrics of the font, so only its range is checked.
    EXPECT_LT(fitted.fitScale, 1.0);
    EXPECT_GE(fitted.fitScale, 0.6);
    const FittedText tooLong = panellayout::fitText(longer.repeated(4), font, 100, 800, 3, 0.6);
    EXPECT_DOUBLE_EQ(tooLong.fitScale, 0.6);
    // Cut to three lines: it keeps the height of three lines at the minimum size.
    EXPECT_LT(tooLong.height, 3 * 100 * 0.6 * 1.6);
}

} // namespace
