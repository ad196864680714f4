#pragma once

#include <QString>

#include <array>
#include <optional>

// The six workspaces of an app, in the order of their shortcuts Ctrl+1 to Ctrl+6. The raw values are stored in the
// preferences ("nav.activeView"): never change them.
enum class AppView { overview, markets, research, releases, previews, performance };

namespace appview {

inline constexpr std::array<AppView, 6> kAll{AppView::overview, AppView::markets,  AppView::research,
                                              AppView::releases, AppView::previews, AppView::performance};

QString rawValue(AppView view);
// None for any string that is not exactly a raw value.
std::optional<AppView> fromRaw(const QString& raw);
// The title in menus, window subtitles and switchers ("Revenue" for `performance`).
QString title(AppView view);
// 1 to 6: the digit of the view's shortcut.
int shortcutDigit(AppView view);
// The symbol name of the workspace ("house" for the overview) and its one-line description, as the workspace
// frame's switcher and description line show them.
QString symbol(AppView view);
QString description(AppView view);

} // namespace appview
