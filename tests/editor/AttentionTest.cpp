#include "editor/AttentionSets.h"
#include "editor/AttentionTracker.h"
#include "editor/EditorFixture.h"
#include "support/StoreFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using editortest::addApp;
using editortest::addLocale;
using editortest::addLocales;

class AttentionTest : public editortest::EditorTest {
protected:
    static QSet<QString> codes(std::initializer_list<const char*> list)
    {
        QSet<QString> set;
        for (const char* c : list)
            set.insert(QString::fromUtf8(c));
        return set;
    }
};

TEST_F(AttentionTest, AFullPassFindsEachIssueOnce)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    const QList<Localization*> l = addLocales(ctx(), app, {"ja", "de-DE", "en-US", "fr-FR", "it"});
    l[0]->setAppDescription({});                       // ja: missing its description
    l[1]->setPromoText(QStringLiteral("Neu"));         // de-DE: dirty
    l[1]->setTitle({});                                //        and missing its title
    l[2]->setAppDescription({});                       // en-US: the primary, missing since the last pull
    l[2]->setBaseline(ListingField::appDescription, {});
    l[3]->setSubtitle({});                             // fr-FR: an empty subtitle is no issue
    l[4]->setKeywords(QString(101, u'k'));             // it: over a budget (and dirty)
    const AttentionSets sets = AttentionSets::of(*app);
    EXPECT_EQ(sets.attentionLocales, codes({"ja", "de-DE", "en-US", "it"}));
    EXPECT_EQ(sets.missingRequiredLocales, QStringList({"en-US", "de-DE", "ja"}));  // the primary, then by name

    // fr-FR is clean while the primary is dirty: out of sync.
    l[0]->markSynced();
    EXPECT_TRUE(AttentionSets::of(*app).attentionLocales.contains(QStringLiteral("ja")));  // still missing
    l[2]->markSynced();
    l[2]->setPromoText(QStringLiteral("Primary edit"));
    EXPECT_TRUE(AttentionSets::of(*app).attentionLocales.contains(QStringLiteral("fr-FR")));
}

TEST_F(AttentionTest, AGooglePlayLocaleMissingItsShortDescriptionIsInBothSets)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore);
    Localization* de = addLocales(ctx(), app, {"en-US", "de-DE"}).last();
    de->setShortDescription({});
    de->markSynced();
    const AttentionSets sets = AttentionSets::of(*app);
    EXPECT_EQ(sets.attentionLocales, codes({"de-DE"}));
    EXPECT_EQ(sets.missingRequiredLocales, QStringList({"de-DE"}));
}

TEST_F(AttentionTest, TypingADirtyLocaleOverItsBudgetOrEmptyingItsTitleUpdatesTheSets)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    const QList<Localization*> l = addLocales(ctx(), app, {"en-US", "de-DE", "ja"});
    Localization* de = l[1];
    de->setSubtitle(QStringLiteral("Schon geändert"));  // already dirty
    endTurn();
    AttentionTracker tracker(*app);
    QSignalSpy changed(&tracker, &AttentionTracker::changed);
    EXPECT_EQ(tracker.attentionLocales(), codes({"de-DE"}));
    const QString before = tracker.key();

    de->setSubtitle(QString(31, u's'));  // over its budget: no locale more or less dirty
    endTurn();
    EXPECT_NE(tracker.key(), before);
    EXPECT_EQ(tracker.key(), AttentionSets::keyOf(*app));

    de->setTitle({});  // emptied: the "missing required" list must know at once
    endTurn();
    EXPECT_EQ(tracker.missingRequiredLocales(), QStringList({"de-DE"}));
    EXPECT_EQ(tracker.sets(), AttentionSets::of(*app));
    EXPECT_EQ(changed.count(), 1);  // the over-budget subtitle changed no set
}

TEST_F(AttentionTest, TheTrackerFollowsEveryKindOfChange)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    const QList<Localization*> l = addLocales(ctx(), app, {"en-US", "de-DE", "ja", "fr-FR"});
    endTurn();
    AttentionTracker tracker(*app);
    EXPECT_TRUE(tracker.attentionLocales().isEmpty());
    const auto agrees = [&] {
        endTurn();
        return tracker.sets() == AttentionSets::of(*app) && tracker.key() == AttentionSets::keyOf(*app);
    };

    l[0]->setPromoText(QStringLiteral("Primary edit"));  // the others fall out of sync
    EXPECT_TRUE(agrees());
    EXPECT_EQ(tracker.attentionLocales(), codes({"en-US", "de-DE", "ja", "fr-FR"}));

    l[0]->setPromoText({});
    l[1]->setPromoText(QStringLiteral("Neu"));
    EXPECT_TRUE(agrees());
    // Two locales trade places in one turn, which leaves every count as it was.
    l[1]->setPromoText({});
    l[2]->setWhatsNew(QStringLiteral("Neu"));
    EXPECT_TRUE(agrees());
    EXPECT_EQ(tracker.attentionLocales(), codes({"ja"}));

    l[2]->setBaseline(ListingField::whatsNew, QStringLiteral("Neu"));  // pushed: clean again
    EXPECT_TRUE(agrees());
    EXPECT_TRUE(tracker.attentionLocales().isEmpty());

    Localization* added = addLocale(ctx(), app, QStringLiteral("es-ES"));
    added->setTitle({});
    EXPECT_TRUE(agrees());
    added->setLocale(QStringLiteral("es-MX"));
    EXPECT_TRUE(agrees());
    EXPECT_EQ(tracker.missingRequiredLocales(), QStringList({"es-MX"}));
    ctx().remove(added);
    EXPECT_TRUE(agrees());
    EXPECT_TRUE(tracker.missingRequiredLocales().isEmpty());

    l[3]->setAppDescription({});
    app->setPrimaryLocale(QStringLiteral("fr-FR"));
    EXPECT_TRUE(agrees());
    app->setStorefrontRaw(QStringLiteral("playStore"));  // now Google Play's texts are measured
    l[1]->setShortDescription({});
    EXPECT_TRUE(agrees());

    ctx().remove(app);
    endTurn();
    EXPECT_TRUE(tracker.attentionLocales().isEmpty());
    EXPECT_TRUE(tracker.missingRequiredLocales().isEmpty());
}

// A locale whose change is not done whole is an issue, clean or not: its removal taken in part, or its last change's
// answer not come. A locale half removed is to be removed, so it never lags behind an edited primary; the tracker
// follows each of them coming and going.
TEST_F(AttentionTest, AChangeNotDoneWholeIsAnIssueAndAHalfRemovedLocaleNeverLags)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    const QList<Localization*> l = addLocales(ctx(), app, {"en-US", "de-DE", "ja", "fr-FR"});
    for (Localization* loc : l)
        loc->markSynced();
    endTurn();
    AttentionTracker tracker(*app);
    EXPECT_TRUE(tracker.attentionLocales().isEmpty());
    const auto agrees = [&] {
        endTurn();
        return tracker.sets() == AttentionSets::of(*app) && tracker.key() == AttentionSets::keyOf(*app);
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();

    l[1]->setPartlyRemovedAt(now);
    EXPECT_TRUE(agrees());
    EXPECT_EQ(tracker.attentionLocales(), codes({"de-DE"}));
    l[2]->setUnconfirmedPushAt(now);
    EXPECT_TRUE(agrees());
    EXPECT_EQ(tracker.attentionLocales(), codes({"de-DE", "ja"}));

    l[0]->setPromoText(QStringLiteral("Primary edit"));  // fr-FR and ja lag behind it, de-DE does not
    EXPECT_TRUE(agrees());
    EXPECT_EQ(Localization::outOfSyncWithPrimaryCount(*app), 2);
    EXPECT_FALSE(l[1]->isOutOfSyncWithPrimary());
    EXPECT_EQ(tracker.attentionLocales(), codes({"en-US", "de-DE", "ja", "fr-FR"}));

    l[0]->setPromoText({});
    l[1]->setPartlyRemovedAt(std::nullopt);  // made whole again at the store
    EXPECT_TRUE(agrees());
    EXPECT_EQ(tracker.attentionLocales(), codes({"ja"}));
    l[2]->setUnconfirmedPushAt(std::nullopt);
    EXPECT_TRUE(agrees());
    EXPECT_TRUE(tracker.attentionLocales().isEmpty());
}

} // namespace
