#pragma once

#include "clients/secrets/KeychainStore.h"
#include "platform/http/SharedNetwork.h"
#include "support/NetworkIdle.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/FakeItunes.h"
#include "support/StoreFixture.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace testsupport {

// An App Store app with one version and one locale, as the pull finds it; its id.
inline QString seedAscApp(fake::FakeAppStoreConnect& asc, const QString& name, const QString& bundleId)
{
    const QString id = asc.addApp(name, bundleId);
    const QString info = asc.addAppInfo(id);
    const QString version = asc.addVersion(id, QStringLiteral("1.0"));
    asc.addAppInfoLocalization(info, QStringLiteral("en-US"), QJsonObject{{"name", name}});
    asc.addVersionLocalization(version, QStringLiteral("en-US"), QJsonObject{{"description", "About " + name}});
    return id;
}

// An empty store and loopback App Store Connect, Google and iTunes look-up that the program's own clients
// reach (through their origin variables), with the keys they accept ready for the secret store.
class FakeStoresTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        asc.installAsOrigin();
        google.installAsOrigin();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }

    // Derived fixtures live outside testsupport and call it unqualified.
    static void storeAscCredentials() { testsupport::storeAscCredentials(); }
    void storePlayCredentials()
    {
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    }

    // No request of the program's shared network is still under way (a Google Play pull throws its edit
    // away in the background, after the pull has ended).
    static bool sharedNetworkIdle() { return testsupport::sharedNetworkIdle(); }

    // An App Store app with one version and one locale, as the pull finds it.
    QString seedAscApp(const QString& name, const QString& bundleId)
    {
        return testsupport::seedAscApp(asc, name, bundleId);
    }

    fake::FakeAppStoreConnect asc;
    fake::FakeGoogle google;
    fake::FakeItunes itunes;
};

} // namespace testsupport
