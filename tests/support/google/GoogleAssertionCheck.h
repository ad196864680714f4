#pragma once

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace fake {

struct AssertionExpectations {
    QString audience;      // the token endpoint's own URL
    QString issuer;        // the service account's e-mail
    QString scope;         // the whole "scope" claim
    QByteArray publicPem;  // the public half of the service account's key
};

// Why Google's token endpoint would refuse this request, or nothing when it would hand out a token: the
// exact JWT-bearer form body, no Authorization header, and an RS256 assertion whose header, claims and
// signature are as a service account makes them.
std::optional<QString> checkTokenRequest(const RecordedRequest& request, const AssertionExpectations& expected);

} // namespace fake
