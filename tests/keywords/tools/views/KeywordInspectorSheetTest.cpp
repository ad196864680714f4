#include "keywords/tools/views/KeywordInspectorSheet.h"

#include "keywords/engine/EngineFixture.h"
#include "keywords/views/KeywordsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/TopAppSnapshot.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/ShownText.h"
#include "support/AccessibilityEvents.h"
#include "support/LongestText.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/chart/LineChartView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

QDateTime day(int d)
{
    return QDateTime(QDate(2024, 3, 1).addDays(d), QTime(9, 30), QTimeZone::utc());
}

// 100,000 characters of tabs, CRLF line ends, line separators, emoji and right-to-left marks, as a paste from
// another program may hold.
QString mixedPaste()
{
    const QString pieces[] = {QStringLiteral("harbour\ttides\r\n"), QStringLiteral("moon\u2028phase "),
                              QString::fromUtf16(u"\U0001F30A "), QStringLiteral("\u200F\u05D2\u05D0\u05D5\u05EA\u200F ")};
    QString out;
    for (int i = 0; out.size() < 100000; ++i)
        out += pieces[i % 4];
    return out;
}

class KeywordInspectorSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
        addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("collage , \tphoto editor "));
        keyword = addKeyword(ctx(), app, QStringLiteral("Photo Editor"), QStringLiteral("us"), true, 62.5, 10);
        ctx().save();
    }
    void open()
    {
        sheet = std::make_unique<KeywordInspectorSheet>(*keyword, ctx());
        sheet->show();
    }

    AppRecord* app = nullptr;
    Keyword* keyword = nullptr;
    std::unique_ptr<KeywordInspectorSheet> sheet;
};

TEST_F(KeywordInspectorSheetTest, ANeverScannedKeywordShowsItsPlaceholders)
{
    open();
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("inMetadata"))->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->currentRankText(), QStringLiteral("—"));
    EXPECT_FALSE(sheet->showsChart());
    EXPECT_EQ(sheet->scanCountText(), QStringLiteral("0 scans"));
    EXPECT_EQ(sheet->topAppCount(), 0);
}

TEST_F(KeywordInspectorSheetTest, ScansShowAsTheyLandAndAnUnrankedLatestHasNoTrend)
{
    addRank(ctx(), keyword, day(0), 7);
    ctx().save();
    open();
    EXPECT_EQ(sheet->currentRankText(), QStringLiteral("#7"));
    EXPECT_FALSE(sheet->showsChart());  // one scan
    EXPECT_EQ(sheet->scanCountText(), QStringLiteral("1 scan"));

    // A scan that lands while the sheet is open, with five top apps: four are shown.
    QList<TopAppSnapshot> tops;
    for (int i = 0; i < 5; ++i)
        tops.append({i + 1, QStringLiteral("App %1").arg(i), std::nullopt, std::nullopt});
    addRank(ctx(), keyword, day(1), std::nullopt, TopAppSnapshot::encodeList(tops));
    ctx().save();
    ASSERT_TRUE(waitUntil([this] { return sheet->scanCountText() == QLatin1String("2 scans"); }));
    EXPECT_EQ(sheet->currentRankText(), QStringLiteral("not top 200"));
    EXPECT_TRUE(sheet->showsChart());
    EXPECT_EQ(sheet->chart()->model().points().size(), 1);  // the unranked scan has no mark
    EXPECT_EQ(sheet->topAppCount(), 4);
    EXPECT_EQ(sheet->history()->model()->rowCount(), 2);
    EXPECT_TRUE(sheet->history()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().endsWith(
        QStringLiteral("not top 200")));  // newest first
}

TEST_F(KeywordInspectorSheetTest, ANoteIsSavedAsItIsTyped)
{
    open();
    QTest::keyClicks(sheet->noteEditor(), QStringLiteral("brand term"));
    sheet.reset();  // closed at once
    reopen();
    Keyword* stored = ctx().fetchFirst<Keyword>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->notes(), QStringLiteral("brand term"));
}

// A screen reader hears what typing the note changes and nothing else: the page around it is not drawn again, no name
// is announced as changed to the name it had, and a key raises a few events.
TEST_F(KeywordInspectorSheetTest, TypingTheNoteRaisesOnlyTheEventsOfWhatChanged)
{
    const testsupport::AccessibilityOn accessibility;
    open();
    QPlainTextEdit* note = sheet->noteEditor();
    note->setFocus();
    testsupport::settle();  // what the sheet shows once it has opened
    const testsupport::AccessibilityEvents reader;
    const QString typed = QStringLiteral("brand term");
    for (const QChar c : typed) {
        QTest::keyClicks(note, QString(c));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(reader.needless(), QStringList());
    EXPECT_LE(reader.events().size(), 8 * typed.size()) << reader.events().size() << " events";
}

// A term as long as the keyword field holds and top apps whose names are as long as a scan keeps them: each ends in
// "…" (whole in its tooltip), and nothing in the sheet asks for more width than the sheet has.
TEST_F(KeywordInspectorSheetTest, LongTermsAndNamesEndInAnEllipsisWithinTheSheet)
{
    const QString term = QStringLiteral("Tide ") + QString(95, u'w');
    Keyword* longKeyword = addKeyword(ctx(), app, term, QStringLiteral("us"), false, 50, 10);
    QList<TopAppSnapshot> tops;
    for (int i = 0; i < 4; ++i)
        tops.append({i + 1, QStringLiteral("App %1 ").arg(i) + QString(249, u'n'), QString(255, u'm'), std::nullopt});
    addRank(ctx(), longKeyword, day(1), 3, TopAppSnapshot::encodeList(tops));
    ctx().save();
    sheet = std::make_unique<KeywordInspectorSheet>(*longKeyword, ctx());
    sheet->show();
    testsupport::shoot(sheet.get(), QStringLiteral("keyword-inspector-long-names.png"));
    EXPECT_LE(sheet->minimumSizeHint().width(), sheet->minimumWidth());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("inspectorTerm"))->toolTip(),
              Qt::convertFromPlainText(term, Qt::WhiteSpaceNormal));
    const QList<QWidget*> cards = sheet->findChildren<QWidget*>(QStringLiteral("topAppCard"));
    ASSERT_EQ(cards.size(), 4);
    for (QWidget* card : cards) {
        const int left = card->mapTo(sheet.get(), QPoint(0, 0)).x();
        EXPECT_TRUE(left >= 0 && left + card->width() <= sheet->width()) << left << "+" << card->width();
    }
}

// The note keeps the whole paste, while the tracked-keywords screen the inspector was opened over lays out only the
// note's first part in its row, which it does again on every change of the note.
TEST_F(KeywordInspectorSheetTest, ALargePasteIsKeptWholeAndItsRowShowsOnlyItsFirstPart)
{
    AppNavigationModel nav;
    KeywordsView view(*app, ctx(), nav);
    view.resize(1280, 800);
    view.show();
    view.openInspector(keyword);
    auto* inspector = view.findChild<KeywordInspectorSheet*>();
    ASSERT_TRUE(inspector);
    QPlainTextEdit* note = inspector->noteEditor();
    note->setFocus();
    QApplication::clipboard()->setText(mixedPaste());
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();

    EXPECT_GT(note->toPlainText().size(), 95000);
    EXPECT_EQ(keyword->notes(), note->toPlainText());
    EXPECT_FALSE(ctx().hasChanges());  // saved with the change
    const testsupport::LongestText longest = testsupport::longestShownText(*view.table());
    EXPECT_LE(longest.length, text::kShownNameLength) << longest.where.toStdString();
}

// A paste into the note leaves what a stock plain-text field leaves: the same text to the character, the cursor after
// the paste, the selection replaced, and one undo step that brings the note back.
TEST_F(KeywordInspectorSheetTest, APasteLeavesTheNoteAsAStockFieldAndOneUndoTakesItBack)
{
    struct Case {
        const char* name;
        QString before;
        int selectFrom;  // the selection the paste replaces: from here to the end (or none, at the end, when -1)
        QString paste;
    };
    const Case cases[] = {
        {"mixed page into an empty note", QString(), -1, mixedPaste()},
        {"tabs alone", QString(), -1, QString(100000, u'\t')},
        {"lone CR, CRLF, LF, separators", QStringLiteral("keep"), -1,
         QStringLiteral("a\rb\r\nc\nd\u2028e\u2029f\u00A0g\r")},
        {"over a selection", QStringLiteral("brand term"), 6, QStringLiteral("\tword\r\nline")},
        {"line ends alone", QStringLiteral("x"), 0, QStringLiteral("\n\n\r\n")},
    };
    open();
    QPlainTextEdit* note = sheet->noteEditor();
    QPlainTextEdit stock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (QPlainTextEdit* field : {note, static_cast<QPlainTextEdit*>(&stock)}) {
            field->setPlainText(c.before);
            QTextCursor cursor = field->textCursor();
            cursor.movePosition(QTextCursor::End);
            if (c.selectFrom >= 0)
                cursor.setPosition(c.selectFrom, QTextCursor::KeepAnchor);
            field->setTextCursor(cursor);
            field->setFocus();
            QApplication::clipboard()->setText(c.paste);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(note->toPlainText(), stock.toPlainText());
        EXPECT_EQ(note->textCursor().position(), stock.textCursor().position());
        EXPECT_EQ(keyword->notes(), note->toPlainText());
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(note->toPlainText(), c.before);
        EXPECT_EQ(keyword->notes(), c.before);
    }
}

TEST_F(KeywordInspectorSheetTest, ThirtyScansDrawARankChart)
{
    for (int d = 0; d < 30; ++d)
        addRank(ctx(), keyword, day(d), d % 7 == 3 ? std::nullopt : std::optional<qint64>(40 - d + (d % 5) * 3));
    ctx().save();
    open();
    sheet->resize(840, 900);
    EXPECT_TRUE(sheet->showsChart());
    EXPECT_EQ(sheet->scanCountText(), QStringLiteral("30 scans"));
    EXPECT_EQ(sheet->chart()->model().yTicks().first().label.left(1), QStringLiteral("#"));
    testsupport::shoot(sheet.get(), QStringLiteral("keyword-inspector-30-scans.png"));
}

} // namespace
