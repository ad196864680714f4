/*
 * Spells a chat role for the request JSON; a value outside the enum gives an empty text.
 */
#include "clients/openrouter/OpenRouterTypes.h"

namespace chatrole {

QString text(ChatRole role)
{
    switch (role) {
    case ChatRole::system: return QStringLiteral("system");
    case ChatRole::user: return QStringLiteral("user");
    case ChatRole::assistant: return QStringLiteral("assistant");
    }
    return {};
}

} // namespace chatrole
