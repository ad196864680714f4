#include "ai/core/AIService.h"
#include "ai/core/TextFitting.h"
#include "support/FakeOpenRouter.h"
#include "sync/PushServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace pushtest;
using fake::ChatAnswer;

const QString kTextModel = QStringLiteral("openai/gpt-5");

// Whether a text holds anything the cleaning would take out or change (a control, a noncharacter, a direction
// override, a line break other than the line feed).
bool holdsHidden(const QString& s)
{
    return text::cleanOutsideText(s, text::Tabs::keep) != s;
}

// What a model that writes controls, separators, noncharacters and direction overrides answers for de-DE.
QString hostileReply(const QString& description)
{
    const QJsonObject draft{
        {"title", QStringLiteral("\u202EAtlas\u202C Karten\u0000")},
        {"subtitle", QStringLiteral("Wander\u001Bkarten\u0007 offline")},
        {"keywords", QStringLiteral("karte,\u2066wandern\u2069,\u0008berg")},
        {"description", description},
        {"promoText", QStringLiteral("Neu:\t\u2067Routen\u2069\uFFFE")},
        {"whatsNew", QStringLiteral("Fehler\u000B behoben\u0085Schneller\u009B")},
    };
    return QString::fromUtf8(QJsonDocument(draft).toJson(QJsonDocument::Compact));
}

// An App Store app with en-US and de-DE in step with a loopback App Store Connect, a loopback OpenRouter, and
// the AI service and push service a window builds on them.
class ModelTextTest : public PushServiceTest {
protected:
    void SetUp() override
    {
        PushServiceTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        ai = std::make_shared<AIService>(OpenRouterClient(&network, [] { return QStringLiteral("sk-or-v1-test"); }),
                                         ctx());
        app = addAscApp();
        Localization* english = addAscLocale(app, QStringLiteral("en-US"));
        english->setSubtitle(QStringLiteral("Hiking maps offline"));
        english->setAppDescription(QStringLiteral("Maps for hikers."));
        english->setPromoText(QStringLiteral("New: routes"));
        english->setWhatsNew(QStringLiteral("Bug fixes\nFaster"));
        english->markSynced();
        addAscLocale(app, QStringLiteral("de-DE"));
        ctx().save();
    }
    void TearDown() override
    {
        ai.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        PushServiceTest::TearDown();
    }

    // Translates en-US into de-DE and writes every text of the draft into de-DE, as the editor's action does.
    LocalizationResult<ListingDraft> translateGerman()
    {
        const ListingDraft source = ListingDraft::of(*app->localization(QStringLiteral("en-US")));
        LocalizationResult<ListingDraft> result = run(
            ai->localizeListing(source, QStringLiteral("en-US"), {QStringLiteral("de-DE")}, app, kTextModel, 0.5));
        if (result.drafts.contains(QStringLiteral("de-DE"))) {
            const QList<AIField> all = aifield::allCases();
            ai->applyDraft(result.drafts.value(QStringLiteral("de-DE")), *app->localization(QStringLiteral("de-DE")),
                           QSet<AIField>(all.begin(), all.end()));
        }
        return result;
    }

    fake::FakeOpenRouter openRouter;
    std::shared_ptr<AIService> ai;
    AppRecord* app = nullptr;
};

TEST_F(ModelTextTest, HiddenCharactersNeverReachTheStoreOrThePush)
{
    openRouter.answerTargetLocale(QStringLiteral("de-DE"),
                                  ChatAnswer(hostileReply(QStringLiteral("Zeile\u0000 eins\r\nZeile\ttwo\u2028Ende"))));
    translateGerman();

    reopen();
    const Localization* stored = nullptr;
    for (const Localization* loc : ctx().fetch<Localization>())
        if (loc->locale() == QStringLiteral("de-DE"))
            stored = loc;
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->title(), QStringLiteral("Atlas Karten"));
    EXPECT_EQ(stored->subtitle(), QStringLiteral("Wanderkarten offline"));
    EXPECT_EQ(stored->keywords(), QStringLiteral("karte,wandern,berg"));
    EXPECT_EQ(stored->appDescription(), QStringLiteral("Zeile eins\nZeile\ttwo\nEnde"));
    EXPECT_EQ(stored->promoText(), QStringLiteral("Neu: Routen"));
    EXPECT_EQ(stored->whatsNew(), QStringLiteral("Fehler behoben\nSchneller"));

    AppRecord* reopened = ctx().fetchFirst<AppRecord>();
    ASSERT_NE(reopened, nullptr);
    run(makeService()->push(reopened));
    const QList<RecordedRequest> patches = asc.requests("PATCH");
    ASSERT_EQ(patches.size(), 2) << asc.refusals().join('\n').toStdString();
    QStringList sentKeys;
    for (const RecordedRequest& patch : patches) {
        const QJsonObject attributes = sentAttributes(patch);
        for (auto it = attributes.begin(); it != attributes.end(); ++it) {
            sentKeys << it.key();
            EXPECT_FALSE(holdsHidden(it.value().toString())) << it.key().toStdString();
        }
        // The raw body too: a JSON escape such as \u0000 would carry a control as well.
        EXPECT_FALSE(patch.body.contains("\\u00")) << patch.body.toStdString();
    }
    sentKeys.sort();
    EXPECT_EQ(sentKeys, (QStringList{"description", "keywords", "name", "promotionalText", "subtitle", "whatsNew"}));
}

TEST_F(ModelTextTest, TheLargestAcceptedReplyIsCutToTheFieldsBound)
{
    // As long as a chat answer may be with its envelope: four million units of one unbroken description.
    const QString huge = QStringLiteral("Wandern ") + QString(4'000'000, u'x');
    openRouter.answerTargetLocale(QStringLiteral("de-DE"), ChatAnswer(hostileReply(huge)));
    const LocalizationResult<ListingDraft> result = translateGerman();

    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.value(QStringLiteral("de-DE")).toStdString();
    const QString stored = app->localization(QStringLiteral("de-DE"))->appDescription();
    EXPECT_EQ(stored.size(), ai::kDraftBoundFactor * 4000);
    EXPECT_TRUE(huge.startsWith(stored));
}

TEST_F(ModelTextTest, ARunawayReplyIsRefusedAsItArrivesAndChangesNothing)
{
    openRouter.answerTargetLocale(QStringLiteral("de-DE"), ChatAnswer(hostileReply(QString(50'000'000, u'x'))));
    const LocalizationResult<ListingDraft> result = translateGerman();

    EXPECT_EQ(result.errors.value(QStringLiteral("de-DE")),
              QStringLiteral("Network: The answer is larger than 4 MiB, so it was not read."));
    EXPECT_TRUE(result.drafts.isEmpty());
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->appDescription(), QString());
    EXPECT_FALSE(app->localization(QStringLiteral("de-DE"))->isDirty());
}

} // namespace
