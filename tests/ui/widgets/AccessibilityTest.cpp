// What assistive tools read from the program's widgets: names and descriptions without the directional isolates
// that the drawn texts keep and without markup, for every kind of widget and item at once; a name for a control that
// was given none; windows and open popovers listed as the program's windows; and a RowWidgetList's rows reachable, in
// their order, both in the accessibility tree and by the keyboard.
#include "platform/text/Text.h"
#include "support/AccessibilityProblems.h"
#include "support/QStringPrinter.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/RowWidgetList.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QString kOutsideName = QStringLiteral("Tide Tables");

QString spoken(QWidget* widget, QAccessible::Text kind = QAccessible::Name)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("(no interface)");
}

// A widget of our own, which Qt knows only as a QWidget.
class OwnWidget : public QWidget {
public:
    using QWidget::QWidget;
};

TEST(AccessibilityTest, NamesAndDescriptionsComeWithoutIsolatesWhileTheDrawnTextsKeepThem)
{
    const QString outside = text::isolated(kOutsideName);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Snapshots of %1").arg(outside));
    auto* label = new QLabel(outside, &dialog);
    auto* buddy = new QLabel(QStringLiteral("Notes for %1").arg(outside), &dialog);
    auto* field = new QLineEdit(&dialog);
    buddy->setBuddy(field);
    auto* button = new QPushButton(QStringLiteral("Restore %1").arg(outside), &dialog);
    button->setToolTip(QStringLiteral("Writes %1 back").arg(outside));
    auto* tool = new QToolButton(&dialog);
    tool->setAccessibleName(QStringLiteral("Delete %1").arg(outside));
    tool->setAccessibleDescription(QStringLiteral("Removes %1 for good").arg(outside));
    auto* check = new QCheckBox(QStringLiteral("Pin %1").arg(outside), &dialog);
    auto* group = new QGroupBox(QStringLiteral("About %1").arg(outside), &dialog);
    auto* badge = new OwnWidget(&dialog);
    badge->setAccessibleName(outside);
    auto* form = new QFormLayout(&dialog);
    form->addRow(label);
    form->addRow(buddy, field);
    form->addRow(button, tool);
    form->addRow(check, group);
    form->addRow(badge);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    struct Case {
        const char* what;
        QWidget* widget;
        QAccessible::Text kind;
        QString expected;
    };
    const Case cases[] = {
        {"the window's title", &dialog, QAccessible::Name, QStringLiteral("Snapshots of Tide Tables")},
        {"a label", label, QAccessible::Name, kOutsideName},
        {"a field named by its label", field, QAccessible::Name, QStringLiteral("Notes for Tide Tables")},
        {"a button's text", button, QAccessible::Name, QStringLiteral("Restore Tide Tables")},
        {"a button's tooltip", button, QAccessible::Description, QStringLiteral("Writes Tide Tables back")},
        {"a name given", tool, QAccessible::Name, QStringLiteral("Delete Tide Tables")},
        {"a description given", tool, QAccessible::Description, QStringLiteral("Removes Tide Tables for good")},
        {"a check box", check, QAccessible::Name, QStringLiteral("Pin Tide Tables")},
        {"a group's title", group, QAccessible::Name, QStringLiteral("About Tide Tables")},
        {"a widget of our own", badge, QAccessible::Name, kOutsideName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoken(c.widget, c.kind), c.expected) << c.what;
    // Drawn as they were given: the isolates hold the name apart from the words around it.
    EXPECT_EQ(label->text(), outside);
    EXPECT_EQ(button->text(), QStringLiteral("Restore %1").arg(outside));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Snapshots of %1").arg(outside));
    // What the user typed is theirs, isolates and all.
    field->insert(QStringLiteral("a\u2067b"));
    EXPECT_EQ(spoken(field, QAccessible::Value), QStringLiteral("a\u2067b"));
    // The interfaces keep what they do besides: a button is still pressed through its own.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(check);
    ASSERT_TRUE(face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(face->state().checked);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->parent()->object(), &dialog);
    EXPECT_EQ(testsupport::accessibilityProblems(dialog), QStringList());
}

// The program writes its tooltips as markup (so that Qt wraps them), and Qt describes a widget by its tooltip: the
// description is the text the tooltip shows. The same for a tab's tooltip, and for a label that names its field.
TEST(AccessibilityTest, DescriptionsAndNamesReadAsTheTextShown)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Keywords"));
    auto* copy = new QPushButton(QStringLiteral("Copy"), &dialog);
    copy->setToolTip(plainToolTip(QStringLiteral("Copy com.example.tides to the clipboard")));
    auto* angled = new QPushButton(QStringLiteral("Angled"), &dialog);
    angled->setToolTip(plainToolTip(QStringLiteral("Terms like a<b stay as written")));
    auto* compared = new QPushButton(QStringLiteral("Compared"), &dialog);
    compared->setToolTip(QStringLiteral("a < b, and c > d"));  // not markup to a tooltip: shown as it is
    auto* bold = new QLabel(QStringLiteral("Tide Tables"), &dialog);
    bold->setToolTip(QStringLiteral("<b>Tide</b> Tables &amp; Charts"));
    auto* notesLabel = new QLabel(QStringLiteral("<b>Notes</b> for %1").arg(text::isolated(kOutsideName)), &dialog);
    auto* notes = new QLineEdit(&dialog);
    notesLabel->setBuddy(notes);
    auto* tabs = new QTabBar(&dialog);
    tabs->addTab(text::isolated(kOutsideName));
    tabs->setTabToolTip(0, plainToolTip(QStringLiteral("Opens %1").arg(kOutsideName)));
    auto* column = new QVBoxLayout(&dialog);
    for (QWidget* widget : {static_cast<QWidget*>(copy), static_cast<QWidget*>(angled), static_cast<QWidget*>(compared),
                            static_cast<QWidget*>(bold), static_cast<QWidget*>(notesLabel), static_cast<QWidget*>(notes),
                            static_cast<QWidget*>(tabs)})
        column->addWidget(widget);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(tabs)->child(0);
    ASSERT_TRUE(tab);
    struct Case {
        const char* what;
        QString said;
        QString expected;
    };
    const Case cases[] = {
        {"a button's tooltip", spoken(copy, QAccessible::Description),
         QStringLiteral("Copy com.example.tides to the clipboard")},
        {"a tooltip with an angle bracket", spoken(angled, QAccessible::Description),
         QStringLiteral("Terms like a<b stay as written")},
        {"a plain tooltip with angle brackets", spoken(compared, QAccessible::Description),
         QStringLiteral("a < b, and c > d")},
        {"a label's tooltip", spoken(bold, QAccessible::Description), QStringLiteral("Tide Tables & Charts")},
        {"a field named by a label of markup", spoken(notes), QStringLiteral("Notes for Tide Tables")},
        {"a tab", tab->text(QAccessible::Name), kOutsideName},
        {"a tab's tooltip", tab->text(QAccessible::Description), QStringLiteral("Opens Tide Tables")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.said, c.expected) << c.what;
    // The texts drawn are as they were given.
    EXPECT_EQ(copy->toolTip(), plainToolTip(QStringLiteral("Copy com.example.tides to the clipboard")));
    EXPECT_EQ(testsupport::accessibilityProblems(dialog), QStringList());
}

// Every control a person works is called something: a field by its label, wherever the form put the label (a form
// row's label too, where the row's field is a box around it), else by the placeholder it shows while empty; a button
// that shows only an icon by its tooltip; a message shown for reading by its text. What names a control is not read
// a second time as its description.
TEST(AccessibilityTest, AControlGivenNoNameIsCalledByWhatItShows)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Keywords"));
    auto* form = new QVBoxLayout(&dialog);
    // A label in a box of its own above its field, as the program's forms have them.
    auto* labelBox = new QWidget(&dialog);
    auto* labelRow = new QHBoxLayout(labelBox);
    auto* headlineLabel = new QLabel(QStringLiteral("Headline"), labelBox);
    labelRow->addWidget(headlineLabel);
    form->addWidget(labelBox);
    auto* headline = new QLineEdit(&dialog);
    headline->setPlaceholderText(QStringLiteral("Scan Any Price Tag"));
    headlineLabel->setBuddy(headline);
    form->addWidget(headline);
    auto* search = new QLineEdit(&dialog);
    search->setPlaceholderText(QStringLiteral("Search term, note, or tag"));
    form->addWidget(search);
    auto* notesLabel = new QLabel(QStringLiteral("Release notes"), labelBox);
    labelRow->addWidget(notesLabel);
    auto* notes = new PlainTextField(&dialog);
    notesLabel->setBuddy(notes);
    form->addWidget(notes);
    auto* clear = new QToolButton(&dialog);
    clear->setToolTip(plainToolTip(QStringLiteral("Clear search")));
    form->addWidget(clear);
    auto* status = new WrapAnywhereLabel(&dialog);
    status->setText(QStringLiteral("Idle — hit Discover for %1.").arg(text::isolated(kOutsideName)));
    form->addWidget(status);
    // A form row whose field is a box: the field, the hint under it and a link.
    auto* rows = new QFormLayout;
    form->addLayout(rows);
    auto* nameBox = new QVBoxLayout;
    auto* displayName = new QLineEdit(&dialog);
    displayName->setPlaceholderText(QStringLiteral("Optional — shows in the sidebar"));
    nameBox->addWidget(displayName);
    nameBox->addWidget(new QLabel(QStringLiteral("This name shows nothing."), &dialog));
    nameBox->addWidget(new QPushButton(QStringLiteral("Find it in the console"), &dialog));
    rows->addRow(QStringLiteral("Display name"), nameBox);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    struct Case {
        const char* what;
        QWidget* widget;
        QString name;
        QString description;
    };
    const Case cases[] = {
        // The placeholder, an example here, is what Qt describes a field by.
        {"a field whose label stands elsewhere", headline, QStringLiteral("Headline"),
         QStringLiteral("Scan Any Price Tag")},
        {"a field with a placeholder alone", search, QStringLiteral("Search term, note, or tag"), QString()},
        {"a multi-line field", notes, QStringLiteral("Release notes"), QString()},
        {"a field in the box of a form row", displayName, QStringLiteral("Display name"),
         QStringLiteral("Optional — shows in the sidebar")},
        {"an icon button", clear, QStringLiteral("Clear search"), QString()},
        {"a message", status, QStringLiteral("Idle — hit Discover for Tide Tables."), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spoken(c.widget), c.name) << c.what;
        EXPECT_EQ(spoken(c.widget, QAccessible::Description), c.description) << c.what;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StaticText);
    // What the user typed is the field's value, not its name.
    search->setText(QStringLiteral("tide"));
    EXPECT_EQ(spoken(search), QStringLiteral("Search term, note, or tag"));
    EXPECT_EQ(spoken(search, QAccessible::Value), QStringLiteral("tide"));
    EXPECT_EQ(testsupport::accessibilityProblems(dialog), QStringList());
}

bool listedByTheProgram(QWidget* window)
{
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < program->childCount(); ++i) {
        if (program->child(i) && program->child(i)->object() == window)
            return program->indexOfChild(program->child(i)) == i;
    }
    return false;
}

// A pane that hands its focus to a control inside it is not read as taking the focus itself: with the tab bar of a
// tab widget focused, the tab widget (a nameless filler over the window) says neither, and the tab bar does.
TEST(AccessibilityTest, APaneThatHandsItsFocusOnDoesNotSayItHasIt)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    auto* column = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QPushButton(QStringLiteral("Choose .p8 file…")), QStringLiteral("Credentials"));
    tabs->addTab(new QPushButton(QStringLiteral("Scan now")), QStringLiteral("Auto-scan"));
    column->addWidget(tabs);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->tabBar()->hasFocus());
    const QAccessible::State pane = QAccessible::queryAccessibleInterface(tabs)->state();
    EXPECT_FALSE(pane.focused);
    EXPECT_FALSE(pane.focusable);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(tabs->tabBar())->state().focused);
    EXPECT_EQ(testsupport::accessibilityProblems(window), QStringList());
}

// The names of everything under `face` that says it has the focus, in the tree's order.
QStringList focusedUnder(QAccessibleInterface* face)
{
    QStringList focused;
    if (!face)
        return focused;
    if (face->state().focused)
        focused.append(face->text(QAccessible::Name));
    for (int i = 0; i < face->childCount(); ++i)
        focused += focusedUnder(face->child(i));
    return focused;
}

// The current tab and a list's current row say they have the focus only while their bar or list has the keyboard: a
// reader told that "Credentials" is focused while the keyboard is in a field of its page reads the wrong control.
TEST(AccessibilityTest, OnlyWhatHasTheKeyboardSaysItHasTheFocus)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    auto* column = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    auto* field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("API Key"));
    auto* apps = new QListWidget;
    apps->setAccessibleName(QStringLiteral("Apps"));
    apps->addItems({QStringLiteral("Atlas"), QStringLiteral("Garden")});
    apps->setCurrentRow(1);
    rows->addWidget(field);
    rows->addWidget(apps);
    tabs->addTab(page, QStringLiteral("Credentials"));
    tabs->addTab(new QPushButton(QStringLiteral("Scan now")), QStringLiteral("Auto-scan"));
    column->addWidget(tabs);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // (Qt calls a tab bar by its current tab.)
    const QString bar = QAccessible::queryAccessibleInterface(tabs->tabBar())->text(QAccessible::Name);
    const struct {
        QWidget* holder;
        QStringList focused;
    } cases[] = {
        {field, {QStringLiteral("API Key")}},
        {apps, {QStringLiteral("Apps"), QStringLiteral("Garden")}},
        {tabs->tabBar(), {bar, QStringLiteral("Credentials")}},
    };
    for (const auto& c : cases) {
        c.holder->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.holder->hasFocus()) << c.focused.join(u',').toStdString();
        EXPECT_EQ(focusedUnder(QAccessible::queryAccessibleInterface(&window)), c.focused);
    }
}

// A window of no kind of its own is a window; an open popover is one of the program's windows, with what it shows,
// until it closes. A menu of the menu bar is reached through its entry there, and not a second time.
TEST(AccessibilityTest, PlainWindowsAndOpenPopoversAreTheProgramsWindows)
{
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Settings"));
    auto* anchor = new QPushButton(QStringLiteral("Versions"), &settings);
    settings.resize(300, 200);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&settings);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->parent()->object(), qApp);
    EXPECT_TRUE(listedByTheProgram(&settings));

    auto* popover = new QFrame(&settings, Qt::Popup);
    popover->setWindowTitle(QStringLiteral("App Store versions"));
    auto* inside = new QVBoxLayout(popover);
    auto* choice = new QPushButton(QStringLiteral("2.1 — Prepare for submission"), popover);
    choice->setToolTip(plainToolTip(QStringLiteral("Edit %1").arg(text::isolated(QStringLiteral("2.1")))));
    inside->addWidget(choice);
    EXPECT_FALSE(listedByTheProgram(popover));
    popover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    popover->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    EXPECT_TRUE(listedByTheProgram(popover));
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(popover);
    EXPECT_EQ(popup->role(), QAccessible::Window);
    EXPECT_EQ(popup->parent()->object(), qApp);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(qApp)->focusChild(), popup);
    EXPECT_EQ(testsupport::accessibilityProblems(*popover), QStringList());
    popover->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !popover->isVisible(); }));
    EXPECT_FALSE(listedByTheProgram(popover));

    // A dialog keeps its own role.
    QDialog sheet(&settings);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&sheet)->role(), QAccessible::Dialog);
    EXPECT_TRUE(listedByTheProgram(&sheet));
    sheet.close();

    QMainWindow main;
    QMenu* file = main.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Close window"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    file->popup(main.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(testsupport::waitUntil([file] { return file->isVisible(); }));
    EXPECT_FALSE(listedByTheProgram(file));
    file->close();
}

// A table of keywords filling `window`, under the column headers `headers`, a row of texts per entry of `rows`.
QTableWidget& keywordTable(QWidget& window, const QStringList& headers, const QList<QStringList>& rows)
{
    auto* column = new QVBoxLayout(&window);
    auto& table = *new QTableWidget(int(rows.size()), int(headers.size()), &window);
    column->addWidget(&table);
    table.setAccessibleName(QStringLiteral("Keywords"));
    table.verticalHeader()->hide();
    table.setHorizontalHeaderLabels(headers);
    for (int row = 0; row < rows.size(); ++row) {
        for (int at = 0; at < rows[row].size(); ++at)
            table.setItem(row, at, new QTableWidgetItem(rows[row][at]));
    }
    return table;
}

// The items of a view (cells, headers, rows) read the model's words without isolates, and stay the items their view
// counts: the same one each time, at its place, in its table, until the view forgets them.
TEST(AccessibilityTest, ItemsOfViewsReadWithoutIsolatesInTheirPlaces)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Research"));
    QTableWidget& table = keywordTable(window, {text::isolated(QStringLiteral("Term")), QStringLiteral("Rank")},
                                       {{text::isolated(QStringLiteral("tide 0")), QStringLiteral("1")},
                                        {text::isolated(QStringLiteral("tide 1")), QStringLiteral("2")}});
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&table);
    QAccessibleTableInterface* grid = face->tableInterface();
    ASSERT_TRUE(grid);
    QAccessibleInterface* cell = grid->cellAt(1, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("tide 1"));
    EXPECT_EQ(grid->columnDescription(0), QStringLiteral("Term"));
    EXPECT_EQ(grid->cellAt(1, 0), cell);
    const int index = face->indexOfChild(cell);
    ASSERT_GE(index, 0);
    EXPECT_EQ(face->child(index), cell);
    EXPECT_EQ(cell->parent(), face);
    ASSERT_TRUE(cell->tableCellInterface());
    EXPECT_EQ(cell->tableCellInterface()->table(), face);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.first()->text(QAccessible::Name), QStringLiteral("Term"));

    // A new model: the view forgets its items, and those handed out before are no longer valid.
    table.clear();
    table.setItem(1, 0, new QTableWidgetItem(text::isolated(QStringLiteral("surf"))));
    QAccessibleTableModelChangeEvent reset(&table, QAccessibleTableModelChangeEvent::ModelReset);
    grid->modelChange(&reset);
    EXPECT_FALSE(cell->isValid());
    QAccessibleInterface* now = grid->cellAt(1, 0);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->isValid());
    EXPECT_EQ(now->text(QAccessible::Name), QStringLiteral("surf"));
    EXPECT_EQ(testsupport::accessibilityProblems(window), QStringList());
}

// A cell whose model gives it no words (a delegate draws a placeholder or a chip there) and the field that opens in
// its place to edit it are called what the header over their column says, so neither is passed over in silence,
// and the field is not called by the placeholder it shows; a cell with words of its own keeps them. The open field
// is in the tree where the person is: a child of its cell, which it hangs from.
TEST(AccessibilityTest, ACellThatSaysNothingAndItsFieldAreCalledByTheirColumn)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Research"));
    QTableWidget& table = keywordTable(window, {QStringLiteral("Term"), text::isolated(QStringLiteral("Notes"))},
                                       {{QStringLiteral("tide"), QString()}});
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleTableInterface* grid = QAccessible::queryAccessibleInterface(&table)->tableInterface();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("tide"));
    EXPECT_EQ(grid->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Notes"));
    table.editItem(table.item(0, 1));
    auto* field = qobject_cast<QLineEdit*>(table.indexWidget(table.model()->index(0, 1)));
    ASSERT_TRUE(field);
    field->setPlaceholderText(QStringLiteral("Add note…"));
    EXPECT_EQ(spoken(field), QStringLiteral("Notes"));
    // Where the person is: in its cell, and up from it through the cell.
    QAccessibleInterface* cell = grid->cellAt(0, 1);
    QAccessibleInterface* open = QAccessible::queryAccessibleInterface(field);
    ASSERT_EQ(cell->childCount(), 1);
    EXPECT_EQ(cell->child(0), open);
    EXPECT_EQ(cell->indexOfChild(open), 0);
    EXPECT_EQ(open->parent(), cell);
    EXPECT_EQ(grid->cellAt(0, 0)->childCount(), 0);
    emit table.itemDelegate()->closeEditor(field, QAbstractItemDelegate::RevertModelCache);
    EXPECT_EQ(grid->cellAt(0, 1)->childCount(), 0);
    // The walk opens each cell's field itself.
    EXPECT_EQ(testsupport::accessibilityProblems(window), QStringList());
}

// A list of two rows of two buttons each, between a field and a button, in a window; a third row comes later, above
// the others.
class RowWidgetListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setStringList({QStringLiteral("alpha"), QStringLiteral("beta")});
        window.setWindowTitle(QStringLiteral("Rows"));
        auto* field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        field->setAccessibleName(QStringLiteral("Filter"));
        list = new RowWidgetList(
            [](const QModelIndex& index, QWidget* parent) {
                auto* row = new QWidget(parent);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(8, 4, 8, 4);
                for (const char* verb : {"Open", "Remove"}) {
                    auto* button = new QPushButton(QString::fromLatin1(verb), row);
                    button->setObjectName(QString::fromLatin1(verb).toLower() + QStringLiteral("Button"));
                    line->addWidget(button);
                }
                Q_UNUSED(index);
                return row;
            },
            [](QWidget* row, const QModelIndex& index) {
                row->setAccessibleName(index.data().toString());
                for (QPushButton* button : row->findChildren<QPushButton*>())
                    button->setAccessibleName(button->text() + u' ' + index.data().toString());
            },
            &window);
        list->setAccessibleName(QStringLiteral("Items"));
        list->setModel(&model);
        done = new QPushButton(QStringLiteral("Done"), &window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(list, 1);
        column->addWidget(done);
        window.resize(400, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(testsupport::waitUntil([&] { return list->rowWidget(1) != nullptr; }));
    }

    // The accessible names Tab reaches, from the field round to the field.
    QStringList tabStops()
    {
        auto* field = window.findChild<QLineEdit*>(QStringLiteral("field"));
        field->setFocus();
        QStringList names;
        QWidget* at = field;
        do {
            names << spoken(at);
            QTest::keyClick(at, Qt::Key_Tab);
            at = window.focusWidget();
        } while (at && at != field && names.size() < 20);
        return names;
    }

    QWidget window;
    QStringListModel model;
    RowWidgetList* list = nullptr;
    QPushButton* done = nullptr;
};

// Like every list, one Tab stop with the arrow keys inside: Up and Down keep the place in the row, Left and Right
// move along it, none of them leaves the list at its ends, and a row made last but shown first is above the others
// for them too. Tab comes back into the list where the focus was last.
TEST_F(RowWidgetListTest, TheListIsOneTabStopWithTheArrowKeysInside)
{
    EXPECT_EQ(tabStops(), (QStringList{"Filter", "Open alpha", "Done"}));
    const auto press = [this](Qt::Key key) {
        QTest::keyClick(window.focusWidget(), key);
        return spoken(window.focusWidget());
    };
    struct Step {
        Qt::Key key;
        const char* reached;
    };
    auto* first = list->rowWidget(0)->findChild<QPushButton*>(QStringLiteral("openButton"));
    first->setFocus(Qt::TabFocusReason);
    for (const Step& step : {Step{Qt::Key_Up, "Open alpha"}, Step{Qt::Key_Left, "Open alpha"},
                             Step{Qt::Key_Right, "Remove alpha"}, Step{Qt::Key_Right, "Remove alpha"},
                             Step{Qt::Key_Down, "Remove beta"}, Step{Qt::Key_Down, "Remove beta"},
                             Step{Qt::Key_Left, "Open beta"}, Step{Qt::Key_Up, "Open alpha"},
                             Step{Qt::Key_Right, "Remove alpha"}, Step{Qt::Key_Down, "Remove beta"}})
        EXPECT_EQ(press(step.key), QString::fromLatin1(step.reached)) << "after " << step.key;
    EXPECT_EQ(tabStops(), (QStringList{"Filter", "Remove beta", "Done"}));

    // Made last, shown first.
    ASSERT_TRUE(model.insertRows(0, 1));
    model.setData(model.index(0), QStringLiteral("gamma"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->rowWidget(0) && list->rowWidget(0)->isVisible(); }));
    list->rowWidget(2)->findChild<QPushButton*>(QStringLiteral("removeButton"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(Qt::Key_Up), QStringLiteral("Remove alpha"));
    EXPECT_EQ(press(Qt::Key_Up), QStringLiteral("Remove gamma"));
    EXPECT_EQ(tabStops(), (QStringList{"Filter", "Remove gamma", "Done"}));
    EXPECT_EQ(testsupport::tabOrderProblems(window), QStringList());
}

TEST_F(RowWidgetListTest, TheRowsAndTheirControlsAreTheListsItems)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::List);
    ASSERT_EQ(face->childCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* item = face->child(row);
        ASSERT_TRUE(item) << row;
        EXPECT_EQ(item->object(), list->rowWidget(row));
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), model.index(row).data().toString());
        EXPECT_EQ(item->parent()->object(), list);
        EXPECT_EQ(face->indexOfChild(item), row);
        QStringList buttons;
        for (int i = 0; i < item->childCount(); ++i)
            buttons << item->child(i)->text(QAccessible::Name);
        EXPECT_EQ(buttons, (QStringList{"Open " + model.index(row).data().toString(),
                                        "Remove " + model.index(row).data().toString()}));
    }
    EXPECT_EQ(testsupport::accessibilityProblems(window), QStringList());
}

} // namespace
