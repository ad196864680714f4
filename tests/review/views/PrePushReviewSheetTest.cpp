/*
 * Checks the review shown before a push: which changed fields it lists, what blocks the push, and
 * what it finally hands over. The fixture stores an app with two locales whose texts are marked as
 * synced, so a later edit appears as a difference from that baseline. Tests edit a locale, open
 * the sheet and then leave it by pushing, cancelling or jumping to a locale. The fixture records
 * pushed plans, rejections and navigation writes separately, so each way out can be told from the
 * others. A layout helper near the end measures whether a displayed value can reverse the text
 * after it.
 */
#include "review/views/PrePushReviewSheet.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/Text.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "keywords/engine/ScriptCoverage.h"
#include "ui/widgets/CharacterCounter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class PrePushReviewSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // insert() takes the unique_ptr and returns a plain pointer, which the fixture keeps
        // without owning. The app must exist before addLocale() runs, as that links each new
        // locale to `app`.
        app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("1"), QStringLiteral("com.example.atlas"),
                                                       QStringLiteral("Atlas"), QStringLiteral("en-US"), std::nullopt,
                                                       std::nullopt, Storefront::appStore, std::nullopt,
                                                       QDateTime::currentDateTimeUtc()));
        en = addLocale(QStringLiteral("en-US"));
        de = addLocale(QStringLiteral("de-DE"));
        ctx().save();
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The six signals have the same signature, so one list can hold them and one lambda can
        // log them. Each lambda copies its own `signal` to look up the name when it fires.
        for (auto signal : {&AppNavigationModel::activeViewChanged, &AppNavigationModel::pendingLocaleChanged,
                            &AppNavigationModel::resumePushReviewChanged,
                            &AppNavigationModel::resumePushReviewFieldsChanged,
                            &AppNavigationModel::selectedAppIdChanged,
                            &AppNavigationModel::marketsSelectedLocaleChanged}) {
            QObject::connect(&nav, signal, &nav, [this, signal] { writes << signalName(signal); });
        }
    }

    // Pointers to member functions can't be used in a switch, hence the chain of comparisons. The
    // selected app and the selected Markets locale have no name here and are logged as "other",
    // which is enough to make an exact comparison of `writes` fail.
    static QString signalName(void (AppNavigationModel::*signal)())
    {
        if (signal == &AppNavigationModel::activeViewChanged)
            return "activeView";
        if (signal == &AppNavigationModel::pendingLocaleChanged)
            return "pendingLocale";
        if (signal == &AppNavigationModel::resumePushReviewChanged)
            return "resumePushReview";
        if (signal == &AppNavigationModel::resumePushReviewFieldsChanged)
            return "resumePushReviewFields";
        return "other";
    }

    // Each locale starts with the title "Atlas" and the keywords "maps". markSynced() comes last,
    // so these values become the baseline: setting the keywords to "karte" is a change from
    // "maps", and setting them back leaves nothing to push.
    Localization* addLocale(const QString& code)
    {
        Localization* loc = ctx().insert(std::make_unique<Localization>(
            code, QStringLiteral("Atlas"), QString(), QStringLiteral("maps"), QString(), QString(), QString(),
            std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        loc->markSynced();
        return loc;
    }

    PrePushReviewSheet* open()
    {
        sheet = new PrePushReviewSheet(*app, nav, {}, &window);
        // Makes closing delete the sheet, which turns the `sheet` pointer null. The tests wait for
        // that as their sign that it has closed.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(sheet, &PrePushReviewSheet::confirmed, sheet,
                         [this](const PushPlan& plan) { confirmed.append(plan); });
        QObject::connect(sheet, &QDialog::rejected, sheet, [this] { ++closed; });
        // QDialog::open() returns at once, unlike exec(), so the test can go on to work with the
        // sheet it has opened.
        sheet->open();
        EXPECT_TRUE(sheet->isVisible());
        return sheet;
    }
    QPushButton* button(const QString& name) const { return sheet->findChild<QPushButton*>(name); }
    QString text(const char* name) const
    {
        const auto* label = sheet->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(none)");
    }

    QWidget window;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    Localization* en = nullptr;
    Localization* de = nullptr;
    QPointer<PrePushReviewSheet> sheet;
    // Holds a copy of each plan, so it can still be read after the sheet that sent it is deleted.
    QList<PushPlan> confirmed;
    // Counts rejections, not every way of closing: a confirmed push leaves it at 0, while Escape,
    // Cancel and a jump to a locale each add one.
    int closed = 0;
    QStringList writes;
};

// A web address without an http or https scheme has a banner of its own that names the field; the push waits.
TEST_F(PrePushReviewSheetTest, AWebAddressWithoutASchemeIsNamedAndBlocksThePush)
{
    // Host and path are there but the scheme is missing. No other field is changed, so the message
    // must count exactly 1 address.
    de->setPrivacyPolicyUrl(QStringLiteral("tides.example.com/privacy"));
    open();
    // A bad address is not a length problem, so the banner for long fields must stay away while
    // the push is still blocked.
    EXPECT_EQ(sheet->findChild<QWidget*>("overLimitBanner"), nullptr);
    EXPECT_NE(sheet->findChild<QWidget*>("notWebAddressBanner"), nullptr);
    EXPECT_EQ(text("notWebAddressMessage"),
              "App Store Connect will reject 1 web address — each must start with https:// or http://");
    auto* row = sheet->findChild<QWidget*>("jumpRow:de-DE");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>("jumpFields")->text(), "Privacy Policy URL");
    EXPECT_EQ(row->toolTip(),
              "Open this locale in the metadata editor to correct each field that isn't a web address.");
    EXPECT_FALSE(button("pushButton")->isEnabled());
}

// A Google Play listing in Japanese: every text of the review draws with the installed fonts, none as boxes.
TEST_F(PrePushReviewSheetTest, AJapaneseGooglePlayReviewDrawsEveryCharacter)
{
    // Replaces the fixture's app before addLocale() is called, so the Japanese locale and the
    // sheet both belong to this one. The en-US and de-DE locales stay with the first app.
    app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("com.example.tides"), QStringLiteral("com.example.tides"),
                                                   QStringLiteral("Tide Tables"), QStringLiteral("en-US"), std::nullopt,
                                                   std::nullopt, Storefront::playStore, QStringLiteral("com.example.tides"),
                                                   QDateTime::currentDateTimeUtc()));
    Localization* japanese = addLocale(QStringLiteral("ja-JP"));
    japanese->setTitle(QStringLiteral("潮見表 — 満潮と干潮"));
    japanese->setShortDescription(QStringLiteral("すべての港の潮をオフラインで確認"));
    japanese->setFullDescription(QStringLiteral("潮の満ち引きを一目で。釣り、サーフィン、潮干狩りの計画に。"));
    ctx().save();
    window.resize(1280, 800);
    open();
    QStringList boxes;
    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        // Each label is checked with its own font, as a character may be present in one font and
        // absent in another. Failures collect the text with its missing characters, so the test
        // output names them all at once.
        const QString missing = scriptcoverage::missingCharacters(label->text(), label->font());
        if (label->isVisible() && !missing.isEmpty())
            boxes << label->text() + QStringLiteral(" → ") + missing;
    }
    EXPECT_EQ(boxes, QStringList());
    EXPECT_NE(sheet->findChild<QWidget*>("localeCard:ja-JP"), nullptr);
    testsupport::shoot(sheet, QStringLiteral("64-play-review-ja-JP.png"));
}

TEST_F(PrePushReviewSheetTest, JumpRowWritesTheNavigationInOrderAndCloses)
{
    // Each text is one character over its limit: 31 for 30, 101 for 100 and 171 for 170. Two
    // fields in en-US and one in de-DE make the 3 in the message.
    en->setTitle(QString(31, u't'));
    en->setKeywords(QString(101, u'k'));
    de->setPromoText(QString(171, u'p'));
    open();
    EXPECT_NE(sheet->findChild<QWidget*>("overLimitBanner"), nullptr);
    EXPECT_EQ(text("overLimitMessage"), "App Store Connect will reject 3 fields — trim them below before pushing");
    EXPECT_FALSE(button("pushButton")->isEnabled());
    EXPECT_EQ(button("pushButton")->text(), "Push to App Store Connect");
    ASSERT_NE(button("jumpRow:de-DE"), nullptr);
    QPushButton* row = button("jumpRow:en-US");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>("jumpFields")->text(), "Title, Keywords");

    ASSERT_TRUE(testsupport::click(row));

    // The order is part of what is tested: the view, the locale, the request to resume the review,
    // then the fields to correct. An "other" entry would mean that the jump also changed the
    // selected app or the selected Markets locale.
    EXPECT_EQ(writes, (QStringList{"activeView", "pendingLocale", "resumePushReview", "resumePushReviewFields"}));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("en-US"));
    EXPECT_TRUE(nav.resumePushReview());
    EXPECT_EQ(nav.resumePushReviewFields(), (QStringList{"Title", "Keywords"}));
    EXPECT_FALSE(nav.selectedAppId().has_value());
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_TRUE(confirmed.isEmpty());
    // Jumping away counts as a rejection, so the caller sees a review that ended without a plan.
    EXPECT_EQ(closed, 1);
}

TEST_F(PrePushReviewSheetTest, FollowsTheLocalesAndPushesWhatIsShown)
{
    en->setTitle(QString(31, u't'));
    en->setSupportUrl(QStringLiteral("https://example.com/help"));
    open();
    EXPECT_FALSE(button("pushButton")->isEnabled());
    const QWidget* urlBlock = sheet->findChild<QWidget*>("fieldBlock:Support URL");
    ASSERT_NE(urlBlock, nullptr);
    // The support URL block has no character counter, while the title block has one.
    EXPECT_EQ(urlBlock->findChild<QWidget*>("counter"), nullptr);
    EXPECT_NE(sheet->findChild<QWidget*>("fieldBlock:Title")->findChild<QWidget*>("counter"), nullptr);

    // The edit is made while the sheet is open, and the sheet has to follow it without being
    // reopened. The update may come later through the event loop, hence the wait.
    en->setTitle(QStringLiteral("Atlas Pro"));
    ASSERT_TRUE(waitUntil([&] { return button("pushButton")->isEnabled(); }));
    EXPECT_EQ(sheet->findChild<QWidget*>("overLimitBanner"), nullptr);
    // "Atlas Pro" still differs from the synced "Atlas", so the title stays in the review beside
    // the support URL. The German locale is unchanged and doesn't count, which gives 1 locale and
    // 2 fields.
    EXPECT_EQ(text("scopeLabel"), "Scope: 1 locale · 2 fields.");
    EXPECT_EQ(button("pushButton")->toolTip(), "Send the diff above to App Store Connect");

    ASSERT_TRUE(testsupport::click(button("pushButton")));
    ASSERT_EQ(confirmed.size(), 1);
    ASSERT_EQ(confirmed[0].entries.size(), 1);
    const PushPlan::Texts* texts = confirmed[0].textsFor(en);
    ASSERT_NE(texts, nullptr);
    // The texts are indexed by ListingField, and each entry is optional. An unchanged field such
    // as the keywords below has no value, which keeps "not sent" apart from "sent as empty".
    EXPECT_EQ((*texts)[size_t(ListingField::title)], QStringLiteral("Atlas Pro"));
    EXPECT_EQ((*texts)[size_t(ListingField::supportUrl)], QStringLiteral("https://example.com/help"));
    EXPECT_FALSE((*texts)[size_t(ListingField::keywords)].has_value());
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(closed, 0);
}

// Keywords that are all blank are sent as the empty text over the store's keywords: the review counts and shows that
// empty text, as the editor does, and says that the store's keywords are taken away.
TEST_F(PrePushReviewSheetTest, BlankKeywordsAreShownAsTheEmptyTextThatClearsTheStores)
{
    de->setKeywords(testsupport::blankKeywordList());
    de->setTitle(QStringLiteral("Karten"));
    open();
    const QWidget* block = sheet->findChild<QWidget*>("fieldBlock:Keywords");
    ASSERT_NE(block, nullptr);
    const auto* counter = block->findChild<CharacterCounter*>("counter");
    ASSERT_NE(counter, nullptr);
    // The counter must show 0 and not the length of the raw blank text, since it is the empty text
    // that would be sent.
    EXPECT_EQ(counter->look().accessibleText, QStringLiteral("0 of 100 characters used"));
    EXPECT_EQ(block->findChild<QLabel*>("nowValue")->text(), QStringLiteral("(empty)"));
    // U+2068 and U+2069 open and close a directional isolate around the value, so the comparison
    // needs them although they don't show on screen.
    EXPECT_EQ(block->findChild<QLabel*>("wasValue")->text(), QStringLiteral("\u2068maps\u2069"));
    const QLabel* clears = block->findChild<QLabel*>("clearsNote");
    ASSERT_NE(clears, nullptr);
    EXPECT_EQ(clears->text(), QStringLiteral("Pushing clears this text in App Store Connect."));
    const QWidget* title = sheet->findChild<QWidget*>("fieldBlock:Title");
    ASSERT_NE(title, nullptr);
    // The title has text to send, so the note about clearing must be missing here; otherwise it
    // would appear on every changed field.
    EXPECT_EQ(title->findChild<QLabel*>("clearsNote"), nullptr);
}

TEST_F(PrePushReviewSheetTest, EscapeAndCancelCloseWithoutPushing)
{
    // The second pass sets the same keywords again and still finds "maps" as the old value,
    // because leaving without a push must not move the baseline.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        de->setKeywords(QStringLiteral("karte"));
        open();
        // `text::isolated` compiles although the fixture has a member function text(): a name
        // before `::` is looked up among namespaces and types only.
        EXPECT_EQ(sheet->findChild<QLabel*>("wasValue")->text(), text::isolated("maps"));
        if (escape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            ASSERT_TRUE(testsupport::click(button("cancelButton")));
        EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
    EXPECT_TRUE(confirmed.isEmpty());
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(writes.isEmpty());

    // Back at the synced value there is no difference left. The sheet still opens, but with a
    // panel in place of the changes and the push turned off.
    de->setKeywords(QStringLiteral("maps"));
    open();
    EXPECT_NE(sheet->findChild<QWidget*>("nothingToPushPanel"), nullptr);
    EXPECT_FALSE(button("pushButton")->isEnabled());
    EXPECT_EQ(text("scopeLabel"), "Scope: 0 locales · 0 fields.");
    sheet->reject();
}

} // namespace

namespace {

// Whether `following`, laid out on one line right after `shown`, still reads from left to right: each of its
// characters drawn to the right of the one before.
bool followerReadsLeftToRight(const QString& shown, const QString& following, const QFont& font)
{
    // Both strings go into one layout on purpose: direction controls in `shown` can affect
    // `following` only when they share a paragraph.
    QTextLayout layout(shown + following, font);
    QTextOption option;
    // Fixes the base direction, so that the first strong letter of the text can't decide it.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than the texts used here, so nothing wraps and all positions can be compared on
    // one line.
    line.setLineWidth(100000);
    layout.endLayout();
    // Compares the start of each following character with the start of the next. For " Was:
    // Atlas", 11 characters long, that makes 10 comparisons. With fewer than two characters there
    // is nothing to compare and the result is true.
    for (qsizetype i = shown.size(); i + 1 < shown.size() + following.size(); ++i) {
        // Equal positions also count as a failure, as each character has to start strictly to the
        // right of the one before.
        if (line.cursorToX(int(i)) >= line.cursorToX(int(i + 1)))
            return false;
    }
    return true;
}

// A value that ends inside a right-to-left override is shown with the override as a marker, in an isolate of its
// own, so it can turn neither itself nor anything shown after it; what is pushed is still the text itself.
TEST_F(PrePushReviewSheetTest, AValueNeverReordersWhatFollowsIt)
{
    // U+202E starts a right-to-left override and nothing here ends it, so in plain text it runs on
    // into whatever follows. U+200B is a zero-width space, which can't be seen at all.
    const QString hostile = QStringLiteral("\u202EAtlas\u200B");
    de->setTitle(hostile);
    de->setKeywords(QStringLiteral("\u05DE\u05E4\u05D5\u05EA,\u05D8\u05D9\u05D5\u05DC 2026\u200F"));
    open();
    testsupport::shoot(sheet, QStringLiteral("review-hidden-characters.png"));
    const QLabel* now = sheet->findChild<QWidget*>("fieldBlock:Title")->findChild<QLabel*>("nowValue");
    ASSERT_NE(now, nullptr);
    // Each hidden character is replaced by its code point in angle brackets, and the whole value
    // is isolated. The accessible name carries the same markers, so a screen reader user learns of
    // them too.
    EXPECT_EQ(now->text(), QStringLiteral("\u2068⟨U+202E⟩Atlas⟨U+200B⟩\u2069"));
    EXPECT_EQ(now->accessibleName(), QStringLiteral("Now: \u2068⟨U+202E⟩Atlas⟨U+200B⟩\u2069"));

    const QString following = QStringLiteral(" Was: Atlas");
    EXPECT_FALSE(followerReadsLeftToRight(hostile, following, now->font()));  // what the raw text would do
    EXPECT_TRUE(followerReadsLeftToRight(now->text(), following, now->font()));
    // Even without its marker, the isolate alone holds the override in.
    EXPECT_TRUE(followerReadsLeftToRight(text::isolated(hostile), following, now->font()));

    ASSERT_TRUE(testsupport::click(button("pushButton")));
    ASSERT_EQ(confirmed.size(), 1);
    const PushPlan::Texts* texts = confirmed.first().textsFor(de);
    ASSERT_NE(texts, nullptr);
    // The markers and the isolate are for display only: the plan must hold the exact text, with
    // its hidden characters.
    EXPECT_EQ((*texts)[size_t(ListingField::title)], hostile);
}

} // namespace
