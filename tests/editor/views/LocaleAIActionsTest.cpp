#include "editor/views/EditorControllerFixture.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <gtest/gtest.h>

namespace {

using namespace editortest;
using Tone = LocaleAIActions::Result::Tone;

class AIActionsTest : public EditorControllerTest {
protected:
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
    EXPECT_EQ(result->text, QStringLiteral("Sync failed — check AI settings."));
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
    EXPECT_EQ(result->text, QStringLiteral("Filled keywords, whatsNew on fr-FR. Review and push when ready."));
    EXPECT_EQ(fr->keywords(), QStringLiteral("keywords fr"));
    EXPECT_EQ(fr->whatsNew(), QStringLiteral("whatsNew fr"));
    EXPECT_EQ(fr->subtitle(), QStringLiteral(" ")) << "a space is not empty";
    EXPECT_EQ(fr->title(), QStringLiteral("Title"));

    e.fillMissing(fr);
    EXPECT_EQ(resultText(), QStringLiteral("Nothing empty on fr-FR — already fully filled."));
    e.syncFromPrimary(fr);
    EXPECT_EQ(resultText(), QStringLiteral("Primary has no pending changes to sync."));
    EXPECT_EQ(openRouter.chats().size(), 1);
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
        {[&] { e.propagateField(AIField::title, en); }, "Propagate failed — check AI settings."},
        {[&] { e.syncFromPrimary(de); }, "Sync failed — check AI settings."},
        {[&] { e.fillMissing(de); }, "Fill failed — check AI settings."},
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
