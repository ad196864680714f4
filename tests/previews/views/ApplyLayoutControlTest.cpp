/*
 * Checks the apply-layout control in two steps: first how its button, badge and tooltips follow
 * the panel and locale counts, then the whole path from a click to copied panels. The control
 * itself only asks for confirmation and emits `applyConfirmed`; the copying is done by a handler
 * the test connects. confirmation() is null while no box is open, so the second test polls it to
 * follow the box as it comes and goes.
 */
#include "previews/views/ApplyLayoutControl.h"

#include "previews/PanelAIFixture.h"
#include "previews/PanelCopies.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/TestImages.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using testsupport::child;
using testsupport::waitUntil;

TEST(ApplyLayoutControl, TitlesBadgeAndEnablingFollowTheCounts)
{
    struct Case {
        qsizetype panels;
        qsizetype locales;
        const char* title;
        bool enabled;
        const char* badge;  // none: hidden
        const char* tipStart;
    };
    // The number shown is the locale count minus the current one: 4 locales give "3 other locales"
    // and "affects 3". With a single locale the title drops the number, and with no panels it
    // keeps the number, but in both cases the button is disabled and the badge hidden.
    const Case cases[] = {
        {3, 1, "Apply layout to other locales", false, nullptr, "Add a second locale"},
        {0, 4, "Apply layout to 3 other locales", false, nullptr, "Add panels first"},
        {2, 2, "Apply layout to 1 other locale", true, "affects 1", "Push this locale's image"},
        {1, 4, "Apply layout to 3 other locales", true, "affects 3", "Push this locale's image"},
    };
    ApplyLayoutControl control;
    // isVisible() is true only when the parents are shown too, so without this the badge would
    // count as hidden in every row.
    control.show();
    for (const Case& c : cases) {
        // One control takes all the rows in turn, so each call also has to undo what the row
        // before it left behind.
        control.setCounts(c.panels, c.locales);
        const auto* button = child<QPushButton>(control, "applyLayoutButton");
        EXPECT_EQ(button->text(), QString::fromUtf8(c.title)) << c.panels << "/" << c.locales;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.title;
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromUtf8(c.tipStart))) << c.title;
        const auto* badge = child<TintedPanel>(control, "overwriteBadge");
        EXPECT_EQ(badge->isVisible(), c.badge != nullptr) << c.title;
        if (c.badge) {
            EXPECT_EQ(badge->findChild<SymbolTextLabel*>()->text(), QString::fromUtf8(c.badge));
        }
    }
    // Still the state of the last row, 4 locales, hence 3 to overwrite. Moving or adding rows
    // changes this text.
    EXPECT_EQ(child<TintedPanel>(control, "overwriteBadge")->toolTip(),
              QStringLiteral("Clicking Apply layout will overwrite 3 other locales with this locale's image, colors, "
                             "and positions."));
}

class ApplyLayoutConfirmationTest : public paneltest::PanelAITest {};

TEST_F(ApplyLayoutConfirmationTest, OnlyTheConfirmedChoicePushesTheLayout)
{
    PreviewSlot* source = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes(8, Qt::red));
    source->setBackgroundHex(QStringLiteral("#112233"));
    PreviewSlot* target = addPanel(QStringLiteral("de-DE"), 0, {}, QStringLiteral("Bleibt"));
    ctx().save();

    QWidget window;
    window.resize(720, 420);
    auto* control = new ApplyLayoutControl(&window);
    // Constructing the layout with the window installs it there, which is what makes
    // window.layout() usable on the next line.
    new QVBoxLayout(&window);
    window.layout()->addWidget(control);
    // The counts are simply told to the control: 3 locales give the "2 other locales" asked about
    // below, although the test has panels in just two. Both counts must be high enough to enable
    // the button.
    control->setCounts(1, 3);
    QObject::connect(control, &ApplyLayoutControl::applyConfirmed, &window, [this] {
        panelcopies::applyLayoutToOtherLocales(ctx(), panelcopies::appPanels(ctx(), app->ascId()),
                                               QStringLiteral("en-US"));
    });
    // Connected after the copying handler, and Qt calls slots in connection order, so a recorded
    // signal means the copy has already run.
    QSignalSpy confirmed(control, &ApplyLayoutControl::applyConfirmed);
    window.show();

    QTest::mouseClick(child<QPushButton>(*control, "applyLayoutButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control->confirmation() && control->confirmation()->isVisible(); }));
    EXPECT_EQ(control->confirmation()->text(), QStringLiteral("Apply this locale's layout to 2 other locales?"));
    EXPECT_TRUE(control->confirmation()->informativeText().contains(QStringLiteral("This can't be undone.")));
    testsupport::shoot(control->confirmation(), QStringLiteral("apply-layout-confirmation.png"));
    QTest::mouseClick(child<QPushButton>(*control->confirmation(), "cancelButton"), Qt::LeftButton);
    // Waiting for null makes sure the next confirmation() is a new box and not the cancelled one.
    ASSERT_TRUE(waitUntil([&] { return !control->confirmation(); }));
    EXPECT_TRUE(confirmed.isEmpty());
    EXPECT_EQ(target->backgroundHex(), QStringLiteral("#4A5D8A"));

    QTest::mouseClick(child<QPushButton>(*control, "applyLayoutButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control->confirmation() != nullptr; }));
    QTest::mouseClick(child<QPushButton>(*control->confirmation(), "applyLayoutConfirmButton"), Qt::LeftButton);
    // Checked without waiting: the signal and the copy both have to happen while the click is
    // being handled.
    EXPECT_EQ(confirmed.size(), 1);
    EXPECT_EQ(target->backgroundHex(), QStringLiteral("#112233"));
    EXPECT_EQ(target->sourceImageData(), testsupport::pngBytes(8, Qt::red));
    EXPECT_EQ(target->headline(), QStringLiteral("Bleibt"));
}

} // namespace
