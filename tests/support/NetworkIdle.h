#pragma once

#include "platform/http/SharedNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace testsupport {

// No request of the program's shared network is under way: what a test waits for before it ends, so nothing is
// left half-way (and reported as a leak) when the process exits.
inline bool sharedNetworkIdle()
{
    return http::sharedNetwork()->findChildren<QNetworkReply*>().isEmpty();
}

} // namespace testsupport
