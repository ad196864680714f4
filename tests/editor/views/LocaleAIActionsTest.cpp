#include "editor/views/EditorControllerFixture.h"
#include "editor/views/ListingEditorView.h"
#include "editor/views/ResultBanner.h"
#include "editor/views/TextFieldWithCounter.h"
#include "markets/views/LocaleSectionCards.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/LogCapture.h"
#include "support/Shot.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace editortest;
using Tone = LocaleAIActions::Result::Tone;

class AIActionsTest : public EditorControllerTest {
protected:
    // The app with the primary's six texts all filled and pushed: a translation has something to translate in each.
    AppRecord* storeApp(const QStringList& codes)
    {
        AppRecord* app = EditorControllerTest::storeApp(codes);
        Localization* primary = app->localization(codes.first());
        primary->setSubtitle(QStringLiteral("Trail notes"));
        primary->setKeywords(QStringLiteral("trails,maps"));
        primary->setPromoText(QStringLiteral("New routes"));
        primary->setWhatsNew(QStringLiteral("Fixes"));
        primary->markSynced();
        ctx().save();
        return app;
    }

    std::optional<LocaleAIActions::Result> waitForResult()
    {
        EXPECT_TRUE(waitUntil([&] { return editor->ai().result().has_value(); }));
        return editor->ai().result();
    }
};

TEST_F(AIActionsTest, PropagatingOverFourLocalesWritesTheFieldWhereItWasTranslatedAndCountsTheFailures)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "ja", "es-ES"});
    Localization* en = app->localization(QStringLiteral("en-US"));
    en->setPromoText(QStringLiteral("Now with offline maps"));
    for (Localization* loc : app->localizations().mid(1))
        loc->setPromoText(QStringLiteral("old promo"));
    ctx().save();
    answerFor(QStringLiteral("de-DE"), draftAnswer(QStringLiteral("de")));
    answerFor(QStringLiteral("fr-FR"), draftAnswer(QStringLiteral("fr")));
    answerFor(QStringLiteral("ja"), fake::Reply::json(500, QByteArray(R"({"error":{"message":"overloaded"}})")));
    answerFor(QStringLiteral("es-ES"), draftAnswer(QStringLiteral("es"), {{"promoText", ""}}));
    ListingEditorController& e = open(app);

    e.propagateField(AIField::promoText, en);
    EXPECT_EQ(e.ai().propagatingField(), AIField::promoText);
    EXPECT_TRUE(e.ai().propagateProgress());
    const auto result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, QStringLiteral("Promotext propagated to 2 locales. They now have unpushed edits — review and "
                                           "push when ready. 2 locales failed."));
    EXPECT_EQ(result->tone, Tone::partial);
    EXPECT_FALSE(e.ai().propagatingField());
    EXPECT_FALSE(e.ai().propagateProgress());

    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->promoText(), QStringLiteral("promoText de"));
    EXPECT_EQ(app->localization(QStringLiteral("fr-FR"))->promoText(), QStringLiteral("promoText fr"));
    EXPECT_EQ(app->localization(QStringLiteral("ja"))->promoText(), QStringLiteral("old promo"));
    EXPECT_EQ(app->localization(QStringLiteral("es-ES"))->promoText(), QStringLiteral("old promo"))
        << "an empty translation never replaces a filled text";
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->title(), QStringLiteral("Title")) << "only the field";
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(openRouter.chats().size(), 4);
    EXPECT_EQ(openRouter.chats().first().body.value(QLatin1String("temperature")).toDouble(), 0.5);
}

TEST_F(AIActionsTest, SyncWritesOnlyThePrimarysDirtyFieldsAndRefusesAnEmptyTranslation)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR"});
    Localization* en = app->localization(QStringLiteral("en-US"));
    Localization* de = app->localization(QStringLiteral("de-DE"));
    Localization* fr = app->localization(QStringLiteral("fr-FR"));
    en->setTitle(QStringLiteral("Atlas Trails"));
    en->setAppDescription(QStringLiteral("Every trail, offline."));
    answerFor(QStringLiteral("de-DE"), draftAnswer(QStringLiteral("de")));
    answerFor(QStringLiteral("fr-FR"), draftAnswer(QStringLiteral("fr"), {{"title", ""}}));
    ListingEditorController& e = open(app);

    e.syncFromPrimary(de);
    EXPECT_TRUE(e.ai().isSyncing(QStringLiteral("de-DE")));
    auto result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, QStringLiteral("Synced description, title to de-DE. Review and push when ready."));
    EXPECT_EQ(result->tone, Tone::success);
    EXPECT_FALSE(e.ai().isSyncing(QStringLiteral("de-DE")));
    EXPECT_EQ(de->title(), QStringLiteral("title de"));
    EXPECT_EQ(de->appDescription(), QStringLiteral("description de"));
    EXPECT_TRUE(de->subtitle().isEmpty()) << "a field the primary did not change stays";
    EXPECT_TRUE(de->keywords().isEmpty());

    e.syncFromPrimary(fr);
    result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, QStringLiteral("Sync failed — check AI settings. The model answered without the texts "
                                           "asked for."));
    EXPECT_EQ(result->tone, Tone::failure);
    EXPECT_EQ(fr->title(), QStringLiteral("Title"));
    EXPECT_EQ(fr->appDescription(), QStringLiteral("Description"));
}

TEST_F(AIActionsTest, FillWritesOnlyEmptyFieldsAndSaysWhenNothingIsEmpty)
{
    AppRecord* app = storeApp({"en-US", "fr-FR"});
    Localization* fr = app->localization(QStringLiteral("fr-FR"));
    fr->setSubtitle(QStringLiteral(" "));
    fr->setPromoText(QStringLiteral("Promo"));
    ctx().save();
    answerFor(QStringLiteral("fr-FR"), draftAnswer(QStringLiteral("fr")));
    ListingEditorController& e = open(app);

    e.fillMissing(fr);
    EXPECT_TRUE(e.ai().isFilling(QStringLiteral("fr-FR")));
    auto result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text,
              QStringLiteral("Filled keywords, subtitle, whatsNew on fr-FR. Review and push when ready."));
    EXPECT_EQ(fr->keywords(), QStringLiteral("keywords fr"));
    EXPECT_EQ(fr->whatsNew(), QStringLiteral("whatsNew fr"));
    EXPECT_EQ(fr->subtitle(), QStringLiteral("subtitle fr")) << "a space is no text: it goes to the store as nothing";
    EXPECT_EQ(fr->title(), QStringLiteral("Title"));

    e.fillMissing(fr);
    EXPECT_EQ(resultText(), QStringLiteral("Nothing empty on fr-FR — already fully filled."));
    e.syncFromPrimary(fr);
    EXPECT_EQ(resultText(), QStringLiteral("Primary has no pending changes to sync."));
    EXPECT_EQ(openRouter.chats().size(), 1);
}

// A text in which nothing reads translates into nothing. Translate to every locale is not offered for it, and
// refuses it when asked; Sync and Fill neither ask for nor write a text the primary leaves blank. Nothing is sent
// and no other locale's text is touched.
TEST_F(AIActionsTest, ABlankSourceTranslatesNothing)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR"});
    Localization* en = app->localization(QStringLiteral("en-US"));
    Localization* de = app->localization(QStringLiteral("de-DE"));
    Localization* fr = app->localization(QStringLiteral("fr-FR"));
    de->setSubtitle(QStringLiteral("Tide Tables"));
    de->setKeywords(QStringLiteral("tides"));
    // The store holds an English subtitle, which the blank texts below take away: a change to sync, in name.
    en->setBaseline(ListingField::subtitle, QStringLiteral("Tide Tables"));
    ctx().save();
    answerFor(QStringLiteral("de-DE"), draftAnswer(QStringLiteral("de")));
    answerFor(QStringLiteral("fr-FR"), draftAnswer(QStringLiteral("fr")));
    ListingEditorView view(*app, nav, localecards::sectionFactory());
    view.resize(1000, 760);
    view.show();
    QWidget* card = view.cardFor(QStringLiteral("en-US"));
    ASSERT_TRUE(card);
    const auto button = [card](const char* name) { return testsupport::child<QToolButton>(*card, name); };
    ListingEditorController& e = open(app);

    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        en->setSubtitle(blank.text);
        en->setKeywords(testsupport::blankKeywordList());
        ASSERT_TRUE(waitUntil([&] { return !button("subtitleTranslateButton")->isEnabled(); }));
        EXPECT_FALSE(button("keywordsTranslateButton")->isEnabled());
        EXPECT_EQ(button("subtitleTranslateButton")->toolTip(),
                  QStringLiteral("Nothing to translate: this field is empty."));
        EXPECT_TRUE(button("titleTranslateButton")->isEnabled());

        e.propagateField(AIField::subtitle, en);
        EXPECT_EQ(resultText(), QStringLiteral("Nothing to translate: Subtitle is empty in en-US."));
        e.propagateField(AIField::keywords, en);
        EXPECT_EQ(resultText(), QStringLiteral("Nothing to translate: Keywords is empty in en-US."));
        EXPECT_FALSE(e.ai().propagatingField());

        // The primary's only changes are the blank texts: nothing to sync.
        e.syncFromPrimary(de);
        EXPECT_EQ(resultText(), QStringLiteral("Nothing to sync: the primary's changed texts are empty."));
        // French lacks only texts the primary has none of either.
        fr->setSubtitle(QString());
        fr->setKeywords(QString());
        fr->setPromoText(QStringLiteral("Promo"));
        fr->setWhatsNew(QStringLiteral("Notes"));
        e.fillMissing(fr);
        EXPECT_EQ(resultText(),
                  QStringLiteral("Nothing to fill on fr-FR: the primary's texts for its empty fields are empty."));
    }
    EXPECT_EQ(de->subtitle(), QStringLiteral("Tide Tables"));
    EXPECT_EQ(de->keywords(), QStringLiteral("tides"));
    EXPECT_EQ(fr->subtitle(), QString());
    EXPECT_TRUE(openRouter.chats().isEmpty());
}

// The user types into the target while the model's answer is on its way; the answer arrives afterwards.
TEST_F(AIActionsTest, WhatIsTypedIntoTheTargetDuringTheWaitIsKept)
{
    struct Case {
        const char* name;
        bool sync;
        ListingField typedField;
        QString typed;
        QString line;
        QList<QPair<ListingField, QString>> stored;
    };
    const Case cases[] = {
        {"sync", true, ListingField::title, QStringLiteral("Mein Titel"),
         QStringLiteral("Synced description to de-DE. Review and push when ready. Your edits to title made during "
                        "the run were kept."),
         {{ListingField::title, QStringLiteral("Mein Titel")},
          {ListingField::appDescription, QStringLiteral("description de")}}},
        {"fill", false, ListingField::keywords, QStringLiteral("karte,wandern"),
         QStringLiteral("Filled promoText, subtitle, whatsNew on de-DE. Review and push when ready. Your edits to "
                        "keywords made during the run were kept."),
         {{ListingField::keywords, QStringLiteral("karte,wandern")},
          {ListingField::subtitle, QStringLiteral("subtitle de")},
          {ListingField::whatsNew, QStringLiteral("whatsNew de")},
          {ListingField::title, QStringLiteral("Title")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = storeApp({"en-US", "de-DE"});
        Localization* en = app->localization(QStringLiteral("en-US"));
        Localization* de = app->localization(QStringLiteral("de-DE"));
        en->setTitle(QStringLiteral("Atlas Trails"));
        en->setAppDescription(QStringLiteral("Every trail, offline."));
        answerFor(QStringLiteral("de-DE"), FakeOpenRouter::chatReply(draftAnswer(QStringLiteral("de")))
                                               .after(std::chrono::milliseconds(500)));
        ListingEditorController& e = open(app);
        TextFieldWithCounter field(QStringLiteral("Field"), TextBinding::listingText(*de, c.typedField), 100, {});
        field.show();

        c.sync ? e.syncFromPrimary(de) : e.fillMissing(de);
        ASSERT_TRUE(waitUntil([&] { return openRouter.chats().size() == 1; }));
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), c.typed);
        ASSERT_FALSE(e.ai().result()) << "the answer came before the typing";

        const auto result = waitForResult();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, c.line);
        EXPECT_EQ(result->tone, Tone::success);
        for (const auto& [f, text] : c.stored)
            EXPECT_EQ(de->text(f), text) << listingfield::storedName(f);

        editor.reset();
        ctx().remove(app);
        ctx().save();
        openRouter.server().clearRequests();
    }
}

// "Translate to every locale" beside the primary's title, and the user types into the German card's title while
// the answers are on their way: German keeps what was typed, the others get the translation, the line says so.
TEST_F(AIActionsTest, APropagateKeepsWhatIsTypedIntoATargetDuringTheWait)
{
    struct Case {
        const char* name;
        QStringList codes;
        QString line;
    };
    const Case cases[] = {
        {"others written", {"en-US", "de-DE", "fr-FR", "ja"},
         QStringLiteral("Title propagated to 2 locales. They now have unpushed edits — review and push when ready. "
                        "Your edits to title on de-DE made during the run were kept.")},
        {"nothing else to write", {"en-US", "de-DE"},
         QStringLiteral("Nothing propagated: your edits to title on de-DE were kept.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = storeApp(c.codes);
        app->localization(QStringLiteral("en-US"))->setTitle(QStringLiteral("Atlas Trails"));
        ctx().save();
        for (const QString& code : c.codes.mid(1)) {
            answerFor(code,
                      FakeOpenRouter::chatReply(draftAnswer(code.left(2))).after(std::chrono::milliseconds(300)));
        }
        auto view = std::make_unique<ListingEditorView>(*app, nav, localecards::sectionFactory());
        view->resize(1000, 2400);  // tall enough that the German card opens below the primary's
        view->show();
        QWidget* german = view->cardFor(QStringLiteral("de-DE"));
        ASSERT_TRUE(german);
        const auto germanTitleShown = [&] {
            const auto* title = german->findChild<TextFieldWithCounter*>(QStringLiteral("titleEditor"));
            return title && title->lineEdit()->isVisible();
        };
        if (!germanTitleShown()) {  // a card the editor did not open itself is opened as the user would
            ASSERT_TRUE(testsupport::click(testsupport::child<QWidget>(*german, "header")));
        }
        ASSERT_TRUE(waitUntil(germanTitleShown));
        QLineEdit* germanTitle = german->findChild<TextFieldWithCounter*>(QStringLiteral("titleEditor"))->lineEdit();

        ASSERT_TRUE(testsupport::click(
            testsupport::child<QToolButton>(*view->cardFor(QStringLiteral("en-US")), "titleTranslateButton")));
        ASSERT_TRUE(waitUntil([&] { return openRouter.chats().size() == 1; }));
        germanTitle->selectAll();
        QTest::keyClicks(germanTitle, QStringLiteral("Mein Titel"));
        auto* banner = testsupport::child<ResultBanner>(*view, "resultBanner");
        ASSERT_TRUE(banner->isHidden() || banner->text().isEmpty()) << "the answers came before the typing";

        ASSERT_TRUE(waitUntil([&] { return !banner->isHidden() && !banner->text().isEmpty(); }));
        EXPECT_EQ(banner->text(), c.line);
        EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->title(), QStringLiteral("Mein Titel"));
        EXPECT_EQ(germanTitle->text(), QStringLiteral("Mein Titel"));
        for (const QString& code : c.codes.mid(2))
            EXPECT_EQ(app->localization(code)->title(), QStringLiteral("title ") + code.left(2)) << code.toStdString();
        EXPECT_EQ(openRouter.chats().size(), c.codes.size() - 1);
        testsupport::shoot(view.get(), QStringLiteral("propagate-kept-%1.png").arg(c.codes.size()));

        view.reset();
        ctx().remove(app);
        ctx().save();
        openRouter.server().clearRequests();
    }
}

TEST_F(AIActionsTest, AFailedRunNamesItsCauseOnTheLineAndInTheLogWithoutTheKey)
{
    AppRecord* app = storeApp({"en-US", "de-DE"});
    Localization* en = app->localization(QStringLiteral("en-US"));
    Localization* de = app->localization(QStringLiteral("de-DE"));
    en->setTitle(QStringLiteral("Atlas Trails"));
    answerFor(QStringLiteral("de-DE"), fake::Reply::json(503, QByteArray(R"({"error":{"message":"overloaded"}})")));
    ListingEditorController& e = open(app);
    const QString cause = QStringLiteral("de-DE: HTTP 503: overloaded");
    const QList<QPair<std::function<void()>, QString>> runs = {
        {[&] { e.propagateField(AIField::title, en); }, "Propagate failed — check AI settings. " + cause},
        {[&] { e.syncFromPrimary(de); }, QStringLiteral("Sync failed — check AI settings. ") + cause.mid(7)},
        {[&] { e.fillMissing(de); }, QStringLiteral("Fill failed — check AI settings. ") + cause.mid(7)},
    };
    for (const auto& [start, line] : runs) {
        testsupport::LogCapture log;
        start();
        const auto result = waitForResult();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, line);
        EXPECT_EQ(result->tone, Tone::failure);
        const QStringList lines = log.lines();
        EXPECT_TRUE(lines.contains(QStringLiteral("[AI] Localizing to de-DE with model anthropic/claude-sonnet-4.5 "
                                                  "failed: OpenRouter answered HTTP 503")))
            << lines.join(u'\n').toStdString();
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("sk-or-v1-test")));
    }
    EXPECT_EQ(de->title(), QStringLiteral("Title"));
}

TEST_F(AIActionsTest, TheEditorShowsWhyAPropagateFailed)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR"});
    app->localization(QStringLiteral("en-US"))->setTitle(QStringLiteral("Atlas Trails"));
    ctx().save();
    openRouter.answerChats([](const fake::CapturedChat&) {
        return std::optional(fake::Reply::json(
            429, QByteArray(R"({"error":{"message":"Rate limit exceeded: free-models-per-min"}})")));
    });
    ListingEditorView view(*app, nav, localecards::sectionFactory());
    view.resize(1000, 760);
    view.show();
    QWidget* card = view.cardFor(QStringLiteral("en-US"));
    ASSERT_TRUE(card);
    auto* translate = card->findChild<QToolButton*>(QStringLiteral("titleTranslateButton"));
    ASSERT_TRUE(translate);
    ASSERT_TRUE(testsupport::click(translate));

    auto* banner = testsupport::child<ResultBanner>(view, "resultBanner");
    ASSERT_TRUE(waitUntil([&] { return !banner->isHidden() && !banner->text().isEmpty(); }));
    EXPECT_EQ(banner->text(), QStringLiteral("Propagate failed — check AI settings. de-DE: HTTP 429: Rate limit "
                                             "exceeded: free-models-per-min"));
    EXPECT_EQ(banner->role(), ColorRole::Red);
    testsupport::shoot(&view, QStringLiteral("propagate-failed.png"));
}

// A model that writes past the store's budgets: what was stored over its budget is named, in the warning tone.
TEST_F(AIActionsTest, TextsStoredOverTheirBudgetAreNamedOnTheResultLine)
{
    // The shorter fields are fitted to their budgets by the AI core; the description and what's new are not.
    const QString longDescription(5000, u'd');
    const QString longWhatsNew(4001, u'w');
    struct Case {
        const char* name;
        std::function<void(ListingEditorController&, AppRecord*)> start;
        QString line;
    };
    const Case cases[] = {
        {"sync",
         [](ListingEditorController& e, AppRecord* app) {
             Localization* en = app->localization(QStringLiteral("en-US"));
             en->setTitle(QStringLiteral("Atlas Trails"));
             en->setAppDescription(QStringLiteral("Every trail, offline."));
             en->setSubtitle(QStringLiteral("Maps"));
             e.syncFromPrimary(app->localization(QStringLiteral("de-DE")));
         },
         QStringLiteral("Synced description, subtitle, title to de-DE. Review and push when ready. 1 field over "
                        "their limit: description.")},
        {"fill",
         [](ListingEditorController& e, AppRecord* app) { e.fillMissing(app->localization(QStringLiteral("de-DE"))); },
         QStringLiteral("Filled keywords, promoText, subtitle, whatsNew on de-DE. Review and push when ready. 1 field "
                        "over their limit: whatsNew.")},
        {"propagate",
         [](ListingEditorController& e, AppRecord* app) {
             Localization* en = app->localization(QStringLiteral("en-US"));
             en->setAppDescription(QStringLiteral("Every trail, offline."));
             e.propagateField(AIField::description, en);
         },
         QStringLiteral("Description propagated to 2 locales. They now have unpushed edits — review and push when "
                        "ready. 2 fields over their limit: de-DE, fr-FR.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR"});
        const QJsonObject overlong{{"description", longDescription}, {"whatsNew", longWhatsNew}};
        answerFor(QStringLiteral("de-DE"), draftAnswer(QStringLiteral("de"), overlong));
        answerFor(QStringLiteral("fr-FR"), draftAnswer(QStringLiteral("fr"), overlong));
        ListingEditorController& e = open(app);

        c.start(e, app);
        const auto result = waitForResult();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, c.line);
        EXPECT_EQ(result->tone, Tone::partial);

        editor.reset();
        ctx().remove(app);
        ctx().save();
    }
}

TEST_F(AIActionsTest, WithoutAKeyEveryActionGivesItsFailureLineAndChangesNothing)
{
    KeychainStore::shared().set(QString(), KeychainStore::Key::openRouterApiKey);  // an empty key is no key
    AppRecord* app = storeApp({"en-US", "de-DE"});
    Localization* en = app->localization(QStringLiteral("en-US"));
    Localization* de = app->localization(QStringLiteral("de-DE"));
    en->setTitle(QStringLiteral("Atlas Trails"));
    ListingEditorController& e = open(app);

    const QList<QPair<std::function<void()>, QString>> runs = {
        {[&] { e.propagateField(AIField::title, en); },
         "Propagate failed — check AI settings. de-DE: OpenRouter API key missing. Add it in Settings."},
        {[&] { e.syncFromPrimary(de); },
         "Sync failed — check AI settings. OpenRouter API key missing. Add it in Settings."},
        {[&] { e.fillMissing(de); },
         "Fill failed — check AI settings. OpenRouter API key missing. Add it in Settings."},
    };
    for (const auto& [start, line] : runs) {
        start();
        const auto result = waitForResult();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, line);
        EXPECT_EQ(result->tone, Tone::failure);
    }
    EXPECT_EQ(de->title(), QStringLiteral("Title"));
    EXPECT_TRUE(openRouter.chats().isEmpty());
}

TEST_F(AIActionsTest, RunsOnTwoCardsKeepTheirOwnBusyStateAndGoOnWhenTheEditorCloses)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "ja"});
    Localization* de = app->localization(QStringLiteral("de-DE"));
    Localization* fr = app->localization(QStringLiteral("fr-FR"));
    Localization* ja = app->localization(QStringLiteral("ja"));
    app->localization(QStringLiteral("en-US"))->setTitle(QStringLiteral("Atlas Trails"));
    answerFor(QStringLiteral("de-DE"), FakeOpenRouter::chatReply(draftAnswer(QStringLiteral("de"))).after(std::chrono::milliseconds(400)));
    answerFor(QStringLiteral("fr-FR"), draftAnswer(QStringLiteral("fr")));
    answerFor(QStringLiteral("ja"), FakeOpenRouter::chatReply(draftAnswer(QStringLiteral("ja"))).after(std::chrono::milliseconds(300)));
    ListingEditorController& e = open(app);

    e.syncFromPrimary(de);
    e.fillMissing(fr);
    EXPECT_TRUE(e.ai().isSyncing(QStringLiteral("de-DE")));
    EXPECT_TRUE(e.ai().isFilling(QStringLiteral("fr-FR")));
    ASSERT_TRUE(waitUntil([&] { return !e.ai().isFilling(QStringLiteral("fr-FR")); }));
    EXPECT_TRUE(e.ai().isSyncing(QStringLiteral("de-DE"))) << "one run ending leaves the other busy";
    ASSERT_TRUE(waitUntil([&] { return !e.ai().isSyncing(QStringLiteral("de-DE")); }));
    EXPECT_EQ(de->title(), QStringLiteral("title de"));

    // Closed while it waits, a run still writes; a locale removed meanwhile is skipped.
    e.syncFromPrimary(ja);
    app->localization(QStringLiteral("en-US"))->setPromoText(QStringLiteral("Now offline"));
    e.propagateField(AIField::promoText, app->localization(QStringLiteral("en-US")));
    editor.reset();
    fr->setPromoText(QStringLiteral("kept"));
    ctx().remove(fr);
    ASSERT_TRUE(waitUntil([&] { return ja->title() == QStringLiteral("title ja"); }));
    ASSERT_TRUE(waitUntil([&] { return ja->promoText() == QStringLiteral("promoText ja"); }));
    EXPECT_EQ(de->promoText(), QStringLiteral("promoText de"));
    EXPECT_EQ(fr->promoText(), QStringLiteral("kept"));
}

} // namespace
