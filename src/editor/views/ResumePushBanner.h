#pragma once

#include "ui/widgets/Banner.h"

class ListingEditorController;
class QLabel;
class QPushButton;

// "Continue push review": brings the user back to a push review they left to trim fields, with the fields
// to trim. Shown by the editor while the navigation model asks for it and the host can resume.
class ResumePushBanner : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(ResumePushBanner)
public:
    explicit ResumePushBanner(ListingEditorController& controller, QWidget* parent = nullptr);

    QString message() const;

private:
    void refresh();

    ListingEditorController& m_controller;
    QLabel* m_message;
    QPushButton* m_resume = nullptr;
};
