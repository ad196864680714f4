/*
 * Gives each failure kind its sentence. Only `decoding` appends the stored reason; the other
 * sentences are fixed, and a value outside the enum gives an empty string.
 */
#include "clients/google/PlayServiceAccountError.h"

QString PlayServiceAccountError::description() const
{
    switch (m_kind) {
    case Kind::decoding: return QStringLiteral("Couldn't decode service account JSON: ") + m_reason;
    case Kind::invalidJSON:
        return QStringLiteral("The pasted content doesn't look like a Google Cloud service account JSON key.");
    case Kind::missingFromKeychain:
        return QStringLiteral("No Google Play service account is connected. Paste your JSON key in Settings.");
    }
    return {};
}
