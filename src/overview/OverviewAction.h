#pragma once

class Localization;

// What a button of the overview asks for, as a value the overview's view carries out: a workspace to switch
// to, a locale to open in Markets, a sheet or pull of the workspace frame, or the brief editor. Kept as data so
// that the rules that choose a card's or a tile's buttons can be tested without a window.
struct OverviewAction {
    enum class Kind {
        openMarkets,
        openResearch,
        openReleases,
        openRevenue,
        openLocale,       // `locale` in Markets; Markets alone when there is none
        openBriefEditor,
        createVersion,
        openLint,
        reviewAndPush,
        openCompare,
        addLocale,
        openActivityLog,
        refreshFromStore,
    };

    Kind kind = Kind::openMarkets;
    Localization* locale = nullptr;

    bool operator==(const OverviewAction&) const = default;
};
