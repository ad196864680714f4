/*
 * Appends a row holding the widget between two equal stretches; the column owns the row.
 */
#include "ui/widgets/CenteredRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace centeredrow {

void add(QVBoxLayout* column, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    column->addLayout(row);
}

} // namespace centeredrow
