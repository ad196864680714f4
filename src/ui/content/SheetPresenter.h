#pragma once

#include <QList>
#include <QObject>
#include <QDialog>
#include <QPointer>

class QDialog;
class QPushButton;
class QWidget;

// Presents a window's sheets: window-modal dialogs opened with open(), never exec(), so no nested event loop
// exists. One sheet shows at a time; a sheet asked for while another is shown waits in line and opens when
// the one before it has closed. A presented sheet belongs to the window and is deleted once it has closed.
class SheetPresenter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SheetPresenter)
public:
    explicit SheetPresenter(QWidget* window);

    // Takes `sheet` over; opens it now or after the sheets before it.
    void present(QDialog* sheet);

    QDialog* current() const { return m_current; }
    qsizetype waiting() const;

    // Buttons of a sheet are not default (Enter does not press them) unless marked with this before the
    // sheet is presented.
    static void markDefault(QPushButton* button);

signals:
    void sheetOpened(QDialog* sheet);
    void sheetClosed();

private:
    void openNext();
    void onFinished();
    void onDestroyed();
    void moveOn();

    QWidget* m_window;
    QPointer<QDialog> m_current;
    QList<QPointer<QDialog>> m_queue;
};
