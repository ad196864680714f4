#pragma once

#include <QList>
#include <QObject>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <source_location>

class QDialog;
class QPushButton;
class QWidget;

// Presents a window's sheets and prompts, every one the program shows, from whichever window raises it (the main
// window, Settings, a sheet asking a question over itself): window-modal dialogs opened with open(), never exec(),
// so no nested event loop exists. A presented sheet is deleted once it has closed.
//
// Nothing asked for waits unseen to show up later. A sheet asked for while nothing covers the window opens at
// once. One asked for while a sheet is up (background work ending, a shortcut that every window takes) opens as
// soon as the code that asked has returned: over whatever covers the window then, window-modal to the innermost
// sheet, or on the window itself when that sheet has closed meanwhile (a sheet that asks for the next one and then
// closes itself, as the palette does with the sheet its row opens). A prompt's texts, as they stand when it is
// presented, wrap inside the prompt, within words too long for a line as well: a name from the user or a store is
// shown whole, never cut, however long. Every sheet fits the screen of the window it opens over, frame and all, also
// once its work has made it grow (screenfit): what it holds beyond that scrolls, its buttons stay in view.
class SheetPresenter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SheetPresenter)
public:
    // What becomes of a sheet asked for while another covers the window.
    enum class WhenCovered {
        showOver,  // it opens over the innermost sheet
        // It is turned down (rejected, never shown): a sheet that acts on the window under every sheet (the palette
        // selects apps and opens the window's sheets) must not do so behind one the user is busy in.
        turnDown,
    };

    explicit SheetPresenter(QWidget* window);

    // The presenter of the window `widget` is in, made the first time that window presents; it lives as long as the
    // window. A view reaches it this way, with no presenter handed down to it.
    static SheetPresenter& of(QWidget* widget);

    // Takes `sheet` over and opens it (see above). A sheet built with a parent in this window keeps that parent and
    // goes with it, also when it shows over another sheet; any other becomes the window's. Shown over a sheet that
    // closes before it, it moves back over the window rather than closing with it. `where`, the place that
    // presents, is recorded on the sheet.
    void present(QDialog* sheet, WhenCovered whenCovered = WhenCovered::showOver,
                 std::source_location where = std::source_location::current());

    // The sheet open on the window itself (not one over it); null while none is.
    QDialog* current() const;

    // Where in the sources `dialog` was presented ("src/app/MainWindow.cpp:166"); empty for a dialog that no
    // presenter opened.
    static QString presentedFrom(const QWidget* dialog);

    // Buttons of a sheet are not default (Return in a field does not press them) unless marked with this, before
    // the sheet is presented or while it shows. A marked button is the default, drawn and told as such, only while
    // Return presses it: while it is enabled, and while the keyboard is not on a control that takes Return for
    // itself (sheetkeyboard::keepsReturnFromDefault). A prompt (a message box) opens with the focus on its marked
    // button.
    static void markDefault(QPushButton* button);

signals:
    void sheetOpened(QDialog* sheet);
    void sheetClosed();

private:
    struct Asked {
        QPointer<QDialog> sheet;
        WhenCovered whenCovered;
        std::source_location where;
    };

    void adopt(QDialog* sheet, const std::source_location& where);
    void openOnWindow(QDialog* sheet);
    void showOver(QWidget* cover, QDialog* sheet, const std::source_location& where);
    void settleAsked();
    void release(QDialog* sheet);
    void onFinished(QDialog* closed);
    void onDestroyed(QObject* gone);
    void onFocusChanged(QWidget* now);

    QWidget* m_window;
    // Opened on the window, not yet closed. Plain objects: let go of in the middle of their destruction, where they
    // are no longer dialogs.
    QList<QObject*> m_shown;
    QList<Asked> m_asked;              // asked for while the window was covered, settled on the next turn
};
