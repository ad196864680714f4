/*
 * Builds the dialogs that ask before keywords are deleted, notes are overwritten or a CSV file is
 * written, and reports the answer through a callback. The three message boxes share makeBox, and
 * each connects its answer before SheetPresenter gets the box, so no click can be missed.
 * Cancelling calls nothing, so a caller that has to know about it must watch the returned dialog.
 * The object names identify the dialogs and their buttons independently of the translated texts.
 */
#include "keywords/views/KeywordConfirmations.h"

#include "platform/text/Text.h"
#include "ui/content/DesktopChooser.h"
#include "ui/content/SheetPresenter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The title stays visible as the box's main text: window managers may leave a dialog's title bar out.
QMessageBox* makeBox(const QString& name, const QString& title, const QString& message, QWidget* parent)
{
    // Created as a child of the parent, so Qt's ownership applies and callers should not delete
    // the returned box themselves.
    auto* box = new QMessageBox(parent);
    box->setObjectName(name);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);  // a keyword's term is the user's text
    box->setText(title);
    box->setInformativeText(message);
    return box;
}

void onAnswer(QMessageBox* box, QPushButton* accept, std::function<void()> onAccept)
{
    // The box is also the connection's context, so the connection and the stored callback go away
    // with it. The buttons are compared by pointer because they are custom ones with no standard
    // button code. An empty callback is allowed here.
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [accept, onAccept = std::move(onAccept)](QAbstractButton* clicked) {
                         if (clicked == accept && onAccept)
                             onAccept();
                     });
}

} // namespace

QMessageBox* KeywordConfirmations::confirmBulkDelete(qsizetype count, std::function<void()> onDelete, QWidget* parent)
{
    QMessageBox* box = makeBox(QStringLiteral("bulkDeleteConfirmation"),
                               tr("Delete %1?").arg(text::countedNoun(count, tr("keyword"))),
                               tr("This also removes their scan history and rank trend data. This can't be undone."),
                               parent);
    // The number is repeated on the button, so the extent of the deletion can be read at the place
    // of the click.
    QPushButton* remove = box->addButton(tr("Delete %1").arg(count), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDeleteButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    // Cancel is the default, so accepting the dialog without choosing a button deletes nothing.
    SheetPresenter::markDefault(cancel);
    onAnswer(box, remove, std::move(onDelete));
    SheetPresenter::of(parent).present(box);
    return box;
}

QMessageBox* KeywordConfirmations::confirmDeleteKeyword(const QString& term, std::function<void()> onDelete,
                                                        QWidget* parent)
{
    // The term goes into the title as the user wrote it, which is why makeBox sets plain text: a
    // term such as "<b>" is shown, not interpreted.
    QMessageBox* box = makeBox(QStringLiteral("deleteKeywordConfirmation"), tr("Delete %1?").arg(term),
                               tr("This also removes scan history and rank trend data. This can't be undone."), parent);
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDeleteButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    SheetPresenter::markDefault(cancel);
    onAnswer(box, remove, std::move(onDelete));
    SheetPresenter::of(parent).present(box);
    return box;
}

QMessageBox* KeywordConfirmations::askTranslateOverwrite(std::function<void(bool overwrite)> translate, QWidget* parent)
{
    QMessageBox* box = makeBox(QStringLiteral("translateOverwriteQuestion"), tr("Overwrite existing notes?"),
                               tr("Some tracked keywords already have notes. Overwrite them with fresh translations, "
                                  "or only fill the ones that are empty?"),
                               parent);
    // Replaces the warning icon that makeBox set, since this box offers a choice between two ways
    // to go on.
    box->setIcon(QMessageBox::Question);
    QPushButton* fill = box->addButton(tr("Only fill empty notes"), QMessageBox::ActionRole);
    fill->setObjectName(QStringLiteral("fillEmptyNotesButton"));
    QPushButton* overwrite = box->addButton(tr("Overwrite all"), QMessageBox::DestructiveRole);
    overwrite->setObjectName(QStringLiteral("overwriteNotesButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelTranslateButton"));
    // Filling is the default because it leaves existing notes as they are.
    SheetPresenter::markDefault(fill);
    // onAnswer knows a single accepting button, but here two lead on. The callback gets false for
    // filling and true for overwriting, and is not called for Cancel. It is called without a
    // check, so it must be set.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [fill, overwrite, translate](QAbstractButton* b) {
        if (b == fill || b == overwrite)
            translate(b == overwrite);
    });
    SheetPresenter::of(parent).present(box);
    return box;
}

QFileDialog* KeywordConfirmations::chooseCSVFile(const QString& suggestedName,
                                                 std::function<void(const QString& path)> onChosen, QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, tr("Export keywords as CSV"));
    dialog->setObjectName(QStringLiteral("keywordsCSVDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(tr("CSV files (*.csv)"));
    // Added when the typed name has no suffix: "keywords" becomes "keywords.csv".
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    // The dialog is captured by pointer and read when the callback runs, so it must still exist
    // then. Saving picks one file, so the first entry is the path; with an empty selection
    // onChosen is not called. Writing the file is left to the caller.
    desktopchooser::open(dialog, parent, [dialog, onChosen = std::move(onChosen)] {
        const QStringList chosen = dialog->selectedFiles();
        if (!chosen.isEmpty())
            onChosen(chosen.first());
    });
    return dialog;
}
