/*
 * Checks that the font options of the previews lead to their packaged files and that text is
 * really drawn with those faces. The faces are registered first; then face() names the file and
 * its weight, font() gives the QFont, and the two are compared through the font's own tables. Text
 * widths show whether asking for another weight changes the face.
 */
#include "model/records/PreviewFontOption.h"
#include "previews/PanelLayout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

namespace {

TEST(PanelFonts, EachOptionDrawsItsPackagedFileAndFamily)
{
    // The weight is the one asked for, and the file may have another: Black of the rounded option
    // is served by Quicksand-Bold.
    struct Case {
        PreviewFontOption option;
        QFont::Weight weight;
        const char* file;
        const char* family;
    };
    const Case cases[] = {
        {PreviewFontOption::system, QFont::Black, "Inter-Black.otf", "Inter"},
        {PreviewFontOption::system, QFont::DemiBold, "Inter-SemiBold.otf", "Inter"},
        {PreviewFontOption::rounded, QFont::Black, "Quicksand-Bold.ttf", "Quicksand"},
        {PreviewFontOption::serif, QFont::DemiBold, "NotoSerif-Bold.ttf", "Noto Serif"},
        {PreviewFontOption::helveticaNeue, QFont::Black, "NimbusSans-Regular.otf", "Nimbus Sans"},
        {PreviewFontOption::avenirNext, QFont::DemiBold, "Lato-Heavy.ttf", "Lato"},
        {PreviewFontOption::futura, QFont::Black, "LeagueSpartan-Bold.otf", "League Spartan"},
        {PreviewFontOption::georgia, QFont::Black, "C059-Bold.otf", "C059"},
        {PreviewFontOption::newYork, QFont::DemiBold, "DejaVuSerif-Bold.ttf", "DejaVu Serif"},
        {PreviewFontOption::menlo, QFont::Black, "DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono"},
    };
    // Has to come before the fonts are made, as Qt quietly substitutes another family for one it
    // does not know.
    previewfontoption::registerFaces();
    for (const Case& c : cases) {
        const previewfontoption::Face face = previewfontoption::face(c.option, c.weight);
        const std::string name = previewfontoption::rawValue(c.option).toStdString();
        // A missing package fails here instead of painting some other face.
        ASSERT_TRUE(face.file.endsWith(QLatin1String(c.file)) && QFile::exists(face.file)) << name << " " << c.file;
        const QFont font = previewfontoption::font(c.option, 40, c.weight);
        // The font system may list the same file twice (under its foundry too); the drawn face must be that file,
        // which its "head" table (creation and modification stamps, checksum) tells apart from any other.
        EXPECT_TRUE(QFontInfo(font).family().startsWith(QString::fromLatin1(c.family))) << name;
        // Compared with the weight of the face, not the one requested, since a file with a single
        // weight answers with its own.
        EXPECT_EQ(QFontInfo(font).weight(), face.weight) << name;
        const QByteArray head = QRawFont::fromFont(font).fontTable("head");
        // Two missing tables would be equal, so an empty one has to fail by itself.
        EXPECT_FALSE(head.isEmpty()) << name;
        EXPECT_EQ(head, QRawFont(face.file, 40).fontTable("head")) << name;
    }
}

TEST(PanelFonts, BlackAndSemiboldSystemFacesDifferWhileANamedFaceIgnoresTheWeight)
{
    const QString text = QStringLiteral("Habits");
    // Measures on the layout's own device. A different advance for the same text and size means
    // that a different face was used.
    auto width = [&](PreviewFontOption option, QFont::Weight weight) {
        return QFontMetricsF(previewfontoption::font(option, 40, weight), panellayout::layoutDevice())
            .horizontalAdvance(text);
    };
    EXPECT_GT(width(PreviewFontOption::system, QFont::Black), width(PreviewFontOption::system, QFont::DemiBold));
    EXPECT_DOUBLE_EQ(width(PreviewFontOption::georgia, QFont::Black), width(PreviewFontOption::georgia, QFont::DemiBold));
}

TEST(PanelFonts, TheRoundedAndSerifDesignsSayTheyHaveOneWeight)
{
    // Their packages ship bold only: headline and subheadline draw the same file.
    for (PreviewFontOption option : previewfontoption::allCases()) {
        // Not the same as ignoring the weight: georgia does that too, by the test above, and still
        // has to report false here.
        const bool one = option == PreviewFontOption::rounded || option == PreviewFontOption::serif;
        EXPECT_EQ(previewfontoption::hasOneWeight(option), one) << previewfontoption::displayName(option).toStdString();
        if (one) {
            EXPECT_EQ(previewfontoption::face(option, QFont::Black).file,
                      previewfontoption::face(option, QFont::DemiBold).file);
        }
    }
}

} // namespace
