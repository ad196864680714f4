#pragma once

#include "platform/prefs/Prefs.h"

// Every user-interface preference the program keeps, with its stored name, type and default. The names are
// part of the user's preferences file: never rename one.
namespace pref {

// Navigation, kept by each window's root view and read by the menus.
inline const Key<QString> LastAppAscId{"nav.lastAppAscId", QString()};
inline const Key<QString> ActiveView{"nav.activeView", QStringLiteral("overview")};
inline const Key<bool> HasActiveApp{"nav.hasActiveApp", false};

// Counters, fill bars and other small animations change at once instead of easing. Ours, not the desktop's:
// Qt reads no such setting from the platform.
inline const Key<bool> ReduceMotion{"accessibility.reduceMotion", false};

inline const Key<bool> GettingStartedAutoShown{"onboarding.gettingStartedAutoShown", false};
inline const Key<QString> SettingsSelectedTab{"settings.selectedTab", QStringLiteral("credentials")};

inline const Key<bool> SidebarPaletteHintDismissed{"sidebar.paletteHintDismissed", false};
inline const Key<bool> SidebarFooterExpanded{"sidebar.footerExpanded", true};

inline const Key<QString> ResearchSection{"research.section", QStringLiteral("Tracked")};
inline const Key<QString> MarketsRailSort{"markets.railSort", QStringLiteral("Health")};
inline const Key<bool> MarketsPlayPlatformNoteDismissed{"markets.platformNoteDismissed.playStore", false};
inline const Key<bool> PerformanceShowAnnotations{"performance.showAnnotations", true};

inline const Key<QString> KeywordsSortMode{"keywords.sortMode", QStringLiteral("Rank")};
inline const Key<bool> KeywordsFavoritesOnly{"keywords.favoritesOnly", false};
inline const Key<bool> KeywordsBulkHintDismissed{"keywords.bulkHintDismissed", false};
inline const Key<bool> KeywordsPlayPlatformNoteDismissed{"keywords.playPlatformNoteDismissed", false};

// Seconds since 1970 (UTC) of the last successful check of the AI key; 0 means never.
inline const Key<double> OpenRouterVerifiedAt{"credentials.openRouterVerifiedAt", 0.0};

} // namespace pref
