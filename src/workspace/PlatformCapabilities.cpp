/*
 * Holds the fixed table of what each store supports and answers queries on it. The rows are
 * written as plain C strings in kRows; buildTable() turns them into Capability values on first
 * use, all() keeps that list, and rows() and differing() select from it. Texts stay in their
 * source language all the way through, and shownText() translates them at the moment of display,
 * so the lists need no rebuilding when the language changes.
 */
#include "workspace/PlatformCapabilities.h"

#include <QCoreApplication>
#include <QHash>

#include <array>

namespace platformcapabilities {

namespace {

// The table's texts are marked in this context and translated in it where they are shown.
struct CapabilityText {
    // The class name given here is the translation context, so it must stay the same as the first
    // argument of each QT_TRANSLATE_NOOP below; otherwise the marked texts would not be found.
    Q_DECLARE_TR_FUNCTIONS(PlatformCapabilities)
};

// One store's support as a table literal. It holds a bare pointer instead of a QString so that the
// note can be marked with QT_TRANSLATE_NOOP in place.
struct RawSupport {
    Support::Kind kind;
    // Null except for partial support; otherwise a string literal, which lives as long as the
    // program and is never freed.
    const char* note;
};

// Shorthand that keeps the rows of kRows readable; toSupport() maps these to the Support values
// handed out.
constexpr RawSupport yes{Support::Kind::yes, nullptr};
constexpr RawSupport no{Support::Kind::no, nullptr};
// The note is the text shown in place of a plain yes or no, so it is to be marked for translation
// where it is passed in.
constexpr RawSupport partial(const char* note)
{
    return {Support::Kind::partial, note};
}

// The braces in kRows fill these members by position. Several neighbours share a type, so two
// swapped values still compile: `yes, no` means App Store yes and Google Play no, and the other
// way round would silently trade the stores.
struct RawRow {
    // An identifier, not a text to show, so it is not marked for translation.
    const char* id;
    Category category;
    // The source text is also the key its translation is looked up by. Rewording a title or
    // summary here leaves the old translation unmatched until the translation files follow.
    const char* title;
    const char* summary;
    RawSupport appStore;
    RawSupport playStore;
};

// The release rows come before the keyword rows on purpose: this is the order people read the table in, and
// the sheet regroups by category anyway.
const std::array<RawRow, 26> kRows{{
    {"field-title", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Title"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "30 characters on both stores. The headline of your listing."),
     yes, yes},
    {"field-subtitle", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Subtitle"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only. 30 characters under the title — Play doesn't have an equivalent field."),
     yes, no},
    {"field-short-description", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Short description"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Google Play-only. 80-character tagline shown above the description on the store page."),
     no, yes},
    {"field-keywords", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Keyword field"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only. 100-character comma-separated field that fuels App Store search. Play "
                       "has no equivalent — it extracts terms from your description automatically."),
     yes, no},
    {"field-promo", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Promotional text"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only. 170-character field above the description, editable without a new "
                       "version."),
     yes, no},
    {"field-description", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Description"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "4,000 characters on both stores. Long-form copy that appears below the fold."),
     yes, yes},
    {"field-whats-new", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Release notes (What's New)"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only — bound to a specific version. Play uses a global \"What's new\" "
                       "attached to the active release in Play Console; Quorvix doesn't edit that field today."),
     yes, no},
    {"field-urls", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Privacy / Marketing / Support URLs"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only per-locale URLs. Play stores these at the developer-account level, not "
                       "per listing."),
     yes, no},
    {"field-video", Category::listing, QT_TRANSLATE_NOOP("PlatformCapabilities", "Promo video URL"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Google Play-only. Optional YouTube URL for the listing page."),
     no, yes},
    {"rel-versions", Category::releases, QT_TRANSLATE_NOOP("PlatformCapabilities", "Versions & version locking"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store ties metadata edits to a specific editable version. Play listings are "
                       "always editable — there's no version concept on the metadata side."),
     yes, no},
    {"rel-create-version", Category::releases, QT_TRANSLATE_NOOP("PlatformCapabilities", "Create new editable version"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only. Quorvix creates a new version via ASC when the current one is locked."),
     yes, no},
    {"rel-pre-push", Category::releases, QT_TRANSLATE_NOOP("PlatformCapabilities", "Pre-push review sheet"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store apps go through a diff-and-confirm review before push. Play apps push "
                       "directly — Play has no review queue at the metadata level."),
     yes, partial(QT_TRANSLATE_NOOP("PlatformCapabilities", "Direct push, no review sheet"))},
    {"rel-push", Category::releases, QT_TRANSLATE_NOOP("PlatformCapabilities", "Push edits to the store"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores push from Quorvix. ASC pushes per-locale via patches; Play pushes all "
                       "dirty locales inside one atomic edit."),
     yes, yes},
    {"kw-track", Category::keywords, QT_TRANSLATE_NOOP("PlatformCapabilities", "Tracked keyword research"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores: track ranks per country, score difficulty, find opportunities, run AI "
                       "Discover."),
     yes, yes},
    {"kw-import", Category::keywords, QT_TRANSLATE_NOOP("PlatformCapabilities", "Import from keyword field"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only. Play has no separate keyword field, so there's nothing to import — "
                       "add tracked keywords manually or via AI Discover."),
     yes, no},
    {"kw-optimize", Category::keywords, QT_TRANSLATE_NOOP("PlatformCapabilities", "Pack the keyword field"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only. Auto-optimize takes your tracked terms and packs them into the "
                       "100-character keyword field."),
     yes, no},
    {"ai-per-field", Category::ai, QT_TRANSLATE_NOOP("PlatformCapabilities", "Per-field AI suggestions"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only today. The inline \"Generate\" / \"AI suggest\" buttons next to each field "
                       "cover the six ASC fields. Play uses the bulk \"Generate listing\" flow instead."),
     yes, partial(QT_TRANSLATE_NOOP("PlatformCapabilities", "Bulk-only, via Generate listing"))},
    {"ai-bulk", Category::ai, QT_TRANSLATE_NOOP("PlatformCapabilities", "Translate from primary"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores: translate the primary locale's listing into every other locale and fill "
                       "empty fields."),
     yes, yes},
    {"ai-discover", Category::ai, QT_TRANSLATE_NOOP("PlatformCapabilities", "AI keyword discovery"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores: brainstorm candidate keywords using your app brief and existing listing "
                       "as context."),
     yes, yes},
    {"ai-previews", Category::ai, QT_TRANSLATE_NOOP("PlatformCapabilities", "Screenshot headlines"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores. Previews workspace generates headlines and exports images at the device "
                       "sizes each store accepts."),
     yes, yes},
    {"tool-bulk-urls", Category::tools, QT_TRANSLATE_NOOP("PlatformCapabilities", "Quick URLs across locales"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only — Play has no per-locale URL fields, so the bulk-URL tool doesn't "
                       "apply."),
     yes, no},
    {"tool-competitors", Category::tools, QT_TRANSLATE_NOOP("PlatformCapabilities", "Competitors view"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only today. Surfaces apps ranking alongside yours for tracked keywords "
                       "using the iTunes Search API."),
     yes, no},
    {"tool-snapshots", Category::tools, QT_TRANSLATE_NOOP("PlatformCapabilities", "Snapshots"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores: save the current metadata as a named snapshot, restore later."),
     yes, yes},
    {"tool-lint", Category::tools, QT_TRANSLATE_NOOP("PlatformCapabilities", "Consistency check"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores: blocking issues + warnings across locales before push. Field set adapts "
                       "to each storefront."),
     yes, yes},
    {"tool-remove-locale", Category::tools, QT_TRANSLATE_NOOP("PlatformCapabilities", "Remove a locale"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "App Store-only via API. On Play, locales are managed in Play Console."),
     yes, no},
    {"rev-revenue", Category::revenue, QT_TRANSLATE_NOOP("PlatformCapabilities", "Revenue & installs dashboard"),
     QT_TRANSLATE_NOOP("PlatformCapabilities",
                       "Both stores: daily proceeds, units, push annotations. ASC reads sales reports; Play "
                       "reads earnings/installs from Cloud Storage exports."),
     yes, yes},
}};

// Indexed by the numeric value of Category in rawValue(), so the order must match the enum:
// "Releases & versions" stands at index 2 and Category::releases must have the value 2. These
// texts are also what categoryFromRaw() compares with, so changing one changes which raw value is
// recognised.
const std::array<const char*, 6> kCategoryRaw{
    QT_TRANSLATE_NOOP("PlatformCapabilities", "Listing fields"),
    QT_TRANSLATE_NOOP("PlatformCapabilities", "Keywords"),
    QT_TRANSLATE_NOOP("PlatformCapabilities", "Releases & versions"),
    QT_TRANSLATE_NOOP("PlatformCapabilities", "AI generation"),
    QT_TRANSLATE_NOOP("PlatformCapabilities", "Tools & shortcuts"),
    QT_TRANSLATE_NOOP("PlatformCapabilities", "Revenue & installs"),
};

// Only the partial case reads the note, since the other two kinds carry a null one.
Support toSupport(const RawSupport& raw)
{
    switch (raw.kind) {
    case Support::Kind::yes:
        return Support::yes();
    case Support::Kind::no:
        return Support::no();
    case Support::Kind::partial:
        // The source literals are UTF-8, and shownText() turns the text back into the same bytes
        // for the lookup.
        return Support::partial(QString::fromUtf8(raw.note));
    }
    // A kind outside the three cases counts as no support rather than leaving the function without
    // a value.
    return Support::no();
}

QList<Capability> buildTable()
{
    QList<Capability> table;
    // std::array counts in an unsigned type and QList in the signed qsizetype, hence the cast.
    // Reserving avoids growing the list row by row.
    table.reserve(qsizetype(kRows.size()));
    // Goes by the declared length of kRows. If that number is raised without a row to match, the
    // array ends in a zeroed row with null texts, which would become a Capability too. The order
    // of kRows is kept, and with it the order inside each category.
    for (const RawRow& row : kRows)
        table.append(Capability{QString::fromUtf8(row.id), row.category, QString::fromUtf8(row.title),
                                QString::fromUtf8(row.summary), toSupport(row.appStore), toSupport(row.playStore)});
    return table;
}

} // namespace

// The order of the categories, which differs from that of kRows: keywords come before releases
// here. categoryFromRaw() and capabilitymatrix::identicalRowCount() see only what this list names,
// so a new category has to be added here as well as to kCategoryRaw.
QList<Category> allCategories()
{
    return {Category::listing, Category::keywords, Category::releases,
            Category::ai,      Category::tools,    Category::revenue};
}

QString rawValue(Category category)
{
    // at() checks the range: a category whose value is 6 or more throws std::out_of_range instead
    // of reading past the array.
    return QString::fromUtf8(kCategoryRaw.at(std::size_t(category)));
}

std::optional<Category> categoryFromRaw(const QString& raw)
{
    for (const Category category : allCategories()) {
        // The comparison is exact and case-sensitive, against the untranslated text: "Keywords"
        // gives Category::keywords, while "keywords" or a translated name gives nothing.
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

// Two values that compare equal must hash alike, so equality may not ignore the kind or the note
// as long as both are hashed here. Standing in the namespace of Support lets Qt's hashing find it
// by argument-dependent lookup.
size_t qHash(const Support& support, size_t seed)
{
    return qHashMulti(seed, int(support.kind()), support.note());
}

size_t qHash(const Capability& capability, size_t seed)
{
    // The two Support members are hashed through the overload above. A field that equality comes
    // to ignore has to leave this list too, or equal capabilities could land in different buckets.
    return qHashMulti(seed, capability.id, int(capability.category), capability.title, capability.summary,
                      capability.appStore, capability.playStore);
}

const QList<Capability>& all()
{
    // Function statics are initialised once even when first read from several threads at the same time.
    static const QList<Capability> table = buildTable();
    // Callers share this one list by reference; it stays valid until the program's statics are
    // destroyed.
    return table;
}

// Walks the whole table and builds a new list on each call, which the caller may change freely. A
// category without rows gives an empty list. The strings in the copied rows are implicitly shared,
// so their characters are not duplicated.
QList<Capability> rows(Category category)
{
    QList<Capability> found;
    for (const Capability& capability : all()) {
        if (capability.category == category)
            found.append(capability);
    }
    return found;
}

const QList<Capability>& differing()
{
    // The lambda runs once, on the first call, and its result is kept. It calls all() while this
    // static is being set up, so the table is complete first and is destroyed after this list.
    // Inside this function the name `rows` hides the function rows().
    static const QList<Capability> rows = [] {
        QList<Capability> found;
        for (const Capability& capability : all()) {
            if (capability.differs())
                found.append(capability);
        }
        return found;
    }();
    return rows;
}

QString shownText(const QString& sourceText)
{
    // The text itself is the lookup key, so it must be one marked in the table; without a matching
    // translation tr() gives back the source text. The temporary from toUtf8() lives until the
    // whole expression ends, which keeps the pointer valid during the call.
    return CapabilityText::tr(sourceText.toUtf8().constData());
}

} // namespace platformcapabilities
