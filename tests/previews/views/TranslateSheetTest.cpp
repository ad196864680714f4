/*
 * Drives a TranslateSheet through its real widgets, found by object name, and checks what it
 * shows, what it signals and what ends up stored. The fixture seeds en-US panels, opens the sheet
 * over the shared context and run registry, and clicks; replies come from a fake chat server, so
 * failures and delays are scripted. Canned replies have to be set up before Translate is clicked,
 * and a run finishes asynchronously, so tests wait on a condition before reading results. The
 * cases cover target selection, having nothing to translate, partial failure across two runs, and
 * closing with and without a run under way.
 */
#include "previews/views/TranslateSheet.h"

#include "previews/PanelAIFixture.h"
#include "previews/PanelCopies.h"
#include "previews/PanelTranslationRun.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/TestImages.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using fake::ChatAnswer;
using testsupport::child;
using testsupport::waitUntil;

class TranslateSheetTest : public paneltest::PanelAITest {
protected:
    void TearDown() override
    {
        // The sheet was built on the context, service and app, so it has to go before the base
        // fixture takes its own state down.
        sheet.reset();
        PanelAITest::TearDown();
    }

    // Seeds en-US panels numbered from 0, each with its own heading: a count of 2 gives "Head 0"
    // and "Head 1". The save comes once, after the loop.
    void addSources(int count)
    {
        for (int i = 0; i < count; ++i)
            addPanel(QStringLiteral("en-US"), i, testsupport::pngBytes(), QStringLiteral("Head %1").arg(i));
        ctx().save();
    }

    // Replaces any sheet already open, so references and widget pointers from an earlier call
    // dangle afterwards. Every sheet gets the same runs object, which is how a reopened one could
    // see a run started by its predecessor.
    TranslateSheet& open(const QString& source = QStringLiteral("en-US"))
    {
        sheet = std::make_unique<TranslateSheet>(app, source, ctx(), service, QStringLiteral("test/model"), runs);
        // QWidget::isVisible() is false for a child whose window was never shown, so the
        // visibility checks in the tests depend on this.
        sheet->show();
        return *sheet;
    }

    // Null when the sheet offers no target with that code.
    QCheckBox* toggle(const QString& code) const
    {
        return sheet->findChild<QCheckBox*>(QStringLiteral("targetToggle_") + code);
    }
    QString badge() const { return child<TintedPanel>(*sheet, "selectionBadge")->findChild<SymbolTextLabel*>()->text(); }
    QPushButton* button(const char* name) const { return child<QPushButton>(*sheet, name); }
    SymbolLabel* mark(const QString& code) const
    {
        return sheet->findChild<SymbolLabel*>(QStringLiteral("statusMark_") + code);
    }
    void tick(const QString& code)
    {
        // A checkbox reacts only to clicks on its indicator and text, so the click goes near the
        // left edge, halfway down, rather than to the middle of a possibly wider widget. It flips
        // the state: ticking a checked target clears it.
        ASSERT_TRUE(testsupport::click(toggle(code), {}, QPoint(6, toggle(code)->height() / 2)));
    }
    void answer(const QString& code, const fake::Reply& reply)
    {
        fake.answerChatsContaining(QStringLiteral("Target locale: ") + code + u'\n', reply);
    }

    // Kept outside the sheet so that a test can destroy the sheet and still ask whether its run
    // has ended. Declared before the sheet, so it is also destroyed after it.
    PanelTranslationRuns runs;
    std::unique_ptr<TranslateSheet> sheet;
};

TEST_F(TranslateSheetTest, TargetsAreTheOtherLocalesInCodeOrderWithABadge)
{
    addSources(2);
    addPanel(QStringLiteral("fr-FR"), 0);
    ctx().save();
    open();
    const QList<QCheckBox*> toggles = sheet->findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^targetToggle_")));
    ASSERT_EQ(toggles.size(), 2);
    // Sorted by code, de-DE precedes fr-FR; sorted by display name, French would come first, so
    // this tells the two orders apart.
    EXPECT_EQ(toggles[0]->text(), QStringLiteral("German (Germany)"));
    EXPECT_EQ(toggles[1]->objectName(), QStringLiteral("targetToggle_fr-FR"));
    // The first 23 characters are enough to include the panel count, and leave the rest of the
    // wording free to change.
    EXPECT_EQ(child<QLabel>(*sheet, "explanationLabel")->text().left(23), QStringLiteral("Duplicates these 2 pane"));
    EXPECT_EQ(child<QLabel>(*sheet, "sourceLabel")->text(), QStringLiteral("English (United States)"));
    EXPECT_EQ(badge(), QStringLiteral("0 of 2"));
    EXPECT_EQ(child<TintedPanel>(*sheet, "selectionBadge")->look().fill, ColorRole::Secondary);
    EXPECT_FALSE(button("clearButton")->isEnabled());
    EXPECT_FALSE(button("translateButton")->isEnabled());
    // A locale that holds panels says so until a run has a result for it.
    EXPECT_TRUE(child<QLabel>(*sheet, "hasPanelsLabel_fr-FR")->isVisible());
    EXPECT_FALSE(child<QLabel>(*sheet, "hasPanelsLabel_de-DE")->isVisible());

    ASSERT_TRUE(testsupport::click(button("allButton")));
    EXPECT_EQ(badge(), QStringLiteral("2 of 2"));
    EXPECT_EQ(child<TintedPanel>(*sheet, "selectionBadge")->look().fill, ColorRole::Accent);
    EXPECT_FALSE(button("allButton")->isEnabled());
    EXPECT_TRUE(toggle(QStringLiteral("de-DE"))->isChecked());
    EXPECT_TRUE(button("translateButton")->isEnabled());
    // Goes back to none selected first. With both still ticked, the next tick would clear French
    // and leave German.
    ASSERT_TRUE(testsupport::click(button("clearButton")));
    tick(QStringLiteral("fr-FR"));
    EXPECT_EQ(sheet->selectedTargets(), QSet<QString>{QStringLiteral("fr-FR")});
    EXPECT_EQ(badge(), QStringLiteral("1 of 2"));
    // The tip says what the run does with such a locale, which is not to skip it.
    const QString tip = child<QCheckBox>(*sheet, "overwriteToggle")->toolTip();
    EXPECT_FALSE(tip.contains(QStringLiteral("skipped")));
    EXPECT_TRUE(tip.contains(QStringLiteral("removed")));
}

TEST_F(TranslateSheetTest, NothingToTranslateKeepsTranslateOff)
{
    // No panels in the source locale: the count reads 0 and ticking changes nothing.
    open();
    EXPECT_TRUE(child<QLabel>(*sheet, "explanationLabel")->text().startsWith(QStringLiteral("Duplicates these 0 panels")));
    // A selected target is not enough to enable Translate; the source locale needs panels too.
    tick(QStringLiteral("de-DE"));
    EXPECT_FALSE(button("translateButton")->isEnabled());

    // An app whose only other locales are gone offers none.
    for (Localization* loc : app->localizations()) {
        if (loc->locale() != QStringLiteral("en-US"))
            ctx().remove(loc);
    }
    ctx().save();
    open();
    EXPECT_TRUE(child<QLabel>(*sheet, "noTargetsLabel")->isVisible());
    // With no targets the toggle is not merely hidden but absent, hence a plain lookup that may
    // return null.
    EXPECT_EQ(sheet->findChild<QCheckBox*>(QStringLiteral("overwriteToggle")), nullptr);
    EXPECT_FALSE(button("translateButton")->isEnabled());
}

TEST_F(TranslateSheetTest, ARunShowsProgressMarksAndFailuresAndASecondRunAddsToThem)
{
    addSources(2);
    // First German fails, then French does.
    int round = 1;
    // The lambda holds round by reference, so changing the variable later switches the replies
    // without registering a new handler. Round 1 gives German a 500 and French captions; round 2
    // gives German captions and French a 429.
    fake.answerChats([&round](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        const bool german = chat.user().contains(QStringLiteral("Target locale: de-DE\n"));
        // German is asked for first, so the delay keeps the run in progress while the checks after
        // the click look at it.
        if (german && round == 1)
            return fake::Reply::text(500, "model overloaded").after(std::chrono::milliseconds(300));
        if (!german && round == 2)
            return fake::Reply::text(429, "slow down");
        // Two captions, one for each source panel.
        return fake::FakeOpenRouter::chatReply(ChatAnswer(paneltest::numberedCaptions(2, german ? "De" : "Fr")));
    });
    open();
    QSignalSpy completed(sheet.get(), &TranslateSheet::completed);
    ASSERT_TRUE(testsupport::click(button("allButton")));
    ASSERT_TRUE(testsupport::click(button("translateButton")));

    ASSERT_TRUE(sheet->isRunning());
    EXPECT_EQ(button("translateButton")->text(), QStringLiteral("Translating…"));
    EXPECT_FALSE(button("translateButton")->isEnabled());
    EXPECT_EQ(child<QLabel>(*sheet, "progressLabel")->text(), QStringLiteral("Translating → German (Germany)"));
    EXPECT_TRUE(child<QLabel>(*sheet, "progressLabel")->isVisible());
    // Ticks stay usable during a run.
    EXPECT_TRUE(button("clearButton")->isEnabled());
    testsupport::shoot(sheet.get(), QStringLiteral("translate-sheet-running.png"));

    ASSERT_TRUE(waitUntil([&] { return !sheet->isRunning(); }));
    EXPECT_EQ(mark(QStringLiteral("fr-FR"))->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(mark(QStringLiteral("de-DE"))->symbol(), QStringLiteral("exclamationmark.circle.fill"));
    EXPECT_EQ(mark(QStringLiteral("de-DE"))->accessibleName(), QStringLiteral("Failed"));
    EXPECT_EQ(child<QLabel>(*sheet, "errorHeaderLabel")->text(), QStringLiteral("1 locale failed"));
    EXPECT_EQ(child<ErrorLine>(*sheet, "errorLinesLabel")->text(), QStringLiteral("de-DE: HTTP 500: model overloaded"));
    EXPECT_FALSE(child<QLabel>(*sheet, "progressLabel")->isVisible());
    EXPECT_EQ(button("openLocaleButton")->text(), QStringLiteral("Open French (France)"));
    EXPECT_EQ(button("translateButton")->text(), QStringLiteral("Translate"));
    testsupport::shoot(sheet.get(), QStringLiteral("translate-sheet-partial-failure.png"));

    // Again: German now works and French fails; French keeps its mark and both stay completed.
    round = 2;
    // No ticking is needed here: the selection outlives the first run.
    ASSERT_TRUE(testsupport::click(button("translateButton")));
    // One locale is already completed from round 1, so waiting for two makes sure German's success
    // has been recorded.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isRunning() && sheet->completedLocales().size() == 2; }));
    // Errors follow the latest result: German's 500 is gone and French's 429 has taken its place,
    // although French still counts as completed.
    EXPECT_EQ(sheet->perLocaleErrors(),
              (QMap<QString, QString>{{QStringLiteral("fr-FR"), QStringLiteral("HTTP 429: slow down")}}));
    EXPECT_EQ(mark(QStringLiteral("fr-FR"))->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(mark(QStringLiteral("de-DE"))->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(child<ErrorLine>(*sheet, "errorLinesLabel")->text(), QStringLiteral("fr-FR: HTTP 429: slow down"));
    EXPECT_EQ(button("openLocaleButton")->text(), QStringLiteral("Open German (Germany)"));

    ASSERT_TRUE(testsupport::click(button("openLocaleButton")));
    // Neither run emitted completed by itself; the single signal comes from the Open button and
    // carries the locale it names.
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.front().front().toString(), QStringLiteral("de-DE"));
    EXPECT_FALSE(sheet->isVisible());
}

// Close during a run stops it: the request under way is abandoned and nothing of it is written, no other locale is
// asked for, and a sheet opened again starts afresh.
TEST_F(TranslateSheetTest, ClosingDuringARunStopsItAndWritesNothingMore)
{
    addSources(3);
    // Gives any further request a usable answer, so a run that carried on after Close would write
    // panels and fail the checks below.
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("T"))));
    fake.server().script(fake::FakeOpenRouter::chatReply(ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("T"))))
                             .after(std::chrono::milliseconds(300)));
    open();
    QSignalSpy completed(sheet.get(), &TranslateSheet::completed);
    ASSERT_TRUE(testsupport::click(button("allButton")));
    ASSERT_TRUE(testsupport::click(button("translateButton")));
    ASSERT_TRUE(sheet->isRunning());
    // Close has to land while a request is under way, so wait until the server has received it;
    // the 300 ms delay holds its reply back.
    ASSERT_TRUE(waitUntil([&] { return fake.chats().size() == 1; }));
    ASSERT_TRUE(testsupport::click(button("closeButton")));
    ASSERT_EQ(completed.size(), 1);
    // An empty locale means the sheet was closed without choosing one to open.
    EXPECT_EQ(completed.front().front().toString(), QString());
    EXPECT_FALSE(sheet->isVisible());
    // Destroying the sheet before waiting shows that the run winds down without it.
    sheet.reset();
    ASSERT_TRUE(waitUntil([&] { return !runs.current(QStringLiteral("app-1")); }));
    EXPECT_EQ(fake.chats().size(), 1);
    for (const char* code : {"de-DE", "fr-FR"})
        EXPECT_EQ(panelcopies::galleryOf(ctx().fetch<PreviewSlot>(), QString::fromLatin1(code)).size(), 0) << code;

    open();
    EXPECT_FALSE(sheet->isRunning());
    // Selecting targets enables Translate again, so the stopped run leaves nothing behind that
    // blocks a new one.
    ASSERT_TRUE(testsupport::click(button("allButton")));
    EXPECT_TRUE(button("translateButton")->isEnabled());
}

TEST_F(TranslateSheetTest, EscapeClosesWithoutALocale)
{
    open();
    QSignalSpy completed(sheet.get(), &TranslateSheet::completed);
    // Escape gives the same result as the Close button: one completed signal with an empty locale.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.front().front().toString(), QString());
}

} // namespace
