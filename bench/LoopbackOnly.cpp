// Linked into every benchmark program: benchmarks reach this machine only. A request of the shared network for
// another host is refused before its name is resolved and ends the run at once with an error, so a figure that
// includes a resolver's or a remote host's time is never printed.
#include "platform/http/SharedNetwork.h"

#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

[[maybe_unused]] const bool g_refusing = [] {
    http::refuseNonLoopbackHosts([](const QUrl& url) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: a request for host %s: benchmarks reach this machine only\n",
                     url.host().toUtf8().constData());
        std::_Exit(1);
    });
    return true;
}();

} // namespace
