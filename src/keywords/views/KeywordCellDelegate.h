#pragma once

#include "keywords/views/RowControl.h"

#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

// The keyword cell: the heart as its decoration (a click flips the favourite flag, its tooltip names what a
// click does), the term on its first line with the blue seal when the term is already in a keyword field of its
// country, and the tags on its second: the chips that fit (at most three) filter the table, a count of the rest,
// and the edit button; the suggestion stars sit at the right end. Painted, not widgets, so a long list stays quick.
class KeywordCellDelegate : public QStyledItemDelegate, public RowControlDelegate {
    Q_DISABLE_COPY(KeywordCellDelegate)
public:
    struct Callbacks {
        std::function<void(const QModelIndex&)> onHeart;
        std::function<void(const QString&)> onTapTag;
        std::function<void(const QModelIndex&, const QRect&)> onEditTags;  // the button's rect in the viewport
        std::function<void(const QModelIndex&)> onSuggest;
    };

    // Where the cell's parts go.
    struct TagLine {
        QRect term;         // the term, elided to leave room for the seal
        QRect seal;         // empty when the term is in no keyword field of its country
        QList<QRect> chips;  // the first tags, as many as fit
        QRect more;          // "+N": the tags without a chip
        QStringList hidden;
        QRect edit;
    };

    KeywordCellDelegate(Callbacks callbacks, QObject* parent);

    static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The suggestions button, at the cell's right end.
    static QRect suggestRect(const QStyleOptionViewItem& option);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<RowControl> rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QRect heartRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The term and the tag line sit where the cell's text starts, one above the other, centred in the row; both
    // end before the suggestion stars. Chips that would not fit are counted in "+N" instead of being cut.
    TagLine tagLine(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    static QFont chipFont(const QFont& body);
    static int chipHeight(const QFont& body);
    static QString moreText(qsizetype hidden);
    static QString filterText(const QString& tag);

    Callbacks m_callbacks;
};
