#include "clients/asc/ASCClientFixture.h"

namespace {

using namespace asctest;

// Adoption of an app-info localization that the service says exists: the given app info is searched first,
// then the app's other app infos in the service's order.
TEST_F(ASCClientTest, DuplicateAppInfoLocalizationIsAdoptedFromTheGivenAppInfoFirst)
{
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString live = asc.addAppInfo(app, QStringLiteral("READY_FOR_DISTRIBUTION"));
    const QString edited = asc.addAppInfo(app);
    const QString liveFr = asc.addAppInfoLocalization(live, QStringLiteral("fr-FR"), {{"name", "Live FR"}});
    const QString post = QStringLiteral("POST /v1/appInfoLocalizations");
    const QString listEdited = "GET /v1/appInfos/" + edited + "/appInfoLocalizations";
    const QString listInfos = "GET /v1/apps/" + app + "/appInfos";
    const QString listLive = "GET /v1/appInfos/" + live + "/appInfoLocalizations";

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList requests;
        QString adoptedId; // empty: the upsert fails
        QString error;
    };
    QString editedFr;
    const Case cases[] = {
        {"found in the given app info",
         [&] {
             editedFr = asc.addAppInfoLocalization(edited, QStringLiteral("fr-FR"), {{"name", "Edited FR"}});
         },
         {post, listEdited},
         {},
         {}},
        {"found in another app info",
         [&] {
             asc.remove(editedFr);
             asc.answerNth(1, "POST", ".*", duplicateReply());
         },
         {post, listEdited, listInfos, listLive},
         liveFr,
         {}},
        {"not found anywhere",
         [&] {
             asc.remove(liveFr);
             asc.answerNth(1, "POST", ".*", duplicateReply());
         },
         {post, listEdited, listInfos, listLive},
         {},
         QStringLiteral("HTTP 409: ")},
        {"look-up failing",
         [&] {
             asc.answerNth(1, "POST", ".*", duplicateReply());
             asc.answerNth(1, "GET", ".*", Reply::text(503, "down"));
         },
         {post, listEdited},
         {},
         QStringLiteral("HTTP 503: down")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        asc.clearRequests();
        try {
            const LocalizationUpsertResult result
                = run(client->upsertAppInfoLocalization(app, edited, QStringLiteral("fr-FR"), {{"name", "New FR"}}));
            const QString expectedId = c.adoptedId.isEmpty() ? editedFr : c.adoptedId;
            EXPECT_TRUE(result.adopted);
            EXPECT_EQ(result.id, expectedId);
            ASSERT_TRUE(result.existingAppInfoLocalization.has_value());
            EXPECT_EQ(result.existingAppInfoLocalization->id, expectedId);
            EXPECT_EQ(result.existingAppInfoLocalization->locale, QStringLiteral("fr-FR"));
            EXPECT_FALSE(result.existingVersionLocalization.has_value());
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const ASCError& e) {
            EXPECT_TRUE(e.description().startsWith(c.error)) << e.description().toStdString();
            EXPECT_FALSE(c.error.isEmpty());
            if (c.error.startsWith(QStringLiteral("HTTP 409"))) {
                EXPECT_TRUE(e.isDuplicate());
            }
        }
        EXPECT_EQ(requestLines(), c.requests);
    }
    // Adoption never writes the requested values.
    EXPECT_EQ(asc.requests("PATCH").size(), 0);
}

TEST_F(ASCClientTest, UpsertsCreateOrAdoptVersionLocalizations)
{
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString version = asc.addVersion(app, QStringLiteral("2.0"));
    const QString existing = asc.addVersionLocalization(version, QStringLiteral("de-DE"), {{"keywords", "alt"}});

    const LocalizationUpsertResult created
        = run(client->upsertAppStoreVersionLocalization(version, QStringLiteral("ja"), {{"keywords", "neu"}}));
    EXPECT_FALSE(created.adopted);
    EXPECT_EQ(asc.resource(created.id)->text("keywords"), QStringLiteral("neu"));
    EXPECT_FALSE(created.existingVersionLocalization || created.existingAppInfoLocalization);

    const LocalizationUpsertResult adopted
        = run(client->upsertAppStoreVersionLocalization(version, QStringLiteral("de-DE"), {{"keywords", "neu"}}));
    EXPECT_TRUE(adopted.adopted);
    EXPECT_EQ(adopted.id, existing);
    ASSERT_TRUE(adopted.existingVersionLocalization.has_value());
    EXPECT_EQ(adopted.existingVersionLocalization->keywords, QStringLiteral("alt"));
    EXPECT_EQ(asc.requests("PATCH").size(), 0);

    // A duplicate answer for a locale the version does not have: the 409 itself.
    asc.answerNth(1, "POST", ".*", duplicateReply());
    EXPECT_TRUE(errorText([&] {
                    run(client->upsertAppStoreVersionLocalization(version, "ko", {}));
                }).startsWith(QStringLiteral("HTTP 409: ")));
    // A conflict that is not a duplicate is thrown without a look-up.
    asc.setAttributes(version, {{"appStoreState", "READY_FOR_SALE"}});
    asc.clearRequests();
    EXPECT_TRUE(errorText([&] {
                    run(client->upsertAppStoreVersionLocalization(version, "ko", {}));
                }).contains(QStringLiteral("its localizations can't be changed")));
    EXPECT_EQ(asc.requests().size(), 1);
}

} // namespace
