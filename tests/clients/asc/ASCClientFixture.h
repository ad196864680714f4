#pragma once

#include "clients/asc/ASCClient.h"
#include "clients/asc/ASCError.h"
#include "support/FakeAppStoreConnect.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <memory>

namespace asctest {

using namespace std::chrono_literals;
using fake::FakeAppStoreConnect;
using fake::Reply;
using testsupport::run;

// Runs a call and gives the text of the ASCError it throws, or "(no error)".
template <typename Call> QString errorText(Call call)
{
    try {
        call();
    } catch (const ASCError& e) {
        return e.description();
    }
    return QStringLiteral("(no error)");
}

inline Reply duplicateReply()
{
    return FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"),
                                           QStringLiteral("An attribute value is invalid."),
                                           QStringLiteral("A localization for this locale already exists."));
}

class ASCClientTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        asc.installAsOrigin();
        client = std::make_unique<ASCClient>(&network, [this] {
            ++credentialReads;
            return credentials;
        });
        http::RetryPolicy policy;
        policy.secondUnit = 1ms;
        client->setRetryPolicy(policy);
    }

    QStringList requestLines() const
    {
        QStringList lines;
        for (const fake::RecordedRequest& r : asc.requests())
            lines.append(QString::fromLatin1(r.method) + u' ' + r.path);
        return lines;
    }

    FakeAppStoreConnect asc;
    QNetworkAccessManager network;
    std::optional<ASCCredentials> credentials = FakeAppStoreConnect::credentials();
    int credentialReads = 0;
    std::unique_ptr<ASCClient> client;
};

} // namespace asctest
