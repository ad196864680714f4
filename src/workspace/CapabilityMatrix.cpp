/*
 * Derives the matrix's rows, section states and texts from the table in platformcapabilities, and
 * keeps no state of its own. section() rests on visibleRows(), and rowAccessibleName() on
 * unavailableHere(), so what is shown and what is spoken follow the same tests. Sentences written
 * here are translated in the sheet's context, while titles, summaries and notes from the table go
 * through platformcapabilities::shownText(), which uses the table's own.
 */
#include "workspace/CapabilityMatrix.h"

#include "platform/text/Text.h"

#include <QCoreApplication>

namespace capabilitymatrix {

namespace {

// The sheet's texts share the context of the sheet that shows them.
struct SheetText {
    Q_DECLARE_TR_FUNCTIONS(PlatformCapabilitiesSheet)
};

// The word a row's spoken label gives one store's support.
QString spokenSupport(const Support& support)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later.
    switch (support.kind()) {
    case Support::Kind::yes:
        return SheetText::tr("supported");
    case Support::Kind::no:
        return SheetText::tr("not available");
    case Support::Kind::partial:
        return SheetText::tr("partial — %1").arg(platformcapabilities::shownText(support.note()));
    }
    return {};
}

} // namespace

QList<Capability> visibleRows(Category category, bool onlyDifferences)
{
    // rows() returns a list of its own, so removing from it leaves the shared table as it is.
    QList<Capability> rows = platformcapabilities::rows(category);
    if (onlyDifferences)
        rows.removeIf([](const Capability& capability) { return !capability.differs(); });
    return rows;
}

Section section(Category category, bool onlyDifferences)
{
    if (!visibleRows(category, onlyDifferences).isEmpty())
        return Section::table;
    // Reached only when no row is visible. A category whose single row is identical in both stores
    // is a table with all rows on and collapsed with differences alone; a category without rows is
    // hidden both ways.
    if (onlyDifferences && !platformcapabilities::rows(category).isEmpty())
        return Section::collapsed;
    return Section::hidden;
}

// Counts over the whole table, whatever is visible. Together with the size of
// platformcapabilities::differing() it makes up the full number of rows, since both ask differs().
qsizetype identicalRowCount()
{
    qsizetype count = 0;
    for (const Category category : platformcapabilities::allCategories()) {
        for (const Capability& capability : platformcapabilities::rows(category))
            count += capability.differs() ? 0 : 1;
    }
    return count;
}

// The reference points into `capability`, so it is valid only as long as that object lives. Any
// store other than playStore reads the App Store side.
const Support& support(const Capability& capability, Storefront store)
{
    return store == Storefront::playStore ? capability.playStore : capability.appStore;
}

bool unavailableHere(const Capability& capability, std::optional<Storefront> current)
{
    // The test of `current` comes first because an empty optional must not be dereferenced.
    return current && support(capability, *current).kind() == Support::Kind::no;
}

QString description(std::optional<Storefront> current)
{
    // An empty optional equals neither store, so without a current store both tests fail and the
    // neutral text below is used.
    if (current == Storefront::appStore)
        return SheetText::tr("You're editing an App Store app. The matrix below shows what's available on this "
                             "storefront vs Google Play — most differences come from the platforms themselves, "
                             "not Quorvix.");
    if (current == Storefront::playStore)
        return SheetText::tr("You're editing a Google Play app. The matrix below shows what's available on this "
                             "storefront vs the App Store — most differences come from the platforms themselves, "
                             "not Quorvix.");
    return SheetText::tr("Side-by-side support for every feature Quorvix exposes. Most gaps come from the stores "
                         "themselves (Play has no keyword field; App Store has no Short description) rather than "
                         "Quorvix.");
}

QString hidingLine(qsizetype identicalRows)
{
    // The count and its noun are joined first and fill the one marker together, so a translation
    // of the sentence has to keep %1.
    return SheetText::tr("Hiding %1 — both stores behave the same")
        .arg(text::countedNoun(identicalRows, SheetText::tr("identical row")));
}

QString differingLine(qsizetype differingRows)
{
    return SheetText::tr("%1 differ between stores").arg(text::countedNoun(differingRows, SheetText::tr("feature")));
}

QString collapsedNote(qsizetype categoryRows)
{
    // The verb stays plural whatever the count: the sentence is written that way.
    return SheetText::tr("All %1 in this category behave identically across stores.")
        .arg(text::countedNoun(categoryRows, SheetText::tr("feature")));
}

// Worded to stand by itself, with a capital, where spokenSupport() gives words that follow a
// colon. Partial support shows its note alone.
QString supportText(const Support& support)
{
    switch (support.kind()) {
    case Support::Kind::yes:
        return SheetText::tr("Supported");
    case Support::Kind::no:
        return SheetText::tr("Not available");
    case Support::Kind::partial:
        return platformcapabilities::shownText(support.note());
    }
    return {};
}

QString rowAccessibleName(const Capability& capability, std::optional<Storefront> current)
{
    const QString title = platformcapabilities::shownText(capability.title);
    const QString summary = platformcapabilities::shownText(capability.summary);
    const QString appStore = spokenSupport(capability.appStore);
    const QString playStore = spokenSupport(capability.playStore);
    // Here the title runs on into the dash, so it is not passed through text::sentence() as it is
    // in the other form. The values go to arg() in one call, which keeps a "%2" inside a title
    // from being taken for a marker.
    if (unavailableHere(capability, current))
        return SheetText::tr("%1 — not available in your active storefront. %2 App Store: %3. Google Play: %4.")
            .arg(title, text::sentence(summary), appStore, playStore);
    return SheetText::tr("%1 %2 App Store: %3. Google Play: %4.")
        .arg(text::sentence(title), text::sentence(summary), appStore, playStore);
}

QString headerAccessibleName(Storefront store, std::optional<Storefront> current)
{
    if (current == store)
        return SheetText::tr("%1 — your current store").arg(storefront::displayName(store));
    return storefront::displayName(store);
}

} // namespace capabilitymatrix
