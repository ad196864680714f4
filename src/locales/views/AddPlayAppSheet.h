#pragma once

#include "locales/AddPlayAppInput.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

class AddPlayAppFlow;
class ErrorLine;
class PlaySetupGuideView;
class QComboBox;
class QLineEdit;
class QPushButton;
class SheetWork;

// The sheet that registers a Google Play app by its package name (presented with SheetPresenter). Shows
// the flow's state and hands it what was typed; the flow does the checking, the requests and the writing.
// Closes itself once the flow reports the new app; a failure stays on the sheet under the form. Cancel, Escape and
// closing the window end an add under way at whatever stage it is (ui/content/SheetWork.h): nothing is added.
//
// Without a stored Google service account the fields and Add are disabled and a warning offers the way to the
// credentials settings and to the setup guide; the sheet looks again whenever credentials change.
class AddPlayAppSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(AddPlayAppSheet)
public:
    // `catalogue`: the Google Play listing locales the primary-locale picker offers, in order.
    AddPlayAppSheet(std::shared_ptr<AddPlayAppFlow> flow, QList<addplayapp::CatalogueLocale> catalogue,
                    QWidget* parent = nullptr);
    ~AddPlayAppSheet() override;

    AddPlayAppInput input() const;
    PlaySetupGuideView* setupGuide() const;

signals:
    // "Open Settings → Credentials": the opener shows the settings on that tab; the sheet has closed.
    void credentialSettingsRequested();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildWarning();
    QWidget* buildForm();
    QWidget* buildButtons();
    void fillLocales();
    void openSetupGuide();
    void render();
    QCoro::Task<> add();

    std::shared_ptr<AddPlayAppFlow> m_flow;
    SheetWork* m_work = nullptr;
    QList<addplayapp::CatalogueLocale> m_catalogue;
    QString m_primaryLocale = QStringLiteral("en-US");
    QWidget* m_warning = nullptr;
    QLineEdit* m_packageField = nullptr;
    ErrorLine* m_packageHint = nullptr;
    ErrorLine* m_displayNameHint = nullptr;
    QLineEdit* m_displayNameField = nullptr;
    QComboBox* m_localePicker = nullptr;
    ErrorLine* m_errorLabel = nullptr;
    QPushButton* m_addButton = nullptr;
    QPointer<PlaySetupGuideView> m_setupGuide;
};
