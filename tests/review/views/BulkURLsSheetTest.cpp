/*
 * Drives the sheet that applies web addresses to all locales, through its real widgets, and checks
 * the records behind it. Each test opens the sheet over a shown window, types or clicks in the
 * card of one field, then reads the status, warnings and result lines along with the stored
 * addresses. Result lines and records are right as soon as an apply returns, whereas the tests
 * wait for status texts, new cards and the closed sheet to catch up. Cards and their parts are
 * found by object name, so renaming one in the sheet breaks the helpers here.
 */
#include "review/views/BulkURLsSheet.h"

#include "nav/AppNavigationModel.h"
#include "review/ReviewToolsFixture.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

const QString kPrivacy = QStringLiteral("https://example.com/privacy");
const QString kMarketing = QStringLiteral("https://example.com");
const QString kSupport = QStringLiteral("https://example.com/support");

// The three fields start out unevenly filled: the privacy address in one locale, the support
// address in two and the marketing address in none. The counts expected by the tests, such as 2, 3
// and 1 changed locales, follow from this.
class BulkURLsSheetTest : public reviewtools::ReviewToolsTest {
protected:
    void SetUp() override
    {
        ReviewToolsTest::SetUp();
        app = addApp(QStringLiteral("100"));
        en = addLocale(app, QStringLiteral("en-US"));
        de = addLocale(app, QStringLiteral("de-DE"));
        fr = addLocale(app, QStringLiteral("fr-FR"));
        en->setPrivacyPolicyUrl(kPrivacy);
        en->setSupportUrl(kSupport);
        de->setSupportUrl(kSupport);
        ctx().save();
        window.resize(900, 700);
        window.show();
        // Visibility and keyboard focus are checked on real windows, so the parent has to be on
        // screen before a sheet opens over it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the sheet for the given app, or for the fixture's own one. It deletes itself on close,
    // which clears the sheet pointer, so a test can tell a closed sheet by a null pointer.
    // QDialog's open() returns at once, so the test goes on while the sheet is showing.
    void open(AppRecord* which = nullptr)
    {
        sheet = new BulkURLsSheet(which ? *which : *app, ctx(), nav, &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
    }

    // A card is named after its field's key, as in "supportUrlCard". The result is null while the
    // sheet shows no cards, which one test uses to wait for them; the helpers below don't check
    // for it and need the card to exist.
    QWidget* card(const char* key) const
    {
        return sheet->findChild<QWidget*>(QString::fromLatin1(key) + QStringLiteral("Card"));
    }
    QLineEdit* field(const char* key) const { return card(key)->findChild<QLineEdit*>(QStringLiteral("urlField")); }
    QPushButton* apply(const char* key) const
    {
        return card(key)->findChild<QPushButton*>(QStringLiteral("applyButton"));
    }
    QString status(const char* key) const
    {
        return card(key)->findChild<QLabel*>(QStringLiteral("statusLabel"))->text();
    }
    SymbolTextLabel* warning(const char* key) const
    {
        return card(key)->findChild<SymbolTextLabel*>(QStringLiteral("warningLabel"));
    }
    QString current(const char* key) const
    {
        return card(key)->findChild<QLabel*>(QStringLiteral("currentLabel"))->text();
    }
    QPushButton* applyAll() const { return sheet->findChild<QPushButton*>(QStringLiteral("applyAllButton")); }
    // Goes through key events, as a user would, so the sheet reacts to each edit. The old text is
    // selected and deleted first, because typing into a prefilled field would otherwise add to it.
    void retype(const char* key, const QString& text)
    {
        QLineEdit* edit = field(key);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Gathers the texts in the order in which findChildren() returns the lines, so comparing the
    // whole list also checks their order.
    QStringList resultLines() const
    {
        QStringList lines;
        for (const ErrorLine* line : sheet->findChildren<ErrorLine*>(QStringLiteral("resultLine")))
            lines << line->text();
        return lines;
    }

    QWidget window;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    Localization* en = nullptr;
    Localization* de = nullptr;
    Localization* fr = nullptr;
    // A QPointer turns null when the sheet is deleted, so the tests can check it after a close
    // without touching a deleted object.
    QPointer<BulkURLsSheet> sheet;
};

TEST_F(BulkURLsSheetTest, OpensWithThePrimaryLocalesAddressesAndHowUniformEachFieldIs)
{
    open();
    EXPECT_EQ(field("privacyPolicyUrl")->text(), kPrivacy);
    EXPECT_EQ(field("marketingUrl")->text(), QString());
    EXPECT_EQ(field("supportUrl")->text(), kSupport);
    EXPECT_EQ(status("privacyPolicyUrl"), QStringLiteral("Set on 1 of 3 — apply to fill the rest"));
    EXPECT_EQ(status("marketingUrl"), QStringLiteral("Not set anywhere"));
    EXPECT_EQ(status("supportUrl"), QStringLiteral("Set on 2 of 3 — apply to fill the rest"));
    EXPECT_EQ(current("privacyPolicyUrl"), QStringLiteral("Current (primary en-US): ") + kPrivacy);
    EXPECT_EQ(current("marketingUrl"), QStringLiteral("Current (primary en-US): —"));
    // An empty field disables its own button but not "Apply all three", which needs just one
    // filled field.
    EXPECT_FALSE(apply("marketingUrl")->isEnabled());
    EXPECT_TRUE(apply("supportUrl")->isEnabled());
    EXPECT_TRUE(applyAll()->isEnabled());
    EXPECT_EQ(applyAll()->toolTip(), QStringLiteral("Apply each non-empty URL above to every locale in one pass."));
    EXPECT_FALSE(warning("privacyPolicyUrl")->isVisible());
}

// A Marketing URL of invisible characters read "Must start with https://" where an empty one reads nothing. An
// address in which nothing reads is no address, typed or stored: no warning, nothing to apply, and a locale that
// holds one counts as not set.
TEST_F(BulkURLsSheetTest, AnAddressInWhichNothingReadsIsNone)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // The primary locale holds the blank text and German a real address. Counting the blank
        // one as set would give 2 of 3, or two different values, instead of 1 of 3.
        en->setMarketingUrl(blank.text);
        de->setMarketingUrl(kMarketing);
        ctx().save();
        open();
        EXPECT_EQ(status("marketingUrl"), QStringLiteral("Set on 1 of 3 — apply to fill the rest"));
        EXPECT_EQ(current("marketingUrl"), QStringLiteral("Current (primary en-US): —"));
        field("marketingUrl")->setFocus();
        field("marketingUrl")->selectAll();
        // The field holds a single line, so line feeds are taken out first. insert() replaces the
        // selected text, as pasting would.
        field("marketingUrl")->insert(QString(blank.text).remove(u'\n'));  // pasted
        EXPECT_FALSE(warning("marketingUrl")->isVisible());
        EXPECT_FALSE(apply("marketingUrl")->isEnabled());
        EXPECT_TRUE(applyAll()->isEnabled());  // the other two addresses
        EXPECT_EQ(applyAll()->toolTip(), QStringLiteral("Apply each non-empty URL above to every locale in one pass."));
        // Applying the blank text would overwrite the German address, so its survival shows that
        // Return did nothing.
        QTest::keyClick(field("marketingUrl"), Qt::Key_Return);
        EXPECT_EQ(de->marketingUrl(), kMarketing);
        sheet->close();
        // Deletion follows the close through the event loop. Waiting for it makes sure the next
        // pass opens a new sheet with the next blank text.
        ASSERT_TRUE(waitUntil([this] { return !sheet; }));
    }
}

// A format warning is shown and blocks "Apply all three"; the field's own Apply still writes the address as typed
// (trimmed), and the warning stays, since it is stored nowhere.
TEST_F(BulkURLsSheetTest, AFormatWarningBlocksApplyAllThreeButNotTheFieldsOwnApply)
{
    const QString noScheme =
        QStringLiteral("Must start with https:// — App Store Connect rejects URLs without a scheme.");
    const struct {
        const char* typed;
        const char* applied;
        QString warning;
    } cases[] = {
        {"tides.example.com/privacy", "tides.example.com/privacy", noScheme},
        {" ftp://tides.example.com ", "ftp://tides.example.com", noScheme},
        {"https://exa mple.com", "https://exa mple.com", QStringLiteral("Doesn't parse as a URL.")},
    };
    // One sheet serves all the cases, so each starts with the address and result line left by the
    // one before.
    open();
    for (const auto& c : cases) {
        retype("privacyPolicyUrl", QString::fromUtf8(c.typed));
        EXPECT_TRUE(warning("privacyPolicyUrl")->isVisible()) << c.typed;
        EXPECT_EQ(warning("privacyPolicyUrl")->text(), c.warning) << c.typed;
        EXPECT_FALSE(applyAll()->isEnabled()) << c.typed;
        EXPECT_EQ(applyAll()->toolTip(), QStringLiteral("Fix the format warning before applying all three."));
        ASSERT_TRUE(apply("privacyPolicyUrl")->isEnabled()) << c.typed;
        // Each address differs from the one before, so all three locales change each time. The
        // field still has a single result line, as the new one replaces the old.
        ASSERT_TRUE(testsupport::click(apply("privacyPolicyUrl"))) << c.typed;
        for (Localization* loc : {en, de, fr})
            EXPECT_EQ(loc->privacyPolicyUrl(), QString::fromUtf8(c.applied)) << c.typed;
        EXPECT_EQ(resultLines(), QStringList{QStringLiteral("Privacy Policy URL → 3 locales.")}) << c.typed;
        EXPECT_TRUE(warning("privacyPolicyUrl")->isVisible()) << c.typed;
        EXPECT_FALSE(applyAll()->isEnabled()) << c.typed;
    }

    // A space in each field leaves nothing to apply, and the tool tip asks for an address instead
    // of naming a format warning.
    for (const char* key : {"privacyPolicyUrl", "marketingUrl", "supportUrl"})
        retype(key, QStringLiteral(" "));
    EXPECT_FALSE(applyAll()->isEnabled());
    EXPECT_EQ(applyAll()->toolTip(), QStringLiteral("Type at least one URL above to enable this."));
    EXPECT_FALSE(apply("supportUrl")->isEnabled());
    QTest::mouseClick(apply("supportUrl"), Qt::LeftButton);  // a disabled button ignores it
    EXPECT_EQ(en->supportUrl(), kSupport);
}

// Return in an address field applies that field, as the button beside it does, and nothing else: Done is not
// pressed and the sheet stays open on the outcome, the other fields are left alone, and a blank field's Return,
// whose button is disabled, does nothing.
TEST_F(BulkURLsSheetTest, ReturnInAFieldAppliesThatFieldAndKeepsTheSheetOpen)
{
    open();
    ASSERT_EQ(status("marketingUrl"), QStringLiteral("Not set anywhere"));
    retype("marketingUrl", kMarketing);
    QTest::keyClick(field("marketingUrl"), Qt::Key_Return);
    // In a dialog, Return can press the default button. That would close and delete the sheet, so
    // the pointer is tested before it is used.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    for (Localization* loc : {en, de, fr})
        EXPECT_EQ(loc->marketingUrl(), kMarketing);
    EXPECT_EQ(resultLines(), QStringList{QStringLiteral("Marketing URL → 3 locales.")});
    EXPECT_TRUE(waitUntil([&] { return status("marketingUrl") == QStringLiteral("Same on every locale"); }));
    // The privacy and support fields were prefilled and could be applied, yet French stays without
    // both: Return must not act like "Apply all three".
    EXPECT_EQ(fr->privacyPolicyUrl(), QString());
    EXPECT_EQ(fr->supportUrl(), QString());

    retype("supportUrl", QStringLiteral(" "));
    QTest::keyClick(field("supportUrl"), Qt::Key_Return);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Still the marketing line alone, since an ignored Return files no result.
    EXPECT_EQ(resultLines().size(), 1);
    EXPECT_EQ(fr->supportUrl(), QString());
}

TEST_F(BulkURLsSheetTest, ApplyAllThreeFilesOneLinePerFieldInOrderAndAFieldAppliedAgainMovesToTheEnd)
{
    open();
    retype("marketingUrl", kMarketing);
    ASSERT_TRUE(testsupport::click(applyAll()));
    // The privacy address was missing in two locales, the marketing address in all three and the
    // support address in one. The lines follow the order of the fields, and the prefilled
    // addresses are applied along with the typed one.
    EXPECT_EQ(resultLines(), (QStringList{QStringLiteral("Privacy Policy URL → 2 locales."),
                                          QStringLiteral("Marketing URL → 3 locales."),
                                          QStringLiteral("Support URL → 1 locale.")}));
    for (Localization* loc : {en, de, fr}) {
        EXPECT_EQ(loc->privacyPolicyUrl(), kPrivacy);
        EXPECT_EQ(loc->marketingUrl(), kMarketing);
        EXPECT_EQ(loc->supportUrl(), kSupport);
    }
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_TRUE(waitUntil([&] { return status("supportUrl") == QStringLiteral("Same on every locale"); }));
    testsupport::shoot(sheet, QStringLiteral("quick-urls.png"));

    // Applying the privacy address again changes no locale, but it still files a result: its line
    // takes the new text and moves from first to last.
    ASSERT_TRUE(testsupport::click(apply("privacyPolicyUrl")));
    EXPECT_EQ(resultLines(), (QStringList{QStringLiteral("Marketing URL → 3 locales."),
                                          QStringLiteral("Support URL → 1 locale."),
                                          QStringLiteral("Privacy Policy URL: already uniform — nothing to change.")}));
}

TEST_F(BulkURLsSheetTest, AFailedSaveShowsTheStoresTextInRedAndTheNextFieldIsStillApplied)
{
    open();
    // The trigger refuses updates to localizations, so the addresses change in memory but the save
    // fails.
    refuseSaves(QStringLiteral("Localization"), QStringLiteral("UPDATE"));
    ASSERT_TRUE(testsupport::click(apply("privacyPolicyUrl")));
    const QList<ErrorLine*> lines = sheet->findChildren<ErrorLine*>(QStringLiteral("resultLine"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0]->text().startsWith(QStringLiteral("Privacy Policy URL: couldn't save — ")))
        << lines[0]->text().toStdString();
    EXPECT_TRUE(lines[0]->text().contains(QStringLiteral("disk is full")));
    EXPECT_EQ(lines[0]->symbol(), QStringLiteral("xmark.octagon.fill"));
    EXPECT_EQ(lines[0]->role(), ColorRole::Red);
    // The typed address stays after a failure, so the user can try again without entering it anew.
    EXPECT_EQ(field("privacyPolicyUrl")->text(), kPrivacy);
    allowSaves();

    // A failure in one field doesn't block the others. The privacy address isn't applied again,
    // yet French has it stored after this, since a save writes everything pending.
    ASSERT_TRUE(testsupport::click(apply("supportUrl")));
    EXPECT_EQ(resultLines().last(), QStringLiteral("Support URL → 1 locale."));
    EXPECT_FALSE(ctx().hasChanges());  // the earlier writes went out with this save
    EXPECT_EQ(fr->privacyPolicyUrl(), kPrivacy);
}

// Runs once for each store, because the text names the place the locales are pulled from. The
// button doesn't pull them itself: it leaves an intent in the navigation model and closes the
// sheet.
TEST_F(BulkURLsSheetTest, AnAppWithoutLocalesOffersTheStoreRefreshAndClosesLeavingItPending)
{
    for (Storefront store : {Storefront::appStore, Storefront::playStore}) {
        // Cleared so that the second pass can't succeed on the intent left by the first.
        nav.setPendingIntent(std::nullopt);
        AppRecord* bare = addApp(store == Storefront::playStore ? QStringLiteral("play") : QStringLiteral("bare"), store);
        open(bare);
        auto* empty = sheet->findChild<EmptyStatePanel*>(QStringLiteral("noLocalesPanel"));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->title(), QStringLiteral("No locales synced"));
        EXPECT_TRUE(empty->description().startsWith(
            store == Storefront::playStore ? QStringLiteral("Pull this app's localizations from Google Play so")
                                           : QStringLiteral("Pull this app's localizations from App Store Connect so")));
        EXPECT_FALSE(applyAll()->isEnabled());
        ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("refreshFromStoreButton"))));
        ASSERT_TRUE(nav.pendingIntent());
        // The same kind of intent is expected for both stores, whatever its name suggests.
        EXPECT_EQ(nav.pendingIntent()->kind(), AppIntent::Kind::syncFromASC);
        EXPECT_TRUE(waitUntil([&] { return !sheet; }));
    }
}

// The sheet opens with no fields, and a locale is then added behind it. The cards must appear
// without reopening, but the address field stays empty even though the new primary locale has an
// address.
TEST_F(BulkURLsSheetTest, LocalesArrivingWhileOpenReplaceTheEmptyStateWithoutAPrefill)
{
    AppRecord* bare = addApp(QStringLiteral("bare"));
    open(bare);
    Localization* loc = addLocale(bare, QStringLiteral("en-US"));
    loc->setSupportUrl(kSupport);
    // The card is built once the sheet notices the new locale, so it must exist before field() and
    // status() can look inside it.
    ASSERT_TRUE(waitUntil([&] { return card("supportUrl") != nullptr; }));
    EXPECT_EQ(field("supportUrl")->text(), QString());
    // One locale that has the address is the whole app here, so the field counts as uniform.
    EXPECT_TRUE(waitUntil([&] { return status("supportUrl") == QStringLiteral("Same on every locale"); }));
}

} // namespace
