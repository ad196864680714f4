// Every toast and passing banner of the program, in the running program: one that goes away by itself while a control
// on it has the keyboard focus gives the focus back to the field the user left, its caret and selection as they
// were, so that the next key typed lands where it would have before the toast came.
#include "app/OneAppProgramTest.h"
#include "keywords/views/CoverageCard.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "previews/PreviewDevicePreset.h"
#include "previews/PreviewsController.h"
#include "previews/ScreenshotImport.h"
#include "previews/views/PreviewsView.h"
#include "support/Click.h"
#include "support/ClippedText.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/FocusReturn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class ToastFocusTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        seed.insert(std::make_unique<Localization>(QStringLiteral("en-US"), QStringLiteral("Tide Tables"), QString(),
                                                   QStringLiteral("tide"), QString(), QString(), QString(),
                                                   std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()))
            ->setApp(tides);
        seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), 0, testsupport::pngBytes(), 40, 80));
        // Tracked terms missing from the keywords field, for "Pack into keywords" to add.
        for (const char* term : {"tide chart", "surf forecast"})
            seed.insert(std::make_unique<Keyword>(QString::fromLatin1(term)))->setApp(tides);
        seed.save();
        start(std::move(container), QSize(1280, 800));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    template<class W>
    W* shown(const char* name) const
    {
        return testsupport::shownChild<W>(*window, name);
    }
    PreviewsController& previews() const { return window->findChild<PreviewsView*>()->controller(); }
};

TEST_F(ToastFocusTest, EveryToastGivesTheFocusBackWhenItGoesByItself)
{
    QDateTime clock = QDateTime::currentDateTimeUtc();
    const auto later = [&](int ms) {
        clock = clock.addMSecs(ms + 1);
        previews().expireToasts();
    };
    const QStringList written{QStringLiteral("exports/iphone-6.9/01.png"), QStringLiteral("exports/iphone-6.9/02.png")};
    struct Toast {
        const char* name;  // the floating widget's
        AppView view;
        const char* field;  // the line edit the user types in before it comes
        std::function<void()> show;
        std::function<void()> goAway;  // as its clock runs out
    };
    const Toast toasts[] = {
        {"importToast", AppView::previews, "headlineField",
         [&] {
             previews().showImportToast(1, {{screenshotimport::Skip::unreadable, QStringLiteral("/tmp/shot.png")}});
         },
         [&] { later(PreviewsController::kImportToastMs); }},
        {"exportToast", AppView::previews, "headlineField", [&] { previews().exportFinished(written); },
         [&] { later(PreviewsController::kExportToastMs); }},
        {"exportToast", AppView::previews, "headlineField",
         [&] {
             previews().exportFinished(written, {{QStringLiteral("en-US"), PreviewDevicePreset::iPhone6_9, 2,
                                                  QStringLiteral("The screenshot does not decode.")}});
         },
         [&] { later(PreviewsController::kExportWarningToastMs); }},
        // Packed while the focus stays in the field (a click on "Pack into keywords" would take it); the banner
        // goes on its own timer, of a few seconds.
        {"packBanner", AppView::research, "newKeywordField",
         [&] { window->findChild<CoverageCard*>()->packIntoKeywords(); }, [] {}},
    };
    QSet<QString> walked;
    for (const Toast& toast : toasts) {
        SCOPED_TRACE(toast.name);
        walked.insert(QString::fromLatin1(toast.name));
        root->nav().setActiveView(toast.view);
        testsupport::settle();
        if (toast.view == AppView::previews)
            previews().setClock([&clock] { return clock; });
        // "CD" typed, and the "D" selected from its end, so the caret stands between the two.
        auto* field = shown<QLineEdit>(toast.field);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(testsupport::click(field));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("CD"));
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        ASSERT_EQ(field->selectedText(), QStringLiteral("D"));

        ASSERT_NO_FATAL_FAILURE(toast.show());
        QWidget* floating = shown<QWidget>(toast.name);
        ASSERT_NE(floating, nullptr);
        // Shift+Tab onto the last control on it, as a person reaching its ✕ does.
        QAbstractButton* last = nullptr;
        for (QAbstractButton* button : floating->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && (button->focusPolicy() & Qt::TabFocus))
                last = button;
        }
        ASSERT_NE(last, nullptr) << "nothing on it takes the focus";
        last->setFocus(Qt::BacktabFocusReason);
        ASSERT_TRUE(last->hasFocus());

        toast.goAway();
        ASSERT_TRUE(waitUntil([&] { return !floating->isVisible(); }, std::chrono::seconds(15)));
        EXPECT_EQ(QApplication::focusWidget(), field)
            << "the focus went to " << (QApplication::focusWidget()
                                            ? testsupport::clipped::where(QApplication::focusWidget()).toStdString()
                                            : std::string("nothing"));
        EXPECT_EQ(field->selectedText(), QStringLiteral("D"));
        EXPECT_EQ(field->cursorPosition(), 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z"));
        EXPECT_EQ(field->text(), QStringLiteral("CZ"));
    }
    EXPECT_EQ(previews().slotList().first()->headline(), QStringLiteral("CZ"));

    // Every floating widget that keeps to this rule, in every workspace, is one the walk above let go.
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        testsupport::settle();
    }
    for (const FocusReturn* rule : window->findChildren<FocusReturn*>()) {
        const QString name = rule->parent()->objectName();
        EXPECT_TRUE(walked.contains(name)) << name.toStdString() << " is not walked";
    }
}

} // namespace
