#pragma once

#include <bitset>

// Every kind of row the palette can offer: the rows built from the store, then the commands in the order the
// palette lists them.
enum class PaletteRow {
    app,
    locale,
    keyword,
    keywordScan,
    syncFromASC,
    overview,
    openMarkets,
    openResearch,
    openReleases,
    openPreviews,
    openRevenue,
    addLocale,
    push,
    scanAllKeywords,
    bulkLocalize,
    editAppBrief,
    lint,
    competitors,
    compareLocales,
    snapshots,
    quickURLs,
    activityLog,
    countryScan,
    keywordDensity,
    exportKeywordsCSV,
    createVersion,
};

// A set of palette rows. The palette offers `offeredNow()`: a row that leads to a workspace tool or a sheet
// the program does not have yet is left out of the list (never shown disabled), so picking a row always does
// what it says. The table in PaletteRows.cpp decides, one line per row.
class PaletteRowSet {
public:
    static constexpr int kRowCount = int(PaletteRow::createVersion) + 1;

    static PaletteRowSet offeredNow();
    static PaletteRowSet all();

    bool contains(PaletteRow row) const { return m_rows.test(std::size_t(row)); }
    PaletteRowSet with(PaletteRow row) const;

private:
    std::bitset<kRowCount> m_rows;
};
