#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QMessageBox;
class QPushButton;
class SymbolTextLabel;
class TintedPanel;

// The header's layout push: the orange "affects N" badge, the apply-layout button and its confirmation. It
// decides nothing about panels: a confirmed push is announced by `applyConfirmed`, and the workspace runs it.
// N is the number of the app's other locales, which can be more than the locales that hold panels.
class ApplyLayoutControl : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ApplyLayoutControl)
public:
    explicit ApplyLayoutControl(QWidget* parent = nullptr);

    // `panels`: the current locale's panel count; `locales`: the app's locale count (at least 1).
    void setCounts(qsizetype panels, qsizetype locales);
    // The open confirmation, if any (tests).
    QMessageBox* confirmation() const { return m_confirmation; }

signals:
    void applyConfirmed();

private:
    void confirm();

    qsizetype m_panels = 0;
    qsizetype m_locales = 1;
    TintedPanel* m_badge = nullptr;
    SymbolTextLabel* m_badgeText = nullptr;
    QPushButton* m_button = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
