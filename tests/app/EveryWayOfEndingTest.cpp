// Every way the program is asked to end, in the real program as a process of its own against the loopback stores:
// each winds the work under way down as Quit does. A Google Play edit the store holds an update of is deleted, not
// left open; a commit and an App Store change whose answers are on their way are awaited and recorded, so the next
// start shows the locales as the stores have them. Meanwhile the window the user had says what the program finishes.
#include "app/AppFixture.h"
#include "app/EndingProbeRun.h"
#include "app/WaysOfEnding.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Localization.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <QProcess>
#include <QHash>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

using namespace std::chrono_literals;

namespace {

using testsupport::waitFor;

const QString kPackage = QStringLiteral("com.example.tides");
using endingprobe::kPatient;

class EveryWayOfEndingTest : public testsupport::IsolatedTest, public ::testing::WithParamInterface<waysofending::Way> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        endingprobe::useStores(google, asc);
        seed();
    }

    void TearDown() override
    {
        run.stop();
        again.reset();  // before its folder goes
        IsolatedTest::TearDown();
    }

    // A Google Play app and an App Store app, each with its English title changed since it was last pushed.
    void seed()
    {
        google.addApp(kPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Tide Tables"),
                                                           QStringLiteral("Tides"), QStringLiteral("Every tide."))});
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& context = container->mainContext();
        AppRecord* play = apptest::addApp(context, QStringLiteral("Tide Tables"), kPackage, Storefront::playStore);
        Localization* english = apptest::addLocale(context, play, QStringLiteral("en-US"));
        english->setTitle(QStringLiteral("Tide Tables"));
        english->setShortDescription(QStringLiteral("Tides"));
        english->setFullDescription(QStringLiteral("Every tide."));
        english->markSynced();
        english->setTitle(QStringLiteral("Tide Tables Pro"));

        ascAppId = asc.addApp(QStringLiteral("Harbour Times"), QStringLiteral("com.example.harbour"));
        auto* appStore = context.insert(std::make_unique<AppRecord>(
            ascAppId, QStringLiteral("com.example.harbour"), QStringLiteral("Harbour Times"), QStringLiteral("en-US"),
            std::nullopt, std::nullopt, Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        const QString info = asc.addAppInfo(ascAppId);
        const QString version = asc.addVersion(ascAppId, QStringLiteral("1.0"));
        appStore->setEditableAppInfoId(info);
        appStore->setEditableVersionId(version);
        appStore->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        Localization* harbour = apptest::addLocale(context, appStore, QStringLiteral("en-US"));
        harbour->setTitle(QStringLiteral("Harbour Times"));
        harbour->setAscInfoLocalizationId(
            asc.addAppInfoLocalization(info, QStringLiteral("en-US"), {{"name", QStringLiteral("Harbour Times")}}));
        harbour->setAscVersionLocalizationId(asc.addVersionLocalization(version, QStringLiteral("en-US")));
        harbour->markSynced();
        harbour->setTitle(QStringLiteral("Harbour Times Pro"));
        context.save();
    }

    // The program, started on the seeded store, with its main window shown.
    ::testing::AssertionResult startProgram() { return run.start({QString::fromLatin1(GetParam().name)}); }

    ::testing::AssertionResult said(const QByteArray& line) { return run.said(line); }

    void push(const QString& appId)
    {
        probe.write(QStringLiteral("push %1\n").arg(appId).toUtf8());
    }

    // Ends the program this test's way, and waits for it to have ended: its exit code.
    int endProgram()
    {
        probe.write("watch\n");
        EXPECT_TRUE(said("watching"));
        if (GetParam().signal != 0)
            EXPECT_EQ(::kill(pid_t(probe.processId()), GetParam().signal), 0);
        else
            probe.write("end\n");
        EXPECT_TRUE(waitFor(
            "the program to end", [&] { return probe.state() == QProcess::NotRunning; },
            [&] { return QString::fromUtf8(probe.readAllStandardError()); }, kPatient));
        const QByteArray err = probe.readAllStandardError();
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << err.toStdString();
        return probe.exitCode();
    }

    // What the message over each window read while the program waited for its work, once it first showed, by the
    // window's name (EndingProbe.cpp).
    QHash<QString, QString> notices()
    {
        out += probe.readAllStandardOutput();
        QHash<QString, QString> texts;
        for (const QByteArray& line : out.split('\n')) {
            if (!line.startsWith("notice "))
                continue;
            const QByteArray window = line.mid(7).split(' ').first();
            texts.insert(QString::fromUtf8(window), QString::fromUtf8(line.mid(7 + window.size() + 1)));
        }
        return texts;
    }
    // The window the user last had, which says what the program finishes: the main window, or the settings window
    // when it is the last.
    const char* lastWindow() const
    {
        return qstrcmp(GetParam().name, "settingsWindowLast") == 0 ? "settingsWindow" : "mainWindow";
    }

    // The store as the next start finds it.
    ModelContext& restarted()
    {
        again = makeModelContainer();
        return again->mainContext();
    }
    static const Localization* english(ModelContext& context, const QString& appId)
    {
        const AppRecord* app = context.fetchFirst<AppRecord>(field("ascId") == appId);
        return app ? app->localization(QStringLiteral("en-US")) : nullptr;
    }
    static QStringList errorEvents(ModelContext& context)
    {
        QStringList lines;
        for (const ActivityEvent* event : context.fetch<ActivityEvent>()) {
            if (event->severityRaw() == QLatin1String("error"))
                lines << event->summary() + QStringLiteral(": ") + event->detail();
        }
        return lines;
    }

    fake::FakeGoogle google;
    fake::FakeAppStoreConnect asc;
    QString ascAppId;
    endingprobe::Run run;
    QProcess& probe = run.process;
    QByteArray& out = run.out;
    std::unique_ptr<ModelContainer> again;
};

// Google Play holds the update of the edit when the program is told to end: the edit is deleted, nothing is published,
// and the locale is still to be pushed at the next start, with no failure logged. Meanwhile the main window says what
// the program finishes.
TEST_P(EveryWayOfEndingTest, AGooglePlayEditWhoseUpdateIsHeldIsDeleted)
{
    ASSERT_TRUE(startProgram());
    google.answerNth(2, fake::Reply::hangs());  // the update, after the edit's opening
    push(kPackage);
    ASSERT_TRUE(waitFor(
        "the held update",
        [&] {
            const QList<fake::RecordedRequest> sent = google.apiRequests();
            return sent.size() == 2 && sent.last().method == "PUT";
        },
        [&] { return QString::number(google.apiRequests().size()); }, kPatient));

    EXPECT_EQ(endProgram(), 0);
    const QString shown = notices().value(QLatin1String(lastWindow()));
    EXPECT_TRUE(shown.contains(QStringLiteral("Finishing the push of com.example.tides to Google Play")))
        << shown.toStdString();
    const QList<fake::RecordedRequest> sent = google.apiRequests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.last().method, "DELETE");
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(google.commits(), 0);
    ModelContext& next = restarted();
    const Localization* play = english(next, kPackage);
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->isDirty());
    EXPECT_EQ(play->baseline(ListingField::title), QStringLiteral("Tide Tables"));
    EXPECT_EQ(errorEvents(next), QStringList());
}

// A commit Google Play has taken and an App Store change App Store Connect has taken, both answered late: the program
// waits for the answers and records them, so the next start shows both locales pushed.
TEST_P(EveryWayOfEndingTest, ChangesAlreadySentAreRecordedWhenAnsweredLate)
{
    ASSERT_TRUE(startProgram());
    // Slow enough that the commit's answer is still on its way once the App Store change has been sent.
    google.server().setLatency(2s);
    push(kPackage);
    ASSERT_TRUE(waitFor(
        "the commit", [&] { return google.commits() == 1; },
        [&] { return QString::number(google.apiRequests().size()); }, kPatient));
    asc.server().setLatency(2s);
    push(ascAppId);
    ASSERT_TRUE(waitFor(
        "the App Store change", [&] { return asc.requests("PATCH").size() == 1; },
        [&] { return QString::number(asc.requests().size()); }, kPatient));

    EXPECT_EQ(endProgram(), 0);
    const QString shown = notices().value(QLatin1String(lastWindow()));
    EXPECT_TRUE(shown.contains(QStringLiteral("Waiting for App Store Connect to confirm a change")))
        << shown.toStdString();
    EXPECT_EQ(asc.requests("PATCH").size(), 1);
    ModelContext& next = restarted();
    const Localization* play = english(next, kPackage);
    const Localization* appStore = english(next, ascAppId);
    ASSERT_TRUE(play && appStore);
    EXPECT_FALSE(play->isDirty());
    EXPECT_EQ(play->baseline(ListingField::title), QStringLiteral("Tide Tables Pro"));
    EXPECT_FALSE(appStore->isDirty());
    EXPECT_EQ(appStore->baseline(ListingField::title), QStringLiteral("Harbour Times Pro"));
    EXPECT_EQ(errorEvents(next), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryWayOfEndingTest, ::testing::ValuesIn(waysofending::every()),
                         [](const ::testing::TestParamInfo<waysofending::Way>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
