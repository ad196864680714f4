/*
 * Drives a bulk translation run from start to finish against a fake OpenRouter on loopback and
 * checks what lands in the stored locales and in the service's published state. A test adds target
 * locales with empty fields, gives the fake an answer for each locale code, and waits for the run
 * through the blocking helper. The service walks the targets one at a time, so a locale is written
 * before the next one is requested. The run registry is shared by the whole process, which lets a
 * claim made elsewhere block a run. The last tests call the target rules and the interface texts
 * directly, without a run.
 */
#include "markets/BulkLocalize.h"
#include "markets/BulkLocalizeRuns.h"
#include "markets/BulkLocalizeService.h"

#include "ai/core/AIService.h"
#include "editor/EditorFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"
#include "support/FakeOpenRouter.h"
#include "support/PromptFixture.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

using fake::ChatAnswer;
using testsupport::PromptFixture;
using testsupport::run;

namespace {

// Answers each listing key with the prefix, a space and the key itself, so prefix "DE" gives "DE
// keywords" for keywords. An assertion can then tell which locale's reply, and which of its
// fields, ended up in a record.
QString draftReply(const QString& prefix)
{
    return fake::listingDraftJson([&prefix](const QString& key) { return prefix + u' ' + key; });
}

// An App Store app whose primary listing (en-US) is whole, and a bulk service on a loopback OpenRouter.
class BulkLocalizeTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The variable belongs to the whole process, so it is set before the client is built and
        // removed again in TearDown. Left in place, it would point later tests at a server that no
        // longer exists.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        app = editortest::addApp(ctx(), QStringLiteral("en-US"));
        PromptFixture::addLocale(ctx(), app, QStringLiteral("en-US"), QStringLiteral("Atlas"),
                                 QStringLiteral("Notes"), QStringLiteral("notes,atlas"), QStringLiteral("Write."),
                                 QStringLiteral("Now faster"), QStringLiteral("Fixes"));
        ai = std::make_shared<AIService>(OpenRouterClient(&network, [] { return QStringLiteral("sk-or-v1-test"); }),
                                         ctx());
        service = std::make_shared<BulkLocalizeService>(ai, ctx());
    }
    void TearDown() override
    {
        // The service shares ownership of the AI service, so it has to go first for the second
        // reset to destroy that object. Both were built on the store context and are released
        // before the base class tears the store down.
        service.reset();
        ai.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    // With the defaults each text passed here is empty, which makes the locale a target. Passing a
    // title or subtitle creates a field the run has to leave alone.
    Localization* addTarget(const QString& code, const QString& title = {}, const QString& subtitle = {})
    {
        return PromptFixture::addLocale(ctx(), app, code, title, subtitle, QString(), QString());
    }
    // Answers are matched by target locale and not by arrival order, so a test need not depend on
    // the sequence in which the locales are asked for.
    void answerFor(const QString& code, const QString& content)
    {
        fake.answerTargetLocale(code, ChatAnswer(content));
    }
    void answerFor(const QString& code, const fake::Reply& reply)
    {
        fake.answerTargetLocale(code, reply);
    }

    fake::FakeOpenRouter fake;
    // Declared before the AI service, whose client keeps a pointer to it, so that it outlives the
    // client on destruction as well.
    QNetworkAccessManager network;
    AppRecord* app = nullptr;
    std::shared_ptr<AIService> ai;
    std::shared_ptr<BulkLocalizeService> service;
};

TEST_F(BulkLocalizeTest, FillsOnlyFieldsStillEmptyAndWritesEachTargetAsItArrives)
{
    // German starts with a title of its own. The model's "DE title" must therefore be dropped
    // while the other German fields are filled.
    Localization* de = addTarget(QStringLiteral("de-DE"), QStringLiteral("Atlas DE"));
    Localization* fr = addTarget(QStringLiteral("fr-FR"));
    answerFor(QStringLiteral("de-DE"), draftReply(QStringLiteral("DE")));
    answerFor(QStringLiteral("fr-FR"), draftReply(QStringLiteral("FR")));

    QStringList progress;
    QString germanWhenFrenchStarted;
    QObject::connect(service.get(), &BulkLocalizeService::stateChanged, [&] {
        const BulkLocalizeService::State& s = service->state();
        // The signal can arrive without a progress line or with the same one again. Skipping those
        // leaves one entry per locale and makes the code below run once for each.
        if (!s.progress || (!progress.isEmpty() && progress.last() == *s.progress))
            return;
        progress << *s.progress;
        // In this state `done` counts the locale under way, so 1 means German has been announced
        // but its answer is not yet written. Typing a subtitle now shows that emptiness is judged
        // when the answer is stored, not when the run begins.
        if (s.done == 1)
            de->setSubtitle(QStringLiteral("Typed during the run"));  // the user beats the model to it
        if (s.done == 2)
            germanWhenFrenchStarted = de->keywords();
    });
    // The result is true when the run was carried out, even if locales failed or it was stopped.
    // False means the run was refused.
    ASSERT_TRUE(run(service->run(app)));

    EXPECT_EQ(progress, (QStringList{QStringLiteral("Translating to German (Germany) (1 of 2)…"),
                                     QStringLiteral("Translating to French (France) (2 of 2)…")}));
    // German was written before French was asked for.
    EXPECT_EQ(germanWhenFrenchStarted, QStringLiteral("DE keywords"));
    EXPECT_EQ(de->title(), QStringLiteral("Atlas DE"));
    EXPECT_EQ(de->subtitle(), QStringLiteral("Typed during the run"));
    EXPECT_EQ(de->appDescription(), QStringLiteral("DE description"));
    EXPECT_EQ(fr->title(), QStringLiteral("FR title"));
    EXPECT_EQ(fr->whatsNew(), QStringLiteral("FR whatsNew"));
    // The policy address is also empty, yet it is not among the fields a run fills.
    EXPECT_TRUE(fr->privacyPolicyUrl().isEmpty());

    const BulkLocalizeService::State& s = service->state();
    EXPECT_FALSE(s.running);
    EXPECT_FALSE(s.resultIsFailure);
    EXPECT_EQ(s.result, QStringLiteral("Filled empty fields in 2 locales. Review and push when ready."));
    // The counter and the progress line go back to their idle values at the end, while the result
    // line stays to be read.
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.progress, std::nullopt);
    ASSERT_EQ(fake.chats().size(), 2);
    EXPECT_EQ(fake.chats()[0].model, QStringLiteral("anthropic/claude-sonnet-4.5"));
    // The claim on the app must be given up when the run ends, or no later run on the same app
    // could start.
    EXPECT_FALSE(BulkLocalizeRuns::instance().isRunning(*app));
}

TEST_F(BulkLocalizeTest, FailedAndEmptyAnswersAreCountedAsFailures)
{
    Localization* de = addTarget(QStringLiteral("de-DE"));
    Localization* fr = addTarget(QStringLiteral("fr-FR"));
    Localization* it = addTarget(QStringLiteral("it"));
    // The three targets cover a server error, a good draft, and well-formed JSON with nothing in
    // it. The first must not end the run, since French is still filled after it.
    answerFor(QStringLiteral("de-DE"), fake::Reply::json(500, QByteArray(R"({"error":{"message":"Upstream down"}})")));
    answerFor(QStringLiteral("fr-FR"), draftReply(QStringLiteral("FR")));
    // An answer that parses but holds no text gives nothing to write, so it counts as a failure
    // like the server error does. That makes two failures out of three locales.
    answerFor(QStringLiteral("it"), QStringLiteral(R"({"title":"","subtitle":"","description":""})"));

    ASSERT_TRUE(run(service->run(app)));

    const BulkLocalizeService::State& s = service->state();
    EXPECT_EQ(s.result, QStringLiteral("Filled empty fields in 1 locale. Review and push when ready. 2 of 3 locales "
                                       "failed."));
    EXPECT_TRUE(s.resultIsFailure);
    EXPECT_EQ(s.failures.keys(), (QStringList{QStringLiteral("de-DE"), QStringLiteral("it")}));
    // The failure map is keyed by locale code and carries a message for each.
    EXPECT_FALSE(s.failures.value(QStringLiteral("de-DE")).isEmpty());
    EXPECT_TRUE(de->title().isEmpty());
    EXPECT_EQ(fr->title(), QStringLiteral("FR title"));
    EXPECT_TRUE(it->title().isEmpty());
    // Beyond the title staying empty, the record must not be marked as changed, or it would show
    // up as having something to push.
    EXPECT_FALSE(it->isDirty());
}

TEST_F(BulkLocalizeTest, TextsStoredOverTheirBudgetAreNamedAndTheLineIsAWarning)
{
    Localization* de = addTarget(QStringLiteral("de-DE"));
    addTarget(QStringLiteral("fr-FR"), QStringLiteral("Atlas FR"));
    // Description and what's new come back longer than the store accepts, while every other key
    // returns its own short name. Two fields are therefore over their limit, both in German.
    answerFor(QStringLiteral("de-DE"), fake::listingDraftJson([](const QString& key) {
        return key == QLatin1String("description") ? QString(5000, u'd')
             : key == QLatin1String("whatsNew")    ? QString(4001, u'w')
                                                   : key;
    }));
    answerFor(QStringLiteral("fr-FR"), draftReply(QStringLiteral("FR")));

    ASSERT_TRUE(run(service->run(app)));

    const BulkLocalizeService::State& s = service->state();
    EXPECT_EQ(s.result, QStringLiteral("Filled empty fields in 2 locales. Review and push when ready. 2 fields over "
                                       "their limit: de-DE description, de-DE whatsNew."));
    // Texts that are too long were still written, so the outcome is a warning. Failure is kept for
    // locales that received nothing.
    EXPECT_TRUE(s.resultIsWarning);
    EXPECT_FALSE(s.resultIsFailure);
    EXPECT_EQ(de->appDescription().size(), 5000) << "stored as it came; the reply's bound is the AI core's";
}

// Stop ends the run at once: the request of the locale under way is aborted (its connection closes) and that
// locale is left as it was, while what arrived before stays written; no later locale is asked for. A run stopped
// before anything was written says only that it stopped, and neither reads as a failure.
TEST_F(BulkLocalizeTest, StopEndsTheRunAtOnceAndLeavesTheLocaleUnderWayAsItWas)
{
    Localization* de = addTarget(QStringLiteral("de-DE"));
    Localization* fr = addTarget(QStringLiteral("fr-FR"));
    addTarget(QStringLiteral("it"));
    fake.setDefaultChatAnswer(ChatAnswer(draftReply(QStringLiteral("DE"))));
    // Stopping an idle service must leave no trace. If the request were remembered, the run below
    // would end before its first locale.
    service->stop();  // nothing runs yet: nothing to stop
    // The request of a run's `hangAt`-th locale never gets an answer; Stop comes once it is sent.
    int hangAt = 2;
    int asked = 0;
    // Serves as the context object of the connection. When it is destroyed at the end of the test
    // the connection goes too, so the lambda cannot run after the local counters it captures are
    // gone.
    QObject stopper;
    QObject::connect(&fake.server(), &fake::FakeHttpServer::requestReceived, &stopper, [&] {
        // Requests are counted as the server receives them. With `hangAt` at 2, the first request
        // passes through to the default answer and the second one is caught.
        if (++asked != hangAt)
            return;
        // The hanging reply is put in place before the stop. Otherwise the default answer could be
        // sent for this request, and French might be filled instead of aborted.
        fake.server().script(fake::Reply::hangs());
        service->stop();
    });

    ASSERT_TRUE(run(service->run(app)));
    const BulkLocalizeService::State& s = service->state();
    EXPECT_FALSE(s.running);
    EXPECT_FALSE(s.stopping);
    EXPECT_EQ(s.result, QStringLiteral("Filled empty fields in 1 locale. Review and push when ready. Stopped after 1 "
                                       "of 3 locales."));
    EXPECT_FALSE(s.resultIsFailure);
    EXPECT_EQ(de->subtitle(), QStringLiteral("DE subtitle")) << "what arrived is written";
    EXPECT_TRUE(fr->subtitle().isEmpty()) << "the aborted locale is left as it was";
    EXPECT_EQ(fake.chats().size(), 2) << "no later locale was asked for";
    // The server learns of the closed connection through its own events, which may come after the
    // run has ended, so the test waits for it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return fake.server().abandoned().size() == 1; }));

    // The second run has two targets, because German was filled by the first and is no longer
    // empty. Hanging at request 1 stops it with nothing written, hence "0 of 2".
    hangAt = 1;
    asked = 0;
    ASSERT_TRUE(run(service->run(app)));
    // `s` refers to the service's live state, so it now shows the second run without being fetched
    // again.
    EXPECT_EQ(s.result, QStringLiteral("Stopped after 0 of 2 locales."));
    EXPECT_FALSE(s.resultIsFailure);
    EXPECT_TRUE(s.failures.isEmpty());
    EXPECT_TRUE(fr->subtitle().isEmpty());
    // Chats and abandoned connections add up over both runs: two requests and one abort before,
    // one of each now.
    EXPECT_EQ(fake.chats().size(), 3);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fake.server().abandoned().size() == 2; }));
    EXPECT_FALSE(BulkLocalizeRuns::instance().isRunning(*app));
}

TEST_F(BulkLocalizeTest, EveryTargetFailingWritesNothing)
{
    addTarget(QStringLiteral("de-DE"));
    // Plain prose in place of JSON is a failed locale. As it is the sole target, the result line
    // takes the form for a run that wrote nothing.
    answerFor(QStringLiteral("de-DE"), QStringLiteral("Sorry, I can't do that."));

    ASSERT_TRUE(run(service->run(app)));

    EXPECT_EQ(service->state().result, QStringLiteral("No fields written — translations may have failed. Check AI "
                                                      "settings. 1 of 1 locale failed."));
    EXPECT_TRUE(service->state().resultIsFailure);
    EXPECT_EQ(service->state().failures.value(QStringLiteral("de-DE")), QStringLiteral("Model returned non-JSON content"));
}

TEST_F(BulkLocalizeTest, RefusesWithoutSourceOrTargetAndASecondRunOnTheApp)
{
    // Every other locale is whole.
    PromptFixture::addLocale(ctx(), app, QStringLiteral("de-DE"), QStringLiteral("T"), QStringLiteral("S"),
                             QStringLiteral("k"), QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("W"));
    EXPECT_TRUE(bulklocalize::targets(*app).isEmpty());
    EXPECT_FALSE(run(service->run(app)));
    // A refused run must leave the state as it was at construction, with no result line and no
    // failure.
    EXPECT_EQ(service->state(), BulkLocalizeService::State());

    addTarget(QStringLiteral("fr-FR"));
    {
        // The claim is held for the length of this block and released by its destructor, so the
        // refusal further down has the missing source as its cause and not this claim.
        const BulkLocalizeRuns::Claim elsewhere(*app);  // another window's run on the same app
        EXPECT_FALSE(run(service->run(app)));
    }
    app->setPrimaryLocale(QStringLiteral("pt-BR"));  // no source: the targets are there, the run is not
    // Targets are worked out from the empty fields even when no locale carries the primary code.
    // It is starting a run that also needs a source.
    EXPECT_EQ(bulklocalize::targets(*app).size(), 1);
    EXPECT_FALSE(run(service->run(app)));
    EXPECT_TRUE(fake.chats().isEmpty());
}

// A locale whole but for one text in which nothing reads has that text to fill: it is a target.
TEST_F(BulkLocalizeTest, ABlankTextIsOneToFill)
{
    // The locales stay on the app from one turn to the next, coded de-1, de-2 and so on. After the
    // nth blank text exactly n targets are expected, so a blank that was not recognised would
    // leave the count one short.
    qsizetype added = 0;
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        Localization* loc = PromptFixture::addLocale(
            ctx(), app, QStringLiteral("de-%1").arg(++added), QStringLiteral("T"), blank.text,
            testsupport::blankKeywordList(), QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("W"));
        EXPECT_EQ(bulklocalize::targets(*app).size(), added);
        // The other texts are real, so just the subtitle and the keywords may be reported as
        // empty.
        EXPECT_EQ(aifield::emptyIn(*loc), (QSet<AIField>{AIField::subtitle, AIField::keywords}));
    }
}

// A text the primary leaves blank translates into nothing: a locale whose only empty texts are blank in the primary
// too is no target, and a target is never written a text the primary has none of, whatever the model answers.
TEST_F(BulkLocalizeTest, ATextThePrimaryLeavesBlankFillsNothing)
{
    Localization* en = app->localization(QStringLiteral("en-US"));
    // German lacks exactly the subtitle and the keywords, the two texts the loop blanks in the
    // primary.
    Localization* de = PromptFixture::addLocale(ctx(), app, QStringLiteral("de-DE"), QStringLiteral("T"), QString(),
                                                QString(), QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("W"));
    // An answer is ready for German although none should be requested. If German were wrongly
    // chosen, its subtitle would be filled and the checks at the end would fail.
    answerFor(QStringLiteral("de-DE"), draftReply(QStringLiteral("DE")));
    answerFor(QStringLiteral("fr-FR"), draftReply(QStringLiteral("FR")));
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        en->setSubtitle(blank.text);
        en->setKeywords(testsupport::blankKeywordList());
        EXPECT_TRUE(bulklocalize::targets(*app).isEmpty());
        // The two flags say whether a key is present and whether a run is under way. A key alone
        // is not enough when there is nothing to translate.
        EXPECT_FALSE(bulklocalize::canStart(*app, true, false));
        EXPECT_EQ(BulkLocalizeText::statusLine(*app, true),
                  QStringLiteral("Nothing to translate: en-US has no text for the other locales' empty fields."));
        EXPECT_FALSE(run(service->run(app)));
    }
    EXPECT_TRUE(fake.chats().isEmpty());

    // French lacks a title and a description, which the primary does have, so it is a target even
    // though its subtitle and keywords cannot be filled.
    Localization* fr = addTarget(QStringLiteral("fr-FR"));
    ASSERT_EQ(bulklocalize::targets(*app), QList<Localization*>{fr});
    ASSERT_TRUE(run(service->run(app)));
    EXPECT_EQ(fr->title(), QStringLiteral("FR title"));
    EXPECT_EQ(fr->appDescription(), QStringLiteral("FR description"));
    // The draft did contain "FR subtitle" and "FR keywords". They are dropped because the
    // primary's own subtitle and keywords are blank.
    EXPECT_EQ(fr->subtitle(), QString());
    EXPECT_EQ(fr->keywords(), QString());
    EXPECT_EQ(de->subtitle(), QString());
    EXPECT_EQ(fake.chats().size(), 1);
    EXPECT_EQ(service->state().result, QStringLiteral("Filled empty fields in 1 locale. Review and push when ready."));
}

TEST_F(BulkLocalizeTest, TextsFollowTargetsStoreAndKey)
{
    addTarget(QStringLiteral("de-DE"));
    EXPECT_EQ(BulkLocalizeText::statusLine(*app, true),
              QStringLiteral("1 locale with empty fields — translates from en-US."));
    EXPECT_EQ(BulkLocalizeText::buttonToolTip(*app, false),
              QStringLiteral("Translate en-US's listing into the 1 locale below and fill any empty fields. Existing "
                             "content is left alone."));
    // A missing key takes precedence over the count of waiting locales, and the offer to connect
    // goes with it.
    EXPECT_EQ(BulkLocalizeText::statusLine(*app, false),
              QStringLiteral("Add an OpenRouter key to translate primary into every other locale."));
    EXPECT_TRUE(bulklocalize::offersConnect(*app, false));
    EXPECT_TRUE(bulklocalize::canStart(*app, true, false));
    EXPECT_FALSE(bulklocalize::canStart(*app, true, true));

    // One target exists already, so these four bring the count to five, which is the confirmation
    // threshold itself.
    for (const char* code : {"fr-FR", "it", "ja", "es-ES"})
        addTarget(QString::fromLatin1(code));
    const int n = int(bulklocalize::targets(*app).size());
    EXPECT_EQ(n, bulklocalize::kConfirmThreshold);
    EXPECT_EQ(BulkLocalizeText::statusLine(*app, true),
              QStringLiteral("5 locales with empty fields — translates from en-US."));
    EXPECT_EQ(BulkLocalizeText::confirmTitle(n), QStringLiteral("Translate empty fields in 5 locales?"));
    EXPECT_EQ(BulkLocalizeText::confirmAction(n), QStringLiteral("Translate 5 locales"));
    EXPECT_EQ(BulkLocalizeText::confirmAction(1), QStringLiteral("Translate 1 locale"));
    EXPECT_TRUE(BulkLocalizeText::confirmMessage(app->primaryLocale())
                    .startsWith(QStringLiteral("Source: English (United States). Targets: every locale")));

    // Switching the store turns the feature off altogether: even with five targets waiting,
    // neither connecting nor starting is offered.
    app->setStorefrontRaw(QStringLiteral("playStore"));
    EXPECT_EQ(BulkLocalizeText::statusLine(*app, true), QStringLiteral("Available for App Store apps."));
    EXPECT_FALSE(bulklocalize::offersConnect(*app, false));
    EXPECT_FALSE(bulklocalize::canStart(*app, true, false));
    EXPECT_EQ(BulkLocalizeText::buttonToolTip(*app, false),
              QStringLiteral("Bulk localize is App Store only. Google Play apps can edit per-locale fields directly "
                             "in Markets."));
}

} // namespace
