/*
 * Runs PanelTranslationRun against a scripted chat server and checks the panels it leaves in the
 * store. A test adds source panels in en-US, scripts a reply for each target locale, starts a run
 * and then reads the target galleries. The run sends one request per target, matches target panels
 * to source panels by order index, copies the image and the styling, and fills in the captions
 * from the reply. Each target's result arrives through localeFinished and is collected in
 * outcomes. PanelTranslationRuns, used by one test, keeps a run alive and allows one at a time for
 * an app.
 */
#include "previews/PanelTranslationRun.h"

#include "PanelAIFixture.h"
#include "previews/PanelCopies.h"
#include "support/BlankTexts.h"
#include "support/TestImages.h"

#include <QSignalSpy>

namespace {

using fake::ChatAnswer;
using testsupport::run;
using testsupport::waitUntil;

class PanelTranslationRunTest : public paneltest::PanelAITest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since addLocale() uses its context and its app.
        PanelAITest::SetUp();
        addLocale(QStringLiteral("ja"));
    }

    void addLocale(const QString& code)
    {
        // The context takes ownership of the new object, and the pointer it returns is only used
        // to link the object to the app.
        auto* loc = ctx().insert(std::make_unique<Localization>(code, QString(), QString(), QString(), QString(),
                                                                QString(), QString(), std::nullopt, std::nullopt,
                                                                stamp));
        loc->setApp(app);
        ctx().save();
    }

    // Source panels at the given indexes, each with its own screenshot, colour and captions.
    QList<PreviewSlot*> sources(const QList<qint64>& indexes)
    {
        // The list keeps the order the indexes were given in, while gallery() sorts by index, so
        // the two line up only for ascending indexes.
        QList<PreviewSlot*> made;
        for (qint64 index : indexes) {
            // The colour depends on the index, so the image bytes tell which source a copy was
            // made from.
            PreviewSlot* p = addPanel(QStringLiteral("en-US"), index, testsupport::pngBytes(8, QColor(int(index) * 20, 0, 0)),
                                      QStringLiteral("Head %1").arg(index), QStringLiteral("Shows %1").arg(index));
            p->setSubheadline(QStringLiteral("Sub %1").arg(index));
            // The index fills the last digit of a six-digit colour, so it has to stay between 0
            // and 9.
            p->setBackgroundHex(QStringLiteral("#00000%1").arg(index));
            p->setPhoneScale(0.5 + double(index) / 10);
            made << p;
        }
        ctx().save();
        return made;
    }

    void answer(const QString& code, const ChatAnswer& reply)
    {
        // The line break after the code is part of the match. It keeps a short code from also
        // matching a longer one that begins with it.
        fake.answerChatsContaining(QStringLiteral("Target locale: ") + code + u'\n', reply);
    }

    // The caller holds the only reference to the run unless it hands it on, and the connection
    // ends with the run. The lambda writes into the fixture, so the run must not report after the
    // test is over.
    std::shared_ptr<PanelTranslationRun> newRun()
    {
        auto made = std::make_shared<PanelTranslationRun>(ctx(), service, app, QStringLiteral("en-US"),
                                                          QStringLiteral("test/model"));
        QObject::connect(made.get(), &PanelTranslationRun::localeFinished, made.get(),
                         [this](const QString& code, const std::optional<QString>& error) {
                             // A missing error means success, so the entries read "fr-FR: ok" or
                             // the code followed by the error text.
                             outcomes << code + QStringLiteral(": ") + error.value_or(QStringLiteral("ok"));
                         });
        return made;
    }

    QList<PreviewSlot*> gallery(const QString& code)
    {
        // Fetched anew on each call, so panels that a run has added or deleted show up as such.
        return panelcopies::galleryOf(ctx().fetch<PreviewSlot>(), code);
    }

    // One entry per finished target, in the order they finish. It isn't cleared between runs, so a
    // test with several runs looks at the end of the list.
    QStringList outcomes;
};

TEST_F(PanelTranslationRunTest, EachTargetSucceedsOrFailsOnItsOwn)
{
    sources({0, 1, 2, 3, 4});
    PreviewSlot* germanOld = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Alt"));
    ctx().save();
    // Four captions for five panels fail the whole target, since it would be unclear which panel
    // is left out. Seven captions, as in the French reply, are enough, and the last two are
    // ignored.
    answer(QStringLiteral("de-DE"), ChatAnswer(paneltest::numberedCaptions(4, QStringLiteral("De"))));
    answer(QStringLiteral("fr-FR"), ChatAnswer(paneltest::numberedCaptions(7, QStringLiteral("Fr"))));
    answer(QStringLiteral("ja"), ChatAnswer(QStringLiteral("申し訳ありません")));
    auto translation = newRun();
    QStringList progress;
    QObject::connect(translation.get(), &PanelTranslationRun::progressChanged, translation.get(),
                     [&] { progress << translation->progress(); });

    // The targets are passed in reverse, yet outcomes and progress come in the order of the codes.
    run(translation->run({QStringLiteral("ja"), QStringLiteral("fr-FR"), QStringLiteral("de-DE")}));

    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("de-DE: model returned 4 panels, expected 5"),
                                     QStringLiteral("fr-FR: ok"),
                                     QStringLiteral("ja: The model's reply could not be read: it is not JSON "
                                                    "(illegal value at character 1). Try again or switch model.")}));
    // Exactly one progress signal per target, given also for those that fail, and none when the
    // run ends.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("Translating → German (Germany)"),
                                     QStringLiteral("Translating → French (France)"),
                                     QStringLiteral("Translating → Japanese")}));
    EXPECT_FALSE(translation->isRunning());
    // A failed target keeps the panels it had, and one without panels gets none.
    EXPECT_EQ(germanOld->headline(), QStringLiteral("Alt"));
    EXPECT_EQ(gallery(QStringLiteral("de-DE")).size(), 1);
    const QList<PreviewSlot*> french = gallery(QStringLiteral("fr-FR"));
    ASSERT_EQ(french.size(), 5);
    EXPECT_EQ(french[4]->headline(), QStringLiteral("Fr 5"));
    EXPECT_TRUE(gallery(QStringLiteral("ja")).isEmpty());
    // One request per target, each with every caption, at the translation temperature.
    ASSERT_EQ(fake.chats().size(), 3);
    // The second request is the French one, as targets are worked through in code order.
    EXPECT_EQ(fake.chats()[1].body.value("temperature").toDouble(), 0.4);
    // The prompt numbers panels from 1, so the panel with index 4 is number 5.
    EXPECT_TRUE(fake.chats()[1].user().contains(QStringLiteral("5. headline: \"Head 4\"  subheadline: \"Sub 4\"")));
}

TEST_F(PanelTranslationRunTest, AFailedRequestIsThatTargetsOnly)
{
    sources({0});
    answer(QStringLiteral("de-DE"), ChatAnswer(paneltest::numberedCaptions(1, QStringLiteral("De"))));
    // The failing target stands between two good ones, which shows that the run neither stops at
    // an error nor loses what it did before.
    fake.answerChatsContaining(QStringLiteral("Target locale: fr-FR\n"), fake::Reply::text(502, "bad gateway"));
    answer(QStringLiteral("ja"), ChatAnswer(paneltest::numberedCaptions(1, QStringLiteral("Ja"))));
    auto translation = newRun();
    run(translation->run({QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("ja")}));
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("de-DE: ok"), QStringLiteral("fr-FR: HTTP 502: bad gateway"),
                                     QStringLiteral("ja: ok")}));
    EXPECT_FALSE(translation->isRunning());
    EXPECT_TRUE(gallery(QStringLiteral("fr-FR")).isEmpty());
    EXPECT_EQ(gallery(QStringLiteral("ja")).size(), 1);
}

TEST_F(PanelTranslationRunTest, UnmatchedTargetPanelsGoAndMatchedOnesAreUpdated)
{
    const QList<PreviewSlot*> source = sources({0, 1, 2});
    QList<PreviewSlot*> target;
    // Index 5 has no counterpart in the source, which makes this panel the one to be deleted.
    for (qint64 index : {0, 1, 2, 5})
        target << addPanel(QStringLiteral("de-DE"), index, {}, QStringLiteral("Alt %1").arg(index),
                           QStringLiteral("Own description"));
    ctx().save();
    answer(QStringLiteral("de-DE"), ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("De"))));
    run(newRun()->run({QStringLiteral("de-DE")}));

    EXPECT_TRUE(target[3]->isDeleted());
    const QList<PreviewSlot*> german = gallery(QStringLiteral("de-DE"));
    ASSERT_EQ(german.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The same objects as before: matched panels are changed in place and not replaced. That
        // is how they keep their own description.
        EXPECT_EQ(german[i], target[i]);
        // The old "Alt" captions are gone though the test sets no option, so a run overwrites
        // unless it is told otherwise.
        EXPECT_EQ(german[i]->headline(), QStringLiteral("De %1").arg(i + 1));
        EXPECT_EQ(german[i]->sourceImageData(), source[i]->sourceImageData());
        EXPECT_EQ(german[i]->phoneScale(), source[i]->phoneScale());
        EXPECT_EQ(german[i]->aiDescription(), QStringLiteral("Own description"));
    }
    // The run saves its own work, so the caller has nothing left to save.
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(PanelTranslationRunTest, MissingPanelsAreCreatedWithTheSourcesGaps)
{
    const QList<PreviewSlot*> source = sources({3, 0, 2});
    // The three captions belong to the panels in index order, not in the order they were added:
    // indexes 0, 2 and 3 get captions 1, 2 and 3.
    answer(QStringLiteral("fr-FR"), ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("Fr"))));
    run(newRun()->run({QStringLiteral("fr-FR")}));

    reopen();
    // Fetched again after reopen(), so the checks see what was stored and don't rely on pointers
    // from before.
    const QList<PreviewSlot*> french = gallery(QStringLiteral("fr-FR"));
    ASSERT_EQ(french.size(), 3);
    const QList<qint64> indexes{0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const PreviewSlot* from = panelcopies::galleryOf(ctx().fetch<PreviewSlot>(), QStringLiteral("en-US"))[i];
        // The gap at index 1 is kept. Closing it would make a later run match panels to the wrong
        // sources.
        EXPECT_EQ(french[i]->orderIndex(), indexes[i]);
        EXPECT_EQ(french[i]->appAscId(), QStringLiteral("app-1"));
        EXPECT_EQ(french[i]->aiDescription(), from->aiDescription());
        EXPECT_EQ(french[i]->sourceImageData(), from->sourceImageData());
        EXPECT_EQ(french[i]->sourceWidth(), 40);
        EXPECT_EQ(french[i]->backgroundHex(), from->backgroundHex());
        EXPECT_EQ(french[i]->headline(), QStringLiteral("Fr %1").arg(i + 1));
        EXPECT_EQ(french[i]->subheadline(), QStringLiteral("Fr sub %1").arg(i + 1));
    }
}

TEST_F(PanelTranslationRunTest, OverwriteDecidesOnlyTheCaptionsOfExistingPanels)
{
    const QList<PreviewSlot*> source = sources({0});
    struct Case {
        // Without overwriting, the headline stays and only the empty subheadline is filled. With
        // it, the headline is replaced, and the empty subheadline in the reply leaves the target's
        // empty.
        bool overwrite;
        const char* headline;
        const char* subheadline;
    };
    for (const Case& c : {Case{false, "Behalten", "Übersetzt"}, Case{true, "Übersetzt", ""}}) {
        // Removes the panel of the round before, so that each round meets one target panel with
        // known captions. gallery() returns a list of its own, so removing panels doesn't disturb
        // the loop.
        for (PreviewSlot* old : gallery(QStringLiteral("de-DE")))
            ctx().remove(old);
        PreviewSlot* target = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Behalten"),
                                       QStringLiteral("Own description"));
        ctx().save();
        fake.setDefaultChatAnswer(
               ChatAnswer(paneltest::captionsJson({{QStringLiteral("Übersetzt"),
                                                    c.overwrite ? QString() : QStringLiteral("Übersetzt")}})));
        auto translation = newRun();
        translation->setOverwriteExisting(c.overwrite);
        run(translation->run({QStringLiteral("de-DE")}));
        EXPECT_EQ(target->headline(), QString::fromUtf8(c.headline)) << c.overwrite;
        EXPECT_EQ(target->subheadline(), QString::fromUtf8(c.subheadline)) << c.overwrite;
        // The image and the background follow the source in both rounds, as the option is about
        // captions alone.
        EXPECT_EQ(target->sourceImageData(), source[0]->sourceImageData());
        EXPECT_EQ(target->backgroundHex(), source[0]->backgroundHex());
        EXPECT_EQ(target->aiDescription(), QStringLiteral("Own description"));
    }
}

// Blank source headlines were sent as they were, and with "Overwrite existing panels" on the replies were written
// over the target's real captions ("Gezeiten" became the model's reply). A source caption in which nothing reads
// translates into nothing: it is sent empty and leaves the target's caption as it is, overwriting or not, and a
// target caption in which nothing reads is an empty one, which a translation fills.
TEST_F(PanelTranslationRunTest, ABlankSourceCaptionTranslatesIntoNothingOverwritingOrNot)
{
    const QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    QList<QPair<QString, QString>> replies;
    // The model answers the blank headlines as well. None of these "Antwort" headlines may end up
    // in a panel.
    for (qsizetype i = 0; i < blanks.size(); ++i)
        replies.append({QStringLiteral("Antwort %1").arg(i), QStringLiteral("Antwort unten %1").arg(i)});
    answer(QStringLiteral("de-DE"), ChatAnswer(paneltest::captionsJson(replies)));
    answer(QStringLiteral("fr-FR"), ChatAnswer(paneltest::captionsJson(replies)));
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "overwriting" : "not overwriting");
        // Clears every locale, including the French panels that the first round created, so that
        // both rounds start with no French gallery.
        for (PreviewSlot* panel : ctx().fetch<PreviewSlot>())
            ctx().remove(panel);
        for (qsizetype i = 0; i < blanks.size(); ++i) {
            PreviewSlot* source = addPanel(QStringLiteral("en-US"), i, testsupport::pngBytes(), blanks[i].text);
            // The subheadlines do read, so there is something to translate and a request is made.
            source->setSubheadline(QStringLiteral("Sub %1").arg(i));
            PreviewSlot* german = addPanel(QStringLiteral("de-DE"), i, {}, QStringLiteral("Gezeiten %1").arg(i));
            // The target's subheadline is blank but not of zero length, which tests that it counts
            // as empty even without overwriting.
            german->setSubheadline(blanks[i].text);
        }
        ctx().save();
        // The server keeps the requests of both rounds, so this round's are found by their offset.
        const qsizetype chatsBefore = fake.chats().size();
        auto translation = newRun();
        translation->setOverwriteExisting(overwrite);

        run(translation->run({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
        EXPECT_EQ(outcomes.mid(outcomes.size() - 2), (QStringList{"de-DE: ok", "fr-FR: ok"}));
        ASSERT_EQ(fake.chats().size(), chatsBefore + 2);
        const QString prompt = fake.chats()[chatsBefore].user();
        for (qsizetype i = 0; i < blanks.size(); ++i) {
            SCOPED_TRACE(blanks[i].name);
            // The quotes are empty, so the blank characters themselves never reach the model. The
            // line breaks on both sides make the whole line match.
            const QString line = QStringLiteral("\n%1. headline: \"\"  subheadline: \"Sub %2\"\n").arg(i + 1).arg(i);
            EXPECT_TRUE(prompt.contains(line));
            const PreviewSlot* german = gallery(QStringLiteral("de-DE"))[i];
            EXPECT_EQ(german->headline(), QStringLiteral("Gezeiten %1").arg(i));
            EXPECT_EQ(german->subheadline(), QStringLiteral("Antwort unten %1").arg(i));
            EXPECT_EQ(german->sourceImageData(), testsupport::pngBytes());
            const PreviewSlot* french = gallery(QStringLiteral("fr-FR"))[i];
            // A new panel doesn't inherit the source's blank characters: its headline has zero
            // length.
            EXPECT_EQ(french->headline(), QString());
            EXPECT_EQ(french->subheadline(), QStringLiteral("Antwort unten %1").arg(i));
        }
    }
}

// A gallery none of whose captions reads has nothing to translate: nothing is asked, and the panels are copied
// with the targets' captions kept and the new panels' empty.
TEST_F(PanelTranslationRunTest, PanelsWithoutACaptionThatReadsAreCopiedWithoutAsking)
{
    const QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    for (qsizetype i = 0; i < blanks.size(); ++i) {
        PreviewSlot* source = addPanel(QStringLiteral("en-US"), i, testsupport::pngBytes(), blanks[i].text);
        // Mixes blank and missing subheadlines, so both kinds have to count as nothing to
        // translate.
        source->setSubheadline(i % 2 == 0 ? blanks[i].text : QString());
    }
    PreviewSlot* german = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Gezeiten"));
    german->setSubheadline(QStringLiteral("Bei Ebbe"));
    ctx().save();
    auto translation = newRun();

    run(translation->run({QStringLiteral("de-DE")}));
    // Copying without a request still counts as success for the target.
    EXPECT_EQ(outcomes, QStringList{"de-DE: ok"});
    // No request of any kind was sent, not just no chat.
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(german->headline(), QStringLiteral("Gezeiten"));
    EXPECT_EQ(german->subheadline(), QStringLiteral("Bei Ebbe"));
    EXPECT_EQ(german->sourceImageData(), testsupport::pngBytes());
    const QList<PreviewSlot*> made = gallery(QStringLiteral("de-DE"));
    ASSERT_EQ(made.size(), blanks.size());
    // The first panel is the German one that was there before, with its captions kept, so only the
    // panels after it are new.
    for (const PreviewSlot* panel : made.mid(1)) {
        EXPECT_EQ(panel->headline(), QString());
        EXPECT_EQ(panel->subheadline(), QString());
    }
}

TEST_F(PanelTranslationRunTest, DuplicateIndexesMatchTheFirstPanelAndLeaveTheOthers)
{
    sources({0});
    PreviewSlot* first = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Erste"));
    PreviewSlot* twin = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Zwilling"));
    ctx().save();
    answer(QStringLiteral("de-DE"), ChatAnswer(paneltest::numberedCaptions(1, QStringLiteral("De"))));
    run(newRun()->run({QStringLiteral("de-DE")}));
    EXPECT_EQ(first->headline(), QStringLiteral("De 1"));
    // The twin's index does exist in the source, so it isn't removed the way a panel with an
    // unmatched index is. It gets no translation either.
    EXPECT_FALSE(twin->isDeleted());
    EXPECT_EQ(twin->headline(), QStringLiteral("Zwilling"));
}

TEST_F(PanelTranslationRunTest, ARunGoesOnWithoutItsStarterAndASecondIsRefused)
{
    sources({0, 1});
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(2, QStringLiteral("T"))));
    // Only the first reply is held back for 200 ms, which leaves time to delete a source panel
    // while the run waits. The request after it gets the default answer.
    fake.server().script(fake::FakeOpenRouter::chatReply(ChatAnswer(paneltest::numberedCaptions(2, QStringLiteral("T"))))
                             .after(std::chrono::milliseconds(200)));
    PanelTranslationRuns runs;
    QSignalSpy changed(&runs, &PanelTranslationRuns::changed);
    // A weak pointer watches the run without keeping it alive, so the last check can tell when it
    // has been released.
    std::weak_ptr<PanelTranslationRun> started;
    {
        auto translation = newRun();
        started = translation;
        // From here on runs holds the run as well, and it goes on when the local pointer ends with
        // this block.
        ASSERT_TRUE(runs.start(translation, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
        EXPECT_EQ(runs.current(QStringLiteral("app-1")), translation);
        // Refused because the app already has a run, although the target is another one. The
        // Japanese gallery is checked below to be still empty.
        EXPECT_FALSE(runs.start(newRun(), {QStringLiteral("ja")}));
    }
    // The panel the run is about to copy from goes while the first request waits.
    ASSERT_TRUE(waitUntil([&] { return fake.requests().size() == 1; }));
    ctx().remove(gallery(QStringLiteral("en-US"))[1]);
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return !runs.current(QStringLiteral("app-1")); }));
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("de-DE: ok"), QStringLiteral("fr-FR: ok")}));
    // The reply had two captions, but one of their sources was gone by the time it came. The
    // remaining panel is copied and the target still succeeds.
    EXPECT_EQ(gallery(QStringLiteral("de-DE")).size(), 1);
    EXPECT_EQ(gallery(QStringLiteral("fr-FR")).size(), 1);
    EXPECT_TRUE(gallery(QStringLiteral("ja")).isEmpty());
    // At least one signal for the start and one for the end. More are allowed.
    EXPECT_GE(changed.size(), 2);
    // The last reference may go a little after current() turns empty, so this waits and doesn't
    // check at once.
    ASSERT_TRUE(waitUntil([&] { return started.expired(); }));
}

TEST_F(PanelTranslationRunTest, CopiesShareTheSourcesStoredImages)
{
    // Every copy shows the same screenshot: the store keeps each once, not once per locale.
    for (int i = 0; i < 3; ++i) {
        // Each shot is filled with a letter of its own, so there are three different contents to
        // store. The bytes aren't an image, and the run copies them all the same.
        QByteArray shot(150 * 1024, char('a' + i));
        addPanel(QStringLiteral("en-US"), i, shot, QStringLiteral("Head %1").arg(i));
    }
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("T"))));
    run(newRun()->run({QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("ja")}));
    // Three panels in each of four locales, the source included, while the stored images stay at
    // three.
    EXPECT_EQ(ctx().fetch<PreviewSlot>().size(), 12);
    EXPECT_EQ(storedRows(QStringLiteral("ExternalData")), 3);
}

TEST_F(PanelTranslationRunTest, NoSourcePanelsDoesNothing)
{
    auto translation = newRun();
    QSignalSpy running(translation.get(), &PanelTranslationRun::runningChanged);
    run(translation->run({QStringLiteral("de-DE")}));
    // With nothing to copy the run doesn't even start: it sends no signal, no request and no
    // outcome for the target.
    EXPECT_TRUE(running.isEmpty());
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(fake.chats().isEmpty());
}

} // namespace
