#pragma once

#include "ui/theme/TextStyle.h"

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class SymbolTextLabel;

// The last row of a credentials section: the save button, the reason it is disabled, "Test connection" and
// the status line of the last check, at the row's leading edge. Its controls are named after the section:
// the names "ASC" and "asc" give saveASCButton, ascDisabledReasonLabel, testASCButton and ascStatusLabel.
class CredentialActionRow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CredentialActionRow)
public:
    CredentialActionRow(const QString& name, const QString& lowerName, const QString& testHelp,
                        TextStyle statusStyle, QWidget* parent = nullptr);

    QPushButton* saveButton() const { return m_save; }
    QPushButton* testButton() const { return m_test; }
    SymbolTextLabel* statusLabel() const { return m_status; }
    // Puts a control of the section's own right after the save button.
    void addAfterSave(QWidget* widget);

    // `reasonAccessibleName` is read out for the shown reason.
    void render(const QString& saveTitle, bool canSave, bool canTest, const std::optional<QString>& reason,
                const QString& reasonAccessibleName);

private:
    QHBoxLayout* m_layout;
    QPushButton* m_save;
    QLabel* m_reason;
    QPushButton* m_test;
    SymbolTextLabel* m_status;
};
