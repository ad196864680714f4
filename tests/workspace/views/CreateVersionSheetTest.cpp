#include "ui/content/SheetPresenter.h"
#include "workspace/views/CreateVersionSheet.h"
#include "platform/system/WorkStop.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "ui/widgets/Banner.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class CreateVersionSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Presented the way the program presents its sheets.
    CreateVersionSheet& open(const EditedVersion& edited)
    {
        sheet = new CreateVersionSheet(edited, &window);
        spy = std::make_unique<QSignalSpy>(sheet.data(), &CreateVersionSheet::confirmed);
        sheets->present(sheet);
        EXPECT_TRUE(sheet->isVisible());
        return *sheet;
    }
    QLineEdit* field() const { return sheet->findChild<QLineEdit*>("versionField"); }
    QPushButton* create() const { return sheet->findChild<QPushButton*>("createButton"); }
    QString text(const char* name) const
    {
        const auto* label = sheet->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(none)");
    }
    void retype(const QString& typed)
    {
        field()->selectAll();
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTest::keyClicks(field(), typed);
    }

    QWidget window;
    SheetPresenter* sheets = new SheetPresenter(&window);
    QPointer<CreateVersionSheet> sheet;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(CreateVersionSheetTest, OpensWithTheNextVersionAndTheEditedPlatform)
{
    const struct {
        EditedVersion edited;
        const char* field;
        const char* platform;
        const char* current;
    } cases[] = {
        {{std::nullopt, std::nullopt}, "1.1", "iOS", "(none)"},
        {{QStringLiteral("TV_OS"), QStringLiteral("3.2.9")}, "3.2.10", "tvOS", "Current version: 3.2.9"},
        {{QStringLiteral("WATCH_OS"), QStringLiteral("2.0")}, "2.1", "iOS", "Current version: 2.0"},
    };
    for (const auto& c : cases) {
        open(c.edited);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(field()->text(), c.field);
        EXPECT_EQ(field()->placeholderText(), "1.0.1");
        EXPECT_EQ(text("platformLabel"), c.platform);
        EXPECT_EQ(text("explanationLabel"), QStringLiteral("Apple will create a fresh %1 version as an editable draft, "
                                                           "copying metadata from your most recent version as a "
                                                           "starting point.")
                                                .arg(c.platform));
        EXPECT_EQ(text("currentVersionLabel"), c.current);
        EXPECT_TRUE(create()->isEnabled());
        sheet->reject();
        EXPECT_FALSE(sheet->isVisible());
    }
}

// Tab goes field, Cancel, Create: the buttons in the order they are drawn, and each control is named.
TEST_F(CreateVersionSheetTest, TabTakesTheButtonsInTheOrderTheyAreDrawn)
{
    open({std::nullopt, QStringLiteral("2.0")});
    field()->setFocus();
    QStringList reached;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(sheet->focusWidget(), Qt::Key_Tab);
        reached << QAccessible::queryAccessibleInterface(sheet->focusWidget())->text(QAccessible::Name);
    }
    EXPECT_EQ(reached, (QStringList{"Cancel", "Create", "New version"}));
    EXPECT_EQ(testsupport::tabOrderProblems(*sheet), QStringList());
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
}

TEST_F(CreateVersionSheetTest, CreateIsEnabledOnlyForTextBeyondSpacesAndSendsItAsTyped)
{
    open({std::nullopt, QString()});  // pulled, but with an empty version string
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(text("currentVersionLabel"), "(none)");
    EXPECT_FALSE(create()->isEnabled());

    // Typed, a tab would move the keyboard on: pasted, it stays in the text.
    field()->setFocus();
    field()->insert(QStringLiteral(" \t "));
    EXPECT_FALSE(create()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);  // a disabled default button does not react either
    EXPECT_EQ(spy->count(), 0);

    retype(QStringLiteral(" 1.2 "));
    EXPECT_TRUE(create()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(spy->at(0).at(0).toString(), " 1.2 ");  // the presenter trims
    EXPECT_TRUE(sheet->isVisible());                  // and closes the sheet once the version exists
}

TEST_F(CreateVersionSheetTest, OnePressSendsOneRequestAndAFailureStaysShownWithTheText)
{
    open({QStringLiteral("IOS"), QStringLiteral("1.0")});
    ASSERT_TRUE(testsupport::click(create()));
    QTest::mouseClick(create(), Qt::LeftButton);  // disabled while the first request runs
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(spy->count(), 1);
    EXPECT_TRUE(sheet->isCreating());
    EXPECT_FALSE(create()->isEnabled());

    const QString failure = QStringLiteral("Couldn't create version: HTTP 409: version 1.1 already exists");
    sheet->setError(failure);
    sheet->setCreating(false);
    EXPECT_EQ(sheet->error(), failure);
    EXPECT_TRUE(sheet->findChild<QWidget*>("createErrorLine")->isVisible());
    EXPECT_EQ(field()->text(), "1.1");
    EXPECT_TRUE(create()->isEnabled());

    retype(QStringLiteral("1.2"));  // editing keeps the failure in view
    EXPECT_EQ(sheet->error(), failure);
    ASSERT_TRUE(testsupport::click(create()));
    EXPECT_EQ(spy->count(), 2);
    EXPECT_EQ(spy->at(1).at(0).toString(), "1.2");
    EXPECT_EQ(sheet->error(), "");  // a new attempt clears the old failure
}

// While the app's last creation is not confirmed, another could make a second version: Create stays off, Return
// sends nothing, and the line says why until the hold is lifted.
TEST_F(CreateVersionSheetTest, AHeldSheetOffersNoCreateAndSaysWhy)
{
    open({QStringLiteral("IOS"), QStringLiteral("1.0")});
    const QString why = QStringLiteral("App Store Connect's answer to the creation of version 1.1 never came, so whether "
                                       "it made it is not known yet. Quorvix pulls the app to find out.");
    sheet->setHeld(why);
    EXPECT_FALSE(create()->isEnabled());
    EXPECT_EQ(sheet->error(), why);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(spy->count(), 0);

    sheet->setHeld(QString());
    EXPECT_TRUE(create()->isEnabled());
    EXPECT_EQ(sheet->error(), "");
    ASSERT_TRUE(testsupport::click(create()));
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(CreateVersionSheetTest, EscapeCancelsWithoutSending)
{
    open({std::nullopt, std::nullopt});
    QSignalSpy rejected(sheet.data(), &QDialog::rejected);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(spy->count(), 0);
    EXPECT_FALSE(sheet->isVisible());
}

// App Store Connect's refusal of a creation, with a detail far longer than a few lines: shown whole in the sheet,
// whether it came while the sheet waited or after Cancel while the request was out. It wraps inside the sheet, can be
// selected, and what does not fit scrolls; no line of it ends in "…" with the rest out of reach.
TEST_F(CreateVersionSheetTest, ALongRefusalCanBeReadWholeInTheSheet)
{
    QString failure = QStringLiteral("Couldn't create version: HTTP 409: ENTITY_ERROR: ");
    for (const char* marker : {"XXXX", "YYYY", "ZZZZ"}) {
        for (int word = 0; word < 60; ++word)
            failure += QString::fromLatin1(marker) + QStringLiteral(" the version is not valid ");
    }
    failure += QStringLiteral("END");
    const struct {
        const char* name;
        bool cancelled;  // Cancel came while the request was out
    } cases[] = {{"while the sheet waits", false}, {"after Cancel", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open({QStringLiteral("IOS"), QStringLiteral("1.0")});
        ASSERT_TRUE(testsupport::click(create()));
        {
            const WorkStop::Sending out = WorkStop::sending(sheet->stop(), QStringLiteral("Creating version 1.1"));
            if (c.cancelled) {
                ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>("cancelButton")));
                ASSERT_TRUE(sheet->isVisible());
            }
        }
        sheet->setError(failure);
        sheet->setCreating(false);
        ASSERT_TRUE(sheet->isVisible());
        QTextEdit* shown = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (QTextEdit* text : sheet->findChildren<QTextEdit*>()) {
                if (text->isVisible() && text->toPlainText() == failure)
                    shown = text;
            }
            return shown != nullptr;
        }, std::chrono::seconds(5))) << "no text of the sheet shows the whole refusal";
        // Laid out for it: as tall as the text, up to its most lines.
        EXPECT_TRUE(testsupport::waitUntil([&] { return shown->height() >= shown->heightForWidth(shown->width()); },
                                           std::chrono::seconds(5)));
        EXPECT_TRUE(shown->isReadOnly());
        EXPECT_TRUE(shown->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(shown->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(shown->document()->size().width(), shown->viewport()->width() + 1);
        const QRect inSheet(shown->mapTo(sheet, QPoint()), shown->size());
        EXPECT_TRUE(sheet->rect().contains(inSheet));
        if (shown->document()->size().height() > shown->viewport()->height()) {
            EXPECT_TRUE(shown->verticalScrollBar()->isVisible());
            EXPECT_GT(shown->verticalScrollBar()->maximum(), 0);
        }
        testsupport::shoot(sheet, c.cancelled ? QStringLiteral("create-version-refusal-after-cancel.png")
                                              : QStringLiteral("create-version-refusal.png"));
        for (const BannerText* line : sheet->findChildren<BannerText*>()) {
            EXPECT_FALSE(line->isVisible() && line->isShortened())
                << "a line of the sheet shows " << line->shownText().right(40).toStdString();
        }
        sheet->findChild<QPushButton*>("cancelButton")->click();
        EXPECT_FALSE(sheet && sheet->isVisible());
    }
}

} // namespace
