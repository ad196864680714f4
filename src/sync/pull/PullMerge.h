#pragma once

#include "clients/asc/ASCResources.h"
#include "clients/play/PlayListing.h"

#include <QDateTime>
#include <QList>
#include <QString>

class AppRecord;
class Localization;
class ModelContext;

// Writes what a store returned for an app into its Localization rows: for App Store Connect the texts of the
// chosen app info and version, for Google Play its listings.
// The rule that lets the user edit offline and pull at any time: a field with an unpushed edit keeps the
// user's text while its baseline moves to the store's text (so it stays pending against what the store now
// holds); an untouched field follows the store. Each merge is one step without waits and saves nothing.
// Rows are never deleted; an app is expected to hold at most one row per locale (when it holds more, the
// first one receives the store's texts).
namespace pullmerge {

// A new, empty row for `locale`, inserted and linked to the app.
Localization* makeLocalization(ModelContext& context, AppRecord& app, const QString& locale, const QDateTime& now);

// The merge of a detail pull: all nine App Store texts; an absent store value counts as the empty text. Rows of
// locales the store no longer lists keep their texts and lose the ids of the missing halves; so does a row whose
// app-info half alone is missing.
//
// `versionChanged`: the chosen version is not the one the rows were last pulled from. Version-localization ids
// then belong to the previous version, so every row the new version does not list loses its id, and a later
// push creates the localization in the right version instead of writing into the old one.
void mergeLocalizations(ModelContext& context, AppRecord& app, const QList<ASCAppInfoLocalization>& infoLocalizations,
                        const QList<ASCAppStoreVersionLocalization>& versionLocalizations, bool versionChanged,
                        const QDateTime& now);

// The merge after the user pins a version: description, keywords, promotional text and what's new only; an
// absent store value leaves field and baseline alone. `versionChanged` clears ids as above.
void mergeVersionLocalizations(ModelContext& context, AppRecord& app,
                               const QList<ASCAppStoreVersionLocalization>& versionLocalizations, bool versionChanged,
                               const QDateTime& now);

// The merge of a Google Play pull: title, short and full description and video per listing language, by the
// same rule. Rows of languages Google Play did not send, and every App Store field, are left as they are.
void mergePlayListings(ModelContext& context, AppRecord& app, const QList<PlayListing>& listings,
                       const QDateTime& now);

} // namespace pullmerge
