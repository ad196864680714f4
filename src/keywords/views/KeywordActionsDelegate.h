#pragma once

#include "keywords/views/RowControl.h"

#include <QStyledItemDelegate>

#include <functional>

// The row's actions, painted as three borderless icon buttons: inspect, scan now (off while a scan runs) and
// remove. A click on a button calls its action with the row's index; each button has its own tooltip and, for
// assistive tools, a name that says which keyword it acts on.
class KeywordActionsDelegate : public QStyledItemDelegate, public RowControlDelegate {
public:
    enum class Button { inspect, scan, remove };
    struct Actions {
        std::function<void(const QModelIndex&)> onInspect;
        std::function<void(const QModelIndex&)> onScan;
        std::function<void(const QModelIndex&)> onRemove;
        std::function<bool()> isScanning;
    };

    KeywordActionsDelegate(Actions actions, QObject* parent);

    // Where a button is drawn in a cell.
    static QRect buttonRect(const QRect& cell, Button button);

    QList<RowControl> rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    Actions m_actions;
};
