/*
 * Checks a locale card against two records, the primary en-US and de-DE: which header controls it
 * shows and enables, what its texts say, which fields it offers for each store and how it follows
 * edits. The tests change the records or press widgets, let the event loop turn where the card
 * follows later, then read the widgets back. The holder gets no push service here, so a running
 * push is set on the card's model by hand. Requests that the card hands to its owner are signals,
 * and the tests count them with spies.
 */
#include "ai/views/AISuggestButton.h"
#include "editor/EditorFixture.h"
#include "editor/LocaleSectionModel.h"
#include "editor/views/BaselineHint.h"
#include "editor/views/CountedTextInput.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/LocaleFieldEditors.h"
#include "editor/views/LocaleSection.h"
#include "editor/views/URLFieldRow.h"
#include "model/records/AIField.h"
#include "model/records/ListingField.h"
#include "nav/holders/PushHolder.h"
#include "support/AccessibilityEvents.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/QStringPrinter.h"
#include "support/UrlCatcher.h"
#include "support/Wait.h"
#include "ui/widgets/SymbolLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::child;
using testsupport::waitUntil;

// The header's controls in the order the card lays them out, and the notice of the expanded card.
const char* const kControls[] = {"primaryStar",    "outOfSyncBadge", "generateButton",   "syncButton",
                                 "fillMissingButton", "unpushedMarker", "pushProgressLabel", "pushFailureSymbol",
                                 "revertButton",   "pushButton",     "removeButton",     "outOfSyncNotice"};

class LocaleSectionTest : public editortest::TwoLocalesTest {
protected:

    // The names of kControls shown on the card, and of those the enabled ones.
    static QStringList shown(const LocaleSection& card, bool enabledOnly)
    {
        // The names come out in the order of kControls, whatever the order of the widgets, so
        // expected lists must keep that order too. A control the card does not have is left out
        // just like a hidden one. Enabled means QWidget::isEnabled(), so labels and badges turn up
        // in both lists as well.
        QStringList names;
        for (const char* name : kControls) {
            const QWidget* control = card.findChild<QWidget*>(QLatin1String(name));
            if (control && control->isVisibleTo(&card) && (!enabledOnly || control->isEnabled()))
                names << QLatin1String(name);
        }
        return names;
    }

    // The cards live no longer than the test that makes them, so as a fixture member the holder
    // outlives them.
    PushHolder holder;
};

TEST_F(LocaleSectionTest, ShowsEachStateWithItsControlsBorderAndTexts)
{
    struct Case {
        const char* name;
        // Makes the case's edits and returns the locale the card is built for: en for the primary
        // itself, de otherwise. The fixture comes in as an argument, so the lambdas capture
        // nothing.
        std::function<Localization*(LocaleSectionTest&)> arrange;
        QStringList visible;
        QStringList enabled;
        ColorRole border;
        qreal borderOpacity;
        QString pushText;
        QString pushToolTip;
        QString pushAccessible;
    };
    const auto plainPush = [](const char* store) { return QStringLiteral("Push de-DE to %1").arg(store); };
    // The lists are complete, not samples: a control missing from the first must be hidden or
    // absent, and one in the first but not in the second must be shown greyed out. A clean
    // locale's pushButton, for example, is visible but cannot be pressed.
    const Case cases[] = {
        {"clean", [](LocaleSectionTest& t) { return t.de; },
         {"generateButton", "fillMissingButton", "pushButton", "removeButton"},
         {"generateButton", "fillMissingButton", "removeButton"}, ColorRole::Secondary, 0.2, "Push",
         plainPush("App Store Connect"), "Push"},
        {"clean with a field over its budget",
         [](LocaleSectionTest& t) {
             // 31 characters are one over the title's limit of 30, but markSynced() makes the long
             // title the baseline. The locale is clean, so there is nothing to push and the button
             // does not ask for a trim.
             t.de->setTitle(QString(31, u't'));
             t.de->markSynced();
             return t.de;
         },
         {"generateButton", "fillMissingButton", "pushButton", "removeButton"},
         {"generateButton", "fillMissingButton", "removeButton"}, ColorRole::Secondary, 0.2, "Push",
         plainPush("App Store Connect"), "Push"},
        {"dirty",
         [](LocaleSectionTest& t) {
             t.de->setSubtitle(QStringLiteral("Neu"));
             return t.de;
         },
         {"generateButton", "fillMissingButton", "unpushedMarker", "revertButton", "pushButton", "removeButton"},
         {"generateButton", "fillMissingButton", "unpushedMarker", "revertButton", "pushButton", "removeButton"},
         ColorRole::Orange, 0.55, "Push", plainPush("App Store Connect"), "Push"},
        {"dirty and over two budgets",
         [](LocaleSectionTest& t) {
             // 101 and 31 characters are each one over the limits of 100 and 30. The keywords are
             // set first, yet the expected texts name Title first: the order is that of the
             // fields, not of the edits.
             t.de->setKeywords(QString(101, u'k'));
             t.de->setTitle(QString(31, u't'));
             return t.de;
         },
         {"generateButton", "fillMissingButton", "unpushedMarker", "revertButton", "pushButton", "removeButton"},
         {"generateButton", "fillMissingButton", "unpushedMarker", "revertButton", "removeButton"},
         ColorRole::Orange, 0.55, "Trim Title, Keywords to push",
         "Push is blocked because Title, Keywords are over the platform limit. Trim the fields in this locale to "
         "enable Push.",
         "Push blocked: Title, Keywords over limit"},
        {"out of sync with the primary",
         [](LocaleSectionTest& t) {
             // Editing the primary alone puts de out of sync. As de has no edits of its own, its
             // Push stays disabled, and syncButton shows where the clean case has
             // fillMissingButton.
             t.en->setSubtitle(QStringLiteral("New"));
             return t.de;
         },
         {"outOfSyncBadge", "generateButton", "syncButton", "pushButton", "removeButton", "outOfSyncNotice"},
         {"outOfSyncBadge", "generateButton", "syncButton", "removeButton", "outOfSyncNotice"}, ColorRole::Yellow,
         0.5, "Push", plainPush("App Store Connect"), "Push"},
        {"the primary itself",
         [](LocaleSectionTest& t) {
             // The reset after the case before has already emptied this text, so en stays clean.
             // The primary has no button to remove it, and none to sync or fill it from itself.
             t.en->setSubtitle(QString());
             return t.en;
         },
         {"primaryStar", "generateButton", "pushButton"}, {"primaryStar", "generateButton"}, ColorRole::Secondary,
         0.2, "Push", QStringLiteral("Push en-US to App Store Connect"), "Push"},
        {"a Google Play locale",
         [](LocaleSectionTest& t) {
             // The storefront is switched before the card is built. A Play card goes without the
             // buttons for drafts, filling, syncing and removal, so three controls are left.
             t.app->setStorefrontRaw(QStringLiteral("playStore"));
             t.de->setShortDescription(QStringLiteral("Kurz und neu"));
             return t.de;
         },
         {"unpushedMarker", "revertButton", "pushButton"}, {"unpushedMarker", "revertButton", "pushButton"},
         ColorRole::Orange, 0.55, "Push", plainPush("Google Play"), "Push"},
        {"a push running",
         [](LocaleSectionTest& t) {
             // The record is in the same state as in the dirty case; the loop adds the running
             // phase once there is a card. Against that case the count appears and Revert and Push
             // are disabled, while drafts, filling and removal stay available.
             t.de->setSubtitle(QStringLiteral("Neu"));
             return t.de;
         },
         {"generateButton", "fillMissingButton", "unpushedMarker", "pushProgressLabel", "revertButton", "pushButton",
          "removeButton"},
         {"generateButton", "fillMissingButton", "unpushedMarker", "pushProgressLabel", "removeButton"},
         ColorRole::Orange, 0.55, "Push", plainPush("App Store Connect"), "Push"},
    };
    // The cases share one pair of records, so the order of a pass matters: arrange, a turn for the
    // edits to get through, a fresh card, the checks, and the reset at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Localization* loc = c.arrange(*this);
        endTurn();
        LocaleSection card(*app, *loc, holder);
        // The phase is set on the card's model and not on a record, so arrange, which runs before
        // there is a card, cannot set it. The case is picked by its name: the string here and the
        // one in the table must stay equal.
        if (QLatin1String(c.name) == QLatin1String("a push running"))
            card.model().setPushPhase(PushPhase::Running{2, 5, QStringLiteral("fr-FR")});
        card.setExpanded(true);
        card.show();
        EXPECT_EQ(shown(card, false), c.visible);
        EXPECT_EQ(shown(card, true), c.enabled);
        const LocaleSectionModel::Look look = card.model().look();
        EXPECT_EQ(look.border, c.border);
        EXPECT_DOUBLE_EQ(look.borderOpacity, c.borderOpacity);
        auto* push = child<QPushButton>(card, "pushButton");
        EXPECT_EQ(push->text(), c.pushText);
        EXPECT_EQ(push->toolTip(), c.pushToolTip);
        EXPECT_EQ(push->accessibleName(), c.pushAccessible);
        // Running{2, 5, ...} names fr-FR, not this card's de-DE, and the card still draws its
        // first two numbers as 2/5.
        if (look.isPushRunning) {
            EXPECT_EQ(child<QLabel>(card, "pushProgressLabel")->text(), QStringLiteral("2/5"));
        }
        if (look.isOutOfSync) {
            EXPECT_EQ(child<QLabel>(card, "outOfSyncNoticeText")->text(),
                      QStringLiteral("Primary locale (en-US) was edited after this translation. It may be out of sync "
                                     "— sync to update."));
        }
        // Back to the clean start for the next case.
        card.hide();
        // Every field that an arrange step touches has to be put back here: the storefront, the
        // title, the subtitle, the keywords and the short description. A new case that edits
        // another field must add it, or its edit leaks into the cases after it.
        app->setStorefrontRaw(QStringLiteral("appStore"));
        for (Localization* each : {en, de}) {
            each->setTitle(QStringLiteral("Title"));
            for (ListingField field : {ListingField::subtitle, ListingField::keywords})
                each->setText(field, QString());
            each->setShortDescription(QStringLiteral("Short"));
            // Comes after the texts, because it takes the values just set as the baseline. Called
            // before them, the reset itself would count as an edit and the next case would start
            // dirty.
            each->markSynced();
        }
        endTurn();
    }
}

TEST_F(LocaleSectionTest, NamesTheLocaleAndItsControlsForTheReader)
{
    LocaleSection card(*app, *de, holder);
    card.show();
    EXPECT_EQ(child<QLabel>(card, "nameLabel")->text(), QStringLiteral("German (Germany)"));
    EXPECT_EQ(child<QLabel>(card, "summaryTitleLabel")->text(), QStringLiteral("Title"));
    EXPECT_EQ(child<QPushButton>(card, "generateButton")->accessibleName(),
              QStringLiteral("Generate AI draft for German (Germany)"));
    // The tooltip carries the locale's code and the store; the accessible name is the shorter form
    // without them.
    EXPECT_EQ(child<QToolButton>(card, "removeButton")->toolTip(),
              QStringLiteral("Remove German (Germany) (de-DE) from App Store Connect"));
    EXPECT_EQ(child<QToolButton>(card, "removeButton")->accessibleName(), QStringLiteral("Remove German (Germany)"));
    EXPECT_EQ(child<QToolButton>(card, "revertButton")->toolTip(),
              QStringLiteral("Discard unpushed edits in de-DE and restore the last-pushed values."));

    // An emptied title is drawn as a dash, so the summary of a collapsed card is not left blank.
    de->setTitle(QString());
    endTurn();
    EXPECT_EQ(child<QLabel>(card, "summaryTitleLabel")->text(), QStringLiteral("—"));
    // Expanding hides the summary in the header, as the title then has its own field below.
    card.setExpanded(true);
    EXPECT_FALSE(child<QLabel>(card, "summaryTitleLabel")->isVisibleTo(&card));

    // A code the locale data has no name for stands for itself.
    Localization* odd = editortest::addLocale(ctx(), app, QStringLiteral("qx-QX"));
    LocaleSection oddCard(*app, *odd, holder);
    EXPECT_EQ(child<QLabel>(oddCard, "nameLabel")->text(), QStringLiteral("qx-QX"));
    EXPECT_EQ(child<QToolButton>(oddCard, "removeButton")->accessibleName(), QStringLiteral("Remove qx-QX"));
}

// Opens the dialog twice: Escape must leave both the signal count and the edit alone, and the
// discard button must raise revertRequested once. A spy is the only listener here, so the second
// half checks the request and not the record.
TEST_F(LocaleSectionTest, RevertAsksFirstAndDiscardsOnce)
{
    de->setSubtitle(QStringLiteral("Neu"));
    endTurn();
    LocaleSection card(*app, *de, holder);
    card.show();
    QSignalSpy reverted(&card, &LocaleSection::revertRequested);
    QSignalSpy toggled(&card, &LocaleSection::toggleRequested);

    ASSERT_TRUE(testsupport::click(child<QToolButton>(card, "revertButton")));
    // The dialog is a child of the card, found by its name. The click comes back while the
    // question is still open, so the test can go on to read and answer it.
    auto* dialog = card.findChild<QMessageBox*>(QStringLiteral("revertDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->text(), QStringLiteral("Discard unpushed edits in de-DE?"));
    EXPECT_EQ(dialog->informativeText(),
              QStringLiteral("This restores the last values you pushed to App Store Connect and can't be undone."));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Waits until the answered dialog is gone from the card, so that the next search by the same
    // name finds the new dialog and not the old one.
    ASSERT_TRUE(waitUntil([&card] { return !card.findChild<QMessageBox*>(QStringLiteral("revertDialog")); }));
    EXPECT_EQ(reverted.size(), 0);
    EXPECT_EQ(de->subtitle(), QStringLiteral("Neu"));

    ASSERT_TRUE(testsupport::click(child<QToolButton>(card, "revertButton")));
    dialog = card.findChild<QMessageBox*>(QStringLiteral("revertDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*dialog, "discardEditsButton")));
    ASSERT_TRUE(waitUntil([&card] { return !card.findChild<QMessageBox*>(QStringLiteral("revertDialog")); }));
    EXPECT_EQ(reverted.size(), 1);
    // Neither the revert button, which sits in the header, nor its dialog may pass a click on to
    // the header, where it would toggle the card.
    EXPECT_EQ(toggled.size(), 0);
}

TEST_F(LocaleSectionTest, HeaderClicksToggleAndItsControlsKeepTheirClicks)
{
    // The edit makes the revert button appear; on a clean locale it is hidden and could not be
    // clicked below.
    de->setSubtitle(QStringLiteral("Neu"));
    endTurn();
    LocaleSection card(*app, *de, holder);
    card.resize(900, card.sizeHint().height());
    card.show();
    QSignalSpy toggled(&card, &LocaleSection::toggleRequested);
    QSignalSpy generate(&card, &LocaleSection::generateDraftRequested);
    QSignalSpy fill(&card, &LocaleSection::fillMissingRequested);
    QSignalSpy remove(&card, &LocaleSection::removeRequested);
    auto* header = child<QWidget>(card, "header");

    ASSERT_TRUE(testsupport::click(header, {}, QPoint(3, 3)));  // the padding counts
    ASSERT_TRUE(testsupport::click(child<QLabel>(card, "nameLabel")));
    // One click on bare padding and one on the name label make two requests, so a label does not
    // swallow the click.
    EXPECT_EQ(toggled.size(), 2);

    ASSERT_TRUE(testsupport::click(child<QPushButton>(card, "generateButton")));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(card, "fillMissingButton")));
    ASSERT_TRUE(testsupport::click(child<QToolButton>(card, "removeButton")));
    ASSERT_TRUE(testsupport::click(child<QToolButton>(card, "revertButton")));
    EXPECT_EQ(generate.size(), 1);
    EXPECT_EQ(fill.size(), 1);
    EXPECT_EQ(remove.size(), 1);
    // Still two: the four button clicks in between did not reach the header.
    EXPECT_EQ(toggled.size(), 2);
    // The revert click opened a question that is still unanswered, so it is rejected before the
    // test goes on. The dialog is not the subject here, hence an if and not an assertion.
    if (auto* dialog = card.findChild<QMessageBox*>(QStringLiteral("revertDialog")))
        dialog->reject();

    card.setExpanded(true);
    EXPECT_EQ(child<SymbolLabel>(card, "chevron")->symbol(), QStringLiteral("chevron.down"));
}

TEST_F(LocaleSectionTest, AppStoreCardEditsSixTextsAndThreeAddresses)
{
    en->setSubtitle(QStringLiteral("Trail notes"));  // a text to translate into the other locales
    LocaleSection card(*app, *en, holder);
    EXPECT_EQ(card.fieldEditors(), nullptr);  // built when first expanded
    card.setExpanded(true);
    card.show();
    LocaleFieldEditors* editors = card.fieldEditors();
    ASSERT_NE(editors, nullptr);
    QStringList labels;
    // Each input is reduced to its label and limit, as in Title/30, so that one comparison covers
    // which fields there are, their order and their limits.
    for (CountedTextInput* input : editors->inputs())
        labels << input->label()->text() + u'/' + QString::number(input->limit());
    EXPECT_EQ(labels, (QStringList{"Title/30", "Subtitle/30", "Keywords (comma-separated)/100",
                                   "Promotional Text/170", "Description/4000", "What's New/4000"}));
    ASSERT_EQ(editors->urlRows().size(), 3);
    EXPECT_TRUE(child<QWidget>(card, "urlBlock")->isVisibleTo(&card));

    auto* optimize = child<QToolButton>(card, "autoOptimizeButton");
    EXPECT_TRUE(optimize->isVisibleTo(&card));
    EXPECT_EQ(optimize->toolTip(), QStringLiteral("Pack the keyword field with your best tracked terms."));
    QSignalSpy optimizerAsked(&card, &LocaleSection::optimizerRequested);
    ASSERT_TRUE(testsupport::click(optimize));
    EXPECT_EQ(optimizerAsked.size(), 1);
    // findChildren() searches the card at every depth, so a second such button beside another
    // field would be counted.
    EXPECT_EQ(card.findChildren<QToolButton*>(QStringLiteral("autoOptimizeButton")).size(), 1);
    // Every App Store text has its own Suggest button, for its own field of this locale.
    for (const AIField field : aifield::allCases()) {
        // The name is built from the field's raw value: subtitle gives subtitleSuggestButton. A
        // field added to AIField without such a button fails here, with the missing name in the
        // message.
        const QString name = aifield::rawValue(field) + QStringLiteral("SuggestButton");
        auto* suggest = card.findChild<AISuggestButton*>(name);
        ASSERT_TRUE(suggest) << name.toStdString();
        EXPECT_EQ(suggest->field(), field);
        EXPECT_EQ(suggest->text(), QStringLiteral("Suggest"));
        EXPECT_TRUE(suggest->isEnabled());
    }
    // Each popover is known to assistive tools by the heading it draws: one text, naming the field as every text of
    // the popover does.
    for (const AIField field : aifield::allCases()) {
        auto* button = card.findChild<AISuggestButton*>(aifield::rawValue(field) + QStringLiteral("SuggestButton"));
        ASSERT_TRUE(button);
        // The popover is read while it is open and closed before the next pass, so one is open at
        // a time.
        button->setOpen(true);
        const QString heading = button->popover()->findChild<QLabel*>(QStringLiteral("suggestTitle"))->text();
        EXPECT_EQ(heading, QStringLiteral("AI suggestions — ") + aifield::rawValue(field));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button->popover())->text(QAccessible::Name), heading);
        button->setOpen(false);
    }
    auto* suggest = card.findChild<AISuggestButton*>(QStringLiteral("subtitleSuggestButton"));
    // The loop above opened the popovers by calling setOpen(); here a click has to do it.
    ASSERT_TRUE(testsupport::click(suggest));
    ASSERT_TRUE(suggest->isOpen());
    EXPECT_EQ(suggest->popover()->findChild<QLabel*>(QStringLiteral("suggestTitle"))->text(),
              QStringLiteral("AI suggestions — subtitle"));
    suggest->setOpen(false);

    // The primary of an app with other locales translates into them; one translation disables every button.
    QSignalSpy propagate(&card, &LocaleSection::propagateRequested);
    QToolButton* subtitle = editors->translateButton(AIField::subtitle);
    QToolButton* title = editors->translateButton(AIField::title);
    ASSERT_TRUE(subtitle && title);
    EXPECT_TRUE(subtitle->isVisibleTo(&card));
    ASSERT_TRUE(testsupport::click(subtitle));
    ASSERT_EQ(propagate.size(), 1);
    // front().front() is the first argument of the first signal: the field whose button was
    // clicked.
    EXPECT_EQ(propagate.front().front().value<AIField>(), AIField::subtitle);
    // The card asks through propagateRequested and is told of the progress through
    // setPropagation(). The button of the named field takes the progress text and the other keeps
    // its own, but both are disabled, so neither can start a second translation meanwhile.
    card.setPropagation(AIField::subtitle, QStringLiteral("Translating → de-DE"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("Translating → de-DE"));
    EXPECT_EQ(title->text(), QStringLiteral("Translate to every locale"));
    EXPECT_FALSE(subtitle->isEnabled());
    EXPECT_FALSE(title->isEnabled());
    // Two empty optionals say that no translation is running, which makes the buttons usable
    // again.
    card.setPropagation(std::nullopt, std::nullopt);
    EXPECT_TRUE(subtitle->isEnabled());

    // Not on another locale's card.
    LocaleSection other(*app, *de, holder);
    other.setExpanded(true);
    // translateButton() has to return a button here too, as its result is used unchecked: on a
    // card that is not the primary's the button is hidden, not absent.
    EXPECT_FALSE(other.fieldEditors()->translateButton(AIField::title)->isVisibleTo(&other));
}

// A screen reader hears what typing into a listing's field changes and nothing else: no name announced as changed
// to the name it had, no widget made and gone between two keys, a few events a key; in a line and in a block.
TEST_F(LocaleSectionTest, TypingIntoAFieldRaisesOnlyTheEventsOfWhatChanged)
{
    // Declared before the card and alive until the test ends, so it covers the card's entire life.
    const testsupport::AccessibilityOn accessibility;
    LocaleSection card(*app, *en, holder);
    card.setExpanded(true);
    card.resize(900, 1200);
    card.show();
    for (const char* name : {"titleEditor", "appDescriptionEditor"}) {
        auto* input = card.findChild<CountedTextInput*>(QLatin1String(name));
        ASSERT_NE(input, nullptr) << name;
        QWidget* field = nullptr;
        // The widget that takes the keys is found by what it does, as the first visible part that
        // accepts input methods. That way one search serves both the line and the block, without
        // naming their classes.
        for (QWidget* part : input->findChildren<QWidget*>()) {
            if (!field && part->testAttribute(Qt::WA_InputMethodEnabled) && part->isVisible())
                field = part;
        }
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QCoreApplication::processEvents();
        // Declared after the focus change and the End key have been processed, so that what is
        // recorded comes from the typing alone.
        const testsupport::AccessibilityEvents reader;
        const QString typed = QStringLiteral(" Pro Max");
        for (const QChar c : typed) {
            // The events are run after each key, so that each key's updates are done before the
            // next one. Sent in one go, several updates could merge into one and hide needless
            // events.
            QTest::keyClicks(field, QString(c));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(reader.needless(), QStringList()) << name;
        // The text and the caret, the counter, the field's cell in the header, the card's summary: not twenty.
        EXPECT_LE(reader.events().size(), 12 * typed.size()) << name << ": " << reader.events().size() << " events";
    }
}

// A locale out of sync with its edited primary becomes edited itself with the first key typed in it: the notice over
// its fields goes, but keeps its room until the keyboard leaves the card, so the field stays under the hands; a key
// that makes the locale clean again brings the notice back into that room.
TEST_F(LocaleSectionTest, TheOutOfSyncNoticeKeepsItsPlaceWhileTheCardIsTypedIn)
{
    // Only the primary is edited; de stays clean and is out of sync, which is the state that shows
    // the notice.
    en->setSubtitle(QStringLiteral("New"));
    endTurn();
    // The card shares a window with a second field, because the keyboard needs somewhere outside
    // the card to go at the end. The layout makes both children of the window, which deletes them
    // when the test ends.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* card = new LocaleSection(*app, *de, holder);
    auto* elsewhere = new QLineEdit;
    column->addWidget(card);
    column->addWidget(elsewhere);
    // Takes up the window's spare height below the two widgets, so that the card is not stretched
    // to fill it.
    column->addStretch();
    card->setExpanded(true);
    window.resize(900, 1400);
    window.show();
    window.activateWindow();
    // Only an active window gives its widgets the keyboard focus, and the notice's room depends on
    // that focus, so the test cannot go on without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* notice = card->findChild<QWidget*>(QStringLiteral("outOfSyncNotice"));
    ASSERT_NE(notice, nullptr);
    auto* input = card->findChild<CountedTextInput*>(QStringLiteral("subtitleEditor"));
    ASSERT_NE(input, nullptr);
    auto* field = input->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(notice->isVisible());
    // Handling one posted event can post the next, as a layout request does to the parent's
    // layout. Three rounds let such chains run out; after a single one the field might be measured
    // before it has its final place.
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_End);
    settle();
    // The field's top in window coordinates, taken while the notice is shown and the field has the
    // focus. Each position below is compared with it.
    const int top = field->mapTo(&window, QPoint()).y();

    QTest::keyClicks(field, QStringLiteral("x"));
    settle();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(field->mapTo(&window, QPoint()).y(), top);
    QTest::keyClick(field, Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(field->mapTo(&window, QPoint()).y(), top);
    // A second round, to see that the room is held again after the notice has come back into it
    // once.
    QTest::keyClicks(field, QStringLiteral("x"));
    settle();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(field->mapTo(&window, QPoint()).y(), top);

    // Out of the card, the room goes.
    elsewhere->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_FALSE(notice->isVisible());
    // A smaller y is higher up: the fields have moved into the room that was held for the notice.
    // The x is still in the field, so the locale stays edited and the notice stays away.
    EXPECT_LT(field->mapTo(&window, QPoint()).y(), top);
}

TEST_F(LocaleSectionTest, GooglePlayCardEditsFourTextsAndNothingElse)
{
    // The storefront is switched before the card is built, so that its fields and header are made
    // for Google Play from the start.
    app->setStorefrontRaw(QStringLiteral("playStore"));
    endTurn();
    LocaleSection card(*app, *en, holder);
    card.setExpanded(true);
    card.show();
    QStringList labels;
    for (CountedTextInput* input : card.fieldEditors()->inputs())
        labels << input->label()->text() + u'/' + QString::number(input->limit());
    // The video address is one of the counted inputs here, with 0 in the place of its limit, and
    // not one of the address rows, of which this card has none.
    EXPECT_EQ(labels, (QStringList{"Title/30", "Short description/80", "Description/4000",
                                   "Video URL (YouTube, optional)/0"}));
    EXPECT_TRUE(card.fieldEditors()->urlRows().isEmpty());
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("urlBlock")), nullptr);
    // findChild() finds hidden widgets too, so a null result means that the card has no such
    // widget at all.
    for (const char* absent : {"autoOptimizeButton", "titleSuggestButton", "titleTranslateButton", "generateButton",
                               "removeButton", "syncButton", "fillMissingButton"})
        EXPECT_EQ(card.findChild<QWidget*>(QLatin1String(absent)), nullptr) << absent;
}

TEST_F(LocaleSectionTest, URLRowsShowTheirRequirementChangesAndBrowserButton)
{
    LocaleSection card(*app, *de, holder);
    card.setExpanded(true);
    card.show();
    // The order of the rows is fixed, and the tests pick rows by index: 0 is the privacy policy
    // and 2 is support.
    const QList<URLFieldRow*>& rows = card.fieldEditors()->urlRows();
    ASSERT_EQ(rows.size(), 3);
    QStringList badges;
    for (URLFieldRow* row : rows)
        badges << row->badge()->text() + u'/' + row->badge()->accessibleName();
    EXPECT_EQ(badges, (QStringList{"Required/Required field", "Optional/Optional field", "Required/Required field"}));

    URLFieldRow* support = rows[2];
    auto* blockDot = child<DirtyDot>(card, "urlDirtyDot");
    EXPECT_FALSE(support->dirtyDot()->isVisibleTo(&card));
    EXPECT_FALSE(blockDot->isVisibleTo(&card));
    support->lineEdit()->setFocus();
    QTest::keyClicks(support->lineEdit(), QStringLiteral(" https://example.com/help "));
    EXPECT_EQ(de->supportUrl(), QStringLiteral(" https://example.com/help "));  // stored as typed
    endTurn();
    // One edit shows in three places: the row's dot, the row's hint with its restore button, and
    // the dot of the block around all the rows.
    EXPECT_TRUE(support->dirtyDot()->isVisibleTo(&card));
    EXPECT_TRUE(support->hint()->isVisibleTo(&card));
    EXPECT_TRUE(blockDot->isVisibleTo(&card));
    ASSERT_TRUE(support->browserButton()->isVisibleTo(&card));
    {
        // Takes the opened address in place of a real browser, for the length of this block.
        apptest::UrlCatcher browser;
        ASSERT_TRUE(testsupport::click(support->browserButton()));
        // The spaces typed around the address stay in the record but are gone from what is opened.
        EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/help"))}));
    }
    // The same address with its scheme in capitals gets no browser button.
    support->lineEdit()->setText(QStringLiteral("HTTPS://example.com/help"));
    EXPECT_FALSE(support->browserButton()->isVisibleTo(&card));
    ASSERT_TRUE(testsupport::click(support->hint()->restoreButton()));
    // Restoring puts the last-synced value, empty for this locale, back into the record and the
    // field alike. With that the edit is gone, and the dots and the hint go a turn later.
    EXPECT_EQ(de->supportUrl(), QString());
    EXPECT_EQ(support->lineEdit()->text(), QString());
    endTurn();
    EXPECT_FALSE(support->dirtyDot()->isVisibleTo(&card));
    EXPECT_FALSE(support->hint()->isVisibleTo(&card));
    EXPECT_FALSE(blockDot->isVisibleTo(&card));

    // With both optionals left empty the row makes neither a badge nor a help symbol, so users of
    // badge() and helpSymbol() must expect null.
    const URLFieldRow bare(QStringLiteral("Bare"), QStringLiteral("link"),
                           TextBinding::listingText(*de, ListingField::marketingUrl), QString(), std::nullopt,
                           std::nullopt);
    EXPECT_EQ(bare.badge(), nullptr);
    EXPECT_EQ(bare.helpSymbol(), nullptr);
}

// While the store has not confirmed the locale's last push, every part of the card says so and none says "unpushed":
// not the header's marker, not a field's orange dot, its last-synced hint or its square in the health strip.
TEST_F(LocaleSectionTest, ALocaleWhosePushIsNotConfirmedShowsOneStateInEveryField)
{
    // Both texts differ from their baselines, so without the time set below them they would show
    // as unpushed edits, as the second half of the test does.
    de->setAppDescription(QStringLiteral("Neue Beschreibung"));
    de->setSupportUrl(QStringLiteral("https://example.com/hilfe"));
    de->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    endTurn();
    LocaleSection card(*app, *de, holder);
    card.setExpanded(true);
    card.show();
    CountedTextInput* description = nullptr;
    for (CountedTextInput* input : card.fieldEditors()->inputs()) {
        if (input->label()->text() == QLatin1String("Description"))
            description = input;
    }
    ASSERT_TRUE(description);
    // value(2) gives null when there are fewer than three rows, where an index would be out of
    // range, and the assertion then reports it.
    URLFieldRow* support = card.fieldEditors()->urlRows().value(2);
    ASSERT_TRUE(support);
    auto* cell = child<QWidget>(card, "healthCell_appDescription");
    // Gathers the object names of the marks that are shown, in the order listed here. The
    // description and the support row both call theirs dirtyDot and baselineHint, which is why
    // those names come twice in the second list expected below.
    const auto marks = [&] {
        QStringList shown;
        for (QWidget* mark : {static_cast<QWidget*>(description->dirtyDot()), static_cast<QWidget*>(description->hint()),
                              static_cast<QWidget*>(support->dirtyDot()), static_cast<QWidget*>(support->hint()),
                              child<QWidget>(card, "urlDirtyDot"), child<QWidget>(card, "unpushedMarker"),
                              child<QWidget>(card, "pushCheckSymbol")}) {
            if (mark->isVisibleTo(&card))
                shown << mark->objectName();
        }
        return shown;
    };
    EXPECT_EQ(marks(), QStringList{"pushCheckSymbol"});
    // 17 is the length of "Neue Beschreibung": four letters, a space and twelve letters.
    EXPECT_EQ(cell->toolTip(), QString::fromUtf8("Description: 17 of 4000 characters — push not confirmed"));
    EXPECT_EQ(cell->accessibleName(), cell->toolTip());

    // Settled as not taken: the same texts are unpushed edits again, everywhere.
    de->setUnconfirmedPushAt(std::nullopt);
    endTurn();
    EXPECT_EQ(marks(), (QStringList{"dirtyDot", "baselineHint", "dirtyDot", "baselineHint", "urlDirtyDot",
                                    "unpushedMarker"}));
    EXPECT_EQ(cell->toolTip(), QString::fromUtf8("Description: 17 of 4000 characters — unpushed changes"));
}

TEST_F(LocaleSectionTest, CopyButtonsAppearWhenThePrimaryHasAnAddress)
{
    LocaleSection primary(*app, *en, holder);
    LocaleSection other(*app, *de, holder);
    // Both cards are alive at once, so that a single edit of the primary has to reach two cards.
    for (LocaleSection* card : {&primary, &other}) {
        card->setExpanded(true);
        card->show();
    }
    auto* copyFrom = child<QPushButton>(other, "copyFromPrimaryButton");
    auto* copyTo = child<QPushButton>(primary, "copyToEveryLocaleButton");
    EXPECT_FALSE(copyFrom->isVisibleTo(&other));
    EXPECT_FALSE(copyTo->isVisibleTo(&primary));
    // Both cards have both buttons, and the one that does not fit the card's side is hidden. A
    // primary has nowhere to copy from, so this one stays hidden after the edit below as well.
    EXPECT_FALSE(child<QPushButton>(primary, "copyFromPrimaryButton")->isVisibleTo(&primary));

    // One address out of three is enough to bring up the button on each side.
    en->setPrivacyPolicyUrl(QStringLiteral("https://example.com/privacy"));
    endTurn();
    ASSERT_TRUE(copyFrom->isVisibleTo(&other));
    EXPECT_TRUE(copyTo->isVisibleTo(&primary));
    EXPECT_FALSE(child<QPushButton>(other, "copyToEveryLocaleButton")->isVisibleTo(&other));
    EXPECT_EQ(copyFrom->toolTip(), QStringLiteral("Copy privacy, marketing, and support URLs from English (United "
                                                  "States) into this locale. These URLs are usually identical across "
                                                  "every locale."));
    const QDateTime before = de->updatedAt();
    ASSERT_TRUE(testsupport::click(copyFrom));
    // The test connects nothing to the card, yet the record has the address after the click: the
    // card does this copy itself and does not leave it to its owner.
    EXPECT_EQ(de->privacyPolicyUrl(), QStringLiteral("https://example.com/privacy"));
    // Not a strict comparison, because the copy can fall into the same tick of the clock as the
    // time read before it.
    EXPECT_GE(de->updatedAt(), before);
    endTurn();
    EXPECT_EQ(other.fieldEditors()->urlRows()[0]->lineEdit()->text(), QStringLiteral("https://example.com/privacy"));
    // A copied address is an edit of de like a typed one, so the locale now waits to be pushed.
    EXPECT_TRUE(child<DirtyDot>(other, "unpushedMarker")->isVisibleTo(&other));
}

} // namespace
