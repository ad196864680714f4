#pragma once

#include <QGroupBox>

class CredentialActionRow;
class OpenRouterKeySection;
class QLineEdit;
class QToolButton;
class SymbolTextLabel;

// The OpenRouter section of the credentials form: what the key is for, the key field with its show/hide
// button and format advice, and the save, saved-mark, test and status row. Return in the key field saves this
// section. `refresh` redraws what depends on the stored key, which the App Store Connect save may also write.
class OpenRouterKeyBox : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY(OpenRouterKeyBox)
public:
    explicit OpenRouterKeyBox(OpenRouterKeySection& section, QWidget* parent = nullptr);

    void refresh();

private:
    QWidget* buildHeader();
    QWidget* buildKeyRow();
    QWidget* buildActionRow();

    OpenRouterKeySection& m_section;
    QLineEdit* m_keyField = nullptr;
    QToolButton* m_showKeyButton = nullptr;
    SymbolTextLabel* m_warningLabel = nullptr;
    CredentialActionRow* m_actions = nullptr;
    SymbolTextLabel* m_savedLabel = nullptr;
};
