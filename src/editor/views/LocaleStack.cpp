#include "editor/views/LocaleStack.h"

#include "editor/views/ListingEditorController.h"
#include "model/RecordListModel.h"
#include "model/records/Localization.h"

#include <QVBoxLayout>

LocaleStack::LocaleStack(ListingEditorController& controller, LocaleCardFactory cards, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_cards(std::move(cards))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("localeStack"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    RecordListModel& model = controller.visibleModel();
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { insertRows(first, last); });
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { removeRows(first, last); });
    connect(&model, &QAbstractItemModel::layoutChanged, this, &LocaleStack::reorder);
    connect(&model, &QAbstractItemModel::modelReset, this, &LocaleStack::reorder);
    if (model.rowCount() > 0)
        insertRows(0, model.rowCount() - 1);
}

QWidget* LocaleStack::cardFor(const QString& code) const
{
    for (const Row& row : m_rows) {
        if (row.localization->locale() == code)
            return row.card;
    }
    return nullptr;
}

int LocaleStack::cardCount() const
{
    return int(m_rows.size());
}

void LocaleStack::insertRows(int first, int last)
{
    const RecordListModel& model = m_controller.visibleModel();
    for (int row = first; row <= last; ++row) {
        Localization* localization = model.at<Localization>(row);
        QWidget* card = m_cards(*localization, m_controller, this);
        m_rows.insert(row, Row{localization, card});
        m_column->insertWidget(row, card);
    }
}

void LocaleStack::removeRows(int first, int last)
{
    for (int row = last; row >= first; --row)
        delete m_rows.takeAt(row).card;
}

void LocaleStack::reorder()
{
    // The cards stay; only their places follow the model's new order.
    const RecordListModel& model = m_controller.visibleModel();
    QHash<const Localization*, QWidget*> cards;
    for (const Row& row : std::as_const(m_rows)) {
        cards.insert(row.localization, row.card);
        m_column->removeWidget(row.card);
    }
    m_rows.clear();
    for (int i = 0; i < model.rowCount(); ++i) {
        Localization* localization = model.at<Localization>(i);
        QWidget* card = cards.take(localization);
        if (!card)
            card = m_cards(*localization, m_controller, this);
        m_rows.append(Row{localization, card});
        m_column->addWidget(card);
    }
    qDeleteAll(cards);
}
