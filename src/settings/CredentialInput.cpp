/*
 * Trims the ends first, then empties what is left if the `text` helpers find it blank.
 */
#include "settings/CredentialInput.h"

#include "platform/text/Text.h"

namespace credentialinput {

bool holdsCredential(const QString& text)
{
    return !text::isBlank(text);
}

QString typedValue(const QString& typed)
{
    return text::emptyIfBlank(text::trimWhitespace(typed));
}

} // namespace credentialinput
