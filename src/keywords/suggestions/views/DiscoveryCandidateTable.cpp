#include "keywords/suggestions/views/DiscoveryCandidateTable.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/suggestions/views/DiscoveryCandidateModel.h"
#include "keywords/views/KeywordPainters.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// The term over its English meaning, and the class as a tinted chip.
class CandidateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == DiscoveryCandidateModel::target) {
            QStyledItemDelegate::paint(painter, option, index);
            paintChip(painter, option, KeywordTarget(index.data(DiscoveryCandidateModel::TargetRole).toInt()));
            return;
        }
        const QString meaning = index.data(DiscoveryCandidateModel::MeaningRole).toString();
        if (index.column() != DiscoveryCandidateModel::title || meaning.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The check box and term as usual in the upper line, the meaning under the term.
        const QStyleOptionViewItem upper = termLine(option, index);
        painter->fillRect(option.rect, option.backgroundBrush);
        QStyledItemDelegate::paint(painter, upper, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        const QRect text = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const QFont caption = textstyle::font(TextStyle::Caption, option.font);
        const QRect line(text.left(), upper.rect.bottom(), text.width(), option.rect.bottom() - upper.rect.bottom());
        painter->save();
        painter->setFont(caption);
        painter->setPen(colors::color(ColorRole::Secondary, option.palette));
        painter->drawText(line, Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(caption).elidedText(meaning, Qt::ElideRight, line.width()));
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A click ticks the box where it is drawn, in the term's line, not where it would stand in the whole cell.
        return QStyledItemDelegate::editorEvent(event, model, termLine(option, index), index);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (index.column() == DiscoveryCandidateModel::target) {
            const auto target = KeywordTarget(index.data(DiscoveryCandidateModel::TargetRole).toInt());
            setToolTip(view, event, keywords::targetFace(target).advice);
            return true;
        }
        if (index.column() == DiscoveryCandidateModel::title
            && !index.data(DiscoveryCandidateModel::MeaningRole).toString().isEmpty()
            && event->pos().y() > option.rect.top() + option.rect.height() * 3 / 5) {
            setToolTip(view, event, DiscoveryCandidateTable::tr("English meaning of the term"));
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() == DiscoveryCandidateModel::target)
            size.setWidth(chipWidth(option.font, KeywordTarget(index.data(DiscoveryCandidateModel::TargetRole).toInt())));
        return size;
    }

private:
    // The part of a cell that holds the check box and the term: the upper line when a meaning stands under it.
    static QStyleOptionViewItem termLine(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        QStyleOptionViewItem upper = option;
        if (index.column() == DiscoveryCandidateModel::title
            && !index.data(DiscoveryCandidateModel::MeaningRole).toString().isEmpty())
            upper.rect.setHeight(option.rect.height() * 3 / 5);
        return upper;
    }
    static void setToolTip(QAbstractItemView* view, QHelpEvent* event, const QString& text);
    static QSizeF chipSize(const QFont& body, KeywordTarget target)
    {
        return keywordpaint::targetChipSize(keywords::targetFace(target), keywordpaint::Fonts(body));
    }
    static int chipWidth(const QFont& body, KeywordTarget target) { return int(chipSize(body, target).width()) + 8; }
    static void paintChip(QPainter* painter, const QStyleOptionViewItem& option, KeywordTarget target)
    {
        const keywordpaint::Fonts fonts(option.font);
        const keywords::TargetFace face = keywords::targetFace(target);
        const QSizeF size = keywordpaint::targetChipSize(face, fonts);
        keywordpaint::paintTargetChip(*painter, QRectF(QPointF(option.rect.left() + 4, option.rect.center().y() - size.height() / 2),
                                                       size),
                                      face, option.palette, fonts);
    }
};

void CandidateDelegate::setToolTip(QAbstractItemView* view, QHelpEvent* event, const QString& text)
{
    view->setToolTip(QString());
    QToolTip::showText(event->globalPos(), text, view);
}

} // namespace

DiscoveryCandidateTable::DiscoveryCandidateTable(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setItemDelegate(new CandidateDelegate(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() * 2 + 8);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
}

void DiscoveryCandidateTable::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(DiscoveryCandidateModel::title, QHeaderView::Stretch);
    header->resizeSection(DiscoveryCandidateModel::target, 110);
    header->resizeSection(DiscoveryCandidateModel::weekly, 88);
    header->resizeSection(DiscoveryCandidateModel::popularity, 60);
    header->resizeSection(DiscoveryCandidateModel::difficulty, 60);
    header->resizeSection(DiscoveryCandidateModel::ratio, 56);
    header->resizeSection(DiscoveryCandidateModel::rank, 48);
    const auto fit = [this] { updateGeometry(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, fit);
    connect(model, &QAbstractItemModel::modelReset, this, fit);
}

QSize DiscoveryCandidateTable::sizeHint() const
{
    const int rows = model() ? model()->rowCount() : 0;
    // The width is the layout's to give: asking for the columns' sum would push the last ones out of sight.
    return {0, rows * verticalHeader()->defaultSectionSize() + 2};
}

QSize DiscoveryCandidateTable::minimumSizeHint() const
{
    return sizeHint();
}
