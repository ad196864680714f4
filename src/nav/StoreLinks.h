#pragma once

#include <QUrl>

#include <optional>

class AppRecord;

// The web pages of an app: its page in each store's console and its public store page. Every value that came
// from a store is percent-encoded into its place (a path segment or a query value), so an id holding "/", "?",
// "#", "&" or "+" stays one value and never reaches another part of the address.
namespace storelinks {

// App Store Connect: the app's distribution page; none without a usable id.
std::optional<QUrl> appStoreConnectURL(const AppRecord& app);
// The public App Store page; none without an iTunes track id.
std::optional<QUrl> appStoreListingURL(const AppRecord& app);
// Google Play Console: the app list searched for the package; none without a package name.
std::optional<QUrl> playConsoleURL(const AppRecord& app);
// The public Google Play page; none without a package name.
std::optional<QUrl> playListingURL(const AppRecord& app);

} // namespace storelinks
