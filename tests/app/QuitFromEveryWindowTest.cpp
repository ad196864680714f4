// Ctrl+Q from whichever window has the keyboard ends the program as it does from the main window: from the settings
// window (what was typed in it is stored, as closing it stores it), from a sheet, from a sheet whose work is running
// (the work ends with it). A sheet with a session to lose asks first, and the answer decides: discarded, the program
// ends; kept, it stays. A question already up when Quit comes stays up, and its answer decides; and nothing is wound
// down before the answer, so work kept running goes on to its end.
#include "ai/core/AIKeywordDiscoveryService.h"
#include "app/MainWindow.h"
#include "app/OneAppProgramTest.h"
#include "app/QuorvixApp.h"
#include "app/SettingsWindow.h"
#include "app/WaysOfEnding.h"
#include "keywords/suggestions/views/AIKeywordDiscoverySheet.h"
#include "model/ModelContainer.h"
#include "model/records/AppSettings.h"
#include "model/records/KeywordTarget.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/FrameSheet.h"
#include "nav/OpenSettings.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/QuitWindDown.h"
#include "research/views/DiscoverSection.h"
#include "research/views/ResearchView.h"
#include "settings/SettingsTab.h"
#include "support/FakeHttpServer.h"
#include "support/FakeItunes.h"
#include "support/FakeOpenRouter.h"
#include "support/NetworkIdle.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

using testsupport::waitUntil;

class QuitFromEveryWindowTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        tides->setItunesTrackId(4242);  // no look-up before a discovery
        for (const char* code : {"en-US", "de-DE"}) {
            seed.insert(std::make_unique<Localization>(QString::fromLatin1(code), QStringLiteral("Tide Tables"),
                                                       QString(), QString(), QString(), QString(), QString(),
                                                       std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()))
                ->setApp(tides);
        }
        seed.save();
        start(std::move(container), QSize(1280, 800));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    }
    void TearDown() override
    {
        quorvix.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        OneAppProgramTest::TearDown();
    }

    // The sheet the workspace frame presents, shown.
    QDialog* frameSheet(FrameSheet which)
    {
        auto* frame = window->findChild<WorkspaceFrameView*>();
        EXPECT_NE(frame, nullptr);
        return frame ? qobject_cast<QDialog*>(testsupport::openedBy([&] { frame->controller().presentSheet(which); }))
                     : nullptr;
    }

    // The AI keyword discovery sheet, opened from Research's Discover section, with its run started; the model
    // proposes `terms` first, then nothing more, and what the searches find makes the first two good targets.
    AIKeywordDiscoverySheet* discover(const QStringList& terms, bool modelHangs = false)
    {
        openRouter.answerChats([terms, modelHangs, round = 0](const fake::CapturedChat& chat) mutable
                               -> std::optional<fake::Reply> {
            if (modelHangs)
                return fake::Reply::hangs();
            QJsonArray items;
            for (const QString& term : round++ == 0 ? terms : QStringList())
                items.append(QJsonObject{{"term", term}, {"en", ""}});
            const QString reply = QString::fromUtf8(QJsonDocument(QJsonObject{{"terms", items}}).toJson());
            return fake::FakeOpenRouter::chatReply(fake::ChatAnswer(reply), chat.model);
        });
        for (const QString& term : terms.mid(0, 2))
            itunes.setSearchResults(term, QStringLiteral("us"), fake::FakeItunes::resultsClassedAs(term, KeywordTarget::easyWin));
        prefs().set(pref::ResearchSection, ResearchView::rawValue(ResearchView::Section::discover));
        root->nav().setActiveView(AppView::research);
        DiscoverSection* section = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            section = window->findChild<DiscoverSection*>();
            return section && section->isVisible() && section->hasOpenRouterKey();
        }));
        if (!section)
            return nullptr;
        auto* sheet = qobject_cast<AIKeywordDiscoverySheet*>(testsupport::openedBy([section] { section->openAIDiscovery(); }));
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        sheet->service()->setPacing(std::chrono::milliseconds(1));
        sheet->startDiscovery();
        return sheet;
    }

    // The sheet's question while it shows.
    static QMessageBox* question(const QPointer<AIKeywordDiscoverySheet>& sheet)
    {
        auto* found = sheet ? sheet->findChild<QMessageBox*>(QStringLiteral("discardSessionBox")) : nullptr;
        return found && found->isVisible() ? found : nullptr;
    }

    fake::FakeItunes itunes;
};

// Two main windows, so that a Quit each of them holds could make the key ambiguous; the vendor number is still
// being typed when the key comes.
TEST_F(QuitFromEveryWindowTest, FromTheSettingsWindowWithAFieldStillBeingTyped)
{
    quorvix->openMainWindow();
    opensettings::openOn(SettingsTab::revenue);
    SettingsWindow* settings = quorvix->settingsWindow();
    ASSERT_TRUE(settings);
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    auto* field = settings->findChild<QLineEdit*>(QStringLiteral("vendorNumberField"));
    ASSERT_TRUE(field);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("85012345"));

    EXPECT_EQ(quitFrom(settings), 0);
    quorvix.reset();
    std::unique_ptr<ModelContainer> again = makeModelContainer();
    const AppSettings* stored = again->mainContext().fetchFirst<AppSettings>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appleVendorNumber(), QStringLiteral("85012345"));
}

TEST_F(QuitFromEveryWindowTest, FromASheet)
{
    QDialog* sheet = frameSheet(FrameSheet::compare);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(quitFrom(sheet), 0);
}

// The model has not answered yet: the quit ends the run, whose request is dropped, and asks nothing.
TEST_F(QuitFromEveryWindowTest, FromASheetWhoseWorkIsRunning)
{
    const qsizetype abandoned = openRouter.server().abandoned().size();
    const qsizetype chats = openRouter.chats().size();
    QPointer<AIKeywordDiscoverySheet> sheet = discover({QStringLiteral("tide clock")}, true);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->isRunning() && openRouter.chats().size() > chats; }));

    EXPECT_EQ(quitFrom(sheet), 0);
    EXPECT_TRUE(waitUntil([&] { return openRouter.server().abandoned().size() == abandoned + 1; }))
        << "the model's request is still open";
}

// Candidates were found: Ctrl+Q asks whether to discard them, as Close does. "Keep open" keeps the program and the
// session; asked again, "Discard and close" ends the program.
TEST_F(QuitFromEveryWindowTest, FromASheetThatAsksFirst)
{
    QPointer<AIKeywordDiscoverySheet> sheet = discover({QStringLiteral("tide clock"), QStringLiteral("harbour times")});
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isDiscoveryPending() && sheet->hasUnsavedWork(); }));

    const auto box = [&]() -> QMessageBox* {
        auto* found = sheet ? sheet->findChild<QMessageBox*>(QStringLiteral("discardSessionBox")) : nullptr;
        return found && found->isVisible() ? found : nullptr;
    };
    // Once the question shows, a person's answer.
    bool answered = false;
    QTimer answering;
    const char* answer = "keepOpenButton";
    QObject::connect(&answering, &QTimer::timeout, window, [&] {
        if (QMessageBox* asked = box(); asked && !answered) {
            answered = true;
            asked->findChild<QPushButton*>(QLatin1String(answer))->click();
        }
    });
    answering.start(10);

    EXPECT_EQ(quitFrom(sheet, [&] { return answered && sheet && sheet->isVisible() && !box(); }), -1);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(sheet->hasUnsavedWork());
    // The answered box goes at the next turn of the loop; the sheet asks afresh.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !sheet->findChild<QMessageBox*>(QStringLiteral("discardSessionBox"));
    }));

    answered = false;
    answer = "discardAndCloseButton";
    EXPECT_EQ(quitFrom(sheet), 0);
    EXPECT_TRUE(answered);
}

// The question is up (asked by Escape, or by an earlier Ctrl+Q) when Ctrl+Q comes from it: it stays up, and the
// answer decides. "Keep open" keeps the program and the session; "Discard and close" ends the program.
struct Answer {
    const char* name;
    QKeyCombination asking;  // what raised the question
    const char* button;
    bool ends;
};

void PrintTo(const Answer& answer, std::ostream* os)
{
    *os << answer.name;
}

class AQuestionAlreadyUpTest : public QuitFromEveryWindowTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AQuestionAlreadyUpTest, StaysAndItsAnswerDecides)
{
    QPointer<AIKeywordDiscoverySheet> sheet = discover({QStringLiteral("tide clock"), QStringLiteral("harbour times")});
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isDiscoveryPending() && sheet->hasUnsavedWork(); }));
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(sheet, GetParam().asking.key(), GetParam().asking.keyboardModifiers());
    QPointer<QMessageBox> asked;
    ASSERT_TRUE(waitUntil([&] { return (asked = question(sheet)) != nullptr; }));

    // Once the quit has been taken in, a person reads the question, if it is still there, and answers it.
    bool decided = false;
    bool stayed = false;
    bool answered = false;
    QObject::connect(window->findChild<QAction*>(QStringLiteral("quitAction")), &QAction::triggered, window, [&] {
        QTimer::singleShot(0, window, [&] {
            QTimer::singleShot(0, window, [&] {
                decided = true;
                stayed = asked && asked->isVisible();
                if (stayed) {
                    asked->findChild<QPushButton*>(QLatin1String(GetParam().button))->click();
                    answered = true;
                }
            });
        });
    });
    const int code = quitFrom(
        asked, [&] { return decided && (!stayed || (answered && !question(sheet) && sheet && sheet->isVisible())); });
    EXPECT_TRUE(stayed) << "the quit answered the question";
    EXPECT_EQ(code, GetParam().ends ? 0 : -1);
    if (!GetParam().ends) {
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->hasUnsavedWork());
        EXPECT_TRUE(window->isVisible());
    }
}

constexpr QKeyCombination kEscape{Qt::Key_Escape};
constexpr QKeyCombination kQuit{Qt::CTRL | Qt::Key_Q};

INSTANTIATE_TEST_SUITE_P(Answers, AQuestionAlreadyUpTest,
                         ::testing::Values(Answer{"askedByEscapeAndKept", kEscape, "keepOpenButton", false},
                                           Answer{"askedByEscapeAndDiscarded", kEscape, "discardAndCloseButton", true},
                                           Answer{"askedByQuitAndKept", kQuit, "keepOpenButton", false},
                                           Answer{"askedByQuitAndDiscarded", kQuit, "discardAndCloseButton", true}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// The question is up when the program is told to end, every way a user or the desktop can take while it is: a way that
// asks leaves the question up, and its answer decides ("Keep open" keeps the program and the session); a signal or
// the session's end, which nobody may be there to answer, ends the program with the question unanswered.
class WhileTheQuestionIsUpTest : public QuitFromEveryWindowTest,
                                 public ::testing::WithParamInterface<waysofending::Way> {};

TEST_P(WhileTheQuestionIsUpTest, AWayThatAsksLeavesItToTheAnswer)
{
    const waysofending::Way& way = GetParam();
    quorvix->endOnTerminationSignals();
    QPointer<AIKeywordDiscoverySheet> sheet = discover({QStringLiteral("tide clock"), QStringLiteral("harbour times")});
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isDiscoveryPending() && sheet->hasUnsavedWork(); }));
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    QPointer<QMessageBox> asked;
    ASSERT_TRUE(waitUntil([&] { return (asked = question(sheet)) != nullptr; }));

    // Once the program has taken a request that asks in, a person reads the question, if it is still there, and keeps
    // the session.
    bool stayed = false;
    bool answered = false;
    QTimer reading;
    QObject::connect(&reading, &QTimer::timeout, window, [&] {
        if (!way.asks || answered || !quorvix->ending().isUnderWay())
            return;
        answered = true;
        stayed = asked && asked->isVisible();
        if (stayed)
            asked->findChild<QPushButton*>(QStringLiteral("keepOpenButton"))->click();
    });
    reading.start(5);
    waysofending::end(way, *quorvix, window);
    // Kept: the ending lets go once the answer has closed the question.
    const int code = testsupport::runUntilQuit([&] {
        return answered
            && (!stayed || (!question(sheet) && sheet && sheet->isVisible() && !quorvix->ending().isUnderWay()));
    });
    if (way.asks) {
        EXPECT_TRUE(stayed) << "the ending answered the question";
        EXPECT_EQ(code, -1);
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->hasUnsavedWork());
        EXPECT_TRUE(window->isVisible());
    } else {
        EXPECT_EQ(code, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayPastASheet, WhileTheQuestionIsUpTest, ::testing::ValuesIn(waysofending::pastASheet()),
                         [](const ::testing::TestParamInfo<waysofending::Way>& info) {
                             return std::string(info.param.name);
                         });

// A push of two locales runs when Ctrl+Q comes from a sheet that asks first: nothing is wound down while the
// question is up, and when the user keeps the sheet the push goes on to its end, both locales pushed.
TEST_F(QuitFromEveryWindowTest, TheQuestionComesBeforeAnyWorkIsWoundDown)
{
    AppRecord* app = root->context().fetchFirst<AppRecord>(field("ascId") == appId);
    const QString info = asc.addAppInfo(appId);
    app->setEditableAppInfoId(info);
    app->setEditableVersionId(asc.addVersion(appId, QStringLiteral("1.0")));
    app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
    for (const char* code : {"en-US", "de-DE"}) {
        Localization* locale = app->localization(QString::fromLatin1(code));
        locale->setAscInfoLocalizationId(
            asc.addAppInfoLocalization(info, QString::fromLatin1(code), {{"name", QStringLiteral("Tide Tables")}}));
        locale->markSynced();
        locale->setTitle(QStringLiteral("Tide Tables Pro"));
    }
    QPointer<AIKeywordDiscoverySheet> sheet = discover({QStringLiteral("tide clock"), QStringLiteral("harbour times")});
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isDiscoveryPending() && sheet->hasUnsavedWork(); }));
    asc.server().setLatency(std::chrono::seconds(1));
    window->findChild<WorkspaceFrameView*>()->controller().startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return asc.requests("PATCH").size() == 1; }));

    bool woundDown = false;
    bool answered = false;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, window, [&] {
        woundDown = woundDown || QuitWindDown::isWindingDown();
        if (QMessageBox* asked = question(sheet); asked && !answered) {
            answered = true;
            asked->findChild<QPushButton*>(QStringLiteral("keepOpenButton"))->click();
        }
    });
    answering.start(10);
    EXPECT_EQ(quitFrom(sheet, [&] { return answered && !question(sheet); }), -1);
    EXPECT_FALSE(woundDown);

    ASSERT_TRUE(waitUntil([&] {
        return !app->localization(QStringLiteral("en-US"))->isDirty()
            && !app->localization(QStringLiteral("de-DE"))->isDirty();
    })) << asc.requests("PATCH").size() << " changes sent";
    EXPECT_EQ(asc.requests("PATCH").size(), 2);
    EXPECT_TRUE(sheet && sheet->isVisible());
}

} // namespace
