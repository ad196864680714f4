// Every sheet the running program can open, as the walk finds it, read the way assistive tools read it and walked
// with the keyboard: each control is named, no name carries a directional isolate, Tab follows the order the
// controls are drawn in, each control shows the focus Tab gives it and shows whole there, and each cell a mouse
// edits opens by the keyboard, and a page scrolled to its end ends at its last part; after every file or colour
// chooser met on the way closes, the keyboard is back in the window that asked. Sheets a test names one by one miss
// the ones added later; the walk does not.
#include "app/SheetWalk.h"
#include "support/AccessibilityProblems.h"
#include "support/CellEditProblems.h"
#include "support/FocusInSight.h"
#include "support/FocusRingProblems.h"
#include "support/PageEnds.h"
#include "support/TabOrderProblems.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

class EverySheetReadableTest : public sheetwalk::SheetProgramTest {};

TEST_F(EverySheetReadableTest, EverySheetIsReadByNameAndTabbedInDrawnOrder)
{
    QStringList faults;
    int sheets = 0;
    const sheetwalk::Summary summary = sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        ++sheets;
        for (const QString& problem : testsupport::accessibilityProblems(*visit.sheet))
            faults.append(visit.name + QStringLiteral(": ") + problem);
        for (const QString& problem : testsupport::tabOrderProblems(*visit.sheet))
            faults.append(visit.name + QStringLiteral(": ") + problem);
        for (const QString& problem : testsupport::focusRingProblems(*visit.sheet))
            faults.append(visit.name + QStringLiteral(": ") + problem);
        for (const QString& problem : testsupport::focusOutOfSightProblems(*visit.sheet))
            faults.append(visit.name + QStringLiteral(": ") + problem);
        for (const QString& problem : testsupport::cellEditProblems(*visit.sheet))
            faults.append(visit.name + QStringLiteral(": ") + problem);
        for (const QString& problem : testsupport::emptyPageEnds(*visit.sheet))
            faults.append(visit.name + QStringLiteral(": ") + problem);
    });
    EXPECT_GE(sheets, 30);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
    // Every chooser the walk met on the way, in a workspace, a sheet or Settings, handed the keyboard back.
    EXPECT_TRUE(summary.chooserFocus.isEmpty()) << summary.chooserFocus.join(u'\n').toStdString();
    // Every popover the walk opened on the way is worked by the keyboard and read by a screen reader.
    EXPECT_FALSE(summary.popovers.isEmpty());
    EXPECT_TRUE(summary.popoverProblems.isEmpty()) << summary.popoverProblems.join(u'\n').toStdString();
    std::fprintf(stderr, "popovers looked at: %s\n", qPrintable(summary.popovers.join(QStringLiteral("; "))));
}

} // namespace
