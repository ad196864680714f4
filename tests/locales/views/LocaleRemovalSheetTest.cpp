#include "locales/views/LocaleRemovalSheet.h"

#include "locales/LocaleRemoval.h"
#include "model/records/ActivityEvent.h"
#include "sync/PushCheck.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "sync/ServiceTest.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fake::FakeAppStoreConnect;
using testsupport::waitUntil;

class LocaleRemovalSheetTest : public synctest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        asc.installAsOrigin();
        ascAppId = asc.addApp(QStringLiteral("Trail Maps"), QStringLiteral("com.example.trail"));
        const QString appInfoId = asc.addAppInfo(ascAppId);
        const QString versionId = asc.addVersion(ascAppId, QStringLiteral("1.0"));
        asc.addAppInfoLocalization(appInfoId, QStringLiteral("en-US"));
        asc.addVersionLocalization(versionId, QStringLiteral("en-US"));
        app = insertApp(ascAppId, QStringLiteral("com.example.trail"), QStringLiteral("Trail Maps"),
                        Storefront::appStore);
        insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Trail Maps"));
        german = insertLocale(app, QStringLiteral("de-DE"), QStringLiteral("Wanderkarten"),
                              QStringLiteral("karte,wandern"), asc.addVersionLocalization(versionId, "de-DE"),
                              asc.addAppInfoLocalization(appInfoId, "de-DE"));
        ctx().save();
        window.show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        delete sheet.data();
        ServiceTest::TearDown();
    }
    void open()
    {
        auto removal = std::make_shared<LocaleRemoval>(ctx(), *app, *german, ascClient(), [this] { ++completions; });
        sheet = new LocaleRemovalSheet(removal, &window);
        SheetPresenter::of(&window).present(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }
    template <typename T>
    T* child(const char* name) const
    {
        return testsupport::child<T>(*sheet, name);
    }
    void type(const QString& text) { QTest::keyClicks(child<QLineEdit>("confirmationField"), text); }

    FakeAppStoreConnect asc;
    QString ascAppId;
    AppRecord* app = nullptr;
    Localization* german = nullptr;
    QWidget window;
    QPointer<LocaleRemovalSheet> sheet;
    int completions = 0;
};

TEST_F(LocaleRemovalSheetTest, DeleteWaitsForTheCodeAndNeverAnswersReturn)
{
    open();
    auto* remove = child<QPushButton>("deleteButton");
    EXPECT_EQ(remove->text(), QStringLiteral("Delete de-DE"));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(child<QLineEdit>("confirmationField")->placeholderText(), QStringLiteral("de-DE"));
    EXPECT_EQ(child<QLabel>("removalDetailLabel")->text(),
              QStringLiteral("Deletes German (Germany) (de-DE) from App Store Connect — this cannot be undone."));
    type(QStringLiteral("de_DE"));
    EXPECT_FALSE(remove->isEnabled());
    child<QLineEdit>("confirmationField")->clear();
    type(QStringLiteral(" DE-de "));
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(remove->isDefault());
    EXPECT_FALSE(remove->autoDefault());

    QTest::keyClick(child<QLineEdit>("confirmationField"), Qt::Key_Return);
    QTest::keyClick(child<QLineEdit>("confirmationField"), Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_FALSE(german->isDeleted());

    QTest::keyClick(child<QLineEdit>("confirmationField"), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return !sheet; }));
    EXPECT_FALSE(german->isDeleted());
}

TEST_F(LocaleRemovalSheetTest, PreviewShowsDashesTheUnpushedBadgeAndALongDescriptionCut)
{
    german->setSubtitle(QString());
    german->setAppDescription(QString(81, u'a'));
    german->markSynced();
    german->setWhatsNew(QStringLiteral("Neue Karten"));
    open();
    EXPECT_EQ(child<QLabel>("titlePreview")->text(), QStringLiteral("Wanderkarten"));
    EXPECT_EQ(child<QLabel>("subtitlePreview")->text(), QStringLiteral("—"));
    EXPECT_TRUE(child<QWidget>("unpushedBadge")->isVisible());
    EXPECT_EQ(child<QWidget>("unpushedBadge")->toolTip(),
              QStringLiteral("This locale has unpushed edits. Deleting wipes them locally and on App Store Connect."));
    auto* description = child<ClampedLabel>("descriptionPreview");
    EXPECT_EQ(description->fullText(), QString(80, u'a') + QStringLiteral("…"));
    auto* toggle = child<QPushButton>("showFullButton");
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_EQ(toggle->text(), QStringLiteral("Show full"));
    EXPECT_EQ(child<QLabel>("descriptionCountLabel")->text(), QStringLiteral("(81 characters)"));
    ASSERT_TRUE(testsupport::click(toggle));
    EXPECT_EQ(description->fullText(), QString(81, u'a'));
    EXPECT_EQ(description->maxLines(), 0);
    EXPECT_EQ(toggle->text(), QStringLiteral("Collapse"));
    type(QStringLiteral("de-DE"));
    testsupport::shoot(sheet, QStringLiteral("locale-removal.png"));

    // A push that lands while the sheet is open takes the badge away.
    german->markSynced();
    EXPECT_TRUE(waitUntil([this] { return !child<QWidget>("unpushedBadge")->isVisible(); }));
}

// Cancel while App Store Connect takes the first delete: the second is never sent. The first cannot be taken back, so
// the sheet waits for its answer and says plainly, in whole, what was deleted and what is left; the record is half
// removed and the activity log says so, and Close closes.
TEST_F(LocaleRemovalSheetTest, CancelDuringTheRunSendsNothingMoreAndSaysWhatWasDeleted)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  fake::Reply::noContent().after(std::chrono::milliseconds(200)));
    open();
    type(QStringLiteral("de-DE"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("deleteButton")));
    ASSERT_TRUE(sheet->removal().isRunning());
    EXPECT_FALSE(child<QPushButton>("deleteButton")->isEnabled());
    EXPECT_TRUE(child<QWidget>("deletingContent")->isVisible());
    EXPECT_FALSE(child<QLineEdit>("confirmationField")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cancelButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return asc.requests("DELETE").size() == 1; }));

    ASSERT_TRUE(testsupport::click(child<QPushButton>("cancelButton")));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(child<QPushButton>("cancelButton")->text(), QStringLiteral("Stopping…"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->removal().isRunning(); }));
    EXPECT_TRUE(sheet->isVisible());
    auto* notice = child<Banner>("stoppedWorkNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(),
              QStringLiteral("App Store Connect had already deleted the name, subtitle and privacy policy URL of de-DE "
                             "when Cancel came, and its version texts are still there: its removal is not finished, "
                             "and no push sends it. Remove the locale again to finish."));
    auto* said = child<WrapAnywhereLabel>("stoppedWorkText");
    ASSERT_TRUE(said);
    EXPECT_TRUE(waitUntil([&] { return said->height() >= said->heightForWidth(said->width()); }))
        << said->height() << " of " << said->heightForWidth(said->width());
    EXPECT_EQ(asc.requests("DELETE").size(), 1);
    EXPECT_FALSE(german->isDeleted());
    EXPECT_FALSE(german->ascInfoLocalizationId().has_value());
    EXPECT_TRUE(german->ascVersionLocalizationId().has_value());
    EXPECT_TRUE(german->isPartlyRemoved());
    const ActivityEvent* logged = ctx().fetchFirst<ActivityEvent>({});
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->summary(), QStringLiteral("Removed only part of de-DE from Trail Maps"));
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(child<QPushButton>("deleteButton")->isEnabled());

    ASSERT_TRUE(testsupport::click(child<QPushButton>("cancelButton")));
    EXPECT_TRUE(waitUntil([this] { return !sheet; }));
}

TEST_F(LocaleRemovalSheetTest, AFailureStaysOnTheSheetAndARetryFinishesTheJob)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appStoreVersionLocalizations/.*"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try again later.")));
    open();
    type(QStringLiteral("de-DE"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("deleteButton")));
    auto* error = child<ErrorLine>("removalErrorLabel");
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Only half removed: ASC deleted the name, subtitle and "
                                                        "privacy policy URL of de-DE")))
        << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(QStringLiteral("refused the delete of its version texts, so no push sends it "
                                                      "until it is removed whole: HTTP 500: ")));
    // Half removed now: the sheet says its delete finishes the removal.
    EXPECT_TRUE(waitUntil([&] {
        return child<QLabel>("removalDetailLabel")->text().startsWith(QStringLiteral("Finishes the removal of"));
    }));
    EXPECT_TRUE(error->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(child<QLineEdit>("confirmationField")->text(), QStringLiteral("de-DE"));
    EXPECT_TRUE(child<QPushButton>("deleteButton")->isEnabled());
    EXPECT_FALSE(german->isDeleted());
    asc.clearRequests();
    ASSERT_TRUE(testsupport::click(child<QPushButton>("deleteButton")));
    ASSERT_TRUE(waitUntil([this] { return !sheet; }));
    EXPECT_EQ(asc.requests("DELETE").size(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(german->isDeleted());
}

// The delete of the name goes out and its answer never comes: App Store Connect may have removed the locale. The sheet
// says so, once, and offers no second delete; the locale stays, marked as not confirmed and logged, for a pull to
// settle. As the connection drops; as it drops after Cancel; as the sheet is closed while Cancel waits for it.
TEST_F(LocaleRemovalSheetTest, ADeleteWhoseAnswerNeverCameIsSaidAndKeptForAPull)
{
    enum class Then { nothing, cancel, cancelThenEscape };
    struct Lost {
        const char* how;
        Then then;
    };
    const Lost cases[] = {{"dropped", Then::nothing}, {"dropped after Cancel", Then::cancel},
                          {"given up by Escape after Cancel", Then::cancelThenEscape}};
    for (const Lost& c : cases) {
        SCOPED_TRACE(c.how);
        asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                      c.then == Then::cancelThenEscape ? fake::Reply::hangs() : fake::Reply::dropped());
        open();
        const QMetaObject::Connection cancelled = QObject::connect(
            &asc.server(), &fake::FakeHttpServer::requestReceived, sheet, [&](const fake::RecordedRequest& r) {
                if (r.method == "DELETE" && c.then != Then::nothing)
                    child<QPushButton>("cancelButton")->click();
            });
        type(QStringLiteral("de-DE"));
        ASSERT_TRUE(testsupport::click(child<QPushButton>("deleteButton")));
        if (c.then == Then::cancelThenEscape) {
            ASSERT_TRUE(waitUntil([&] { return child<QPushButton>("cancelButton")->text() == "Stopping…"; }));
            QTest::keyClick(sheet, Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !sheet; }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return !sheet->removal().isRunning(); }));
            QStringList saying;
            // Made only once there is something to say.
            const auto* notice = sheet->findChild<Banner*>(QStringLiteral("stoppedWorkNotice"));
            if (notice && notice->isVisible())
                saying << notice->text();
            if (child<ErrorLine>("removalErrorLabel")->isVisible())
                saying << child<ErrorLine>("removalErrorLabel")->text();
            ASSERT_EQ(saying.size(), 1) << saying.join(u'\n').toStdString();
            EXPECT_TRUE(saying[0].startsWith(QStringLiteral("App Store Connect's answer never came, so whether it "
                                                            "removed de-DE is not known yet")))
                << saying[0].toStdString();
            EXPECT_FALSE(child<QPushButton>("deleteButton")->isEnabled());
        }
        QObject::disconnect(cancelled);
        EXPECT_TRUE(waitUntil([&] { return german->awaitsPushCheck(); }));
        EXPECT_FALSE(german->isDeleted());
        EXPECT_EQ(asc.requests("DELETE").size(), 1);
        EXPECT_EQ(completions, 0);
        const ActivityEvent* logged = ctx().fetchFirst<ActivityEvent>({});
        ASSERT_TRUE(logged);
        EXPECT_EQ(logged->summary(), QStringLiteral("Removal of de-DE not confirmed"));
        EXPECT_TRUE(waitUntil([&] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        delete sheet.data();
        ctx().remove(const_cast<ActivityEvent*>(logged));
        german->setUnconfirmedPushAt(std::nullopt);
        german->setPushSentAt(std::nullopt);
        german->setPushSentTexts(std::nullopt);
        ctx().save();
        asc.clearRequests();
    }
}

// A locale App Store Connect holds only half of: the sheet says its removal finishes the one begun, the deleting sends
// the delete of the half still listed and nothing else, and the locale is gone.
TEST_F(LocaleRemovalSheetTest, AHalfRemovedLocaleIsFinishedByDeletingWhatIsLeft)
{
    asc.remove(*german->ascInfoLocalizationId());
    german->setAscInfoLocalizationId(std::nullopt);
    pushcheck::markPartlyRemoved(*german, QDateTime::currentDateTimeUtc());
    ctx().save();
    open();
    EXPECT_EQ(child<QLabel>("removalDetailLabel")->text(),
              QStringLiteral("Finishes the removal of German (Germany) (de-DE): App Store Connect has deleted its name, "
                             "subtitle and privacy policy URL, and this deletes its version texts too — this cannot be "
                             "undone."));
    type(QStringLiteral("de-DE"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("deleteButton")));
    ASSERT_TRUE(waitUntil([this] { return !sheet; }));
    QStringList sent;
    for (const fake::RecordedRequest& r : asc.requests())
        sent << QString::fromLatin1(r.method) + u' ' + r.path.section(u'/', 0, 2);
    EXPECT_EQ(sent, QStringList{QStringLiteral("DELETE /v1/appStoreVersionLocalizations")});
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(completions, 1);
}

// The store cannot take the note of the delete before it goes out: nothing is sent, and the sheet says why.
TEST_F(LocaleRemovalSheetTest, ADeleteThatCannotBeNotedIsNotSentAndTheSheetSaysWhy)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF pushSentTexts ON Localization WHEN "
                        "NEW.pushSentTexts IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    open();
    type(QStringLiteral("de-DE"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("deleteButton")));
    auto* error = child<ErrorLine>("removalErrorLabel");
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_TRUE(error->text().startsWith(
        QStringLiteral("Nothing was sent: the removal of de-DE could not be noted here before it went out: ")))
        << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(QStringLiteral("disk full")));
    EXPECT_TRUE(asc.requests("DELETE").isEmpty());
    EXPECT_FALSE(german->isDeleted());
    exec(QStringLiteral("DROP TRIGGER refuse"));
}

} // namespace
