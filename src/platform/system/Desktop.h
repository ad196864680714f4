#pragma once

#include <QString>
#include <QUrl>

// What the program asks of the desktop: opening a web page in the default browser and putting text on the
// clipboard.
namespace desktop {

// An http or https address with a host: the only kind the program hands to the browser or fetches from an
// address that came from outside.
bool isWebAddress(const QUrl& url);

// Opens only http and https addresses; anything else (a file: or an unknown scheme, possibly from text that
// came from outside) is refused and logged. Returns whether the browser was asked.
bool openWebPage(const QUrl& url);

// Replaces the clipboard's contents with one plain-text string.
void copyText(const QString& text);

} // namespace desktop
