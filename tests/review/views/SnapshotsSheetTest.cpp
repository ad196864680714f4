/*
 * Drives the snapshots sheet the way a user would, by clicks and keystrokes on widgets found by
 * object name, and checks both what it shows and what the store holds afterwards. The fixture
 * prepares one app with two localizations, then opens the sheet on it with a settable clock and a
 * scheduler that only collects its tasks, so banner lifetimes are tested without waiting.
 * Snapshots come either straight from SnapshotManager or from the sheet's own name field, while
 * restores and deletes pass through a confirmation box. The helpers read the shared sheet pointer,
 * so a test has to open the sheet or set that pointer before using them.
 */
#include "review/views/SnapshotsSheet.h"

#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "review/views/BulkURLsSheet.h"
#include "review/views/QuickUrlsStep.h"
#include "review/views/SnapshotsStep.h"
#include "workspace/views/WorkspaceFrameController.h"

#include "model/records/MetadataSnapshot.h"
#include "review/ReviewToolsFixture.h"
#include "review/SnapshotList.h"
#include "review/SnapshotManager.h"
#include "support/AccessibilityProblems.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/ElidedText.h"
#include "support/Shot.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/RowWidgetList.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// A fixed day in UTC, so tests differ only in the time. Snapshots captured at(8) are older than
// the fixture's clock of 9:07, which puts whatever the sheet itself saves above them.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, 4), QTime(hour, minute), Qt::UTC);
}

class SnapshotsSheetTest : public reviewtools::ReviewToolsTest {
protected:
    // Commits the app and its two locales before a test starts, so a later hasChanges() check
    // speaks about what the sheet did and not about this preparation.
    void SetUp() override
    {
        ReviewToolsTest::SetUp();
        app = addApp(QStringLiteral("100"));
        en = addLocale(app, QStringLiteral("en-US"));
        de = addLocale(app, QStringLiteral("de-DE"));
        ctx().save();
        window.resize(900, 700);
        window.show();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test clicks in a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the sheet on whatever app points to at that moment; a test that wants another app
    // reassigns app first. With withReview false the callback stays empty, which stands for an
    // opener that has no way to the Markets workspace.
    SnapshotsSheet* open(bool withReview = true)
    {
        SnapshotsSheet::Options options;
        if (withReview)
            options.onReviewInMarkets = [this] { ++reviewed; };
        // The banner timers are kept here and fired by the test, in the order a clock would fire them.
        options.schedule = [this](std::chrono::milliseconds delay, std::function<void()> task) {
            // A delay and its task are appended together. Tests take tasks out of timers but leave
            // delays alone, so the two lists match by index only until the first task is taken.
            delays.append(delay);
            timers.append(std::move(task));
        };
        // Reads the field on each call, so a test can move the clock while the sheet is open.
        options.now = [this] { return now; };
        sheet = new SnapshotsSheet(*app, ctx(), std::move(options), &window);
        // Closing then deletes the sheet and the QPointer turns null, which is how tests see that
        // it has closed.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // QDialog::open() returns at once, unlike exec(), so the test keeps control and can drive
        // the sheet.
        sheet->open();
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
        return sheet;
    }

    template <typename T>
    T* find(const char* name) const
    {
        // Gives null when no child has this name and type. The callers use the result directly, so
        // the names passed here have to match the object names the sheet sets.
        return sheet->findChild<T*>(QLatin1String(name));
    }
    QString footer() const { return find<QLabel>("countLabel")->text(); }
    // isVisible() also needs every ancestor to be visible, so the button counts as not shown while
    // the banner around it is hidden.
    bool reviewShown() const { return find<QPushButton>("reviewInMarketsButton")->isVisible(); }

    // Types the name and clicks Save, replacing what the field held. A failed ASSERT leaves only
    // this helper; the calling test carries on with its own expectations.
    void saveAs(const QString& name)
    {
        QLineEdit* field = find<QLineEdit>("nameField");
        field->setFocus();
        // Without the selection the typed text would be added to what is already in the field.
        field->selectAll();
        QTest::keyClicks(field, name);
        ASSERT_TRUE(testsupport::click(find<QPushButton>("saveButton")));
    }

    // The names of the listed rows, top to bottom.
    QStringList rowNames() const
    {
        auto* list = find<RowWidgetList>("snapshotList");
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            QWidget* widget = list->rowWidget(row);
            // A row may not have its widget yet. The "?" makes a polled comparison fail and try
            // again, where a null widget would crash the test.
            names << (widget ? widget->findChild<QLabel*>(QStringLiteral("nameLabel"))->text() : QStringLiteral("?"));
        }
        return names;
    }

    // Clicks a row's button, then the confirmation's button.
    void confirmOnRow(int row, const char* rowButton, const char* confirmButton, QString* message = nullptr)
    {
        auto* list = find<RowWidgetList>("snapshotList");
        // Row widgets can appear some time after the sheet is exposed, so the row is awaited
        // before its button is looked up.
        ASSERT_TRUE(waitUntil([&] { return list->rowWidget(row) != nullptr; }));
        ASSERT_TRUE(testsupport::click(list->rowWidget(row)->findChild<QPushButton*>(QLatin1String(rowButton))));
        QMessageBox* box = nullptr;
        // The box is looked up afresh on each poll and kept through the reference capture, so
        // after the wait it points at the visible box.
        ASSERT_TRUE(waitUntil([&] {
            box = sheet->findChild<QMessageBox*>();
            return box && box->isVisible();
        }));
        // The text has to be copied before the click below, since the box is gone once it has been
        // answered.
        if (message)
            *message = box->text();
        ASSERT_TRUE(testsupport::click(box->findChild<QPushButton*>(QLatin1String(confirmButton))));
        // Waits until the box is destroyed, not merely hidden. Otherwise a second call in the same
        // test could find the old box and click its button.
        ASSERT_TRUE(waitUntil([&] { return !sheet->findChild<QMessageBox*>(); }));
    }

    // Parent of the sheet, so a sheet that a test leaves open is destroyed along with it.
    QWidget window;
    AppRecord* app = nullptr;
    Localization* en = nullptr;
    Localization* de = nullptr;
    QPointer<SnapshotsSheet> sheet;
    // The sheet's clock. Tests move it forward to give later saves and restores a later time.
    QDateTime now = at(9, 7);
    // Counts calls of the review callback, so a test can tell one click from none or two.
    int reviewed = 0;
    QList<std::chrono::milliseconds> delays;
    QList<std::function<void()>> timers;
};

// Follows a save from the field to the stored row and its banner. The banner is checked at once,
// while the count and the rows are polled because the list may catch up a moment later.
TEST_F(SnapshotsSheetTest, ASavedSnapshotIsListedFirstUnderItsTrimmedNameAndItsBannerClearsAfterFourSeconds)
{
    AppRecord* other = addApp(QStringLiteral("200"));
    // Two snapshots are stored but the footer has to say "1 snapshot": those of another app don't
    // count here.
    SnapshotManager::capture(*other, QStringLiteral("another app's"), ctx(), at(8));
    SnapshotManager::capture(*app, QStringLiteral("Earlier"), ctx(), at(8));
    open();
    EXPECT_EQ(footer(), QStringLiteral("1 snapshot"));
    EXPECT_FALSE(find<QWidget>("banner")->isVisible());

    saveAs(QStringLiteral("  Before launch\t"));
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Snapshot 'Before launch' saved."));
    EXPECT_FALSE(sheet->bannerIsError());
    EXPECT_TRUE(find<QWidget>("banner")->isVisible());
    EXPECT_FALSE(reviewShown());
    EXPECT_TRUE(find<QLineEdit>("nameField")->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return footer() == QStringLiteral("2 snapshots"); }));
    EXPECT_TRUE(waitUntil([&] { return rowNames() == QStringList{"Before launch", "Earlier"}; })) << rowNames().join(u',').toStdString();
    // The save has to reach the store within the click; nothing may be left pending in the
    // context.
    EXPECT_FALSE(ctx().hasChanges());

    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(delays.first(), std::chrono::seconds(4));
    // Takes the task off the list before running it, so timers holds only tasks that have not
    // fired.
    timers.takeFirst()();
    EXPECT_TRUE(sheet->bannerText().isEmpty());
    EXPECT_FALSE(find<QWidget>("banner")->isVisible());
}

// Two snapshots, one saved while the sheet was open: a screen reader reaches each row's Restore and Delete by name
// through the list; the list is one Tab stop between the save row and Done, at the top row's Restore, and the arrow
// keys take the rows from the top down.
TEST_F(SnapshotsSheetTest, EveryRowsButtonsAreNamedAndTheArrowKeysTakeTheRowsInTheirOrder)
{
    SnapshotManager::capture(*app, QStringLiteral("Earlier"), ctx(), at(8));
    open();
    saveAs(QStringLiteral("Before launch"));
    ASSERT_TRUE(waitUntil([&] { return rowNames() == QStringList{"Before launch", "Earlier"}; }));
    testsupport::settle();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(find<RowWidgetList>("snapshotList"));
    ASSERT_EQ(list->childCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // The name on the visible label is the reference: the row's accessible name and both
        // button names have to agree with it.
        const QString name = rowNames().at(row);
        QAccessibleInterface* item = list->child(row);
        ASSERT_TRUE(item) << row;
        EXPECT_EQ(item->text(QAccessible::Name), name);
        QStringList buttons;
        for (int i = 0; i < item->childCount(); ++i) {
            // A row may expose other children, such as its labels, so only those with the button
            // role are collected.
            if (item->child(i)->role() == QAccessible::Button)
                buttons << item->child(i)->text(QAccessible::Name);
        }
        EXPECT_EQ(buttons, (QStringList{"Restore snapshot " + name, "Delete snapshot " + name}));
    }
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
    EXPECT_EQ(testsupport::tabOrderProblems(*sheet), QStringList());

    // Tab from the save button: the top row's Restore, then Done. The arrow keys, from that Restore.
    auto* save = find<QPushButton>("saveButton");
    // From here the six keys lead to: the top Restore by Tab, Done by Tab, the same Restore by
    // Backtab, its Delete by Right, the next row's Delete by Down, and that row's Restore by Left.
    // Down therefore keeps the column.
    save->setFocus();
    QStringList reached;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) {
        // Each key goes to the widget that holds the focus after the previous one, so a wrong step
        // shifts every later entry in reached. Backtab is sent with Shift, as a keyboard would.
        QTest::keyClick(sheet->focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        reached << QAccessible::queryAccessibleInterface(sheet->focusWidget())->text(QAccessible::Name);
    }
    EXPECT_EQ(reached, (QStringList{"Restore snapshot Before launch", "Done", "Restore snapshot Before launch",
                                    "Delete snapshot Before launch", "Delete snapshot Earlier",
                                    "Restore snapshot Earlier"}));
}

TEST_F(SnapshotsSheetTest, ReturnInTheNameFieldSavesUnderTheDefaultNameAndKeepsTheSheetOpen)
{
    // The default name contains a date written in the default locale, so the locale is pinned
    // before the sheet builds the name. It is set to C again after the save, to keep this choice
    // out of later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    now = at(12);  // the same day in every time zone the test may run in
    open();
    QLineEdit* field = find<QLineEdit>("nameField");
    field->setFocus();
    // Three spaces trim down to nothing, which has to count as no name.
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    QLocale::setDefault(QLocale::c());

    // Return in a dialog can trigger its default button, so the test makes sure the key saved
    // without closing the sheet.
    EXPECT_TRUE(sheet && sheet->isVisible());
    const MetadataSnapshot* saved = ctx().fetchFirst<MetadataSnapshot>();
    ASSERT_TRUE(saved);
    // Only the start is compared, up to the separator after the date; the rest of the name is left
    // open and printed on failure.
    EXPECT_TRUE(saved->name().startsWith(QStringLiteral("Snapshot \u00B7 Mar 4, 2025 \u00B7 "))) << saved->name().toStdString();
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Snapshot '%1' saved.").arg(saved->name()));
    EXPECT_EQ(saved->createdAt(), now);
}

// A name in which nothing reads, pasted and saved, gives the snapshot the default name: no row goes without one.
TEST_F(SnapshotsSheetTest, ABlankNameSavesUnderTheDefaultName)
{
    open();
    QLineEdit* field = find<QLineEdit>("nameField");
    // The clock stands still throughout this test, so a single expected name holds for every save
    // in the loop.
    const QString byDefault = snapshottext::defaultName(now);
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // insert() puts the text in at once, as pasting does. Line breaks are dropped first
        // because the field holds a single line. Each round starts from an empty field, since a
        // successful save clears it.
        field->insert(QString(blank.text).remove(u'\n'));
        ASSERT_TRUE(testsupport::click(find<QPushButton>("saveButton")));
        EXPECT_EQ(sheet->bannerText(), QStringLiteral("Snapshot '%1' saved.").arg(byDefault));
    }
    // Also checks the stored records, as the banner text alone would not prove what was written.
    for (const MetadataSnapshot* saved : ctx().fetch<MetadataSnapshot>())
        EXPECT_EQ(saved->name(), byDefault);
}

TEST_F(SnapshotsSheetTest, AnAppWithoutLocalesCannotSaveByButtonButReturnStillSavesAnEmptySnapshot)
{
    AppRecord* bare = addApp(QStringLiteral("300"));
    // open() builds the sheet on app, so the app without locales has to take its place before the
    // call.
    app = bare;
    open();
    auto* save = find<QPushButton>("saveButton");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), QStringLiteral("Pull this app's localizations from ASC before saving a snapshot."));
    EXPECT_TRUE(find<QWidget>("noSnapshotsPanel")->isVisible());
    EXPECT_EQ(footer(), QStringLiteral("0 snapshots"));

    QLineEdit* field = find<QLineEdit>("nameField");
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Nothing yet"));
    // Return takes a different path from the disabled button: it saves even though there is no
    // locale to capture.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return footer() == QStringLiteral("1 snapshot"); }));
    auto* list = find<RowWidgetList>("snapshotList");
    // The first snapshot swaps the empty panel for the list, so both the list's visibility and its
    // first row are awaited.
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->rowWidget(0); }));
    EXPECT_TRUE(list->rowWidget(0)->findChild<QLabel*>(QStringLiteral("detailLabel"))->text().endsWith(
        QStringLiteral(" \u00B7 0 locales")));

    // Added while the sheet is open: the button and its tooltip have to follow without reopening.
    addLocale(bare, QStringLiteral("en-US"));
    EXPECT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    EXPECT_EQ(save->toolTip(), QStringLiteral("Capture every locale's metadata as it stands right now. Restorable later."));
}

// The snapshot holds both locales but only de-DE was edited since, so the question speaks of
// writing 2 and replacing edits in 1, and the banner reports 1.
TEST_F(SnapshotsSheetTest, ARestoreThatChangedALocaleKeepsItsBannerAndOffersMarkets)
{
    SnapshotManager::capture(*app, QStringLiteral("Launch copy"), ctx(), at(8));
    // Replaces "maps,de-DE", the value in the snapshot, which makes de-DE the only locale the
    // restore has to change.
    de->setKeywords(QStringLiteral("karten"));
    ctx().save();
    open();

    QString message;
    confirmOnRow(0, "restoreButton", "confirmRestoreButton", &message);
    EXPECT_EQ(message, QStringLiteral("Writes 2 locale(s) from 'Launch copy' back into your editable state. Nothing is "
                                      "sent to App Store Connect until you Push.\n\nThis replaces unpushed edits in 1 "
                                      "locale. The current state is saved first as 'Before restoring Launch copy', so "
                                      "restoring that snapshot undoes this."));
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Restored 'Launch copy' into 1 locale. Nothing is on the store yet — "
                                                  "review and push to ship."));
    EXPECT_EQ(de->keywords(), QStringLiteral("maps,de-DE"));
    // The restored locale is stamped with the injected clock, not with the system time.
    EXPECT_EQ(de->updatedAt(), now);
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_TRUE(timers.isEmpty());  // it stays
    auto* review = find<QPushButton>("reviewInMarketsButton");
    ASSERT_TRUE(reviewShown());
    EXPECT_EQ(review->toolTip(), QStringLiteral("Switch to the Markets workspace to inspect the restored fields and push "
                                                "when ready (%1).")
                                     .arg(QKeySequence(Qt::CTRL | Qt::Key_2).toString(QKeySequence::NativeText)));
    testsupport::shoot(sheet, QStringLiteral("snapshots-restore-banner.png"));

    // The click calls the callback once and closes the sheet, after which review points at a
    // deleted button and must not be used.
    ASSERT_TRUE(testsupport::click(review));
    EXPECT_EQ(reviewed, 1);
    EXPECT_TRUE(waitUntil([&] { return !sheet; }));
}

TEST_F(SnapshotsSheetTest, ARestoreOfTwoLocalesSaysSoAndAThenSaveReplacesItsBanner)
{
    SnapshotManager::capture(*app, QStringLiteral("Launch copy"), ctx(), at(8));
    // Both titles are changed after the capture, so the restore touches two locales and the banner
    // uses the plural.
    en->setTitle(QStringLiteral("Atlas Pro"));
    de->setTitle(QStringLiteral("Atlas Profi"));
    ctx().save();
    open(false);

    confirmOnRow(0, "restoreButton", "confirmRestoreButton");
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Restored 'Launch copy' into 2 locales. Nothing is on the store yet — "
                                                  "review and push to ship."));
    EXPECT_FALSE(reviewShown());  // the opener passed no way to Markets

    saveAs(QStringLiteral("After"));
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Snapshot 'After' saved."));
    // Exactly one task shows that the restore's lasting banner scheduled none and that only the
    // save that replaced it did.
    ASSERT_EQ(timers.size(), 1);
    timers.takeFirst()();
    EXPECT_TRUE(sheet->bannerText().isEmpty());
}

TEST_F(SnapshotsSheetTest, ARestoreThatChangesNothingClearsItselfAndTwoSavesKeepTheNewerBanner)
{
    SnapshotManager::capture(*app, QStringLiteral("Same"), ctx(), at(8));
    open();
    // Nothing was edited after the capture, so the restore finds no difference. Its banner then
    // behaves like that of a save: no way to Markets, and one timer that clears it.
    confirmOnRow(0, "restoreButton", "confirmRestoreButton");
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Nothing to restore — everything already matches 'Same'."));
    EXPECT_FALSE(reviewShown());
    ASSERT_EQ(timers.size(), 1);
    timers.takeFirst()();
    EXPECT_TRUE(sheet->bannerText().isEmpty());

    // Two saves two seconds apart: the first one's timer fires first and finds a newer banner.
    saveAs(QStringLiteral("First"));
    now = now.addSecs(2);
    saveAs(QStringLiteral("Second"));
    ASSERT_EQ(timers.size(), 2);
    // This task belongs to 'First', whose banner has been replaced, so it has to leave 'Second'
    // alone. The next task is the newer banner's own and clears it.
    timers.takeFirst()();
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Snapshot 'Second' saved."));
    timers.takeFirst()();
    EXPECT_TRUE(sheet->bannerText().isEmpty());
}

// Return in the confirmation cancels; a confirmed restore over unpushed edits is undone from the same sheet by
// restoring the snapshot it took first.
TEST_F(SnapshotsSheetTest, ReturnCancelsARestoreAndAConfirmedOneCanBeUndoneFromTheSheet)
{
    SnapshotManager::capture(*app, QStringLiteral("Launch copy"), ctx(), at(8));
    en->setTitle(QStringLiteral("Atlas Pro"));
    de->setKeywords(QStringLiteral("karten"));
    ctx().save();
    open();

    // The box is opened by hand here because confirmOnRow() always answers with a click, and this
    // test needs to answer with a key.
    auto* list = find<RowWidgetList>("snapshotList");
    ASSERT_TRUE(waitUntil([&] { return list->rowWidget(0) != nullptr; }));
    ASSERT_TRUE(testsupport::click(list->rowWidget(0)->findChild<QPushButton*>(QStringLiteral("restoreButton"))));
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        box = sheet->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("This replaces unpushed edits in 2 locales.")));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheet->findChild<QMessageBox*>(); }));
    EXPECT_EQ(de->keywords(), QStringLiteral("karten"));
    // Still one row: cancelling must not take the snapshot of the current state that a confirmed
    // restore takes first.
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Launch copy")});

    confirmOnRow(0, "restoreButton", "confirmRestoreButton");
    EXPECT_EQ(de->keywords(), QStringLiteral("maps,de-DE"));
    EXPECT_EQ(en->title(), QStringLiteral("Atlas en-US"));
    ASSERT_TRUE(waitUntil([&] { return rowNames().size() == 2; }));
    // The snapshot taken before the restore carries the clock's 9:07 and the original 8:00, so the
    // newer one is now row 0.
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("Before restoring Launch copy"), QStringLiteral("Launch copy")}));
    EXPECT_EQ(storedRows(QStringLiteral("MetadataSnapshot")), 2);

    now = now.addSecs(60);
    // Row 0 is now the state saved before the first restore. Writing it back brings both edits in
    // again, "karten" and "Atlas Pro", which is the undo.
    confirmOnRow(0, "restoreButton", "confirmRestoreButton");
    EXPECT_EQ(de->keywords(), QStringLiteral("karten"));
    EXPECT_EQ(en->title(), QStringLiteral("Atlas Pro"));
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Restored 'Before restoring Launch copy' into 2 locales. Nothing is on "
                                                  "the store yet — review and push to ship."));
}

// Checks the store as well as the view: no snapshot row remains, while the locale's own title is
// as it was.
TEST_F(SnapshotsSheetTest, DeletingTheLastSnapshotShowsTheEmptyState)
{
    SnapshotManager::capture(*app, QStringLiteral("Only"), ctx(), at(8));
    open();
    QString message;
    confirmOnRow(0, "deleteButton", "confirmDeleteButton", &message);
    EXPECT_EQ(message, QStringLiteral("Removes 'Only' from your local snapshot history. This can't be undone — but your "
                                      "live metadata is untouched."));
    EXPECT_TRUE(waitUntil([&] { return find<QWidget>("noSnapshotsPanel")->isVisible(); }));
    EXPECT_EQ(footer(), QStringLiteral("0 snapshots"));
    EXPECT_EQ(storedRows(QStringLiteral("MetadataSnapshot")), 0);
    EXPECT_EQ(en->title(), QStringLiteral("Atlas en-US"));
}

// The restore's question names the store the app's listing is pushed to.
TEST_F(SnapshotsSheetTest, CancellingAConfirmationChangesNothingAndTheQuestionNamesTheAppsStore)
{
    SnapshotManager::capture(*app, QStringLiteral("Keep"), ctx(), at(8));
    // An edit that the snapshot lacks adds a second paragraph to the question, which is why the
    // text is compared only up to its first line break.
    de->setKeywords(QStringLiteral("karten"));
    ctx().save();
    open();
    QString message;
    confirmOnRow(0, "restoreButton", "cancelButton", &message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Writes 2 locale(s) from 'Keep' back into your editable state. "
                                                  "Nothing is sent to App Store Connect until you Push.\n")))
        << message.toStdString();
    // The delete is cancelled too, and the checks below cover both answers: the edit, the stored
    // row and the empty banner.
    confirmOnRow(0, "deleteButton", "cancelButton");
    EXPECT_EQ(de->keywords(), QStringLiteral("karten"));
    EXPECT_EQ(storedRows(QStringLiteral("MetadataSnapshot")), 1);
    EXPECT_TRUE(sheet->bannerText().isEmpty());
    sheet->close();
    // The old sheet has to be gone before open() points sheet at a new one; a new value would hide
    // whether the first was ever deleted.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    app = addApp(QStringLiteral("com.example.garden"), Storefront::playStore);
    addLocale(app, QStringLiteral("en-US"));
    ctx().save();
    SnapshotManager::capture(*app, QStringLiteral("Spring"), ctx(), at(8));
    open();
    confirmOnRow(0, "restoreButton", "cancelButton", &message);
    // An exact match this time: nothing was edited after the capture, so the question ends after
    // its first paragraph.
    EXPECT_EQ(message, QStringLiteral("Writes 1 locale(s) from 'Spring' back into your editable state. Nothing is "
                                      "sent to Google Play until you Push."));
}

// Both prompts quote a snapshot's name as it was saved, however long and without a space: never cut, since the
// name is how the user tells which snapshot they are about to write back or lose. (The prompt wraps it.)
TEST_F(SnapshotsSheetTest, BothPromptsQuoteALongNameWhole)
{
    // 24 characters plus 276 make 300, and the final "l" with the run of "w" forms one word of 277
    // letters that offers no place to break.
    const QString longName = QStringLiteral("Snapshot before spring l") + QString(276, u'w');
    SnapshotManager::capture(*app, longName, ctx(), at(8));
    de->setKeywords(QStringLiteral("karten"));  // unpushed: the restore names the state it saves first, too
    ctx().save();
    open();
    QString message;
    confirmOnRow(0, "restoreButton", "cancelButton", &message);
    EXPECT_TRUE(message.contains(QStringLiteral("'%1'").arg(longName))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("'%1'").arg(snapshottext::beforeRestoringName(longName))))
        << message.toStdString();
    confirmOnRow(0, "deleteButton", "cancelButton", &message);
    EXPECT_TRUE(message.contains(QStringLiteral("'%1'").arg(longName))) << message.toStdString();
}

// The store refusing a save is reported in the banner with its own text, and the banner stays; the change is
// still pending and the next save that succeeds writes it.
TEST_F(SnapshotsSheetTest, AFailedSaveIsReportedInTheErrorBannerNotAsSaved)
{
    open();
    // Refuses only the insertion of snapshot rows, so the save fails at the store after the sheet
    // has accepted the name.
    refuseSaves(QStringLiteral("MetadataSnapshot"), QStringLiteral("INSERT"));
    saveAs(QStringLiteral("Risky"));
    EXPECT_TRUE(sheet->bannerIsError());
    EXPECT_TRUE(sheet->bannerText().startsWith(QStringLiteral("Couldn't save snapshot 'Risky': ")))
        << sheet->bannerText().toStdString();
    EXPECT_TRUE(sheet->bannerText().contains(QStringLiteral("disk is full")));
    auto* banner = find<Banner>("banner");
    EXPECT_EQ(banner->symbol(), QStringLiteral("xmark.octagon.fill"));
    EXPECT_EQ(banner->role(), ColorRole::Red);
    EXPECT_TRUE(timers.isEmpty());
    // The refused snapshot stays in the context as a pending insertion, which explains the two
    // stored rows after the next save.
    EXPECT_TRUE(ctx().hasChanges());
    allowSaves();

    // A later time puts 'Safe' above 'Risky', so row 0 below is the one the test means.
    now = now.addSecs(60);
    saveAs(QStringLiteral("Safe"));
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Snapshot 'Safe' saved."));
    EXPECT_EQ(find<Banner>("banner")->role(), ColorRole::Green);
    // 'Safe' and the earlier 'Risky' are both written by this one successful save.
    EXPECT_EQ(storedRows(QStringLiteral("MetadataSnapshot")), 2);

    de->setKeywords(QStringLiteral("karten"));
    ctx().save();
    // Saved first and refused afterwards: the edit to "karten" is in the store, and only the
    // restore's update of the locale fails.
    refuseSaves(QStringLiteral("Localization"), QStringLiteral("UPDATE"));
    confirmOnRow(0, "restoreButton", "confirmRestoreButton");
    EXPECT_TRUE(sheet->bannerIsError());
    EXPECT_TRUE(sheet->bannerText().startsWith(QStringLiteral("Couldn't save the restore of 'Safe': ")));
    EXPECT_EQ(de->keywords(), QStringLiteral("maps,de-DE"));  // in the editor, waiting for the next save
    // The restored values are already in the editable state despite the failed save, so the way to
    // Markets stays on offer next to the error.
    EXPECT_TRUE(reviewShown());
    allowSaves();

    refuseSaves(QStringLiteral("MetadataSnapshot"), QStringLiteral("DELETE"));
    confirmOnRow(0, "deleteButton", "confirmDeleteButton");
    EXPECT_TRUE(sheet->bannerText().startsWith(QStringLiteral("Couldn't delete snapshot 'Safe': ")));
    // A failed delete replaces the restore's banner and takes its review button away with it.
    EXPECT_FALSE(reviewShown());
}

// A name of 300 characters, on the newest row (the one whose wishes size every row): at the sheet's narrowest it
// ends in "…" within its row, the whole name is in its tooltip, and every row keeps Restore and Delete in view.
TEST_F(SnapshotsSheetTest, ALongNameIsShortenedAndEveryRowKeepsItsButtonsInView)
{
    QString longName;
    while (longName.size() < 300)
        longName += QStringLiteral("Before the spring launch with the new onboarding screens and ");
    longName.truncate(300);
    SnapshotManager::capture(*app, QStringLiteral("Earlier"), ctx(), at(8));
    // Captured an hour after 'Earlier', which makes the long name the top row.
    SnapshotManager::capture(*app, longName, ctx(), at(9));
    open();
    sheet->resize(sheet->minimumSize());
    auto* list = find<RowWidgetList>("snapshotList");
    ASSERT_TRUE(waitUntil([&] { return list->rowWidget(0) && list->rowWidget(1); }));
    // Lets the resize reach the layout before any geometry is measured.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QRect view = list->viewport()->rect();
    for (int row = 0; row < 2; ++row) {
        for (const char* name : {"restoreButton", "deleteButton"}) {
            const auto* button = list->rowWidget(row)->findChild<QPushButton*>(QLatin1String(name));
            // The button's rectangle in the viewport's coordinates; contains() then demands that
            // the whole button is in view, not just a part.
            const QRect shown(button->mapTo(list->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(view.contains(shown)) << name << " of row " << row << " at " << shown.x() << ".."
                                              << shown.right() << " in a view " << view.width() << " wide";
        }
    }
    auto* label = list->rowWidget(0)->findChild<QLabel*>(QStringLiteral("nameLabel"));
    // The label keeps the full name as its text, and the shortening happens only in painting. That
    // is why the test goes on to inspect the painted line.
    EXPECT_EQ(label->text(), longName);
    EXPECT_TRUE(label->toolTip().contains(longName));
    const QList<testsupport::elided::PaintedLine> painted = testsupport::elided::paintedLines(label);
    ASSERT_EQ(painted.size(), 1);
    EXPECT_TRUE(painted.first().text.endsWith(QChar(0x2026))) << painted.first().text.toStdString();
    EXPECT_LE(painted.first().width, label->width());
    testsupport::shoot(sheet, QStringLiteral("snapshots-long-name.png"));
}

// The banner of a snapshot saved under a name of 300 letters without a space, at the sheet's narrowest: it stays
// inside the sheet, its text ends in "…" on at most two lines, and its tooltip holds the whole text.
TEST_F(SnapshotsSheetTest, TheBannerOfALongNameEndsInAnEllipsisInsideTheSheet)
{
    const QString longName(300, u'S');
    open();
    sheet->resize(sheet->minimumSize());
    // The width before the banner exists, to compare with after the save.
    const int least = sheet->width();
    // setText() replaces the field's content in one step, so this test does without saveAs() and
    // its 300 keystrokes.
    find<QLineEdit>("nameField")->setText(longName);
    ASSERT_TRUE(testsupport::click(find<QPushButton>("saveButton")));
    auto* banner = find<QWidget>("banner");
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }));
    // Applies the pending layout at once, so the rectangles below belong to the sheet with its
    // banner showing.
    sheet->layout()->activate();
    QCoreApplication::processEvents();
    const QString whole = QStringLiteral("Snapshot '%1' saved.").arg(longName);
    EXPECT_EQ(sheet->bannerText(), whole);
    // The name neither widens the sheet nor what it lets itself be narrowed to.
    EXPECT_EQ(sheet->width(), least);
    EXPECT_EQ(sheet->minimumWidth(), least);
    const QRect shown(banner->mapTo(sheet, QPoint(0, 0)), banner->size());
    EXPECT_TRUE(sheet->rect().contains(shown)) << "the banner spans " << shown.x() << ".." << shown.right()
                                               << " of a sheet " << sheet->width() << " wide";
    // The label that shows the text, and what of it is in view.
    QLabel* text = nullptr;
    // The banner may hold several labels, so the right one is found by its full, unshortened text.
    for (QLabel* label : banner->findChildren<QLabel*>()) {
        if (label->text() == whole)
            text = label;
    }
    ASSERT_NE(text, nullptr);
    // Checked on its own because a child widget's geometry can reach beyond its parent: a banner
    // inside the sheet doesn't prove that its label is.
    const QRect labelShown(text->mapTo(sheet, QPoint(0, 0)), text->size());
    EXPECT_TRUE(sheet->rect().contains(labelShown)) << "the text spans " << labelShown.x() << ".."
                                                    << labelShown.right() << " of a sheet " << sheet->width()
                                                    << " wide";
    const QList<testsupport::elided::PaintedLine> painted = testsupport::elided::paintedLines(text);
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_LE(painted.size(), 2);
    // Allows one pixel more than the label's width for each painted line.
    for (const testsupport::elided::PaintedLine& line : painted)
        EXPECT_LE(line.width, text->width() + 1);
    EXPECT_TRUE(painted.last().text.endsWith(QChar(0x2026))) << painted.last().text.toStdString();
    EXPECT_TRUE(text->toolTip().contains(longName));
    testsupport::shoot(sheet, QStringLiteral("snapshots-long-name-banner.png"));
}

// Goes through the registry as the frame does, so the review button runs the real wiring to the
// navigation model and not the fixture's counter.
TEST_F(SnapshotsSheetTest, TheFrameOffersBothSheetsAndReviewInMarketsSwitchesToMarkets)
{
    WorkspaceRegistry registry;
    // A new registry offers nothing until a step has been added, so the later checks prove that
    // add() made the difference.
    EXPECT_FALSE(registry.offers(AppIntent::Kind::openSnapshots));
    snapshotsstep::add(registry);
    quickurlsstep::add(registry);
    EXPECT_TRUE(registry.offers(AppIntent::Kind::openSnapshots));
    EXPECT_TRUE(registry.offers(AppIntent::Kind::openBulkURLs));

    AppNavigationModel nav;
    WorkspaceFrameController frame(ctx(), nav);
    const WorkspaceContext workspace{*app, ctx(), nav, frame};
    // The dialog has both a parent and a unique_ptr. Deleting a child takes it off its parent's
    // list, so it is destroyed once, and before the frame and model declared above it.
    std::unique_ptr<QDialog> quick(registry.buildSheet(FrameSheet::bulkURLs, workspace, &window));
    EXPECT_TRUE(qobject_cast<BulkURLsSheet*>(quick.get()));

    SnapshotManager::capture(*app, QStringLiteral("Launch copy"), ctx(), at(8));
    // Without a difference to restore, the banner would not offer the review button this test
    // clicks.
    de->setTitle(QStringLiteral("Atlas Profi"));
    ctx().save();
    // Assigned to the fixture's pointer so that confirmOnRow() and find() work on it. This sheet
    // does not come from open(), so it lacks the test's clock and timers.
    sheet = qobject_cast<SnapshotsSheet*>(registry.buildSheet(FrameSheet::snapshots, workspace, &window));
    ASSERT_TRUE(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    confirmOnRow(0, "restoreButton", "confirmRestoreButton");
    ASSERT_TRUE(reviewShown());
    ASSERT_TRUE(testsupport::click(find<QPushButton>("reviewInMarketsButton")));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    // Waits for the sheet to be deleted while the model and the frame it was built with still
    // exist.
    EXPECT_TRUE(waitUntil([&] { return !sheet; }));
}

} // namespace
