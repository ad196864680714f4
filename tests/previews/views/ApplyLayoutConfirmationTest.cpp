/*
 * Answers the layout confirmation by keyboard and mouse and checks that only its apply button
 * leads to a push. The fixture's ask() opens a new box over the window, connects its signal to the
 * real copy function and counts the emissions in `pushes`. The test dismisses the box twice and
 * confirms it once, waiting for each box to be destroyed before it goes on.
 */
#include "previews/views/ApplyLayoutConfirmation.h"

#include "previews/PanelAIFixture.h"
#include "previews/PanelCopies.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/TestImages.h"
#include "ui/content/SheetPresenter.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using testsupport::child;
using testsupport::waitUntil;

class ApplyLayoutConfirmationTest : public paneltest::PanelAITest {
protected:
    // Opens the confirmation over `window` with the layout push wired as the workspace wires it.
    QPointer<ApplyLayoutConfirmation> ask(QWidget& window)
    {
        auto* box = new ApplyLayoutConfirmation(QStringLiteral("Apply this locale's layout to 2 other locales?"), &window);
        // The window is the connection's context object, so the lambda, which uses the fixture, is
        // disconnected when the window is destroyed at the end of the test.
        QObject::connect(box, &ApplyLayoutConfirmation::applyConfirmed, &window, [this] {
            ++pushes;
            panelcopies::applyLayoutToOtherLocales(ctx(), panelcopies::appPanels(ctx(), app->ascId()),
                                                   QStringLiteral("en-US"));
        });
        SheetPresenter::of(&window).present(box);
        EXPECT_TRUE(waitUntil([box] { return box->isVisible(); }));
        return box;
    }

    int pushes = 0;
};

TEST_F(ApplyLayoutConfirmationTest, OnlyTheConfirmedChoicePushesTheLayout)
{
    PreviewSlot* source = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes(8, Qt::red));
    source->setBackgroundHex(QStringLiteral("#112233"));
    PreviewSlot* target = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Bleibt"));
    ctx().save();
    QWidget window;
    window.resize(720, 420);
    window.show();

    QPointer<ApplyLayoutConfirmation> box = ask(window);
    EXPECT_EQ(box->text(), QStringLiteral("Apply this locale's layout to 2 other locales?"));
    EXPECT_TRUE(box->informativeText().endsWith(QStringLiteral("Headline and subtitle text are NOT changed. This "
                                                               "can't be undone.")));
    testsupport::shoot(box, QStringLiteral("apply-layout-confirmation.png"));
    // Return answers Cancel, as Escape does: nothing is overwritten by accident.
    QTest::keyClick(box, Qt::Key_Return);
    // The QPointer turns null only when the box is destroyed, so this shows that the answer
    // deleted it and did not merely hide it.
    ASSERT_TRUE(waitUntil([&] { return box.isNull(); }));
    box = ask(window);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return box.isNull(); }));
    EXPECT_EQ(pushes, 0);
    // The colour the target started with, as the test never sets one on it; a push would have made
    // it #112233.
    EXPECT_EQ(target->backgroundHex(), QStringLiteral("#4A5D8A"));

    box = ask(window);
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*box, "applyLayoutButton")));
    ASSERT_TRUE(waitUntil([&] { return box.isNull(); }));
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(target->backgroundHex(), QStringLiteral("#112233"));
    EXPECT_EQ(target->sourceImageData(), testsupport::pngBytes(8, Qt::red));
    // The headline is the target's own text and has to survive the copy that replaced its colour
    // and image.
    EXPECT_EQ(target->headline(), QStringLiteral("Bleibt"));
}

} // namespace
