#pragma once

#include "clients/asc/ASCResources.h"

#include <QList>
#include <QStringList>

#include <optional>

// Which app info and which App Store version of an app the program edits. App Store Connect returns all of
// them in its own order; these pure functions pick one and change nothing. Whether the picked version can
// still be edited is decided from its state elsewhere: a live or in-review version may be picked when no
// editable one exists.
namespace versionchoice {

// Version states from most to least wanted for editing.
const QStringList& versionStatePreference();
// App-info states from most to least wanted; the first four equal the version table's.
const QStringList& appInfoStatePreference();
// App-info states that are never edited, even when nothing else is left.
const QStringList& retiredAppInfoStates();

// The first app info (in the order received) in the best-ranked state; else the first whose state is absent
// or not retired; else none.
std::optional<ASCAppInfo> chooseAppInfo(const QList<ASCAppInfo>& infos);

// The first version with the pinned id; none when nothing is pinned or the pinned version is gone.
std::optional<ASCAppStoreVersion> findPinnedVersion(const QList<ASCAppStoreVersion>& versions,
                                                    const std::optional<QString>& pinnedVersionId);

// Newest first (dated before undated, later before earlier, ties in the order received), the first version in
// the best-ranked state; else the newest version; none for an empty list.
std::optional<ASCAppStoreVersion> chooseVersion(const QList<ASCAppStoreVersion>& versions);

} // namespace versionchoice
