/*
 * Checks what the side-by-side store matrix makes of the platformcapabilities table: which rows
 * and sections stay under the differences filter, which rows are flagged for the current store,
 * and the texts shown and spoken. The expected counts follow from that shared table, so a row
 * added or changed there moves numbers here. The helpers reduce rows to their ids or find one by
 * id, so that the tests compare short lists.
 */
#include "workspace/CapabilityMatrix.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace capabilitymatrix;
using platformcapabilities::Category;

QStringList ids(const QList<Capability>& rows)
{
    QStringList out;
    for (const Capability& row : rows)
        out.append(row.id);
    return out;
}

// Walks the whole table rather than one category and keeps its order, so results compare as
// ordered lists. std::nullopt means that no store is current.
QStringList flagged(std::optional<Storefront> current)
{
    QStringList out;
    for (const Capability& row : platformcapabilities::all()) {
        if (unavailableHere(row, current))
            out.append(row.id);
    }
    return out;
}

// Matches the id exactly. An unknown id throws, which fails the calling test, since there would be
// no row to refer to. The result is good only while the list that all() gives lives.
const Capability& row(const char* id)
{
    for (const Capability& capability : platformcapabilities::all()) {
        if (capability.id == QLatin1String(id))
            return capability;
    }
    throw std::logic_error(id);
}

TEST(CapabilityMatrix, OnlyDifferencesHidesIdenticalRowsAndCollapsesAllIdenticalSections)
{
    // 26 rows in the table less the 16 that differ.
    EXPECT_EQ(identicalRowCount(), 10);
    for (const Category category : platformcapabilities::allCategories()) {
        EXPECT_EQ(section(category, false), Section::table);
        EXPECT_EQ(visibleRows(category, false), platformcapabilities::rows(category));
    }
    EXPECT_EQ(visibleRows(Category::listing, true).size(), 7);
    EXPECT_EQ(ids(visibleRows(Category::ai, true)), QStringList{"ai-per-field"});
    EXPECT_EQ(ids(visibleRows(Category::releases, true)),
              (QStringList{"rel-versions", "rel-create-version", "rel-pre-push"}));
    // Revenue has a single row, supported on both stores, so the filter leaves nothing and the
    // section collapses. Tools keeps three of its five rows and stays a table.
    EXPECT_TRUE(visibleRows(Category::revenue, true).isEmpty());
    EXPECT_EQ(section(Category::revenue, true), Section::collapsed);
    EXPECT_EQ(section(Category::tools, true), Section::table);
}

TEST(CapabilityMatrix, RowsTheCurrentStoreLacksAreFlaggedButPartialOnesAreNot)
{
    EXPECT_TRUE(flagged(std::nullopt).isEmpty());
    EXPECT_EQ(flagged(Storefront::appStore), (QStringList{"field-short-description", "field-video"}));
    const QStringList play = flagged(Storefront::playStore);
    // Twelve rows have no support on Google Play. Adding its two partial rows and the two that the
    // App Store lacks gives the 16 differing rows.
    EXPECT_EQ(play.size(), 12);
    EXPECT_FALSE(play.contains("rel-pre-push"));
    EXPECT_FALSE(play.contains("ai-per-field"));
    EXPECT_TRUE(play.contains("field-subtitle"));
}

TEST(CapabilityMatrix, CountedTextsAddAnSOnlyForCountsOtherThanOne)
{
    EXPECT_EQ(hidingLine(10), "Hiding 10 identical rows — both stores behave the same");
    EXPECT_EQ(hidingLine(1), "Hiding 1 identical row — both stores behave the same");
    EXPECT_EQ(differingLine(16), "16 features differ between stores");
    EXPECT_EQ(differingLine(1), "1 feature differ between stores");
    EXPECT_EQ(collapsedNote(1), "All 1 feature in this category behave identically across stores.");
    // Zero takes the plural, like every count but one.
    EXPECT_EQ(collapsedNote(0), "All 0 features in this category behave identically across stores.");
}

TEST(CapabilityMatrix, EachRowIsSpokenAsOneSentenceWithBothStores)
{
    // Partial support is not a lack, so no "not available" phrase follows the title although
    // Google Play is current.
    EXPECT_EQ(rowAccessibleName(row("rel-pre-push"), Storefront::playStore),
              "Pre-push review sheet. App Store apps go through a diff-and-confirm review before push. Play apps "
              "push directly — Play has no review queue at the metadata level. App Store: supported. Google Play: "
              "partial — Direct push, no review sheet.");
    EXPECT_EQ(rowAccessibleName(row("field-video"), Storefront::appStore),
              "Promo video URL — not available in your active storefront. Google Play-only. Optional YouTube URL for "
              "the listing page. App Store: not available. Google Play: supported.");
    EXPECT_EQ(rowAccessibleName(row("field-video"), std::nullopt),
              "Promo video URL. Google Play-only. Optional YouTube URL for the listing page. App Store: not "
              "available. Google Play: supported.");
    // The first argument is the column's store, the second the current one; the suffix needs both
    // to be the same.
    EXPECT_EQ(headerAccessibleName(Storefront::playStore, Storefront::playStore), "Google Play — your current store");
    EXPECT_EQ(headerAccessibleName(Storefront::appStore, Storefront::playStore), "App Store");
    EXPECT_EQ(headerAccessibleName(Storefront::appStore, std::nullopt), "App Store");
}

TEST(CapabilityMatrix, TheDescriptionAndSupportTextsFollowTheStore)
{
    EXPECT_EQ(description(Storefront::appStore),
              "You're editing an App Store app. The matrix below shows what's available on this storefront vs "
              "Google Play — most differences come from the platforms themselves, not Quorvix.");
    EXPECT_EQ(description(Storefront::playStore),
              "You're editing a Google Play app. The matrix below shows what's available on this storefront vs the "
              "App Store — most differences come from the platforms themselves, not Quorvix.");
    EXPECT_EQ(description(std::nullopt),
              "Side-by-side support for every feature Quorvix exposes. Most gaps come from the stores themselves "
              "(Play has no keyword field; App Store has no Short description) rather than Quorvix.");
    EXPECT_EQ(supportText(Support::yes()), "Supported");
    EXPECT_EQ(supportText(Support::no()), "Not available");
    // A partial support shows its note alone here, while the spoken sentence above puts "partial"
    // before it.
    EXPECT_EQ(supportText(row("ai-per-field").playStore), "Bulk-only, via Generate listing");
}

} // namespace
