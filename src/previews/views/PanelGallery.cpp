#include "previews/views/PanelGallery.h"

#include "model/RecordListModel.h"
#include "model/records/PreviewSlot.h"
#include "previews/GalleryRowText.h"
#include "previews/PanelImages.h"
#include "previews/PreviewsController.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/StyledLabel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

const QString kRowsMime = QStringLiteral("application/x-quorvix-panel-rows");
constexpr int kRowHeight = 68;

PreviewSlot* slotAt(const QModelIndex& index)
{
    auto* model = qobject_cast<const RecordListModel*>(index.model());
    return model ? model->at<PreviewSlot>(index.row()) : nullptr;
}

// Paints one row: thumbnail, title with the missing dot, and two lines of description.
class GalleryRowDelegate : public QStyledItemDelegate {
public:
    explicit GalleryRowDelegate(GalleryList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const PreviewSlot* slot = slotAt(index);
        if (!slot)
            return;
        // Only the selection and hover backdrop of the style: the row draws its own text.
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect rect = option.rect.adjusted(6, 2, -6, -2);
        const QSize thumbSize = GalleryList::thumbnailSize();
        const QRectF thumb(rect.left(), rect.center().y() - thumbSize.height() / 2.0, thumbSize.width(),
                           thumbSize.height());
        QPainterPath clip;
        clip.addRoundedRect(thumb, 4, 4);
        const QImage image = m_list->thumbnail(*slot);
        if (image.isNull()) {
            QColor grey = colors::color(ColorRole::Gray);
            grey.setAlphaF(0.2f);
            painter->fillPath(clip, grey);
        } else {
            painter->setClipPath(clip);
            painter->drawImage(thumb, image);
            painter->setClipping(false);
        }
        QColor edge = colors::color(ColorRole::Secondary);
        edge.setAlphaF(0.25f);
        painter->setPen(QPen(edge, 1));
        painter->drawPath(clip);

        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
        const int left = int(thumb.right()) + 10;
        QRect textRect(left, rect.top() + 4, rect.right() - left, rect.height() - 8);
        QFont titleFont = textstyle::font(TextStyle::Callout);
        titleFont.setBold(true);
        const std::optional<QString> hint = GalleryRowText::missingHint(*slot);
        const int dot = hint ? 12 : 0;
        QFontMetrics titleMetrics(titleFont);
        painter->setFont(titleFont);
        painter->setPen(GalleryRowText::titleIsPlaceholder(*slot) && !selected
                            ? colors::color(ColorRole::Secondary)
                            : option.palette.color(textRole));
        const QRect titleRect(textRect.left(), textRect.top(), textRect.width() - dot, titleMetrics.height());
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(GalleryRowText::title(*slot), Qt::ElideRight, titleRect.width()));
        if (hint) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors::color(ColorRole::Orange));
            painter->drawEllipse(QRectF(textRect.right() - 6, titleRect.center().y() - 3, 6, 6));
        }
        const QFont descriptionFont = textstyle::font(TextStyle::Caption2);
        painter->setFont(descriptionFont);
        painter->setPen(selected ? option.palette.color(textRole) : colors::color(ColorRole::Secondary));
        const QRect descriptionRect(textRect.left(), titleRect.bottom() + 3, textRect.width(),
                                    textRect.bottom() - titleRect.bottom() - 3);
        // Two lines at most: the second is elided.
        const QFontMetrics metrics(descriptionFont);
        const QString description = GalleryRowText::description(*slot);
        QTextLayout layout(description, descriptionFont);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(descriptionRect.width());
        const int firstLength = first.isValid() ? first.textLength() : int(description.size());
        layout.endLayout();
        const QString rest = description.mid(firstLength).trimmed();
        painter->drawText(QRect(descriptionRect.left(), descriptionRect.top(), descriptionRect.width(), metrics.height()),
                          Qt::AlignLeft | Qt::AlignTop, description.left(firstLength).trimmed());
        if (!rest.isEmpty())
            painter->drawText(QRect(descriptionRect.left(), descriptionRect.top() + metrics.lineSpacing(),
                                    descriptionRect.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(rest, Qt::ElideRight, descriptionRect.width()));
        painter->restore();
    }

private:
    GalleryList* m_list;
};

} // namespace

GalleryList::GalleryList(PreviewsController& controller, QWidget* parent)
    : QListView(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("galleryList"));
    setModel(&m_controller.slotModel());
    setItemDelegate(new GalleryRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A new image in a row needs a new thumbnail; other changes only repaint.
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row) {
                    if (const PreviewSlot* slot = m_controller.slotModel().at<PreviewSlot>(row))
                        m_thumbnails.remove(slot);
                }
            });
}

QImage GalleryList::thumbnail(const PreviewSlot& slot) const
{
    if (auto it = m_thumbnails.constFind(&slot); it != m_thumbnails.cend())
        return *it;
    QImage thumb;
    if (slot.hasSourceImage()) {
        const std::optional<QByteArray> bytes = slot.sourceImageData();
        if (bytes)
            thumb = panelimages::thumbnail(*bytes, thumbnailSize() * devicePixelRatioF());
    }
    m_thumbnails.insert(&slot, thumb);
    return thumb;
}

void GalleryList::startDrag(Qt::DropActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    QByteArray rows;
    for (const QModelIndex& index : indexes)
        rows += QByteArray::number(index.row()) + ',';
    auto* mime = new QMimeData;
    mime->setData(kRowsMime, rows);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void GalleryList::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if ((mime->hasFormat(kRowsMime) && event->source() == this)
        || (mime->hasUrls() && PreviewsController::dropHasFiles(mime->urls())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GalleryList::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if ((mime->hasFormat(kRowsMime) && event->source() == this)
        || (mime->hasUrls() && PreviewsController::dropHasFiles(mime->urls())))
        event->acceptProposedAction();
    else
        event->ignore();
}

int GalleryList::dropOffset(QPoint pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return model()->rowCount();
    const QRect rect = visualRect(index);
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void GalleryList::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kRowsMime) && event->source() == this) {
        QList<int> rows;
        for (const QByteArray& part : mime->data(kRowsMime).split(',')) {
            bool ok = false;
            const int row = part.toInt(&ok);
            if (ok)
                rows.append(row);
        }
        m_controller.moveSlots(rows, dropOffset(event->position().toPoint()));
        // Not a move for the view to finish: the rows stay where the controller put them.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (mime->hasUrls() && PreviewsController::dropHasFiles(mime->urls())) {
        QStringList paths;
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        event->acceptProposedAction();
        emit filesDropped(paths);
        return;
    }
    event->ignore();
}

void GalleryList::contextMenuEvent(QContextMenuEvent* event)
{
    PreviewSlot* slot = m_controller.slotModel().at<PreviewSlot>(indexAt(event->pos()).row());
    if (!slot)
        return;
    // Shown with popup(), not exec(): no nested event loop while it is open.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("panelContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(symbols::icon(QStringLiteral("trash"), ColorRole::Red), tr("Delete…"));
    remove->setObjectName(QStringLiteral("deletePanelAction"));
    connect(remove, &QAction::triggered, this, [this, slot] { emit deleteRequested(slot); });
    menu->popup(event->globalPos());
}

PanelGallery::PanelGallery(PreviewsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_list = new GalleryList(controller, this);
    column->addWidget(m_list, 1);
    column->addWidget(horizontalDivider(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 8, 8, 8);
    auto* add = new QPushButton(symbols::icon(QStringLiteral("plus")), tr("Add screenshots…"), this);
    add->setObjectName(QStringLiteral("addScreenshotsButton"));
    add->setFlat(true);
    add->setFont(textstyle::font(TextStyle::Caption));
    footer->addWidget(add);
    footer->addStretch(1);
    m_counter = styledLabel(QString(), TextStyle::Caption2, ColorRole::Secondary, this);
    m_counter->setObjectName(QStringLiteral("panelCounterLabel"));
    m_counter->setToolTip(tr("App Store accepts up to 10 screenshots per device class."));
    footer->addWidget(m_counter);
    column->addLayout(footer);

    connect(add, &QPushButton::clicked, this, &PanelGallery::addRequested);
    connect(m_list, &GalleryList::filesDropped, this, &PanelGallery::filesDropped);
    connect(m_list, &GalleryList::deleteRequested, this, &PanelGallery::deleteRequested);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (PreviewSlot* slot = m_controller.slotModel().at<PreviewSlot>(index.row()))
            m_controller.setSelectedSlotId(slot->id());
    });
    // The list shows the selected row only when an id names one of its panels: none selected, none shown.
    auto showSelection = [this] {
        const std::optional<QUuid>& id = m_controller.selectedSlotId();
        PreviewSlot* selected = id ? m_controller.selectedSlot() : nullptr;
        const int row = selected ? m_controller.slotModel().rowOf(selected) : -1;
        QItemSelectionModel* selection = m_list->selectionModel();
        const QSignalBlocker block(selection);
        if (row < 0) {
            selection->clear();
        } else {
            const QModelIndex index = m_controller.slotModel().index(row);
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
        m_list->viewport()->update();
    };
    connect(&m_controller, &PreviewsController::selectionChanged, this, showSelection);
    connect(&m_controller, &PreviewsController::slotsChanged, this, showSelection);
    connect(&m_controller, &PreviewsController::slotsChanged, this, &PanelGallery::render);
    render();
    showSelection();
}

void PanelGallery::render()
{
    m_counter->setText(tr("%1 / 10").arg(m_controller.slotList().size()));
}
