#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QFileDialog;
class QMessageBox;
class QWidget;

// The questions the keywords screen asks before it deletes keywords or writes over their notes. Each is a prompt
// presented over the window of `parent` (see SheetPresenter); the callbacks run for the named answers only.
// Where a CSV export goes is asked in the desktop's save chooser (see desktopchooser::open).
class KeywordConfirmations {
    Q_DECLARE_TR_FUNCTIONS(KeywordConfirmations)
public:
    // "Delete 3 keywords?" with a destructive "Delete 3" and "Cancel".
    static QMessageBox* confirmBulkDelete(qsizetype count, std::function<void()> onDelete, QWidget* parent);
    // "Delete <term>?" (the term as stored, unquoted) with a destructive "Delete" and "Cancel".
    static QMessageBox* confirmDeleteKeyword(const QString& term, std::function<void()> onDelete, QWidget* parent);
    // "Overwrite existing notes?": "Only fill empty notes" calls `translate(false)`, "Overwrite all"
    // `translate(true)`, "Cancel" nothing.
    static QMessageBox* askTranslateOverwrite(std::function<void(bool overwrite)> translate, QWidget* parent);
    // A save chooser for a CSV file in the documents folder, `suggestedName` filled in, window-modal over the window
    // of `parent`; shown at once, deleted once closed. `onChosen` gets the path picked, never once `parent` is gone.
    static QFileDialog* chooseCSVFile(const QString& suggestedName, std::function<void(const QString& path)> onChosen,
                                      QWidget* parent);
};
