#include "app/WindowBehaviour.h"

#include "keywords/views/KeywordTableAccessible.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/CaretInView.h"
#include "ui/widgets/CellEditKeys.h"
#include "ui/widgets/FocusInView.h"
#include "ui/widgets/FocusKeeper.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/ToolTipFit.h"

#include <QApplication>

namespace windowbehaviour {

void install(QApplication& application)
{
    QApplication::setStyle(new FocusRingStyle);  // the application owns it
    tooltipfit::install(application);
    focusinview::install(application);
    caretinview::install(application);
    focuskeeper::install(application);
    celleditkeys::install(application);
    // The kit's accessible interfaces go last: a factory installed later is asked first, so theirs cover the
    // keywords table's too.
    keywordtableaccessible::install();
    accessibility::install();
    sheetkeyboard::install(application);
}

} // namespace windowbehaviour
