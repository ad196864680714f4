#pragma once

#include "keywords/views/KeywordPainters.h"
#include "platform/http/RemoteIconCache.h"

#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

class QTableView;

// The painted cells of the keywords table: tier pill, country with its locale chips, the popularity and
// difficulty rings, the rank with its trend arrow and sparkline, and the top apps' icons. One delegate serves
// those six columns; it draws each row's precomputed values and keeps no widget per cell. Each painted part has
// its own tooltip; elsewhere in a cell the model's tooltip shows.
//
// Top-app icons come from RemoteImages (one download per address, web addresses only); while one loads, its
// place shows the grey placeholder, and the cells of the column repaint when it arrives.
class KeywordGaugeDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordGaugeDelegate)
public:
    // `table` shows the delegate's cells; it is told to repaint when an icon arrives.
    explicit KeywordGaugeDelegate(QTableView* table);
    ~KeywordGaugeDelegate() override;

    // The height a row needs for the rings and the rank's two lines.
    static int rowHeight(const QFont& font);
    // The least width that shows the whole content of the country column (the code, four flags and a count)
    // and of the top apps column (four icons).
    static int countryMinimumWidth(const QFont& font);
    static int topAppsMinimumWidth();

    // One painted part of a cell and its tooltip, in the coordinates of the option's rect.
    struct Part {
        QRectF rect;
        QString toolTip;
    };
    QList<Part> parts(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The icon shown for an address, once loaded (null while loading, after a failure, for a non-web address).
    QPixmap iconFor(const QString& address) const { return m_icons.loaded(address); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const keywordpaint::Fonts& fonts(const QFont& body) const;
    QPixmap icon(const std::optional<QString>& address) const;
    void iconArrived();

    QPointer<QTableView> m_table;
    mutable std::unique_ptr<keywordpaint::Fonts> m_fonts;
    mutable QFont m_fontsFor;
    mutable RemoteIconCache m_icons;  // cut to the rounded square
};
