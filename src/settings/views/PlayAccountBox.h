#pragma once

#include "settings/views/KeyFileDropBox.h"

class CredentialActionRow;
class KeyFileChooser;
class PlayAccountSection;

// The Google Play section of the credentials form: what the service account is for, the way to the setup
// guide, the JSON key file (chosen or dropped) and the save, test and status row. There is no text field: the
// key arrives only as a file or from the secret store.
class PlayAccountBox : public KeyFileDropBox {
    Q_OBJECT
    Q_DISABLE_COPY(PlayAccountBox)
public:
    PlayAccountBox(PlayAccountSection& section, const QString& title, QWidget* parent = nullptr);

signals:
    void setupGuideRequested();

private:
    QWidget* buildHeader();
    QWidget* buildFileRow();
    QWidget* buildActionRow();
    void render();

    PlayAccountSection& m_section;
    KeyFileChooser* m_keyFile = nullptr;
    CredentialActionRow* m_actions = nullptr;
};
