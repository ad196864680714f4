#pragma once

#include "platform/http/RemoteIconCache.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

class QListView;

// Paints a competitor row: the icon (loaded only for rows painted, through RemoteImages), the name, developer and
// terms, and the count of appearances on the right.
class CompetitorRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorRowDelegate)
public:
    explicit CompetitorRowDelegate(QListView* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The loaded icon of the address, null while it loads, after a failure or for an address that is not a web
    // address; asks for it the first time.
    QPixmap icon(const std::optional<QString>& address) const;

private:
    QListView* m_list;
    mutable RemoteIconCache m_icons;
};
