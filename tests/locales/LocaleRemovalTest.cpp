#include "locales/LocaleRemoval.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "sync/ServiceTest.h"

#include <gtest/gtest.h>

namespace {

using fake::FakeAppStoreConnect;
using testsupport::run;

struct ConfirmationCase {
    const char* typed;
    bool confirms;
};

class ConfirmationRuleTest : public ::testing::TestWithParam<ConfirmationCase> {};

TEST_P(ConfirmationRuleTest, ForgivesCaseAndSpacesAroundOnly)
{
    EXPECT_EQ(localeremoval::confirmationMatches(QString::fromUtf8(GetParam().typed), QStringLiteral("de-DE")),
              GetParam().confirms)
        << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(Typed, ConfirmationRuleTest,
                         ::testing::Values(ConfirmationCase{"de-DE", true}, ConfirmationCase{"DE-de", true},
                                           ConfirmationCase{"de-de", true}, ConfirmationCase{"  de-DE\t", true},
                                           ConfirmationCase{"\u00A0de-DE ", true}, ConfirmationCase{"de_DE", false},
                                           ConfirmationCase{"de-D", false}, ConfirmationCase{"de-DEx", false},
                                           ConfirmationCase{"de-DE\n", false}, ConfirmationCase{"", false},
                                           ConfirmationCase{"de - DE", false}));

struct PreviewCase {
    QString description;
    bool expanded;
    localeremoval::DescriptionPreview expected;
};

TEST(DescriptionPreviewTest, CutsAfterEightyVisibleCharacters)
{
    const QString eighty(80, u'a');
    const QString eightyOne = eighty + u'b';
    QString emoji;
    for (int i = 0; i < 80; ++i)
        emoji += QStringLiteral("😀");
    QString accented;  // "e" and a combining acute: two code units, one character
    for (int i = 0; i < 81; ++i)
        accented += QStringLiteral("e\u0301");
    const QList<PreviewCase> cases{
        {QString(), false, {QStringLiteral("—"), false, 0}},
        {QString(), true, {QStringLiteral("—"), false, 0}},
        {eighty, false, {eighty, false, 80}},
        {eightyOne, false, {eighty + QStringLiteral("…"), true, 81}},
        {eightyOne, true, {eightyOne, true, 81}},
        {emoji, false, {emoji, false, 80}},
        {accented, false, {accented.left(160) + QStringLiteral("…"), true, 81}},
    };
    for (const PreviewCase& c : cases)
        EXPECT_EQ(localeremoval::descriptionPreview(c.description, c.expanded), c.expected)
            << c.description.size() << (c.expanded ? " expanded" : " collapsed");
}

// A German locale of an App Store app, on App Store Connect and in the store.
class LocaleRemovalTest : public synctest::ServiceTest {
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
        infoLocId = asc.addAppInfoLocalization(appInfoId, QStringLiteral("de-DE"));
        versionLocId = asc.addVersionLocalization(versionId, QStringLiteral("de-DE"));
        app = insertApp(ascAppId, QStringLiteral("com.example.trail"), QStringLiteral("Trail Maps"),
                        Storefront::appStore);
        insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Trail Maps"));
        german = insertLocale(app, QStringLiteral("de-DE"), QStringLiteral("Wanderkarten"), QString(), versionLocId,
                              infoLocId);
        ctx().save();
    }

    std::shared_ptr<LocaleRemoval> removal(ASCClient client)
    {
        auto made = std::make_shared<LocaleRemoval>(ctx(), *app, *german, std::move(client), [this] { ++completions; });
        return made;
    }
    std::shared_ptr<LocaleRemoval> removal() { return removal(ascClient()); }

    QStringList deletes() const
    {
        QStringList paths;
        for (const fake::RecordedRequest& r : asc.requests("DELETE"))
            paths << r.path;
        return paths;
    }
    QString infoPath() const { return QStringLiteral("/v1/appInfoLocalizations/") + infoLocId; }
    QString versionPath() const { return QStringLiteral("/v1/appStoreVersionLocalizations/") + versionLocId; }

    FakeAppStoreConnect asc;
    QString ascAppId, infoLocId, versionLocId;
    AppRecord* app = nullptr;
    Localization* german = nullptr;
    int completions = 0;
};

TEST_F(LocaleRemovalTest, BothIdsDeleteAppInfoFirstThenTheVersionAndLogOneWarning)
{
    const auto r = removal();
    run(r->run());
    EXPECT_EQ(deletes(), (QStringList{infoPath(), versionPath()}));
    EXPECT_FALSE(asc.resource(infoLocId));
    EXPECT_FALSE(asc.resource(versionLocId));
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")),
              QStringList{QStringLiteral("Removed de-DE from Trail Maps |  | warning | ") + ascAppId});
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->errorMessage());
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, OnlyTheIdsTheRecordHoldsAreSent)
{
    german->setAscInfoLocalizationId(std::nullopt);
    ctx().save();
    run(removal()->run());
    EXPECT_EQ(deletes(), QStringList{versionPath()});
    EXPECT_TRUE(asc.resource(infoLocId));
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, NoIdsNeedNoCredentialsAndStillRemoveAndLog)
{
    german->setAscInfoLocalizationId(std::nullopt);
    german->setAscVersionLocalizationId(std::nullopt);
    ctx().save();
    run(removal(ASCClient(&network, [] { return std::optional<ASCCredentials>(); }))->run());
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, MissingCredentialsWithAnIdFailAndKeepTheLocale)
{
    const auto r = removal(ASCClient(&network, [] { return std::optional<ASCCredentials>(); }));
    run(r->run());
    EXPECT_EQ(r->errorMessage(),
              QStringLiteral("ASC refused the delete: App Store Connect credentials missing. Add them in Settings."));
    EXPECT_FALSE(german->isDeleted());
    EXPECT_EQ(completions, 0);
}

TEST_F(LocaleRemovalTest, ARefusedAppInfoDeleteSendsNoVersionDeleteAndLogsNothing)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try again later.")));
    const auto r = removal();
    run(r->run());
    EXPECT_EQ(deletes(), QStringList{infoPath()});
    ASSERT_TRUE(r->errorMessage());
    EXPECT_TRUE(r->errorMessage()->startsWith(QStringLiteral("ASC refused the delete: HTTP 500: ")))
        << r->errorMessage()->toStdString();
    EXPECT_FALSE(r->isRunning());
    EXPECT_FALSE(german->isDeleted());
    EXPECT_EQ(german->ascInfoLocalizationId(), infoLocId);
    EXPECT_EQ(german->ascVersionLocalizationId(), versionLocId);
    EXPECT_TRUE(eventLines(QStringLiteral("localeDelete")).isEmpty());
    EXPECT_EQ(completions, 0);
}

TEST_F(LocaleRemovalTest, ARetryAfterAFailedVersionDeleteSendsOnlyTheVersionDelete)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appStoreVersionLocalizations/.*"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try again later.")));
    const auto r = removal();
    german->setSubtitle(QStringLiteral("Karten offline"));
    ctx().save();
    run(r->run());
    ASSERT_TRUE(r->errorMessage());
    EXPECT_TRUE(r->errorMessage()->startsWith(
        QStringLiteral("Only half removed: ASC deleted the name, subtitle and privacy policy URL of de-DE (they stay "
                       "here as changes to push) but refused the delete of its version texts: HTTP 500: ")))
        << r->errorMessage()->toStdString();
    EXPECT_FALSE(asc.resource(infoLocId));
    // The deleted app-info localization is forgotten on disk too, so a restart cannot send it again, and its
    // texts, no longer on the store, are the user's to push again.
    reopen();
    app = ctx().fetchFirst<AppRecord>({});
    german = locale(app, QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_FALSE(german->ascInfoLocalizationId());
    EXPECT_EQ(german->ascVersionLocalizationId(), versionLocId);
    EXPECT_EQ(german->title(), QStringLiteral("Wanderkarten"));
    EXPECT_EQ(german->subtitle(), QStringLiteral("Karten offline"));
    EXPECT_TRUE(german->isTitleDirty());
    EXPECT_TRUE(german->isSubtitleDirty());
    EXPECT_EQ(german->baseline(ListingField::title), QString());
    EXPECT_EQ(german->baseline(ListingField::keywords), german->keywords());  // the version half is still there

    asc.clearRequests();
    const auto retry = removal();
    run(retry->run());
    EXPECT_EQ(deletes(), QStringList{versionPath()});
    EXPECT_FALSE(retry->errorMessage());
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, AFailedLocalSaveKeepsTheDeletionPendingAndARetryOnlySavesAgain)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Localization BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END"));
    const auto r = removal();
    run(r->run());
    ASSERT_TRUE(r->errorMessage());
    EXPECT_TRUE(r->errorMessage()->startsWith(
        QStringLiteral("Removed de-DE from App Store Connect, but couldn't save the removal here: ")))
        << r->errorMessage()->toStdString();
    EXPECT_TRUE(r->errorMessage()->contains(QStringLiteral("disk full")))
        << r->errorMessage()->toStdString();
    EXPECT_EQ(deletes().size(), 2);
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 2);
    EXPECT_EQ(storedRows(QStringLiteral("ActivityEvent")), 0);
    EXPECT_EQ(completions, 0);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    asc.clearRequests();
    run(r->run());
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_FALSE(r->errorMessage());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

// Whatever save comes after a failed one (the autosave, a quit, or none before a crash), the deletion and its
// event reach the store together or not at all.
TEST_F(LocaleRemovalTest, AfterAFailedRemovalSaveTheStoreHoldsTheDeletionAndItsEventTogetherOrNeither)
{
    for (const bool savedLater : {false, true}) {
        SCOPED_TRACE(savedLater ? "saved later" : "reopened without a save");
        if (savedLater) {
            reopen();
            app = ctx().fetchFirst<AppRecord>({});
            german = locale(app, QStringLiteral("de-DE"));
            ASSERT_TRUE(german);
        }
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Localization BEGIN SELECT RAISE(ABORT, "
                            "'disk full'); END"));
        run(removal()->run());
        EXPECT_TRUE(german->isDeleted());
        exec(QStringLiteral("DROP TRIGGER refuse"));
        if (savedLater)
            ctx().save();
        reopen();
        app = ctx().fetchFirst<AppRecord>({});
        const bool removed = locale(app, QStringLiteral("de-DE")) == nullptr;
        EXPECT_EQ(removed, savedLater);
        EXPECT_EQ(storedRows(QStringLiteral("ActivityEvent")), removed ? 1 : 0);
    }
}

// A run killed after App Store Connect applied its first DELETE left both ids on the record; sent again, that
// delete is answered 404, which means it is done.
TEST_F(LocaleRemovalTest, ADeleteAnsweredNotFoundCountsAsDoneAndTheRemovalGoesOn)
{
    asc.remove(infoLocId);
    const auto r = removal();
    run(r->run());
    EXPECT_EQ(deletes(), (QStringList{infoPath(), versionPath()}));
    EXPECT_FALSE(r->errorMessage()) << r->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(german->isDeleted());
    EXPECT_FALSE(asc.resource(versionLocId));
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, UnpushedChangesCountEveryTextTheSheetDoesNotShow)
{
    const auto r = removal();
    EXPECT_FALSE(r->hasUnpushedChanges());
    for (ListingField field : {ListingField::promoText, ListingField::whatsNew, ListingField::privacyPolicyUrl,
                               ListingField::marketingUrl, ListingField::supportUrl}) {
        german->setText(field, QStringLiteral("https://example.com/x"));
        EXPECT_TRUE(r->hasUnpushedChanges()) << int(field);
        german->setText(field, german->baseline(field));
        EXPECT_FALSE(r->hasUnpushedChanges()) << int(field);
    }
}

TEST_F(LocaleRemovalTest, ARunTheOwnerDropsGoesOnToItsEnd)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  fake::Reply::noContent().after(std::chrono::milliseconds(50)));
    {
        const auto r = removal();
        r->run();
        EXPECT_TRUE(r->isRunning());
    }
    ASSERT_TRUE(testsupport::waitUntil([this] { return completions == 1; }));
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(deletes().size(), 2);
}

} // namespace
