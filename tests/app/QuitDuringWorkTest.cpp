// Ctrl+Q while the program works for a store or writes an export ends the program, with no further key, and ends the
// work as its Stop or a failure would: an edit open at Google Play is deleted, the answer to a change already sent is
// awaited and recorded, an export finishes (or stops, when the quit cannot wait for it) with every device's folder
// whole. A dead network holds the quit no longer than its patience. While it waits, the program says what for, in the
// window in front and in every main window. An app being added to Google Play is not added.
#include "app/OneAppProgramTest.h"
#include "app/WaysOfEnding.h"
#include "app/sidebar/views/SidebarView.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "nav/FrameSheet.h"
#include "platform/system/QuitWindDown.h"
#include "previews/views/ExportSheet.h"
#include "previews/views/PreviewsView.h"
#include "support/Click.h"
#include "support/DesktopChoosers.h"
#include "support/FakeGoogle.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/Banner.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>

using namespace std::chrono_literals;

namespace {

using testsupport::waitUntil;

const QString kPackage = QStringLiteral("com.example.tides");

class QuitDuringWorkTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    }

    void TearDown() override
    {
        quorvix.reset();
        again.reset();
        OneAppProgramTest::TearDown();
    }

    // The program on the seeded store, its main window shown.
    void startOn(std::unique_ptr<ModelContainer> container)
    {
        start(std::move(container), QSize(1280, 800));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // A Google Play app whose English listing is the same here and at Google Play.
    void startOnPlayApp()
    {
        google.addApp(kPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Tide Tables"),
                                                           QStringLiteral("Tides"), QStringLiteral("Every tide."))});
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        appId = kPackage;
        AppRecord* app = seed.insert(std::make_unique<AppRecord>(kPackage, kPackage, QStringLiteral("Tide Tables"),
                                                                 QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                                 Storefront::playStore, kPackage,
                                                                 QDateTime::currentDateTimeUtc()));
        Localization* english = addLocale(seed, app, QStringLiteral("en-US"), QStringLiteral("Tide Tables"));
        english->setShortDescription(QStringLiteral("Tides"));
        english->setFullDescription(QStringLiteral("Every tide."));
        english->markSynced();
        seed.save();
        startOn(std::move(container));
    }

    // An App Store app with an editable version, and `codes` the same here and at App Store Connect.
    void startOnAppStoreApp(const QStringList& codes)
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* app = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        const QString info = asc.addAppInfo(appId);
        const QString version = asc.addVersion(appId, QStringLiteral("1.0"));
        app->setEditableAppInfoId(info);
        app->setEditableVersionId(version);
        app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        for (const QString& code : codes) {
            const QString title = QStringLiteral("Tides ") + code;
            Localization* loc = addLocale(seed, app, code, title);
            loc->setAscInfoLocalizationId(asc.addAppInfoLocalization(info, code, {{"name", title}}));
            loc->setAscVersionLocalizationId(asc.addVersionLocalization(version, code));
            loc->markSynced();
        }
        seed.save();
        startOn(std::move(container));
    }

    static Localization* addLocale(ModelContext& seed, AppRecord* app, const QString& code, const QString& title)
    {
        Localization* loc = seed.insert(std::make_unique<Localization>(code, title, QString(), QString(), QString(),
                                                                       QString(), QString(), std::nullopt,
                                                                       std::nullopt, QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        return loc;
    }

    WorkspaceFrameController& frame() { return window->findChild<WorkspaceFrameView*>()->controller(); }
    Localization* locale(const QString& code)
    {
        return root->context().fetchFirst<AppRecord>(field("ascId") == appId)->localization(code);
    }

    // The store as the next start finds it.
    ModelContext& restarted()
    {
        quorvix.reset();
        again = makeModelContainer();
        return again->mainContext();
    }
    QStringList errorEvents(ModelContext& context)
    {
        QStringList lines;
        for (const ActivityEvent* event : context.fetch<ActivityEvent>()) {
            if (event->severityRaw() == QLatin1String("error"))
                lines << event->summary() + QStringLiteral(": ") + event->detail();
        }
        return lines;
    }

    // What the windows said while the program waited for its work: the message over each, by the window's object
    // name, as it read when it first showed (none for a window it never showed over), and what was wrong with it.
    struct Said {
        QHash<QString, QString> texts;
        QStringList faults;
    };
    static void watchNotices(QTimer& watch, Said& said)
    {
        QObject::connect(&watch, &QTimer::timeout, [&said] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || said.texts.contains(window->objectName()))
                    continue;
                for (Banner* notice : window->findChildren<Banner*>(QStringLiteral("windDownNotice"))) {
                    if (notice->window() != window || !notice->isVisible())
                        continue;
                    said.texts.insert(window->objectName(), notice->text());
                    // Within its window, and wrapped there rather than cut.
                    const QRect inWindow(notice->mapTo(window, QPoint()), notice->size());
                    if (!window->rect().contains(inWindow))
                        said.faults << window->objectName() + QStringLiteral(": the message runs out of the window");
                    if (notice->textLabel()->isShortened())
                        said.faults << window->objectName() + QStringLiteral(": the message is cut short");
                    // For a person to look at, when QUORVIX_SHOT_DIR names a folder.
                    const QString shots = qEnvironmentVariable("QUORVIX_SHOT_DIR");
                    if (!shots.isEmpty() && QDir().mkpath(shots))
                        window->grab().save(shots + QStringLiteral("/wind-down-%1.png").arg(window->objectName()));
                }
            }
        });
        watch.start(10);
    }

    fake::FakeGoogle google;
    std::unique_ptr<ModelContainer> again;
};

// Quitting while Google Play holds a step of an edit: the program ends, the edit is deleted, nothing is published,
// and the next start finds what Google Play has, with no failure logged.
struct HeldEdit {
    const char* name;
    const char* held;  // the method of the edit's request that Google Play holds
};

class QuitDuringAnEditTest : public QuitDuringWorkTest, public ::testing::WithParamInterface<HeldEdit> {
protected:
    // Adds fr-FR through the frame's Add Locale sheet, without translation, as a user does.
    void addFrench()
    {
        auto* sheet
            = qobject_cast<QDialog*>(testsupport::openedBy([&] { frame().presentSheet(FrameSheet::addLocale); }));
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(testsupport::click(sheet->findChild<QAbstractButton*>(QStringLiteral("autoTranslateSwitch"))));
        QScrollBar* bar = sheet->findChild<QScrollArea*>(QStringLiteral("localeList"))->verticalScrollBar();
        QAbstractButton* tile = nullptr;
        // Tiles are made as the list scrolls near them.
        ASSERT_TRUE(waitUntil([&] {
            for (QAbstractButton* found : sheet->findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
                if (found->accessibleName() == QLatin1String("fr-FR"))
                    tile = found;
            }
            if (!tile)
                bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
            return tile != nullptr;
        }));
        ASSERT_TRUE(testsupport::click(tile));
        auto* primary = sheet->findChild<QPushButton*>(QStringLiteral("primaryButton"));
        ASSERT_TRUE(testsupport::click(primary));
        ASSERT_TRUE(waitUntil([&] {
            return primary->isEnabled() && !sheet->findChildren<QWidget*>(QStringLiteral("reviewCard")).isEmpty();
        }));
        ASSERT_TRUE(testsupport::click(primary));
    }
};

TEST_P(QuitDuringAnEditTest, TheEditIsDeletedAndTheNextStartFindsWhatGooglePlayHas)
{
    const HeldEdit& held = GetParam();
    startOnPlayApp();
    google.answerNth(2, fake::Reply::hangs());  // the first request inside the edit
    const QString name = QString::fromLatin1(held.name);
    if (name == QLatin1String("push")) {
        locale(QStringLiteral("en-US"))->setTitle(QStringLiteral("Tide Tables Pro"));
        frame().startRetryPush();
    } else if (name == QLatin1String("pull")) {
        frame().startRefresh();
    } else {
        ASSERT_NO_FATAL_FAILURE(addFrench());
    }
    ASSERT_TRUE(waitUntil([&] {
        const QList<fake::RecordedRequest> sent = google.apiRequests();
        return sent.size() == 2 && sent.last().method == held.held;
    })) << google.apiRequests().size();

    EXPECT_EQ(quitFrom(QApplication::activeWindow() ? QApplication::activeWindow() : window), 0);
    const QList<fake::RecordedRequest> sent = google.apiRequests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.last().method, "DELETE");
    EXPECT_EQ(sent.last().path, sent[1].path.section(u'/', 0, 6));
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(google.commits(), 0);
    ModelContext& next = restarted();
    AppRecord* app = next.fetchFirst<AppRecord>(field("ascId") == appId);
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->localization(QStringLiteral("fr-FR")));
    const Localization* english = app->localization(QStringLiteral("en-US"));
    ASSERT_TRUE(english);
    EXPECT_EQ(english->baseline(ListingField::title), QStringLiteral("Tide Tables"));
    EXPECT_EQ(english->isDirty(), name == QLatin1String("push"));
    EXPECT_EQ(errorEvents(next), QStringList());
}

INSTANTIATE_TEST_SUITE_P(AtGooglePlay, QuitDuringAnEditTest,
                         ::testing::Values(HeldEdit{"push", "PUT"}, HeldEdit{"addLocale", "PUT"},
                                           HeldEdit{"pull", "GET"}),
                         [](const ::testing::TestParamInfo<HeldEdit>& info) { return std::string(info.param.name); });

// The commit reached Google Play and its answer is on its way when the quit comes: the program waits for it, so the
// next start shows the locale pushed, as Google Play has it, not as a change still to push.
TEST_F(QuitDuringWorkTest, ACommitAlreadySentIsRecordedBeforeTheProgramEnds)
{
    startOnPlayApp();
    google.server().setLatency(1s);
    locale(QStringLiteral("en-US"))->setTitle(QStringLiteral("Tide Tables Pro"));
    frame().startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return google.commits() == 1; }));
    // The windows stay while the work ends, with a pointer that says the program is busy.
    bool busy = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, window,
                     [&] { busy = busy || window->cursor().shape() == Qt::BusyCursor; });
    watch.start(10);
    // And a message that names what the program finishes.
    QTimer listen;
    Said said;
    watchNotices(listen, said);

    EXPECT_EQ(quitFrom(window), 0);
    EXPECT_TRUE(busy);
    const QString shown = said.texts.value(QStringLiteral("mainWindow"));
    EXPECT_TRUE(shown.contains(QStringLiteral("push of com.example.tides to Google Play"))) << shown.toStdString();
    EXPECT_EQ(said.faults, QStringList());
    EXPECT_EQ(google.apiRequests().last().method, "POST");
    ModelContext& next = restarted();
    const Localization* english
        = next.fetchFirst<AppRecord>(field("ascId") == appId)->localization(QStringLiteral("en-US"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->isDirty());
    EXPECT_EQ(english->baseline(ListingField::title), QStringLiteral("Tide Tables Pro"));
    QStringList pushes;
    for (const ActivityEvent* event : next.fetch<ActivityEvent>())
        pushes << event->summary();
    EXPECT_TRUE(pushes.contains(QStringLiteral("Pushed 1 locale to Google Play"))) << pushes.join(u'\n').toStdString();
}

// Google Play answers neither the update nor the delete: the quit gives up on them after its patience.
TEST_F(QuitDuringWorkTest, ADeadNetworkHoldsTheQuitNoLongerThanItsPatience)
{
    startOnPlayApp();
    google.answerNth(2, fake::Reply::hangs());  // the update
    google.answerNth(3, fake::Reply::hangs());  // the delete
    locale(QStringLiteral("en-US"))->setTitle(QStringLiteral("Tide Tables Pro"));
    frame().startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return google.apiRequests().size() == 2; }));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(quitFrom(window), 0);
    EXPECT_LT(clock.elapsed(), (QuitWindDown::kStorePatience + QuitWindDown::kGrace + 5s).count());
    ASSERT_EQ(google.apiRequests().size(), 3);
    EXPECT_EQ(google.apiRequests().last().method, "DELETE");
}

// App Store Connect has taken the first locale's change and its answer is on its way: the program records it before
// it ends, and sends the second locale no more.
TEST_F(QuitDuringWorkTest, AnAppStoreChangeUnderWayIsRecordedAndNoOtherIsSent)
{
    startOnAppStoreApp({QStringLiteral("de-DE"), QStringLiteral("en-US")});
    locale(QStringLiteral("de-DE"))->setTitle(QStringLiteral("Gezeiten"));
    locale(QStringLiteral("en-US"))->setTitle(QStringLiteral("Tides"));
    asc.server().setLatency(1s);
    frame().startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return asc.requests("PATCH").size() == 1; }));

    EXPECT_EQ(quitFrom(window), 0);
    EXPECT_EQ(asc.requests("PATCH").size(), 1);
    ModelContext& next = restarted();
    AppRecord* app = next.fetchFirst<AppRecord>(field("ascId") == appId);
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->localization(QStringLiteral("de-DE"))->isDirty());
    EXPECT_TRUE(app->localization(QStringLiteral("en-US"))->isDirty());
    EXPECT_EQ(errorEvents(next), QStringList());
}

// The program is told to end, every way a user can take while the sheet is up, while "Add a Google Play app" works,
// Google Play holding the read inside an edit: of the edit that proves the account's access, or of the app's first
// pull. The edit is deleted, and the add ends as if never asked for, so the next start lists no such app.
struct HeldAdd {
    const char* name;
    int held;  // the edits-API request Google Play holds
};

void PrintTo(const HeldAdd& held, std::ostream* os)
{
    *os << held.name;
}

class QuitDuringAnAddTest : public QuitDuringWorkTest,
                            public ::testing::WithParamInterface<std::tuple<HeldAdd, waysofending::Way>> {};

TEST_P(QuitDuringAnAddTest, TheAppIsNotAdded)
{
    const auto& [held, way] = GetParam();
    const QString garden = QStringLiteral("com.example.garden.journal");
    google.addApp(garden, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden Journal"))});
    startOnPlayApp();
    quorvix->endOnTerminationSignals();
    google.answerNth(held.held, fake::Reply::hangs());
    auto* sheet = qobject_cast<QDialog*>(
        testsupport::openedBy([&] { emit window->findChild<SidebarView*>()->addPlayAppRequested(); }));
    ASSERT_TRUE(sheet);
    auto* package = sheet->findChild<QLineEdit*>(QStringLiteral("packageNameField"));
    ASSERT_TRUE(package);
    package->setText(garden);
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("addButton"))));
    ASSERT_TRUE(waitUntil([&] { return google.apiRequests().size() == held.held; }));

    waysofending::end(way, *quorvix, window);
    EXPECT_EQ(testsupport::runUntilQuit(), 0);
    ASSERT_EQ(google.apiRequests().size(), held.held + 1);
    EXPECT_EQ(google.apiRequests().last().method, "DELETE");
    EXPECT_EQ(google.openEdits(), 0);
    ModelContext& next = restarted();
    EXPECT_EQ(next.fetchFirst<AppRecord>(field("ascId") == garden), nullptr);
    QStringList logged;
    for (const ActivityEvent* event : next.fetch<ActivityEvent>())
        logged << event->summary();
    EXPECT_EQ(logged, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    AddingAGooglePlayApp, QuitDuringAnAddTest,
    // The check opens an edit, reads it and deletes it (1 to 3); the first pull opens another and reads it (4, 5).
    ::testing::Combine(::testing::Values(HeldAdd{"accessCheck", 2}, HeldAdd{"firstPull", 5}),
                       ::testing::ValuesIn(waysofending::pastASheet())),
    [](const ::testing::TestParamInfo<std::tuple<HeldAdd, waysofending::Way>>& info) {
        return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
    });

// Ctrl+Q while the Previews export writes three panels: the program ends once the export has finished, or, when
// the quit cannot wait, once it has stopped; either way every device folder there is holds all three panels, and
// what the user had in the folder stays.
struct ExportQuit {
    const char* name;
    std::optional<std::chrono::milliseconds> patience;  // none: the program's own
    QStringList devices;  // the device toggles left on (none: every device); all written when the quit waits
};

class QuitDuringAnExportTest : public QuitDuringWorkTest, public ::testing::WithParamInterface<ExportQuit> {};

TEST_P(QuitDuringAnExportTest, TheProgramEndsWithEveryDeviceFolderWhole)
{
    std::unique_ptr<ModelContainer> container = makeModelContainer();
    ModelContext& seed = container->mainContext();
    AppRecord* app = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    addLocale(seed, app, QStringLiteral("en-US"), QStringLiteral("Tide Tables"));
    for (int panel = 0; panel < 3; ++panel) {
        seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel, testsupport::pngBytes(), 40,
                                                  80))
            ->setHeadline(QStringLiteral("Panel %1").arg(panel + 1));
    }
    seed.save();
    startOn(std::move(container));
    if (GetParam().patience)
        quorvix->quitWindDown().limitPatience(*GetParam().patience);
    // A folder whose name is longer than a line of the message that names it.
    QTemporaryDir temporary;
    const QString outPath
        = temporary.filePath(QStringLiteral("app-store-previews-for-the-autumn-release-") + QString(60, u'x'));
    ASSERT_TRUE(QDir().mkpath(outPath));
    const QDir out(outPath);
    ASSERT_TRUE(out.mkpath(QStringLiteral("ipad-13")));
    QFile notes(out.filePath(QStringLiteral("ipad-13/notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("mine");
    notes.close();

    root->nav().setActiveView(AppView::previews);
    PreviewsView* previews = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (previews = window->findChild<PreviewsView*>()) && previews->isVisible(); }));
    auto* open = testsupport::shownChild<QPushButton>(*previews, "openExportSheetButton");
    ASSERT_TRUE(open && waitUntil([&] { return open->isEnabled(); }));
    ASSERT_TRUE(testsupport::click(open));
    ExportSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = previews->findChild<ExportSheet*>()) && sheet->isVisible(); }));
    if (!GetParam().devices.isEmpty()) {
        ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("noDevicesButton"))));
        for (const QString& device : GetParam().devices) {
            auto* toggle = sheet->findChild<QCheckBox*>(device + QStringLiteral("Toggle"));
            ASSERT_TRUE(toggle && testsupport::click(toggle, {}, QPoint(6, toggle->height() / 2)));
        }
    }
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("exportButton"))));
    auto* chooser = testsupport::shownChooser<QFileDialog>(*sheet);
    ASSERT_TRUE(chooser);
    // Answered once it has the keyboard, as a person answers it; the keyboard goes back to the sheet then.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == chooser; }));
    testsupport::chooseFiles(*chooser, {out.path()});
    ASSERT_TRUE(sheet->isExporting());
    // Nothing in the sheet moves for the message over it while the export runs.
    const QPointer<ExportSheet> exporting = sheet;
    QList<QPair<QPointer<QWidget>, QRect>> places;
    for (QWidget* child : sheet->findChildren<QWidget*>())
        places.append({child, child->geometry()});
    QTimer listen;
    Said said;
    watchNotices(listen, said);
    QStringList moved;
    QTimer still;
    QObject::connect(&still, &QTimer::timeout, [&] {
        if (!said.texts.contains(QStringLiteral("exportSheet")) || !exporting || !exporting->isExporting())
            return;
        for (const auto& [child, place] : std::as_const(places)) {
            if (child && child->geometry() != place && !moved.contains(child->objectName()))
                moved << child->objectName();
        }
    });
    still.start(10);

    EXPECT_EQ(quitFrom(sheet), 0);
    const QStringList devices = out.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& device : devices) {
        QStringList files = QDir(out.filePath(device)).entryList(QDir::Files, QDir::Name);
        // The user's folder keeps what was there, with or without the panels; every other was made to hold them.
        const bool users = files.removeOne(QStringLiteral("notes.txt"));
        EXPECT_TRUE(files.size() == 3 || (users && files.isEmpty()))
            << device.toStdString() << ": " << files.join(u',').toStdString();
    }
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("ipad-13/notes.txt"))));
    if (!GetParam().patience) {
        EXPECT_EQ(devices.size(), GetParam().devices.size());
        // The sheet in front says what the program finishes, and so does the main window.
        const QString work = QStringLiteral("Exporting screenshots to %1").arg(QDir::toNativeSeparators(outPath));
        EXPECT_TRUE(said.texts.value(QStringLiteral("exportSheet")).contains(work))
            << said.texts.value(QStringLiteral("exportSheet")).toStdString();
        EXPECT_TRUE(said.texts.value(QStringLiteral("mainWindow")).contains(work))
            << said.texts.value(QStringLiteral("mainWindow")).toStdString();
        EXPECT_EQ(said.faults, QStringList());
        EXPECT_EQ(moved, QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Previews, QuitDuringAnExportTest,
                         ::testing::Values(ExportQuit{"waitsForTheExport", std::nullopt,
                                                      {QStringLiteral("iPhone6_9"), QStringLiteral("iPad13")}},
                                           ExportQuit{"cannotWait", 0ms, {}}),
                         [](const ::testing::TestParamInfo<ExportQuit>& info) { return std::string(info.param.name); });

} // namespace
