// Loopback App Store Connect, Google, iTunes look-up and OpenRouter for running the whole program by hand or under
// scripts/screenshot, never for tests. Prints the environment that points the program at them, then serves
// until it is stopped. The OpenRouter fake answers each AI prompt with a plausible draft of its kind.
//
//   fake_services [--write-credentials DIR] [--play-app] [--latency MS] [--refuse-apps]
//
// --write-credentials DIR  stores the keys these fakes accept in the secret store of the data folder DIR
// --play-app               also registers a Google Play app in the store of DIR (with --write-credentials)
// --latency MS             every answer waits MS milliseconds, so a pull can be watched
// --refuse-apps            the first app list is refused as a bad key would be (401)

#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/FakeItunes.h"
#include "support/FakeModelDrafts.h"
#include "support/FakeOpenRouter.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

struct SeedApp {
    const char* name;
    const char* bundleId;
    QStringList locales;
    QRgb colour;  // its icon on the iTunes fake; 0: not on the store yet
};

const QList<SeedApp> kApps{
    {"Tide Tables", "com.example.tides", {"en-US", "de-DE", "fr-FR", "ja"}, qRgb(0x1e, 0x88, 0xe5)},
    {"Pocket Ledger", "com.example.ledger", {"en-US", "es-ES"}, qRgb(0x43, 0xa0, 0x47)},
    {"Trail Notes", "com.example.trail-notes", {"en-US", "de-DE"}, 0},
    {"app 10", "com.example.app10", {"en-US"}, qRgb(0xfb, 0x8c, 0x00)},
    {"app 9", "com.example.app9", {"en-US"}, 0},
    // Enough locales for the markets rail to offer its filter and the bulk translation to ask first.
    {"Atlas Phrasebook", "com.example.phrasebook",
     {"en-US", "de-DE", "fr-FR", "es-ES", "it", "ja", "ko", "pt-BR", "nl-NL", "sv", "zh-Hans", "ru"},
     qRgb(0x8e, 0x24, 0xaa)},
};

const QString kPlayPackage = QStringLiteral("com.example.garden.journal");
const QString kOpenRouterKey = QStringLiteral("sk-or-v1-fake");

// A soft diagonal gradient, as a stand-in app icon.
QByteArray iconPng(QRgb colour)
{
    QImage image(120, 120, QImage::Format_RGB32);
    const QColor base(colour);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, base.lighter(100 + (x + y) / 4).rgb());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void seedAppStore(fake::FakeAppStoreConnect& asc, fake::FakeItunes& itunes)
{
    qint64 trackId = 6440000001;
    for (const SeedApp& app : kApps) {
        const QString name = QString::fromUtf8(app.name);
        const QString id = asc.addApp(name, QString::fromLatin1(app.bundleId));
        const QString info = asc.addAppInfo(id);
        const QString version = asc.addVersion(id, QStringLiteral("1.0"));
        for (const QString& locale : app.locales) {
            asc.addAppInfoLocalization(info, locale, {{"name", name}, {"subtitle", "Made for " + locale}});
            asc.addVersionLocalization(version, locale, {{"description", "About " + name}, {"keywords", "notes"}});
        }
        if (app.colour == 0)
            continue;
        const QString artwork = QStringLiteral("/artwork/%1.png").arg(QString::fromLatin1(app.bundleId));
        const QByteArray png = iconPng(app.colour);
        itunes.server().route("GET", artwork, [png](const fake::RecordedRequest&) {
            fake::Reply reply(200);
            reply.withHeader("Content-Type", "image/png");
            reply.body = png;
            return reply;
        });
        itunes.addApp(QString::fromLatin1(app.bundleId), QStringLiteral("us"),
                      {trackId++, name, QStringLiteral("Example Maker"), itunes.origin() + artwork, {}});
    }
}

void seedPlay(fake::FakeGoogle& google)
{
    google.addApp(kPlayPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden Journal"),
                                                           QStringLiteral("Plan, plant and log your garden.")),
                                 fake::FakeGoogle::listing(QStringLiteral("de-DE"), QStringLiteral("Gartentagebuch"),
                                                           QStringLiteral("Planen, pflanzen, festhalten."))});
}

// The secret store and the object store find the data folder through XDG_DATA_HOME.
class DataFolder {
public:
    explicit DataFolder(const QString& folder) : m_previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.toUtf8());
    }
    ~DataFolder() { qputenv("XDG_DATA_HOME", m_previous); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    QByteArray m_previous;
};

void writeCredentials(const QString& folder, const fake::FakeGoogle& google)
{
    const DataFolder data(folder);
    const ASCCredentials asc = fake::FakeAppStoreConnect::credentials();
    KeychainStore& secrets = KeychainStore::shared();
    secrets.set(asc.keyId, KeychainStore::Key::ascKeyId);
    secrets.set(asc.issuerId, KeychainStore::Key::ascIssuerId);
    secrets.set(asc.privateKeyPEM, KeychainStore::Key::ascPrivateKey);
    secrets.set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    secrets.set(kOpenRouterKey, KeychainStore::Key::openRouterApiKey);
}

void registerPlayApp(const QString& folder)
{
    const DataFolder data(folder);
    const std::unique_ptr<ModelContainer> store = makeModelContainer();
    ModelContext& context = store->mainContext();
    if (context.fetchFirst<AppRecord>(field("ascId") == kPlayPackage))
        return;
    context.insert(std::make_unique<AppRecord>(kPlayPackage, kPlayPackage, QStringLiteral("Garden Journal"),
                                               QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                               Storefront::playStore, kPlayPackage, QDateTime::currentDateTimeUtc()));
    context.save();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvix"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback services for running Quorvix by hand."));
    parser.addHelpOption();
    const QCommandLineOption credentials(QStringLiteral("write-credentials"),
                                         QStringLiteral("Store the accepted keys in the data folder DIR."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption playApp(QStringLiteral("play-app"),
                                     QStringLiteral("Register a Google Play app in the store of DIR."));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Delay every answer by MS."),
                                     QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption refuseApps(QStringLiteral("refuse-apps"),
                                        QStringLiteral("Refuse the first app list as a bad key would be."));
    parser.addOptions({credentials, playApp, latency, refuseApps});
    parser.process(app);

    fake::FakeAppStoreConnect asc;
    fake::FakeGoogle google;
    fake::FakeItunes itunes;
    fake::FakeOpenRouter openRouter;
    openRouter.setCatalogue(fake::FakeOpenRouter::syntheticCatalogue(300));
    openRouter.requireKey(kOpenRouterKey);
    // Every prompt the program sends gets a draft of its kind in the asked language; anything else a sentence.
    fake::answerEveryPromptKind(openRouter);
    fake::ChatAnswer answer(QStringLiteral("A reply from the loopback model."));
    openRouter.setDefaultChatAnswer(answer);
    const std::chrono::milliseconds delay(parser.value(latency).toInt());
    asc.server().setLatency(delay);
    google.server().setLatency(delay);
    itunes.server().setLatency(delay);
    openRouter.server().setLatency(delay);
    seedAppStore(asc, itunes);
    seedPlay(google);
    if (parser.isSet(refuseApps)) {
        asc.answerNth(1, "GET", QStringLiteral("/v1/apps"),
                      fake::FakeAppStoreConnect::errorReply(401, QStringLiteral("NOT_AUTHORIZED"),
                                                            QStringLiteral("Authentication credentials are missing or "
                                                                           "invalid."),
                                                            QStringLiteral("Provide a properly configured and signed "
                                                                           "bearer token.")));
    }
    try {
        if (parser.isSet(credentials)) {
            writeCredentials(parser.value(credentials), google);
            if (parser.isSet(playApp))
                registerPlayApp(parser.value(credentials));
        }
    } catch (const StoreError& e) {
        std::fprintf(stderr, "fake_services: %s\n", qPrintable(e.description()));
        return 1;
    } catch (const KeychainError& e) {
        std::fprintf(stderr, "fake_services: %s\n", qPrintable(e.description()));
        return 1;
    }

    QTextStream out(stdout);
    out << "export QUORVIX_ASC_ORIGIN=" << asc.origin() << '\n'
        << "export QUORVIX_PLAY_ORIGIN=" << google.origin() << '\n'
        << "export QUORVIX_GOOGLE_TOKEN_URL=" << google.tokenUrl() << '\n'
        << "export QUORVIX_ITUNES_ORIGIN=" << itunes.origin() << '\n'
        << "export QUORVIX_OPENROUTER_ORIGIN=" << openRouter.origin() << '\n';
    out.flush();
    return app.exec();
}
