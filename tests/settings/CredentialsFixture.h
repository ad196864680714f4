#pragma once

#include "clients/secrets/KeychainStore.h"
#include "platform/system/Paths.h"
#include "settings/CredentialServices.h"
#include "settings/CredentialsController.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/FakeOpenRouter.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace settingstest {

// A credentials controller on its own data folder, with App Store Connect, Google and OpenRouter on loopback,
// a file chooser that gives whatever `chosenFile` names, a clock the test sets, and a log of what the
// controller told its host and the program, in order.
class CredentialsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        asc.installAsOrigin();
        google.installAsOrigin();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        openRouter.setCatalogue({{QStringLiteral("openai/gpt-5")}});
    }
    void TearDown() override
    {
        controller.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        IsolatedTest::TearDown();
    }

    CredentialServices services()
    {
        CredentialServices made;
        made.network = &network;
        made.pickFile = [this](KeyFileKind) -> QCoro::Task<QString> { co_return chosenFile; };
        made.now = [this] { return now; };
        made.announceCredentialsChanged = [this] { told.append(QStringLiteral("credentialsDidUpdate")); };
        return made;
    }
    CredentialsController& make(std::optional<CredentialsController::StoreFocus> focus = std::nullopt)
    {
        CredentialsController::Options options;
        options.onSavedAndVerified = [this] { told.append(QStringLiteral("savedAndVerified")); };
        options.storeFocus = focus;
        controller = std::make_unique<CredentialsController>(std::move(options), services());
        return *controller;
    }

    // A file of this test's own, by name.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static std::optional<QString> stored(KeychainStore::Key key) { return KeychainStore::shared().string(key); }
    static void store(const QString& value, KeychainStore::Key key) { KeychainStore::shared().set(value, key); }
    void storeAscCredentials()
    {
        const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
        store(keys.keyId, KeychainStore::Key::ascKeyId);
        store(keys.issuerId, KeychainStore::Key::ascIssuerId);
        store(keys.privateKeyPEM, KeychainStore::Key::ascPrivateKey);
    }
    // A secret store that cannot be read, and so is never written over.
    static void spoilSecretStore()
    {
        QDir().mkpath(paths::appSupportDir());
        QFile file(paths::credentialsFile());
        file.open(QIODevice::WriteOnly);
        file.write("not a property list");
    }
    template <typename Busy>
    static bool settles(Busy busy)
    {
        return testsupport::waitUntil([&] { return !busy(); });
    }

    fake::FakeAppStoreConnect asc;
    fake::FakeGoogle google;
    fake::FakeOpenRouter openRouter;
    QNetworkAccessManager network;
    QTemporaryDir files;
    QString chosenFile;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    QStringList told;
    std::unique_ptr<CredentialsController> controller;
};

} // namespace settingstest
