/*
 * Checks PreviewSlot at two levels: plain objects and enum helpers that need no store, then images
 * kept through the StoreTest context. The store tests share one pattern: insert, save(), count
 * rows in the ExternalData table, reopen(), and fetch again so that values come from storage and
 * not from the objects just built. Together they pin down that listing slots leaves image bytes
 * unread, that equal images share one row, and that a row goes once no panel needs it.
 */
#include "model/records/PreviewFontOption.h"
#include "model/records/PreviewLayout.h"
#include "model/records/PreviewSlot.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using testsupport::StoreTest;

// The seed fixes the sequence, so equal arguments give equal bytes on each run, and tests use
// different seeds where images must differ. The buffer may start uninitialized because the loop
// overwrites all of it. bounded(256) yields 0 to 255, so zero bytes can occur and storage must not
// treat the data as text.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

TEST(PreviewSlotRecordTest, InitializerKeepsEveryOtherDefault)
{
    const PreviewSlot slot(QStringLiteral("123"), QStringLiteral("de-DE"), 3);
    EXPECT_FALSE(slot.hasSourceImage());
    EXPECT_EQ(slot.sourceImageData(), std::nullopt);
    EXPECT_EQ(slot.sourceWidth(), 0);
    EXPECT_EQ(slot.sourceHeight(), 0);
    EXPECT_TRUE(slot.headline().isEmpty() && slot.subheadline().isEmpty() && slot.aiDescription().isEmpty());
    EXPECT_EQ(slot.backgroundHex(), QStringLiteral("#4A5D8A"));
    EXPECT_EQ(slot.textColorHex(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(slot.layoutRaw(), QStringLiteral("headlineTop"));
    EXPECT_EQ(slot.phoneOffsetX() + slot.phoneOffsetY() + slot.headlineOffsetX() + slot.headlineOffsetY(), 0);
    EXPECT_EQ(slot.phoneScale(), 1.0);
    EXPECT_EQ(slot.headlineScale(), 1.0);
    EXPECT_EQ(slot.fontName(), QString());
    // Holds when both times come from a single clock reading; two separate readings could differ
    // slightly.
    EXPECT_EQ(slot.createdAt(), slot.updatedAt());
    EXPECT_NE(PreviewSlot().id(), PreviewSlot().id());
    EXPECT_FALSE(slot.id().isNull());
}

TEST(PreviewSlotRecordTest, StoredLayoutAndFontTextsReadWithTheirFallbacks)
{
    // Matching is exact and case-sensitive. "HeadlineBottom" falls back to headlineTop, as do the
    // empty text and "centered", which resembles the display name of overlayCenter but is not its
    // stored text.
    const struct {
        const char* raw;
        PreviewLayout layout;
    } layouts[] = {
        {"headlineTop", PreviewLayout::headlineTop},     {"headlineBottom", PreviewLayout::headlineBottom},
        {"overlayCenter", PreviewLayout::overlayCenter}, {"", PreviewLayout::headlineTop},
        {"HeadlineBottom", PreviewLayout::headlineTop},  {"centered", PreviewLayout::headlineTop},
    };
    for (const auto& c : layouts)
        EXPECT_EQ(previewlayout::ofStored(QString::fromLatin1(c.raw)), c.layout) << c.raw;
    EXPECT_EQ(previewlayout::displayName(PreviewLayout::overlayCenter), QStringLiteral("Centered"));

    const struct {
        const char* raw;
        PreviewFontOption font;
        const char* name;
    } fonts[] = {
        {"", PreviewFontOption::system, "Inter (default)"},
        {"__rounded__", PreviewFontOption::rounded, "Quicksand"},
        {"__serif__", PreviewFontOption::serif, "Noto Serif"},
        {"HelveticaNeue", PreviewFontOption::helveticaNeue, "Nimbus Sans"},
        {"AvenirNext-Heavy", PreviewFontOption::avenirNext, "Lato"},
        {"Futura-Bold", PreviewFontOption::futura, "League Spartan"},
        {"Georgia-Bold", PreviewFontOption::georgia, "C059"},
        {"NewYork-Heavy", PreviewFontOption::newYork, "DejaVu Serif"},
        {"Menlo-Bold", PreviewFontOption::menlo, "DejaVu Sans Mono"},
    };
    // Collects the options in table order, so the comparison with allCases() below fixes both the
    // set and its order. An option added to that list needs a table row at the same position.
    QList<PreviewFontOption> declared;
    for (const auto& c : fonts) {
        declared.append(c.font);
        EXPECT_EQ(previewfontoption::ofStored(QString::fromLatin1(c.raw)), c.font) << c.raw;
        EXPECT_EQ(previewfontoption::rawValue(c.font), QString::fromLatin1(c.raw));
        EXPECT_EQ(previewfontoption::displayName(c.font), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(previewfontoption::allCases(), declared);
    // ofStored() turns an unknown text into system, while fromRaw() reports it as nullopt. A
    // caller that must tell an unknown text from the system option needs fromRaw().
    EXPECT_EQ(previewfontoption::ofStored(QStringLiteral("Comic")), PreviewFontOption::system);
    EXPECT_EQ(previewfontoption::fromRaw(QStringLiteral("futura-bold")), std::nullopt);
    // Named options draw a packaged stand-in face in its own weight; the system option follows the weight.
    EXPECT_EQ(previewfontoption::font(PreviewFontOption::futura, 40, QFont::Black).family(), QStringLiteral("League Spartan"));
    EXPECT_EQ(previewfontoption::font(PreviewFontOption::futura, 40, QFont::DemiBold).weight(), QFont::Bold);
    EXPECT_EQ(previewfontoption::font(PreviewFontOption::system, 40, QFont::Black).weight(), QFont::Black);
    EXPECT_EQ(previewfontoption::font(PreviewFontOption::system, 40, QFont::DemiBold).weight(), QFont::DemiBold);
}

class PreviewSlotTest : public StoreTest {};

TEST_F(PreviewSlotTest, AFiveMegabyteImageComesBackByteEqualAndListingSlotsDoesNotReadIt)
{
    const QByteArray image = randomBytes(5 * 1024 * 1024, 7);
    ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("123"), QStringLiteral("en-US"), 0, image, 1290, 2796));
    ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("123"), QStringLiteral("en-US"), 1));
    ctx().save();

    // Without reopening, the context could hand back the inserted objects with their image already
    // in memory, and the check that nothing was loaded would prove little.
    reopen();
    const QList<PreviewSlot*> gallery =
        ctx().fetch<PreviewSlot>(field("appAscId") == "123" && field("locale") == "en-US", {ascending("orderIndex")});
    ASSERT_EQ(gallery.size(), 2);
    // This check has to come before sourceImageData() below, because that call reads the bytes and
    // turns isSourceImageLoaded() true.
    EXPECT_FALSE(gallery[0]->isSourceImageLoaded());
    EXPECT_TRUE(gallery[0]->hasSourceImage());
    EXPECT_FALSE(gallery[1]->hasSourceImage());
    EXPECT_EQ(gallery[0]->sourceImageData(), image);
    EXPECT_TRUE(gallery[0]->isSourceImageLoaded());
    EXPECT_EQ(gallery[0]->sourceWidth(), 1290);
}

TEST_F(PreviewSlotTest, ReplacedAndDeletedImagesLeaveNoBytesBehind)
{
    auto* slot = ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("123"), QStringLiteral("en-US"), 0,
                                                            randomBytes(1000, 1)));
    ctx().save();
    const QByteArray replacement = randomBytes(2000, 2);
    slot->setSourceImageData(replacement);
    ctx().save();
    // The save that stored the 2000-byte image also dropped the 1000-byte one; a leftover would
    // make this 2.
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 1);

    reopen();
    // Fetched anew, so the comparison sees the saved bytes and not the object that set them.
    slot = ctx().fetchFirst<PreviewSlot>();
    EXPECT_EQ(slot->sourceImageData(), replacement);
    slot->setSourceImageData(replacement);  // the same bytes: nothing to save
    EXPECT_FALSE(ctx().hasChanges());
    ctx().remove(slot);
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 0);
    EXPECT_EQ(storedRows(QStringLiteral("PreviewSlot")), 0);
}

TEST_F(PreviewSlotTest, PanelsWithEqualImagesShareOneStoredCopy)
{
    // A screenshot copied into other locales costs its bytes once, however many panels show it.
    const QByteArray shot = randomBytes(200 * 1024, 3);
    const QByteArray other = randomBytes(200 * 1024, 4);
    // Holds twelve panels in insertion order: indexes 2, 5, 8 and 11 show other, the remaining
    // eight show shot. The index arithmetic below relies on this order.
    QList<PreviewSlot*> panels;
    for (const char* locale : {"en-US", "de-DE", "fr-FR", "ja"}) {
        for (int i = 0; i < 3; ++i) {
            panels << ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("123"), QString::fromLatin1(locale), i,
                                                                 i == 2 ? other : shot));
        }
    }
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 2);

    // Removing and replacing copies keeps the bytes while any panel still shows them.
    for (int i = 0; i < panels.size() - 1; ++i) {
        // Removes panels 0, 4, 6 and 10, the even indexes that show shot, which leaves shot on 1,
        // 3, 7 and 9. Index 11 lies outside the loop, so at least one panel with the other image
        // is untouched.
        if (panels[i]->sourceImageData() == shot && i % 2 == 0)
            ctx().remove(panels[i]);
    }
    // Panel 1 changes sides, so three panels (3, 7 and 9) still show shot and five show other.
    // Both rows must therefore survive the save.
    panels[1]->setSourceImageData(other);
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 2);

    reopen();
    QList<PreviewSlot*> stored = ctx().fetch<PreviewSlot>();
    qsizetype showingShot = 0;
    for (PreviewSlot* p : stored) {
        EXPECT_TRUE(p->sourceImageData() == shot || p->sourceImageData() == other);
        showingShot += p->sourceImageData() == shot;
    }
    // Three are expected. With none, the clearing loop would do nothing and the row count after it
    // would not test the release of an image.
    ASSERT_GT(showingShot, 0);
    // Once the last panel showing shot is cleared its row goes, while the five panels showing
    // other keep theirs: one row after the save.
    for (PreviewSlot* p : stored) {
        if (p->sourceImageData() == shot)
            p->setSourceImageData(std::nullopt);
    }
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 1);
    for (PreviewSlot* p : stored)
        ctx().remove(p);
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 0);
}

TEST_F(PreviewSlotTest, AStoreFromBeforeSharedImagesKeepsItsImages)
{
    const QByteArray shot = randomBytes(5000, 5);
    ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("123"), QStringLiteral("en-US"), 0, shot));
    ctx().save();
    // The store as the first schema laid it out, before the side table counted its rows.
    for (const QString& sql : testsupport::backToFirstSchema())
        exec(sql);

    reopen();
    PreviewSlot* old = ctx().fetchFirst<PreviewSlot>();
    EXPECT_EQ(old->sourceImageData(), shot);
    // A new copy of the same bytes gets a row of its own, and each row goes with its panel.
    ctx().insert(std::make_unique<PreviewSlot>(QStringLiteral("123"), QStringLiteral("de-DE"), 0, shot));
    ctx().save();
    // The older row is not matched by content, so equal bytes occupy two rows here, where the
    // previous test would have one.
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 2);
    ctx().remove(old);
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 1);
    // Reads back from storage that deleting the old panel left the new copy intact. A release by
    // content instead of by row would have taken both.
    reopen();
    EXPECT_EQ(ctx().fetchFirst<PreviewSlot>()->sourceImageData(), shot);
}

} // namespace
