/*
 * Makes sunken QFrame lines through one helper, the two directions differing only in the frame
 * shape; the given parent owns them.
 */
#include "ui/widgets/Divider.h"

#include <QFrame>

namespace {

QFrame* divider(QFrame::Shape shape, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

QFrame* horizontalDivider(QWidget* parent)
{
    return divider(QFrame::HLine, parent);
}

QFrame* verticalDivider(QWidget* parent)
{
    return divider(QFrame::VLine, parent);
}
