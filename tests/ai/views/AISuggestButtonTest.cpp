/*
 * Drives the suggestion button and its popover for one listing field at a time, with a fake chat
 * server in place of the model. A test makes a button for a field, opens the popover, sets what
 * the server will answer, clicks Generate and waits for the run to end; it then takes a variant by
 * key or click. Results are read from popover widgets found by object name, from the button's own
 * state, from the locale record and from the request the server captured. The button, the record
 * and the server are shared through the fixture, so a popover lookup needs a made button first.
 */
#include "ai/views/AISuggestButton.h"

#include "ai/core/AIService.h"
#include "ai/views/AIBadges.h"
#include "model/records/AISuggestion.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Localization.h"
#include "support/AtlasDraftFixture.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/InkRows.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::PromptFixture;
using testsupport::waitUntil;

// The reply parser fits the short fields to their budgets in units as well, so only a long field's variant can
// come back over it.
const QString kEmojiNotes =
    testsupport::emojiNotes(QStringLiteral("Trail maps load offline and sync faster. "));

// Holds the button under test beside what the base fixture supplies: the app, its German locale
// `de`, the record context and the fake server. The helpers work on whichever button was made
// last.
class AISuggestButtonTest : public testsupport::AtlasDraftTest {
protected:
    void SetUp() override
    {
        // The inherited set-up goes first, so that the key is stored in a fixture that is already
        // built.
        AtlasDraftTest::SetUp();
        storeOpenRouterKey();
    }
    void TearDown() override
    {
        // The button was built on the fixture's app, locale and context, so it goes before the
        // base takes those down. Left to the member's own destruction it would outlive TearDown.
        button.reset();
        AtlasDraftTest::TearDown();
    }

    // Replaces the button of an earlier call, so a test can loop over fields. The new button is
    // built before the old one is destroyed, and a reference or popover widget kept from the old
    // one must not be used afterwards.
    AISuggestButton& make(AIField field)
    {
        button = std::make_unique<AISuggestButton>(field, *app, *de, ctx());
        // The callback counts instead of sounding, which lets a test tell a refused key from one
        // that was passed on.
        button->setBeep([this] { ++beeps; });
        button->show();
        return *button;
    }
    // Needs a button from make(). A failed ASSERT returns from this helper alone: it marks the
    // test as failed, but the calling test runs on.
    void open()
    {
        ASSERT_TRUE(testsupport::click(button.get()));
        ASSERT_TRUE(button->isOpen());
    }
    // Finds a widget by type and object name, hidden ones included, which is why tests check
    // visibility separately. A wrong name or type gives null without a message, so a caller that
    // uses the result directly needs the widget to exist.
    template <typename T>
    T* inPopover(const char* name) const
    {
        return button->popover()->findChild<T*>(QString::fromLatin1(name));
    }
    // Runs one generation with `lines` joined by newlines as the model's whole reply. For the
    // short fields each line becomes a variant; the whatsNew test puts marker lines between its
    // variants. The answer stays the server's default, so later runs get it again until it is
    // replaced.
    void generateWith(const QStringList& lines)
    {
        openRouter.setDefaultChatAnswer(ChatAnswer(lines.join(u'\n')));
        ASSERT_TRUE(testsupport::click(inPopover<QPushButton>("generateButton")));
        // Works because the run counts as started as soon as the click returns. If it started
        // later, this wait would end at once and the checks would read the state before the run.
        ASSERT_TRUE(waitUntil([this] { return !button->isRunning(); }));
    }
    // Reads the store's records and not the button's list, so suggestions from earlier runs count
    // too. The pointers belong to the context.
    QList<AISuggestion*> acceptedSuggestions()
    {
        QList<AISuggestion*> accepted;
        for (AISuggestion* suggestion : ctx().fetch<AISuggestion>()) {
            if (suggestion->accepted())
                accepted << suggestion;
        }
        return accepted;
    }
    // Gives the rows in the order of the widget tree, which the tests take as the variants' order:
    // index 0 is the variant of key 1. Hidden rows would be listed as well.
    QList<QWidget*> rows() const
    {
        QList<QWidget*> shown;
        for (QWidget* row : button->popover()->findChildren<QWidget*>(QStringLiteral("variantRow")))
            shown << row;
        return shown;
    }
    // Sends one press the way the window system does, and says whether the popover took it.
    bool press(const QString& text)
    {
        // With no focused child the popover itself gets the key. Otherwise the focused child is
        // asked first, and a key it ignores climbs through its parents to the popover.
        QWidget* target = button->popover()->focusWidget() ? button->popover()->focusWidget() : button->popover();
        // For a digit the character code is also Qt's key code: "7" is 0x37, which is Qt::Key_7. A
        // lower-case letter differs, as "a" is 0x61 and Qt::Key_A is 0x41, so there the text says
        // which key it was.
        QKeyEvent event(QEvent::KeyPress, text.isEmpty() ? 0 : text.front().unicode(), Qt::NoModifier, text);
        // Delivery is synchronous, so the accepted flag is final when it is read on the next line,
        // and the event may live on the stack.
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    std::unique_ptr<AISuggestButton> button;
    // Runs on through the whole test; make() does not set it back to 0.
    int beeps = 0;
};

TEST_F(AISuggestButtonTest, TokenBudgetFollowsTheCountAndTheFieldsSize)
{
    struct Case {
        AIField field;
        QList<int> budgets;  // for 1 to 5 variants
    };
    // The expected budget grows by a fixed amount per variant, with a floor of 200. Title adds 80
    // each: 80 and 160 are lifted to 200, then come 240, 320 and 400. Description adds 1400 each,
    // so the floor never shows.
    const Case cases[] = {
        {AIField::title, {200, 200, 240, 320, 400}},
        {AIField::description, {1400, 2800, 4200, 5600, 7000}},
    };
    for (const Case& c : cases) {
        make(c.field);
        open();
        const QString name = aifield::rawValue(c.field);
        auto* stepper = inPopover<QSpinBox>("variantCountStepper");
        // The title round leaves its stepper at 5, so the description round also shows that a new
        // button starts at 3 again.
        EXPECT_EQ(stepper->value(), 3);
        stepper->setValue(5);
        // The hint has a plural and a singular form; 5 and 1 cover both.
        EXPECT_EQ(inPopover<QLabel>("generateHint")->text(), QStringLiteral("Click Generate to get 5 %1 ideas.").arg(name));
        stepper->setValue(1);
        EXPECT_EQ(inPopover<QLabel>("generateHint")->text(), QStringLiteral("Click Generate to get 1 %1 idea.").arg(name));
        for (int n = 1; n <= 5; ++n) {
            stepper->setValue(n);
            EXPECT_EQ(button->variantCount(), n);
            // One line is enough whatever the count, since this test looks at the request and not
            // at the variants.
            generateWith({QStringLiteral("Eins")});
            // The server keeps the requests of all rounds. The run has ended by now, so the last
            // one belongs to this count.
            const fake::CapturedChat chat = openRouter.chats().last();
            EXPECT_EQ(chat.body.value(QStringLiteral("max_tokens")).toInt(), c.budgets.at(n - 1))
                << name.toStdString() << n;
            EXPECT_EQ(chat.body.value(QStringLiteral("temperature")).toDouble(), 0.8);
            EXPECT_EQ(chat.model, QStringLiteral("anthropic/claude-sonnet-4.5"));
        }
    }
}

TEST_F(AISuggestButtonTest, AVariantOverItsBudgetInUnitsCannotBeTakenAndItsKeyIsRefusedForAWhile)
{
    make(AIField::whatsNew);
    // Shortened so that the wait for the warning to go, at the end of the test, is brief.
    button->setWarningDuration(std::chrono::milliseconds(200));
    open();
    EXPECT_EQ(inPopover<QLabel>("suggestTitle")->text(), QStringLiteral("AI suggestions — whatsNew"));
    EXPECT_EQ(aibadges::labelOf(inPopover<QWidget>("limitBadge"))->text(), QStringLiteral("limit 4000"));
    const QString exactly4000(4000, u'b');
    // Three variants around the limit: one unit over it, far below it, and exactly on it.
    generateWith({kEmojiNotes, QStringLiteral("---VARIANT---"), QStringLiteral("Fehler behoben."),
                  QStringLiteral("---VARIANT---"), exactly4000});
    // Fatal, because the rows are indexed below.
    ASSERT_EQ(rows().size(), 3);
    testsupport::shoot(button->popover(), QStringLiteral("ai-suggest-popover-three-variants.png"));

    const QList<QWidget*> shown = rows();
    auto* overLine = shown[0]->findChild<SymbolTextLabel*>(QStringLiteral("overLine"));
    ASSERT_TRUE(overLine);
    EXPECT_EQ(overLine->text(), QStringLiteral("1 over the whatsNew limit"));
    auto* use = shown[0]->findChild<QPushButton*>(QStringLiteral("useButton"));
    EXPECT_FALSE(use->isEnabled());
    // The tooltip gives the count behind the refusal: 4001 units against 4000, which is the "1
    // over" of the line above.
    EXPECT_EQ(use->toolTip(), QStringLiteral("This proposal is over the whatsNew limit (4001/4000) — ASC would reject "
                                             "it on push. Re-generate or tighten the variant first."));
    // Exactly the limit is not over.
    EXPECT_FALSE(shown[2]->findChild<SymbolTextLabel*>(QStringLiteral("overLine")));
    EXPECT_TRUE(shown[2]->findChild<QPushButton*>(QStringLiteral("useButton"))->isEnabled());

    const QString before = de->whatsNew();
    // The key counts as handled although nothing is taken. That sets a blocked variant apart from
    // a key that names no variant, which is passed on without a beep.
    EXPECT_TRUE(press(QStringLiteral("1")));
    EXPECT_EQ(beeps, 1);
    // Counted from 1 like the keys, while the row list counts from 0: this is shown[0].
    EXPECT_EQ(button->blockedVariantIndex(), 1);
    auto* warning = inPopover<Banner>("blockedWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(),
              QStringLiteral("Variant 1 is over the 4000-character limit — pick a shorter one or trim it before "
                             "accepting."));
    EXPECT_TRUE(button->isOpen());
    EXPECT_EQ(de->whatsNew(), before);
    // The block ends by itself after the 200 ms set above. The banner must be hidden by the time
    // the index is empty, as no further wait follows.
    EXPECT_TRUE(waitUntil([&] { return !button->blockedVariantIndex(); }));
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(AISuggestButtonTest, SevenVariantsForThreeAreAllShownAndTheLaterKeysStillTakeThem)
{
    make(AIField::subtitle);
    open();
    QStringList seven;
    for (int i = 1; i <= 7; ++i)
        seven << QStringLiteral("Wandern %1").arg(i);
    generateWith(seven);
    // The stepper still stands at 3, so the count is a request to the model and not a cut-off for
    // its reply.
    ASSERT_EQ(rows().size(), 7);
    // Key caps and the hint stop at 5, yet the presses below show that 6 and 7 work too.
    EXPECT_EQ(button->popover()->findChildren<QWidget*>(QStringLiteral("variantKeyCap")).size(), 5);
    EXPECT_EQ(inPopover<QLabel>("useKeyCap")->text(), QStringLiteral("1–5"));

    // Read before the press, so the stamp compared below can only have moved through taking the
    // variant.
    const QDateTime stamp = de->updatedAt();
    EXPECT_TRUE(press(QStringLiteral("7")));
    EXPECT_FALSE(button->isOpen());
    EXPECT_EQ(de->subtitle(), QStringLiteral("Wandern 7"));
    EXPECT_GT(de->updatedAt(), stamp);
    const QList<AISuggestion*> accepted = acceptedSuggestions();
    // Seven suggestions came back and one is marked: taking a variant leaves its siblings
    // unaccepted.
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted.front()->text(), QStringLiteral("Wandern 7"));

    // Reopened, the popover shows the same run; key 6 takes its variant.
    open();
    EXPECT_EQ(rows().size(), 7);
    EXPECT_TRUE(press(QStringLiteral("6")));
    EXPECT_EQ(de->subtitle(), QStringLiteral("Wandern 6"));
}

TEST_F(AISuggestButtonTest, KeysThatNameNoVariantPassOn)
{
    make(AIField::keywords);
    open();
    generateWith({QStringLiteral("wandern,karte"), QStringLiteral("karte,notizen"), QStringLiteral("notizen")});
    EXPECT_EQ(inPopover<QLabel>("useKeyCap")->text(), QStringLiteral("1–3"));
    const QString before = de->keywords();
    // With three variants, "0" lies below the range, "4" is the first above it, "9" is the last
    // digit, and "a" is no digit at all.
    for (const char* key : {"0", "a", "4", "9"}) {
        EXPECT_FALSE(press(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(button->isOpen()) << key;
    }
    EXPECT_EQ(de->keywords(), before);
    // Silence matters here: a beep is for a variant that exists but is over its limit.
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(acceptedSuggestions().size(), 0);
}

// The popover measured a variant by its raw characters while its "Currently" line counts as the editor does, as
// the store gets the text. Both go by one measure: a text in which nothing reads counts nothing and is never over,
// and a variant of keywords none of which reads is no variant.
TEST_F(AISuggestButtonTest, AVariantIsCountedAsTheEditorCountsIt)
{
    // Set before the button is made, so the popover opens on a field that holds text but counts as
    // empty.
    de->setKeywords(testsupport::blankKeywordList());
    make(AIField::keywords);
    open();
    EXPECT_FALSE(inPopover<QWidget>("currentValue")->isVisible());
    // Three lines go in and two rows come out: the first has no keyword that reads. The third
    // keeps its place through "notizen", the one term in it that does.
    generateWith({testsupport::blankKeywordList(), QStringLiteral("wandern,karte"),
                  QStringLiteral(u"\u200B,\u034F, ,notizen")});
    const QList<QWidget*> shown = rows();
    ASSERT_EQ(shown.size(), 2);
    const QString second = shown[1]->findChild<QLabel*>(QStringLiteral("variantText"))->text();
    for (int i = 0; i < 2; ++i) {
        const QString text = shown[i]->findChild<QLabel*>(QStringLiteral("variantText"))->text();
        auto* counter = shown[i]->findChild<CharacterCounter*>(QStringLiteral("variantCounter"));
        // The counter must agree with the text in the same row: "wandern,karte" is 7 + 1 + 5
        // units, so it shows 13/100.
        EXPECT_EQ(counter->look().text, QStringLiteral("%1/100").arg(text.size())) << text.toStdString();
    }
    EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("variantText"))->text(), QStringLiteral("wandern,karte"));
    EXPECT_TRUE(second.endsWith(QStringLiteral("notizen"))) << second.toStdString();
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        // Repeated 101 times, even a blank text of one unit is longer than the 100 units keywords
        // may have, so a raw count would call it over.
        const QString longBlank = blank.text.repeated(101);
        EXPECT_FALSE(button->isOver(longBlank)) << blank.name;
    }
}

TEST_F(AISuggestButtonTest, OnlyTheFourOverridableFieldsUseTheSettingsPrompt)
{
    // Stored before the buttons are made. The four prompts share the word PROMPT in capitals,
    // which the last check of the loop relies on.
    ctx().insert(std::make_unique<AppSettings>(QStringLiteral("openai/gpt-5"), QStringLiteral("us"),
                                               QStringLiteral("MY TITLE PROMPT"), QStringLiteral("MY SUBTITLE PROMPT"),
                                               QStringLiteral("MY KEYWORDS PROMPT"),
                                               QStringLiteral("MY DESCRIPTION PROMPT")));
    ctx().save();
    struct Case {
        AIField field;
        std::optional<QString> system;  // none: the built-in prompt
    };
    // Two fields that have a prompt in the settings, and the two that have none. The settings'
    // model must be used for both kinds.
    const Case cases[] = {
        {AIField::title, QStringLiteral("MY TITLE PROMPT")},
        {AIField::description, QStringLiteral("MY DESCRIPTION PROMPT")},
        {AIField::promoText, std::nullopt},
        {AIField::whatsNew, std::nullopt},
    };
    for (const Case& c : cases) {
        make(c.field);
        open();
        EXPECT_EQ(inPopover<QLabel>("suggestModelLine")->text(), QStringLiteral("openai/gpt-5 · de-DE"));
        generateWith({QStringLiteral("Eins")});
        const fake::CapturedChat chat = openRouter.chats().last();
        EXPECT_EQ(chat.model, QStringLiteral("openai/gpt-5"));
        if (c.system)
            EXPECT_EQ(chat.system(), *c.system);
        else
            EXPECT_FALSE(chat.system().contains(QStringLiteral("PROMPT"))) << aifield::rawValue(c.field).toStdString();
    }
}

TEST_F(AISuggestButtonTest, EachRunStoresItsBatchAndUseWritesTheFieldEvenWhenUnchanged)
{
    make(AIField::title);
    open();
    generateWith({QStringLiteral("Atlas Notizen"), QStringLiteral("Atlas Wanderbuch")});
    generateWith({QStringLiteral("Atlas Notizen"), QStringLiteral("Atlas Karten")});
    // Two runs of two variants give four records, although "Atlas Notizen" came back in both.
    EXPECT_EQ(ctx().fetch<AISuggestion>().size(), 4);  // two batches, never merged

    // The first variant equals the current title: taking it still stamps the locale and marks it taken.
    ASSERT_EQ(de->title(), QStringLiteral("Atlas Notizen"));
    const QDateTime stamp = de->updatedAt();
    // Row 0 belongs to the second run, as the popover lists the latest batch.
    ASSERT_TRUE(testsupport::click(rows().at(0)->findChild<QPushButton*>(QStringLiteral("useButton"))));
    EXPECT_FALSE(button->isOpen());
    EXPECT_EQ(de->title(), QStringLiteral("Atlas Notizen"));
    EXPECT_GT(de->updatedAt(), stamp);
    const QList<AISuggestion*> accepted = acceptedSuggestions();
    // The first run's record with the same text must stay unmarked, so the text alone cannot be
    // what picks the record.
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted.front()->promptHash(), button->variants().front().promptHash);
}

TEST_F(AISuggestButtonTest, AFailedCallShowsItsDescriptionAndClearsTheList)
{
    make(AIField::subtitle);
    open();
    generateWith({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    ASSERT_EQ(rows().size(), 2);
    // A scripted reply answers the next request ahead of the default answer and is then used up,
    // so the later run succeeds again.
    openRouter.server().script(fake::Reply::text(500, "upstream down"));
    ASSERT_TRUE(testsupport::click(inPopover<QPushButton>("generateButton")));
    ASSERT_TRUE(waitUntil([this] { return !button->isRunning(); }));
    ASSERT_TRUE(button->errorMessage());
    // The message is made of the HTTP status and the plain body the server sent.
    EXPECT_EQ(*button->errorMessage(), QStringLiteral("HTTP 500: upstream down"));
    auto* error = inPopover<ErrorLine>("suggestError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), *button->errorMessage());
    EXPECT_EQ(error->role(), ColorRole::Red);
    // The two variants of the run before are dropped too, so the error does not stand above an
    // outdated list.
    EXPECT_TRUE(button->variants().isEmpty());
    EXPECT_FALSE(inPopover<QWidget>("variantList")->isVisible());
    EXPECT_FALSE(inPopover<QWidget>("keyHints")->isVisible());

    // The next run clears the error as it starts.
    generateWith({QStringLiteral("Drei")});
    EXPECT_FALSE(button->errorMessage());
    EXPECT_FALSE(error->isVisible());
}

// However long the failure's text, and however much room the popover leaves it, its symbol stands beside the
// first line of the text, not above a text centred lower down.
TEST_F(AISuggestButtonTest, AFailuresSymbolStandsBesideTheFirstLineOfItsText)
{
    // The sentence has 36 characters, so the loop stops after 14 rounds at 504, enough to wrap
    // over several lines.
    QString longMessage;
    for (int i = 0; longMessage.size() < 480; ++i)
        longMessage += QStringLiteral("Rate limit exceeded for this model, ");
    const struct {
        AIField field;
        QString message;
    } cases[] = {
        {AIField::subtitle, QStringLiteral("Rate limit exceeded")},
        {AIField::description, QStringLiteral("Rate limit exceeded")},
        {AIField::subtitle, longMessage},
        {AIField::description, longMessage},
    };
    for (const auto& c : cases) {
        make(c.field);
        open();
        // Here the error arrives as JSON, and the text shown must be its inner message behind the
        // status, not the raw body.
        const QByteArray body = QJsonDocument(QJsonObject{{"error", QJsonObject{{"message", c.message}, {"code", 429}}}})
                                    .toJson(QJsonDocument::Compact);
        openRouter.server().script(fake::Reply::json(429, body));
        ASSERT_TRUE(testsupport::click(inPopover<QPushButton>("generateButton")));
        ASSERT_TRUE(waitUntil([this] { return !button->isRunning(); }));
        auto* error = inPopover<ErrorLine>("suggestError");
        // The ink is measured from the drawn widget, so the line has to be visible first.
        ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
        ASSERT_TRUE(error->text().startsWith(QStringLiteral("HTTP 429: Rate limit exceeded"))) << error->text().toStdString();

        QWidget* popover = button->popover();
        QWidget* symbol = error->findChild<SymbolLabel*>();
        ASSERT_TRUE(symbol && symbol->isVisible());
        // Both spans are taken in the popover's coordinates; otherwise the rows of two different
        // widgets could not be compared.
        const auto [symbolTop, symbolBottom] = testsupport::inkRows(symbol, popover);
        const auto [textTop, textBottom] = testsupport::inkRows(error->textView(), popover);
        const int symbolBoxTop = symbol->mapTo(popover, QPoint(0, 0)).y();
        // The first line's letters begin within the symbol's own box, and the symbol's ink ends before the
        // first line's box does.
        EXPECT_GE(textTop, symbolBoxTop) << c.message.size();
        EXPECT_LE(textTop, symbolBoxTop + symbol->height()) << c.message.size();
        // The top of the text's ink plus one line spacing stands for the end of the first line. A
        // symbol centred on a text of many lines would end below it.
        EXPECT_LE(symbolBottom, textTop + error->textView()->fontMetrics().lineSpacing()) << c.message.size();
        // The last line of a long message must still lie inside the error line's own box, not cut
        // off or drawn past it.
        EXPECT_LE(textBottom, error->mapTo(popover, QPoint(0, error->height())).y()) << c.message.size();
        testsupport::shoot(popover, QStringLiteral("ai-suggest-failure-%1-%2.png")
                                        .arg(aifield::rawValue(c.field), QString::number(c.message.size())));
        button->setOpen(false);
    }
}

TEST_F(AISuggestButtonTest, ARunThatEndsWhileClosedIsShownOnReopening)
{
    make(AIField::title);
    open();
    // The delay keeps the run going while the popover is closed; without it the reply could be in
    // before Escape is pressed.
    fake::Reply late = FakeOpenRouter::chatReply(ChatAnswer(QStringLiteral("Spät")));
    late.delay = std::chrono::milliseconds(300);
    openRouter.server().script(late);
    ASSERT_TRUE(testsupport::click(inPopover<QPushButton>("generateButton")));
    EXPECT_TRUE(button->isRunning());
    // Generate is off during a run, so a second request cannot be started beside the first.
    EXPECT_FALSE(inPopover<QPushButton>("generateButton")->isEnabled());
    QTest::keyClick(button->popover(), Qt::Key_Escape);
    EXPECT_FALSE(button->isOpen());
    ASSERT_TRUE(waitUntil([this] { return !button->isRunning(); }));
    open();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(button->variants().front().text, QStringLiteral("Spät"));
}

// The count is reached with Tab and stepped with the arrow keys; a digit typed there still takes its variant.
TEST_F(AISuggestButtonTest, TheCountStepperTakesTheKeyboardFocusAndDigitsStillPickVariants)
{
    make(AIField::subtitle);
    open();
    generateWith({QStringLiteral("Wandern eins"), QStringLiteral("Wandern zwei")});
    auto* stepper = inPopover<QSpinBox>("variantCountStepper");
    QWidget* popover = button->popover();
    // A widget has the focus only in an active window, so without this hasFocus() below could stay
    // false however often Tab is pressed.
    popover->activateWindow();
    popover->setFocus();
    bool reached = false;
    // Twelve steps are the bound: if the stepper is missing from the Tab chain, the test fails
    // instead of looping forever.
    for (int i = 0; i < 12 && !reached; ++i) {
        QWidget* focus = popover->focusWidget() ? popover->focusWidget() : popover;
        QTest::keyClick(focus, Qt::Key_Tab);
        reached = stepper->hasFocus();
    }
    ASSERT_TRUE(reached);
    // One step up from the starting count of 3.
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(button->variantCount(), 4);
    // The stepper has the focus, so it is asked first. A spin box would normally take "2" as
    // input; the count must stay 4 while variant 2 is written to the field.
    EXPECT_TRUE(press(QStringLiteral("2")));
    EXPECT_EQ(button->variantCount(), 4);
    EXPECT_EQ(de->subtitle(), QStringLiteral("Wandern zwei"));
    EXPECT_FALSE(button->isOpen());
}

} // namespace
