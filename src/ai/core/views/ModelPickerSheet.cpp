/*
 * Builds the dialog that lists models, filters them as the user types and reports one choice.
 * Store signals and the search field lead to two redraw methods: renderRows refills the list, and
 * renderState sets the error row, the loading row and the Refresh button. The first show takes a
 * ticket from the store and starts a load under it, and closing or destroying the sheet gives that
 * ticket up. The store is held by reference and must outlive the sheet, whose destructor still
 * calls it.
 */
#include "ai/core/views/ModelPickerSheet.h"

#include "ai/core/ModelPickerRows.h"
#include "ai/core/views/ModelPickerListModel.h"
#include "ai/core/views/ModelRowDelegate.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/Tint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

// Members are initialised in the order of their declaration, so m_errorRow has to stay declared
// before m_errorLabel, which takes it as its parent.
ModelPickerSheet::ModelPickerSheet(const QString& selection, OpenRouterModelStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_searchField(new QLineEdit(this))
    , m_errorRow(new QWidget(this))
    , m_errorLabel(new ErrorLine(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Red, TextStyle::Body,
                                 m_errorRow))
    , m_loadingRow(new QWidget(this))
    , m_list(new QListView(this))
    , m_rows(new ModelPickerListModel(selection, this))
{
    setObjectName(QStringLiteral("modelPickerSheet"));
    setWindowTitle(tr("Pick an OpenRouter model"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(640, 520);

    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search by id or name\u2026"));
    m_searchField->setAccessibleName(tr("Search models"));
    m_searchField->setClearButtonEnabled(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(m_searchField);

    auto* divider = horizontalDivider(this);

    // The store's words are shown as written and can be copied.
    m_errorRow->setObjectName(QStringLiteral("errorRow"));
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(16, 16, 16, 16);
    errorLayout->addWidget(m_errorLabel);

    m_loadingRow->setObjectName(QStringLiteral("loadingRow"));
    m_loadingRow->setMinimumHeight(200);
    auto* loadingLayout = new QVBoxLayout(m_loadingRow);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new BusySpinner(m_loadingRow), 0, Qt::AlignHCenter);
    auto* loadingLabel = new QLabel(tr("Loading models\u2026"), m_loadingRow);
    loadingLabel->setFont(textstyle::font(TextStyle::Caption));
    tint::text(loadingLabel, ColorRole::Secondary);
    loadingLayout->addWidget(loadingLabel, 0, Qt::AlignHCenter);
    loadingLayout->addStretch();

    m_list->setObjectName(QStringLiteral("modelList"));
    m_list->setAccessibleName(tr("Models"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new ModelRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use that size for the rest; this holds because the
    // delegate's sizeHint does not depend on the row.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    // The current choice is shown by the delegate's check mark through SelectedRole, not by the
    // view's own selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setContentsMargins(0, 4, 0, 4);
    // The rows sit on the sheet's own background, as the header above them does.
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Window));
    m_list->setPalette(listPalette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildHeader creates m_refreshButton, so it has to run before the first renderState below,
    // which uses that pointer.
    layout->addWidget(buildHeader());
    layout->addLayout(searchRow);
    layout->addSpacing(10);
    layout->addWidget(divider);
    layout->addWidget(m_errorRow);
    layout->addWidget(m_loadingRow);
    // The list alone has a stretch factor, so it takes the height that is free when the error and
    // loading rows are hidden.
    layout->addWidget(m_list, 1);

    connect(m_searchField, &QLineEdit::textChanged, this, &ModelPickerSheet::renderRows);
    connect(m_list, &QListView::clicked, this, &ModelPickerSheet::choose);
    // Activation covers the keyboard. Where the platform activates items on a single click, one
    // click sends both signals, and m_chosen lets only the first through.
    connect(m_list, &QListView::activated, this, &ModelPickerSheet::choose);
    // New models change the rows and also whether the loading row is due, since that depends on
    // the catalogue being empty.
    connect(&m_store, &OpenRouterModelStore::modelsChanged, this, [this] {
        renderRows();
        renderState();
    });
    connect(&m_store, &OpenRouterModelStore::isLoadingChanged, this, &ModelPickerSheet::renderState);
    connect(&m_store, &OpenRouterModelStore::errorChanged, this, &ModelPickerSheet::renderState);
    // The store may already hold models, an error or a running load, and no signal would announce
    // a state that was there before the connections.
    renderRows();
    renderState();
}

ModelPickerSheet::~ModelPickerSheet()
{
    // Covers a sheet deleted without being closed. It also runs after done() has given up the same
    // ticket, and with ticket 0 if the sheet was never shown, so abandon has to accept both.
    m_store.abandon(m_ticket);
}

QWidget* ModelPickerSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* title = new QLabel(tr("Pick an OpenRouter model"), header);
    QFont titleFont = textstyle::font(TextStyle::Title2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* subtitle = new QLabel(tr("Live list from your OpenRouter account."), header);
    subtitle->setFont(textstyle::font(TextStyle::Caption));
    tint::text(subtitle, ColorRole::Secondary);

    m_refreshButton = new QPushButton(tr("Refresh"), header);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    auto* closeButton = new QPushButton(tr("Close"), header);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Refresh is the store's own task, not the sheet's: it finishes even when the sheet has closed.
    connect(m_refreshButton, &QPushButton::clicked, &m_store, [store = &m_store] { store->load(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(titles);
    layout->addStretch();
    layout->addWidget(m_refreshButton);
    layout->addWidget(closeButton);
    return header;
}

void ModelPickerSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events, for instance when it is hidden and shown again; a
    // ticket other than 0 means the load was already requested.
    if (m_ticket != 0)
        return;
    // The ticket is stored before the load is requested, so done() and the destructor can abandon
    // that load from its start.
    m_ticket = m_store.newTicket();
    m_store.loadIfNeeded(m_ticket);
}

void ModelPickerSheet::done(int result)
{
    // The load the sheet started is of no use once it closes; the store goes back to where it was.
    m_store.abandon(m_ticket);
    // accept() and reject() both end in done(), so a choice, Close and Escape all pass here. The
    // ticket is given up before the base class sends its finished signals, so their receivers find
    // the load already abandoned.
    QDialog::done(result);
}

void ModelPickerSheet::renderRows()
{
    // Filters the full catalogue afresh each time, so deleting search text brings rows back.
    // setRows ignores an equal result, which makes repeated calls cheap for the view.
    m_rows->setRows(modelpicker::filteredModels(m_store.models(), m_searchField->text()));
}

void ModelPickerSheet::renderState()
{
    m_refreshButton->setEnabled(!m_store.isLoading());
    m_errorRow->setVisible(m_store.error().has_value());
    m_errorLabel->setText(m_store.error().value_or(QString()));
    // Only a load with nothing to show gets the spinner. With 0 models and a running load the row
    // appears; with 40 models a refresh leaves the list as it is and just disables the button.
    m_loadingRow->setVisible(m_store.models().isEmpty() && m_store.isLoading());
}

void ModelPickerSheet::choose(const QModelIndex& index)
{
    if (m_chosen || !index.isValid())
        return;
    // Set before the signal goes out, so a second click or activation that arrives while receivers
    // run or the sheet closes cannot report another model.
    m_chosen = true;
    // Receivers get the id while the sheet is still open; it closes only after they return.
    emit modelChosen(index.data(ModelPickerListModel::IdRole).toString());
    accept();
}
