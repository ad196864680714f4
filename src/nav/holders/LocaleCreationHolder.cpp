/*
 * Builds the App Store locale creation service through ensureWith, so repeated calls keep the
 * first one.
 */
#include "nav/holders/LocaleCreationHolder.h"

#include "platform/http/SharedNetwork.h"

void LocaleCreationHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] {
        return std::make_shared<LocaleCreationService>(context, ASCClient(http::sharedNetwork()));
    });
}
