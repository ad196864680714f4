#pragma once

#include <QString>

// The one check every text of the credentials form passes before it counts, is stored or is sent: a typed Key
// ID, Issuer ID or OpenRouter key, a key file's text and an entry loaded from the secret store. A text in which
// nothing reads (text::isBlank: spaces, zero-width and other invisible characters) is no credential, as an empty
// one is: it enables no save, is never stored and never sent, so a pasted run of invisible characters cannot
// replace a working key.
namespace credentialinput {

// Whether `text` holds a credential: something in it reads.
bool holdsCredential(const QString& text);
// A typed id or key as it is saved and compared: white space and line breaks trimmed off its ends, and the empty
// text when it holds no credential.
QString typedValue(const QString& typed);

} // namespace credentialinput
