#pragma once

#include <QMessageBox>

class QPushButton;

// Asks before the header's layout push overwrites the other locales' panels (presented with SheetPresenter,
// which deletes it when closed). "Apply layout" announces `applyConfirmed`, and the workspace runs the push;
// "Cancel" and Escape do nothing. The title, which counts the other locales, is the caller's.
class ApplyLayoutConfirmation : public QMessageBox {
    Q_OBJECT
    Q_DISABLE_COPY(ApplyLayoutConfirmation)
public:
    ApplyLayoutConfirmation(const QString& title, QWidget* parent);

signals:
    void applyConfirmed();

private:
    QPushButton* m_apply = nullptr;
};
