// Return in every window the program opens, as Linux desktops take it: a sheet opens with the keyboard on its first
// field, or on its default button where it has none, on a control a screen reader names (never a pane that only
// scrolls), showing the ring Tab would show, and Return at once does the
// sheet's default action, never Close; Tab to a button that is not the default one, press Return, and that button
// acts, it alone (the default button does not), and a button that closes the sheet (Cancel, Close) sends nothing to
// App Store Connect, Google Play or OpenRouter; on a check box or a radio button Return is the default button's and
// leaves the choice as it was; with a text field focused, Return runs the field's own action where it has one, the
// default action otherwise. The sheets are those the walk finds in
// the running program, and the walk presses every button of the main window's screens and of the settings window
// with Return; in each sheet the application's shortcuts work, and once it closes the focus is back on the button
// that opened it. A second table holds sheets in states the walk does not bring them to (a review of drafts, a typed
// package name).
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/SettingsWindow.h"
#include "app/SheetWalk.h"
#include "locales/views/AddLocaleSheet.h"
#include "locales/views/LocaleRemovalSheet.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "model/records/Localization.h"
#include "support/Click.h"
#include "support/FocusRingProblems.h"
#include "support/NetworkIdle.h"
#include "support/FakeOpenRouter.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <iostream>
#include <optional>

#include <gtest/gtest.h>

namespace {

using sheetwalk::PopupDriver;
using sheetwalk::quiesce;
using testsupport::waitUntil;

QString nameOf(const QAbstractButton& button)
{
    QString text = button.text().remove(u'&');
    if (text.isEmpty())
        text = button.accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(button.objectName(), text);
}

bool isTextField(const QWidget& widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->isEnabled() && !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        return edit->isEnabled() && !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget))
        return edit->isEnabled() && !edit->isReadOnly();
    return false;
}

// A control that takes what a sheet asks for: text typed, or a value picked or stepped.
bool isField(const QWidget& widget)
{
    return isTextField(widget) || qobject_cast<const QComboBox*>(&widget)
           || qobject_cast<const QAbstractSpinBox*>(&widget);
}

bool isMultiLine(const QWidget& widget)
{
    return qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget);
}

// A check box or a radio button: a choice that Space makes.
bool holdsAChoice(const QAbstractButton& button)
{
    return qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button);
}

// A pane that only holds or scrolls what it shows (a page of cards, rows made of widgets): no control of its own.
bool isPane(const QWidget& widget)
{
    if (!qobject_cast<const QAbstractScrollArea*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget))
        return false;
    return !isTextField(widget);
}

// What a screen reader calls `widget`.
QString spokenName(QWidget& widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

bool isDefault(const QAbstractButton& button)
{
    const auto* push = qobject_cast<const QPushButton*>(&button);
    return push && push->isDefault();
}

QList<QAbstractButton*> buttonsOf(QDialog& sheet)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : sheet.findChildren<QAbstractButton*>()) {
        if (button->window() == &sheet)
            buttons.append(button);
    }
    return buttons;
}

// The same button in another copy of the sheet: its name, and its place among buttons of that name.
QString identity(QDialog& sheet, QAbstractButton& button)
{
    int occurrence = 0;
    const QString name = QString::fromLatin1(button.metaObject()->className()) + u'/' + nameOf(button);
    for (QAbstractButton* other : buttonsOf(sheet)) {
        if (other == &button)
            break;
        occurrence += QString::fromLatin1(other->metaObject()->className()) + u'/' + nameOf(*other) == name ? 1 : 0;
    }
    return name + u'#' + QString::number(occurrence);
}

// Presses Tab in `sheet` until the focus is on a widget `wanted` takes; that widget, or none when Tab comes round
// (or stops) first.
QWidget* tabTo(QDialog& sheet, const std::function<bool(QWidget&)>& wanted)
{
    QSet<QWidget*> seen;
    for (int presses = 0; presses < 600; ++presses) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == &sheet) {
            if (wanted(*focus))
                return focus;
            if (seen.contains(focus))
                return nullptr;
            seen.insert(focus);
        }
        QTest::keyClick(focus && focus->window() == &sheet ? focus : static_cast<QWidget*>(&sheet), Qt::Key_Tab);
    }
    return nullptr;
}

// The text fields of the sheets that have an action of their own: what a person types there for the action to run,
// and the button Return then presses, the one of that name beside the field (in the nearest widget around it that
// holds one). Every other field's Return is the sheet's default button's.
struct OwnAction {
    const char* field;
    const char* typed;
    const char* button;
};
const OwnAction kOwnActions[] = {
    // A link of the bulk URL sheet: its own card's button, not the one that applies all three links.
    {"urlField", "https://example.org/privacy", "applyButton"},
    // The snapshot's name: blank or typed, Return saves.
    {"nameField", "", "saveButton"},
};

const OwnAction* ownActionOf(const QWidget& field)
{
    for (const OwnAction& own : kOwnActions) {
        if (field.objectName() == QLatin1String(own.field))
            return &own;
    }
    return nullptr;
}

QAbstractButton* buttonBeside(const QWidget& field, const char* name)
{
    for (const QWidget* around = field.parentWidget(); around; around = around->parentWidget()) {
        if (auto* button = around->findChild<QAbstractButton*>(QLatin1String(name)))
            return button;
        if (around->isWindow())
            break;
    }
    return nullptr;
}

class SheetReturnKeyTest : public sheetwalk::SheetProgramTest {
protected:
    // The walk's presses on the buttons of a window, as a keyboard user makes them: the button focused, Return (Space
    // for a sheet's check box or radio button). One that the key leaves alone is noted, then clicked, so that the walk
    // goes on to what it opens.
    void pressButton(QAbstractButton& button) override
    {
        if (!(button.focusPolicy() & Qt::TabFocus)) {
            button.click();  // Tab never stops there; a person clicks it
            return;
        }
        bool pressed = false;
        QObject guard;
        QObject::connect(&button, &QAbstractButton::pressed, &guard, [&pressed] { pressed = true; });
        const QPointer<QAbstractButton> alive(&button);
        const QString where = QStringLiteral("%1 in %2").arg(nameOf(button), button.window()->objectName());
        button.setFocus(Qt::TabFocusReason);
        // A check box or a radio button of a sheet is made with Space: Return there is the sheet's default button's.
        const bool choice = holdsAChoice(button) && qobject_cast<QDialog*>(button.window());
        QTest::keyClick(&button, choice ? Qt::Key_Space : Qt::Key_Return);
        if (pressed)
            return;
        m_unpressed.insert(where);
        if (alive)
            alive->click();
    }

    // The application's commands, which every window takes: each one's action, counted as it is triggered. Quit
    // and New Window are kept from acting (the walk needs its one window); Settings and the palette open, and are
    // closed again.
    struct Command {
        const char* action;
        QKeyCombination key;
        QPointer<QAction> found;
        int triggered = 0;
    };
    void watchApplicationCommands()
    {
        QObject::disconnect(window, &MainWindow::quitRequested, quorvix.get(), nullptr);
        QObject::disconnect(window, &MainWindow::newWindowRequested, quorvix.get(), nullptr);
        for (Command& command : m_commands) {
            command.found = window->findChild<QAction*>(QLatin1String(command.action));
            ASSERT_TRUE(command.found) << command.action;
            QObject::connect(command.found, &QAction::triggered, window, [&command] { ++command.triggered; });
        }
    }

    // In the sheet, each application shortcut runs its command once, whatever has the focus.
    void checkApplicationShortcuts(sheetwalk::Visit& visit, QStringList& faults)
    {
        for (Command& command : m_commands) {
            QDialog* sheet = shown(visit);
            if (!sheet)
                return;
            const int before = command.triggered;
            QWidget* focus = QApplication::focusWidget();
            // The command runs within the key press: a count, and what it opened is there.
            QTest::keyClick(focus && focus->window() == sheet ? focus : static_cast<QWidget*>(sheet),
                            command.key.key(), command.key.keyboardModifiers());
            if (command.triggered != before + 1) {
                faults.append(QStringLiteral("%1: %2 ran %3 times")
                                  .arg(visit.name, QKeySequence(command.key).toString(QKeySequence::NativeText))
                                  .arg(command.triggered - before));
            }
            // What the command opened goes again: the palette over the sheet, the settings window beside it.
            for (QWidget* opened : QApplication::topLevelWidgets()) {
                if (opened->isVisible() && (opened->inherits("CommandPaletteView") || opened == quorvix->settingsWindow()))
                    opened->close();
            }
        }
    }

    // Closed with Escape, the sheet leaves the focus on the button whose press opened it.
    void checkFocusBack(sheetwalk::Visit& visit, QStringList& faults)
    {
        QDialog* sheet = shown(visit);
        const QPointer<QAbstractButton> opener = visit.opener;
        if (!sheet || !opener || !(opener->focusPolicy() & Qt::TabFocus))
            return;
        const QPointer<QDialog> closing(sheet);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == sheet ? focus : static_cast<QWidget*>(sheet), Qt::Key_Escape);
        quiesce();
        // A sheet that asks before it closes, or a button its closing takes away, says nothing here.
        if ((closing && closing->isVisible()) || !opener || !opener->isVisible() || !opener->isEnabled())
            return;
        ++m_focusChecks;
        // The offscreen platform activates no window once the active one has gone; a window manager activates the
        // one under it.
        if (!QApplication::activeWindow()) {
            opener->window()->activateWindow();
            waitUntil([&] { return opener && QApplication::activeWindow() == opener->window(); }, std::chrono::seconds(3));
        }
        if (!waitUntil([&] { return opener && QApplication::focusWidget() == opener; }, std::chrono::seconds(3))) {
            QWidget* now = QApplication::focusWidget();
            faults.append(QStringLiteral("%1: closed, the focus is on %2, not on %3")
                              .arg(visit.name,
                                   now ? QStringLiteral("%1 %2").arg(QString::fromLatin1(now->metaObject()->className()),
                                                                     now->objectName())
                                       : QStringLiteral("nothing"),
                                   opener ? nameOf(*opener) : QString()));
        }
    }

    // What went out to each loopback service that writes to a store or asks a model, as "service METHOD path" (the
    // query left out). Reads are left out: a pull the program runs on its own (and its iTunes look-up) may fall
    // into any press's time.
    QStringList sent() const
    {
        QStringList all;
        const auto add = [&all](const char* service, const QList<fake::RecordedRequest>& requests) {
            for (const fake::RecordedRequest& request : requests) {
                if (request.method != "GET")
                    all.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(service),
                                                              QString::fromLatin1(request.method), request.path));
            }
        };
        add("App Store Connect", asc.requests());
        add("Google Play", google.apiRequests());
        add("OpenRouter", openRouter.requests());
        add("iTunes", itunes.lookups() + itunes.searches());
        return all;
    }

    struct Outcome {
        QStringList clicked;  // the buttons of the sheet that emitted clicked, in order
        QStringList sent;     // what went out meanwhile
        bool menuShown = false;
        std::optional<int> finished;  // the sheet's result, when the press closed it
        // The buttons drawn and told as the default as the key was pressed (Return's promise), and those filled with
        // the accent as the way forward.
        QStringList drawnDefault;
        QStringList filled;
    };

    // Presses `key` on the focused widget of `sheet` and lets what it started run.
    Outcome press(QDialog& sheet, Qt::Key key)
    {
        Outcome outcome;
        QObject guard;
        for (QAbstractButton* button : buttonsOf(sheet)) {
            QObject::connect(button, &QAbstractButton::clicked, &guard,
                             [&outcome, name = nameOf(*button)] { outcome.clicked.append(name); });
        }
        QObject::connect(&sheet, &QDialog::finished, &guard, [&outcome](int result) { outcome.finished = result; });
        // What the program still has under way (a pull's clean-up) goes out before, not during, the press.
        waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(10));
        const QStringList before = sent();
        for (QAbstractButton* button : buttonsOf(sheet)) {
            auto* push = qobject_cast<QPushButton*>(button);
            if (!push || !push->isVisible())
                continue;
            if (push->isDefault())
                outcome.drawnDefault.append(nameOf(*push));
            // Filled: its button colour its own, not the application's.
            if (push->isEnabled()
                && push->palette().color(QPalette::Button) != QApplication::palette(push).color(QPalette::Button))
                outcome.filled.append(nameOf(*push));
        }
        {
            PopupDriver popups;
            QTest::keyClick(QApplication::focusWidget(), key);
            quiesce();
            popups.look();
            outcome.menuShown = popups.menuShown();
        }
        outcome.sent = sent().mid(before.size());
        // The button drawn as the default is the one Return presses, or none is drawn.
        if (key == Qt::Key_Return) {
            for (const QString& drawn : std::as_const(outcome.drawnDefault)) {
                if (!outcome.clicked.contains(drawn)) {
                    m_drawnFaults.append(QStringLiteral("%1: %2 is drawn as the default, Return pressed [%3]")
                                             .arg(sheet.objectName(), drawn,
                                                  outcome.clicked.join(QStringLiteral(", "))));
                }
            }
        }
        return outcome;
    }

    // The sheet `visit` has open, active; reopened when it is gone or a window it raised is still up.
    static QDialog* shown(sheetwalk::Visit& visit)
    {
        QDialog* sheet = visit.sheet;
        bool covered = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            covered = covered || (window->isVisible() && window != sheet && qobject_cast<QDialog*>(window)
                                  && type != Qt::Popup && type != Qt::ToolTip);
        }
        if (!sheet || !sheet->isVisible() || covered) {
            sheet = visit.reopen();
            visit.sheet = sheet;
        }
        if (sheet) {
            sheet->activateWindow();
            waitUntil([sheet] { return QApplication::activeWindow() == sheet; }, std::chrono::seconds(3));
        }
        return sheet;
    }

    // As the sheet opens, before anything is pressed in it: the keyboard is on its first field in Tab order (a field
    // inside a compound counts for it), or, with none, on its default button, or, with no enabled one either, on a
    // control of it; and the control shows the ring Tab would give it.
    void checkKeyboardAtOpen(sheetwalk::Visit& visit, QStringList& faults)
    {
        QDialog* sheet = visit.sheet;
        if (!sheet || !sheet->isVisible())
            return;
        const QString at = visit.name + QStringLiteral(": at open, ");
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != sheet || focus == sheet) {
            faults.append(at + QStringLiteral("no control of it has the keyboard"));
            return;
        }
        const auto named = [](const QWidget* widget) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                return nameOf(*button);
            return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                               widget->objectName());
        };
        QWidget* firstField = nullptr;
        for (QWidget* next = sheet->nextInFocusChain(); next != sheet && !firstField; next = next->nextInFocusChain()) {
            if (next->window() == sheet && (next->focusPolicy() & Qt::TabFocus) && next->isVisible()
                && next->isEnabled() && isField(*next))
                firstField = next;
        }
        QPushButton* byDefault = nullptr;
        for (QAbstractButton* button : buttonsOf(*sheet)) {
            if (isDefault(*button) && button->isVisible())
                byDefault = static_cast<QPushButton*>(button);
        }
        const bool defaultActs = byDefault && byDefault->isEnabled();
        const auto holds = [focus](QWidget* control) {
            return control && (control == focus || control->isAncestorOf(focus) || focus->isAncestorOf(control));
        };
        // A person hears a control named where the keyboard starts, one they can act on or choose with.
        if (isPane(*focus))
            faults.append(at + QStringLiteral("the keyboard is on %1, a pane with no control of its own").arg(named(focus)));
        else if (spokenName(*focus).isEmpty())
            faults.append(at + QStringLiteral("the keyboard is on %1, which has no name").arg(named(focus)));
        if (firstField && !holds(firstField))
            faults.append(at + QStringLiteral("the keyboard is on %1, not on the first field, %2")
                                   .arg(named(focus), named(firstField)));
        else if (!firstField && defaultActs && focus != byDefault)
            faults.append(at + QStringLiteral("the keyboard is on %1, not on the default button %2")
                                   .arg(named(focus), nameOf(*byDefault)));
        // Drawn with the focus and without it (on the sheet itself, which draws nothing for it), the control differs.
        const QImage focused = focus->grab().toImage();
        sheet->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = focus->grab().toImage();
        focus->setFocus(Qt::OtherFocusReason);
        if (testsupport::focusring::looksTheSame(*focus, focused, unfocused))
            faults.append(at + named(focus) + QStringLiteral(" has the keyboard and shows no ring"));
        ++m_openings;
    }

    // Return as the sheet opens (opened again, as the other checks have pressed in it): a field's own action, where it
    // has one; a line typed in a field of several lines; otherwise the default button, or nothing while it is
    // disabled; never closing the sheet as Cancel or Close would. On a control the sheet starts on for want of both (a
    // list, a choice, a prompt's first answer, an empty result's actions), that control's own doing. A sheet that
    // opens only once (the store found damaged) is left out.
    void checkReturnAtOpen(sheetwalk::Visit& visit, QStringList& faults)
    {
        QDialog* sheet = visit.reopen();
        visit.sheet = sheet;
        QWidget* focus = QApplication::focusWidget();
        if (!sheet || !focus || focus->window() != sheet)
            return;
        const QString at = visit.name + QStringLiteral(": at open, ");
        QPushButton* byDefault = nullptr;
        for (QAbstractButton* button : buttonsOf(*sheet)) {
            if (isDefault(*button) && button->isVisible())
                byDefault = static_cast<QPushButton*>(button);
        }
        const bool defaultActs = byDefault && byDefault->isEnabled();
        const bool multiLine = isMultiLine(*focus);
        const QString defaultName = byDefault ? nameOf(*byDefault) : QString();
        QAbstractButton* own = sheetkeyboard::returnButtonOf(*focus);
        // A field that handles Return itself, as the table of own actions says.
        if (const OwnAction* action = own ? nullptr : ownActionOf(*focus))
            own = buttonBeside(*focus, action->button);
        const bool known = multiLine || own || defaultActs || isField(*focus);
        QStringList wanted;
        if (own && own->isVisible() && own->isEnabled())
            wanted = {nameOf(*own)};
        else if (!own && !multiLine && defaultActs)
            wanted = {defaultName};
        // A prompt's answers tell their role; another dialog tells it by its result.
        auto* prompt = qobject_cast<QMessageBox*>(sheet);
        auto* answer = qobject_cast<QAbstractButton*>(focus);
        const bool cancels = prompt && answer && prompt->buttonRole(answer) == QMessageBox::RejectRole;
        const Outcome outcome = press(*sheet, Qt::Key_Return);
        ++m_returnsAtOpen;
        // Where Return does nothing, no button is filled with the accent as though it were Return's.
        if (outcome.clicked.isEmpty() && !outcome.menuShown && !outcome.filled.isEmpty() && !multiLine) {
            faults.append(at + QStringLiteral("Return does nothing, yet [%1] is filled as the way forward")
                                   .arg(outcome.filled.join(QStringLiteral(", "))));
        }
        if (known && outcome.clicked != wanted) {
            faults.append(at + QStringLiteral("Return pressed [%1], not [%2]")
                                   .arg(outcome.clicked.join(QStringLiteral(", ")), wanted.join(QStringLiteral(", "))));
        }
        const bool closed = prompt ? cancels : outcome.finished == QDialog::Rejected;
        if (known && closed && outcome.clicked == wanted && !wanted.isEmpty())
            return;  // the default button, or the field's own action, is the one that closes it
        if (known && closed)
            faults.append(at + QStringLiteral("Return closed the sheet (%1)").arg(outcome.clicked.join(QStringLiteral(", "))));
    }

    // With a text field focused (reached by Tab), Return runs the field's own action where it has one (with what it
    // needs typed first), the default button's otherwise, and only it.
    void checkFieldReturn(sheetwalk::Visit& visit, QStringList& faults)
    {
        QDialog* sheet = shown(visit);
        if (!sheet)
            return;
        QWidget* field = tabTo(*sheet, [](QWidget& widget) {
            auto* edit = qobject_cast<QLineEdit*>(&widget);
            return edit && edit->isEnabled() && !edit->isReadOnly();
        });
        if (!field)
            return;
        QPushButton* byDefault = nullptr;
        for (QAbstractButton* button : buttonsOf(*sheet)) {
            if (isDefault(*button) && button->isVisible())
                byDefault = static_cast<QPushButton*>(button);
        }
        const OwnAction* own = ownActionOf(*field);
        if (own) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(own->typed));
        }
        QAbstractButton* action = own ? buttonBeside(*field, own->button) : byDefault;
        const bool runs = action && action->isVisible() && action->isEnabled();
        const QString expected = runs ? nameOf(*action) : QString();
        ++m_fields;
        const Outcome outcome = press(*sheet, Qt::Key_Return);
        const QStringList wanted = runs ? QStringList{expected} : QStringList{};
        if (outcome.clicked != wanted) {
            faults.append(QStringLiteral("%1: Return in the field %2 pressed [%3], not [%4]")
                              .arg(visit.name, field->objectName(), outcome.clicked.join(QStringLiteral(", ")),
                                   wanted.join(QStringLiteral(", "))));
        }
    }

    // Every button but the default one, reached by Tab: Return presses it, and it alone; Cancel and its like send
    // nothing. Of buttons alike (a grid's countries, a picker's tiles) two stand for the rest. A sheet where Tab
    // comes to no button and no field leaves Return nothing to act on.
    void checkButtons(sheetwalk::Visit& visit, QStringList& faults)
    {
        QSet<QString> tested;
        QHash<QString, int> perKind;
        for (int round = 0; round < 400; ++round) {
            QDialog* sheet = shown(visit);
            if (!sheet) {
                if (round == 0)
                    faults.append(visit.name + QStringLiteral(": the sheet did not open again"));
                return;
            }
            if (round == 0 && !tabTo(*sheet, [](QWidget& widget) {
                    auto* button = qobject_cast<QAbstractButton*>(&widget);
                    return (button && button->isEnabled()) || isTextField(widget);
                })) {
                faults.append(visit.name + QStringLiteral(": Tab comes to no button and no field"));
                return;
            }
            const QList<QAbstractButton*> all = buttonsOf(*sheet);
            const QStringList kinds = sheetwalk::kindsOf(all);
            QWidget* found = tabTo(*sheet, [&](QWidget& widget) {
                auto* button = qobject_cast<QAbstractButton*>(&widget);
                return button && button->isEnabled() && !isDefault(*button)
                       && perKind.value(kinds.value(all.indexOf(button))) < 2
                       && !tested.contains(identity(*sheet, *button));
            });
            if (!found)
                return;
            auto* button = static_cast<QAbstractButton*>(found);
            const QString id = identity(*sheet, *button);
            const QString name = nameOf(*button);
            tested.insert(id);
            ++perKind[kinds.value(all.indexOf(button))];
            ++m_buttons;
            const QString where = visit.name + QStringLiteral(": Return on ") + name;
            if (holdsAChoice(*button)) {
                checkChoiceReturn(*sheet, *button, where, faults);
                continue;
            }
            const Outcome outcome = press(*sheet, Qt::Key_Return);
            if (!outcome.clicked.contains(name) && !outcome.menuShown)
                faults.append(where + QStringLiteral(" did nothing"));
            QStringList others = outcome.clicked;
            others.removeAll(name);
            if (!others.isEmpty())
                faults.append(where + QStringLiteral(" pressed ") + others.join(QStringLiteral(", ")));
            // Cancel, Close and their like end the sheet and leave the stores alone.
            if (outcome.finished == QDialog::Rejected && !outcome.sent.isEmpty())
                faults.append(where + QStringLiteral(" closed the sheet and sent ") + outcome.sent.join(QStringLiteral("; ")));
        }
    }

    // A check box or a radio button of a sheet: Return presses the default button, the one alone (nothing while it is
    // disabled), and leaves the choice as it was.
    void checkChoiceReturn(QDialog& sheet, QAbstractButton& choice, const QString& where, QStringList& faults)
    {
        QPushButton* byDefault = nullptr;
        for (QAbstractButton* button : buttonsOf(sheet)) {
            if (isDefault(*button) && button->isVisible())
                byDefault = static_cast<QPushButton*>(button);
        }
        const QStringList wanted =
            byDefault && byDefault->isEnabled() ? QStringList{nameOf(*byDefault)} : QStringList{};
        const QPointer<QAbstractButton> kept(&choice);
        const bool checked = choice.isChecked();
        ++m_choices;
        const Outcome outcome = press(sheet, Qt::Key_Return);
        if (outcome.clicked != wanted) {
            faults.append(where + QStringLiteral(" pressed [%1], not [%2]")
                                      .arg(outcome.clicked.join(QStringLiteral(", ")), wanted.join(QStringLiteral(", "))));
        }
        if (kept && kept->isChecked() != checked)
            faults.append(where + QStringLiteral(" changed the choice"));
    }

    QStringList m_drawnFaults;  // where a button drawn as the default is not the one Return pressed
    int m_sheets = 0;
    int m_buttons = 0;
    int m_fields = 0;
    int m_focusChecks = 0;
    int m_openings = 0;
    int m_returnsAtOpen = 0;
    int m_choices = 0;
    QSet<QString> m_unpressed;  // the buttons of the main window and the settings window that Return left alone
    Command m_commands[4] = {{"quitAction", Qt::CTRL | Qt::Key_Q, {}, 0},
                             {"commandPaletteAction", Qt::CTRL | Qt::Key_K, {}, 0},
                             {"settingsAction", Qt::CTRL | Qt::Key_Comma, {}, 0},
                             {"newWindowAction", Qt::CTRL | Qt::SHIFT | Qt::Key_N, {}, 0}};
};

TEST_F(SheetReturnKeyTest, ReturnPressesTheFocusedButtonOfEveryWindow)
{
    ASSERT_NO_FATAL_FAILURE(watchApplicationCommands());
    QStringList faults;
    QStringList names;
    const sheetwalk::Summary summary = sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        ++m_sheets;
        names.append(visit.name);
        checkKeyboardAtOpen(visit, faults);
        checkApplicationShortcuts(visit, faults);
        checkFieldReturn(visit, faults);
        checkButtons(visit, faults);
        checkFocusBack(visit, faults);
        checkReturnAtOpen(visit, faults);
    });
    EXPECT_GE(m_sheets, 50);
    EXPECT_GE(m_buttons, 120);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
    m_drawnFaults.removeDuplicates();
    EXPECT_TRUE(m_drawnFaults.isEmpty()) << m_drawnFaults.join(u'\n').toStdString();
    QStringList unpressed = m_unpressed.values();
    unpressed.sort();
    EXPECT_TRUE(unpressed.isEmpty()) << "Return did not press:\n" << unpressed.join(u'\n').toStdString();
    EXPECT_GE(m_focusChecks, 10);
    EXPECT_EQ(m_openings, m_sheets);
    EXPECT_GE(m_returnsAtOpen, m_sheets * 9 / 10);
    EXPECT_GE(m_choices, 5);
    // For whoever reads the log: what the table covered.
    std::cout << "Return pressed on " << m_buttons << " buttons (" << m_choices << " check boxes and radio buttons), "
              << "in " << m_fields << " text fields and at the opening of " << m_returnsAtOpen << " of " << m_sheets
              << " sheets; the focus went back to the opener of " << m_focusChecks << ":\n  "
              << names.join(QStringLiteral("\n  ")).toStdString() << '\n';
}

} // namespace

namespace {

// A sheet brought to where its button is: the button Tab is to reach (by object name, and by accessible name where
// it must have one) and what shows that the button acted.
struct Stop {
    QPointer<QDialog> sheet;
    const char* button = nullptr;
    QString accessibleName;
    std::function<bool()> acted;
};

class SheetsAtWorkTest;

struct AtWorkCase {
    const char* name;
    void (SheetsAtWorkTest::*open)(Stop& stop);
};

// Sheets in the states that matter most and that the walk does not bring them to: a review of drafts, a removal
// with its code typed, a version or a package typed in. Return on the button Tab reaches is that button's, and
// nothing is written to a store.
class SheetsAtWorkTest : public sheetwalk::SheetProgramTest, public ::testing::WithParamInterface<AtWorkCase> {
public:
    void appStoreReviewEdit(Stop& stop)
    {
        openRouter.answerTargetLocale(
            QStringLiteral("ja"),
            fake::ChatAnswer(QString::fromUtf8(
                QJsonDocument(QJsonObject{{"title", "Atlas JA"}, {"subtitle", "Sub"}, {"keywords", "k"},
                                          {"description", "About."}})
                    .toJson(QJsonDocument::Compact))));
        const QPointer<LocaleSheet> sheet = qobject_cast<LocaleSheet*>(present(appStoreApp(), FrameSheet::addLocale));
        ASSERT_NE(sheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(pickAndPrepare(sheet, {QStringLiteral("ja")}));
        stop = {sheet.data(), "toggleButton", QString(),
                [sheet] { return sheet && sheet->state().expandedReview.contains(QStringLiteral("ja")); }};
    }

    // The fault as it was first found: Return on a Google Play card's "Edit" committed the listing.
    void playReviewEdit(Stop& stop)
    {
        QPointer<LocaleSheet> sheet;
        ASSERT_NO_FATAL_FAILURE(sheet = playReview());
        stop = {sheet.data(), "toggleButton", QString(),
                [sheet] { return sheet && sheet->state().expandedReview.contains(QStringLiteral("de-DE")); }};
    }

    void playReviewDrop(Stop& stop)
    {
        QPointer<LocaleSheet> sheet;
        ASSERT_NO_FATAL_FAILURE(sheet = playReview());
        stop = {sheet.data(), "dropButton", QStringLiteral("Drop German (Germany) from this batch"),
                [sheet] { return sheet && !sheet->state().reviewDrafts.contains(QStringLiteral("de-DE")); }};
    }

    // Opened as a locale card opens it, with the code typed, so that its delete button is enabled.
    void removalCopyCode(Stop& stop)
    {
        AppRecord* app = appStoreApp();
        auto* sheet = new LocaleRemovalSheet(*app, *app->localization(QStringLiteral("de-DE")), [] {}, window);
        SheetPresenter::of(window).present(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField")), QStringLiteral("de-DE"));
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        stop = {sheet, "copyCodeButton", QString(),
                [] { return QApplication::clipboard()->text() == QLatin1String("de-DE"); }};
    }

    // "Create new App Store version" with a version typed: Cancel, not Create.
    void createVersionCancel(Stop& stop)
    {
        QDialog* sheet = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet = createVersion());
        const QPointer<QDialog> shown(sheet);
        stop = {sheet, "cancelButton", QString(), [shown] { return !shown || !shown->isVisible(); }};
    }

    // "Add a Google Play app" with a package typed: Cancel, not Add.
    void addPlayAppCancel(Stop& stop)
    {
        QDialog* sheet = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet = addPlayApp());
        const QPointer<QDialog> shown(sheet);
        stop = {sheet, "cancelButton", QString(), [shown] { return !shown || !shown->isVisible(); }};
    }

protected:
    void TearDown() override
    {
        if (auto* frame = window ? window->findChild<WorkspaceFrameView*>() : nullptr) {
            EXPECT_TRUE(waitUntil([&] { return !frame->controller().isBusy(); }));
        }
        sheetwalk::SheetProgramTest::TearDown();
    }

public:
    // The sheet the frame presents for `app`, once it is shown.
    QDialog* present(AppRecord* app, FrameSheet sheet)
    {
        root->openApp(app);
        root->nav().setActiveView(AppView::markets);
        auto* frame = window->findChild<WorkspaceFrameView*>();
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        QWidget* shown = testsupport::openedBy([frame, sheet] { frame->controller().presentSheet(sheet); });
        return qobject_cast<QDialog*>(shown);
    }

    QDialog* createVersion()
    {
        QDialog* sheet = present(appStoreApp(), FrameSheet::createVersion);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("versionField"));
        EXPECT_NE(field, nullptr);
        if (field) {
            field->clear();
            QTest::keyClicks(field, QStringLiteral("2.1"));
        }
        return sheet;
    }

    // The sheet the sidebar's add menu opens for a Google Play app, with a package typed.
    QDialog* addPlayApp()
    {
        // In the sidebar's footer, once it is opened out.
        QAbstractButton* toggle = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return testsupport::shownButton<QAbstractButton>(*window, "addAppMenuButton")
                   || (toggle = testsupport::shownButton<QAbstractButton>(*window, "footerToggleButton"));
        }));
        if (toggle && !testsupport::shownButton<QAbstractButton>(*window, "addAppMenuButton")) {
            EXPECT_TRUE(testsupport::click(toggle));
        }
        QAbstractButton* menuButton = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return (menuButton = testsupport::shownButton<QAbstractButton>(*window, "addAppMenuButton")) != nullptr;
        }));
        if (!menuButton)
            return nullptr;
        QList<int> entry;
        {
            PopupDriver look;
            menuButton->click();
            quiesce();
            for (const PopupDriver::Entry& each : look.entries()) {
                if (each.text.contains(QLatin1String("Google Play")))
                    entry = each.path;
            }
        }
        EXPECT_FALSE(entry.isEmpty()) << "the add menu offers no Google Play app";
        QWidget* shown = testsupport::openedBy([&] {
            PopupDriver pick(entry);
            menuButton->click();
            quiesce();
        });
        auto* sheet = qobject_cast<QDialog*>(shown);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("packageNameField")),
                         QStringLiteral("com.example.orchard"));
        return sheet;
    }

protected:
    // The Google Play sheet reviewing German and French, made without translation.
    LocaleSheet* playReview()
    {
        auto* sheet = qobject_cast<LocaleSheet*>(present(playApp(), FrameSheet::addLocale));
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        EXPECT_TRUE(testsupport::click(sheet->findChild<QAbstractButton*>(QStringLiteral("autoTranslateSwitch"))));
        pickAndPrepare(sheet, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        return sheet;
    }

    // Picks `codes` with the search field and the tiles, and waits for the review of their drafts.
    static void pickAndPrepare(LocaleSheet* sheet, const QStringList& codes)
    {
        auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("searchField"));
        for (const QString& code : codes) {
            search->setText(code);
            QAbstractButton* tile = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                for (QAbstractButton* found : sheet->findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
                    if (found->accessibleName() == code && found->isVisible())
                        tile = found;
                }
                return tile != nullptr;
            })) << code.toStdString();
            ASSERT_TRUE(testsupport::click(tile));
        }
        search->clear();
        ASSERT_TRUE(testsupport::click(sheet->findChild<QAbstractButton*>(QStringLiteral("primaryButton"))));
        ASSERT_TRUE(waitUntil([&] { return sheet->state().step == addlocale::Step::reviewing; }));
    }

    // Every request that writes to App Store Connect or Google Play, or asks a model.
    qsizetype writes() const
    {
        qsizetype count = openRouter.chats().size();
        for (const auto& requests : {asc.requests(), google.apiRequests()}) {
            for (const fake::RecordedRequest& request : requests)
                count += request.method != "GET" ? 1 : 0;
        }
        return count;
    }

    // Presses Tab until the focus is on the stop's button; that button, or none when Tab never comes to it.
    static QAbstractButton* tabTo(const Stop& stop)
    {
        QWidget* found = ::tabTo(*stop.sheet, [&stop](QWidget& widget) {
            auto* button = qobject_cast<QAbstractButton*>(&widget);
            return button && button->objectName() == QLatin1String(stop.button)
                   && (stop.accessibleName.isEmpty() || button->accessibleName() == stop.accessibleName);
        });
        return static_cast<QAbstractButton*>(found);
    }
};

TEST_P(SheetsAtWorkTest, ReturnPressesTheFocusedButtonAndWritesNothing)
{
    Stop stop;
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().open)(stop));
    ASSERT_TRUE(stop.sheet);
    // What opening the app started (its pull, and what the pull shows) is over before the keys are pressed.
    ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    testsupport::settle();
    stop.sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stop.sheet));
    const qsizetype before = writes();

    QAbstractButton* button = tabTo(stop);
    ASSERT_NE(button, nullptr) << "Tab never comes to " << stop.button << ' ' << stop.accessibleName.toStdString();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(waitUntil(stop.acted)) << stop.button << " did not act";
    testsupport::settle();
    EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    EXPECT_EQ(writes(), before) << "a request went out";
    EXPECT_EQ(google.commits(), 0);
}

const AtWorkCase kAtWorkCases[] = {
    {"AppStoreReviewEdit", &SheetsAtWorkTest::appStoreReviewEdit},
    {"PlayReviewEdit", &SheetsAtWorkTest::playReviewEdit},
    {"PlayReviewDrop", &SheetsAtWorkTest::playReviewDrop},
    {"RemovalCopyCode", &SheetsAtWorkTest::removalCopyCode},
    {"CreateVersionCancel", &SheetsAtWorkTest::createVersionCancel},
    {"AddPlayAppCancel", &SheetsAtWorkTest::addPlayAppCancel},
};

INSTANTIATE_TEST_SUITE_P(Sheets, SheetsAtWorkTest, ::testing::ValuesIn(kAtWorkCases),
                         [](const ::testing::TestParamInfo<AtWorkCase>& info) { return std::string(info.param.name); });

// With the field that holds what was typed focused, Return runs the sheet's action: the version is created, the
// package's access is checked.
TEST_F(SheetsAtWorkTest, ReturnInATypedFieldRunsTheDefaultAction)
{
    struct Field {
        const char* name;
        QDialog* (SheetsAtWorkTest::*open)();
        const char* field;
        std::function<bool(SheetsAtWorkTest&)> ran;
    };
    const Field fields[] = {
        {"Create new App Store version", &SheetsAtWorkTest::createVersion, "versionField",
         [](SheetsAtWorkTest& test) { return !test.asc.requests("POST", QStringLiteral("/v1/appStoreVersions")).isEmpty(); }},
        {"Add a Google Play app", &SheetsAtWorkTest::addPlayApp, "packageNameField",
         [](SheetsAtWorkTest& test) {
             for (const fake::RecordedRequest& request : test.google.apiRequests()) {
                 if (request.method == "POST" && request.path.endsWith(QLatin1String("/com.example.orchard/edits")))
                     return true;
             }
             return false;
         }},
    };
    for (const Field& each : fields) {
        SCOPED_TRACE(each.name);
        QDialog* sheet = (this->*each.open)();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QWidget* field = ::tabTo(*sheet, [&each](QWidget& widget) { return widget.objectName() == QLatin1String(each.field); });
        ASSERT_NE(field, nullptr) << "Tab never comes to " << each.field;
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return each.ran(*this); }));
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        sheetwalk::quiesce();
        for (QWidget* open : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(open); dialog && dialog->isVisible())
                dialog->reject();
        }
        sheetwalk::quiesce();
    }
}

} // namespace
