#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class Banner;
class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;
class WorkStop;
class WrapAnywhereLabel;

// What a sheet runs behind its primary button ends with the sheet. Cancel, Escape, the window's close button and the
// sheet's going (its window closing, its app removed) all stop the run (platform/system/WorkStop.h), which ends as a
// quit ends work: nothing it had not saved is saved, an edit open at a store is deleted, nothing more is sent. The
// sheet closes at once.
//
// A run that has sent a change that cannot be taken back (a create, an update or a delete at App Store Connect, a
// commit at Google Play) keeps its sheet instead, so that the sheet does not pretend nothing happened: while the run
// finishes, its cancel button reads "Stopping…" and the notice names what it waits for; once the run has ended, the
// notice says plainly what was done and the button reads "Close", or the sheet closes when the run left nothing.
// Escape or the close button while it waits mean the person will not wait: the run gives up the answer (its change
// counts as one whose answer never came, which the run records for a later pull to settle) and the sheet closes. A
// program that is ending lets every sheet go: nobody is left to read it.
//
// The sheet makes one, a child of it, with its cancel button; starts each run with `begin()` and reports its end
// with `end()`; asks `mayClose()` first thing in its reject(), where Cancel, Escape and the close button all arrive;
// and says where its notice goes (`placeNotice`).
class SheetWork : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SheetWork)
public:
    SheetWork(QDialog& sheet, QPushButton* cancelButton);
    // Stops the run under way, unless the sheet was accepted (its run goes on as the sheet's answer).
    ~SheetWork() override;

    // The sheet's, when it has one.
    static SheetWork* of(const QWidget* sheet);

    // A new run and the stop to hand to its work. A run begun before and not ended is left to go on unwatched.
    std::shared_ptr<WorkStop> begin();
    // The run begun last has ended. For a run that was stopped after sending a change, `done` says what of it cannot
    // be taken back (empty: nothing was done after all, and the sheet closes); otherwise it is not used.
    void end(const QString& done = {});
    // Once a stopped run has said what was done, says it anew as it has since become known (a pull found what the
    // store made of a change whose answer never came); nothing before, or for an empty text.
    void restate(const QString& done);

    bool isRunning() const { return m_stop != nullptr; }
    // Cancel came while the run had sent a change: the sheet stays, and takes no other input, until it is closed.
    bool isStopped() const { return m_state != State::working; }
    // The stop of the run under way; null while none is.
    const std::shared_ptr<WorkStop>& stop() const { return m_stop; }

    // From the sheet's reject(): stops the run under way, and says whether the sheet may close now.
    bool mayClose();
    // The program ends: the sheet closes without waiting or saying anything.
    void letGo();

    // What the sheet says about its stopped run: what it waits for, then what was done; empty while nothing.
    QString noticeText() const;
    // The banner that shows it goes into `layout` at `index` the first time there is something to say: made earlier
    // and hidden, a wrapping text would still make the layout ask for height by width, and the sheet would keep
    // the height of its longest message.
    void placeNotice(QBoxLayout* layout, int index);

signals:
    void changed();

private:
    enum class State { working, stopping, said };

    void render();

    QDialog& m_sheet;
    QPointer<QPushButton> m_cancel;
    QString m_cancelText;
    QPointer<QBoxLayout> m_noticeLayout;
    int m_noticeIndex = -1;
    Banner* m_notice = nullptr;
    WrapAnywhereLabel* m_noticeText = nullptr;
    std::shared_ptr<WorkStop> m_stop;
    State m_state = State::working;
    QString m_said;
    bool m_accepted = false;
    bool m_letGo = false;
};
