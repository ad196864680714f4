#include "app/palette/PaletteRows.h"

#include <iterator>

namespace {

struct Offer {
    PaletteRow row;
    bool offered;
};

// Which rows the palette offers today, and for a row left out, what has to exist before it can do what it
// says. Rows that only move the window (select an app, open a workspace, go to a locale or a keyword), the
// pull, which the root view runs, the push and the new version, which the workspace frame runs, the bulk
// localization, which Markets runs, and the keyword scans and CSV export, which the tracked-keywords screen
// runs, are offered. A row whose work belongs to a tool or a sheet still to come
// is switched on here by the change that builds its receiver; until then it is left out.
constexpr Offer kOffers[] = {
    {PaletteRow::app, true},
    {PaletteRow::locale, true},
    {PaletteRow::keyword, true},
    {PaletteRow::keywordScan, true},
    {PaletteRow::syncFromASC, true},
    {PaletteRow::overview, true},
    {PaletteRow::openMarkets, true},
    {PaletteRow::openResearch, true},
    {PaletteRow::openReleases, true},
    {PaletteRow::openPreviews, true},
    {PaletteRow::openRevenue, true},
    {PaletteRow::addLocale, true},
    {PaletteRow::push, true},
    {PaletteRow::scanAllKeywords, true},
    {PaletteRow::bulkLocalize, true},
    {PaletteRow::editAppBrief, false},      // the overview's app-brief card
    {PaletteRow::lint, true},
    {PaletteRow::competitors, true},
    {PaletteRow::compareLocales, true},
    {PaletteRow::snapshots, true},
    {PaletteRow::quickURLs, true},
    {PaletteRow::activityLog, true},
    {PaletteRow::countryScan, true},
    {PaletteRow::keywordDensity, true},
    {PaletteRow::exportKeywordsCSV, true},
    {PaletteRow::createVersion, true},
};

constexpr bool inRowOrder()
{
    for (std::size_t i = 0; i < std::size(kOffers); ++i) {
        if (std::size_t(kOffers[i].row) != i)
            return false;
    }
    return std::size(kOffers) == PaletteRowSet::kRowCount;
}
static_assert(inRowOrder(), "one line per palette row, in the order of PaletteRow");

} // namespace

PaletteRowSet PaletteRowSet::offeredNow()
{
    PaletteRowSet set;
    for (const Offer& offer : kOffers) {
        if (offer.offered)
            set = set.with(offer.row);
    }
    return set;
}

PaletteRowSet PaletteRowSet::all()
{
    PaletteRowSet set;
    set.m_rows.set();
    return set;
}

PaletteRowSet PaletteRowSet::with(PaletteRow row) const
{
    PaletteRowSet set = *this;
    set.m_rows.set(std::size_t(row));
    return set;
}
