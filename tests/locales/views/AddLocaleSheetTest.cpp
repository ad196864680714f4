#include "locales/views/AddLocaleSheet.h"

#include "keywords/engine/LocaleCatalog.h"
#include "locales/LocaleCreationFixture.h"
#include "nav/holders/PublishedHolder.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/FakeGoogle.h"
#include "support/FakeItunes.h"
#include "support/NetworkIdle.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "sync/PushCheck.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace localestest;
using addlocale::Step;
using fake::FakeAppStoreConnect;
using fake::FakeGoogle;
using testsupport::waitUntil;

const QString kPackage = QStringLiteral("com.example.atlas");

QString answer(const QString& title)
{
    return json({{"title", title}, {"subtitle", "Sub"}, {"keywords", "k"}, {"description", "About."},
                 {"shortDescription", "Short"}, {"fullDescription", "Full."}, {"videoUrl", ""}});
}

// A sheet on a real store, against the loopback App Store Connect, Google and OpenRouter, with the credentials
// and the key in the secret store as the program reads them.
class AddLocaleSheetTest : public LocaleCreationTest {
protected:
    void SetUp() override
    {
        LocaleCreationTest::SetUp();
        asc.installAsOrigin();
        google.installAsOrigin();
        testsupport::storeAscCredentials();
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        window.show();
    }
    void TearDown() override
    {
        delete sheet.data();
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        LocaleCreationTest::TearDown();
    }

    AppRecord* addAppStoreApp(bool withIds = true)
    {
        const QString id = asc.addApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
        appInfoId = asc.addAppInfo(id);
        versionId = asc.addVersion(id, QStringLiteral("1.0"));
        AppRecord* app
            = insertApp(id, QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"), Storefront::appStore);
        if (withIds) {
            app->setEditableAppInfoId(appInfoId);
            app->setEditableVersionId(versionId);
        }
        Localization* english
            = insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Atlas"), QStringLiteral("maps"),
                           asc.addVersionLocalization(versionId, "en-US"),
                           asc.addAppInfoLocalization(appInfoId, "en-US", {{"name", "Atlas"}}));
        english->setAppDescription(QStringLiteral("Maps for hikers."));
        english->markSynced();
        ctx().save();
        return app;
    }
    AppRecord* addPlayApp()
    {
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas"))});
        AppRecord* app = insertApp(kPackage, kPackage, QStringLiteral("Atlas"), Storefront::playStore, kPackage);
        insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Atlas"))->markSynced();
        ctx().save();
        return app;
    }

    template <typename Sheet>
    void open(AppRecord* app)
    {
        sheet = new Sheet(*app, ctx(), &window);
        QObject::connect(sheet, &QDialog::finished, &window, [this] { closed = true; });
        // Connected after the sheet's own reaction, so it sees what the sheet shows.
        QObject::connect(sheet->findChild<PublishedHolderBase*>(), &PublishedHolderBase::changed, &window, [this] {
            if (!sheet)
                return;
            steps << sheet->state().step;
            auto* progress = child<QLabel>("progressLabel");
            if (progress->isVisibleTo(sheet) && (statuses.isEmpty() || statuses.last() != progress->text()))
                statuses << progress->text();
        });
        sheet->open();
        ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    }
    template <typename T>
    T* child(const char* name) const
    {
        return sheet->findChild<T*>(QString::fromLatin1(name));
    }
    template <typename T>
    T* named(const char* kind, const QString& accessible) const
    {
        for (T* found : sheet->findChildren<T*>(QString::fromLatin1(kind))) {
            if (found->accessibleName() == accessible)
                return found;
        }
        return nullptr;
    }
    // The tile of a code, scrolling the list down to it as a user would: tiles are made as they come near.
    QAbstractButton* tile(const QString& code) const
    {
        QScrollBar* bar = child<QScrollArea>("localeList")->verticalScrollBar();
        QAbstractButton* found = nullptr;
        waitUntil([&] {
            found = named<QAbstractButton>("localeTile", code);
            if (!found)
                bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
            return found != nullptr;
        });
        return found;
    }
    void pick(const QStringList& codes)
    {
        for (const QString& code : codes) {
            QAbstractButton* found = tile(code);
            ASSERT_TRUE(found) << code.toStdString();
            ASSERT_TRUE(testsupport::click(found));
        }
    }
    void click(const char* name)
    {
        auto* button = child<QPushButton>(name);
        ASSERT_TRUE(button && button->isEnabled()) << name;
        ASSERT_TRUE(testsupport::click(button));
    }
    QWidget* card(const QString& code) const { return named<QWidget>("reviewCard", code); }
    QStringList cardCodes() const
    {
        QStringList codes;
        for (QWidget* c : sheet->findChildren<QWidget*>(QStringLiteral("reviewCard")))
            codes << c->accessibleName();
        return codes;
    }
    static QWidget* editor(QWidget* card, int field)
    {
        for (QWidget* e : card->findChildren<QWidget*>(QStringLiteral("fieldEditor"))) {
            if (e->property("field").toInt() == field)
                return e;
        }
        return nullptr;
    }
    QString statusMessage() const { return child<ErrorLine>("statusMessage")->text(); }
    // The sheet of a new app of the store, de-DE created without translation, and the answer to its request (App Store
    // Connect's first, Google Play's commit) lost as the connection drops; Cancel pressed while that request is out
    // when `cancel`. The app, or none when the sheet could not get there.
    AppRecord* createWithLostAnswer(bool play, bool cancel)
    {
        AppRecord* app = play ? addPlayApp() : addAppStoreApp();
        closed = false;
        if (play)
            open<AddPlayLocaleSheet>(app);
        else
            open<AddLocaleSheet>(app);
        if (!testsupport::click(child<QAbstractButton>("autoTranslateSwitch")))
            return nullptr;
        pick({"de-DE"});
        fake::FakeHttpServer& store = play ? google.server() : asc.server();
        QObject::connect(&store, &fake::FakeHttpServer::requestReceived, sheet,
                         [this, play, cancel](const fake::RecordedRequest& request) {
                             if (cancel && request.method == "POST"
                                 && (!play || request.path.endsWith(QLatin1String(":commit"))))
                                 child<QPushButton>("cancelButton")->click();
                         });
        if (play) {
            click("primaryButton");
            if (!waitUntil([&] { return reviewing() && child<QPushButton>("primaryButton")->isEnabled(); }))
                return nullptr;
            google.answerNth(3, fake::Reply::dropped());  // the commit
        } else {
            asc.answerNth(1, "POST", QStringLiteral("^/v1/appInfoLocalizations$"), fake::Reply::dropped());
        }
        click("primaryButton");
        return app;
    }
    bool reviewing() const { return sheet && sheet->state().step == Step::reviewing; }

    FakeAppStoreConnect asc;
    FakeGoogle google;
    QString appInfoId, versionId;
    QWidget window;
    QPointer<LocaleSheet> sheet;
    QList<Step> steps;
    QStringList statuses;
    bool closed = false;
};

TEST_F(AddLocaleSheetTest, PickingFindsByNativeNameAndPacksCountOnlyWhatIsLeft)
{
    AppRecord* app = addAppStoreApp();
    insertLocale(app, QStringLiteral("fr-FR"), QStringLiteral("Atlas"));
    ctx().save();
    open<AddLocaleSheet>(app);
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), "Add locales");
    EXPECT_EQ(child<QLabel>("stepChip")->text(), "Step 1 of 2");
    EXPECT_TRUE(child<QWidget>("alreadyAddedChip")->isVisible());
    EXPECT_EQ(child<QWidget>("alreadyAddedChip")->toolTip(), "en-US, fr-FR");

    auto* euMajor = named<QPushButton>("packButton", QStringLiteral("EU Major"));
    EXPECT_EQ(euMajor->text(), "EU Major\n4 locales");
    ASSERT_TRUE(testsupport::click(euMajor));
    EXPECT_TRUE(euMajor->isChecked());
    EXPECT_EQ(child<QLabel>("selectedCountLabel")->text(), "4 selected");
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Prepare 4 drafts");
    testsupport::shoot(sheet, QStringLiteral("add-locale-picking.png"));
    ASSERT_TRUE(testsupport::click(tile(QStringLiteral("it"))));
    EXPECT_FALSE(euMajor->isChecked());
    ASSERT_TRUE(testsupport::click(euMajor));  // completes the pack again
    ASSERT_TRUE(testsupport::click(euMajor));  // and takes exactly its codes away
    EXPECT_TRUE(sheet->state().selected.isEmpty());
    EXPECT_EQ(child<QLabel>("summaryLabel")->text(), "Pick one or more locales above.");
    EXPECT_FALSE(child<QPushButton>("primaryButton")->isEnabled());

    QTest::keyClicks(child<QLineEdit>("searchField"), QStringLiteral("  deu "));
    EXPECT_EQ(child<QPushButton>("selectShownButton")->text(), "Select shown (1)");
    click("selectShownButton");
    EXPECT_EQ(sheet->state().selected, QSet<QString>{"de-DE"});
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), "Add locale");
    child<QLineEdit>("searchField")->setText(QStringLiteral("fr-"));
    EXPECT_EQ(child<QPushButton>("selectShownButton")->text(), "Select shown (1)");  // fr-FR is on the app
    child<QLineEdit>("searchField")->setText(QStringLiteral("European"));
    auto* none = child<QLabel>("noMatchLabel");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text(), "No locales match 'European'.");
    QTest::keyClick(child<QLineEdit>("searchField"), Qt::Key_Space);
    EXPECT_EQ(child<QLabel>("noMatchLabel")->text(), "No locales match 'European '.");
    EXPECT_FALSE(child<QPushButton>("selectShownButton")->isEnabled());
    click("clearSearchButton");
    EXPECT_EQ(child<QPushButton>("selectShownButton")->text(), "Select all");
    EXPECT_FALSE(child<QLabel>("selectedCountLabel")->isVisible());
    ASSERT_TRUE(testsupport::click(tile(QStringLiteral("fr-CA"))));
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), "Add locales");
    EXPECT_EQ(child<QLabel>("selectedCountLabel")->text(), "2 selected");

    // Too narrow for one row of options, the source and model pickers move under the switch.
    const auto sameRow = [&] {
        QWidget* source = child<QWidget>("sourcePicker");
        QWidget* toggle = child<QWidget>("autoTranslateSwitch");
        return source->mapTo(sheet, QPoint()).y() < toggle->mapTo(sheet, QPoint(0, toggle->height())).y();
    };
    EXPECT_TRUE(sameRow());
    sheet->resize(540, 420);
    ASSERT_TRUE(waitUntil([&] { return !sameRow(); }));
    sheet->resize(760, 640);
    ASSERT_TRUE(waitUntil(sameRow));
}

// At the sheet's least width the market packs wrap onto more rows: every pack, "Southeast Asia" and "Middle East"
// included, is whole inside the sheet, none cut by its edge or hidden past it.
TEST_F(AddLocaleSheetTest, TheMarketPacksWrapAtTheSheetsLeastWidth)
{
    AppRecord* app = addAppStoreApp();
    open<AddLocaleSheet>(app);
    const QList<QPushButton*> packs = sheet->findChildren<QPushButton*>(QStringLiteral("packButton"));
    ASSERT_GE(packs.size(), 2);
    for (const int width : {760, sheet->minimumWidth()}) {
        sheet->resize(width, 640);
        sheet->layout()->activate();
        QCoreApplication::processEvents();
        ASSERT_EQ(sheet->width(), width);
        QStringList cut;
        QSet<int> rows;
        for (QPushButton* pack : packs) {
            // What of the pack shows: its rectangle as far as every widget it stands in lets it be seen.
            QRect visible(QPoint(0, 0), pack->size());
            for (QWidget* w = pack; w != sheet; w = w->parentWidget()) {
                visible = visible.translated(w->pos()).intersected(QRect(QPoint(0, 0), w->parentWidget()->size()));
            }
            if (visible.size() != pack->size() || !pack->isVisible())
                cut << pack->text().section(u'\n', 0, 0);
            rows.insert(pack->mapTo(sheet, QPoint(0, 0)).y());
        }
        EXPECT_TRUE(cut.isEmpty()) << "at " << width << " px: " << cut.join(QStringLiteral(", ")).toStdString();
        if (width == sheet->minimumWidth()) {
            EXPECT_GT(rows.size(), 1);
        }
    }
    testsupport::shoot(sheet, QStringLiteral("add-locale-packs-narrowest.png"));
}

TEST_F(AddLocaleSheetTest, AnAppWithEveryLocaleShowsAllAdded)
{
    AppRecord* app = addAppStoreApp();
    for (const localecatalog::Entry& entry : localecatalog::appStoreEntries()) {
        if (!app->localization(entry.code))
            insertLocale(app, entry.code, QStringLiteral("Atlas"));
    }
    ctx().save();
    open<AddLocaleSheet>(app);
    ASSERT_TRUE(waitUntil([&] {
        QWidget* allAdded = child<QWidget>("allAddedState");
        return allAdded && allAdded->isVisible();
    }));
    EXPECT_TRUE(sheet->findChildren<QWidget*>(QStringLiteral("sectionHeading")).isEmpty());
    EXPECT_FALSE(child<QPushButton>("selectShownButton")->isEnabled());
    for (QPushButton* pack : sheet->findChildren<QPushButton*>(QStringLiteral("packButton"))) {
        EXPECT_FALSE(pack->isEnabled());
        EXPECT_TRUE(pack->text().endsWith(QLatin1String("\nall added"))) << pack->text().toStdString();
    }
    EXPECT_EQ(child<QWidget>("alreadyAddedChip")->findChild<QLabel*>()->text(),
              QStringLiteral("%1 already added").arg(localecatalog::appStoreEntries().size()));
}

TEST_F(AddLocaleSheetTest, PreparingFiveCountsOneToFiveAndOpensTheFailedCards)
{
    AppRecord* app = addAppStoreApp();
    for (const char* code : {"da", "fi", "ja", "ko"})
        answerFor(QString::fromLatin1(code), ChatAnswer(answer(QStringLiteral("Atlas ") + code)));
    openRouter.server().setLatency(std::chrono::milliseconds(30));  // "it" gets no route: a 500
    open<AddLocaleSheet>(app);
    pick({"it", "ko", "da", "ja", "fi"});
    click("primaryButton");
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Preparing…");
    EXPECT_FALSE(child<QPushButton>("primaryButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    EXPECT_EQ(statuses, (QStringList{"Translating Danish — 1 of 5", "Translating Finnish — 2 of 5",
                                     "Translating Italian — 3 of 5", "Translating Japanese — 4 of 5",
                                     "Translating Korean — 5 of 5"}));
    EXPECT_EQ(cardCodes(), (QStringList{"da", "fi", "it", "ja", "ko"}));
    ASSERT_TRUE(card("it")->findChild<SymbolTextLabel*>("failedLabel"));
    EXPECT_EQ(card("it")->findChild<SymbolTextLabel*>("failedLabel")->text(), "Translation failed");
    EXPECT_FALSE(card("it")->findChild<QWidget*>("failureCauseLabel"));
    EXPECT_TRUE(editor(card("it"), 0));          // the failed card is open, with the source's texts
    EXPECT_EQ(static_cast<QLineEdit*>(editor(card("it"), 0))->text(), "Atlas");
    EXPECT_FALSE(editor(card("da"), 0));         // the others are closed
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), "Review drafts");
    EXPECT_EQ(child<QLabel>("stepChip")->text(), "Step 2 of 2");
    EXPECT_EQ(child<QLabel>("readyLabel")->text(), "5 locales ready");
    EXPECT_EQ(child<QPushButton>("retryButton")->text(), "Retry 1 failed");
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Create 5 locales");
    testsupport::shoot(sheet, QStringLiteral("add-locale-review-failed.png"));

    // A retry counts its own batch of one; while it runs nothing can be edited, dropped or sent.
    answerFor(QStringLiteral("it"), ChatAnswer(answer(QStringLiteral("Atlas it"))));
    statuses.clear();
    click("retryButton");
    EXPECT_FALSE(editor(card("it"), 0)->isEnabled());
    EXPECT_FALSE(card("da")->findChild<QPushButton*>("dropButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("backButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Creating…");
    ASSERT_TRUE(waitUntil([&] { return sheet->state().reviewErrors.isEmpty(); }));
    EXPECT_EQ(statuses, QStringList{"Translating to Italian with AI…"});
    EXPECT_FALSE(child<QPushButton>("retryButton")->isVisible());
    // Translated now, its card closes like the others and shows the new draft.
    EXPECT_FALSE(editor(card("it"), 0));
    EXPECT_EQ(card("it")->findChild<QLabel*>("summaryValue")->text(), "Atlas it");
}

TEST_F(AddLocaleSheetTest, WithoutAutoTranslateTheLocalesAreCreatedAtOnce)
{
    AppRecord* app = addAppStoreApp();
    open<AddLocaleSheet>(app);
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
    EXPECT_EQ(child<QLabel>("stepChip")->text(), "Step 1 of 1");
    pick({"ja", "ko"});
    EXPECT_EQ(child<QLabel>("summaryLabel")->text(), "Creating 2 empty locales — you can fill content in after.");
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_FALSE(steps.contains(Step::reviewing));
    EXPECT_TRUE(openRouter.chats().isEmpty());
    for (const char* code : {"ja", "ko"}) {
        const Localization* loc = app->localization(QString::fromLatin1(code));
        ASSERT_TRUE(loc) << code;
        EXPECT_EQ(loc->title(), "Atlas");
        EXPECT_TRUE(loc->subtitle().isEmpty());
        EXPECT_FALSE(loc->isDirty());
    }
}

// Cancel once a locale's first request has gone out: nothing more is sent, and since App Store Connect keeps what it
// had taken, the sheet waits for its answer and says so rather than closing as if nothing had happened, and the log
// tells it; a second Cancel closes it.
TEST_F(AddLocaleSheetTest, CancelDuringACreationSendsNothingMoreAndSaysWhatTheStoreHas)
{
    AppRecord* app = addAppStoreApp();
    open<AddLocaleSheet>(app);
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
    pick({"ja", "ko"});
    asc.server().setLatency(std::chrono::milliseconds(300));
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return asc.requests("POST").size() == 1; }));
    click("cancelButton");
    EXPECT_FALSE(closed);
    EXPECT_EQ(child<QPushButton>("cancelButton")->text(), "Stopping…");
    EXPECT_FALSE(child<QPushButton>("cancelButton")->isEnabled());
    auto* notice = child<QWidget>("stoppedWorkNotice");
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("cancelButton")->isEnabled(); }));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(child<QPushButton>("cancelButton")->text(), "Close");
    EXPECT_FALSE(child<QPushButton>("primaryButton")->isEnabled());
    EXPECT_EQ(asc.requests("POST").size(), 1);  // neither ja's version texts nor ko
    EXPECT_EQ(app->localization(QStringLiteral("ja")), nullptr);
    EXPECT_EQ(app->localization(QStringLiteral("ko")), nullptr);
    // What App Store Connect made of ja after Cancel is logged, as any answer is.
    const QStringList logged = eventLines(QStringLiteral("localeCreate"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Added only part of ja to Atlas | App Store Connect already holds "
                                                    "the name of ja")))
        << logged[0].toStdString();
    click("cancelButton");
    EXPECT_TRUE(closed);
}

// The answer to a change already sent never comes. Cancel waits for it and says so, and how to stop waiting; Escape
// then means the person will not wait: the sheet closes at once, the request is given up and nothing more is sent,
// and the locale is kept as not known (logged, not offered again) for the pull that tells. In either store.
TEST_F(AddLocaleSheetTest, EscapeWhileCancelWaitsForAnAnswerClosesAndKeepsTheLocaleAsNotKnown)
{
    for (const bool play : {false, true}) {
        SCOPED_TRACE(play ? "Google Play" : "App Store");
        AppRecord* app = play ? addPlayApp() : addAppStoreApp();
        closed = false;
        if (play)
            open<AddPlayLocaleSheet>(app);
        else
            open<AddLocaleSheet>(app);
        ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
        pick({"de-DE"});
        click("primaryButton");
        if (play) {
            ASSERT_TRUE(waitUntil([&] { return reviewing() && child<QPushButton>("primaryButton")->isEnabled(); }));
            google.answerNth(3, fake::Reply::hangs());  // the commit
            click("primaryButton");
        } else {
            asc.answerNth(1, "POST", QStringLiteral("^/v1/appInfoLocalizations$"), fake::Reply::hangs());
        }
        fake::FakeHttpServer& store = play ? google.server() : asc.server();
        ASSERT_TRUE(waitUntil([&] {
            return !store.requests().isEmpty() && store.requests().last().method == "POST"
                && (!play || store.requests().last().path.endsWith(QLatin1String(":commit")));
        }));
        const qsizetype sent = store.requestCount();

        click("cancelButton");
        EXPECT_FALSE(closed);
        auto* notice = child<Banner>("stoppedWorkNotice");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->text().contains(QStringLiteral("Close the sheet to stop waiting")))
            << notice->text().toStdString();
        testsupport::shoot(sheet, play ? QStringLiteral("add-play-locale-stopping.png")
                                       : QStringLiteral("add-locale-stopping.png"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_TRUE(closed);

        const Localization* german = app->localization(QStringLiteral("de-DE"));
        EXPECT_TRUE(testsupport::waitFor("the locale kept as not known",
                                         [&] { return german && german->awaitsPushCheck(); },
                                         [&] { return eventLines(QStringLiteral("localeCreate")).join(u'\n'); }));
        EXPECT_TRUE(waitUntil([&] { return store.abandoned().size() == 1; }));
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        // Nothing more, but for Google Play the delete of the edit whose commit was given up, in the background.
        EXPECT_EQ(store.requestCount(), sent + (play ? 1 : 0));
        if (play) {
            EXPECT_EQ(store.requests().last().method, "DELETE");
            EXPECT_EQ(google.openEdits(), 0);
        }
        EXPECT_EQ(eventLines(QStringLiteral("localeCreate")).value(0).section(QStringLiteral(" | "), 0, 0),
                  QStringLiteral("Creation of de-DE not confirmed"));
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>())
            ctx().remove(e);
        ctx().save();
        delete sheet.data();
    }
}

// Cancel while a creation's request is out, and its answer is lost: the sheet stays and its notice says what became of
// it, once; the status line under the review does not say it again. In either store.
TEST_F(AddLocaleSheetTest, AnAnswerLostAfterCancelIsToldOnce)
{
    for (const bool play : {false, true}) {
        SCOPED_TRACE(play ? "Google Play" : "App Store");
        // Cancel comes while the request is out; then the connection drops without an answer.
        AppRecord* app = createWithLostAnswer(play, true);
        ASSERT_TRUE(app);
        ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("cancelButton")->text() == "Close"; }));
        EXPECT_FALSE(closed);
        auto* notice = child<Banner>("stoppedWorkNotice");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().startsWith(QStringLiteral("de-DE: "))) << notice->text().toStdString();
        EXPECT_TRUE(notice->text().contains(QStringLiteral("is not known yet"))) << notice->text().toStdString();
        QStringList saying;
        for (const QWidget* shown : sheet->findChildren<QWidget*>()) {
            const auto* line = qobject_cast<const ErrorLine*>(shown);
            if (line && line->isVisibleTo(sheet) && line->text().contains(QStringLiteral("is not known yet")))
                saying << line->objectName();
        }
        EXPECT_EQ(saying, QStringList());
        EXPECT_TRUE(app->localization(QStringLiteral("de-DE"))->awaitsPushCheck());
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        EXPECT_EQ(google.openEdits(), 0);
        click("cancelButton");
        EXPECT_TRUE(closed);
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>())
            ctx().remove(e);
        ctx().save();
        delete sheet.data();
    }
}

// A creation whose answer never came says so while the sheet is open, and follows the pull that settles it: once that
// pull has told what the store made of it, the sheet says that, not that it is not known. In either store, in the
// status under the review and, after Cancel, in the notice that says what became of the run.
TEST_F(AddLocaleSheetTest, ALocaleNotKnownFollowsThePullThatSettlesIt)
{
    for (const bool play : {false, true}) {
        for (const bool cancelled : {false, true}) {
            SCOPED_TRACE(std::string(play ? "Google Play" : "App Store") + (cancelled ? ", cancelled" : ""));
            for (AppRecord* old : ctx().fetch<AppRecord>())
                ctx().remove(old);
            ctx().save();
            AppRecord* app = createWithLostAnswer(play, cancelled);
            ASSERT_TRUE(app);
            const auto told = [&] {
                const auto* notice = child<Banner>("stoppedWorkNotice");
                return cancelled ? (notice && notice->isVisible() ? notice->text() : QString())
                                 : (child<QWidget>("statusMessage")->isVisible() ? statusMessage() : QString());
            };
            ASSERT_TRUE(testsupport::waitFor("the sheet to say the creation is not known",
                                             [&] { return told().contains(QStringLiteral("is not known yet")); },
                                             told));
            Localization* german = app->localization(QStringLiteral("de-DE"));
            ASSERT_TRUE(german && german->awaitsPushCheck());
            EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));

            // The pull once the store has had its time: it did not make the locale.
            const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(
                -std::chrono::duration_cast<std::chrono::seconds>(pushcheck::kSettleAfter).count() - 1);
            german->setPushSentAt(at);
            german->setUnconfirmedPushAt(at);
            const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
            const auto playSync = std::make_shared<PlaySyncService>(ctx(), playClient());
            run(pushcheck::check(app, sync, playSync));
            ASSERT_FALSE(german->awaitsPushCheck());
            const QString storeName = play ? QStringLiteral("Google Play") : QStringLiteral("App Store Connect");
            EXPECT_TRUE(testsupport::waitFor(
                "the sheet to follow the pull",
                [&] {
                    return told() == QStringLiteral("de-DE: The pull that checked has settled it: the texts %1 does "
                                                    "not hold are left to push.")
                                         .arg(storeName);
                },
                told));
            // The pull's edit is deleted behind it, on the test's own network: gone before the next case counts the
            // store's requests.
            EXPECT_TRUE(waitUntil([&] {
                return testsupport::sharedNetworkIdle() && network.findChildren<QNetworkReply*>().isEmpty()
                    && google.openEdits() == 0;
            }));
            delete sheet.data();
        }
    }
}

// A Google Play commit the store refuses names the languages and the store in its message.
TEST_F(AddLocaleSheetTest, ARefusedGooglePlayCommitNamesTheLanguagesAndTheStore)
{
    AppRecord* app = addPlayApp();
    open<AddPlayLocaleSheet>(app);
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
    pick({"de-DE", "fr-FR"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing() && child<QPushButton>("primaryButton")->isEnabled(); }));
    google.answerNth(4, fake::Reply::json(500, QByteArrayLiteral("{\"error\":{\"code\":500,\"message\":\"Backend "
                                                                 "Error\",\"status\":\"INTERNAL\"}}")));
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>("statusMessage")->isVisible(); }));
    EXPECT_TRUE(statusMessage().startsWith(QStringLiteral("Couldn't add de-DE, fr-FR to Google Play: ")))
        << statusMessage().toStdString();
    EXPECT_TRUE(statusMessage().contains(QStringLiteral("500"))) << statusMessage().toStdString();
    EXPECT_FALSE(app->localization(QStringLiteral("de-DE")));
}

// Cancel while the model translates ends the translation at once, in either store: the request under way is
// aborted (its connection closes) and nothing is created, in the store or here.
TEST_F(AddLocaleSheetTest, CancelWhileTranslatingAbortsTheRequestAndCreatesNothing)
{
    for (const bool play : {false, true}) {
        SCOPED_TRACE(play ? "Google Play" : "App Store");
        AppRecord* app = play ? addPlayApp() : addAppStoreApp();
        const qsizetype storeRequests = play ? google.apiRequests().size() : asc.requests("POST").size();
        const qsizetype chats = openRouter.chats().size();
        const qsizetype abandoned = openRouter.server().abandoned().size();
        closed = false;
        if (play)
            open<AddPlayLocaleSheet>(app);
        else
            open<AddLocaleSheet>(app);
        pick({"de-DE"});
        openRouter.server().script(fake::Reply::hangs());
        click("primaryButton");
        ASSERT_TRUE(waitUntil([&] { return openRouter.chats().size() == chats + 1; }));
        click("cancelButton");
        EXPECT_TRUE(closed);
        EXPECT_TRUE(testsupport::waitFor(
            "the request's connection to close",
            [&] { return openRouter.server().abandoned().size() == abandoned + 1; },
            [&] { return QStringLiteral("%1 abandoned").arg(openRouter.server().abandoned().size() - abandoned); }));
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        EXPECT_EQ(openRouter.chats().size(), chats + 1);
        EXPECT_EQ(play ? google.apiRequests().size() : asc.requests("POST").size(), storeRequests);
        EXPECT_EQ(app->localization(QStringLiteral("de-DE")), nullptr);
        delete sheet.data();
    }
}

TEST_F(AddLocaleSheetTest, APartlyFailedCreateReturnsWithThatCardAndTheCreatedCodesAreNotSentAgain)
{
    AppRecord* app = addAppStoreApp();
    for (const char* code : {"da", "fi", "ja"})
        answerFor(QString::fromLatin1(code), ChatAnswer(answer(QStringLiteral("Atlas ") + code)));
    open<AddLocaleSheet>(app);
    pick({"da", "fi", "ja"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    // fi's app-info localization is refused (da is created first, in code order).
    asc.answerNth(2, "POST", QStringLiteral("/v1/appInfoLocalizations"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try later.")));
    ASSERT_TRUE(testsupport::click(card("fi")->findChild<QPushButton*>("toggleButton")));
    auto* title = static_cast<QLineEdit*>(editor(card("fi"), 0));
    title->clear();
    QTest::keyClicks(title, QStringLiteral("Atlas Suomi"));
    asc.clearRequests();
    click("primaryButton");
    EXPECT_FALSE(editor(card("fi"), 0)->isEnabled());  // what Create took is what it sends
    ASSERT_TRUE(waitUntil([&] { return cardCodes() == QStringList{"fi"} && !sheet->state().reviewErrors.isEmpty(); }));
    EXPECT_TRUE(app->localization(QStringLiteral("da")) && app->localization(QStringLiteral("ja")));
    // The card says the creation failed, why, and that Create is the way to try again.
    auto* mark = card("fi")->findChild<SymbolTextLabel*>("failedLabel");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->text(), "Couldn't create");
    auto* cause = card("fi")->findChild<ErrorLine*>("failureCauseLabel");
    ASSERT_TRUE(cause);
    EXPECT_TRUE(waitUntil([&] { return cause->isVisible(); }));
    EXPECT_EQ(cause->text(), sheet->state().reviewErrors.value(QStringLiteral("fi")));
    EXPECT_TRUE(cause->text().contains(QStringLiteral("Oops"))) << cause->text().toStdString();
    EXPECT_EQ(card("fi")->findChild<QLabel*>("creationRetryLabel")->text(),
              "Create tries this locale again with the draft below.");
    testsupport::shoot(sheet, QStringLiteral("add-locale-review-create-failed.png"));
    EXPECT_EQ(static_cast<QLineEdit*>(editor(card("fi"), 0))->text(), "Atlas Suomi");
    // Its failure was in the creation: nothing to translate again, the reviewed draft waits for Create.
    EXPECT_FALSE(child<QPushButton>("retryButton")->isVisible());
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Create 1 locale");

    // The user edits da meanwhile; back in the picker, the created codes have left the selection.
    app->localization(QStringLiteral("da"))->setTitle(QStringLiteral("Atlas DK (mine)"));
    click("backButton");
    ASSERT_FALSE(reviewing());
    EXPECT_EQ(sheet->state().selected, QSet<QString>{"fi"});
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Prepare 1 draft");
    openRouter.server().clearRequests();
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    EXPECT_EQ(openRouter.chats().size(), 1);  // one chat a target: fi alone
    EXPECT_EQ(cardCodes(), QStringList{"fi"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(app->localization(QStringLiteral("da"))->title(), "Atlas DK (mine)");
    QStringList posted;
    for (const fake::RecordedRequest& r : asc.requests("POST", QStringLiteral("/v1/appInfoLocalizations")))
        posted << QJsonDocument::fromJson(r.body)["data"]["attributes"]["locale"].toString();
    EXPECT_EQ(posted, (QStringList{"da", "fi", "ja", "fi"}));
}

TEST_F(AddLocaleSheetTest, BackAsksOnlyWhenADraftWasEdited)
{
    AppRecord* app = addAppStoreApp();
    answerFor(QStringLiteral("ja"), ChatAnswer(answer(QStringLiteral("Atlas JA"))));
    open<AddLocaleSheet>(app);
    pick({"ja"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    click("backButton");
    EXPECT_FALSE(reviewing());
    EXPECT_FALSE(sheet->discardConfirmation());
    EXPECT_EQ(sheet->state().selected, QSet<QString>{"ja"});

    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    click("toggleButton");
    QTest::keyClicks(static_cast<QLineEdit*>(editor(card("ja"), 0)), QStringLiteral("!"));
    click("backButton");
    ASSERT_TRUE(sheet->discardConfirmation());
    EXPECT_EQ(sheet->discardConfirmation()->text(), "Discard your edits?");
    QTest::keyClick(sheet->discardConfirmation(), Qt::Key_Escape);  // Keep editing
    ASSERT_TRUE(waitUntil([&] { return !sheet->discardConfirmation(); }));
    EXPECT_TRUE(reviewing());
    EXPECT_EQ(sheet->state().reviewDrafts.value("ja").value(0), "Atlas JA!");
    click("backButton");
    ASSERT_TRUE(sheet->discardConfirmation());
    ASSERT_TRUE(testsupport::click(sheet->discardConfirmation()->findChild<QPushButton*>("discardEditsButton")));
    EXPECT_FALSE(reviewing());
    EXPECT_TRUE(sheet->state().reviewDrafts.isEmpty());
    EXPECT_EQ(sheet->state().selected, QSet<QString>{"ja"});
}

TEST_F(AddLocaleSheetTest, MissingEditableIdsOfferSyncNow)
{
    AppRecord* app = addAppStoreApp(false);
    fake::FakeItunes itunes;  // the pull looks up app icons
    qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
    open<AddLocaleSheet>(app);
    pick({"ja"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>("syncNowButton")->isVisible(); }));
    EXPECT_EQ(statusMessage(), "Missing ASC ids — sync this app once more so we have an editable appInfo and version "
                               "to attach to.");
    EXPECT_FALSE(reviewing());
    EXPECT_TRUE(child<QPushButton>("primaryButton")->isEnabled());
    asc.server().setLatency(std::chrono::milliseconds(20));
    click("syncNowButton");
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("syncNowButton")->text() == "Syncing…"; }));
    EXPECT_FALSE(child<QPushButton>("syncNowButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("syncNowButton")->text() == "Sync now"; }));
    EXPECT_TRUE(child<QWidget>("syncNowButton")->isVisible());  // the error stays until the next run
    EXPECT_TRUE(app->editableAppInfoId().has_value());
    qunsetenv("QUORVIX_ITUNES_ORIGIN");
}

TEST_F(AddLocaleSheetTest, ALocaleTheStoreAlreadyHasIsAdoptedAsOneRow)
{
    AppRecord* app = addAppStoreApp();
    asc.addAppInfoLocalization(appInfoId, QStringLiteral("fr-FR"), {{"name", "Atlas FR"}});
    asc.addVersionLocalization(versionId, QStringLiteral("fr-FR"), {{"keywords", "carte"}});
    open<AddLocaleSheet>(app);
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
    pick({"fr-FR"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    int rows = 0;
    for (const Localization* loc : app->localizations())
        rows += loc->locale() == QLatin1String("fr-FR");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(app->localization(QStringLiteral("fr-FR"))->title(), "Atlas FR");
    EXPECT_EQ(app->localization(QStringLiteral("fr-FR"))->keywords(), "carte");
}

TEST_F(AddLocaleSheetTest, GooglePlayCreatesEveryListingInOneEdit)
{
    AppRecord* app = addPlayApp();
    open<AddPlayLocaleSheet>(app);
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), "Add Play locales");
    EXPECT_FALSE(named<QPushButton>("packButton", QStringLiteral("EU Major")));
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
    pick({"de-DE", "fr-FR"});
    EXPECT_EQ(child<QLabel>("summaryLabel")->text(), "Creating 2 empty Play locales — you can fill content after.");
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), "Review Play listings");
    // The video address is empty: no row while closed, an editor once open.
    auto videoRows = [&](const QString& code) {
        int n = 0;
        for (QWidget* w : card(code)->findChildren<QWidget*>(QStringLiteral("summaryValue")))
            n += w->property("field").toInt() == 3;
        return n;
    };
    EXPECT_EQ(videoRows("de-DE"), 0);
    ASSERT_TRUE(testsupport::click(card("de-DE")->findChild<QPushButton*>("toggleButton")));
    ASSERT_TRUE(editor(card("de-DE"), 3));
    QTest::keyClicks(static_cast<QPlainTextEdit*>(editor(card("de-DE"), 1)), QStringLiteral("Karten"));
    testsupport::shoot(sheet, QStringLiteral("add-play-locale-review.png"));

    // A refused listing stores nothing and keeps every draft for another try.
    google.answerNth(2, fake::Reply(400));  // the first listing's update
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>("statusMessage")->isVisible(); }));
    EXPECT_FALSE(statusMessage().isEmpty());
    EXPECT_TRUE(reviewing());
    EXPECT_EQ(cardCodes(), (QStringList{"de-DE", "fr-FR"}));
    EXPECT_EQ(sheet->state().reviewDrafts.value("de-DE").value(1), "Karten");
    EXPECT_FALSE(app->localization(QStringLiteral("de-DE")));
    EXPECT_EQ(google.publishedListings(kPackage).size(), 1);

    const qsizetype before = google.apiRequests().size();
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    int edits = 0;
    const QList<fake::RecordedRequest> requests = google.apiRequests();
    for (qsizetype i = before; i < requests.size(); ++i)
        edits += requests[i].method == "POST" && requests[i].path.endsWith(QLatin1String("/edits"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(google.publishedListings(kPackage).size(), 3);
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->shortDescription(), "Karten");
    EXPECT_EQ(app->localization(QStringLiteral("fr-FR"))->title(), "Atlas");
}

// A field of nothing but spaces and characters that draw nothing is empty in the review and at the store: its
// counter counts nothing, its closed row reads "—", a draft of only such texts is not ready, and the one edit sends
// it as the empty text it reads as.
TEST_F(AddLocaleSheetTest, AFieldOfOnlyInvisibleCharactersIsEmptyInTheReviewAndAtTheStore)
{
    AppRecord* app = addPlayApp();
    for (const char* code : {"de-DE", "fr-FR"})
        answerFor(QString::fromLatin1(code), ChatAnswer(answer(QStringLiteral("Atlas ") + code)));
    open<AddPlayLocaleSheet>(app);
    pick({"de-DE", "fr-FR"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    EXPECT_EQ(child<QLabel>("readyLabel")->text(), "2 locales ready");

    const auto counter = [&](const QString& code, int field) {
        for (CharacterCounter* c : card(code)->findChildren<CharacterCounter*>(QStringLiteral("fieldCounter"))) {
            if (c->property("field").toInt() == field)
                return c->look().text;
        }
        return QString();
    };
    // Such characters come in pasted: select the field's text and paste over it.
    const auto retype = [&](const QString& code, int field, const QString& pasted) {
        QWidget* edit = editor(card(code), field);
        ASSERT_TRUE(edit);
        edit->setFocus();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    };
    ASSERT_TRUE(testsupport::click(card("de-DE")->findChild<QPushButton*>("toggleButton")));
    retype("de-DE", 1, QStringLiteral("\u200B \u200B"));
    retype("de-DE", 2, QStringLiteral("   \u00AD "));
    EXPECT_EQ(sheet->state().reviewDrafts.value("de-DE").value(1), QStringLiteral("\u200B \u200B"));
    EXPECT_EQ(counter("de-DE", 1), "0/80");
    EXPECT_EQ(counter("de-DE", 2), "0/4000");
    // Every text of the French draft blank, its title too: nothing to make a listing of.
    ASSERT_TRUE(testsupport::click(card("fr-FR")->findChild<QPushButton*>("toggleButton")));
    retype("fr-FR", 0, QStringLiteral(" \u2060"));
    retype("fr-FR", 1, QStringLiteral("\uFEFF"));
    retype("fr-FR", 2, QStringLiteral("\n\u200B\n"));
    EXPECT_EQ(counter("fr-FR", 0), "0/30");
    EXPECT_EQ(child<QLabel>("readyLabel")->text(), "1 locale ready");
    ASSERT_TRUE(testsupport::click(card("de-DE")->findChild<QPushButton*>("toggleButton")));
    QStringList summaries;
    for (QWidget* value : card("de-DE")->findChildren<QWidget*>(QStringLiteral("summaryValue")))
        summaries << static_cast<QLabel*>(value)->text();
    EXPECT_EQ(summaries, (QStringList{"Atlas de-DE", "—", "—"}));
    EXPECT_EQ(counter("de-DE", 1), "0/80");
    EXPECT_EQ(counter("de-DE", 2), "0/4000");

    ASSERT_TRUE(testsupport::click(card("fr-FR")->findChild<QPushButton*>("dropButton")));
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    QList<QJsonObject> puts;
    for (const fake::RecordedRequest& request : google.apiRequests()) {
        if (request.method == "PUT")
            puts << request.json().object();
    }
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0], (QJsonObject{{"language", "de-DE"}, {"title", "Atlas de-DE"}, {"shortDescription", ""},
                                    {"fullDescription", ""}}));
    EXPECT_EQ(google.commits(), 1);
    const Localization* german = app->localization(QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->shortDescription(), QString());
    EXPECT_EQ(german->fullDescription(), QString());
    EXPECT_FALSE(german->isDirty());
}

// A draft the model left blank is not ready: the review's button counts only the ready drafts, is off while there is
// none, and Create sends only those, never a listing of empty texts.
TEST_F(AddLocaleSheetTest, CreateCountsAndSendsOnlyTheReadyDrafts)
{
    AppRecord* app = addPlayApp();
    answerFor(QStringLiteral("de-DE"), ChatAnswer(answer(QStringLiteral("Atlas de-DE"))));
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(json({{"title", " "}, {"shortDescription", ""},
                                                         {"fullDescription", "\t"}, {"videoUrl", ""}})));
    open<AddPlayLocaleSheet>(app);
    pick({"fr-FR"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    EXPECT_EQ(child<QLabel>("readyLabel")->text(), "0 locales ready");
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Create 0 locales");
    EXPECT_FALSE(child<QPushButton>("primaryButton")->isEnabled());

    click("backButton");
    ASSERT_TRUE(waitUntil([&] { return !reviewing(); }));
    pick({"de-DE"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing() && cardCodes().size() == 2; }));
    EXPECT_EQ(child<QLabel>("readyLabel")->text(), "1 locale ready");
    EXPECT_EQ(child<QPushButton>("primaryButton")->text(), "Create 1 locale");
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    QStringList languages;
    for (const fake::RecordedRequest& request : google.apiRequests()) {
        if (request.method == "PUT")
            languages << request.json().object().value("language").toString();
    }
    EXPECT_EQ(languages, QStringList{"de-DE"});
    EXPECT_TRUE(app->localization(QStringLiteral("de-DE")));
    EXPECT_FALSE(app->localization(QStringLiteral("fr-FR")));
}

// The Google Play sheet by keyboard and screen reader: in the review, Return on a card's Edit keeps the focus on that
// card (on its button, now Collapse), Return on a card's Drop hands it to the card that took that one's place, never
// back to the top of the sheet, and with no card left to the review's first control; each field of an open card is named by the field and the locale; Tab follows the
// picking step and the cards as drawn.
TEST_F(AddLocaleSheetTest, ThePlayReviewKeepsTheFocusOnTheCardActedOn)
{
    AppRecord* app = addPlayApp();
    open<AddPlayLocaleSheet>(app);
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>("autoTranslateSwitch")));
    pick({"de-DE", "es-ES", "fr-FR"});
    testsupport::settle();
    // The picking step too: its tiles, made as the list scrolls to them, come to Tab after the options above them.
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
    EXPECT_EQ(testsupport::tabOrderProblems(*sheet), QStringList());
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    testsupport::settle();
    const auto toggleOf = [&](const char* code) {
        return card(QString::fromLatin1(code))->findChild<QPushButton*>("toggleButton");
    };
    const auto pressReturnOn = [&](QWidget* button) {
        button->setFocus();
        ASSERT_EQ(sheet->focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        testsupport::settle();
    };

    ASSERT_NO_FATAL_FAILURE(pressReturnOn(toggleOf("es-ES")));
    ASSERT_TRUE(sheet->state().expandedReview.contains(QStringLiteral("es-ES")));
    EXPECT_EQ(sheet->focusWidget(), toggleOf("es-ES"));
    EXPECT_EQ(toggleOf("es-ES")->text(), "Collapse");
    const QStringList fields{"Title", "Short description", "Description", "Video URL"};
    for (int i = 0; i < fields.size(); ++i) {
        QWidget* field = editor(card(QStringLiteral("es-ES")), i);
        ASSERT_TRUE(field) << i;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                  fields[i] + QStringLiteral(", Spanish (Spain)"));
    }
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
    EXPECT_EQ(testsupport::tabOrderProblems(*sheet), QStringList());

    ASSERT_NO_FATAL_FAILURE(pressReturnOn(toggleOf("es-ES")));
    EXPECT_FALSE(sheet->state().expandedReview.contains(QStringLiteral("es-ES")));
    EXPECT_EQ(sheet->focusWidget(), toggleOf("es-ES"));

    ASSERT_NO_FATAL_FAILURE(pressReturnOn(card(QStringLiteral("es-ES"))->findChild<QPushButton*>("dropButton")));
    ASSERT_EQ(cardCodes(), (QStringList{"de-DE", "fr-FR"}));
    EXPECT_EQ(sheet->focusWidget(), toggleOf("fr-FR"));
    // The last card dropped: the one before it takes the focus.
    ASSERT_NO_FATAL_FAILURE(pressReturnOn(card(QStringLiteral("fr-FR"))->findChild<QPushButton*>("dropButton")));
    ASSERT_EQ(cardCodes(), (QStringList{"de-DE"}));
    EXPECT_EQ(sheet->focusWidget(), toggleOf("de-DE"));
    // No card left: the review's first control takes it, so Tab goes on from the top of the review.
    ASSERT_NO_FATAL_FAILURE(pressReturnOn(card(QStringLiteral("de-DE"))->findChild<QPushButton*>("dropButton")));
    ASSERT_EQ(cardCodes(), QStringList());
    EXPECT_EQ(sheet->focusWidget(), child<QPushButton>("backButton"));
}

// A closed card's description shows its first lines from the top and ends in "…" within its three lines; it used
// to be centred in a box three lines high, so a long preview lost its first line.
TEST_F(AddLocaleSheetTest, AClosedCardsDescriptionStartsAtItsFirstLineAndEndsInAnEllipsis)
{
    AppRecord* app = addAppStoreApp();
    QString description;
    while (description.size() < 600)
        description += QStringLiteral("Offline trail maps with elevation, weather and saved routes. ");
    answerFor(QStringLiteral("ja"), ChatAnswer(json({{"title", "Atlas"}, {"subtitle", "Sub"}, {"keywords", "k"},
                                                     {"description", description}})));
    open<AddLocaleSheet>(app);
    pick({"ja"});
    click("primaryButton");
    ASSERT_TRUE(waitUntil([&] { return reviewing(); }));
    QCoreApplication::processEvents();
    QLabel* preview = nullptr;
    for (QLabel* value : card("ja")->findChildren<QLabel*>("summaryValue")) {
        if (value->property("field").toInt() == 4)
            preview = value;
    }
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->alignment().testFlag(Qt::AlignTop));
    EXPECT_TRUE(description.startsWith(preview->text().left(40)));
    EXPECT_TRUE(preview->text().endsWith(QChar(0x2026)));
    // The card settles once the label has cut its text to the width it was given.
    ASSERT_TRUE(waitUntil([&] { return preview->height() >= preview->heightForWidth(preview->width()); }));
    const int needed = preview->heightForWidth(preview->width());
    EXPECT_LE(needed, 3 * preview->fontMetrics().lineSpacing() + 4);
    testsupport::shoot(sheet, QStringLiteral("add-locale-review-preview.png"));
}

// The tiles share the row between 220 and 300 wide; the groups' tiles are made as the list scrolls to them, and
// the heading of the group under the top edge stays pinned there.
TEST_F(AddLocaleSheetTest, TilesShareTheRowAndTheGroupsComeAsTheListScrolls)
{
    AppRecord* app = addAppStoreApp();
    open<AddLocaleSheet>(app);
    const auto tiles = [&] { return sheet->findChildren<QAbstractButton*>(QStringLiteral("localeTile")); };
    auto* list = child<QScrollArea>("localeList");
    QCoreApplication::processEvents();
    const qsizetype available = localecatalog::availableEntries(*app).size();
    EXPECT_LT(tiles().size(), available);  // the far groups wait

    for (const QSize size : {QSize(560, 640), QSize(1280, 760)}) {
        SCOPED_TRACE(size.width());
        sheet->resize(size);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QList<QAbstractButton*> shown = tiles();
        ASSERT_FALSE(shown.isEmpty());
        QWidget* row = shown.first()->parentWidget();
        const int columns = (row->width() + 8) / (220 + 8);
        QSet<int> xs;
        for (QAbstractButton* tile : shown) {
            EXPECT_GE(tile->width(), 220);
            EXPECT_LE(tile->width(), 300);
            if (tile->parentWidget() == row)
                xs.insert(tile->x());
        }
        EXPECT_EQ(xs.size(), std::min<qsizetype>(columns, row->findChildren<QAbstractButton*>().size()));
        // The row is used to its end unless the tiles have reached their widest.
        if (shown.first()->width() < 300) {
            EXPECT_GE(shown.first()->width() * columns + 8 * (columns - 1), row->width() - columns);
        }
        testsupport::shoot(sheet, QStringLiteral("add-locale-picker-%1.png").arg(size.width()));
    }

    sheet->resize(760, 640);
    QCoreApplication::processEvents();
    QScrollBar* bar = list->verticalScrollBar();
    auto* pinned = list->viewport()->findChild<QLabel*>(QStringLiteral("pinnedHeading"));
    ASSERT_TRUE(pinned);
    EXPECT_FALSE(pinned->isVisible());
    const QList<QLabel*> headings = sheet->findChildren<QLabel*>(QStringLiteral("sectionHeading"));
    ASSERT_GE(headings.size(), 3);
    bar->setValue(headings[1]->y() + headings[1]->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pinned->isVisible());
    EXPECT_EQ(pinned->text(), headings[1]->text());
    EXPECT_EQ(pinned->y(), 0);
    testsupport::shoot(sheet, QStringLiteral("add-locale-picker-pinned.png"));
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(tiles().size(), available);
    QString under;
    for (QLabel* heading : headings) {
        if (heading->y() < bar->value())
            under = heading->text();
    }
    EXPECT_EQ(pinned->text(), under);
}

} // namespace
