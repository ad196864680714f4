#pragma once

#include "ai/core/OpenRouterModelStore.h"

#include <QDialog>
#include <QString>

class BusySpinner;
class ErrorLine;
class QLineEdit;
class QListView;
class QPushButton;
class ModelPickerListModel;

// The searchable list of the user's OpenRouter models (presented with SheetPresenter). Shows the store's
// catalogue, or four well-known models while the catalogue is empty, filtered by the search field. Choosing a
// row emits modelChosen with its id and closes the sheet; Close and Escape close it without a choice.
//
// Showing the sheet asks the store for the list when it is empty or a day old; a load started that way belongs
// to the sheet and is abandoned when the sheet closes, leaving the store as it was. Refresh always fetches and
// is not tied to the sheet. The sheet writes nothing but its signal.
class ModelPickerSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(ModelPickerSheet)
public:
    ModelPickerSheet(const QString& selection, OpenRouterModelStore& store, QWidget* parent = nullptr);
    ~ModelPickerSheet() override;

    void done(int result) override;

signals:
    void modelChosen(const QString& id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void renderRows();
    void renderState();
    void choose(const QModelIndex& index);

    OpenRouterModelStore& m_store;
    OpenRouterModelStore::Ticket m_ticket = 0;
    bool m_chosen = false;
    QPushButton* m_refreshButton = nullptr;
    QLineEdit* m_searchField;
    QWidget* m_errorRow;
    ErrorLine* m_errorLabel;
    QWidget* m_loadingRow;
    QListView* m_list;
    ModelPickerListModel* m_rows;
};
