#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AppRecord;
class ClampedLabel;
class ElidedLabel;
class ErrorLine;
class LocaleRemoval;
class Localization;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SheetWork;

// The sheet that removes one App Store locale for good (presented with SheetPresenter). It shows what will
// be lost, warns of unpushed edits, and enables "Delete <code>" only once the code is typed; the removal itself
// (LocaleRemoval) does the deleting. Cancel, Escape and the window's close stop a run (ui/content/SheetWork.h):
// nothing is deleted once it is stopped, but a delete already sent cannot be taken back, so the sheet waits for its
// answer and then says what App Store Connect had deleted. The delete button is never a default button and Return
// in the confirmation field does nothing.
class LocaleRemovalSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleRemovalSheet)
public:
    // A removal with a client of its own on the shared network and the stored App Store Connect credentials;
    // `onCompleted` is called once the locale is gone, whether or not the sheet is still open.
    LocaleRemovalSheet(AppRecord& app, Localization& localization, std::function<void()> onCompleted,
                       QWidget* parent = nullptr);
    LocaleRemovalSheet(std::shared_ptr<LocaleRemoval> removal, QWidget* parent = nullptr);
    ~LocaleRemovalSheet() override;

    LocaleRemoval& removal() const { return *m_removal; }

public slots:
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildPreview();
    QWidget* buildConfirmation();
    QWidget* buildFooter();
    void renderPreview();
    void render();
    void keepRoomForContent();
    QCoro::Task<> remove();
    // What a run that Cancel stopped had done at App Store Connect; empty when nothing.
    QString stoppedRemoval() const;

    std::shared_ptr<LocaleRemoval> m_removal;
    SheetWork* m_work = nullptr;
    bool m_showFullDescription = false;
    QLabel* m_detail = nullptr;
    QWidget* m_unpushedBadge = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_subtitle = nullptr;
    ElidedLabel* m_keywords = nullptr;
    ClampedLabel* m_description = nullptr;
    QWidget* m_toggleRow = nullptr;
    QPushButton* m_toggle = nullptr;
    QLabel* m_characterCount = nullptr;
    QLineEdit* m_confirmationField = nullptr;
    ErrorLine* m_errorLabel = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QWidget* m_deletingContent = nullptr;
};
