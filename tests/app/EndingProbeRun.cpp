#include "app/EndingProbeRun.h"

#include "clients/secrets/KeychainStore.h"
#include "platform/update/UpdaterController.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/Wait.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QtGlobal>

namespace endingprobe {

void useStores(fake::FakeGoogle& google, fake::FakeAppStoreConnect& asc)
{
    qunsetenv(UpdaterController::kFeedVariable);
    google.installAsOrigin();
    asc.installAsOrigin();
    testsupport::storeAscCredentials();
    KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
}

void Run::stop()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
}

::testing::AssertionResult Run::start(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(QUORVIX_ENDING_PROBE));
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted(10000))
        return ::testing::AssertionFailure() << "the program did not start";
    return said("ready");
}

::testing::AssertionResult Run::said(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    testsupport::waitUntil(
        [&] {
            out += process.readAllStandardOutput();
            return out.contains(whole) || process.state() == QProcess::NotRunning;
        },
        kPatient);
    if (out.contains(whole))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program said \"" << out.toStdString() << "\" and wrote "
                                         << process.readAllStandardError().toStdString();
}

} // namespace endingprobe
