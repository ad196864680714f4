#include "ui/widgets/LiteralTitle.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>

namespace {

// What a reader hears and sees of a button is its title as written; no "&" turns into a shortcut mark.
TEST(LiteralTitle, AButtonShowsEveryAmpersandAsWrittenAndGetsNoShortcut)
{
    for (const QString& title : {QStringLiteral("Review & push"), QStringLiteral("Choose folder & export"),
                                QStringLiteral("Clone & scan"), QStringLiteral("A&B && C"),
                                QStringLiteral("Plain")}) {
        QPushButton button(literalTitle(title));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), title)
            << title.toStdString();
        EXPECT_TRUE(button.shortcut().isEmpty()) << title.toStdString();
    }
}

} // namespace
