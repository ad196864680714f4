#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// What the program asks of the desktop: opening a web page in the default browser, showing a file in the file
// manager and putting text on the clipboard.
namespace desktop {

// An http or https address with a host: the only kind the program hands to the browser or fetches from an
// address that came from outside.
bool isWebAddress(const QUrl& url);

// Opens only http and https addresses; anything else (a file: or an unknown scheme, possibly from text that
// came from outside) is refused and logged. Returns whether the browser was asked. When the desktop has no
// browser to hand the address to, that is logged and the handler set below is told, so that every way of opening a
// page in the browser says so where the user is looking.
bool openWebPage(const QUrl& url);

// What the program does when a web page could not be opened (no browser): shows the address to copy. Without a
// handler the failure is only logged. Set once, by the application, before any window opens.
void setUnopenedPageHandler(std::function<void(const QUrl&)> handler);

// Opens the file manager on a local file: through the desktop's file-manager service with the file selected,
// else on its folder. Returns whether either was asked.
bool revealFile(const QString& path);

// Replaces the clipboard's contents with one plain-text string.
void copyText(const QString& text);

} // namespace desktop
