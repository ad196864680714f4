#include "keywords/views/KeywordTagFilterStrip.h"
#include "keywords/views/KeywordsScreenFixture.h"
#include "keywords/views/TagChip.h"
#include "platform/prefs/PrefKeys.h"
#include "support/AccessibilityEvents.h"
#include "support/Click.h"
#include "support/QStringPrinter.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

class KeywordNoteFieldTest : public KeywordsScreenTest {
protected:
    void SetUp() override
    {
        KeywordsScreenTest::SetUp();
        prefs().set(pref::KeywordsFavoritesOnly, false);
        prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
        notes = addKeyword(ctx(), app, QStringLiteral("notes"));
        notes->setNotes(QStringLiteral("brand"));
        addKeyword(ctx(), app, QStringLiteral("journal"));
        ctx().save();
    }
    // Clicks the note of `row` and gives its field.
    QLineEdit* openNote(int row)
    {
        const QRect cell = view->table()->visualRect(view->model().index(row, KeywordTableModel::notes));
        EXPECT_TRUE(testsupport::click(view->table()->viewport(), {}, cell.center()));
        QLineEdit* field = nullptr;
        waitUntil([&] {
            field = view->table()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField"));
            return field && field->isVisible() && field->hasFocus();
        });
        return field;
    }
    QString noteCell(int row) const
    {
        return view->model().index(row, KeywordTableModel::notes).data().toString();
    }
    // The note of `row` as the arrow keys leave it: the table has the keyboard, the note is the current cell.
    void reachNote(int row)
    {
        view->table()->setFocus(Qt::TabFocusReason);
        view->table()->setCurrentIndex(view->model().index(row, KeywordTableModel::notes));
    }
    // The field open now; one closed before may wait to be deleted.
    QLineEdit* openField() const
    {
        for (auto* field : view->table()->findChildren<QLineEdit*>(QStringLiteral("keywordNoteField"))) {
            if (field->isVisible() && field->hasFocus())
                return field;
        }
        return nullptr;
    }

    // Types a word a key at a time, each key's events delivered, and checks what a screen reader heard of it: nothing
    // needless, a few events a key.
    static void expectFewEventsWhileTyping(QLineEdit* field)
    {
        const testsupport::AccessibilityEvents reader;
        const QString typed = QStringLiteral("seasonal");
        for (const QChar c : typed) {
            QTest::keyClicks(field, QString(c));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(reader.needless(), QStringList());
        EXPECT_LE(reader.events().size(), 8 * typed.size()) << reader.events().size() << " events";
    }

    Keyword* notes = nullptr;
};

// A screen reader hears what typing a note changes and nothing else: no name announced as changed to the name it
// had, no widget made and gone between two keys, a few events a key.
TEST_F(KeywordNoteFieldTest, TypingANoteRaisesOnlyTheEventsOfWhatChanged)
{
    const testsupport::AccessibilityOn accessibility;
    show();
    QLineEdit* field = openNote(1);
    ASSERT_TRUE(field);
    expectFewEventsWhileTyping(field);
}

// The tag filters above the table count tags, which a note does not change: they stay the chips they were, where
// every key used to make them anew and a reader heard about twenty events a key, most from chips already gone.
TEST_F(KeywordNoteFieldTest, TypingANoteLeavesTheTagFiltersAsTheyAre)
{
    const QStringList tags{"brand", "core", "long tail", "seasonal", "rival", "test"};
    app->keywords().at(0)->setTags(tags.mid(0, 3));
    app->keywords().at(1)->setTags(tags.mid(3));
    ctx().save();
    const testsupport::AccessibilityOn accessibility;
    show();
    const QList<TagChip*> chips = view->tagStrip()->chips();
    ASSERT_EQ(chips.size(), 1 + tags.size());  // "All" first
    QLineEdit* field = openNote(1);
    ASSERT_TRUE(field);
    expectFewEventsWhileTyping(field);
    EXPECT_EQ(view->tagStrip()->chips(), chips);

    // A tag changed is counted at once.
    app->keywords().at(0)->setTags({"brand"});
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return view->tagStrip()->chips().size() == 1 + 4; }));
}

TEST_F(KeywordNoteFieldTest, ANoteTypedAndCommittedWithReturnIsSavedAtOnce)
{
    show();
    QLineEdit* field = openNote(1);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Add note…"));
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("seasonal"));
    Keyword* journal = app->keywords().at(1);
    EXPECT_EQ(journal->notes(), QStringLiteral("seasonal"));  // each key reaches the keyword
    EXPECT_TRUE(ctx().hasChanges());

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(ctx().hasChanges());
    ASSERT_TRUE(waitUntil([&] { return !view->table()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField")); }));
    EXPECT_EQ(noteCell(1), QStringLiteral("seasonal"));
    view.reset();
    reopen();
    QStringList stored;
    for (const Keyword* keyword : ctx().fetch<Keyword>())
        stored << keyword->notes();
    EXPECT_EQ(stored, (QStringList{"brand", "seasonal"}));
}

TEST_F(KeywordNoteFieldTest, ANoteLeftWithoutReturnStaysInTheKeywordUnsavedUntilTheNextSave)
{
    show();
    QLineEdit* field = openNote(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("brand"));
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(" 2025"));
    // Leaving by clicking another row.
    const QRect other = view->table()->visualRect(view->model().index(1, KeywordTableModel::rank));
    ASSERT_TRUE(testsupport::click(view->table()->viewport(), {}, other.center()));
    ASSERT_TRUE(waitUntil([&] { return !view->table()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField")); }));

    EXPECT_EQ(notes->notes(), QStringLiteral("brand 2025"));
    EXPECT_EQ(noteCell(0), QStringLiteral("brand 2025"));  // the row shows the keyword as it is now
    EXPECT_TRUE(ctx().hasChanges());
    EXPECT_EQ(view->model().rowCount(), 2);
    ctx().save();  // the next save, whoever makes it, stores it
    view.reset();
    reopen();
    EXPECT_EQ(ctx().fetch<Keyword>().at(0)->notes(), QStringLiteral("brand 2025"));
}

// Escape ends the edit with the note as it was when the field opened, however it opened and whatever the keys wrote
// into the keyword meanwhile; the row shows it so, also once the keyboard has moved on and back.
TEST_F(KeywordNoteFieldTest, EscapeLeavesTheNoteAsItWasHoweverTheFieldOpened)
{
    show();
    const struct {
        const char* way;
        std::function<void(int row)> open;
    } ways[] = {
        {"a click",
         [&](int row) {
             const QRect cell = view->table()->visualRect(view->model().index(row, KeywordTableModel::notes));
             EXPECT_TRUE(testsupport::click(view->table()->viewport(), {}, cell.center()));
         }},
        {"F2", [&](int row) { reachNote(row); QTest::keyClick(view->table(), Qt::Key_F2); }},
        {"Return", [&](int row) { reachNote(row); QTest::keyClick(view->table(), Qt::Key_Return); }},
        {"a typed key", [&](int row) { reachNote(row); QTest::keyClick(view->table(), Qt::Key_Q); }},
    };
    for (const auto& way : ways) {
        for (const auto& [row, note] : {std::pair{0, "brand"}, std::pair{1, ""}}) {
            SCOPED_TRACE(std::string(way.way) + ", row " + std::to_string(row));
            way.open(row);
            QLineEdit* field = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (field = openField()) != nullptr; }));
            QTest::keyClicks(field, QStringLiteral("zz"));
            EXPECT_TRUE(app->keywords().at(row)->notes().endsWith(QStringLiteral("zz")));  // each key reached it
            QTest::keyClick(field, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !openField(); }));
            EXPECT_EQ(app->keywords().at(row)->notes(), QString::fromUtf8(note));
            EXPECT_EQ(noteCell(row), QString::fromUtf8(note));
            EXPECT_EQ(QApplication::focusWidget(), view->table());
            QTest::keyClick(view->table(), row == 0 ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(view->table(), row == 0 ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_EQ(noteCell(row), QString::fromUtf8(note));
        }
    }
    // What Return commits stays, from whichever way the field opened.
    reachNote(1);
    QTest::keyClick(view->table(), Qt::Key_F2);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = openField()) != nullptr; }));
    QTest::keyClicks(field, QStringLiteral("winter"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !openField(); }));
    EXPECT_EQ(noteCell(1), QStringLiteral("winter"));
    EXPECT_FALSE(ctx().hasChanges());
}

// The open field is what a screen reader finds in the note's cell, where the painted field was: named by its
// keyword as the row's field is, never by the placeholder it shows, and with the cell above it.
TEST_F(KeywordNoteFieldTest, TheOpenFieldIsInTheAccessibilityTreeNamedByItsKeyword)
{
    show();
    QLineEdit* field = openNote(1);
    ASSERT_TRUE(field);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view->table());
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface* cell = table->tableInterface()->cellAt(1, KeywordTableModel::notes);
    ASSERT_TRUE(cell);
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < cell->childCount(); ++i) {
        if (cell->child(i) && cell->child(i)->object() == field)
            found = cell->child(i);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found, QAccessible::queryAccessibleInterface(field));
    EXPECT_EQ(found->text(QAccessible::Name), QStringLiteral("Note for journal"));
    EXPECT_EQ(found->role(), QAccessible::EditableText);
    EXPECT_EQ(found->parent(), cell);
    EXPECT_EQ(cell->indexOfChild(found), cell->childCount() - 1);
    EXPECT_EQ(cell->childAt(field->mapToGlobal(field->rect().center()).x(), field->mapToGlobal(field->rect().center()).y()),
              found);

    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !openField(); }));
    // Closed, the painted field is back in its place.
    QAccessibleInterface* painted = cell->child(cell->childCount() - 1);
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->object(), nullptr);
    EXPECT_EQ(painted->text(QAccessible::Name), QStringLiteral("Note for journal"));
}

} // namespace
