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
// so no nested event loop exists. One shows at a time per window; one asked for while another is shown waits in
// line and opens when the one before it has closed. A presented sheet is deleted once it has closed. A prompt's
// texts, as they stand when it is presented, wrap inside the prompt, within words too long for a line as well: a
// name from the user or a store is shown whole, never cut, however long.
class SheetPresenter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SheetPresenter)
public:
    explicit SheetPresenter(QWidget* window);

    // The presenter of the window `widget` is in, made the first time that window presents; it lives as long as the
    // window. A view reaches it this way, with no presenter handed down to it.
    static SheetPresenter& of(QWidget* widget);

    // Takes `sheet` over; opens it now or after the sheets before it. A sheet built with a parent in this window
    // keeps that parent (and goes with it); any other becomes the window's. `where`, the place that presents, is
    // recorded on the sheet.
    void present(QDialog* sheet, std::source_location where = std::source_location::current());

    QDialog* current() const { return m_current; }
    qsizetype waiting() const;

    // Where in the sources `dialog` was presented ("src/app/MainWindow.cpp:166"); empty for a dialog that no
    // presenter opened.
    static QString presentedFrom(const QWidget* dialog);

    // Buttons of a sheet are not default (Return in a field does not press them) unless marked with this, before
    // the sheet is presented or while it shows. A prompt (a message box) opens with the focus on its marked button.
    static void markDefault(QPushButton* button);

signals:
    void sheetOpened(QDialog* sheet);
    void sheetClosed();

private:
    void openNext();
    void onFinished(QDialog* closed);
    void onDestroyed();
    void moveOn();
    void onFocusChanged(QWidget* now);

    QWidget* m_window;
    QPointer<QDialog> m_current;
    QList<QPointer<QDialog>> m_queue;
};
