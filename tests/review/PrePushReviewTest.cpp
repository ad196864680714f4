#include "review/PrePushReview.h"
#include "support/BlankTexts.h"
#include "sync/PushServiceFixture.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace pushtest;
using Review = PrePushReview;

// A clean App Store app on both sides: en-US (primary), de-DE and fr-FR.
class PrePushReviewTest : public PushServiceTest {
protected:
    void SetUp() override
    {
        PushServiceTest::SetUp();
        app = addAscApp();
        en = addAscLocale(app, QStringLiteral("en-US"));
        de = addAscLocale(app, QStringLiteral("de-DE"));
        fr = addAscLocale(app, QStringLiteral("fr-FR"));
        ctx().save();
    }

    static QStringList labels(const Review::Card& card)
    {
        QStringList list;
        for (const Review::Block& b : card.blocks)
            list << b.field.label;
        return list;
    }
    static QStringList locales(const Review& review)
    {
        QStringList list;
        for (const Review::Card& c : review.cards())
            list << c.locale;
        return list;
    }

    // The attribute names of every PATCH the fake App Store Connect received, with their values.
    QMap<QString, QString> patched()
    {
        QMap<QString, QString> sent;
        for (const RecordedRequest& r : asc.requests("PATCH")) {
            const QJsonObject attributes = sentAttributes(r);
            for (auto it = attributes.begin(); it != attributes.end(); ++it)
                sent.insert(it.key(), it.value().toString());
        }
        return sent;
    }

    AppRecord* app = nullptr;
    Localization* en = nullptr;
    Localization* de = nullptr;
    Localization* fr = nullptr;
};

// A locale whose last push the store never answered is left out of the review and of the push it confirms, and the
// review says why.
TEST_F(PrePushReviewTest, ALocaleAwaitingTheCheckOfItsLastPushIsLeftOutAndNamed)
{
    de->setTitle(QStringLiteral("Atlas Karten"));
    de->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    fr->setTitle(QStringLiteral("Atlas Cartes"));
    const Review review(*app);
    EXPECT_EQ(locales(review), QStringList{QStringLiteral("fr-FR")});
    EXPECT_EQ(review.unconfirmedLocales(), QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(review.unconfirmedNote(),
              "Not in this push: de-DE. App Store Connect never answered its last push, so whether it took it is not "
              "known yet. Quorvix pulls the app to find out.");
    EXPECT_EQ(review.plan().entries.size(), 1);

    fr->setTitle(fr->baseline(ListingField::title));
    const Review nothingElse(*app);
    EXPECT_TRUE(nothingElse.cards().isEmpty());
    EXPECT_EQ(nothingElse.nothingToPushDescription(), "No other locale has edits to push.");
    de->setUnconfirmedPushAt(std::nullopt);
    EXPECT_TRUE(Review(*app).unconfirmedNote().isEmpty());
}

TEST_F(PrePushReviewTest, OneBlockPerChangedFieldTheStoreTakesPrimaryFirst)
{
    de->setKeywords(QStringLiteral("karte"));
    en->setSupportUrl(QStringLiteral("https://example.com/help"));
    en->setTitle(QStringLiteral("Atlas Pro"));
    en->setSubtitle(QStringLiteral("Offline maps"));
    fr->setShortDescription(QStringLiteral("Cartes"));  // Google Play's text: an App Store push never sends it

    const Review review(*app);
    EXPECT_EQ(locales(review), (QStringList{"en-US", "de-DE"}));
    EXPECT_EQ(labels(review.cards()[0]), (QStringList{"Title", "Subtitle", "Support URL"}));
    EXPECT_EQ(labels(review.cards()[1]), (QStringList{"Keywords"}));
    EXPECT_TRUE(review.cards()[0].isPrimary);
    EXPECT_EQ(review.cards()[1].displayName, "German (Germany)");
    const Review::Block& title = review.cards()[0].blocks[0];
    EXPECT_EQ(title.was, "Atlas en-US");
    EXPECT_EQ(title.now, "Atlas Pro");
    EXPECT_EQ(title.field.limit, 30);
    EXPECT_EQ(review.cards()[0].blocks[2].field.limit, 0);  // a web address: no counter
    EXPECT_EQ(review.scopeLine(), "Scope: 2 locales · 4 fields.");
    EXPECT_TRUE(review.canPush());
    EXPECT_TRUE(review.overLimitFields().isEmpty());
    EXPECT_EQ(review.footerNote(),
              "Pushing sends changes directly to App Store Connect — double-check before confirming.");
    EXPECT_EQ(review.pushToolTip(), "Send the diff above to App Store Connect");

    const Review one(*app, {de});
    EXPECT_EQ(locales(one), (QStringList{"de-DE"}));
}

TEST_F(PrePushReviewTest, TitleBudgetCountsUtf16UnitsAndOnlyChangedTextsBlock)
{
    const QString emoji = QStringLiteral("\U0001F30D");  // one character, two UTF-16 units
    struct Case {
        const char* name;
        QString title;
        bool over;
    };
    const Case cases[] = {
        {"exactly 30", QString(30, u'a'), false},
        {"31", QString(31, u'a'), true},
        {"29 characters, one surrogate pair", QString(28, u'a') + emoji, false},
        {"29 characters, two surrogate pairs", QString(27, u'a') + emoji + emoji, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        en->setTitle(c.title);
        const Review review(*app);
        ASSERT_EQ(review.cards().size(), 1);
        EXPECT_EQ(review.cards()[0].blocks[0].overLimit, c.over);
        EXPECT_EQ(review.canPush(), !c.over);
        const QList<Review::OverLimit> expected = c.over ? QList<Review::OverLimit>{{"en-US", "Title"}}
                                                         : QList<Review::OverLimit>{};
        EXPECT_EQ(review.overLimitFields(), expected);
        if (c.over) {
            EXPECT_EQ(review.overLimitMessage(),
                      "App Store Connect will reject 1 field — trim them below before pushing");
        }
    }

    // Over its budget but as the store already has it: neither shown nor reported.
    en->setTitle(QString(40, u'x'));
    en->setBaseline(ListingField::title, QString(40, u'x'));
    en->setSubtitle(QStringLiteral("Maps"));
    const Review review(*app);
    EXPECT_EQ(labels(review.cards()[0]), (QStringList{"Subtitle"}));
    EXPECT_TRUE(review.overLimitFields().isEmpty());
    EXPECT_TRUE(review.canPush());
}

TEST_F(PrePushReviewTest, OverLimitRowsGroupPerLocaleInCodeOrder)
{
    en->setTitle(QString(31, u't'));
    en->setKeywords(QString(101, u'k'));
    de->setPromoText(QString(171, u'p'));
    fr->setTitle(QStringLiteral("Atlas"));

    const Review review(*app);
    EXPECT_EQ(locales(review), (QStringList{"en-US", "de-DE", "fr-FR"}));
    EXPECT_EQ(review.overLimitByLocale(),
              (QList<Review::OverLimitGroup>{{"de-DE", {"Promo"}}, {"en-US", {"Title", "Keywords"}}}));
    EXPECT_EQ(review.overLimitMessage(), "App Store Connect will reject 3 fields — trim them below before pushing");
    EXPECT_FALSE(review.canPush());
    EXPECT_EQ(review.pushToolTip(), "Trim the over-limit fields before pushing — ASC will reject them otherwise.");
    EXPECT_EQ(review.footerNote(), "Trim the highlighted fields before pushing — App Store Connect rejects any value "
                                   "over its character limit.");
}

// The store refuses a web address without an http or https scheme: the review names each such field and the
// push waits until it is fixed. A cleared address is no address and goes out as it is.
TEST_F(PrePushReviewTest, AWebAddressWithoutAnHttpSchemeBlocksThePushAndIsNamed)
{
    en->setPrivacyPolicyUrl(QStringLiteral("tides.example.com/privacy"));
    fr->setPrivacyPolicyUrl(QStringLiteral("ftp://tides.example.com/privacy"));
    fr->setMarketingUrl(QStringLiteral("HTTPS://tides.example.com"));
    de->setSupportUrl(QString());
    de->setTitle(QStringLiteral("Gezeiten"));

    const Review review(*app);
    EXPECT_EQ(review.notWebAddressByLocale(),
              (QList<Review::OverLimitGroup>{{"en-US", {"Privacy Policy URL"}}, {"fr-FR", {"Privacy Policy URL"}}}));
    EXPECT_TRUE(review.cards()[0].blocks[0].notWebAddress);
    EXPECT_EQ(review.notWebAddressMessage(),
              "App Store Connect will reject 2 web addresses — each must start with https:// or http://");
    EXPECT_TRUE(review.overLimitFields().isEmpty());
    EXPECT_FALSE(review.canPush());
    EXPECT_EQ(review.pushToolTip(), "Fix the web addresses without an http:// or https:// scheme before pushing — "
                                    "ASC will reject them otherwise.");

    en->setPrivacyPolicyUrl(QStringLiteral("https://tides.example.com/privacy"));
    fr->setPrivacyPolicyUrl(QStringLiteral("http://tides.example.com/privacy"));
    const Review fixed(*app);
    EXPECT_TRUE(fixed.notWebAddressFields().isEmpty());
    EXPECT_TRUE(fixed.canPush());
}

// A text of nothing but spaces and characters that draw nothing goes to the store as the empty text, and so do
// keywords that are all blank: the review measures, checks and shows them as that, says that the store's text is
// taken away, and the push sends them empty.
TEST_F(PrePushReviewTest, ABlankTextIsReviewedAsTheEmptyTextItIsSentAs)
{
    // What the store holds now, which the blank texts take away.
    fr->setBaseline(ListingField::promoText, QStringLiteral("Nouveau"));
    fr->setBaseline(ListingField::marketingUrl, QStringLiteral("https://tides.example.com"));
    fr->setBaseline(ListingField::keywords, QStringLiteral("notes"));
    fr->setPromoText(QString(200, u' ') + QStringLiteral("\u200B"));
    fr->setMarketingUrl(QStringLiteral(" \u200B"));
    fr->setKeywords(testsupport::blankKeywordList());
    const Review review(*app);
    ASSERT_EQ(locales(review), QStringList{"fr-FR"});
    const Review::Card& card = review.cards().first();
    ASSERT_EQ(labels(card), (QStringList{"Keywords", "Promo", "Marketing URL"}));
    for (const Review::Block& block : card.blocks) {
        EXPECT_EQ(block.count, 0) << block.field.label.toStdString();
        EXPECT_EQ(block.graphemes, 0) << block.field.label.toStdString();
        EXPECT_EQ(block.shownNow(), QString()) << block.field.label.toStdString();
        EXPECT_FALSE(block.overLimit);
        EXPECT_FALSE(block.notWebAddress);
        EXPECT_TRUE(block.clearsStoreText) << block.field.label.toStdString();
    }
    EXPECT_EQ(review.clearsNote(), QStringLiteral("Pushing clears this text in App Store Connect."));
    EXPECT_TRUE(review.canPush());

    run(service->push(app, review.plan()));
    EXPECT_EQ(patched(),
              (QMap<QString, QString>{{"keywords", ""}, {"promotionalText", ""}, {"marketingUrl", ""}}));
    EXPECT_FALSE(fr->isDirty());
}

// Every text in which nothing reads, in every kind of field: counted, shown and checked as nothing; where the store
// held nothing either, nothing is taken away.
TEST_F(PrePushReviewTest, EveryBlankTextIsReviewedAsNothing)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        de->setBaseline(ListingField::supportUrl, QStringLiteral("https://tides.example.com"));
        de->setTitle(blank.text.repeated(31));
        de->setKeywords(QStringList(60, blank.text).join(u','));
        de->setPromoText(QStringLiteral("Neu"));
        de->setSupportUrl(blank.text);
        const Review review(*app);
        ASSERT_EQ(review.cards().size(), 1);
        const Review::Card& card = review.cards().first();
        ASSERT_EQ(labels(card), (QStringList{"Title", "Keywords", "Promo", "Support URL"}));
        for (const Review::Block& block : card.blocks) {
            const bool blankOne = block.field.field != ListingField::promoText;
            EXPECT_EQ(block.count, blankOne ? 0 : 3) << block.field.label.toStdString();
            EXPECT_EQ(block.shownNow(), blankOne ? QString() : QStringLiteral("Neu"))
                << block.field.label.toStdString();
            EXPECT_EQ(block.clearsStoreText, blankOne) << block.field.label.toStdString();
        }
        EXPECT_TRUE(review.overLimitFields().isEmpty());
        EXPECT_TRUE(review.notWebAddressFields().isEmpty());
        EXPECT_TRUE(review.canPush());
    }
}

TEST_F(PrePushReviewTest, EmptyUrlOnlyAndLongTexts)
{
    const Review nothing(*app);
    EXPECT_TRUE(nothing.cards().isEmpty());
    EXPECT_EQ(nothing.scopeLine(), "Scope: 0 locales · 0 fields.");
    EXPECT_FALSE(nothing.canPush());
    EXPECT_EQ(nothing.pushToolTip(), "Send the diff above to App Store Connect");
    EXPECT_EQ(nothing.nothingToPushDescription(), "Every synced locale already matches ASC.");

    fr->setSupportUrl(QStringLiteral("https://example.com/support"));
    const Review urlOnly(*app);
    ASSERT_EQ(locales(urlOnly), (QStringList{"fr-FR"}));
    EXPECT_EQ(labels(urlOnly.cards()[0]), (QStringList{"Support URL"}));
    EXPECT_EQ(urlOnly.scopeLine(), "Scope: 1 locale · 1 field.");
    EXPECT_TRUE(urlOnly.canPush());

    const QString description = QString(280, u'd') + u'e';
    de->setAppDescription(description);
    de->setWhatsNew(QString(280, u'w'));
    const Review review(*app);
    const Review::Card& card = review.cards()[0];
    ASSERT_EQ(labels(card), (QStringList{"Description", "What's New"}));
    EXPECT_EQ(card.blocks[0].shownNow(), QString(280, u'd') + QChar(0x2026));
    EXPECT_EQ(card.blocks[0].now, description);
    EXPECT_EQ(card.blocks[0].shownWas(), "");
    EXPECT_EQ(card.blocks[1].shownNow(), QString(280, u'w'));
}

TEST_F(PrePushReviewTest, OutOfSyncWhenThePrimaryWasEditedLater)
{
    const QDateTime t = QDateTime::currentDateTimeUtc();
    de->setKeywords(QStringLiteral("karte"));
    de->setUpdatedAt(t.addSecs(-60));
    fr->setKeywords(QStringLiteral("carte"));
    fr->setUpdatedAt(t.addSecs(60));
    en->setTitle(QStringLiteral("Atlas 2"));
    en->setUpdatedAt(t);

    const Review review(*app);
    ASSERT_EQ(locales(review), (QStringList{"en-US", "de-DE", "fr-FR"}));
    EXPECT_FALSE(review.cards()[0].outOfSync);
    EXPECT_TRUE(review.cards()[1].outOfSync);
    EXPECT_FALSE(review.cards()[2].outOfSync);
    EXPECT_EQ(review.outOfSyncToolTip(), "Primary locale (en-US) was edited after this translation. Consider Cancel "
                                         "→ 'Sync from primary' before pushing.");
}

// The fault this guards against: URL edits went out without being shown, and edits made after the review
// went out with it.
TEST_F(PrePushReviewTest, ConfirmedPushSendsExactlyWhatTheReviewShowed)
{
    en->setTitle(QStringLiteral("Atlas Pro"));
    en->setSupportUrl(QStringLiteral("https://example.com/help"));
    de->setKeywords(QStringLiteral("karte,gps"));
    const PushPlan plan = Review(*app).plan();

    // Typed after the review was shown: never sent with it.
    en->setTitle(QStringLiteral("Atlas Pro Max"));
    de->setPromoText(QStringLiteral("Neu"));

    run(service->push(app, plan));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{2})) << describe(service->phase()).toStdString();
    EXPECT_EQ(patched(), (QMap<QString, QString>{{"name", "Atlas Pro"},
                                                 {"supportUrl", "https://example.com/help"},
                                                 {"keywords", "karte,gps"}}));
    EXPECT_EQ(en->baseline(ListingField::title), "Atlas Pro");
    EXPECT_EQ(en->baseline(ListingField::supportUrl), "https://example.com/help");
    // What was not reviewed stays unpushed, against the store's text.
    EXPECT_TRUE(en->isTitleDirty());
    EXPECT_TRUE(de->isPromoTextDirty());
    EXPECT_EQ(de->baseline(ListingField::promoText), "");
    EXPECT_FALSE(de->isKeywordsDirty());
    EXPECT_FALSE(fr->isDirty());
}

} // namespace

namespace {

// What will be sent is what the review shows: a character that draws nothing appears as its marker, in the
// short and the cut long texts alike, while the plan sends the text itself.
TEST_F(PrePushReviewTest, CharactersThatDrawNothingAreShownAsMarkers)
{
    de->setSubtitle(QStringLiteral("Kar\u200Bten\u0007 \u202Eoffline"));
    de->setAppDescription(QStringLiteral("\uFEFF") + QString(300, u'd'));
    en->setPromoText(QStringLiteral("New\u2028maps\u00AD"));
    const Review review(*app);

    QMap<QString, QString> shown;
    for (const Review::Card& card : review.cards())
        for (const Review::Block& block : card.blocks)
            shown.insert(card.locale + u' ' + block.field.label, block.shownNow());
    EXPECT_EQ(shown, (QMap<QString, QString>{
                         {"de-DE Subtitle", "Kar⟨U+200B⟩ten⟨U+0007⟩ ⟨U+202E⟩offline"},
                         {"de-DE Description", "⟨U+FEFF⟩" + QString(279, u'd') + QChar(0x2026)},
                         {"en-US Promo", "New⟨U+2028⟩maps⟨U+00AD⟩"},
                     }));
    // The markers are for the eye only: the push sends the texts themselves.
    run(service->push(app, review.plan()));
    EXPECT_EQ(patched().value("subtitle"), QStringLiteral("Kar\u200Bten\u0007 \u202Eoffline"));
}

} // namespace
