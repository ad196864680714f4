/*
 * Builds the spinner and caption used to show work under way; the widgets belong to the given
 * parent.
 */
#include "workspace/views/ProgressRow.h"

#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>

BusySpinner* smallSpinner(QWidget* parent)
{
    constexpr int kSide = 14;
    auto* spinner = new BusySpinner(parent);
    spinner->setFixedSize(kSide, kSide);
    return spinner;
}

// The box must not have a layout yet, as one is installed here. The caption starts empty for the
// caller to fill.
QLabel* progressRow(QWidget* box, TextStyle style, int spacing)
{
    BusySpinner* spinner = smallSpinner(box);
    QLabel* caption = styledLabel(QString(), style, ColorRole::Secondary, box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(spinner);
    row->addWidget(caption);
    return caption;
}
