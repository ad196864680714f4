#pragma once

#include "platform/http/SharedNetwork.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace testsupport {

// Every test program reaches this machine only: a request of the shared network for another host is refused
// before its name is resolved, and fails the test that made it.
inline void refuseOtherHosts()
{
    http::refuseNonLoopbackHosts([](const QUrl& url) {
        ADD_FAILURE() << "a request for host " << url.host().toStdString() << ": tests reach this machine only";
    });
}

} // namespace testsupport
