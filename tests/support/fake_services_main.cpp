// Loopback App Store Connect, Google, Cloud Storage, iTunes look-up and OpenRouter for running the whole program by
// hand, under scripts/screenshot and in the walk test that tries every feature once through it. Prints the
// environment that points the program at them, then serves until it is stopped. Every feature has something to
// show: the OpenRouter fake answers each AI prompt with a plausible reply of its kind (drafts, translations,
// keyword proposals in the storefront's language, screenshot descriptions, headlines and their translations);
// App Store Connect serves a month of sales reports of the published apps and Cloud Storage the Google Play
// app's earnings files; iTunes search ranks the seeded apps for their tracked keywords and for every term the
// keyword proposals name.
//
//   fake_services [--write-credentials DIR] [--play-app] [--keywords] [--latency MS] [--refuse-apps]
//
// --write-credentials DIR  stores the keys these fakes accept in the secret store of the data folder DIR, and the
//                          sales-report vendor number and earnings bucket in its settings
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
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/TopAppSnapshot.h"
#include "support/Archives.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
// The iTunes track id of the first published seeded app; the others follow in seeding order.
constexpr qint64 kFirstTrackId = 6440000001;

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
    qint64 trackId = kFirstTrackId;
    for (const SeedApp& app : kApps) {
        const QString name = QString::fromUtf8(app.name);
        // The bundle id doubles as the SKU, which in-app purchase rows of the sales reports name as their parent.
        const QString id = asc.addApp(name, QString::fromLatin1(app.bundleId), app.locales.first(),
                                      QString::fromLatin1(app.bundleId));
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

// The twelve keywords --keywords tracks for the first seeded app, of varied standing: favourites, tags, a rank
// that climbs, one that drops, one lost, some never scanned.
struct TrackedRow {
    const char* term;
    const char* country;
    bool favorite;
    QStringList tags;
    std::optional<double> popularity;
    std::optional<double> difficulty;
    QList<std::optional<qint64>> positions;  // oldest first, one a day up to yesterday
};

const QList<TrackedRow>& trackedRows()
{
    static const QList<TrackedRow> rows{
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
    return rows;
}

QStringList trackedTermsAndCountries()
{
    QStringList entries;
    for (const TrackedRow& row : trackedRows())
        entries << QString::fromUtf8(row.term) + u'|' + QString::fromLatin1(row.country);
    return entries;
}

const QString kEarningsBucket = QStringLiteral("pubsite_prod_rev_01234567890987654321");

// Terms a model might propose for the first seeded app, per language, with their English meaning; handed out a
// few per round, so that discovery scans a few rounds and then hears that the model is out of ideas.
struct ProposalPool {
    const char* language;
    const char* country;
    QList<QPair<const char*, const char*>> terms;
};

const QList<ProposalPool>& proposalPools()
{
    static const QList<ProposalPool> pools{
        {"en", "us", {{"high tide times", nullptr}, {"low tide finder", nullptr}, {"tide clock", nullptr},
                      {"fishing tides", nullptr}, {"beach tide planner", nullptr}, {"sunrise and tides", nullptr},
                      {"offline tide tables", nullptr}, {"coastal weather", nullptr}, {"surf tide chart", nullptr},
                      {"harbor tides", nullptr}, {"kayak tide planner", nullptr}, {"moon and tides", nullptr}}},
        {"de", "de", {{"gezeitenkalender", "tide calendar"}, {"hochwasser zeiten", "high water times"},
                      {"ebbe flut app", "low and high tide app"}, {"angeln gezeiten", "fishing tides"},
                      {"nordsee gezeiten", "north sea tides"}, {"wattwandern planer", "mudflat hiking planner"}}},
        {"fr", "fr", {{"horaires des marées", "tide times"}, {"marée haute", "high tide"},
                      {"pêche à pied marées", "shore fishing tides"}, {"coefficient de marée", "tide coefficient"},
                      {"calendrier des marées", "tide calendar"}, {"marées bretagne", "brittany tides"}}},
        {"ja", "jp", {{"潮見表", "tide table"}, {"潮汐", "tides"}, {"満潮 干潮", "high and low tide"},
                      {"釣り 潮", "fishing tide"}, {"潮位 アプリ", "tide level app"}, {"潮干狩り", "clam digging"}}},
    };
    return pools;
}

const ProposalPool& poolFor(const QString& locale)
{
    const QString language = locale.section(u'-', 0, 0).toLower();
    for (const ProposalPool& pool : proposalPools()) {
        if (language == QLatin1String(pool.language))
            return pool;
    }
    return proposalPools().first();
}

// Search results for `term` in which the app `rankedId` (named `rankedName`) stands at `position` (1-based) among
// makers of similar apps; each result shows one of `icons`, the seeded apps' icons on the iTunes fake.
QJsonArray rankedResults(const QString& term, qint64 rankedId, const QString& rankedName, int position,
                         const QStringList& icons)
{
    QJsonArray results;
    const int count = std::max(position + 3, 8);
    for (int i = 1; i <= count; ++i) {
        QJsonObject result;
        if (i == position) {
            result = fake::FakeItunes::searchResult(rankedId, rankedName);
            result.insert(QStringLiteral("artworkUrl100"), icons.first());
        } else {
            result = fake::FakeItunes::searchResult(700 + i, i % 3 == 0 ? QStringLiteral("%1 Pro").arg(term)
                                                                        : QStringLiteral("Coastal Helper %1").arg(i));
            result.insert(QStringLiteral("userRatingCount"), 300 * (count - i + 1));
            result.insert(QStringLiteral("artworkUrl100"), icons[i % icons.size()]);
        }
        results.append(result);
    }
    return results;
}

void seedSearches(fake::FakeItunes& itunes, const QStringList& trackedTerms)
{
    QStringList icons;
    for (const SeedApp& app : kApps) {
        if (app.colour != 0)
            icons << itunes.origin() + QStringLiteral("/artwork/%1.png").arg(QString::fromLatin1(app.bundleId));
    }
    const QString name = QString::fromUtf8(kApps.first().name);
    int position = 1;
    for (const QString& entry : trackedTerms) {
        const QString term = entry.section(u'|', 0, 0);
        itunes.setSearchResults(term, entry.section(u'|', 1, 1), rankedResults(term, kFirstTrackId, name, position, icons));
        position = position % 9 + 2;
    }
    for (const ProposalPool& pool : proposalPools()) {
        for (const auto& [term, gloss] : pool.terms) {
            const QString text = QString::fromUtf8(term);
            itunes.setSearchResults(text, QString::fromLatin1(pool.country),
                                    rankedResults(text, kFirstTrackId, name, position, icons));
            position = position % 11 + 1;
        }
    }
}

// Captions a copywriter might write, and their translations into the languages the seeded apps use most.
struct Caption {
    const char* headline;
    const char* subheadline;
};
const QHash<QString, QList<Caption>>& captions()
{
    static const QHash<QString, QList<Caption>> table{
        {QStringLiteral("en"), {{"Know Every Tide", "High and low water at a glance"},
                                {"Plan Your Day", "Sunrise, tides and weather"},
                                {"Works Offline", "Every chart on board"},
                                {"Track Your Spots", "Save the beaches you love"},
                                {"Never Miss Low Tide", "Alerts before the water turns"}}},
        {QStringLiteral("de"), {{"Jede Tide im Blick", "Hoch- und Niedrigwasser sofort"},
                                {"Plane deinen Tag", "Sonnenaufgang, Tide, Wetter"},
                                {"Auch offline", "Jede Karte an Bord"},
                                {"Deine Lieblingsorte", "Strände speichern"},
                                {"Nie mehr Ebbe verpassen", "Hinweis vor dem Kentern"}}},
        {QStringLiteral("fr"), {{"Chaque marée en vue", "Haute et basse mer d'un coup d'œil"},
                                {"Planifiez la journée", "Lever du soleil, marées, météo"},
                                {"Hors ligne", "Toutes les cartes à bord"},
                                {"Vos spots favoris", "Gardez vos plages"},
                                {"Ne ratez plus la basse mer", "Alertes avant l'étale"}}},
        {QStringLiteral("ja"), {{"潮の動きがひと目で", "満潮と干潮をすぐ確認"},
                                {"一日の計画に", "日の出・潮・天気"},
                                {"オフラインでも", "すべての潮見表を保存"},
                                {"お気に入りの浜辺", "よく行く場所を保存"},
                                {"干潮を見逃さない", "潮が変わる前に通知"}}},
    };
    return table;
}

QList<Caption> captionsFor(const QString& locale)
{
    return captions().value(locale.section(u'-', 0, 0).toLower(), captions().value(QStringLiteral("en")));
}

QString panelsReply(const QList<Caption>& chosen)
{
    QJsonArray panels;
    for (const Caption& c : chosen) {
        panels.append(QJsonObject{{QStringLiteral("headline"), QString::fromUtf8(c.headline)},
                                  {QStringLiteral("subheadline"), QString::fromUtf8(c.subheadline)}});
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("panels"), panels}}).toJson());
}

QString lineValue(const QString& text, const QString& label)
{
    static const QRegularExpression anyLabel(QStringLiteral("^(.+?): (.*)$"), QRegularExpression::MultilineOption);
    for (auto it = anyLabel.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == label)
            return m.captured(2).trimmed();
    }
    return {};
}

// The replies of the screenshot and keyword features, which the drafts fake leaves to the default answer.
class FeatureReplies {
public:
    std::optional<fake::Reply> answer(const fake::CapturedChat& chat)
    {
        const QString system = chat.system();
        const QString user = chat.user();
        if (system.startsWith(QLatin1String("You are a senior App Store Optimization strategist")))
            return reply(chat, proposals(user));
        if (system.startsWith(QLatin1String("You are an App Store screenshot analyst")))
            return reply(chat, QStringLiteral("A list of today's high and low tides for the chosen harbour, with "
                                              "times and water heights. A curve shows the tide rising towards "
                                              "noon."));
        if (system.startsWith(QLatin1String("You are an App Store screenshot copywriter translating")))
            return reply(chat, translatedPanels(user));
        if (system.startsWith(QLatin1String("You are an App Store screenshot copywriter")))
            return reply(chat, headlines(user));
        return std::nullopt;
    }

private:
    static fake::Reply reply(const fake::CapturedChat& chat, const QString& content)
    {
        return fake::FakeOpenRouter::chatReply(fake::ChatAnswer(content), chat.model);
    }

    QString proposals(const QString& user)
    {
        static const QRegularExpression target(QStringLiteral("— locale (\\S+?)\\. "));
        const QString locale = target.match(user).captured(1);
        const ProposalPool& pool = poolFor(locale);
        qsizetype& next = m_handedOut[QString::fromLatin1(pool.language)];
        QJsonArray terms;
        for (int i = 0; i < 4 && next < pool.terms.size(); ++i, ++next) {
            const auto& [term, gloss] = pool.terms[next];
            QJsonObject item{{QStringLiteral("term"), QString::fromUtf8(term)}};
            if (gloss)
                item.insert(QStringLiteral("en"), QString::fromUtf8(gloss));
            terms.append(item);
        }
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("terms"), terms}}).toJson());
    }

    static QString headlines(const QString& user)
    {
        static const QRegularExpression panel(QStringLiteral("^\\d+\\. "), QRegularExpression::MultilineOption);
        qsizetype count = 0;
        for (auto it = panel.globalMatch(user); it.hasNext(); it.next())
            ++count;
        const QList<Caption> pool = captionsFor(lineValue(user, QStringLiteral("Target locale")));
        QList<Caption> chosen;
        for (qsizetype i = 0; i < count; ++i)
            chosen.append(pool[i % pool.size()]);
        return panelsReply(chosen);
    }

    // Each source caption the fake wrote itself comes back in the target language; any other keeps its words.
    static QString translatedPanels(const QString& user)
    {
        static const QRegularExpression panel(QStringLiteral("^\\d+\\. headline: \"(.*)\"  subheadline: \"(.*)\"$"),
                                              QRegularExpression::MultilineOption);
        const QList<Caption> english = captions().value(QStringLiteral("en"));
        const QList<Caption> target = captionsFor(lineValue(user, QStringLiteral("Target locale")));
        QJsonArray panels;
        for (auto it = panel.globalMatch(user); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QJsonObject translated{{QStringLiteral("headline"), m.captured(1)},
                                   {QStringLiteral("subheadline"), m.captured(2)}};
            for (qsizetype i = 0; i < english.size(); ++i) {
                if (m.captured(1) == QString::fromUtf8(english[i].headline)) {
                    translated = {{QStringLiteral("headline"), QString::fromUtf8(target[i].headline)},
                                  {QStringLiteral("subheadline"), QString::fromUtf8(target[i].subheadline)}};
                }
            }
            panels.append(translated);
        }
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("panels"), panels}}).toJson());
    }

    QHash<QString, qsizetype> m_handedOut;  // per language
};

// A month of daily sales of each published App Store app (its download and an in-app purchase), and the
// subscription reports of the first; the numbers vary by day so the charts have a shape.
void seedSalesReports(fake::FakeAppStoreConnect& asc, const QStringList& ascIds, QDate today)
{
    const QByteArray header = "Apple Identifier\tParent Identifier\tSKU\tTitle\tProduct Type Identifier\tUnits\t"
                              "Developer Proceeds\tCurrency of Proceeds\tCountry Code\n";
    for (int back = 1; back <= 35; ++back) {
        const QDate day = today.addDays(-back);
        QByteArray tsv = header;
        for (qsizetype i = 0; i < kApps.size(); ++i) {
            const SeedApp& app = kApps[i];
            if (app.colour == 0)
                continue;
            const int units = 3 + (back * 7 + int(i) * 5) % 11;
            tsv += QStringLiteral("%1\t\t%2\t%3\t1F\t%4\t2.09\tUSD\tUS\n")
                       .arg(ascIds[i], QString::fromLatin1(app.bundleId), QString::fromUtf8(app.name))
                       .arg(units)
                       .toUtf8();
            tsv += QStringLiteral("%1\t%2\tpremium_unlock\tPremium\tIA1\t%3\t3.49\tEUR\tDE\n")
                       .arg(QString::number(9000000 + i), QString::fromLatin1(app.bundleId))
                       .arg(1 + (back + int(i)) % 4)
                       .toUtf8();
        }
        const QString date = day.toString(Qt::ISODate);
        asc.addSalesReport(QStringLiteral("SALES"), QStringLiteral("SUMMARY"), QStringLiteral("1_1"), date, tsv);
        asc.addSalesReport(QStringLiteral("SUBSCRIPTION_EVENT"), QStringLiteral("SUMMARY"), QStringLiteral("1_3"), date,
                           QStringLiteral("App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\tEvent\t"
                                          "Quantity\n%1\tTide Pro\t9100001\tUS\tRenew\t%2\n")
                               .arg(ascIds.first())
                               .arg(1 + back % 3)
                               .toUtf8());
        asc.addSalesReport(QStringLiteral("SUBSCRIPTION"), QStringLiteral("SUMMARY"), QStringLiteral("1_3"), date,
                           QStringLiteral("App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\t"
                                          "Active Standard Price Subscriptions\n%1\tTide Pro\t9100001\tUS\t%2\n")
                               .arg(ascIds.first())
                               .arg(40 + (35 - back))
                               .toUtf8());
    }
}

// The Google Play app's earnings files of this month and the two before, a few sales a day.
void seedEarnings(fake::FakeCloudStorage& storage, QDate today)
{
    for (int monthsBack = 0; monthsBack < 3; ++monthsBack) {
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
        QByteArray csv = "Description,Transaction Date,Product id,Product Type,Amount (Merchant Currency),"
                         "Merchant Currency,Buyer Country\n";
        for (QDate day = month; day.month() == month.month() && day < today; day = day.addDays(1)) {
            for (int sale = 0; sale < 1 + day.day() % 3; ++sale) {
                csv += QStringLiteral("GPA.%1-%2,\"%3\",%4,paidapp,2.49,USD,US\n")
                           .arg(day.toString(QStringLiteral("yyyyMMdd")))
                           .arg(sale)
                           .arg(QLocale::c().toString(day, QStringLiteral("MMM d, yyyy")), kPlayPackage)
                           .toUtf8();
            }
        }
        const QString object = QString::asprintf("earnings/earnings_%04d%02d.zip", month.year(), month.month());
        storage.putObject(kEarningsBucket, object, archives::zip({{"earnings.csv", csv}}));
    }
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
    // Where revenue is read from: the sales reports' vendor number and the earnings bucket these fakes serve.
    const std::unique_ptr<ModelContainer> store = makeModelContainer();
    ModelContext& context = store->mainContext();
    AppSettings* settings = AppSettings::fetchOrCreate(context);
    if (!settings->appleVendorNumber())
        settings->setAppleVendorNumber(fake::FakeAppStoreConnect::vendorNumber());
    if (!settings->playEarningsBucket())
        settings->setPlayEarningsBucket(kEarningsBucket);
    context.save();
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
    qint64 trackId = kFirstTrackId;
    for (const SeedApp& other : kApps) {
        if (other.colour == 0)
            continue;
        const QString artwork = QStringLiteral("/artwork/%1.png").arg(QString::fromLatin1(other.bundleId));
        tops.append({trackId++, QString::fromUtf8(other.name), QStringLiteral("Example Maker"), itunes.origin() + artwork});
    }
    const QString topApps = TopAppSnapshot::encodeList(tops);
    const QDateTime today = QDateTime::currentDateTimeUtc();
    for (const TrackedRow& row : trackedRows()) {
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
    // Every prompt the program sends gets a reply of its kind in the asked language; anything else a sentence.
    FeatureReplies features;
    openRouter.answerChats([&features](const fake::CapturedChat& chat) { return features.answer(chat); });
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
    const QDate today = QDateTime::currentDateTimeUtc().date();
    seedSalesReports(asc, ascIds, today);
    seedEarnings(storage, today);
    seedSearches(itunes, trackedTermsAndCountries());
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
