#pragma once

#include "workspace/NewVersionRule.h"

#include <QDialog>

#include <memory>

class BusySpinner;
class ErrorLine;
class QLineEdit;
class QPushButton;
class QWidget;
class SheetWork;
class WorkStop;

// Asks for the string of a new App Store version of an app whose edited version is locked. It only collects
// the string: "Create" emits `confirmed` with the text exactly as typed (spaces included) and the presenter
// trims it, sends the request and closes the sheet once App Store Connect has made the version.
//
// From the press of "Create" until the presenter calls `setCreating(false)` the sheet is busy: "Create" is
// disabled, so one press sends one request. A failure the presenter reports with `setError` stays shown, with
// the typed text, until the next press or until the sheet closes. Return acts as "Create" and Escape cancels.
//
// Cancel, Escape and the window's close stop the creation the press asked for (ui/content/SheetWork.h; the
// presenter hands `stop()` to it): one still waiting its turn is dropped. One whose request has gone out cannot be
// taken back: the sheet waits for App Store Connect's answer and then says what became of it.
class CreateVersionSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(CreateVersionSheet)
public:
    explicit CreateVersionSheet(const EditedVersion& edited, QWidget* parent = nullptr);

    QString versionText() const;
    bool isCreating() const { return m_creating; }
    QString error() const;

    void setCreating(bool creating);
    // Shows the message in red under the fields; an empty message removes the line.
    void setError(const QString& message);
    // The app's last creation is not confirmed, and another could make a second version: "Create" stays disabled
    // and the line under the fields says why, unless it shows a failure. An empty text lifts the hold.
    void setHeld(const QString& why);
    // The stop of the creation the last press asked for.
    std::shared_ptr<WorkStop> stop() const;
    // App Store Connect made the version: the sheet closes, or, when Cancel came meanwhile, says so.
    void created();

public slots:
    void reject() override;

signals:
    void confirmed(const QString& versionString);

private:
    void create();
    void renderCreateButton();

    QLineEdit* m_field;
    ErrorLine* m_errorLine;
    BusySpinner* m_spinner;
    QPushButton* m_createButton;
    SheetWork* m_work;
    bool m_creating = false;
    QString m_held;
};
