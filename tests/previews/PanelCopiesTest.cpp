/*
 * Checks that applying a layout copies the look of the en-US panels onto panels of the app's other
 * locales with the same index. Sources come from designed(), targets from addPanel(); after a
 * save, apply() runs and expectDesignOf() compares the pairs. A target keeps its own texts and
 * locale, no panel is created, and the number returned is that of the panels written. Some tests
 * reopen the store and fetch again, to see what was saved and not just what is in memory.
 */
#include "previews/PanelCopies.h"

#include "PanelAIFixture.h"
#include "support/TestImages.h"

namespace {

class PanelCopiesTest : public paneltest::PanelAITest {
protected:
    // A source panel with every design field away from its default.
    PreviewSlot* designed(qint64 index, const QByteArray& image)
    {
        PreviewSlot* p = addPanel(QStringLiteral("en-US"), index, image, QStringLiteral("Source %1").arg(index),
                                  QStringLiteral("Source description"));
        // The index runs through the values so that two sources differ: index 1 gives 101 by 201,
        // "#102031" and "Serif 1". Keep it to one digit, as the colour strings have room for no
        // more.
        p->setSourceWidth(100 + index);
        p->setSourceHeight(200 + index);
        p->setBackgroundHex(QStringLiteral("#10203%1").arg(index));
        p->setTextColorHex(QStringLiteral("#00000%1").arg(index));
        p->setLayoutRaw(QStringLiteral("headlineBottom"));
        p->setPhoneOffsetX(0.1 * double(index + 1));
        p->setPhoneOffsetY(-0.2);
        p->setPhoneScale(0.8);
        p->setHeadlineOffsetX(0.05);
        p->setHeadlineOffsetY(0.15);
        p->setHeadlineScale(1.3);
        p->setFontName(QStringLiteral("Serif %1").arg(index));
        return p;
    }

    // Lists what counts as the look. A new design field belongs both here and in designed(), with
    // a value other than its default, or a copy that forgets it goes unnoticed. Doubles are
    // compared exactly because they are copied, not computed.
    static void expectDesignOf(const PreviewSlot& source, const PreviewSlot& target)
    {
        EXPECT_EQ(target.sourceImageData(), source.sourceImageData());
        EXPECT_EQ(target.sourceWidth(), source.sourceWidth());
        EXPECT_EQ(target.sourceHeight(), source.sourceHeight());
        EXPECT_EQ(target.backgroundHex(), source.backgroundHex());
        EXPECT_EQ(target.textColorHex(), source.textColorHex());
        EXPECT_EQ(target.layoutRaw(), source.layoutRaw());
        EXPECT_EQ(target.phoneOffsetX(), source.phoneOffsetX());
        EXPECT_EQ(target.phoneOffsetY(), source.phoneOffsetY());
        EXPECT_EQ(target.phoneScale(), source.phoneScale());
        EXPECT_EQ(target.headlineOffsetX(), source.headlineOffsetX());
        EXPECT_EQ(target.headlineOffsetY(), source.headlineOffsetY());
        EXPECT_EQ(target.headlineScale(), source.headlineScale());
        EXPECT_EQ(target.fontName(), source.fontName());
    }

    // Passes the app's panels of all locales, with en-US as the one to copy from.
    qsizetype apply() { return panelcopies::applyLayoutToOtherLocales(ctx(), panelcopies::appPanels(ctx(), app->ascId()),
                                                                      QStringLiteral("en-US")); }
};

TEST_F(PanelCopiesTest, MatchingPanelsTakeTheLookAndKeepTheirTexts)
{
    QList<PreviewSlot*> sources;
    // Each source has its own shade of red, so an image copied from the wrong index shows.
    for (qint64 index : {0, 1, 2})
        sources << designed(index, testsupport::pngBytes(8, QColor(10 * int(index), 0, 0)));
    PreviewSlot* german0 = addPanel(QStringLiteral("de-DE"), 0, testsupport::pngBytes(4), QStringLiteral("Scannen"),
                                    QStringLiteral("Alt"));
    german0->setSubheadline(QStringLiteral("Schnell"));
    // Has no image of its own and must receive the source's.
    PreviewSlot* german1 = addPanel(QStringLiteral("de-DE"), 1, {}, QStringLiteral("Liste"));
    PreviewSlot* german5 = addPanel(QStringLiteral("de-DE"), 5, testsupport::pngBytes(4), QStringLiteral("Fünf"));
    german5->setBackgroundHex(QStringLiteral("#FFFFFF"));
    ctx().save();

    // Indexes 0 and 1 have a German counterpart; source 2 and German panel 5 are without a partner
    // and do not count.
    EXPECT_EQ(apply(), 2);
    expectDesignOf(*sources[0], *german0);
    expectDesignOf(*sources[1], *german1);
    EXPECT_EQ(german0->headline(), QStringLiteral("Scannen"));
    EXPECT_EQ(german0->subheadline(), QStringLiteral("Schnell"));
    EXPECT_EQ(german0->aiDescription(), QStringLiteral("Alt"));
    EXPECT_EQ(german0->locale(), QStringLiteral("de-DE"));
    EXPECT_GT(german0->updatedAt(), stamp);
    // No counterpart for 5, and no panel 2 is made for the source's third.
    EXPECT_EQ(german5->sourceImageData(), testsupport::pngBytes(4));
    EXPECT_EQ(german5->backgroundHex(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(german5->updatedAt(), stamp);
    EXPECT_EQ(ctx().fetch<PreviewSlot>(field("locale") == QStringLiteral("de-DE")).size(), 3);
    // fr-FR is a locale of the app without panels: it gets none.
    EXPECT_TRUE(ctx().fetch<PreviewSlot>(field("locale") == QStringLiteral("fr-FR")).isEmpty());
    // The routine has saved its own changes.
    EXPECT_FALSE(ctx().hasChanges());

    reopen();
    const auto stored = ctx().fetch<PreviewSlot>(field("locale") == QStringLiteral("de-DE") && field("orderIndex") == 1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.front()->fontName(), QStringLiteral("Serif 1"));
    EXPECT_EQ(stored.front()->sourceImageData(), testsupport::pngBytes(8, QColor(10, 0, 0)));
}

TEST_F(PanelCopiesTest, ASourceWithoutImageClearsItsCounterpartsImage)
{
    PreviewSlot* source = designed(0, {});
    source->setSourceImageData(std::nullopt);
    PreviewSlot* target = addPanel(QStringLiteral("fr-FR"), 0, testsupport::pngBytes());
    ctx().save();
    // The missing image is copied like any other value, so the target counts as written and loses
    // its picture.
    EXPECT_EQ(apply(), 1);
    EXPECT_FALSE(target->sourceImageData());
    EXPECT_EQ(target->sourceWidth(), source->sourceWidth());
    reopen();
    EXPECT_FALSE(ctx().fetchFirst<PreviewSlot>(field("locale") == QStringLiteral("fr-FR"))->hasSourceImage());
}

TEST_F(PanelCopiesTest, OnlyTheCurrentLocaleWithPanelsSavesNothing)
{
    PreviewSlot* source = designed(0, testsupport::pngBytes());
    ctx().save();
    source->setHeadline(QStringLiteral("Pending"));  // an unsaved edit shows whether the routine saved
    // With no other locale to write to, the count is 0 and the pending headline stays unsaved.
    EXPECT_EQ(apply(), 0);
    EXPECT_TRUE(ctx().hasChanges());
}

TEST_F(PanelCopiesTest, TheFirstOfTwoPanelsSharingAnIndexIsTheSource)
{
    // Both sources have index 0 and differ in image and font, so the comparison fails on either
    // field if the second one is taken.
    PreviewSlot* first = designed(0, testsupport::pngBytes(8, Qt::red));
    PreviewSlot* second = designed(0, testsupport::pngBytes(8, Qt::green));
    second->setFontName(QStringLiteral("Other"));
    PreviewSlot* target = addPanel(QStringLiteral("de-DE"), 0);
    ctx().save();
    EXPECT_EQ(apply(), 1);
    expectDesignOf(*first, *target);
}

} // namespace
