/*
 * Builds a warning box with a destructive and a cancelling button, and turns a click on the
 * destructive one into a signal for whoever runs the work.
 */
#include "previews/views/ApplyLayoutConfirmation.h"

#include "ui/content/SheetPresenter.h"
#include <QPushButton>

ApplyLayoutConfirmation::ApplyLayoutConfirmation(const QString& title, QWidget* parent)
    : QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent)
{
    setObjectName(QStringLiteral("applyLayoutConfirmation"));
    // Characters in the caller's title that look like markup are shown as typed, not read as rich
    // text.
    setTextFormat(Qt::PlainText);
    setInformativeText(tr("Each matching panel in every other locale will be overwritten with this locale's image, "
                          "colors, and phone/headline positions. Headline and subtitle text are NOT changed. This "
                          "can't be undone."));
    m_apply = addButton(tr("Apply layout"), QMessageBox::DestructiveRole);
    m_apply->setObjectName(QStringLiteral("applyLayoutButton"));
    QPushButton* cancel = addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // A push that cannot be undone is never the answer to a stray Return.
    SheetPresenter::markDefault(cancel);
    // Escape and the window's close button count as Cancel.
    setEscapeButton(cancel);
    // Only the destructive button is compared for, so a click on Cancel ends without a signal.
    connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* clicked) {
        if (clicked == m_apply)
            emit applyConfirmed();
    });
}
