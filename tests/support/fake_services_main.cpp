// Loopback App Store Connect, Google, Cloud Storage, iTunes look-up and OpenRouter for running the whole program by
// hand or under scripts/screenshot, never for tests. Prints the environment that points the program at them, then
// serves until it is stopped. The OpenRouter fake answers each AI prompt with a plausible draft of its kind.
//
//   fake_services [--write-credentials DIR] [--play-app] [--keywords] [--latency MS] [--refuse-apps]
//
// --write-credentials DIR  stores the keys these fakes accept in the secret store of the data folder DIR
// --play-app               also registers a Google Play app in the store of DIR (with --write-credentials)
// --keywords               also registers the first App Store app in the store of DIR with twelve tracked
//                          keywords, their scores and a few weeks of scans (with --write-credentials)
// --latency MS             every answer waits MS milliseconds, so a pull can be watched
// --refuse-apps            the first app list is refused as a bad key would be (401)

#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/TopAppSnapshot.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeCloudStorage.h"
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

// The fake's id of each seeded App Store app, in seeding order.
QStringList seedAppStore(fake::FakeAppStoreConnect& asc, fake::FakeItunes& itunes)
{
    QStringList ids;
    qint64 trackId = 6440000001;
    for (const SeedApp& app : kApps) {
        const QString name = QString::fromUtf8(app.name);
        const QString id = asc.addApp(name, QString::fromLatin1(app.bundleId));
        ids.append(id);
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
    return ids;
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

// The first seeded app as a pull would store it, tracking twelve keywords of varied standing: favourites, tags,
// a rank that climbs, one that drops, one lost, some never scanned; their top apps are the seeded apps, whose
// icons the iTunes fake serves.
void registerTrackedKeywords(const QString& folder, const QString& ascId, const fake::FakeItunes& itunes)
{
    const DataFolder data(folder);
    const std::unique_ptr<ModelContainer> store = makeModelContainer();
    ModelContext& context = store->mainContext();
    const SeedApp& seed = kApps.first();
    AppRecord* app = context.fetchFirst<AppRecord>(field("ascId") == ascId);
    if (!app) {
        app = context.insert(std::make_unique<AppRecord>(ascId, QString::fromLatin1(seed.bundleId),
                                                         QString::fromUtf8(seed.name), seed.locales.first(), std::nullopt,
                                                         std::nullopt, Storefront::appStore, std::nullopt,
                                                         QDateTime::currentDateTimeUtc()));
    }
    if (!app->keywords().isEmpty())
        return;
    QList<TopAppSnapshot> tops;
    qint64 trackId = 6440000001;
    for (const SeedApp& other : kApps) {
        if (other.colour == 0)
            continue;
        const QString artwork = QStringLiteral("/artwork/%1.png").arg(QString::fromLatin1(other.bundleId));
        tops.append({trackId++, QString::fromUtf8(other.name), QStringLiteral("Example Maker"), itunes.origin() + artwork});
    }
    const QString topApps = TopAppSnapshot::encodeList(tops);
    const struct {
        const char* term;
        const char* country;
        bool favorite;
        QStringList tags;
        std::optional<double> popularity;
        std::optional<double> difficulty;
        QList<std::optional<qint64>> positions;  // oldest first, one a day up to yesterday
    } rows[] = {
        {"tide tables", "us", true, {"core", "brand"}, 72, 30, {31, 24, 18, 14, 9, 7}},
        {"tide chart", "us", false, {"core"}, 55, 18, {40, 38, 33}},
        {"surf forecast", "us", false, {}, 80, 70, {120, 140, std::nullopt}},
        {"gezeiten", "de", true, {"de"}, 45, 12, {6, 4, 3}},
        {"fishing times", "us", false, {}, 35, 50, {}},
        {"moon phases", "us", false, {"ideas"}, 62, 54, {60, 57, 51}},
        {"tide times uk", "gb", false, {}, 28, 10, {14, 11}},
        {"harbour", "gb", false, {}, std::nullopt, std::nullopt, {}},
        {"marées", "fr", false, {"core", "fr", "ideas", "brand"}, 50, 34, {std::nullopt, 48, 42}},
        {"boating", "us", false, {}, 66, 81, {180, 175}},
        {"ebbe und flut", "de", false, {"de"}, 40, 60, {50, 50}},
        {"getijden", "nl", false, {}, 58, 22, {10, 12}},
    };
    const QDateTime today = QDateTime::currentDateTimeUtc();
    for (const auto& row : rows) {
        auto* keyword = context.insert(std::make_unique<Keyword>(QString::fromUtf8(row.term), QString::fromLatin1(row.country),
                                                                 row.tags, QString(), row.favorite, today.addDays(-30)));
        keyword->setApp(app);
        if (row.popularity) {
            context.insert(std::make_unique<KeywordMetrics>(row.popularity, row.difficulty,
                                                            QStringLiteral("itunes-search-heuristic"), today.addDays(-1)))
                ->setKeyword(keyword);
        }
        for (qsizetype i = 0; i < row.positions.size(); ++i) {
            context.insert(std::make_unique<KeywordRank>(today.addDays(i - row.positions.size()), row.positions[i], topApps))
                ->setKeyword(keyword);
        }
    }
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
    const QCommandLineOption keywords(QStringLiteral("keywords"),
                                      QStringLiteral("Register an App Store app tracking twelve keywords in DIR."));
    const QCommandLineOption refuseApps(QStringLiteral("refuse-apps"),
                                        QStringLiteral("Refuse the first app list as a bad key would be."));
    parser.addOptions({credentials, playApp, keywords, latency, refuseApps});
    parser.process(app);

    fake::FakeAppStoreConnect asc;
    fake::FakeGoogle google;
    // Earnings downloads ask Google for read access to storage besides the Play listings' scope.
    google.acceptScopeToo(fake::FakeCloudStorage::readOnlyScope());
    fake::FakeCloudStorage storage(google);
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
    storage.server().setLatency(delay);
    itunes.server().setLatency(delay);
    openRouter.server().setLatency(delay);
    const QStringList ascIds = seedAppStore(asc, itunes);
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
            if (parser.isSet(keywords))
                registerTrackedKeywords(parser.value(credentials), ascIds.first(), itunes);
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
        << "export QUORVIX_GCS_ORIGIN=" << storage.origin() << '\n'
        << "export QUORVIX_ITUNES_ORIGIN=" << itunes.origin() << '\n'
        << "export QUORVIX_OPENROUTER_ORIGIN=" << openRouter.origin() << '\n';
    out.flush();
    return app.exec();
}
