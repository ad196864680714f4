// The caret of a multi-line field that grows with its text, in a page far shorter than the field: the page follows it
// as it moves and as text is typed or pasted, and moves nothing while it shows. Qt's own dialogs are left alone.
#include "support/CaretInSight.h"
#include "support/Wait.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizePolicy>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// As tall as its text, never scrolling itself, as the listing's long fields are.
class GrowingField : public QTextEdit {
public:
    explicit GrowingField(QWidget* parent) : QTextEdit(parent)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }
    QSize sizeHint() const override
    {
        return {QTextEdit::sizeHint().width(), int(std::ceil(document()->size().height())) + 2 * frameWidth()};
    }
};

// A label, the field and a label below it, in a page 160 px high.
class CaretInViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new QScrollArea(&window);
        page->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(new QLabel(QStringLiteral("Description"), content));
        field = new GrowingField(content);
        column->addWidget(field);
        column->addWidget(new QLabel(QStringLiteral("Below"), content));
        column->addStretch(1);
        page->setWidget(content);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(360, 160);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::TabFocusReason);
    }

    // The layouts a key set off, run: they are posted, not timed.
    static void flush()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    static QString lines(int count)
    {
        QStringList all;
        for (int line = 1; line <= count; ++line)
            all << QStringLiteral("Line %1 of the tides and the moon").arg(line);
        return all.join(u'\n');
    }

    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        flush();
    }

    QWidget window;
    QScrollArea* page = nullptr;
    GrowingField* field = nullptr;
};

TEST_F(CaretInViewTest, ThePageFollowsTheCaretWhereverItGoes)
{
    paste(lines(30));
    EXPECT_EQ(testsupport::caretOutOfSight(*field), "") << "after a paste";
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    flush();
    EXPECT_EQ(testsupport::caretOutOfSight(*field), "") << "Ctrl+Home";
    for (int down = 1; down <= 30; ++down) {
        QTest::keyClick(field, Qt::Key_Down);
        flush();
        EXPECT_EQ(testsupport::caretOutOfSight(*field), "") << "Down ×" << down;
    }
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    flush();
    EXPECT_EQ(testsupport::caretOutOfSight(*field), "") << "Ctrl+End";
    for (int line = 0; line < 5; ++line) {
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("Low water"));
        flush();
        EXPECT_EQ(testsupport::caretOutOfSight(*field), "") << "a line typed at the end";
    }
}

TEST_F(CaretInViewTest, ACaretInSightMovesNothing)
{
    paste(lines(30));
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    flush();
    const int scrolled = page->verticalScrollBar()->value();
    // The second line shows: going to it, and typing on it, leave the page where it is.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClicks(field, QStringLiteral("x"));
    flush();
    EXPECT_EQ(testsupport::caretOutOfSight(*field), "");
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);
}

// The layer follows a field of the program's own windows from the focus's first coming, and never one of Qt's.
TEST(CaretInQtDialogsTest, QtsOwnDialogsAreLeftAlone)
{
    QWidget own;
    auto* ownField = new QTextEdit(&own);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Push failed"), QStringLiteral("The store refused it."));
    box.setDetailedText(QStringLiteral("Line one\nLine two"));
    auto* details = box.findChild<QTextEdit*>();
    ASSERT_NE(details, nullptr);
    for (QTextEdit* field : {ownField, details}) {
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &focusIn);
    }
    EXPECT_NE(ownField->findChild<QObject*>(QStringLiteral("caretFollower")), nullptr);
    EXPECT_EQ(details->findChild<QObject*>(QStringLiteral("caretFollower")), nullptr);
}

} // namespace
