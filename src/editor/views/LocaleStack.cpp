#include "editor/views/LocaleStack.h"

#include "editor/views/ListingEditorController.h"
#include "model/RecordListModel.h"
#include "model/records/Localization.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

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
    connect(&controller, &ListingEditorController::expansionChanged, this, &LocaleStack::applyExpansion);
    if (model.rowCount() > 0)
        insertRows(0, model.rowCount() - 1);
}

void LocaleStack::setViewport(QScrollArea* area)
{
    m_area = area;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LocaleStack::applyExpansion);
    area->viewport()->installEventFilter(this);
    applyExpansion();
}

bool LocaleStack::eventFilter(QObject* watched, QEvent* event)
{
    if (m_area && watched == m_area->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &LocaleStack::applyExpansion);
    return QWidget::eventFilter(watched, event);
}

QWidget* LocaleStack::cardFor(const QString& code) const
{
    for (const Row& row : m_rows) {
        if (row.localization->locale() == code)
            return row.card.widget;
    }
    return nullptr;
}

int LocaleStack::cardCount() const
{
    return int(m_rows.size());
}

int LocaleStack::openCardCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.open; }));
}

LocaleStack::Row LocaleStack::makeRow(Localization* localization)
{
    return Row{localization, m_cards(*localization, m_controller, this)};
}

void LocaleStack::insertRows(int first, int last)
{
    const RecordListModel& model = m_controller.visibleModel();
    for (int row = first; row <= last; ++row) {
        m_rows.insert(row, makeRow(model.at<Localization>(row)));
        m_column->insertWidget(row, m_rows[row].card.widget);
    }
    applyExpansion();
}

void LocaleStack::removeRows(int first, int last)
{
    for (int row = last; row >= first; --row)
        delete m_rows.takeAt(row).card.widget;
}

void LocaleStack::reorder()
{
    // The cards stay; only their places follow the model's new order.
    const RecordListModel& model = m_controller.visibleModel();
    QHash<const Localization*, Row> rows;
    for (const Row& row : std::as_const(m_rows)) {
        rows.insert(row.localization, row);
        m_column->removeWidget(row.card.widget);
    }
    m_rows.clear();
    for (int i = 0; i < model.rowCount(); ++i) {
        Localization* localization = model.at<Localization>(i);
        const auto kept = rows.constFind(localization);
        m_rows.append(kept != rows.cend() ? *kept : makeRow(localization));
        rows.remove(localization);
        m_column->addWidget(m_rows.last().card.widget);
    }
    for (const Row& gone : std::as_const(rows))
        delete gone.card.widget;
    applyExpansion();
}

void LocaleStack::applyExpansion()
{
    // Where the cards will be, walked from the top with the heights they will have, since the layout moves them
    // only later; an open card within a screen of what is visible shows its body.
    // A stack not on screen yet opens nothing: its viewport's first showing does.
    std::optional<QRect> reach;
    if (m_area) {
        const QWidget* viewport = m_area->viewport();
        reach = m_area->isVisible() ? QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()) : QRect();
        if (!reach->isNull())
            reach->setBottom(reach->bottom() + viewport->height());
    }
    int y = 0;
    for (Row& row : m_rows) {
        const bool wanted = m_controller.isExpanded(*row.localization);
        int height = row.card.widget->sizeHint().height();
        const bool near = !reach || (!reach->isNull() && y <= reach->bottom() && y + height >= reach->top());
        if (row.open != wanted && (!wanted || near)) {
            row.card.setExpanded(wanted);
            row.open = wanted;
            height = row.card.widget->sizeHint().height();  // the cards below sit under its new height
        }
        y += height + m_column->spacing();
    }
}
