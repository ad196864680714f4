#include "ui/content/SheetPresenter.h"

#include <QDialog>
#include <QPushButton>

namespace {

const char* const kDefaultProperty = "quorvixDefaultButton";

// Dialogs and button boxes make buttons default on their own when shown (the first accept button, any
// button with focus); a sheet's buttons are default only where it says so.
void settleDefaults(QDialog* sheet)
{
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
        const bool wanted = button->property(kDefaultProperty).toBool();
        button->setAutoDefault(false);
        button->setDefault(wanted);
    }
}

} // namespace

SheetPresenter::SheetPresenter(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void SheetPresenter::present(QDialog* sheet)
{
    sheet->setParent(m_window, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->hide();
    m_queue.append(sheet);
    if (!m_current)
        openNext();
}

qsizetype SheetPresenter::waiting() const
{
    qsizetype count = 0;
    for (const auto& sheet : m_queue)
        count += sheet ? 1 : 0;
    return count;
}

void SheetPresenter::markDefault(QPushButton* button)
{
    button->setProperty(kDefaultProperty, true);
    button->setDefault(true);
}

void SheetPresenter::openNext()
{
    if (m_current)
        return;  // a sheet presented since this turn was queued is already up
    while (!m_queue.isEmpty() && !m_current)
        m_current = m_queue.takeFirst();
    if (!m_current)
        return;
    QDialog* sheet = m_current;
    connect(sheet, &QDialog::finished, this, &SheetPresenter::onFinished);
    // A sheet deleted while shown (by its owner) frees the line as well.
    connect(sheet, &QObject::destroyed, this, &SheetPresenter::onDestroyed);
    sheet->open();
    settleDefaults(sheet);
    emit sheetOpened(sheet);
}

void SheetPresenter::onFinished()
{
    QDialog* closed = m_current;
    disconnect(closed, nullptr, this, nullptr);
    closed->deleteLater();
    moveOn();
}

void SheetPresenter::onDestroyed()
{
    // Half-destroyed by now: not touched, only let go.
    moveOn();
}

void SheetPresenter::moveOn()
{
    m_current = nullptr;
    emit sheetClosed();
    // The next sheet opens on a later turn, once the closed one has left the screen.
    QMetaObject::invokeMethod(this, &SheetPresenter::openNext, Qt::QueuedConnection);
}
