// What assistive tools read from the program's widgets: names and descriptions without the directional isolates
// that the drawn texts keep, for every kind of widget at once; and a RowWidgetList's rows reachable, in their order,
// both in the accessibility tree and by Tab.
#include "platform/text/Text.h"
#include "support/AccessibilityProblems.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "ui/widgets/RowWidgetList.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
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

// A list of two rows of two buttons each, between a field and a button, in a window; a third row comes later, above
// the others.
class RowWidgetListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setStringList({QStringLiteral("alpha"), QStringLiteral("beta")});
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

TEST_F(RowWidgetListTest, TabReachesTheRowsInTheirOrderRightAfterTheList)
{
    EXPECT_EQ(tabStops(), (QStringList{"Filter", "Items", "Open alpha", "Remove alpha", "Open beta", "Remove beta",
                                       "Done"}));
    // Made last, shown first.
    ASSERT_TRUE(model.insertRows(0, 1));
    model.setData(model.index(0), QStringLiteral("gamma"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->rowWidget(0) && list->rowWidget(0)->isVisible(); }));
    EXPECT_EQ(tabStops(), (QStringList{"Filter", "Items", "Open gamma", "Remove gamma", "Open alpha", "Remove alpha",
                                       "Open beta", "Remove beta", "Done"}));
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
