#pragma once

#include "locales/AddLocaleState.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

class AppRecord;
class ErrorLine;
class LocaleCreationDriver;
class LocalePickingPage;
class LocaleReviewPage;
class ModelContext;
class QLabel;
class QPushButton;
class QStackedWidget;
class SheetWork;
class SyncHolder;

// The sheet that adds locales to one app, in two steps: picking codes (by search, market pack or one by one)
// with the translation options, then reviewing the drafts the creation service prepared before they are
// created. Both stores use this one sheet; `addlocale::Profile` holds what differs, and the subclasses below
// only choose it. Presented with SheetPresenter.
//
// The sheet reads the creation service's phase when its holder announces a change, never step by step: a run
// that went on meanwhile (the App Store's creation of empty locales right after their drafts) is seen only as
// where it has got to. Closing the sheet (Cancel, Escape, the window's close) aborts a translation under way, whose
// drafts nobody would review, and stops a creation as a quit would (ui/content/SheetWork.h): nothing more is sent
// and a Google Play edit not committed yet is deleted. A creation that had already made something at the store
// keeps the sheet until it has recorded it, and the sheet then says what was made; the sheet's own tasks hold it by
// QPointer. While a run is under way the review's cards can be neither edited nor dropped, since the run has taken
// the drafts as they were and its answer replaces them. Create counts and sends only the ready drafts.
class LocaleSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleSheet)
public:
    ~LocaleSheet() override;

    const addlocale::State& state() const { return m_state; }
    const addlocale::Profile& profile() const { return m_profile; }
    // The confirmation "Discard your edits?" while it is shown.
    QMessageBox* discardConfirmation() const { return m_confirmation; }

public slots:
    void reject() override;

protected:
    LocaleSheet(addlocale::Store store, AppRecord& app, ModelContext& context, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void setUp();
    void onHolderChanged();
    void render();
    void renderStatus();
    void goBack();
    void discard();
    QString effectiveModel() const;
    QStringList existing() const;
    bool busy() const;

    QCoro::Task<> runPrimaryAction();
    QCoro::Task<> retryFailed();
    QCoro::Task<> syncNow();
    QCoro::Task<> started(QCoro::Task<> run);
    // The run begun with `m_work` has ended; `created`: the codes a creation in it sent.
    void ended(const QStringList& created);

    addlocale::Profile m_profile;
    AppRecord& m_app;
    ModelContext& m_context;
    std::unique_ptr<LocaleCreationDriver> m_driver;
    SyncHolder* m_syncHolder = nullptr;  // App Store only
    addlocale::State m_state;
    bool m_setUp = false;
    bool m_closed = false;
    QStringList m_stoppedSent;  // what the run Cancel stopped had sent, for its notice to follow the checks

    QLabel* m_title = nullptr;
    QLabel* m_stepChip = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_alreadyAdded = nullptr;
    QLabel* m_alreadyAddedText = nullptr;
    QStackedWidget* m_steps = nullptr;
    LocalePickingPage* m_picking = nullptr;
    LocaleReviewPage* m_review = nullptr;
    // Footer.
    QWidget* m_progressRow = nullptr;
    QLabel* m_progressText = nullptr;
    QWidget* m_messageRow = nullptr;
    ErrorLine* m_message = nullptr;
    QPushButton* m_syncNow = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_primary = nullptr;
    SheetWork* m_work = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

// The App Store's add-locale sheet.
class AddLocaleSheet : public LocaleSheet {
    Q_OBJECT
    Q_DISABLE_COPY(AddLocaleSheet)
public:
    AddLocaleSheet(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);
};

// The Google Play twin: the Google Play catalogue and listing texts, all listings created in one edit.
class AddPlayLocaleSheet : public LocaleSheet {
    Q_OBJECT
    Q_DISABLE_COPY(AddPlayLocaleSheet)
public:
    AddPlayLocaleSheet(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);
};
