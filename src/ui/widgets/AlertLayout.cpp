/*
 * Builds the shared frame of a small notice: the caller makes the icon label with the dialog as
 * parent, then hands it over with its texts and buttons to be laid out and connected.
 */
#include "ui/widgets/AlertLayout.h"

#include "ui/widgets/ScreenFit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QSize>
#include <QVBoxLayout>

namespace alertlayout {

QLabel* icon(QStyle::StandardPixmap kind, QDialog* box)
{
    auto* label = new QLabel(box);
    const int side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    // The device pixel ratio keeps the icon sharp on scaled screens.
    label->setPixmap(box->style()->standardIcon(kind, nullptr, box).pixmap(QSize(side, side), box->devicePixelRatio()));
    label->setAlignment(Qt::AlignTop);
    return label;
}

void arrange(QDialog* box, QLabel* icon, QLayout* texts, QDialogButtonBox* buttons)
{
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    auto* column = new QVBoxLayout(box);
    // Ties the dialog's size to its content's size hint, so it follows changes in the texts and
    // can't be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setSpacing(16);
    column->addLayout(row);
    column->addWidget(buttons);
    screenfit::hold(*box);
}

} // namespace alertlayout
