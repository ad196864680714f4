// Where the keyboard is when a window of the program opens by itself, and what a screen reader hears while a person
// types there: the settings window on each of its tabs starts on a control of that tab, drawn with the ring Tab
// would draw, not on the tab bar, which draws nothing for it; a first start with no app starts on what the empty
// window offers, not on the empty app list; and a key typed in a settings field tells a screen reader of what it
// changed, not of a picker filled and chosen again or of controls named again as they were.
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/records/AppRecord.h"
#include "nav/OpenSettings.h"
#include "settings/SettingsTab.h"
#include "support/AccessibilityEvents.h"
#include "support/QStringPrinter.h"
#include "support/FocusRingProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::waitUntil;

std::string described(const QWidget* widget)
{
    return widget ? std::string(widget->metaObject()->className()) + ' ' + widget->objectName().toStdString()
                  : std::string("nothing");
}

// Whether `focus` is drawn differently with the keyboard on it than without.
bool showsItsRing(QWidget& window, QWidget& focus)
{
    const QImage focused = focus.grab().toImage();
    window.setFocus(Qt::OtherFocusReason);
    const QImage unfocused = focus.grab().toImage();
    focus.setFocus(Qt::OtherFocusReason);
    return !testsupport::focusring::looksTheSame(focus, focused, unfocused);
}

class WhereTheKeyboardStartsTest : public OneAppProgramTest {
protected:
    void startOneApp()
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        seedApp(container->mainContext(), QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        container->mainContext().save();
        start(std::move(container), QSize(1280, 800));
    }
};

TEST_F(WhereTheKeyboardStartsTest, SettingsStartsOnAControlOfItsTabWithItsRing)
{
    startOneApp();
    for (SettingsTab tab : settingstab::allCases()) {
        SCOPED_TRACE(settingstab::rawValue(tab).toStdString());
        QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr);
        shown->activateWindow();
        ASSERT_TRUE(waitUntil([shown] { return QApplication::activeWindow() == shown; }));
        testsupport::settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && focus->window() == shown) << described(focus);
        auto* tabs = shown->findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(focus)) << "the keyboard is on " << described(focus);
        EXPECT_TRUE(showsItsRing(*shown, *focus)) << described(focus) << " has the keyboard and shows no ring";
        testsupport::closeShown(shown);
    }
}

TEST_F(WhereTheKeyboardStartsTest, AFirstStartWithNoAppStartsOnWhatTheWindowOffers)
{
    quorvix = std::make_unique<QuorvixApp>(makeModelContainer());
    window = quorvix->openMainWindow();
    window->resize(1280, 800);
    window->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window; }));
    auto* empty = window->findChild<QWidget*>(QStringLiteral("noAppsPlaceholder"));
    ASSERT_TRUE(waitUntil([&] {
        empty = window->findChild<QWidget*>(QStringLiteral("noAppsPlaceholder"));
        return empty && empty->isVisible();
    }));
    testsupport::settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(empty->isAncestorOf(focus)) << "the keyboard is on " << described(focus);
    EXPECT_FALSE(qobject_cast<QAbstractItemView*>(focus)) << described(focus);
    EXPECT_TRUE(showsItsRing(*window, *focus)) << described(focus) << " has the keyboard and shows no ring";
}

TEST_F(WhereTheKeyboardStartsTest, AKeyTypedInASettingsFieldIsHeardOnlyForWhatItChanged)
{
    const testsupport::AccessibilityOn accessibility;
    startOneApp();
    for (SettingsTab tab : settingstab::allCases()) {
        SCOPED_TRACE(settingstab::rawValue(tab).toStdString());
        QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr);
        shown->activateWindow();
        ASSERT_TRUE(waitUntil([shown] { return QApplication::activeWindow() == shown; }));
        auto* tabs = shown->findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        for (QLineEdit* field : tabs->currentWidget()->findChildren<QLineEdit*>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly() || field->objectName().isEmpty())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            field->setFocus(Qt::TabFocusReason);
            field->end(false);
            // The first keys may change what the form offers (Save turns on, a hint goes); the next ones change only
            // what follows the text (a preview of it).
            QTest::keyClicks(field, QStringLiteral("abcd"));
            testsupport::settle();
            const testsupport::AccessibilityEvents reader;
            for (const char key : {'e', 'f'}) {
                QTest::keyClicks(field, QString(QChar::fromLatin1(key)));
                QCoreApplication::processEvents();
            }
            testsupport::settle();
            EXPECT_EQ(reader.needless(), QStringList());
            QStringList pickers;
            for (const testsupport::AccessibilityEvents::Event& event : reader.events()) {
                for (auto* widget = qobject_cast<QWidget*>(event.object.data()); widget; widget = widget->parentWidget()) {
                    if (qobject_cast<QComboBox*>(widget)) {
                        pickers.append(QStringLiteral("0x%1 from %2")
                                           .arg(int(event.type), 0, 16)
                                           .arg(QString::fromStdString(described(widget))));
                        break;
                    }
                }
            }
            EXPECT_EQ(pickers, QStringList());  // no picker is filled or chosen again
            for (int typed = 0; typed < 6; ++typed)
                QTest::keyClick(field, Qt::Key_Backspace);
            testsupport::settle();
        }
        testsupport::closeShown(shown);
    }
}

} // namespace
