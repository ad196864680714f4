/*
 * Drives the single-line and multi-line listing inputs, each bound to a field of a Localization by
 * a TextBinding, from both ends. What is typed, pasted or restored in the widget must be in the
 * record as soon as the call returns. What changes in the record reaches the widget through the
 * event loop, so the tests call endTurn() or waitUntil() after writing to the record and before
 * looking at the widget. The dirty dot and the hint compare the text with its baseline, so a test
 * that needs a clean start sets the baseline to the text or calls markSynced().
 */
#include "editor/EditorFixture.h"
#include "editor/OversizedTextRule.h"
#include "editor/views/BaselineHint.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/OversizeNote.h"
#include "editor/views/TextEditorWithCounter.h"
#include "editor/views/TextFieldWithCounter.h"
#include "model/RecordWatch.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/CharacterFillBar.h"
#include "ui/widgets/ClampedLabel.h"

#include <QLineEdit>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::waitUntil;

// The inputs bind to the German translation.
class FieldInputTest : public editortest::TwoLocalesTest {
protected:
    // The base fixture has to run first, because de, which loc is taken from, is its locale.
    void SetUp() override
    {
        TwoLocalesTest::SetUp();
        loc = de;
    }
    static int cursorOf(QTextEdit* edit) { return edit->textCursor().position(); }

    // Not owned here: the record belongs to the store's context, and one test removes it from
    // there.
    Localization* loc = nullptr;
};

TEST_F(FieldInputTest, TypingWritesTheRecordAtOnceAndShowsWhatChanged)
{
    TextFieldWithCounter field(QStringLiteral("Title"), TextBinding::listingText(*loc, ListingField::title), 30, {});
    field.show();
    EXPECT_FALSE(field.dirtyDot()->isVisible());
    EXPECT_FALSE(field.hint()->isVisible());

    QLineEdit* edit = field.lineEdit();
    edit->setFocus();
    // Moves the cursor behind the existing text without selecting it, so that the keys append to
    // "Title" and do not replace it.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" und mehr"));
    EXPECT_EQ(loc->title(), QStringLiteral("Title und mehr"));  // before any event-loop turn
    EXPECT_TRUE(field.dirtyDot()->isVisible());
    EXPECT_TRUE(field.hint()->isVisible());
    EXPECT_EQ(field.hint()->textLabel()->fullText(), QStringLiteral("Last synced: Title"));
    // "Title" has 5 characters and " und mehr" has 9, which makes 14 of 30.
    EXPECT_EQ(field.counter()->look().text, QStringLiteral("14/30"));
    EXPECT_EQ(field.fillBar()->count(), 14);

    // 14 and 17 more make 31, one over the budget. The counter turns red, but the input does not
    // cut: the record gets all 31.
    QTest::keyClicks(edit, QString(17, u'!'));
    EXPECT_EQ(field.counter()->look().colour, ColorRole::Red);
    EXPECT_EQ(loc->title().size(), 31);
}

// A text in which nothing reads is measured as the store will get it: "0/30", no badge and an empty bar, never a
// count with a green fill. The record keeps what was typed, byte for byte; keywords that are all blank count nothing.
TEST_F(FieldInputTest, ABlankTextCountsNothingAndIsKeptAsTyped)
{
    TextFieldWithCounter title(QStringLiteral("Title"), TextBinding::listingText(*loc, ListingField::title), 30, {});
    TextFieldWithCounter keywords(QStringLiteral("Keywords"), TextBinding::listingText(*loc, ListingField::keywords),
                                  100, {});
    TextEditorWithCounter promo(QStringLiteral("Promo"), TextBinding::listingText(*loc, ListingField::promoText),
                                170, 50, {});
    // The whole look of the bar is compared, not just its count, so a blank text must be drawn
    // exactly like an empty one.
    const budget::FillBarLook emptyBar = budget::fillBarLook(0, 30);
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // Pasted: a key press of a character that draws nothing types nothing.
        title.lineEdit()->selectAll();
        // The insertion replaces the selection, so each round starts from its own sample alone.
        // Line breaks are taken out because the field has a single line, and the record is then
        // compared with that same shortened string.
        title.lineEdit()->insert(QString(blank.text).remove(u'\n'));
        EXPECT_EQ(loc->title(), QString(blank.text).remove(u'\n'));
        EXPECT_EQ(title.counter()->look().text, QStringLiteral("0/30"));
        EXPECT_EQ(title.counter()->look().accessibleText, QStringLiteral("0 of 30 characters used"));
        EXPECT_EQ(title.counter()->look().badge, budget::CounterLook::Badge::none);
        EXPECT_EQ(title.fillBar()->count(), 0);
        EXPECT_EQ(title.fillBar()->look(), emptyBar);

        loc->setPromoText(blank.text.repeated(200));  // from elsewhere, longer than the budget
        // The counters above could be read at once because the text came in through the widget.
        // Here the record was changed behind the input's back, so the counter needs turns of the
        // event loop to follow.
        EXPECT_TRUE(waitUntil([&] { return promo.counter()->look().text == QStringLiteral("0/170"); }));
        // Measured by its raw length the text would be over 170 and the counter red, so the
        // neutral colour shows that the blank text is measured as empty.
        EXPECT_EQ(promo.counter()->look().colour, ColorRole::Secondary);
    }
    keywords.lineEdit()->insert(testsupport::blankKeywordList());
    EXPECT_EQ(loc->keywords(), testsupport::blankKeywordList());
    EXPECT_EQ(keywords.counter()->look().text, QStringLiteral("0/100"));
    EXPECT_EQ(keywords.fillBar()->count(), 0);
    QTest::keyClicks(keywords.lineEdit(), QStringLiteral("a"));
    // One letter that reads ends the all-blank case. The counter goes from 0 to 4 and not to 1, so
    // the list is no longer dropped as a whole.
    EXPECT_EQ(keywords.counter()->look().text, QStringLiteral("4/100"));
}

TEST_F(FieldInputTest, AChangeFromElsewhereKeepsTheCursorAndIsNeverWrittenBack)
{
    // A no-break space and a CRLF line break: showing them must not rewrite them.
    const QString stored = QString::fromUtf16(u"Erste Zeile\r\nZweite\u00A0Zeile");
    loc->setAppDescription(stored);
    // The baseline equals the text, so the field starts clean and its hint is hidden.
    loc->setBaseline(ListingField::appDescription, stored);
    // Lets the two writes above settle before the watch exists, so that they are not among the
    // changes it counts.
    endTurn();
    // Watches the text and not its baseline, so the setBaseline() call further down does not count
    // as a write.
    RecordWatch writes(*loc, fieldsOf<Localization>({"appDescription"}));
    QSignalSpy written(&writes, &RecordWatch::changed);
    TextEditorWithCounter editor(QStringLiteral("Description"),
                                 TextBinding::listingText(*loc, ListingField::appDescription), 4000, 200);
    editor.show();
    QTextEdit* edit = editor.textEdit();
    QTextCursor cursor = edit->textCursor();
    // A position in the middle of the text tells a kept cursor from one that a reset of the
    // document has sent to the start or the end.
    cursor.setPosition(5);
    edit->setTextCursor(cursor);

    loc->setBaseline(ListingField::appDescription, QStringLiteral("Pulled"));  // the text itself is unchanged
    endTurn();
    EXPECT_EQ(cursorOf(edit), 5);
    // Text and baseline differ now, so the hint appears although the text was not touched.
    EXPECT_TRUE(editor.hint()->isVisible());
    EXPECT_EQ(loc->appDescription(), stored);

    loc->setAppDescription(QStringLiteral("KI-Text, neu"));  // an AI write
    endTurn();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("KI-Text, neu"));
    // The new text has 12 characters, so position 5 still exists in it and the cursor can stay
    // there.
    EXPECT_EQ(cursorOf(edit), 5);
    // A second turn gives a delayed write from the editor the time to show up in the count below.
    endTurn();
    EXPECT_EQ(written.count(), 1);  // the AI's own write, nothing echoed
    EXPECT_EQ(loc->appDescription(), QStringLiteral("KI-Text, neu"));

    // Typing keeps a no-break space as it is.
    loc->setAppDescription(QString::fromUtf16(u"50\u00A0%"));
    endTurn();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("!"));
    // QTextEdit::toPlainText() turns a no-break space into an ordinary one, so a record filled
    // from it would lose the character with the first key typed.
    EXPECT_EQ(loc->appDescription(), QString::fromUtf16(u"50\u00A0%!"));
    // Shift+Return makes QTextEdit insert a line separator (U+2028) inside the paragraph, not a
    // new paragraph. The record must get a plain "\n" for it.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(loc->appDescription(), QString::fromUtf16(u"50\u00A0%!\nx"));
}

TEST_F(FieldInputTest, TypingKeepsTheStoredLineBreaksEverywhereButWhereTheUserTyped)
{
    struct Case {
        const char* name;
        QString stored;
        int line;         // the shown line typed into, at its end
        QString typed;
        QString expected;  // the stored text after typing
    };
    // In "a new line", Return and "5" are typed behind "Four". The stored "\r\n" stays directly
    // behind "Four", and the new break, a plain "\n", ends up behind the 5: "Four\r\n" becomes
    // "Four\r\n5\n".
    const QString crlf = QStringLiteral("One\r\nTwo\r\n\r\nFour\r\n");
    const Case cases[] = {
        {"CRLF, second line", crlf, 1, QStringLiteral("!"), QStringLiteral("One\r\nTwo!\r\n\r\nFour\r\n")},
        {"CRLF, a new line", crlf, 3, QStringLiteral("\n5"), QStringLiteral("One\r\nTwo\r\n\r\nFour\r\n5\n")},
        {"lone CR and paragraph separator", QString::fromUtf16(u"A\rB\u2029C"), 0, QStringLiteral("a"),
         QString::fromUtf16(u"Aa\rB\u2029C")},
        {"mixed", QString::fromUtf16(u"A\r\nB\nC\rD"), 2, QStringLiteral("c"), QString::fromUtf16(u"A\r\nB\nCc\rD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loc->setAppDescription(c.stored);
        // Makes the stored text the baseline as well, which the check for a clean field at the end
        // of the round relies on.
        loc->markSynced();
        endTurn();
        TextEditorWithCounter editor(QStringLiteral("Description"),
                                     TextBinding::listingText(*loc, ListingField::appDescription), 4000, 200);
        editor.show();
        QTextEdit* edit = editor.textEdit();
        edit->setFocus();
        QTextCursor cursor(edit->document()->findBlockByNumber(c.line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit->setTextCursor(cursor);

        // Each character is a key press and so an edit of its own. The mapping back to the stored
        // breaks has to hold after each of them, not just for the text as a whole.
        for (const QChar ch : c.typed) {
            if (ch == u'\n')
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::keyClicks(edit, QString(ch));
        }
        EXPECT_EQ(loc->appDescription(), c.expected);
        // Deleting what was typed gives back the store's text exactly: the field is clean again.
        for (qsizetype i = 0; i < c.typed.size(); ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        // For "\n5" the second Backspace has to take away the new "\n" and leave the stored "\r\n"
        // behind "Four", although both look the same in the editor.
        EXPECT_EQ(loc->appDescription(), c.stored);
        EXPECT_FALSE(loc->isFieldDirty(ListingField::appDescription));
        endTurn();
        EXPECT_FALSE(editor.dirtyDot()->isVisible());
    }
}

TEST_F(FieldInputTest, ATextWithoutBreakOpportunitiesWrapsAnywhereAndOthersAtWords)
{
    // A single run of 200,000 letters, far beyond what fits on a line and with no place to break.
    const QString unbroken(200'000, u'x');
    loc->setAppDescription(unbroken);
    loc->markSynced();
    endTurn();
    TextEditorWithCounter editor(QStringLiteral("Description"),
                                 TextBinding::listingText(*loc, ListingField::appDescription), 4000, 200);
    editor.resize(600, 400);
    editor.show();
    QTextEdit* edit = editor.textEdit();
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
    // 100 lines or fewer would mean at least 2,000 letters on a line of an editor 600 pixels wide,
    // so any real wrapping passes this easily.
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 100) << "laid out in many lines, not one";

    edit->selectAll();
    // The first key replaces the whole selection, so the long run is gone and the mode must go
    // back with it, not stay as it was when the text was loaded.
    QTest::keyClicks(edit, QStringLiteral("Short words"));
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // A paste is looked at before it is laid out.
    QGuiApplication::clipboard()->setText(unbroken);
    // The cursor stands behind "Short words", so the run is joined to "words". The space earlier
    // in the text does not help: one long stretch is enough to switch the mode.
    edit->paste();
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(loc->appDescription(), QStringLiteral("Short words") + unbroken);
}

// A text longer than any input edits, in a multi-line and a single-line input: shown read-only by its first
// part with its length, nothing written by showing it, and trimmed to that part (line breaks as stored) only
// when asked.
struct OversizedCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores,
    // and of the screenshot's file name.
    const char* name;
    ListingField field;
    // Decides which widget is built and which type the input is cast to later, so it must fit the
    // field that is tested.
    bool multiLine;
};

// GoogleTest finds this function by the namespace of the argument and uses it to print the
// parameter. Without it, a failure would show the bytes of the struct.
void PrintTo(const OversizedCase& c, std::ostream* os)
{
    *os << c.name;
}

// FieldInputTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class OversizedFieldTest : public FieldInputTest, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedFieldTest, IsShownReadOnlyByItsFirstPartAndTrimmedOnlyWhenAsked)
{
    QString stored;
    // Short CRLF lines until the text is more than three times the editable length. With the
    // unbroken tail added below, it is more than four times that length, so it stays oversized
    // even if each CRLF counts as one unit.
    for (int i = 0; stored.size() <= 3 * oversizedtext::kLongestEditable; ++i)
        stored += QStringLiteral("Zeile %1\r\n").arg(i);
    stored += QString(oversizedtext::kLongestEditable, u'x');
    loc->setText(GetParam().field, stored);
    loc->setBaseline(GetParam().field, stored);
    endTurn();
    // Covers the text and the baseline, so a write to either of them while the input is merely
    // shown would be noticed.
    RecordWatch writes(*loc, listingfield::textAndBaseline(GetParam().field));
    QSignalSpy written(&writes, &RecordWatch::changed);
    const TextBinding binding = TextBinding::listingText(*loc, GetParam().field);
    // Held by the common base, which offers the note and the trim button. The two lambdas cast it
    // back where they need the line edit or the text edit itself.
    std::unique_ptr<CountedTextInput> input;
    if (GetParam().multiLine)
        input = std::make_unique<TextEditorWithCounter>(QStringLiteral("Field"), binding, 4000, 200);
    else
        input = std::make_unique<TextFieldWithCounter>(QStringLiteral("Field"), binding, 30, QString());
    input->resize(600, 400);
    input->show();
    const auto shown = [&] {
        if (GetParam().multiLine) {
            // toRawText() hands out the document's characters without replacing any and separates
            // blocks by U+2029, so turning that one character into "\n" is all that is needed for
            // the comparison.
            QString raw = static_cast<TextEditorWithCounter*>(input.get())->textEdit()->document()->toRawText();
            return raw.replace(QChar::ParagraphSeparator, u'\n');
        }
        return static_cast<TextFieldWithCounter*>(input.get())->lineEdit()->text();
    };
    // Types straight into the inner edit widget. It is used twice, first while the input is
    // read-only, where nothing may arrive, and again after the trim.
    const auto typeInto = [&](const QString& typed) {
        QWidget* edit = nullptr;
        if (GetParam().multiLine) {
            edit = static_cast<TextEditorWithCounter*>(input.get())->textEdit();
        } else {
            QLineEdit* line = static_cast<TextFieldWithCounter*>(input.get())->lineEdit();
            // Puts the key at the end of the single line and clears any selection, which typing
            // would otherwise replace.
            line->end(false);
            edit = line;
        }
        edit->setFocus();
        QTest::keyClicks(edit, typed);
    };

    // Its first part, each stored line break shown as one.
    EXPECT_LE(shown().size(), oversizedtext::kShownLength);
    // The part is measured in stored units, where a break takes two, but shown with one unit for
    // it. "Zeile 100\r\n" has 11 units stored and 10 shown, about 91 percent, so 80 percent leaves
    // some room.
    EXPECT_GT(shown().size(), oversizedtext::kShownLength * 8 / 10);
    EXPECT_EQ(shown().left(7), QStringLiteral("Zeile 0"));
    EXPECT_TRUE(input->oversizeNote()->isVisible());
    // The note has to give the length of the stored text, not that of the part on show.
    EXPECT_TRUE(input->oversizeNote()->textLabel()->text().contains(QString::number(stored.size())))
        << input->oversizeNote()->textLabel()->text().toStdString();
    EXPECT_TRUE(input->oversizeNote()->trimButton()->isVisible());
    testsupport::shoot(input.get(), QStringLiteral("oversized-%1.png").arg(QLatin1String(GetParam().name)));
    typeInto(QStringLiteral("getippt"));
    endTurn();
    // Zero changes up to here cover showing the input, the keys typed into it and the turn after
    // them.
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(loc->text(GetParam().field), stored);

    ASSERT_TRUE(testsupport::click(input->oversizeNote()->trimButton()));
    endTurn();
    const QString trimmed = loc->text(GetParam().field);
    // Compared with the start of the stored text, so the trim must keep "\r\n" and must not write
    // back the shown form with its single breaks.
    EXPECT_EQ(trimmed, stored.left(trimmed.size()));
    EXPECT_LE(trimmed.size(), oversizedtext::kShownLength);
    // The cut may fall a little before the shown length, but by less than 20 units.
    EXPECT_GT(trimmed.size(), oversizedtext::kShownLength - 20);
    EXPECT_TRUE(trimmed.contains(QStringLiteral("\r\n")));
    EXPECT_FALSE(input->oversizeNote()->isVisible());
    EXPECT_FALSE(input->oversizeNote()->trimButton()->isVisible());
    // The baseline still holds the full text, so trimming counts as an edit like any other and
    // does not pass for synced.
    EXPECT_TRUE(loc->isFieldDirty(GetParam().field));
    // Editable again.
    typeInto(QStringLiteral("!"));
    // One key adds exactly one unit, so the input is back to writing each edit through to the
    // record.
    EXPECT_EQ(loc->text(GetParam().field).size(), trimmed.size() + 1);
}

// One multi-line and one single-line input run through the same steps. The lambda turns the case's
// name into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Inputs, OversizedFieldTest,
                         ::testing::Values(OversizedCase{"Description", ListingField::appDescription, true},
                                           OversizedCase{"Title", ListingField::title, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldInputTest, RestorePutsTheBaselineBackWithItsLineBreaksAndNothingElse)
{
    const QString baseline = QStringLiteral("Line one\nLine two\n\nLine four");
    loc->setBaseline(ListingField::whatsNew, baseline);
    loc->setWhatsNew(QStringLiteral("Bug fixes"));
    // A second edited field, there to show that restoring one field leaves the others as they are.
    loc->setSubtitle(QStringLiteral("Also edited"));
    endTurn();
    TextEditorWithCounter editor(QStringLiteral("What's New"), TextBinding::listingText(*loc, ListingField::whatsNew),
                                 4000, 120);
    editor.show();
    ASSERT_TRUE(editor.hint()->isVisible());
    QPushButton* restore = editor.hint()->restoreButton();
    EXPECT_EQ(restore->toolTip(),
              QStringLiteral("Replace the current value with the last-synced one. Only this field is changed."));
    ASSERT_TRUE(testsupport::click(restore));
    // Read right after the click with no turn in between, since a restore is written to the record
    // directly, as typing is.
    EXPECT_EQ(loc->whatsNew(), baseline);
    EXPECT_EQ(editor.textEdit()->toPlainText(), baseline);
    EXPECT_EQ(loc->subtitle(), QStringLiteral("Also edited"));
    EXPECT_FALSE(editor.hint()->isVisible());
    EXPECT_FALSE(editor.dirtyDot()->isVisible());
    // The 120 given to the constructor is the least height of the editing area, and it has to hold
    // after the hint has gone.
    EXPECT_GE(editor.editingArea()->height(), 120);
}

TEST_F(FieldInputTest, AnEmptyBaselineSaysSoAndRestoreClearsTheField)
{
    // The locale's keywords have no baseline, so the edit differs from an empty one. The hint has
    // no text to quote, and its button speaks of clearing the field.
    loc->setKeywords(QStringLiteral("neu,wort"));
    endTurn();
    TextFieldWithCounter field(QStringLiteral("Keywords (comma-separated)"),
                               TextBinding::listingText(*loc, ListingField::keywords), 100,
                               QStringLiteral("recipe,manager,cooking"));
    field.show();
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("recipe,manager,cooking"));
    EXPECT_EQ(field.hint()->textLabel()->fullText(), QStringLiteral("Last synced: no previous value"));
    EXPECT_EQ(field.hint()->restoreButton()->toolTip(),
              QString::fromUtf8("Clear this field — match the empty state from the last sync."));
    ASSERT_TRUE(testsupport::click(field.hint()->restoreButton()));
    EXPECT_EQ(loc->keywords(), QString());
    EXPECT_EQ(field.lineEdit()->text(), QString());
}

TEST_F(FieldInputTest, ALongBaselineCanBeShownInFullFrom181Characters)
{
    // The two lengths sit on either side of the limit: 180 characters get no toggle, 181 do. Both
    // are cut to three lines while collapsed.
    for (const int length : {180, 181}) {
        BaselineHint hint(QString(length, u'w') , true);
        hint.resize(300, 200);
        hint.show();
        QPushButton* toggle = hint.toggleButton();
        EXPECT_EQ(toggle->isVisible(), length == 181) << length;
        EXPECT_EQ(hint.textLabel()->maxLines(), 3);
        if (length == 180)
            continue;
        EXPECT_EQ(toggle->text(), QStringLiteral("Show full"));
        ASSERT_TRUE(testsupport::click(toggle));
        EXPECT_EQ(toggle->text(), QStringLiteral("Collapse"));
        // Zero lines stands for no limit, so the label must then show its full text without an
        // ellipsis.
        EXPECT_EQ(hint.textLabel()->maxLines(), 0);
        EXPECT_EQ(hint.textLabel()->text(), hint.textLabel()->fullText());
    }

    // Cut after the third line, with an ellipsis, whether or not there is a toggle.
    BaselineHint lines(QStringLiteral("one\ntwo\nthree\nfour"), false);
    lines.resize(300, 200);
    lines.show();
    // The text is cut at the fourth line but is far shorter than 181 characters, so the toggle
    // stays away: its length decides, not the number of its lines.
    EXPECT_FALSE(lines.toggleButton()->isVisible());
    // The hint was built with false as its second argument, so there is no restore button at all,
    // and callers have to expect a null pointer.
    EXPECT_EQ(lines.restoreButton(), nullptr);
    // The prefix shares the first line with "one", so it costs no line of its own.
    EXPECT_EQ(lines.textLabel()->text(), QString::fromUtf8("Last synced: one\ntwo\nthree…"));
}

TEST_F(FieldInputTest, TheHintStartsCollapsedEachTimeItComesBack)
{
    // 400 characters are more than 180, so the hint has a toggle to click.
    loc->setBaseline(ListingField::appDescription, QString(400, u'b'));
    endTurn();
    TextEditorWithCounter editor(QStringLiteral("Description"),
                                 TextBinding::listingText(*loc, ListingField::appDescription), 4000, 200);
    editor.show();
    ASSERT_TRUE(testsupport::click(editor.hint()->toggleButton()));
    EXPECT_TRUE(editor.hint()->isExpanded());
    // Restoring makes the text equal to the baseline again, which hides the hint while it is still
    // expanded. The next edit brings it back, and the expansion must not have survived.
    ASSERT_TRUE(testsupport::click(editor.hint()->restoreButton()));
    EXPECT_FALSE(editor.hint()->isVisible());
    loc->setAppDescription(QStringLiteral("Edited again"));
    endTurn();
    EXPECT_TRUE(editor.hint()->isVisible());
    EXPECT_FALSE(editor.hint()->isExpanded());
}

TEST_F(FieldInputTest, WithoutABudgetOnlyTheCountsGo)
{
    // The 0 is the budget and means that there is none. The dirty dot and the hint do not depend
    // on it and have to work as usual.
    TextFieldWithCounter field(QStringLiteral("Video URL (YouTube, optional)"),
                               TextBinding::listingText(*loc, ListingField::videoUrl), 0, {});
    field.show();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("https://example.com/watch"));
    EXPECT_FALSE(field.counter()->isVisible());
    EXPECT_FALSE(field.fillBar()->isVisible());
    EXPECT_TRUE(field.dirtyDot()->isVisible());
    EXPECT_TRUE(field.hint()->isVisible());
}

TEST_F(FieldInputTest, AFieldOfADeletedLocaleWritesNothing)
{
    TextFieldWithCounter field(QStringLiteral("Title"), TextBinding::listingText(*loc, ListingField::title), 30, {});
    field.show();
    ctx().remove(loc);
    // The input learns of the removal through the event loop, so it is disabled after this turn
    // and not before.
    endTurn();
    EXPECT_FALSE(field.isEnabled());
}

} // namespace
