#pragma once

#include <QString>

class AppRecord;

// The sidebar's app filter: a case-insensitive substring match on an app's name or bundle id (a Google Play
// app keeps its package name there).
namespace sidebarfilter {

// The filter bar is offered from this many apps on, counting every app, not the filtered ones.
inline constexpr qsizetype kMinimumApps = 3;
inline bool showsFilterBar(qsizetype appCount) { return appCount >= kMinimumApps; }

// Whether the app's name or bundle id holds the needle (made by text::searchNeedle); every app holds an empty one.
bool matches(const AppRecord& app, const QString& needle);

// The no-match line, with the query as typed between straight double quotation marks.
QString noMatchText(const QString& query);

} // namespace sidebarfilter
