// Cancel means nothing happens: every sheet that runs work behind its primary button, cancelled by its cancel button,
// by Escape and by the window manager's close, at each stage of its work (before its request, while a request
// waits, between items, while a resend waits, when the answer never comes). Its work ends as a quit ends work: no
// request that would change a store is sent after the cancel, a Google Play edit it opened is deleted, and the store
// file holds what it held before the work began. Where a change had already gone out and cannot be taken back, the
// sheet stays until its answer is in (or is known never to come) and then says plainly what was done, and the store
// file holds that; a second cancel closes the sheet.
#include "app/SheetWalk.h"
#include "app/sidebar/views/SidebarView.h"
#include "editor/views/LocaleSection.h"
#include "keywords/tools/views/CountryScanSheet.h"
#include "keywords/views/KeywordsView.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "nav/Autosave.h"
#include "nav/FrameSheet.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/Paths.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "previews/views/PreviewsHeader.h"
#include "research/views/DiscoverSection.h"
#include "research/views/ResearchView.h"
#include "support/Click.h"
#include "support/FakeAppStoreConnect.h"
#include "support/NetworkIdle.h"
#include "support/QStringPrinter.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/SheetWork.h"
#include "ui/widgets/Banner.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;

namespace {

using testsupport::openedBy;
using testsupport::settle;
using testsupport::waitUntil;

const QString kNewPackage = QStringLiteral("com.example.tides");

class CancelEverySheetTest;

// What the notice of a stopped run, and the sheet around it, show cut: the notice's text less tall than it wraps to,
// a field or button less tall than it needs. Empty when everything shows whole.
QStringList cutAroundNotice(const QDialog& sheet, const Banner& notice)
{
    QStringList cut;
    for (const QWidget* text : notice.findChildren<const QWidget*>()) {
        const bool isText = qobject_cast<const BannerText*>(text) || qobject_cast<const QTextEdit*>(text);
        if (isText && text->isVisible() && text->height() < text->heightForWidth(text->width()))
            cut << QStringLiteral("the notice shows %1 of the %2 px its text wraps to")
                       .arg(text->height())
                       .arg(text->heightForWidth(text->width()));
    }
    for (const QWidget* control : sheet.findChildren<const QWidget*>()) {
        const bool isControl = qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractButton*>(control);
        if (isControl && control->isVisible() && control->height() < control->minimumSizeHint().height())
            cut << QStringLiteral("%1 is squeezed to %2 px of its %3")
                       .arg(control->objectName())
                       .arg(control->height())
                       .arg(control->minimumSizeHint().height());
    }
    return cut;
}

// One stage of one sheet's work, and what a cancel there leaves.
struct Stage {
    const char* name;
    const char* cancelButton;  // the sheet's own way out
    // Opens the sheet and starts its work, up to the stage; the sheet, or none when it could not be reached.
    std::function<QDialog*(CancelEverySheetTest&)> reach;
    // Empty: the sheet closes at once. Otherwise what the sheet says it had done, in part.
    const char* says = "";
    // What the store holds afterwards, where something other than the sheet's work changed it meanwhile or the work
    // made something that lasts; without it, the store file holds what it held before the work began.
    std::function<void(CancelEverySheetTest&)> holds = {};
    // A change whose answer never came is settled by pulling the app after the cancel: reads, which at Google Play
    // open an edit of their own (and delete it).
    bool settlesByReading = false;
};

// A way a person cancels a sheet.
struct Way {
    const char* name;
    std::function<void(QDialog&, const char* cancelButton)> cancel;
};

void PrintTo(const Stage& stage, std::ostream* os)
{
    *os << stage.name;
}

void PrintTo(const Way& way, std::ostream* os)
{
    *os << way.name;
}

// Every row of every table of the store file, as the file holds it now, sorted.
QStringList storedRows()
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(paths::storeFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("the store could not be opened")};
    }
    QStringList tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const QString& table : std::as_const(tables)) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8().constData(), -1, &select,
                           nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            QStringList values{table};
            for (int column = 0; column < sqlite3_column_count(select); ++column) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, column));
                const QByteArray value(bytes, sqlite3_column_bytes(select, column));
                values << (sqlite3_column_type(select, column) == SQLITE_BLOB ? QString::fromLatin1(value.toHex())
                                                                               : QString::fromUtf8(value));
            }
            rows << values.join(u'|');
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    rows.sort();
    return rows;
}

// The rows only one of the two lists holds, each marked with the side it is on.
QString differences(const QStringList& before, const QStringList& after)
{
    QStringList lines;
    for (const QString& row : before) {
        if (!after.contains(row))
            lines << QStringLiteral("- ") + row.left(200);
    }
    for (const QString& row : after) {
        if (!before.contains(row))
            lines << QStringLiteral("+ ") + row.left(200);
    }
    return lines.join(u'\n');
}

// What went to the stores and the model.
struct Sent {
    qsizetype ascChanges = 0;   // App Store Connect requests other than reads
    qsizetype playChanges = 0;  // Google Play listing updates and commits
    qsizetype playReads = 0;    // Google Play edits opened and listings read
    qsizetype chats = 0;
    qsizetype itunes = 0;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& sent)
{
    return os << "App Store Connect changes " << sent.ascChanges << ", Google Play changes " << sent.playChanges
              << ", Google Play reads " << sent.playReads << ", chats " << sent.chats << ", iTunes requests "
              << sent.itunes;
}

// The program against every fake, with an App Store app (en-US, de-DE, three preview panels, three keywords, a track
// id) and a Google Play app (en-US).
class CancelEverySheetTest : public sheetwalk::SheetProgramTest,
                             public ::testing::WithParamInterface<std::tuple<Stage, Way>> {
public:
    void seedMore(ModelContext& /*seed*/, AppRecord& app) override { app.setItunesTrackId(4242); }

    WorkspaceFrameController& frame() { return window->findChild<WorkspaceFrameView*>()->controller(); }

    Sent sent() const
    {
        Sent now;
        for (const fake::RecordedRequest& request : asc.requests())
            now.ascChanges += request.method != "GET";
        for (const fake::RecordedRequest& request : google.apiRequests()) {
            const bool read = request.method == "GET"
                || (request.method == "POST" && !request.path.endsWith(QLatin1String(":commit")));
            (read ? now.playReads : now.playChanges) += request.method != "DELETE";
        }
        now.chats = openRouter.chats().size();
        now.itunes = itunes.searches().size() + itunes.lookups().size();
        return now;
    }

    QWidget* show(AppView view)
    {
        root->nav().setActiveView(view);
        settle();
        return window;
    }

    QDialog* frameSheet(FrameSheet which)
    {
        return qobject_cast<QDialog*>(openedBy([&] { frame().presentSheet(which); }));
    }

    // The locale sheet's tile of `code`, made as the list scrolls near it, clicked.
    static bool pick(QDialog& sheet, const QString& code)
    {
        QScrollBar* bar = sheet.findChild<QScrollArea*>(QStringLiteral("localeList"))->verticalScrollBar();
        QAbstractButton* tile = nullptr;
        waitUntil([&] {
            for (QAbstractButton* found : sheet.findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
                if (found->accessibleName() == code)
                    tile = found;
            }
            if (!tile)
                bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
            return tile != nullptr;
        });
        return tile && testsupport::click(tile);
    }

    static QPushButton* button(QDialog& sheet, const char* name)
    {
        return testsupport::shownChild<QPushButton>(sheet, name);
    }

    // The add-locale sheet of the app shown, `code` picked to be added without translation, the button pressed.
    QDialog* addWithoutTranslation(const QString& code)
    {
        QDialog* sheet = frameSheet(FrameSheet::addLocale);
        if (!sheet || !testsupport::click(sheet->findChild<QAbstractButton*>(QStringLiteral("autoTranslateSwitch")))
            || !pick(*sheet, code) || !testsupport::click(button(*sheet, "primaryButton")))
            return nullptr;
        return sheet;
    }

    // A pull of the App Store app, under way and held there until the walk releases the answers after the cancel, so
    // that work of the app waits its turn.
    void pullUnderWay()
    {
        asc.server().holdAnswers();
        const qsizetype reads = asc.requests("GET").size();
        frame().startRefresh();
        waitUntil([&] { return asc.requests("GET").size() > reads; });
    }

    // The Create Version sheet with 2.1 typed and Create pressed, after a version on sale (so that App Store Connect
    // takes a new one).
    QDialog* createVersion21()
    {
        asc.setAttributes(*atlas()->editableVersionId(), {{"appStoreState", "READY_FOR_SALE"}});
        QDialog* sheet = frameSheet(FrameSheet::createVersion);
        if (!sheet)
            return nullptr;
        sheet->findChild<QLineEdit*>(QStringLiteral("versionField"))->setText(QStringLiteral("2.1"));
        return testsupport::click(button(*sheet, "createButton")) ? sheet : nullptr;
    }

    // The removal sheet of de-DE, its code typed and Delete pressed.
    QDialog* removeGerman()
    {
        root->nav().setMarketsSelectedLocale(QStringLiteral("de-DE"));
        QWidget* shown = show(AppView::markets);
        LocaleSection* section = nullptr;
        if (!waitUntil([&] {
                section = shown->findChild<LocaleSection*>(QStringLiteral("localeSection_de-DE"));
                return section && section->isVisible();
            }))
            return nullptr;
        auto* sheet = qobject_cast<QDialog*>(openedBy([section] { emit section->removeRequested(); }));
        if (!sheet)
            return nullptr;
        sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField"))->setText(QStringLiteral("de-DE"));
        return testsupport::click(button(*sheet, "deleteButton")) ? sheet : nullptr;
    }

    // The "Add a Google Play app" sheet with a package typed and Add pressed.
    QDialog* addPlayApp()
    {
        google.addApp(kNewPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Tides"))});
        auto* sheet = qobject_cast<QDialog*>(
            openedBy([&] { emit window->findChild<SidebarView*>()->addPlayAppRequested(); }));
        if (!sheet)
            return nullptr;
        sheet->findChild<QLineEdit*>(QStringLiteral("packageNameField"))->setText(kNewPackage);
        return testsupport::click(button(*sheet, "addButton")) ? sheet : nullptr;
    }

    // The Google Play app's add-locale sheet at the review of fr-FR, made without translation.
    QDialog* reviewPlayFrench()
    {
        root->openApp(playApp());
        if (!waitUntil([&] { return frame().app() == playApp(); }))
            return nullptr;
        QDialog* sheet = addWithoutTranslation(QStringLiteral("fr-FR"));
        if (!sheet || !waitUntil([&] { return !sheet->findChildren<QWidget*>(QStringLiteral("reviewCard")).isEmpty()
                                              && button(*sheet, "primaryButton")->isEnabled(); }))
            return nullptr;
        return sheet;
    }

    // A model that keeps every chat waiting, and the sheet's button that starts one pressed.
    QDialog* chatWaits(QDialog* sheet, const char* start)
    {
        if (!sheet)
            return nullptr;
        openRouter.server().script(fake::Reply::hangs());
        const qsizetype chats = openRouter.chats().size();
        if (!testsupport::click(button(*sheet, start)))
            return nullptr;
        return waitUntil([&] { return openRouter.chats().size() > chats; }) ? sheet : nullptr;
    }

    AppRecord* atlas() { return appStoreApp(); }

    // The store's answer to the change the sheet's run sent has come: nothing of it is on its way.
    static bool answered(QDialog& sheet)
    {
        const SheetWork* work = SheetWork::of(&sheet);
        return work && work->stop() && work->stop()->sendingNow().isEmpty();
    }

    // An answer that never comes: the request is taken in, and the connection drops without a word once Cancel has
    // come (the walk releases the answers held back after the cancel).
    static fake::Reply neverAnswered() { return fake::Reply::dropped().heldBack(); }

    // What the stores held back until the cancel comes now.
    void releaseHeldAnswers()
    {
        asc.server().releaseHeld();
        google.server().releaseHeld();
    }

    // "Ask again later" in six seconds, as App Store Connect and Google Play say it.
    static fake::Reply askAgainLater()
    {
        fake::Reply reply = fake::FakeAppStoreConnect::errorReply(
            429, QStringLiteral("RATE_LIMIT_EXCEEDED"), QStringLiteral("The request rate limit has been reached."),
            QStringLiteral("Please wait and try again."));
        reply.withHeader("Retry-After", "6");
        return reply;
    }

    // The summaries of the events of this kind the store holds.
    QStringList logged(ActivityType type)
    {
        QStringList summaries;
        for (const ActivityEvent* event : root->context().fetch<ActivityEvent>()) {
            if (event->typeRaw() == activitytype::rawValue(type))
                summaries << event->summary();
        }
        return summaries;
    }
};

const Stage kStages[] = {
    // Add a Google Play app: the token, the access check's edit, the first pull's edit.
    {"addPlayApp_tokenWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.google.server().holdAnswer({}, QStringLiteral("^/token$"));
         QDialog* sheet = t.addPlayApp();
         return sheet && waitUntil([&] { return !t.google.tokenRequests().isEmpty(); }) ? sheet : nullptr;
     }},
    {"addPlayApp_accessCheckWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.google.answerNth(2, fake::Reply::hangs());  // the read inside the check's edit
         QDialog* sheet = t.addPlayApp();
         return sheet && waitUntil([&] { return t.google.apiRequests().size() == 2; }) ? sheet : nullptr;
     }},
    {"addPlayApp_firstPullWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.google.answerNth(5, fake::Reply::hangs());  // the read inside the first pull's edit
         QDialog* sheet = t.addPlayApp();
         return sheet && waitUntil([&] { return t.google.apiRequests().size() == 5; }) ? sheet : nullptr;
     }},
    // Add locales to the App Store app: the translation, the turn behind a pull, the first request of a locale.
    {"addLocale_translating", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         QDialog* sheet = t.frameSheet(FrameSheet::addLocale);
         return sheet && CancelEverySheetTest::pick(*sheet, QStringLiteral("fr-FR")) ? t.chatWaits(sheet, "primaryButton")
                                                                                  : nullptr;
     }},
    {"addLocale_waitsForAPull", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.pullUnderWay();
         QDialog* sheet = t.addWithoutTranslation(QStringLiteral("fr-FR"));
         return sheet && t.asc.requests("POST").isEmpty() ? sheet : nullptr;
     },
     "",
     // The pull writes what it read; the locale never reaches the store or the app.
     [](CancelEverySheetTest& t) {
         EXPECT_EQ(t.asc.requests("POST").size(), 0);
         EXPECT_EQ(t.atlas()->localization(QStringLiteral("fr-FR")), nullptr);
         EXPECT_EQ(t.logged(ActivityType::localeCreate), QStringList());
     }},
    {"addLocale_firstRequestWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.server().holdAnswer("POST", QStringLiteral(".*"));
         QDialog* sheet = t.addWithoutTranslation(QStringLiteral("fr-FR"));
         return sheet && waitUntil([&] { return t.asc.requests("POST").size() == 1; }) ? sheet : nullptr;
     },
     "App Store Connect already holds the name of fr-FR",
     // The answer that came after Cancel is logged as any is.
     [](CancelEverySheetTest& t) {
         EXPECT_EQ(t.atlas()->localization(QStringLiteral("fr-FR")), nullptr);
         EXPECT_EQ(t.asc.requests("POST", QStringLiteral("^/v1/appStoreVersionLocalizations$")).size(), 0);
         EXPECT_EQ(t.logged(ActivityType::localeCreate), QStringList{"Added only part of fr-FR to Atlas Trails"});
     }},
    // The first creation asked to be sent again later: Cancel during the wait sends it never, and nothing was made.
    {"addLocale_resendWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.answerNth(1, "POST", QStringLiteral("^/v1/appInfoLocalizations$"),
                         CancelEverySheetTest::askAgainLater());
         QDialog* sheet = t.addWithoutTranslation(QStringLiteral("fr-FR"));
         return sheet && waitUntil([&] {
             return t.asc.requests("POST").size() == 1 && CancelEverySheetTest::answered(*sheet);
         }) ? sheet : nullptr;
     }},
    // Add Play locales: an update inside the edit, then its commit.
    {"addPlayLocale_updateWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         QDialog* sheet = t.reviewPlayFrench();
         if (!sheet)
             return nullptr;
         t.google.answerNth(2, fake::Reply::hangs());  // the update of fr-FR
         const qsizetype before = t.google.apiRequests().size();
         return testsupport::click(CancelEverySheetTest::button(*sheet, "primaryButton"))
                        && waitUntil([&] { return t.google.apiRequests().size() == before + 2; })
                    ? sheet
                    : nullptr;
     }},
    {"addPlayLocale_commitWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         QDialog* sheet = t.reviewPlayFrench();
         if (!sheet)
             return nullptr;
         t.google.holdNth(3);  // the commit, published and answered after the cancel
         return testsupport::click(CancelEverySheetTest::button(*sheet, "primaryButton"))
                        && waitUntil([&] { return t.google.commits() == 1; })
                    ? sheet
                    : nullptr;
     },
     "Already published on Google Play when Cancel came, and kept here: fr-FR.",
     [](CancelEverySheetTest& t) {
         const Localization* french = t.playApp()->localization(QStringLiteral("fr-FR"));
         ASSERT_TRUE(french);
         EXPECT_FALSE(french->isDirty());
         EXPECT_EQ(t.logged(ActivityType::localeCreate), QStringList{"Added 1 Google Play locale"});
     }},
    {"addPlayLocale_commitResendWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         QDialog* sheet = t.reviewPlayFrench();
         if (!sheet)
             return nullptr;
         t.google.answerNth(3, CancelEverySheetTest::askAgainLater());  // the commit
         const qsizetype before = t.google.apiRequests().size();
         return testsupport::click(CancelEverySheetTest::button(*sheet, "primaryButton"))
                        && waitUntil([&] {
                               return t.google.apiRequests().size() == before + 3
                                   && CancelEverySheetTest::answered(*sheet);
                           })
                    ? sheet
                    : nullptr;
     }},
    // Create a new App Store version: its one request.
    {"createVersion_requestWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.server().holdAnswer("POST", QStringLiteral("^/v1/appStoreVersions$"));
         QDialog* sheet = t.createVersion21();
         return sheet && waitUntil([&] { return t.asc.requests("POST").size() == 1; }) ? sheet : nullptr;
     },
     "App Store Connect had already created version 2.1",
     [](CancelEverySheetTest& t) {
         EXPECT_EQ(t.asc.versions(t.appId).size(), 2);
         EXPECT_EQ(t.logged(ActivityType::versionCreate), QStringList{"Created version 2.1 on ASC"});
     }},
    // Remove an App Store locale: the turn behind a pull, the first of its two deletes.
    {"removeLocale_waitsForAPull", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.pullUnderWay();
         QDialog* sheet = t.removeGerman();
         return sheet && t.asc.requests("DELETE").isEmpty() ? sheet : nullptr;
     },
     "",
     [](CancelEverySheetTest& t) {
         EXPECT_EQ(t.asc.requests("DELETE").size(), 0);
         const Localization* german = t.atlas()->localization(QStringLiteral("de-DE"));
         ASSERT_TRUE(german);
         EXPECT_TRUE(german->ascInfoLocalizationId().has_value());
         EXPECT_TRUE(german->ascVersionLocalizationId().has_value());
         EXPECT_EQ(t.logged(ActivityType::localeDelete), QStringList());
     }},
    {"removeLocale_firstDeleteWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.server().holdAnswer("DELETE", QStringLiteral(".*"));
         QDialog* sheet = t.removeGerman();
         return sheet && waitUntil([&] { return t.asc.requests("DELETE").size() == 1; }) ? sheet : nullptr;
     },
     "had already deleted the name, subtitle and privacy policy URL of de-DE",
     // Half removed, as the answer that came after Cancel left it, and logged so.
     [](CancelEverySheetTest& t) {
         const Localization* german = t.atlas()->localization(QStringLiteral("de-DE"));
         ASSERT_TRUE(german);
         EXPECT_FALSE(german->ascInfoLocalizationId().has_value());
         EXPECT_TRUE(german->ascVersionLocalizationId().has_value());
         EXPECT_TRUE(german->isPartlyRemoved());
         EXPECT_EQ(t.logged(ActivityType::localeDelete), QStringList{"Removed only part of de-DE from Atlas Trails"});
     }},
    // The model's work: a listing drafted, keywords discovered, preview captions translated.
    {"generateListing_requestWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         QWidget* shown = t.show(AppView::markets);
         auto* open = testsupport::shownButton<QAbstractButton>(*shown, "generateButton");
         return open ? t.chatWaits(qobject_cast<QDialog*>(openedBy([open] { EXPECT_TRUE(testsupport::click(open)); })),
                                   "primaryButton")
                     : nullptr;
     }},
    {"discoverKeywords_requestWaits", "closeButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         prefs().set(pref::ResearchSection, ResearchView::rawValue(ResearchView::Section::discover));
         t.show(AppView::research);
         DiscoverSection* section = nullptr;
         if (!waitUntil([&] { return (section = t.window->findChild<DiscoverSection*>()) && section->isVisible(); }))
             return nullptr;
         return t.chatWaits(qobject_cast<QDialog*>(openedBy([section] { section->openAIDiscovery(); })),
                            "discoverButton");
     }},
    {"translatePanels_requestWaits", "closeButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.show(AppView::previews);
         PreviewsHeader* header = nullptr;
         if (!waitUntil([&] { return (header = t.window->findChild<PreviewsHeader*>()) && header->isVisible(); }))
             return nullptr;
         auto* sheet = qobject_cast<QDialog*>(openedBy([header] { emit header->translateRequested(); }));
         return sheet && testsupport::click(CancelEverySheetTest::button(*sheet, "allButton"))
                    ? t.chatWaits(sheet, "translateButton")
                    : nullptr;
     }},
    // The country scan: a pair's search under way.
    {"countryScan_searchWaits", "closeButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         prefs().set(pref::ResearchSection, ResearchView::rawValue(ResearchView::Section::tracked));
         t.show(AppView::research);
         KeywordsView* keywords = nullptr;
         if (!waitUntil([&] { return (keywords = t.window->findChild<KeywordsView*>()) != nullptr; }))
             return nullptr;
         auto* sheet = qobject_cast<CountryScanSheet*>(openedBy([keywords] { keywords->openCountryScan(); }));
         if (!sheet)
             return nullptr;
         sheet->setScope(countryscan::Scope::allKeywords);
         sheet->setSelectedCountries({QStringLiteral("de")});
         t.itunes.server().script(fake::Reply::hangs());
         return testsupport::click(CancelEverySheetTest::button(*sheet, "cloneAndScanButton"))
                        && waitUntil([&] { return t.itunes.searches().size() == 1; })
                    ? sheet
                    : nullptr;
     }},
    // A retry pending: the store asked for the request again later, and the program waits to send it. Nothing was
    // taken, so the sheet closes at once and nothing is sent again.
    {"addPlayApp_resendWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.google.answerNth(1, CancelEverySheetTest::askAgainLater());  // the access check's edit
         QDialog* sheet = t.addPlayApp();
         return sheet && waitUntil([&] {
             return t.google.apiRequests().size() == 1 && testsupport::sharedNetworkIdle();
         }) ? sheet : nullptr;
     }},
    {"createVersion_resendWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.answerNth(1, "POST", QStringLiteral("^/v1/appStoreVersions$"), CancelEverySheetTest::askAgainLater());
         QDialog* sheet = t.createVersion21();
         return sheet && waitUntil([&] {
             return t.asc.requests("POST").size() == 1 && CancelEverySheetTest::answered(*sheet);
         }) ? sheet : nullptr;
     }},
    {"removeLocale_resendWaits", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.answerNth(1, "DELETE", QStringLiteral(".*"), CancelEverySheetTest::askAgainLater());
         QDialog* sheet = t.removeGerman();
         return sheet && waitUntil([&] {
             return t.asc.requests("DELETE").size() == 1 && CancelEverySheetTest::answered(*sheet);
         }) ? sheet : nullptr;
     }},
    // The answer never comes: the request went out, Cancel came, and then the connection dropped. A change counts as
    // one the store may have taken: the sheet says it is not known, and it is kept marked for a pull to settle.
    {"addPlayApp_answerNeverComes", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.google.answerNth(1, CancelEverySheetTest::neverAnswered());  // the access check's edit
         QDialog* sheet = t.addPlayApp();
         return sheet && waitUntil([&] { return t.google.apiRequests().size() == 1; }) ? sheet : nullptr;
     }},
    {"addLocale_answerNeverComes", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.answerNth(1, "POST", QStringLiteral("^/v1/appInfoLocalizations$"), CancelEverySheetTest::neverAnswered());
         QDialog* sheet = t.addWithoutTranslation(QStringLiteral("fr-FR"));
         return sheet && waitUntil([&] { return t.asc.requests("POST").size() == 1; }) ? sheet : nullptr;
     },
     "is not known yet",
     [](CancelEverySheetTest& t) {
         const Localization* french = t.atlas()->localization(QStringLiteral("fr-FR"));
         ASSERT_TRUE(french);
         EXPECT_TRUE(french->awaitsPushCheck());
         EXPECT_EQ(t.asc.requests("POST").size(), 1);
     }},
    {"addPlayLocale_commitNeverAnswered", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         QDialog* sheet = t.reviewPlayFrench();
         if (!sheet)
             return nullptr;
         t.google.answerNth(3, CancelEverySheetTest::neverAnswered());  // the commit
         const qsizetype before = t.google.apiRequests().size();
         return testsupport::click(CancelEverySheetTest::button(*sheet, "primaryButton"))
                        && waitUntil([&] { return t.google.apiRequests().size() == before + 3; })
                    ? sheet
                    : nullptr;
     },
     "is not known yet",
     [](CancelEverySheetTest& t) {
         const Localization* french = t.playApp()->localization(QStringLiteral("fr-FR"));
         ASSERT_TRUE(french);
         EXPECT_TRUE(french->awaitsPushCheck());
         EXPECT_TRUE(t.logged(ActivityType::localeCreate).contains(QStringLiteral("Creation of fr-FR not confirmed")));
     },
     true},
    {"createVersion_answerNeverComes", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.answerNth(1, "POST", QStringLiteral("^/v1/appStoreVersions$"), CancelEverySheetTest::neverAnswered());
         QDialog* sheet = t.createVersion21();
         return sheet && waitUntil([&] { return t.asc.requests("POST").size() == 1; }) ? sheet : nullptr;
     },
     // The pull that checks comes at once: too soon to say the store will not make it a little later.
     "The last pull did not find the version yet",
     [](CancelEverySheetTest& t) {
         EXPECT_EQ(t.asc.versions(t.appId).size(), 1);
         EXPECT_TRUE(t.atlas()->awaitsVersionCheck());
         EXPECT_EQ(t.logged(ActivityType::versionCreate),
                   (QStringList{"Creation of version 2.1 not confirmed",
                                "App Store Connect had not made version 2.1 yet"}));
     }},
    {"removeLocale_answerNeverComes", "cancelButton",
     [](CancelEverySheetTest& t) -> QDialog* {
         t.asc.answerNth(1, "DELETE", QStringLiteral(".*"), CancelEverySheetTest::neverAnswered());
         QDialog* sheet = t.removeGerman();
         return sheet && waitUntil([&] { return t.asc.requests("DELETE").size() == 1; }) ? sheet : nullptr;
     },
     "App Store Connect's answer never came, so whether it removed de-DE is not known yet",
     [](CancelEverySheetTest& t) {
         const Localization* german = t.atlas()->localization(QStringLiteral("de-DE"));
         ASSERT_TRUE(german);
         EXPECT_TRUE(german->awaitsPushCheck());
         // And, once the pull that checks has read the app, that App Store Connect had not removed it.
         EXPECT_TRUE(t.logged(ActivityType::localeDelete).contains(QStringLiteral("Removal of de-DE not confirmed")));
     }},
};

const Way kWays[] = {
    {"cancelButton",
     [](QDialog& sheet, const char* name) { EXPECT_TRUE(testsupport::click(CancelEverySheetTest::button(sheet, name))); }},
    {"escapeKey", [](QDialog& sheet, const char*) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
    // What the window manager sends when the user closes the window.
    {"windowClose",
     [](QDialog& sheet, const char*) {
         QCloseEvent close;
         QCoreApplication::sendEvent(sheet.windowHandle(), &close);
     }},
};

TEST_P(CancelEverySheetTest, NothingMoreIsSentAndWhatWasNotSavedIsNot)
{
    const auto& [stage, way] = GetParam();
    const QStringList before = storedRows();
    const QPointer<QDialog> sheet = stage.reach(*this);
    ASSERT_TRUE(sheet) << "the stage was not reached";
    const Sent atCancel = sent();
    way.cancel(*sheet, stage.cancelButton);

    if (QString::fromUtf8(stage.says).isEmpty()) {
        EXPECT_TRUE(!sheet || !sheet->isVisible()) << "the sheet stays";
        releaseHeldAnswers();
    } else {
        // A change already gone out: the sheet stays until its answer is in, then says what was done.
        ASSERT_TRUE(sheet && sheet->isVisible());
        Banner* notice = sheet->findChild<Banner*>(QStringLiteral("stoppedWorkNotice"));
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        // While it stops, and once it has said what was done, the notice reads whole and squeezes nothing.
        const auto shownWhole = [&] { return cutAroundNotice(*sheet, *notice).isEmpty(); };
        const auto cut = [&] { return cutAroundNotice(*sheet, *notice).join(QStringLiteral("; ")); };
        EXPECT_TRUE(testsupport::waitFor("the stopping sheet to show its notice whole", shownWhole, cut, 5s));
        releaseHeldAnswers();
        EXPECT_TRUE(testsupport::waitFor(
            "the sheet to say what was done", [&] { return notice->text().contains(QString::fromUtf8(stage.says)); },
            [&] { return notice->text(); }));
        EXPECT_TRUE(testsupport::waitFor("the sheet to show what was done whole", shownWhole, cut, 5s));
        EXPECT_TRUE(sheet->isVisible());
        way.cancel(*sheet, stage.cancelButton);
        EXPECT_TRUE(!sheet || !sheet->isVisible()) << "a second cancel keeps the sheet";
    }

    EXPECT_TRUE(testsupport::waitFor(
        "the work to wind up", [&] { return testsupport::sharedNetworkIdle() && google.openEdits() == 0; },
        [&] { return QStringLiteral("%1 edits open").arg(google.openEdits()); }));
    settle();
    Sent expected = atCancel;
    if (stage.settlesByReading)
        expected.playReads = sent().playReads;
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(google.openEdits(), 0);
    quorvix->autosave().saveNow();
    if (stage.holds)
        stage.holds(*this);
    else
        EXPECT_EQ(differences(before, storedRows()), QString());
}

INSTANTIATE_TEST_SUITE_P(EverySheet, CancelEverySheetTest,
                         ::testing::Combine(::testing::ValuesIn(kStages), ::testing::ValuesIn(kWays)),
                         [](const ::testing::TestParamInfo<std::tuple<Stage, Way>>& info) {
                             return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
                         });

// The program asked to end while a cancelled sheet waits for the answer to a change already sent: the quit waits for
// that answer as it waits for any, and the sheet, with nobody left to tell, does not hold the program.
class QuitWhileACancelledSheetWaitsTest : public CancelEverySheetTest {};

TEST_P(QuitWhileACancelledSheetWaitsTest, TheProgramEnds)
{
    const auto& [stage, way] = GetParam();
    const QPointer<QDialog> sheet = stage.reach(*this);
    ASSERT_TRUE(sheet) << "the stage was not reached";
    way.cancel(*sheet, stage.cancelButton);
    ASSERT_TRUE(sheet && sheet->isVisible());
    // The answers held back come once the quit waits for them.
    EXPECT_EQ(quitFrom(sheet,
                       [this] {
                           if (quorvix->quitWindDown().isRunning())
                               releaseHeldAnswers();
                           return false;
                       }),
              0);
}

std::vector<Stage> stagesThatStay()
{
    std::vector<Stage> staying;
    for (const Stage& stage : kStages) {
        if (!QString::fromUtf8(stage.says).isEmpty())
            staying.push_back(stage);
    }
    return staying;
}

INSTANTIATE_TEST_SUITE_P(SheetsThatStay, QuitWhileACancelledSheetWaitsTest,
                         ::testing::Combine(::testing::ValuesIn(stagesThatStay()), ::testing::Values(kWays[0])),
                         [](const ::testing::TestParamInfo<std::tuple<Stage, Way>>& info) {
                             return std::string(std::get<0>(info.param).name);
                         });

} // namespace
