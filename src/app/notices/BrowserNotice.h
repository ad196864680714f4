#pragma once

class QUrl;

namespace browsernotice {

// Says that no web browser could open `url`, over the window the user is in, and offers the address to copy. One
// notice at a time: a second address takes the place of the first. Not modal; closes itself.
void show(const QUrl& url);

} // namespace browsernotice
