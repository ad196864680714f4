/*
 * Drives the sheet that drafts all six listing fields of one locale in a single request and
 * applies the ticked ones, again with a fake chat server. The usual path is to open the sheet,
 * press the primary button to generate, wait for the run, adjust the ticks in the review and press
 * the same button to apply. The tests then compare the locale record, the logged activity events
 * and the captured requests. Because one button has both roles, the order of the steps decides
 * what a press does. Failed, late and aborted runs are covered too, as are a missing key and a
 * locale that disappears.
 */
#include "ai/views/GenerateListingSheet.h"

#include "ai/core/AIService.h"
#include "ai/core/DraftSheetRules.h"
#include "ai/core/SystemPrompts.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Localization.h"
#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "support/AtlasDraftFixture.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/LogCapture.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/TintedPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::PromptFixture;
using testsupport::waitUntil;

// One unit over the whatsNew limit: the review counts it as 4001/4000. It is used to show that
// Apply writes a text over its limit unshortened.
const QString kGermanEmojiNotes =
    testsupport::emojiNotes(QStringLiteral("Wanderkarten laden offline und gleichen schneller ab. "));

// Holds the sheet under test; the app, the locale `de`, the context and the server come from the
// base fixture.
class GenerateListingSheetTest : public testsupport::AtlasDraftTest {
protected:
    void SetUp() override
    {
        AtlasDraftTest::SetUp();
        // Gives the server a full draft as its default, so a test that doesn't care about the
        // texts can generate right away.
        answer({});
    }
    void TearDown() override
    {
        // The sheet was built on the fixture's app and context, so it is destroyed before they are
        // taken down.
        sheet.reset();
        AtlasDraftTest::TearDown();
    }

    // The model's draft: each key's text from `texts`, "<key> neu" for the others.
    void answer(const QMap<QString, QString>& texts)
    {
        // Replaces the default for later requests, while a reply scripted on the server still goes
        // first, once.
        openRouter.setDefaultChatAnswer(ChatAnswer(fake::listingDraftJson(
            [texts](const QString& key) { return texts.value(key, key + QStringLiteral(" neu")); })));
    }
    // Builds a new sheet in place of any earlier one, so it can be called in a loop. `initial` is
    // the locale the opener asks for, and may be one the app does not have.
    void open(std::optional<QString> initial = QStringLiteral("de-DE"), bool withKey = true)
    {
        // The key is stored before the sheet is built, so that the sheet finds it when it opens
        // and shows the form, not the box for a missing key.
        if (withKey)
            storeOpenRouterKey();
        sheet = std::make_unique<GenerateListingSheet>(*app, initial, ctx());
        sheet->show();
        // Some tests read the service's phase through this pointer, so a sheet without a service
        // fails here first.
        ASSERT_TRUE(sheet->service());
    }
    // Reports a missing widget by name but still returns null, so a caller that goes on to use it
    // crashes after the message. Hidden widgets are found as well.
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* found = sheet->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The same button is Generate on the form and Apply over a draft. What a click does depends on
    // whether a draft is in.
    QPushButton* primary() const { return child<QPushButton>("primaryButton"); }
    // Starts from the form only: with a draft already in, the click would apply it, which is why
    // later runs press regenerateButton. It returns once the run has ended, whether with a draft
    // or an error.
    void draft()
    {
        ASSERT_TRUE(testsupport::click(primary()));
        ASSERT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
    }
    QList<ActivityEvent*> events() { return ctx().fetch<ActivityEvent>(); }

    std::unique_ptr<GenerateListingSheet> sheet;
};

TEST_F(GenerateListingSheetTest, TheLocaleIsTheOpenersThenThePrimaryThenTheFirst)
{
    struct Case {
        std::optional<QString> initial;
        QString primary;
        QString seeded;
    };
    // The app has ja, en-US and de-DE. "fr-FR" is none of them, so the primary is used; with
    // "pt-BR" as primary that is missing too, and the app's first localization is left.
    const Case cases[] = {
        {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("de-DE")},
        {QStringLiteral("fr-FR"), QStringLiteral("en-US"), QStringLiteral("en-US")},
        {std::nullopt, QStringLiteral("ja"), QStringLiteral("ja")},
        {QStringLiteral("fr-FR"), QStringLiteral("pt-BR"), app->localizations().front()->locale()},
    };
    for (const Case& c : cases) {
        // Set before the sheet opens, since the sheet picks its starting locale from it.
        app->setPrimaryLocale(c.primary);
        open(c.initial);
        EXPECT_EQ(sheet->selectedLocale(), c.seeded) << c.primary.toStdString();
        auto* picker = child<QComboBox>("localePicker");
        // The item's data holds the locale code, so the check does not depend on the name the
        // picker displays.
        EXPECT_EQ(picker->currentData().toString(), c.seeded);
    }
    // The primary leads the picker, the rest by English name.
    app->setPrimaryLocale(QStringLiteral("ja"));
    // English comes before German by name. Sorted by code, de-DE would stand before en-US, so this
    // order tells the two apart.
    EXPECT_EQ(draftsheet::pickerOrder(*app),
              (QStringList{QStringLiteral("ja"), QStringLiteral("en-US"), QStringLiteral("de-DE")}));
}

TEST_F(GenerateListingSheetTest, AnOverrideOfSpacesIsNoneAndPickingTheDefaultClearsTheBadge)
{
    // The settings give a default model and no prompts of their own, so the run below must use the
    // built-in prompt.
    ctx().insert(std::make_unique<AppSettings>(QStringLiteral("openai/gpt-5"), QStringLiteral("us"), std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt));
    ctx().save();
    open();
    testsupport::shoot(sheet.get(), QStringLiteral("generate-listing-form.png"));
    auto* picker = child<ModelPicker>("draftModelPicker");
    QWidget* badge = child("overrideBadge");
    QWidget* reset = child("resetModelButton");
    EXPECT_EQ(child<QLabel>("modelLine")->text(),
              QStringLiteral("openai/gpt-5 · uses your app brief as primary context"));

    // White space alone counts as no override: the settings' model stays in force and neither the
    // badge nor the reset button appears.
    sheet->setModel(QStringLiteral(" \t "));
    EXPECT_EQ(sheet->effectiveModel(), QStringLiteral("openai/gpt-5"));
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(reset->isVisible());

    // The signal is emitted by hand, which stands for a choice in the picker without going through
    // its dialog.
    emit picker->selectionChanged(QStringLiteral("mistral/large"));
    EXPECT_EQ(sheet->model(), QStringLiteral("mistral/large"));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(reset->isVisible());
    EXPECT_EQ(reset->toolTip(), QStringLiteral("Reset to your default model from Settings → AI: openai/gpt-5."));
    emit picker->selectionChanged(QStringLiteral("openai/gpt-5"));
    // The chosen model stays set, but since it equals the default it does not count as an
    // override.
    EXPECT_EQ(sheet->model(), QStringLiteral("openai/gpt-5"));
    EXPECT_FALSE(badge->isVisible());

    // A run sends the trimmed override.
    sheet->setModel(QStringLiteral("  mistral/large\t"));
    draft();
    EXPECT_EQ(openRouter.chats().last().model, QStringLiteral("mistral/large"));
    EXPECT_EQ(openRouter.chats().last().system(), systemprompts::fullListing());
}

TEST_F(GenerateListingSheetTest, AFailedRegenerateKeepsTheDraftAndItsTicksUnderTheError)
{
    open();
    answer({{QStringLiteral("title"), QStringLiteral("Erster Entwurf")}});
    draft();
    ASSERT_TRUE(sheet->draft());
    // Fields with text start ticked, so this click takes the tick off. It gives the failed run
    // below a choice it could lose.
    ASSERT_TRUE(testsupport::click(child<QCheckBox>("titleApplyCheck")));
    EXPECT_FALSE(sheet->isTicked(AIField::title));

    // Used for one request only; the default answer serves the run after it.
    openRouter.server().script(fake::Reply::text(502, "bad gateway"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("regenerateButton")));
    ASSERT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
    ASSERT_TRUE(sheet->draft());
    // The old draft survives the failure, and so does the tick, in the sheet's state as well as in
    // its checkbox.
    EXPECT_EQ(sheet->draft()->title, QStringLiteral("Erster Entwurf"));
    EXPECT_FALSE(sheet->isTicked(AIField::title));
    EXPECT_FALSE(child<QCheckBox>("titleApplyCheck")->isChecked());
    // The review and the error are visible together: the failure is added to the draft's view and
    // does not replace it.
    EXPECT_TRUE(child("reviewState")->isVisible());
    EXPECT_TRUE(child("draftErrorBox")->isVisible());
    EXPECT_EQ(child<ErrorLine>("draftError")->text(), QStringLiteral("HTTP 502: bad gateway"));

    // A good Regenerate ticks every field again.
    answer({{QStringLiteral("title"), QStringLiteral("Zweiter Entwurf")}});
    // Goes through regenerateButton, because the primary button would apply the draft at this
    // point.
    ASSERT_TRUE(testsupport::click(child<QPushButton>("regenerateButton")));
    ASSERT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
    EXPECT_EQ(sheet->draft()->title, QStringLiteral("Zweiter Entwurf"));
    EXPECT_TRUE(sheet->isTicked(AIField::title));
    EXPECT_FALSE(child("draftErrorBox")->isVisible());
}

// A reply that gives no draft keeps the form and says why, whether it is no JSON or an object without a text.
TEST_F(GenerateListingSheetTest, AReplyWithoutADraftKeepsTheFormAndSaysWhy)
{
    // The second reply is valid JSON with all six keys, but their values are numbers, an array, a
    // boolean, an object and null, none of them a text.
    const struct {
        QString reply;
        QString said;
    } cases[] = {
        {QStringLiteral("I'd rather not."), QStringLiteral("Model returned non-JSON content. Try again or switch model.")},
        {QStringLiteral(R"({"title":1,"subtitle":["x"],"keywords":true,"description":{},"promoText":2.5,"whatsNew":null})"),
         QStringLiteral("The model's reply could not be read: none of its six listing fields holds a text. Try again "
                        "or switch model.")},
    };
    // Opened once for both cases. The second run starts on a sheet that has just failed, and
    // draft() works there because the primary button is still Generate.
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        openRouter.setDefaultChatAnswer(ChatAnswer(c.reply));
        draft();
        EXPECT_FALSE(sheet->draft());
        EXPECT_TRUE(child("formState")->isVisible());
        EXPECT_EQ(child<ErrorLine>("draftError")->text(), c.said);
    }
}

TEST_F(GenerateListingSheetTest, TheApplyButtonCountsTheTicks)
{
    open();
    draft();
    // All six fields came back with text, so all six are ticked.
    EXPECT_EQ(primary()->text(), QStringLiteral("Apply 6 fields"));
    for (const AIField field : aifield::allCases()) {
        // The checkboxes are named after the field, such as "titleApplyCheck". The bytes are kept
        // in a variable because child() gets a bare pointer into them.
        const QByteArray name = (aifield::rawValue(field) + QStringLiteral("ApplyCheck")).toLatin1();
        ASSERT_TRUE(testsupport::click(child<QCheckBox>(name.constData())));
    }
    EXPECT_EQ(primary()->text(), QStringLiteral("Apply 0 fields"));
    // With nothing ticked there is nothing to write, so the button goes off; one tick is enough to
    // bring it back.
    EXPECT_FALSE(primary()->isEnabled());
    ASSERT_TRUE(testsupport::click(child<QCheckBox>("keywordsApplyCheck")));
    EXPECT_EQ(primary()->text(), QStringLiteral("Apply 1 field"));
    EXPECT_TRUE(primary()->isEnabled());

    // Discard brings the form back with every tick set.
    ASSERT_TRUE(testsupport::click(child<QPushButton>("discardDraftButton")));
    EXPECT_FALSE(sheet->draft());
    // One field was ticked before the discard. The count returns to 6, so the ticks of the dropped
    // draft are not carried over.
    EXPECT_EQ(sheet->applyCount(), 6);
    EXPECT_TRUE(child("formState")->isVisible());
}

TEST_F(GenerateListingSheetTest, ApplyWritesTheTickedFieldsAsDraftedAndLogsTheBatch)
{
    open();
    // The draft mixes three kinds of field: notes over their limit, an empty description, and
    // "<key> neu" for the other four.
    fake::Reply late = FakeOpenRouter::chatReply(ChatAnswer(fake::listingDraftJson([](const QString& key) {
        if (key == QLatin1String("whatsNew"))
            return kGermanEmojiNotes;
        return key == QLatin1String("description") ? QString() : key + QStringLiteral(" neu");
    })));
    // Long enough to check and capture the running state before the reply comes in.
    late.delay = std::chrono::milliseconds(200);
    openRouter.server().script(late);
    ASSERT_TRUE(testsupport::click(primary()));
    ASSERT_TRUE(sheet->isRunning());
    // The locale is written out by name here, not as its code.
    EXPECT_EQ(child<QLabel>("runningText")->text(), QStringLiteral("Drafting full listing for German (Germany)…"));
    testsupport::shoot(sheet.get(), QStringLiteral("generate-listing-running.png"));
    ASSERT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
    ASSERT_TRUE(sheet->draft());

    // The over-budget notes are drawn red and still written; the empty description reads "(empty)", unticked.
    EXPECT_TRUE(child("whatsNewDraftCard")->property("over").toBool());
    EXPECT_EQ(child<CharacterCounter>("whatsNewDraftCounter")->look().text, QStringLiteral("4001/4000"));
    EXPECT_FALSE(child("subtitleDraftCard")->property("over").toBool());
    EXPECT_EQ(child<QLabel>("descriptionDraftValue")->text(), QStringLiteral("(empty)"));
    EXPECT_TRUE(child("reviewNote")->isVisible());
    // Leaves four ticks: six fields, less the description that came back empty and the subtitle
    // taken off here. The logged summary below counts the same four.
    ASSERT_TRUE(testsupport::click(child<QCheckBox>("subtitleApplyCheck")));
    // The counters animate to their new value, so the picture is taken once none of them is
    // moving; otherwise it would vary from run to run.
    ASSERT_TRUE(waitUntil([this] {
        const QList<CharacterCounter*> counters = sheet->findChildren<CharacterCounter*>();
        return std::none_of(counters.begin(), counters.end(), [](auto* c) { return c->isAnimating(); });
    }));
    testsupport::shoot(sheet.get(), QStringLiteral("generate-listing-review.png"));

    // Kept from before Apply, to show that the unticked subtitle is not replaced by its draft.
    const QString subtitle = de->subtitle();
    const QDateTime stamp = de->updatedAt();
    // With the draft in, the primary button applies and then closes the sheet.
    ASSERT_TRUE(testsupport::click(primary()));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(de->title(), QStringLiteral("title neu"));
    EXPECT_EQ(de->subtitle(), subtitle);
    // The stored description stays: its draft was empty and so never ticked.
    EXPECT_EQ(de->appDescription(), QStringLiteral("Atlas Notizen speichert Notizen und Karten offline."));
    EXPECT_EQ(de->keywords(), QStringLiteral("keywords neu"));
    EXPECT_EQ(de->whatsNew(), kGermanEmojiNotes);
    EXPECT_GT(de->updatedAt(), stamp);
    const QList<ActivityEvent*> logged = events();
    // The whole batch gives one event, not one for each field.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.front()->typeRaw(), QStringLiteral("aiBatch"));
    EXPECT_EQ(logged.front()->appAscId(), QStringLiteral("atlas-1"));
    EXPECT_EQ(logged.front()->summary(), QStringLiteral("AI-generated listing applied to German (Germany) (4 fields)"));
    EXPECT_EQ(logged.front()->detail(), QString());
    EXPECT_EQ(logged.front()->severityRaw(), QStringLiteral("info"));
    EXPECT_EQ(storedRows(QStringLiteral("ActivityEvent")), 1);
}

// Keywords whose first term alone is over the field's budget come back empty. An empty field starts unticked, so
// Apply keeps the stored text; only the user's own tick lets the empty draft replace it.
TEST_F(GenerateListingSheetTest, AFieldThatCameBackEmptyStartsUntickedAndApplyKeepsTheStoredText)
{
    // Must not be empty, or keeping the stored text and clearing it would look the same.
    const QString stored = de->keywords();
    ASSERT_FALSE(stored.isEmpty());
    // The order matters. The first round leaves the keywords alone; the second empties them, and
    // after that no stored text would be left to check against.
    for (const bool tickedByHand : {false, true}) {
        open();
        // A single term of 101 characters against a limit of 100, without a comma at which it
        // could be shortened.
        answer({{QStringLiteral("keywords"), QString(101, u'k')}});
        draft();
        ASSERT_TRUE(sheet->draft());
        EXPECT_EQ(sheet->draft()->keywords, QString());
        EXPECT_EQ(child<QLabel>("keywordsDraftValue")->text(), QStringLiteral("(empty)"));
        EXPECT_FALSE(child<QCheckBox>("keywordsApplyCheck")->isChecked());
        EXPECT_TRUE(child<QCheckBox>("titleApplyCheck")->isChecked());
        // Five of six, as the empty keywords start without a tick.
        EXPECT_EQ(primary()->text(), QStringLiteral("Apply 5 fields"));
        if (tickedByHand) {
            // This click sets the tick, as the box starts off.
            ASSERT_TRUE(testsupport::click(child<QCheckBox>("keywordsApplyCheck")));
        }
        ASSERT_TRUE(testsupport::click(primary()));
        EXPECT_EQ(de->title(), QStringLiteral("title neu"));
        // Without the tick the old keywords remain; with it the empty draft is written, so
        // emptying a field is possible but has to be asked for.
        EXPECT_EQ(de->keywords(), tickedByHand ? QString() : stored) << tickedByHand;
    }
}

// A field the model sent back as white space and invisible format characters alone is shown and applied as empty,
// whichever field it is: "(empty)", a count of 0 and no tick, never a blank line counted as a character.
TEST_F(GenerateListingSheetTest, AFieldThatCameBackBlankReadsAsEmpty)
{
    // Line breaks, tabs and invisible characters, alone, mixed or with commas between them. Each
    // reply has a length above 0, so a plain count would not show the 0 expected here.
    const struct {
        const char* key;
        const char* limit;
        QString reply;
    } cases[] = {
        {"keywords", "100", QStringLiteral("\n")},
        {"keywords", "100", QStringLiteral(" \r\n , \u2028")},
        {"title", "30", QStringLiteral(" \n ")},
        {"subtitle", "30", QStringLiteral("\t")},
        {"promoText", "170", QStringLiteral("\n\n")},
        {"description", "4000", QStringLiteral(" \n\t\n ")},
        {"whatsNew", "4000", QStringLiteral("\r\n")},
        {"description", "4000", QStringLiteral("\u200B")},
        {"keywords", "100", QStringLiteral("\u200B,\u2060")},
        {"title", "30", QStringLiteral(" \uFEFF\u200E ")},
        {"whatsNew", "4000", QStringLiteral("\u00AD\n\u200D")},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // A new sheet for each case. Nothing is applied, so the locale record is the same for all
        // of them.
        open();
        // The other five fields get their usual "<key> neu", which makes the expected count of
        // ticks 5.
        answer({{key, c.reply}});
        draft();
        ASSERT_TRUE(sheet->draft()) << c.key;
        EXPECT_EQ(sheet->draft()->text(aifield::fromRaw(key).value()), QString()) << c.key;
        // The name is a temporary that lives until the end of the whole expression, which is long
        // enough for the lookup.
        EXPECT_EQ(child<QLabel>(qPrintable(key + QStringLiteral("DraftValue")))->text(), QStringLiteral("(empty)"))
            << c.key;
        EXPECT_EQ(child<CharacterCounter>(qPrintable(key + QStringLiteral("DraftCounter")))->look().text,
                  QStringLiteral("0/") + QString::fromLatin1(c.limit))
            << c.key;
        EXPECT_FALSE(child<QCheckBox>(qPrintable(key + QStringLiteral("ApplyCheck")))->isChecked()) << c.key;
        EXPECT_EQ(primary()->text(), QStringLiteral("Apply 5 fields")) << c.key;
    }
}

TEST_F(GenerateListingSheetTest, AnOverriddenModelIsNamedInTheSummary)
{
    // The wording is checked directly for one field, in the singular; the run below covers the
    // plural.
    EXPECT_EQ(draftsheet::appliedSummary(QStringLiteral("de-DE"), 1, QStringLiteral("mistral/large")),
              QStringLiteral("AI-generated listing applied to German (Germany) (1 field) · model: mistral/large"));
    open();
    sheet->setModel(QStringLiteral("mistral/large"));
    draft();
    // Taking four ticks off leaves description and whatsNew, the "2 fields" of the summary.
    for (const char* name : {"titleApplyCheck", "subtitleApplyCheck", "keywordsApplyCheck", "promoTextApplyCheck"})
        ASSERT_TRUE(testsupport::click(child<QCheckBox>(name))) << name;
    ASSERT_TRUE(testsupport::click(primary()));
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().front()->summary(),
              QStringLiteral("AI-generated listing applied to German (Germany) (2 fields) · model: mistral/large"));
}

// The locale goes between the last redraw and the press: nothing is written, and the sheet stays to say why.
TEST_F(GenerateListingSheetTest, ApplyToAVanishedLocaleWritesNothingAndStaysOpenWithTheReason)
{
    open();
    draft();
    // The button is made ready before the locale is removed, because waiting afterwards would let
    // the sheet hear of the removal and redraw before the press.
    ASSERT_TRUE(waitUntil([this] { return testsupport::notReadyForClick(*primary()).isEmpty(); }));
    // `de` must not be used from here on, so the checks below look at the sheet and the events
    // instead.
    ctx().remove(de);
    ctx().save();
    // Clicked before the removal is announced to the sheet, as a click already queued behind it would be.
    QTest::mouseClick(primary(), Qt::LeftButton);
    // A successful Apply hides the sheet, so its being visible shows that this one was refused.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->errorMessage(), QStringLiteral("Locale not found — it may have been removed."));
    EXPECT_TRUE(child("draftErrorBox")->isVisible());
    EXPECT_TRUE(events().isEmpty());
    // Once redrawn, Apply says the locale is gone.
    EXPECT_TRUE(waitUntil([this] { return !primary()->isEnabled(); }));
    EXPECT_EQ(primary()->toolTip(), QStringLiteral("Selected locale isn't available."));
}

TEST_F(GenerateListingSheetTest, TheNoKeyBoxTurnsIntoTheFormWhenAKeyArrives)
{
    // No key is stored, so the sheet opens on the box that asks for one and has nothing to
    // generate with.
    open(QStringLiteral("de-DE"), false);
    EXPECT_TRUE(child("noKeyBox")->isVisible());
    EXPECT_FALSE(child("formState")->isVisible());
    EXPECT_FALSE(primary()->isEnabled());
    // Set to another tab first, so that "credentials" below can only come from the click.
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("openSettingsButton")));
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("credentials"));
    EXPECT_TRUE(sheet->isVisible());

    storeOpenRouterKey();
    // Storing the key is followed by the notice that the sheet listens for. The sheet changes
    // before post() returns, as the checks follow without a wait.
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_FALSE(child("noKeyBox")->isVisible());
    EXPECT_TRUE(child("formState")->isVisible());
    EXPECT_TRUE(primary()->isEnabled());
}

// Generate pressed from the keyboard goes off for the run: the focus waits on Cancel, beside it and the one control
// that stops the run, rather than on Close at the sheet's top; with the draft in, it is on the primary button, now
// Apply and the default, so that Return applies the draft, and after a failed run on Generate again. Whatever started
// the run: Return in the field the sheet opens on, Space on Generate, Return on Regenerate over a draft.
TEST_F(GenerateListingSheetTest, TheFocusWaitsOnCancelWhileTheRunGoesOnAndComesBackToThePrimary)
{
    // Three ways to start a run, each with a good and a failed reply, make six rounds.
    enum class Way { returnInTheFirstField, spaceOnGenerate, returnOnRegenerate };
    for (const Way way : {Way::returnInTheFirstField, Way::spaceOnGenerate, Way::returnOnRegenerate}) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(testing::Message() << "way " << int(way) << (fails ? ", a failed run" : ", a draft"));
            open();
            // Active, as a sheet a person works in is: the keyboard's rules follow the focus of the active window.
            sheet->activateWindow();
            ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == sheet.get(); }));
            if (way == Way::returnOnRegenerate) {
                // Regenerate needs a draft to stand on. It is made before the reply below is
                // scripted, as it would otherwise use that reply up.
                ASSERT_NO_FATAL_FAILURE(draft());
            }
            fake::Reply reply = fails ? fake::Reply::text(502, "bad gateway")
                                      : FakeOpenRouter::chatReply(ChatAnswer(fake::listingDraftJson(
                                            [](const QString& key) { return key + QStringLiteral(" neu"); })));
            // Keeps the run going long enough to see where the focus waits.
            reply.delay = std::chrono::milliseconds(200);
            openRouter.server().script(reply);
            switch (way) {
            case Way::returnInTheFirstField:
                // The case rests on the locale picker having the focus when the sheet opens, so
                // that is checked before Return is sent.
                ASSERT_EQ(sheet->focusWidget(), child<QComboBox>("localePicker"));
                QTest::keyClick(sheet->focusWidget(), Qt::Key_Return);
                break;
            case Way::spaceOnGenerate:
                primary()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(primary(), Qt::Key_Space);
                break;
            case Way::returnOnRegenerate:
                child<QPushButton>("regenerateButton")->setFocus(Qt::TabFocusReason);
                QTest::keyClick(sheet->focusWidget(), Qt::Key_Return);
                break;
            }
            ASSERT_TRUE(sheet->isRunning());
            EXPECT_EQ(sheet->focusWidget(), child<QPushButton>("cancelButton"));
            ASSERT_TRUE(waitUntil([this] { return !sheet->isRunning(); }));
            // Lets pending events finish, as the focus may come back only after the run is marked
            // as ended.
            testsupport::settle();
            // A failed run leaves a draft only if there was one before it, which is so for
            // Regenerate. The button then still offers Apply, and Generate in the other two
            // failures.
            const bool drafted = !fails || way == Way::returnOnRegenerate;
            EXPECT_EQ(primary()->text(), drafted ? QStringLiteral("Apply 6 fields") : QStringLiteral("Generate"));
            EXPECT_EQ(sheet->focusWidget(), primary());
            EXPECT_TRUE(primary()->isDefault());
            if (drafted && !fails) {
                // Counted before Return, so an unchanged count shows that the key applied the
                // draft and did not ask the model again.
                const qsizetype asked = openRouter.server().requestCount();
                QTest::keyClick(sheet->focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(waitUntil([this] { return !sheet->isVisible(); }));  // applied, and closed
                EXPECT_EQ(openRouter.server().requestCount(), asked);
                EXPECT_EQ(de->title(), QStringLiteral("title neu"));
            }
        }
    }
}

TEST_F(GenerateListingSheetTest, ARunThatEndsAfterCloseWritesNothing)
{
    open();
    fake::Reply late = FakeOpenRouter::chatReply(ChatAnswer(fake::listingDraftJson([](const QString& key) {
        return key + QStringLiteral(" spät");
    })));
    // The reply is still on its way when the sheet is closed below.
    late.delay = std::chrono::milliseconds(200);
    openRouter.server().script(late);
    // A copy of the texts, compared after the run to show that the locale was not touched.
    const ListingDraft before = ListingDraft::of(*de);
    ASSERT_TRUE(testsupport::click(primary()));
    ASSERT_TRUE(sheet->isRunning());
    ASSERT_TRUE(testsupport::click(child<QPushButton>("closeButton")));
    EXPECT_FALSE(sheet->isVisible());
    // The service is watched here and not the sheet, to know that the run has really come to its
    // end.
    ASSERT_TRUE(waitUntil([this] { return std::holds_alternative<AIService::Done>(sheet->service()->phase()); }));
    // Gives events still queued for the closed sheet a chance to arrive; without it the checks
    // could pass merely because they ran too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->draft());
    EXPECT_EQ(ListingDraft::of(*de), before);
    EXPECT_TRUE(events().isEmpty());
}

// Closing the sheet while the model is asked, by Cancel or by Close, ends the request at once: its connection
// closes, the service ends without a failure (nothing shown, nothing logged) and nothing is written.
TEST_F(GenerateListingSheetTest, ClosingWhileTheModelIsAskedAbortsTheRequest)
{
    for (const char* closer : {"cancelButton", "closeButton"}) {
        SCOPED_TRACE(closer);
        // The server's counts run on through both rounds, so each round compares with its own
        // starting value.
        const qsizetype chats = openRouter.chats().size();
        const qsizetype abandoned = openRouter.server().abandoned().size();
        // The server never answers this request, so the run can end only by being aborted.
        openRouter.server().script(fake::Reply::hangs());
        open();
        const ListingDraft before = ListingDraft::of(*de);
        // Captures from here on, so messages from opening the sheet are left out.
        testsupport::LogCapture log;
        ASSERT_TRUE(testsupport::click(primary()));
        // The request must have reached the server before the sheet closes; otherwise there might
        // be no connection whose end could be seen.
        ASSERT_TRUE(waitUntil([&] { return openRouter.chats().size() == chats + 1; }));
        ASSERT_TRUE(testsupport::click(child<QPushButton>(closer)));
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_TRUE(testsupport::waitFor(
            "the request's connection to close",
            [&] { return openRouter.server().abandoned().size() == abandoned + 1; },
            [&] { return QStringLiteral("%1 abandoned").arg(openRouter.server().abandoned().size() - abandoned); }));
        // An aborted run ends in the same phase as a finished one, so closing the sheet is not
        // treated as an error.
        EXPECT_TRUE(waitUntil([this] { return std::holds_alternative<AIService::Done>(sheet->service()->phase()); }));
        EXPECT_EQ(ListingDraft::of(*de), before);
        EXPECT_TRUE(events().isEmpty());
        EXPECT_TRUE(log.lines().filter(QStringLiteral("failed")).isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

} // namespace
