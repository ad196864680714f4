#pragma once

#include <QString>
#include <QUrl>

// What the program asks of the desktop: opening a web page in the default browser, showing a file in the file
// manager and putting text on the clipboard.
namespace desktop {

// An http or https address with a host: the only kind the program hands to the browser or fetches from an
// address that came from outside.
bool isWebAddress(const QUrl& url);

// Opens only http and https addresses; anything else (a file: or an unknown scheme, possibly from text that
// came from outside) is refused and logged. Returns whether the browser was asked.
bool openWebPage(const QUrl& url);

// Opens the file manager on a local file: through the desktop's file-manager service with the file selected,
// else on its folder. Returns whether either was asked.
bool revealFile(const QString& path);

// Replaces the clipboard's contents with one plain-text string.
void copyText(const QString& text);

} // namespace desktop
