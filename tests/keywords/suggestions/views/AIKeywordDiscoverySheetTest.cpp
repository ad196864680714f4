/*
 * Drives the AI keyword discovery sheet as a user would, with local fake servers in place of the
 * model service and the iTunes search. A run first needs the app's track id, looking it up when it
 * is unknown, then asks the model for terms, searches iTunes for each and sorts them into top
 * picks and alternatives. Tests queue the model's answers and the search results before pressing
 * Discover, then wait until the sheet is no longer pending. They also cover stopping, failures,
 * keyboard focus, the question asked on closing, and adding the ticked terms to the store.
 */
#include "keywords/suggestions/views/AIKeywordDiscoverySheet.h"

#include "ai/core/AIKeywordDiscoveryService.h"
#include "ai/core/DiscoveryPicks.h"
#include "clients/secrets/KeychainStore.h"
#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/suggestions/views/DiscoveryCandidateModel.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/FakeOpenRouter.h"
#include "support/LogCapture.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "nav/Notifications.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ErrorLine.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

using fake::ChatAnswer;
using fake::FakeItunes;
using fake::FakeOpenRouter;
using testsupport::PromptFixture;
using testsupport::waitUntil;
using Phase = DiscoveryPhase;

// Builds the JSON a model would answer with. Only "gezeitenkalender" gets an English meaning; the
// other terms carry an empty one.
QString proposalReply(const QStringList& terms)
{
    QJsonArray items;
    for (const QString& term : terms)
        items.append(QJsonObject{{"term", term}, {"en", term == QLatin1String("gezeitenkalender") ? "tide calendar" : ""}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"terms", items}}).toJson(QJsonDocument::Compact));
}

// Owns the two fake servers, the app and the sheet. The servers last for the whole test, so their
// request counts keep growing even when a test opens several sheets.
class AIKeywordDiscoverySheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Both origins are redirected before any sheet exists, so that its requests reach the
        // fakes.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        app = PromptFixture::addBareApp(ctx());
        PromptFixture::addLocale(ctx(), app, QStringLiteral("fr-FR"), QStringLiteral("Nu"), {}, {}, {});
        ctx().save();
        // Runs for each chat and reads the members at that moment, so a test may fill them after
        // set-up. Once the queued rounds are used up the model proposes nothing more, which is how
        // an ordinary run comes to its end.
        openRouter.answerChats([this](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
            if (rawReply)
                return FakeOpenRouter::chatReply(ChatAnswer(*rawReply), chat.model);
            const QStringList terms = rounds.isEmpty() ? QStringList() : rounds.takeFirst();
            return FakeOpenRouter::chatReply(ChatAnswer(proposalReply(terms)), chat.model);
        });
    }
    void TearDown() override
    {
        // The sheet was built on references to the app and the context, so it has to go before the
        // base class takes the store down.
        sheet.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }

    // Opens a new sheet, replacing an earlier one. The key is stored before the sheet is built,
    // and the pause between searches is cut to a millisecond to keep runs short; a test that needs
    // another pace must set it after this call.
    void open(bool withKey = true)
    {
        if (withKey)
            KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
        sheet = std::make_unique<AIKeywordDiscoverySheet>(*app, ctx());
        sheet->show();
        ASSERT_TRUE(sheet->service());
        sheet->service()->setPacing(std::chrono::milliseconds(1));
    }
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Waits for any outcome, not for success: a failed lookup or an unreadable reply also ends the
    // pending state.
    void discoverToTheEnd()
    {
        ASSERT_TRUE(testsupport::click(button("discoverButton")));
        ASSERT_TRUE(waitUntil([this] { return !sheet->isDiscoveryPending(); }));
    }
    // Prepares the us search results that will earn the term the given class, optionally with the
    // tested app among them.
    void classify(const QString& term, KeywordTarget target, std::optional<int> appPosition = std::nullopt)
    {
        QJsonArray results = FakeItunes::resultsClassedAs(term, target);
        // The position counts from 1 and the array from 0, so position 2 inserts at index 1. The
        // id 4242 is the track id the tests give the app.
        if (appPosition)
            results.insert(*appPosition - 1, FakeItunes::searchResult(4242, QStringLiteral("Bare")));
        itunes.setSearchResults(term, QStringLiteral("us"), results);
    }

    FakeOpenRouter openRouter;
    FakeItunes itunes;
    std::optional<QString> rawReply;  // every chat's answer, word for word, when set
    AppRecord* app = nullptr;
    // One list of proposed terms for each chat, taken from the front.
    QList<QStringList> rounds;
    std::unique_ptr<AIKeywordDiscoverySheet> sheet;
};

TEST(DiscoveryPicksTest, LongScannedTermsAreShortenedInTheMiddle)
{
    // Thirty-six characters is the longest term shown whole.
    const QString thirtySix(36, u'a');
    EXPECT_EQ(discovery::truncatedTerm(thirtySix), thirtySix);
    const QString thirtySeven = QStringLiteral("abcdefghijklmnopqrstuvwxy") + QStringLiteral("0123456789é") + u'z';
    ASSERT_EQ(thirtySeven.size(), 37);
    // The first 20 and the last 12 characters stay around the ellipsis, so 37 become 33 and
    // "uvwxy" is dropped.
    EXPECT_EQ(discovery::truncatedTerm(thirtySeven), QStringLiteral("abcdefghijklmnopqrst…0123456789éz"));
    // Characters are what a person sees: a decomposed accent counts once.
    const QString decomposed = QString(36, u'e') + QStringLiteral("e\u0301");
    // The text has 38 code units but 37 characters. The tail is eleven plain letters and the
    // accented one, whose accent must not be cut from its letter.
    EXPECT_EQ(discovery::truncatedTerm(decomposed), QString(20, u'e') + QStringLiteral("…") + QString(11, u'e')
                                                      + QStringLiteral("e\u0301"));
}

TEST_F(AIKeywordDiscoverySheetTest, ShowingPicksTheDefaultsAndTheKeyBannerFollowsTheSecretStore)
{
    // The settings record goes in before the sheet opens, because the sheet takes its default
    // model from there.
    auto settings = std::make_unique<AppSettings>();
    settings->setDefaultOpenRouterModel(QStringLiteral("openai/gpt-5"));
    ctx().insert(std::move(settings));
    open(false);
    EXPECT_EQ(sheet->locale(), QStringLiteral("en-US"));
    EXPECT_EQ(sheet->model(), QStringLiteral("openai/gpt-5"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("storefrontLabel"))->text(), QStringLiteral("→ storefront US"));
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Idle — hit Discover to generate and scan AI proposals for en-US."));

    // Without a key: the banner, and Discover off until the credentials arrive.
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("openRouterKeyBanner"))->isVisible());
    EXPECT_FALSE(button("discoverButton")->isEnabled());
    EXPECT_EQ(button("discoverButton")->toolTip(),
              QStringLiteral("Add an OpenRouter key in Settings → Credentials to enable AI discovery."));
    testsupport::shoot(sheet.get(), QStringLiteral("discovery-idle-key-banner.png"));
    KeychainStore::shared().set(QStringLiteral("sk-or-v1-new"), KeychainStore::Key::openRouterApiKey);
    // The checks that follow do not wait, so the sheet has to react while the notification is
    // being posted.
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("openRouterKeyBanner"))->isVisible());
    EXPECT_TRUE(button("discoverButton")->isEnabled());
    EXPECT_EQ(button("discoverButton")->toolTip(), QStringLiteral("Generate AI keyword candidates for the selected language."));
}

TEST_F(AIKeywordDiscoverySheetTest, AnAppTheStorefrontDoesNotListStopsBeforeTheLoop)
{
    // No app is registered with the fake iTunes, so the lookup succeeds but finds nothing.
    open();
    EXPECT_EQ(sheet->model(), QStringLiteral("anthropic/claude-sonnet-4.5"));  // no settings record
    sheet->setLocale(QStringLiteral("fr-FR"));
    discoverToTheEnd();
    EXPECT_EQ(sheet->findChild<ErrorLine*>(QStringLiteral("trackIdError"))->text(),
              QStringLiteral("Couldn't find this app on iTunes for FR. Add a keyword manually first or pick a different "
                             "language."));
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Idle — hit Discover to generate and scan AI proposals for fr-FR."));
    // The lookup comes before the first chat, so a run that cannot go on never asks the model.
    EXPECT_TRUE(openRouter.chats().isEmpty());
    EXPECT_EQ(sheet->trackId(), std::nullopt);

    // A lookup that fails outright gets its own message with the HTTP status, distinct from one
    // that finds no app.
    itunes.failWith(503);
    discoverToTheEnd();
    EXPECT_EQ(sheet->findChild<ErrorLine*>(QStringLiteral("trackIdError"))->text(),
              QStringLiteral("iTunes lookup failed: HTTP 503"));
}

TEST_F(AIKeywordDiscoverySheetTest, ARunStreamsRankedResultsAndTheLanguageResetsThem)
{
    itunes.addApp(QStringLiteral("com.example.bare"), QStringLiteral("us"), {4242, QStringLiteral("Bare"), {}, {}, {}});
    classify(QStringLiteral("tide clock"), KeywordTarget::goodTarget);
    classify(QStringLiteral("surf report"), KeywordTarget::easyWin, 2);
    classify(QStringLiteral("gezeitenkalender"), KeywordTarget::worthTrying);
    // "boat noises" has no prepared search results, and must still be scanned and listed, last
    // among the alternatives. The second chat gets an empty round, hence the closing words about
    // fresh ideas.
    rounds = {{QStringLiteral("tide clock"), QStringLiteral("surf report"), QStringLiteral("gezeitenkalender"),
               QStringLiteral("boat noises")}};
    open();
    discoverToTheEnd();
    EXPECT_EQ(sheet->trackId(), std::optional<qint64>(4242));
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Done — 2 top picks from 4 scanned. AI is out of fresh ideas."));
    // Best opportunity first, whatever the order of discovery.
    EXPECT_EQ(sheet->topPicks().terms(), (QStringList{"surf report", "tide clock"}));
    EXPECT_EQ(sheet->alternatives().terms(), (QStringList{"gezeitenkalender", "boat noises"}));
    const QModelIndex first = sheet->topPicks().index(0, DiscoveryCandidateModel::rank);
    // The app was placed second in the results for "surf report", the best pick.
    EXPECT_EQ(first.data().toString(), QStringLiteral("#2"));
    // The exact ratio depends on the scoring, so only its form is fixed: a multiplication sign and
    // two decimals.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^×\\d+\\.\\d\\d$"))
                    .match(sheet->topPicks().index(0, DiscoveryCandidateModel::ratio).data().toString())
                    .hasMatch());
    testsupport::shoot(sheet.get(), QStringLiteral("discovery-done.png"));

    // Ticking works through the check boxes; "Select all" of the top picks replaces the selection.
    sheet->alternatives().setData(sheet->alternatives().index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(sheet->selected(), QSet<QString>{"gezeitenkalender"});
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("selectAllTopPicks"))));
    // The alternative ticked a moment ago is gone from the selection, not merged with the two
    // picks.
    EXPECT_EQ(sheet->selected(), (QSet<QString>{"surf report", "tide clock"}));
    EXPECT_EQ(button("addPicksButton")->text(), QStringLiteral("Add 2 to en-US"));

    // Results belong to the language they were scanned for, so changing it empties both lists and
    // returns the status to idle.
    sheet->setLocale(QStringLiteral("fr-FR"));
    EXPECT_EQ(sheet->topPicks().rowCount(), 0);
    EXPECT_EQ(sheet->alternatives().rowCount(), 0);
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Idle — hit Discover to generate and scan AI proposals for fr-FR."));
}

// Each result's cells read as they are drawn: the class, a chip the table paints, by the chip's label; and the
// screen-reader walk finds nothing unnamed in the sheet with both lists filled.
TEST_F(AIKeywordDiscoverySheetTest, EachResultsClassIsReadAsItsChipSays)
{
    itunes.addApp(QStringLiteral("com.example.bare"), QStringLiteral("us"), {4242, QStringLiteral("Bare"), {}, {}, {}});
    const QList<QPair<QString, KeywordTarget>> classes{{QStringLiteral("tide clock"), KeywordTarget::goodTarget},
                                                       {QStringLiteral("surf report"), KeywordTarget::easyWin},
                                                       {QStringLiteral("boat noises"), KeywordTarget::lowPriority}};
    QStringList terms;
    for (const auto& [term, target] : classes) {
        classify(term, target);
        terms << term;
    }
    rounds = {terms};
    open();
    discoverToTheEnd();
    // With no alternatives the walk below would cover one list only.
    ASSERT_GT(sheet->alternatives().rowCount(), 0);
    for (const auto& [term, target] : classes) {
        for (DiscoveryCandidateModel* list : {&sheet->topPicks(), &sheet->alternatives()}) {
            const int row = int(list->terms().indexOf(term));
            // A term sits in one of the two lists, so missing from this one is expected.
            if (row < 0)
                continue;
            const QModelIndex cell = list->index(row, DiscoveryCandidateModel::target);
            EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString(), keywords::targetFace(target).label) << term.toStdString();
        }
    }
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
}

// A reply the program cannot read is a failure, shown as one with its cause: never "Done" with a green check.
TEST_F(AIKeywordDiscoverySheetTest, AReplyThatCannotBeReadShowsItsCauseAsAFailure)
{
    itunes.addApp(QStringLiteral("com.example.bare"), QStringLiteral("us"), {4242, QStringLiteral("Bare"), {}, {}, {}});
    // Plain prose in place of JSON: the parser stops at the very first letter, which is the
    // character 1 named in the status.
    rawReply = QStringLiteral("Sure! Here are some ideas: tide clock, surf report");
    open();
    // The same line shows both the idle text and the failure, so its icon can be compared before
    // and after the run.
    auto* status = sheet->findChild<ErrorLine*>(QStringLiteral("discoveryStatus"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->symbol().isEmpty());  // idle: no icon at all
    discoverToTheEnd();
    EXPECT_EQ(sheet->statusText(), QStringLiteral("The model's reply could not be read: it is not JSON (illegal value "
                                                  "at character 1). Try again or switch model."));
    EXPECT_EQ(status->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(status->role(), ColorRole::Red);
    testsupport::shoot(sheet.get(), QStringLiteral("64-discovery-unreadable.png"));
}

TEST_F(AIKeywordDiscoverySheetTest, ScanningShowsBothListsAndStopCancels)
{
    // With the track id already known the run skips the lookup and goes straight to the model.
    app->setItunesTrackId(4242);
    classify(QStringLiteral("tide clock"), KeywordTarget::goodTarget);
    QStringList many{QStringLiteral("tide clock"), QStringLiteral("boat noises")};
    // Together with the two named terms this makes 32. At 40 ms a pause the scan lasts over a
    // second, long enough to look at it and stop it midway.
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("harbour idea %1").arg(i);
    rounds = {many};
    open();
    sheet->service()->setPacing(std::chrono::milliseconds(40));
    ASSERT_TRUE(testsupport::click(button("discoverButton")));
    // "tide clock" is proposed first, so by the time two alternatives are listed the single top
    // pick is there too.
    ASSERT_TRUE(waitUntil([this] { return sheet->alternatives().rowCount() >= 2; }));
    EXPECT_TRUE(sheet->isRunning());
    EXPECT_EQ(button("discoverButton")->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("languagePicker"))->isEnabled());
    EXPECT_TRUE(sheet->statusText().contains(QStringLiteral("1 top pick · ")));
    testsupport::shoot(sheet.get(), QStringLiteral("discovery-scanning.png"));
    // The button that started the run now stops it.
    ASSERT_TRUE(testsupport::click(button("discoverButton")));
    ASSERT_TRUE(waitUntil([this] { return !sheet->isDiscoveryPending(); }));
    EXPECT_TRUE(std::holds_alternative<Phase::Cancelled>(sheet->service()->phase()));
    EXPECT_TRUE(sheet->statusText().startsWith(QStringLiteral("Cancelled — 1 top pick from ")));
    // A cancelled run's status ends after the count, without the extra sentence a finished run
    // adds.
    EXPECT_FALSE(sheet->statusText().endsWith(u'.'));
}

// Stop ends a run at once, whatever it waits for: the model's answer, the pause before a search, or the search.
// The request under way is aborted (its connection closes), and the run ends as cancelled, not as a failure.
TEST_F(AIKeywordDiscoverySheetTest, StopEndsTheRunAtOnceWhateverItWaitsFor)
{
    // The three points at which a run can be held up, each reached in its own pass of the loop.
    enum class Waits { model, pause, search };
    const struct {
        const char* name;
        Waits waits;
    } cases[] = {{"the model", Waits::model}, {"the pause before a search", Waits::pause}, {"a search", Waits::search}};
    app->setItunesTrackId(4242);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rounds = {{QStringLiteral("tide clock")}};
        // The server whose traffic tells how far the run has come. For the pause it is iTunes,
        // which must receive nothing.
        fake::FakeHttpServer& waited = c.waits == Waits::model ? openRouter.server() : itunes.server();
        // The servers outlive each pass, so the later checks compare with these starting counts
        // and not with zero.
        const qsizetype requests = waited.requestCount();
        const qsizetype abandoned = waited.abandoned().size();
        // The next request to this server is never answered, which holds the run at that point
        // until Stop.
        if (c.waits != Waits::pause)
            waited.script(fake::Reply::hangs());
        open();
        // An hour cannot pass during the test, so only Stop can end this wait. It has to follow
        // open(), which sets its own short pace.
        if (c.waits == Waits::pause)
            sheet->service()->setPacing(std::chrono::hours(1));
        testsupport::LogCapture log;
        ASSERT_TRUE(testsupport::click(button("discoverButton")));
        // A pause sends no request to watch for, so there the scanning phase is the sign.
        // Otherwise it is the arrival of the one request that will hang.
        const auto asked = [&] {
            return c.waits == Waits::pause ? std::holds_alternative<Phase::Scanning>(sheet->service()->phase())
                                           : waited.requestCount() == requests + 1;
        };
        ASSERT_TRUE(waitUntil(asked));
        ASSERT_EQ(button("discoverButton")->text(), QStringLiteral("Stop"));

        ASSERT_TRUE(testsupport::click(button("discoverButton")));
        EXPECT_TRUE(testsupport::waitFor(
            "the cancelled line",
            [this] { return sheet->statusText() == QStringLiteral("Cancelled — 0 top picks from 0 scanned"); },
            [this] { return sheet->statusText(); }));
        if (c.waits == Waits::pause) {
            EXPECT_EQ(waited.requestCount(), requests);  // nothing was asked
        } else {
            // The server notices the closed connection in its own time, so this is waited for and
            // not checked at once.
            EXPECT_TRUE(testsupport::waitFor(
                "the request's connection to close", [&] { return waited.abandoned().size() == abandoned + 1; },
                [&] { return QStringLiteral("%1 abandoned").arg(waited.abandoned().size() - abandoned); }));
        }
        EXPECT_EQ(button("discoverButton")->text(), QStringLiteral("Discover"));
        EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("lastScanError"))->isVisible());
        EXPECT_TRUE(sheet->alternatives().terms().isEmpty());
        // A deliberate stop must not be logged as a failure either, just as the scan error line
        // above stays hidden.
        EXPECT_TRUE(log.lines().filter(QStringLiteral("failed")).isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

// Discover pressed from the keyboard: the focus stays on the run's button, Stop while the run goes on and Discover
// again once Stop has ended it, whether the app's track id is known or looked up first. (The button goes off for a
// moment at each end, and the focus used to be handed on round the sheet for good.)
TEST_F(AIKeywordDiscoverySheetTest, TheRunsButtonKeepsTheFocusFromDiscoverToStopAndBack)
{
    itunes.addApp(QStringLiteral("com.example.bare"), QStringLiteral("us"), {4242, QStringLiteral("Bare"), {}, {}, {}});
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "known track id" : "looked-up track id");
        // Clearing the id makes the second pass go through the iTunes lookup before the model is
        // asked.
        app->setItunesTrackId(known ? std::optional<qint64>(4242) : std::nullopt);
        // The unanswered chat keeps the run going while the focus is checked.
        openRouter.server().script(fake::Reply::hangs());
        open();
        // Fetched anew in each pass, because open() has just replaced the sheet and its buttons.
        QPushButton* run = button("discoverButton");
        run->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(sheet->focusWidget(), run);
        // Space presses the focused button; a mouse click could move the focus by itself and hide
        // a loss.
        QTest::keyClick(run, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return sheet->isRunning() && run->text() == QStringLiteral("Stop"); }));
        EXPECT_EQ(sheet->focusWidget(), run);
        QTest::keyClick(run, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([this] { return !sheet->isDiscoveryPending(); }));
        EXPECT_EQ(run->text(), QStringLiteral("Discover"));
        EXPECT_EQ(sheet->focusWidget(), run);
    }
}

// Return in what a run is asked with (the language, the ideas a round, the least target) starts the run, where it
// did nothing: the sheet's default, Add, has nothing to add yet, and is not drawn as the default while it cannot act.
TEST_F(AIKeywordDiscoverySheetTest, ReturnInTheRunsSettingsStartsTheRunAndAnEmptyAddIsNoDefault)
{
    app->setItunesTrackId(4242);
    // The language, the ideas a round and the least target, each tried on a sheet of its own.
    for (const char* name : {"languagePicker", "ideaCountStepper", "minimumTargetPicker"}) {
        SCOPED_TRACE(name);
        // The chat hangs so that the run is still going when isRunning() is polled.
        openRouter.server().script(fake::Reply::hangs());
        open();
        QPushButton* add = button("addPicksButton");
        ASSERT_TRUE(add);
        EXPECT_FALSE(add->isEnabled());
        EXPECT_FALSE(add->isDefault());
        auto* field = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(field);
        ASSERT_TRUE(waitUntil([this] { return button("discoverButton")->isEnabled(); }));  // the key is read
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(sheet->focusWidget());
        // The key goes to whichever widget really holds the focus, which may be an inner part of
        // the field and not the field itself.
        QTest::keyClick(sheet->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([this] { return sheet->isRunning(); }));
        ASSERT_TRUE(testsupport::click(button("discoverButton")));  // Stop
        ASSERT_TRUE(waitUntil([this] { return !sheet->isDiscoveryPending() && !sheet->isRunning(); }));
        // The stopped sheet is gone before the next pass scripts the server and opens another.
        sheet.reset();
    }
}

TEST_F(AIKeywordDiscoverySheetTest, ClosingAsksFirstWithEitherMessage)
{
    app->setItunesTrackId(4242);
    QStringList terms;
    for (int i = 0; i < 12; ++i)
        terms << QStringLiteral("harbour idea %1").arg(i);
    // Only the first five get results that put them above the target. The other seven are still
    // scanned, which makes the 12 and 5 of the message.
    for (int i = 0; i < 5; ++i)
        classify(terms[i], KeywordTarget::easyWin);
    rounds = {terms};
    open();
    discoverToTheEnd();
    EXPECT_EQ(sheet->discardMessage(),
              QStringLiteral("Closing discards this session (12 candidates found, 5 above your target). The next open "
                             "starts from scratch."));
    // A tick not yet added matters more than the session's counts, so the message changes to speak
    // of it.
    sheet->setSelected({QStringLiteral("harbour idea 0")});
    EXPECT_TRUE(sheet->discardMessage().startsWith(QStringLiteral("You've ticked 1 keyword that haven't been added yet.")));

    // Escape asks; "Keep open" keeps everything.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    // The box can be found straight after the key press, so it is shown without blocking the
    // caller.
    auto* box = sheet->findChild<QMessageBox*>(QStringLiteral("discardSessionBox"));
    ASSERT_TRUE(box);
    // The title is in the box itself, above the message, whether or not a title bar is drawn.
    EXPECT_EQ(box->text(), QStringLiteral("Discard discovery session?"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Discard discovery session?"));
    EXPECT_EQ(box->informativeText(), sheet->discardMessage());
    ASSERT_TRUE(testsupport::click(box->findChild<QPushButton*>(QStringLiteral("keepOpenButton"))));
    EXPECT_TRUE(sheet->isVisible());
    // Declining to close must leave the ticks as they were.
    EXPECT_EQ(sheet->selected().size(), 1);
    // The answered box goes as a person's next turn of the event loop would see it go, and Close asks again.
    ASSERT_TRUE(waitUntil([&] {
        // The answered box is deleted later through a posted event. Delivering such events here
        // keeps the next search from finding the old box in place of a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !sheet->findChild<QMessageBox*>(QStringLiteral("discardSessionBox"));
    }));
    ASSERT_TRUE(testsupport::click(button("closeButton")));
    box = sheet->findChild<QMessageBox*>(QStringLiteral("discardSessionBox"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    ASSERT_TRUE(testsupport::click(box->findChild<QPushButton*>(QStringLiteral("discardAndCloseButton"))));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AIKeywordDiscoverySheetTest, AddingPicksTracksTheNewOnesAndNamesTheSkippedOnes)
{
    app->setItunesTrackId(4242);
    // Tracked in France only, so adding it to the US later must not count as a repeat.
    PromptFixture::addKeyword(ctx(), app, QStringLiteral("moon phase"), QStringLiteral("fr"), false);
    const QStringList five{QStringLiteral("tide clock"), QStringLiteral("surf report"), QStringLiteral("moon phase"),
                           QStringLiteral("boat noises"), QStringLiteral("harbour map")};
    // "harbour map" alone has the app in its results, at position 3, so it alone should gain a
    // rank row when added.
    for (const QString& term : five)
        classify(term, KeywordTarget::easyWin, term == QLatin1String("harbour map") ? std::optional<int>(3) : std::nullopt);
    rounds = {five};
    open();
    discoverToTheEnd();
    // Two of them are tracked in the storefront meantime (one in another letter case); one in another country.
    PromptFixture::addKeyword(ctx(), app, QStringLiteral("Tide Clock"), QStringLiteral("us"), false);
    PromptFixture::addKeyword(ctx(), app, QStringLiteral("surf report"), QStringLiteral("us"), false);
    ASSERT_EQ(sheet->topPicks().rowCount(), 5);
    // All five are ticked, including the two that have just become tracked.
    sheet->setSelected(QSet<QString>(five.cbegin(), five.cend()));
    ASSERT_TRUE(testsupport::click(button("addPicksButton")));

    // With something skipped the sheet stays open, so that its message can be read.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->addResultMessage(), std::optional<QString>(QStringLiteral("Added 3. 2 already tracked in US.")));
    // The added terms lose their ticks while the skipped ones keep theirs, "tide clock" among them
    // although it is stored as "Tide Clock".
    EXPECT_EQ(sheet->selected(), (QSet<QString>{"tide clock", "surf report"}));
    qsizetype created = 0;
    for (const Keyword* keyword : app->keywords()) {
        // Passes over the French keyword and the two tracked by hand, leaving those the sheet
        // created.
        if (keyword->country() != QLatin1String("us") || keyword->term() == QLatin1String("Tide Clock")
            || keyword->term() == QLatin1String("surf report"))
            continue;
        ++created;
        ASSERT_TRUE(keyword->metrics()) << keyword->term().toStdString();
        // The new keyword must carry the figures of its scanned candidate unchanged, so they are
        // compared with the service's own record and not with fixed numbers.
        const auto scored = std::find_if(sheet->service()->accepted().cbegin(), sheet->service()->accepted().cend(),
                                         [keyword](const AIDiscoveredCandidate& c) { return c.term == keyword->term(); });
        ASSERT_NE(scored, sheet->service()->accepted().cend());
        EXPECT_EQ(keyword->metrics()->popularity(), std::optional<double>(scored->popularity));
        EXPECT_EQ(keyword->metrics()->difficulty(), std::optional<double>(scored->difficulty));
        EXPECT_EQ(keyword->ranks().size(), keyword->term() == QLatin1String("harbour map") ? 1 : 0);
    }
    EXPECT_EQ(created, 3);

    // A clean add closes the sheet.
    classify(QStringLiteral("ferry times"), KeywordTarget::easyWin);
    // A further run on the same open sheet, with one term that nothing tracks yet.
    rounds = {{QStringLiteral("ferry times")}};
    discoverToTheEnd();
    sheet->setSelected({QStringLiteral("ferry times")});
    // The message of the previous add is gone before the next one starts.
    EXPECT_EQ(sheet->addResultMessage(), std::nullopt);
    ASSERT_TRUE(testsupport::click(button("addPicksButton")));
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
