#pragma once

#include "settings/views/KeyFileDropBox.h"

class AscCredentialsSection;
class CredentialActionRow;
class KeyFileChooser;
class QLineEdit;

// The App Store Connect section of the credentials form: where to get the key, the ".p8" file (chosen or
// dropped), the Key ID and Issuer ID fields, and the save, test and status row. Shows its section's state and
// turns clicks into its calls; Return in either field saves this section.
class AscCredentialsBox : public KeyFileDropBox {
    Q_OBJECT
    Q_DISABLE_COPY(AscCredentialsBox)
public:
    explicit AscCredentialsBox(AscCredentialsSection& section, QWidget* parent = nullptr);

    QLineEdit* keyIdField() const { return m_keyIdField; }

private:
    QWidget* buildIntro();
    QWidget* buildKeyFileRow();
    QWidget* buildIssuerRow();
    QWidget* buildActionRow();
    void render();

    AscCredentialsSection& m_section;
    KeyFileChooser* m_keyFile = nullptr;
    QLineEdit* m_keyIdField = nullptr;
    QLineEdit* m_issuerIdField = nullptr;
    CredentialActionRow* m_actions = nullptr;
};
