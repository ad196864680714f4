/*
 * Checks what a locale's card in the listing editor shows and does: which texts are over budget,
 * copying web addresses between locales, when push, revert and the AI actions are offered, and
 * which changes wake the card. The static helpers are called on locales directly; the rest goes
 * through a LocaleSectionModel, whose look() reflects the current state at once, while its changed
 * signal is heard after endTurn() lets the context announce the turn's edits. The fixture's clean
 * en-US primary, de-DE and fr-FR give each test a known start.
 */
#include "editor/EditorFixture.h"
#include "editor/LocaleHealth.h"
#include "editor/LocaleSectionModel.h"
#include "editor/URLFieldRule.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "review/PrePushReview.h"
#include "support/BlankTexts.h"
#include "sync/PushCheck.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Look = LocaleSectionModel::Look;

class LocaleSectionModelTest : public editortest::TwoLocalesTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the app that the third locale is attached to.
        TwoLocalesTest::SetUp();
        fr = editortest::addLocale(ctx(), app, QStringLiteral("fr-FR"));
        // Announces the insertion now, so that it cannot reach a signal spy that a test sets up
        // later.
        endTurn();
    }

    // Borrowed: the context received the locale as a unique_ptr on insert and owns it.
    Localization* fr = nullptr;
};

// 🙂 takes two UTF-16 units.
QString emoji(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf16(u"\U0001F642");
    return text;
}

TEST_F(LocaleSectionModelTest, OverLimitLabelsNameTheStoresBudgetedTextsInBudgetOrder)
{
    struct Case {
        const char* name;
        Storefront store;
        QList<QPair<ListingField, QString>> texts;
        QStringList expected;
    };
    const QString longText(4001, u'x');
    // Lengths are in UTF-16 units, so 15 emoji fill the title's 30 exactly and pass, while 16 make
    // 32 and exceed the subtitle's 30. The row with every App Store text sets them in reverse, yet
    // the labels must come in the fixed budget order. The last rows show that texts without a
    // budget, and texts of the other store, are left out however long they are.
    const Case cases[] = {
        {"exactly at the budget passes", Storefront::appStore, {{ListingField::title, QString(30, u'x')}}, {}},
        {"one over", Storefront::appStore, {{ListingField::title, QString(31, u'x')}}, {"Title"}},
        {"fifteen emoji are thirty units", Storefront::appStore, {{ListingField::title, emoji(15)}}, {}},
        {"sixteen emoji are thirty-two", Storefront::appStore, {{ListingField::subtitle, emoji(16)}}, {"Subtitle"}},
        {"every App Store text, in order",
         Storefront::appStore,
         {{ListingField::whatsNew, longText},
          {ListingField::appDescription, longText},
          {ListingField::promoText, QString(171, u'p')},
          {ListingField::keywords, QString(101, u'k')},
          {ListingField::subtitle, QString(31, u's')},
          {ListingField::title, QString(31, u't')}},
         {"Title", "Subtitle", "Keywords", "Promo Text", "Description", "What's New"}},
        {"web addresses have no budget", Storefront::appStore, {{ListingField::supportUrl, longText}}, {}},
        {"Google Play short description", Storefront::playStore, {{ListingField::shortDescription, QString(81, u's')},
                                                                 {ListingField::videoUrl, longText}},
         {"Short description"}},
        {"Google Play ignores App Store texts", Storefront::playStore,
         {{ListingField::subtitle, longText}, {ListingField::fullDescription, longText}}, {"Description"}},
    };
    for (const Case& c : cases) {
        // A fresh locale for each row, so that a long text from one case cannot add a label to the
        // next.
        Localization loc;
        for (const auto& [field, text] : c.texts)
            loc.setText(field, text);
        EXPECT_EQ(LocaleSectionModel::overLimitFieldLabels(c.store, loc), c.expected) << c.name;
    }
}

TEST_F(LocaleSectionModelTest, CopyFromPrimaryNeverWritesAnEmptyAddressAndAlwaysStamps)
{
    en->setSupportUrl(QStringLiteral("https://example.com/help"));
    de->setPrivacyPolicyUrl(QStringLiteral("https://example.de/datenschutz"));
    // A day ahead, so the stamp cannot be confused with the current time that the fixture gave the
    // locale.
    const QDateTime now = QDateTime::currentDateTimeUtc().addDays(1);

    ASSERT_EQ(app->primaryLocalization(), en);
    EXPECT_TRUE(LocaleSectionModel::primaryHasAnyURL(*app));
    // The target comes first and the source second. Both are locales, so swapping them would still
    // compile and would write into the primary instead.
    LocaleSectionModel::copyURLsFromPrimary(*de, *en, now);
    EXPECT_EQ(de->supportUrl(), QStringLiteral("https://example.com/help"));
    EXPECT_EQ(de->privacyPolicyUrl(), QStringLiteral("https://example.de/datenschutz"));  // primary's is empty
    EXPECT_EQ(de->marketingUrl(), QString());
    EXPECT_EQ(de->updatedAt(), now);

    // Nothing left to copy: still stamped.
    const QDateTime later = now.addSecs(60);
    LocaleSectionModel::copyURLsFromPrimary(*de, *en, later);
    EXPECT_EQ(de->updatedAt(), later);
}

TEST_F(LocaleSectionModelTest, CopyToEveryLocaleLeavesTheSourceAloneAndStampsTheOthers)
{
    en->setPrivacyPolicyUrl(QStringLiteral("https://example.com/privacy"));
    fr->setMarketingUrl(QStringLiteral("https://example.fr"));
    // Kept to show that the source is not stamped along with the locales it is copied to.
    const QDateTime before = en->updatedAt();
    const QDateTime now = QDateTime::currentDateTimeUtc().addDays(1);

    LocaleSectionModel::copyURLsToEveryLocale(*en, now);

    for (Localization* other : {de, fr}) {
        EXPECT_EQ(other->privacyPolicyUrl(), QStringLiteral("https://example.com/privacy")) << other->locale().toStdString();
        // A copied address is an ordinary edit: it differs from the synced baseline and so still
        // has to be pushed.
        EXPECT_TRUE(other->isPrivacyPolicyUrlDirty());
        EXPECT_EQ(other->updatedAt(), now);
    }
    EXPECT_EQ(fr->marketingUrl(), QStringLiteral("https://example.fr"));  // the source's empty one is not copied
    EXPECT_EQ(en->updatedAt(), before);
    EXPECT_EQ(en->marketingUrl(), QString());
}

TEST_F(LocaleSectionModelTest, NoPrimaryOrNoAddressOffersNothingToCopy)
{
    EXPECT_FALSE(LocaleSectionModel::primaryHasAnyURL(*app));
    en->setMarketingUrl(QStringLiteral(" "));  // a space is no address
    EXPECT_FALSE(LocaleSectionModel::primaryHasAnyURL(*app));
    en->setMarketingUrl(QStringLiteral("https://example.com"));
    EXPECT_TRUE(LocaleSectionModel::primaryHasAnyURL(*app));
    // The app has no ja locale, so there is no primary to copy from. en-US still holds its
    // address, which shows that only the primary is asked.
    app->setPrimaryLocale(QStringLiteral("ja"));
    EXPECT_EQ(app->primaryLocalization(), nullptr);
    EXPECT_FALSE(LocaleSectionModel::primaryHasAnyURL(*app));
}

TEST(URLFieldRuleTest, BrowserButtonDecidesOnTheTextAsTyped)
{
    struct Case {
        QString typed;
        std::optional<QString> opens;
    };
    // The scheme must be typed in lower case. QUrl lower-cases schemes when it parses, so a check
    // on the parsed address would let the HTTPS rows through. Spaces and tabs around the address
    // are cut off, but a trailing line break rejects it.
    const Case cases[] = {
        {QStringLiteral("https://example.com/privacy"), QStringLiteral("https://example.com/privacy")},
        {QStringLiteral(" https://example.com \t"), QStringLiteral("https://example.com")},
        {QStringLiteral("http://example.com"), QStringLiteral("http://example.com")},
        {QStringLiteral("HTTPS://example.com"), std::nullopt},
        {QStringLiteral("Https://example.com"), std::nullopt},
        {QStringLiteral("example.com"), std::nullopt},
        {QStringLiteral("ftp://example.com"), std::nullopt},
        {QStringLiteral("httpx://example.com"), std::nullopt},
        {QStringLiteral("https:"), std::nullopt},
        {QStringLiteral("https://example.com\n"), std::nullopt},  // line breaks are not trimmed
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> address = urlfield::browserAddress(c.typed);
        // The assertion ends the test on a mismatch, so the expected value is read below only when
        // both sides have one.
        ASSERT_EQ(address.has_value(), c.opens.has_value()) << c.typed.toStdString();
        if (address) {
            EXPECT_EQ(address->toString(), *c.opens);
        }
    }
}

TEST_F(LocaleSectionModelTest, BlockedPushNamesOneFieldInTheSingular)
{
    LocaleSectionModel model(*app, *de);
    de->setTitle(QString(31, u't'));
    // No endTurn() is needed: look() sees the edit made just before it, although the model was
    // built earlier. At 31 units the title is one over its budget.
    const Look look = model.look();
    EXPECT_TRUE(look.pushBlocked);
    EXPECT_FALSE(look.pushEnabled);
    EXPECT_EQ(look.pushText, QStringLiteral("Trim Title to push"));
    EXPECT_EQ(look.pushToolTip, QStringLiteral("Push is blocked because Title is over the platform limit. Trim the "
                                               "field in this locale to enable Push."));
    EXPECT_EQ(look.pushAccessibleText, QStringLiteral("Push blocked: Title over limit"));
}

// A text in which nothing reads goes to the store as the empty text, however long it is: no rule that asks whether a
// text is over its budget counts it, so none asks to trim it or blocks the push, as the counter reads 0.
TEST_F(LocaleSectionModelTest, ABlankTextIsOverNoBudgetHoweverLong)
{
    LocaleSectionModel model(*app, *de);
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // 4001 repeats of any non-empty blank exceed even the description's 4000, the largest
        // budget checked here.
        const QString longBlank = blank.text.repeated(4001);
        for (const ListingField field : {ListingField::title, ListingField::subtitle, ListingField::keywords,
                                         ListingField::promoText, ListingField::appDescription}) {
            // The blanks stay in place as the loop goes on, so the checks after it see all five
            // texts blank at the same time.
            de->setText(field, longBlank);
            EXPECT_TRUE(budget::fieldsOver(*de, {field}).isEmpty());
        }
        // Keywords are a comma-separated list, so separators must not count as content either:
        // joining 101 lists adds 100 commas by itself.
        de->setKeywords(QStringList(101, testsupport::blankKeywordList()).join(u','));
        EXPECT_TRUE(LocaleSectionModel::overLimitFieldLabels(Storefront::appStore, *de).isEmpty());
        EXPECT_EQ(LocaleHealth(Storefront::appStore, *de).overLimitCount(), 0);
        // The review before a push has to agree with the card and the health count, or one would
        // demand a trim that the others do not show.
        const PrePushReview review(*app, {de});
        EXPECT_TRUE(review.overLimitFields().isEmpty());
        const Look look = model.look();
        EXPECT_FALSE(look.pushBlocked);
        EXPECT_EQ(look.pushText, QStringLiteral("Push"));

        Localization play;
        play.setShortDescription(longBlank);
        play.setFullDescription(longBlank);
        EXPECT_TRUE(LocaleSectionModel::overLimitFieldLabels(Storefront::playStore, play).isEmpty());
        EXPECT_EQ(LocaleHealth(Storefront::playStore, play).overLimitCount(), 0);
    }
}

// The store never answered this locale's last push: the card neither offers to push its texts again nor to revert
// them to values the store may no longer hold, and says why, until a pull settles it.
TEST_F(LocaleSectionModelTest, ALocaleWaitingForTheCheckOfItsPushOffersNeitherPushNorRevert)
{
    LocaleSectionModel model(*app, *de);
    de->setTitle(QStringLiteral("Karten"));
    de->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    // The title differs from its synced value, so the locale is dirty and would normally offer
    // both buttons. The wait withholds them without setting pushBlocked, which stands for texts
    // over their budget, and turns the border from orange to neutral.
    Look look = model.look();
    EXPECT_TRUE(look.isDirty);
    EXPECT_TRUE(look.awaitsPushCheck);
    EXPECT_FALSE(look.pushEnabled);
    EXPECT_FALSE(look.showsRevert);
    EXPECT_FALSE(look.pushBlocked);
    EXPECT_EQ(look.border, ColorRole::Secondary);
    EXPECT_EQ(look.pushToolTip, QStringLiteral("App Store Connect never answered the last push of de-DE, so whether "
                                               "it took it is not known yet. Quorvix pulls the app to find out."));
    EXPECT_EQ(look.pushCheckName, "Push not confirmed");
    // A creation or a removal left unanswered is named as what it was.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // The same model is asked again after each kind of change is noted, so both the tooltip and
    // the accessible name must follow the latest one.
    pushcheck::noteSending(*de, {ListingField::title}, {}, at, pushcheck::Change::creation);
    EXPECT_EQ(model.look().pushToolTip, QStringLiteral("App Store Connect never answered the creation of de-DE, so "
                                                       "whether it made it is not known yet. Quorvix pulls the app to "
                                                       "find out."));
    EXPECT_EQ(model.look().pushCheckName, "Creation not confirmed");
    pushcheck::noteRemoving(*de, StoreResource::ascAppInfoLocalization, at);
    EXPECT_EQ(model.look().pushToolTip, QStringLiteral("App Store Connect never answered the removal of de-DE, so "
                                                       "whether it removed it is not known yet. Quorvix pulls the app "
                                                       "to find out."));
    EXPECT_EQ(model.look().pushCheckName, "Removal not confirmed");
    pushcheck::clearSending(*de);

    de->setUnconfirmedPushAt(std::nullopt);
    // The title was not touched in between, so the same edit is offered for push and revert again
    // once nothing is awaited.
    look = model.look();
    EXPECT_TRUE(look.pushEnabled);
    EXPECT_TRUE(look.showsRevert);
    EXPECT_EQ(look.border, ColorRole::Orange);
}

TEST_F(LocaleSectionModelTest, FollowsThePrimaryWhereverItMoves)
{
    LocaleSectionModel model(*app, *de);
    QSignalSpy changed(&model, &LocaleSectionModel::changed);
    EXPECT_FALSE(model.look().isOutOfSync);

    // A clean locale is out of sync while the primary has unpushed edits, so editing en-US alone
    // is enough to change the card of de-DE.
    en->setTitle(QStringLiteral("New"));
    endTurn();
    EXPECT_TRUE(model.look().isOutOfSync);
    EXPECT_EQ(model.look().aiAction, LocaleSectionModel::AIAction::sync);
    // The exact number of signals does not matter here; it is kept as the mark against which the
    // next edit must add none.
    const qsizetype heard = changed.size();
    EXPECT_GT(heard, 0);

    fr->setTitle(QStringLiteral("Nouveau"));  // not the primary: this card is not woken
    endTurn();
    EXPECT_EQ(changed.size(), heard);

    // The card must now follow fr-FR, whose edit did not concern it a moment ago.
    app->setPrimaryLocale(QStringLiteral("fr-FR"));
    endTurn();
    EXPECT_TRUE(model.look().isOutOfSync);  // fr-FR is dirty now, de-DE clean
    // Typing the synced value back makes a locale clean again without marking it synced. Both are
    // restored, and de-DE has nothing left to lag behind.
    en->setTitle(QStringLiteral("Title"));
    fr->setTitle(QStringLiteral("Title"));
    endTurn();
    EXPECT_FALSE(model.look().isOutOfSync);
}

TEST_F(LocaleSectionModelTest, TypingInTheDirtyPrimaryWakesACardOnlyForAnAddress)
{
    // The primary is made dirty and announced before the model and its spy exist, so the count
    // starts at zero with the card already out of sync.
    en->setTitle(QStringLiteral("New"));
    endTurn();
    LocaleSectionModel model(*app, *de);
    QSignalSpy changed(&model, &LocaleSectionModel::changed);

    en->setTitle(QStringLiteral("Newer"));  // still dirty: nothing the card shows moved
    endTurn();
    EXPECT_TRUE(changed.isEmpty());

    // Unlike the title, this changes something the card offers: the primary goes from having no
    // address to having one, so there is now something to copy.
    en->setSupportUrl(QStringLiteral("https://example.com/help"));
    endTurn();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(LocaleSectionModel::primaryHasAnyURL(*app));

    // Both edits are undone within one turn, which must give a single signal and bring the total
    // from 1 to 2.
    en->setTitle(QStringLiteral("Title"));
    en->setSupportUrl(QString());
    endTurn();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(model.look().isOutOfSync);
}

TEST_F(LocaleSectionModelTest, RunningAIActionsDisableEachOther)
{
    // With the primary clean there is nothing to sync, so the empty optional texts decide which
    // action is offered.
    LocaleSectionModel model(*app, *de);  // subtitle, keywords… are empty: Fill missing
    EXPECT_EQ(model.look().aiAction, LocaleSectionModel::AIAction::fillMissing);
    EXPECT_TRUE(model.look().aiActionEnabled);
    model.setSyncingFromPrimary(true);
    EXPECT_FALSE(model.look().aiActionEnabled);
    EXPECT_FALSE(model.look().aiActionBusy);  // the fill is not the one running
    EXPECT_TRUE(model.look().noticeSyncBusy);
    model.setSyncingFromPrimary(false);
    // The sync flag is cleared first, so the busy state can only come from the fill. Now the
    // offered action is the one running, while the sync notice stays idle.
    model.setFillingMissing(true);
    EXPECT_TRUE(model.look().aiActionBusy);
    EXPECT_FALSE(model.look().noticeSyncBusy);
    EXPECT_EQ(model.propagateProgressText(), QStringLiteral("Translating…"));
}

} // namespace
