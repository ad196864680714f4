#pragma once

#include "nav/AppIntent.h"
#include "nav/AppView.h"

#include <QString>

#include <array>
#include <optional>

// The eight per-app tools of the Tools menu. The menu posts "Quorvix.runAppTool" with the raw value (equal
// to the case name); the root view turns it into a workspace switch and an intent.
enum class AppToolsAction {
    compareLocales,
    consistencyCheck,
    snapshots,
    quickURLs,
    competitors,
    keywordCountryScan,
    keywordDensity,
    exportKeywordsCSV,
};

namespace apptools {

inline constexpr std::array<AppToolsAction, 8> kAll{
    AppToolsAction::compareLocales, AppToolsAction::consistencyCheck,   AppToolsAction::snapshots,
    AppToolsAction::quickURLs,      AppToolsAction::competitors,        AppToolsAction::keywordCountryScan,
    AppToolsAction::keywordDensity, AppToolsAction::exportKeywordsCSV,
};

QString rawValue(AppToolsAction action);
// Exact match against the eight raw values; none for anything else.
std::optional<AppToolsAction> fromRaw(const QString& raw);
QString title(AppToolsAction action);    // its Tools menu title
QString toolTip(AppToolsAction action);  // its Tools menu tooltip
// The intent the root view stores for the tool, and the workspace it switches to first (none: stays).
AppIntent::Kind intentKind(AppToolsAction action);
std::optional<AppView> workspaceFirst(AppToolsAction action);
// Whether the tool is offered for an app of that store (see AppIntent::appliesTo).
bool appliesTo(AppToolsAction action, Storefront store);

} // namespace apptools
