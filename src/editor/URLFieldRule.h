#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Whether a web address typed into a locale's URL row can be opened in the browser, and which address that is.
namespace urlfield {

// The address the browser button opens: the text with spaces and tabs trimmed from its ends (line breaks
// stay), when the text as typed starts with the lower-case scheme "http" or "https", parses strictly and names
// a host. Decided on the raw text because parsing lower-cases the scheme: "HTTPS://x" gets no button. Nothing
// else (ftp, a bare host name, "httpx:") is ever handed to the browser. The stored value is never changed.
std::optional<QUrl> browserAddress(const QString& text);

} // namespace urlfield
