#include "editor/views/LocaleStack.h"

#include "editor/views/ListingEditorController.h"
#include "model/RecordListModel.h"
#include "model/records/Localization.h"

#include <QEvent>
#include <QScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSpacerItem>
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
    // The range follows the cards' heights only after the column has placed them.
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LocaleStack::restoreAnchor);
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
    return Row{localization, m_cards(*localization, m_controller, this), false,
               new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), std::nullopt};
}

void LocaleStack::insertRows(int first, int last)
{
    const RecordListModel& model = m_controller.visibleModel();
    for (int row = first; row <= last; ++row) {
        m_rows.insert(row, makeRow(model.at<Localization>(row)));
        // Each row is two items of the column: its card, then the space it reserves.
        m_column->insertWidget(2 * row, m_rows[row].card.widget);
        m_column->insertItem(2 * row + 1, m_rows[row].reserve);
    }
    applyExpansion();
}

void LocaleStack::removeRows(int first, int last)
{
    for (int row = last; row >= first; --row) {
        const Row gone = m_rows.takeAt(row);
        m_column->removeItem(gone.reserve);
        delete gone.reserve;
        delete gone.card.widget;
    }
}

void LocaleStack::reorder()
{
    // The cards stay; only their places follow the model's new order.
    const RecordListModel& model = m_controller.visibleModel();
    QHash<const Localization*, Row> rows;
    for (const Row& row : std::as_const(m_rows))
        rows.insert(row.localization, row);
    m_rows.clear();
    for (int i = 0; i < model.rowCount(); ++i) {
        Localization* localization = model.at<Localization>(i);
        const auto kept = rows.constFind(localization);
        m_rows.append(kept != rows.cend() ? *kept : makeRow(localization));
        rows.remove(localization);
    }
    relayColumn();
    for (const Row& gone : std::as_const(rows)) {
        delete gone.reserve;
        delete gone.card.widget;
    }
    applyExpansion();
}

void LocaleStack::relayColumn()
{
    // The reserves belong to their rows; only the column's wrappers of the cards are its own.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (item->widget())
            delete item;
    }
    for (const Row& row : std::as_const(m_rows)) {
        m_column->addWidget(row.card.widget);
        m_column->addItem(row.reserve);
    }
}

bool LocaleStack::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The column has just placed the cards anew (a card opened, a text wrapped at its real width).
    if (event->type() == QEvent::LayoutRequest)
        restoreAnchor();
    return handled;
}

void LocaleStack::captureAnchor()
{
    m_anchor = {};
    if (!m_area || !m_area->isVisible())
        return;
    // At the top of the list the top stays in view, whatever grows below it.
    const QScrollBar* bar = m_area->verticalScrollBar();
    if (bar->value() == 0)
        return;
    m_anchor.atEnd = bar->value() == bar->maximum();
    const int top = mapFrom(m_area->viewport(), QPoint(0, 0)).y();
    for (const Row& row : std::as_const(m_rows)) {
        // A row reaches down to the end of the space it reserves.
        const QRect card = row.card.widget->geometry();
        if (card.bottom() + 1 + row.reserve->geometry().height() > top) {
            m_anchor.card = row.card.widget;
            m_anchor.offset = card.top() - top;
            return;
        }
    }
}

void LocaleStack::restoreAnchor()
{
    if (!m_area || !m_area->isVisible())
        return;
    QScrollBar* bar = m_area->verticalScrollBar();
    if (m_anchor.atEnd) {
        bar->setValue(bar->maximum());
        return;
    }
    if (!m_anchor.card)
        return;
    const int top = mapFrom(m_area->viewport(), QPoint(0, 0)).y();
    const int moved = m_anchor.card->geometry().top() - top - m_anchor.offset;
    if (moved != 0)
        bar->setValue(bar->value() + moved);
}

void LocaleStack::applyExpansion()
{
    if (m_applying)
        return;
    m_applying = true;
    captureAnchor();
    // Opening a card can bring the next into reach, and putting the view back can bring others: a few rounds
    // settle any list.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (int pass = 0; pass < 8 && expandOnce(); ++pass)
            changed = true;
        if (!changed || !m_area || !m_area->isVisible())
            break;
        // The cards' new heights reach the scroll range only through the layouts' queued requests: settled
        // here, so that what is in view is put back before anything is painted.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int before = m_area->verticalScrollBar()->value();
        restoreAnchor();
        if (m_area->verticalScrollBar()->value() == before)
            break;
    }
    m_applying = false;
}

bool LocaleStack::expandOnce()
{
    // Where the cards will be, walked from the top with the heights they will have, since the layout moves them
    // only later; an open card within a screen of what is visible, above or below, shows its body.
    // A stack not on screen yet opens nothing: its viewport's first showing does.
    std::optional<QRect> reach;
    if (m_area) {
        const QWidget* viewport = m_area->viewport();
        reach = m_area->isVisible() ? QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()) : QRect();
        if (!reach->isNull())
            reach->adjust(0, -viewport->height(), 0, viewport->height());
    }
    // An open card not shown open yet stands as tall as the open cards measured so far, on average.
    qint64 measured = 0;
    int count = 0;
    for (const Row& row : std::as_const(m_rows)) {
        if (row.openHeight) {
            measured += *row.openHeight;
            ++count;
        }
    }
    const int estimate = count > 0 ? int(measured / count) : 0;

    bool changed = false;
    int y = 0;
    for (Row& row : m_rows) {
        const bool wanted = m_controller.isExpanded(*row.localization);
        int height = row.card.widget->sizeHint().height();
        const int reserved = row.reserve->sizeHint().height();
        const bool near = !reach || (!reach->isNull() && y <= reach->bottom() && y + height + reserved >= reach->top());
        if (row.open != wanted && (!wanted || near)) {
            row.card.setExpanded(wanted);
            row.open = wanted;
            height = row.card.widget->sizeHint().height();  // the cards below sit under its new height
            changed = true;
        }
        if (row.open)
            row.openHeight = height;
        const int reserve = wanted && !row.open ? std::max(0, estimate - height) : 0;
        if (reserve != reserved) {
            row.reserve->changeSize(0, reserve, QSizePolicy::Fixed, QSizePolicy::Fixed);
            m_column->invalidate();
            changed = true;
        }
        y += height + reserve + m_column->spacing();
    }
    return changed;
}
