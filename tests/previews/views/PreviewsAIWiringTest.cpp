#include "previews/views/PreviewsView.h"

#include "clients/secrets/KeychainStore.h"
#include "nav/holders/PanelAIHolder.h"
#include "previews/PanelAIFixture.h"
#include "previews/PanelCopies.h"
#include "previews/PanelTranslationRun.h"
#include "previews/views/ApplyLayoutConfirmation.h"
#include "previews/views/PreviewsHeader.h"
#include "previews/views/TranslateSheet.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/TestImages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

using fake::ChatAnswer;
using testsupport::child;
using testsupport::waitUntil;

// The workspace with its AI half: the header's commands, the editor's Describe button and the sheets they open,
// against a loopback OpenRouter with a stored key.
class PreviewsAIWiringTest : public paneltest::PanelAITest {
protected:
    void SetUp() override
    {
        PanelAITest::SetUp();
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
    }
    void TearDown() override
    {
        view.reset();
        PanelAITest::TearDown();
    }
    PreviewsView& open()
    {
        view = std::make_unique<PreviewsView>(*app, ctx());
        view->resize(1300, 960);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    PanelAIJobs& jobs() const { return *view->ai().service(); }

    std::unique_ptr<PreviewsView> view;
};

TEST_F(PreviewsAIWiringTest, HeadlinesGoToTheLocaleTheyWereAskedForWhileTheUserSwitches)
{
    PreviewSlot* first = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes());
    PreviewSlot* second = addPanel(QStringLiteral("en-US"), 1, {}, {}, QStringLiteral("A total."));
    PreviewSlot* german = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Deutsch"));
    ctx().save();
    fake.answerChats([](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        if (!chat.user().contains(QStringLiteral("What is on this screen?")))
            return std::nullopt;
        return fake::FakeOpenRouter::chatReply(ChatAnswer(QStringLiteral("A scanner."))).after(std::chrono::milliseconds(300));
    });
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(2, QStringLiteral("Caption"))));
    open();

    QPushButton* generate = view->header()->generateHeadlinesButton();
    ASSERT_TRUE(generate->isEnabled());
    ASSERT_TRUE(testsupport::click(generate));
    ASSERT_TRUE(waitUntil([&] { return fake.requests().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !generate->isEnabled(); }));
    EXPECT_EQ(generate->toolTip(), QStringLiteral("AI is busy — wait for the current batch to finish."));
    // The user moves to German while the screenshot is described.
    view->controller().setLocale(QStringLiteral("de-DE"));
    ASSERT_TRUE(waitUntil([&] { return !jobs().isWritingHeadlines(app->ascId()) && !view->controller().aiBusy(); }));

    ASSERT_EQ(fake.chats().size(), 2);
    EXPECT_TRUE(fake.chats().back().user().contains(QStringLiteral("Target locale: en-US\nCurrent title: Title en-US\n")));
    EXPECT_EQ(first->headline(), QStringLiteral("Caption 1"));
    EXPECT_EQ(second->headline(), QStringLiteral("Caption 2"));
    EXPECT_EQ(german->headline(), QStringLiteral("Deutsch"));
    EXPECT_FALSE(view->controller().aiError());
}

TEST_F(PreviewsAIWiringTest, AShortReplyShowsUnderThePreview)
{
    for (qint64 index : {0, 1})
        addPanel(QStringLiteral("en-US"), index, {}, {}, QStringLiteral("Described."));
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(1, QStringLiteral("Only"))));
    open();
    ASSERT_TRUE(testsupport::click(view->header()->generateHeadlinesButton()));
    ASSERT_TRUE(waitUntil([&] { return view->controller().aiError().has_value(); }));
    EXPECT_EQ(view->controller().aiError(), QStringLiteral("model returned 1 panels, expected 2"));
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>(*view, "aiErrorLabel")->isVisible(); }));
}

TEST_F(PreviewsAIWiringTest, DescribeWritesTheSelectedPanelsDescription)
{
    PreviewSlot* panel = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes());
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("A receipt list.")));
    fake.server().script(fake::FakeOpenRouter::chatReply(ChatAnswer(QStringLiteral("A receipt list.")))
                             .after(std::chrono::milliseconds(200)));
    open();
    QPushButton* describe = child<QPushButton>(*view, "describeButton");
    ASSERT_TRUE(describe->isEnabled());
    ASSERT_TRUE(testsupport::click(describe));
    ASSERT_TRUE(waitUntil([&] { return describe->text() == QStringLiteral("Describing…"); }));
    EXPECT_FALSE(describe->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return panel->aiDescription() == QStringLiteral("A receipt list."); }));
    ASSERT_TRUE(waitUntil([&] { return describe->isEnabled(); }));
    EXPECT_EQ(describe->text(), QStringLiteral("Describe this panel with AI"));
}

TEST_F(PreviewsAIWiringTest, TranslateOpensTheSheetWhoseOpenButtonSwitchesTheLocale)
{
    addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes(), QStringLiteral("Scan"));
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(1, QStringLiteral("Scannen"))));
    open();
    ASSERT_TRUE(testsupport::click(view->header()->translateButton()));
    TranslateSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = view->findChild<TranslateSheet*>()) && sheet->isVisible(); }));
    QCheckBox* german = sheet->findChild<QCheckBox*>(QStringLiteral("targetToggle_de-DE"));
    ASSERT_TRUE(testsupport::click(german, {}, QPoint(6, german->height() / 2)));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "translateButton")));
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>(*sheet, "openLocaleButton")->isVisible(); }));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "openLocaleButton")));
    EXPECT_EQ(view->controller().locale(), QStringLiteral("de-DE"));
    ASSERT_EQ(view->controller().slotList().size(), 1);
    EXPECT_EQ(view->controller().slotList().front()->headline(), QStringLiteral("Scannen 1"));
    ASSERT_TRUE(waitUntil([&] { return !view->findChild<TranslateSheet*>(); }));
}

TEST_F(PreviewsAIWiringTest, TheLayoutPushAsksFirst)
{
    PreviewSlot* source = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes(8, Qt::red));
    source->setBackgroundHex(QStringLiteral("#112233"));
    PreviewSlot* target = addPanel(QStringLiteral("fr-FR"), 0, {}, QStringLiteral("Garder"));
    ctx().save();
    open();
    ASSERT_TRUE(testsupport::click(view->header()->applyLayoutButton()));
    ApplyLayoutConfirmation* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = view->findChild<ApplyLayoutConfirmation*>()) && box->isVisible(); }));
    EXPECT_EQ(box->text(), QStringLiteral("Apply this locale's layout to 2 other locales?"));
    testsupport::shoot(view.get(), QStringLiteral("previews-apply-layout-workspace.png"));
    testsupport::shoot(box, QStringLiteral("previews-apply-layout-confirmation.png"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*box, "applyLayoutButton")));
    EXPECT_EQ(target->backgroundHex(), QStringLiteral("#112233"));
    EXPECT_EQ(target->headline(), QStringLiteral("Garder"));
}

} // namespace
