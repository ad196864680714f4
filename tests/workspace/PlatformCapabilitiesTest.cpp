/*
 * Pins the table of what each store supports: its exact rows and order, the list of differing rows
 * derived from it, the mapping between categories and their raw names, and the equality and
 * hashing of support values. The full table is written out once and compared row by row; the later
 * tests work on counts and ids taken from it. A change to one row can therefore need edits in
 * several places here. The last test asks for the derived list from several threads.
 */
#include "workspace/PlatformCapabilities.h"

#include <QSet>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platformcapabilities;

// Keeps the order of the rows and any duplicate, which the uniqueness check further down relies
// on.
QStringList capabilityIds(const QList<Capability>& rows)
{
    QStringList out;
    for (const Capability& row : rows)
        out.append(row.id);
    return out;
}

TEST(PlatformCapabilities, TheTableHoldsExactlyTheseRowsInThisOrder)
{
    // The two support values stand in a fixed order, App Store first and Google Play second: the
    // subtitle, which only the App Store has, reads yes, then no. Swapping them would still
    // compile, as both have the same type.
    const QList<Capability> expected{
        {"field-title", Category::listing, "Title",
         "30 characters on both stores. The headline of your listing.",
         Support::yes(), Support::yes()},
        {"field-subtitle", Category::listing, "Subtitle",
         "App Store-only. 30 characters under the title — Play doesn't have an equivalent field.",
         Support::yes(), Support::no()},
        {"field-short-description", Category::listing, "Short description",
         "Google Play-only. 80-character tagline shown above the description on the store page.",
         Support::no(), Support::yes()},
        {"field-keywords", Category::listing, "Keyword field",
         "App Store-only. 100-character comma-separated field that fuels App Store search. Play has "
         "no equivalent — it extracts terms from your description automatically.",
         Support::yes(), Support::no()},
        {"field-promo", Category::listing, "Promotional text",
         "App Store-only. 170-character field above the description, editable without a new version.",
         Support::yes(), Support::no()},
        {"field-description", Category::listing, "Description",
         "4,000 characters on both stores. Long-form copy that appears below the fold.",
         Support::yes(), Support::yes()},
        {"field-whats-new", Category::listing, "Release notes (What's New)",
         "App Store-only — bound to a specific version. Play uses a global \"What's new\" attached to "
         "the active release in Play Console; Quorvix doesn't edit that field today.",
         Support::yes(), Support::no()},
        {"field-urls", Category::listing, "Privacy / Marketing / Support URLs",
         "App Store-only per-locale URLs. Play stores these at the developer-account level, not per "
         "listing.",
         Support::yes(), Support::no()},
        {"field-video", Category::listing, "Promo video URL",
         "Google Play-only. Optional YouTube URL for the listing page.",
         Support::no(), Support::yes()},
        {"rel-versions", Category::releases, "Versions & version locking",
         "App Store ties metadata edits to a specific editable version. Play listings are always "
         "editable — there's no version concept on the metadata side.",
         Support::yes(), Support::no()},
        {"rel-create-version", Category::releases, "Create new editable version",
         "App Store-only. Quorvix creates a new version via ASC when the current one is locked.",
         Support::yes(), Support::no()},
        {"rel-pre-push", Category::releases, "Pre-push review sheet",
         "App Store apps go through a diff-and-confirm review before push. Play apps push directly — "
         "Play has no review queue at the metadata level.",
         Support::yes(), Support::partial("Direct push, no review sheet")},
        {"rel-push", Category::releases, "Push edits to the store",
         "Both stores push from Quorvix. ASC pushes per-locale via patches; Play pushes all dirty "
         "locales inside one atomic edit.",
         Support::yes(), Support::yes()},
        {"kw-track", Category::keywords, "Tracked keyword research",
         "Both stores: track ranks per country, score difficulty, find opportunities, run AI Discover.",
         Support::yes(), Support::yes()},
        {"kw-import", Category::keywords, "Import from keyword field",
         "App Store-only. Play has no separate keyword field, so there's nothing to import — add "
         "tracked keywords manually or via AI Discover.",
         Support::yes(), Support::no()},
        {"kw-optimize", Category::keywords, "Pack the keyword field",
         "App Store-only. Auto-optimize takes your tracked terms and packs them into the "
         "100-character keyword field.",
         Support::yes(), Support::no()},
        {"ai-per-field", Category::ai, "Per-field AI suggestions",
         "App Store-only today. The inline \"Generate\" / \"AI suggest\" buttons next to each field cover "
         "the six ASC fields. Play uses the bulk \"Generate listing\" flow instead.",
         Support::yes(), Support::partial("Bulk-only, via Generate listing")},
        {"ai-bulk", Category::ai, "Translate from primary",
         "Both stores: translate the primary locale's listing into every other locale and fill empty "
         "fields.",
         Support::yes(), Support::yes()},
        {"ai-discover", Category::ai, "AI keyword discovery",
         "Both stores: brainstorm candidate keywords using your app brief and existing listing as "
         "context.",
         Support::yes(), Support::yes()},
        {"ai-previews", Category::ai, "Screenshot headlines",
         "Both stores. Previews workspace generates headlines and exports images at the device sizes "
         "each store accepts.",
         Support::yes(), Support::yes()},
        {"tool-bulk-urls", Category::tools, "Quick URLs across locales",
         "App Store-only — Play has no per-locale URL fields, so the bulk-URL tool doesn't apply.",
         Support::yes(), Support::no()},
        {"tool-competitors", Category::tools, "Competitors view",
         "App Store-only today. Surfaces apps ranking alongside yours for tracked keywords using the "
         "iTunes Search API.",
         Support::yes(), Support::no()},
        {"tool-snapshots", Category::tools, "Snapshots",
         "Both stores: save the current metadata as a named snapshot, restore later.",
         Support::yes(), Support::yes()},
        {"tool-lint", Category::tools, "Consistency check",
         "Both stores: blocking issues + warnings across locales before push. Field set adapts to "
         "each storefront.",
         Support::yes(), Support::yes()},
        {"tool-remove-locale", Category::tools, "Remove a locale",
         "App Store-only via API. On Play, locales are managed in Play Console.",
         Support::yes(), Support::no()},
        {"rev-revenue", Category::revenue, "Revenue & installs dashboard",
         "Both stores: daily proceeds, units, push annotations. ASC reads sales reports; Play reads "
         "earnings/installs from Cloud Storage exports.",
         Support::yes(), Support::yes()},
    };
    // An assertion that stops the test, because at() in the loop below must not be called past the
    // end of a shorter table.
    ASSERT_EQ(all().size(), expected.size());
    // Whole rows are compared, so a changed word in a description fails too. The message counts
    // from 1 while the index starts at 0.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(all().at(i), expected.at(i)) << "row " << i + 1 << " " << expected.at(i).id.toStdString();
    const QStringList allIds = capabilityIds(all());
    // A set drops repeated ids, so its size equals the list's only when no id occurs twice. Code
    // that looks a row up by id would otherwise find just the first.
    EXPECT_EQ(QSet<QString>(allIds.begin(), allIds.end()).size(), allIds.size());  // ids are unique
}

TEST(PlatformCapabilities, SixteenRowsDifferAndTenAreTheSame)
{
    const QList<Capability>& differ = differing();
    // By category in table order: 7 listing, 3 releases, 2 keywords, 1 AI, 3 tools and no revenue
    // row.
    EXPECT_EQ(differ.size(), 16);
    EXPECT_EQ(capabilityIds(differ).mid(0, 3),
              (QStringList{"field-subtitle", "field-short-description", "field-keywords"}));
    // From index 14 to the end, so this also fixes that exactly two rows follow the first
    // fourteen.
    EXPECT_EQ(capabilityIds(differ).mid(14), (QStringList{"tool-competitors", "tool-remove-locale"}));
    // yes against partial differs, however close the two are
    EXPECT_TRUE(capabilityIds(differ).contains("rel-pre-push"));
    // Compares addresses rather than contents. It holds only while differing() returns a reference
    // to one lasting list; callers may then keep that reference, as the variable above does.
    EXPECT_EQ(&differing(), &differ);  // computed once, the same list every time

    // The cases stand in the order that allCategories() must give, which is not the order of the
    // table: there the releases come before the keywords. The row counts add up to 26 and the
    // differing ones to 16, matching the totals of the whole table, so a row moved to another
    // category shows up in two cases.
    const struct {
        Category category;
        const char* raw;
        qsizetype rows;
        qsizetype differ;
    } cases[] = {
        {Category::listing, "Listing fields", 9, 7},      {Category::keywords, "Keywords", 3, 2},
        {Category::releases, "Releases & versions", 4, 3}, {Category::ai, "AI generation", 4, 1},
        {Category::tools, "Tools & shortcuts", 5, 3},     {Category::revenue, "Revenue & installs", 1, 0},
    };
    QList<Category> order;
    for (const auto& c : cases) {
        order.append(c.category);
        const QList<Capability> inCategory = rows(c.category);
        // Names are checked in both directions, so a renamed category must change in rawValue and
        // categoryFromRaw together.
        EXPECT_EQ(rawValue(c.category), c.raw);
        EXPECT_EQ(categoryFromRaw(c.raw), c.category);
        EXPECT_EQ(inCategory.size(), c.rows) << c.raw;
        // Counts through differs() on each row, independently of the list that differing() has
        // built, so the two ways of telling a difference are held to the same totals.
        EXPECT_EQ(std::count_if(inCategory.begin(), inCategory.end(), [](const Capability& r) { return r.differs(); }),
                  c.differ)
            << c.raw;
    }
    // Collected from the cases above, so this checks both the order and that no category is left
    // out.
    EXPECT_EQ(allCategories(), order);
    EXPECT_EQ(capabilityIds(rows(Category::releases)),
              (QStringList{"rel-versions", "rel-create-version", "rel-pre-push", "rel-push"}));
    // The text is "Keywords" with a capital. An unknown or empty text gives no category instead of
    // falling back to one.
    EXPECT_EQ(categoryFromRaw("keywords"), std::nullopt);  // raw values are case-sensitive
    EXPECT_EQ(categoryFromRaw(""), std::nullopt);
}

TEST(PlatformCapabilities, SupportValuesAreEqualOnlyWithTheSameNote)
{
    EXPECT_EQ(Support::partial("a"), Support::partial("a"));
    EXPECT_NE(Support::partial("a"), Support::partial("b"));
    // The kind counts as well as the note: an empty note does not turn partial support into full
    // support.
    EXPECT_NE(Support::partial(""), Support::yes());
    EXPECT_NE(Support::yes(), Support::no());
    // Equal values must have equal hashes, or a QSet or QHash could hold the same value twice.
    EXPECT_EQ(qHash(Support::partial("a")), qHash(Support::partial("a")));
    // Index 11 is the pre-push review row, chosen well because it carries a partial support with a
    // note. A copy of the row has to hash like the original, so the hash must come from the
    // contents and not from the object's address.
    EXPECT_EQ(qHash(all().at(11)), qHash(Capability(all().at(11))));
    const QSet<Support> kinds{Support::yes(), Support::no(), Support::partial("a"), Support::partial("a")};
    // Four values go in, but the two partial ones have the same note and fall together, leaving
    // three.
    EXPECT_EQ(kinds.size(), 3);
}

TEST(PlatformCapabilities, TheDifferingRowsAreBuiltOnceWhenManyThreadsAskFirst)
{
    // The readers hand back the address of the list and not the list, because only the address
    // tells one shared list from equal copies.
    QList<QFuture<const QList<Capability>*>> readers;
    // All eight are started before the first result is asked for, so that their calls can overlap.
    // Waiting inside this loop would run them one after another.
    for (int i = 0; i < 8; ++i)
        readers.append(QtConcurrent::run([] { return &differing(); }));
    // result() blocks until its reader has ended, so no thread is still at work when the test
    // returns. Every address must be the one this thread gets.
    for (auto& reader : readers)
        EXPECT_EQ(reader.result(), &differing());
    // The size is checked as well, since a shared address alone would not show that the list was
    // filled just once: a second filling would double the 16 rows.
    EXPECT_EQ(differing().size(), 16);
}

} // namespace
