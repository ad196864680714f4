/*
 * Checks the scheme on the raw text first, then parses strictly.
 */
#include "editor/URLFieldRule.h"

#include "platform/system/Desktop.h"
#include "platform/text/Text.h"

namespace urlfield {

std::optional<QUrl> browserAddress(const QString& text)
{
    const QString trimmed = text::trimSpaces(text);
    const qsizetype colon = trimmed.indexOf(u':');
    const QStringView scheme = QStringView(trimmed).left(colon);
    // Without a colon, left(-1) returns the whole text, so a bare "http" would match; the test for
    // a negative index rejects it.
    if (colon < 0 || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!desktop::isWebAddress(url))
        return std::nullopt;
    return url;
}

} // namespace urlfield
