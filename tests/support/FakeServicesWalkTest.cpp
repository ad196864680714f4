// Every feature of the program tried once against the loopback services of fake_services, as a person trying the
// program by hand would: the program's own services against the fakes' answers, one feature after another on
// one store. Each step fails when the fakes give that feature nothing to show.
#include "ai/core/AIKeywordDiscoveryService.h"
#include "ai/core/AIService.h"
#include "ai/core/PreviewAIService.h"
#include "clients/asc/ASCClient.h"
#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/openrouter/OpenRouterClient.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/RevenueDay.h"
#include "platform/http/SharedNetwork.h"
#include "revenue/RevenueSyncService.h"
#include "support/NetworkIdle.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "sync/pull/SyncService.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testsupport::run;
using testsupport::waitUntil;

const QString kModel = QStringLiteral("openai/gpt-4o-mini");

class FakeServicesWalkTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        fakes.setProgram(QStringLiteral(QUORVIX_FAKE_SERVICES));
        fakes.setArguments({QStringLiteral("--write-credentials"), home().dataHome(), QStringLiteral("--play-app"),
                            QStringLiteral("--keywords")});
        fakes.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fakes.start();
        ASSERT_TRUE(fakes.waitForStarted());
        // The fakes print one line per origin once everything is stored and they serve.
        QStringList exports;
        ASSERT_TRUE(waitUntil(
            [&] {
                while (fakes.canReadLine())
                    exports << QString::fromUtf8(fakes.readLine()).trimmed();
                return exports.size() >= 6;
            },
            std::chrono::seconds(120)))
            << exports.join(u'\n').toStdString();
        for (const QString& line : std::as_const(exports)) {
            const QString assignment = line.section(u' ', 1);
            const QByteArray name = assignment.section(u'=', 0, 0).toUtf8();
            m_previous.append({name, qgetenv(name.constData())});
            qputenv(name.constData(), assignment.section(u'=', 1).toUtf8());
        }
        container = makeModelContainer();
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        container.reset();
        fakes.terminate();
        fakes.waitForFinished();
        for (const auto& [name, value] : std::as_const(m_previous))
            qputenv(name.constData(), value);
        IsolatedTest::TearDown();
    }

    ModelContext& ctx() { return container->mainContext(); }
    AppRecord* app(const QString& name)
    {
        return ctx().fetchFirst<AppRecord>(field("name") == name);
    }
    Localization* localization(AppRecord* owner, const QString& code)
    {
        for (Localization* localization : owner->localizations()) {
            if (localization->locale() == code)
                return localization;
        }
        return nullptr;
    }

    QProcess fakes;
    std::unique_ptr<ModelContainer> container;

private:
    QList<QPair<QByteArray, QByteArray>> m_previous;
};

TEST_F(FakeServicesWalkTest, EveryFeatureHasSomethingToShow)
{
    QNetworkAccessManager* network = http::sharedNetwork();

    // Pull: every App Store app with its locales, and the registered Google Play app.
    const auto pull = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(network), network);
    run(pull->syncAll());
    ASSERT_TRUE(std::holds_alternative<SyncService::Done>(pull->phase()));
    AppRecord* tides = app(QStringLiteral("Tide Tables"));
    AppRecord* garden = app(QStringLiteral("Garden Journal"));
    ASSERT_TRUE(tides && garden);
    ASSERT_TRUE(localization(tides, QStringLiteral("en-US")) && localization(tides, QStringLiteral("de-DE")));
    ASSERT_TRUE(tides->itunesTrackId());
    EXPECT_EQ(tides->keywords().size(), 12);

    // Ranks: a tracked keyword's scan finds the app among the results.
    const keywords::ITunesSearchProvider itunes(network, 200);
    const keywords::KeywordScanResult scan = run(itunes.scan(QStringLiteral("tide tables"), QStringLiteral("us"),
                                                             *tides->itunesTrackId()));
    EXPECT_TRUE(scan.rank.has_value());
    EXPECT_FALSE(scan.topApps.isEmpty());

    // AI keyword discovery: proposals in the storefront's language, each scanned, the app ranking for them, until
    // the model runs out of fresh ideas.
    const auto ai = std::make_shared<AIService>(OpenRouterClient(network), ctx());
    const auto discovery = std::make_shared<AIKeywordDiscoveryService>(
        ai, std::make_unique<keywords::ITunesSearchProvider>(network, 200));
    discovery->setPacing(std::chrono::milliseconds(1));
    run(discovery->run(tides, QStringLiteral("en-US"), *tides->itunesTrackId(), kModel, 10, KeywordTarget::toughFight));
    const auto* done = std::get_if<discoveryphase::Done>(&discovery->phase());
    ASSERT_TRUE(done) << "discovery did not end as done";
    EXPECT_GE(done->tested, 8);
    EXPECT_GT(done->accepted, 0);
    const QList<AIDiscoveredCandidate> scanned = discovery->accepted() + discovery->rejected();
    EXPECT_TRUE(std::any_of(scanned.cbegin(), scanned.cend(), [](const AIDiscoveredCandidate& c) { return c.rank; }));
    discovery->reset();
    run(discovery->run(tides, QStringLiteral("de-DE"), *tides->itunesTrackId(), kModel, 10, KeywordTarget::toughFight));
    ASSERT_FALSE(discovery->accepted().isEmpty() && discovery->rejected().isEmpty());
    EXPECT_EQ((discovery->accepted() + discovery->rejected()).first().englishMeaning, QStringLiteral("tide calendar"));

    // Field drafts (already answered by the drafts fake), screenshot description, headlines and their translation.
    const QList<AIVariant> variants = run(ai->generateVariants(AIField::subtitle, localization(tides, QStringLiteral("en-US")),
                                                               tides, 3, kModel, std::nullopt));
    EXPECT_EQ(variants.size(), 3);
    const auto previews = std::make_shared<PreviewAIService>(OpenRouterClient(network));
    const std::optional<QString> description =
        run(previews->describeScreenshot(QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png"), tides,
                                         QString::fromLatin1(PreviewAIService::kDescribeModel)));
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->contains(QStringLiteral("tide"))) << description->toStdString();
    const QList<HeadlineResult> captions =
        run(previews->writeHeadlines({*description, QStringLiteral("A map of harbours"), QStringLiteral("Settings")},
                                     QStringLiteral("en-US"), tides, localization(tides, QStringLiteral("en-US")), kModel,
                                     PreviewAIService::kHeadlineTemperature));
    ASSERT_EQ(captions.size(), 3);
    EXPECT_EQ(captions.first().headline, QStringLiteral("Know Every Tide"));
    const QList<HeadlineResult> german = run(previews->translateHeadlines(
        captions, QStringLiteral("en-US"), QStringLiteral("de-DE"), tides, kModel, PreviewAIService::kTranslationTemperature));
    ASSERT_EQ(german.size(), 3);
    EXPECT_EQ(german.first().headline, QStringLiteral("Jede Tide im Blick"));

    // Revenue: a month of sales reports of the App Store app, the earnings files of the Google Play app.
    const auto revenue = std::make_shared<RevenueSyncService>(ctx(), network);
    run(revenue->sync(tides));
    run(revenue->sync(garden));
    EXPECT_GE(ctx().fetch<RevenueDay>(field("appKey") == tides->ascId()).size(), 28);
    EXPECT_GE(ctx().fetch<RevenueDay>(field("appKey") == garden->ascId()).size(), 1);
}

}  // namespace
