/*
 * Chooses between the supplied service and its fallback at each call, so a later replacement takes
 * effect.
 */
#include "settings/CredentialServices.h"

#include "platform/http/SharedNetwork.h"

QNetworkAccessManager* CredentialServices::networkOrShared() const
{
    return network ? network : http::sharedNetwork();
}

QDateTime CredentialServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTimeUtc();
}
