/*
 * Shows the panels as a list that can be reordered, above a footer with an add button and a count.
 * A row is painted from a cached image, which is made from a rounded tile, which in turn is made
 * from the thumbnail. A missing thumbnail is queued, decoded on a worker after the paint that
 * asked, and followed by a repaint; its new image key makes tile and row be drawn anew. Dropped
 * rows go to the controller, while dropped files, the add button and Delete leave as signals.
 * PanelGallery keeps the list's selection and the controller's selected id in step.
 */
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
#include <QCache>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Marks a drag of rows. The data is only row numbers, which mean nothing in another list, so the
// handlers below also check that the drag came from this one.
const QString kRowsMime = QStringLiteral("application/x-quorvix-panel-rows");
constexpr int kRowHeight = 68;
// A row's margins around its thumbnail and the gap before its texts.
constexpr int kRowInsets = 6 + 10 + 6;

PreviewSlot* slotAt(const QModelIndex& index)
{
    // Works only on an index that comes straight from a RecordListModel; for another model the
    // result is null and the row is left unpainted.
    auto* model = qobject_cast<const RecordListModel*>(index.model());
    return model ? model->at<PreviewSlot>(index.row()) : nullptr;
}

// Paints one row: thumbnail, title with the missing dot, and two lines of description.
class GalleryRowDelegate : public QStyledItemDelegate {
public:
    explicit GalleryRowDelegate(GalleryList* list)
        : QStyledItemDelegate(list)
        , m_list(list)
        , m_titleFont(boldened(textstyle::font(TextStyle::Callout)))
        , m_titleMetrics(m_titleFont)
        , m_descriptionFont(textstyle::font(TextStyle::Caption2))
        , m_descriptionMetrics(m_descriptionFont)
    {
    }

    // As wide as the thumbnail and its margins: a row takes the gallery's width and shortens its texts to it, so a
    // narrow gallery never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {GalleryList::thumbnailSize().width() + kRowInsets, kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const PreviewSlot* slot = slotAt(index);
        if (slot)
            painter->drawImage(option.rect.topLeft(), row(*slot, option));
        // The current row while the list has the focus, as the style's own rows show it.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies just the base part of the option, such as rect, state and palette, since the
            // two option types share no more than that.
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = option.palette.color(QPalette::Base);
            const QWidget* widget = option.widget;
            (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter,
                                                                              widget);
        }
    }

private:
    // The whole row, backdrop included, drawn once per look and kept opaque, so a gallery repainted or scrolled
    // copies each row instead of blending it. Keyed by everything it shows, so an edit draws it anew; kept as
    // long as this gallery.
    QImage row(const PreviewSlot& slot, const QStyleOptionViewItem& option) const
    {
        QCache<QByteArray, QImage>& cache = m_rows;
        const qreal ratio = m_list->devicePixelRatioF();
        // Asked for before the cache lookup for two reasons: it queues a decode when there is no
        // thumbnail yet, and its cache key is part of the row's key, so the row is redrawn once
        // the image arrives.
        const QImage thumbnail = m_list->thumbnail(slot);
        QByteArray key = slot.id().toRfc4122();
        // Only the state flags that change the row's look are kept, so other flags do not fill the
        // cache with equal images. The ratio is stored in hundredths: 1.25 becomes 125.
        const qint64 numbers[] = {thumbnail.cacheKey(),
                                  option.rect.width(),
                                  option.rect.height(),
                                  qint64(ratio * 100),
                                  qint64(option.state & (QStyle::State_Selected | QStyle::State_MouseOver
                                                         | QStyle::State_Active | QStyle::State_HasFocus)),
                                  option.palette.cacheKey(),
                                  slot.headline().size()};
        key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        // The texts are added as raw UTF-16, two bytes a unit. The headline's length among the
        // numbers keeps the border between them clear: without it, \"ab\" with \"c\" and \"a\"
        // with \"bc\" would give the same key.
        key.append(reinterpret_cast<const char*>(slot.headline().constData()), slot.headline().size() * 2);
        key.append(reinterpret_cast<const char*>(slot.aiDescription().constData()), slot.aiDescription().size() * 2);
        if (const QImage* hit = cache.object(key))
            return *hit;
        QImage image(option.rect.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        // A new QImage has undefined pixels and this format has no transparency, so the base
        // colour must go in before the style draws over it.
        image.fill(option.palette.color(QPalette::Base));
        QPainter painter(&image);
        // The style's selection and hover backdrop, then the row's own drawing.
        QStyleOptionViewItem local = option;
        // The image has its own origin, so the row's position in the list is taken out and only
        // its size stays.
        local.rect = QRect(QPoint(), option.rect.size());
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &local, &painter, widget);
        paintContent(&painter, local.rect, slot, m_list->tile(slot), option);
        painter.end();
        // The cost is in kilobytes, like the cache's limit. A row of 300 by 68 at ratio 2 takes
        // 600 * 136 * 4 bytes, or 318 kB, so about 51 of them fit. The cache owns the copy and may
        // drop it at once if it is too large, which is why the local image is returned.
        cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        return image;
    }

    void paintContent(QPainter* painter, const QRect& bounds, const PreviewSlot& slotRef, const QImage& tile,
                      const QStyleOptionViewItem& option) const
    {
        const PreviewSlot* slot = &slotRef;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The insets here and the gap of 10 before the texts add up to kRowInsets; changing one
        // means changing the other. A row 68 high leaves 64 here and 56 for the texts.
        const QRect rect = bounds.adjusted(6, 2, -6, -2);
        const QSize thumbSize = GalleryList::thumbnailSize();
        const QRectF thumb(rect.left(), rect.center().y() - thumbSize.height() / 2.0, thumbSize.width(),
                           thumbSize.height());
        painter->drawImage(thumb, tile);

        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
        const int left = int(thumb.right()) + 10;
        QRect textRect(left, rect.top() + 4, rect.right() - left, rect.height() - 8);
        const QFont& titleFont = m_titleFont;
        const std::optional<QString> hint = GalleryRowText::missingHint(*slot);
        // 12 is the dot's own 6 and a gap of 6. The title is elided to the width that is left, so
        // it never runs under the dot.
        const int dot = hint ? 12 : 0;
        const QFontMetrics& titleMetrics = m_titleMetrics;
        painter->setFont(titleFont);
        // A placeholder title is grey, but not in a selected row, where the palette's highlighted
        // text colour is used instead.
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
        const QFont& descriptionFont = m_descriptionFont;
        painter->setFont(descriptionFont);
        painter->setPen(selected ? option.palette.color(textRole) : colors::color(ColorRole::Secondary));
        const QRect descriptionRect(textRect.left(), titleRect.bottom() + 3, textRect.width(),
                                    textRect.bottom() - titleRect.bottom() - 3);
        // Two lines at most: the second is elided.
        const QFontMetrics& metrics = m_descriptionMetrics;
        const QString description = GalleryRowText::description(*slot);
        // The layout is never drawn; it only tells how many characters fit on the first line at a
        // word break. If that is 30 of 50, the first 30 are drawn as they are and the other 20 are
        // elided on the second line.
        QTextLayout layout(description, descriptionFont);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(descriptionRect.width());
        const int firstLength = first.isValid() ? first.textLength() : int(description.size());
        layout.endLayout();
        // Trimmed so that the space at the break does not indent the second line; if nothing is
        // left, no second line is drawn.
        const QString rest = description.mid(firstLength).trimmed();
        painter->drawText(QRect(descriptionRect.left(), descriptionRect.top(), descriptionRect.width(), metrics.height()),
                          Qt::AlignLeft | Qt::AlignTop, description.left(firstLength).trimmed());
        if (!rest.isEmpty())
            painter->drawText(QRect(descriptionRect.left(), descriptionRect.top() + metrics.lineSpacing(),
                                    descriptionRect.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(rest, Qt::ElideRight, descriptionRect.width()));
        painter->restore();
    }

    static QFont boldened(QFont font)
    {
        font.setBold(true);
        return font;
    }

    GalleryList* m_list;
    // Made once: a gallery paints many rows in the same faces.
    QFont m_titleFont;
    // Has to stay below m_titleFont: members are initialised in the order of their declaration,
    // and the metrics are built from the font. The same holds for the description's pair.
    QFontMetrics m_titleMetrics;
    QFont m_descriptionFont;
    QFontMetrics m_descriptionMetrics;
    mutable QCache<QByteArray, QImage> m_rows{16 * 1024};  // kilobytes
};

} // namespace

GalleryList::GalleryList(PreviewsController& controller, QWidget* parent)
    : QListView(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("galleryList"));
    setAccessibleName(tr("Panels"));
    setModel(&m_controller.slotModel());
    setItemDelegate(new GalleryRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Allows drops from outside as well as the list's own rows; the drag and drop handlers below
    // decide which ones are taken.
    setDragDropMode(QAbstractItemView::DragDrop);
    // Holds because the delegate's sizeHint gives the same size for every index; rows of differing
    // height would need this turned off.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A deleted panel's thumbnail, and the screenshot bytes it holds on to, go with it.
    connect(&m_controller, &PreviewsController::slotsChanged, this, [this] {
        QSet<QUuid> ids;
        for (const PreviewSlot* slot : m_controller.slotList())
            ids.insert(slot->id());
        m_thumbnails.removeIf([&ids](const auto& entry) { return !ids.contains(entry.key()); });
    });
}

// Never decodes on the calling thread. It looks in this list's own map, then among the thumbnails
// the decoder keeps, and otherwise queues a decode and returns a null image, which tile() shows as
// a grey box.
QImage GalleryList::thumbnail(const PreviewSlot& slot) const
{
    if (!slot.hasSourceImage())
        return {};
    const std::optional<QByteArray> bytes = slot.sourceImageData();
    if (!bytes || bytes->isEmpty())
        return {};
    // In device pixels, so a list moved to a screen with another ratio finds its entries too small
    // or too large and gets new ones.
    const QSize size = thumbnailSize() * devicePixelRatioF();
    // The bytes are compared by address and length, not content. That is reliable because the
    // entry holds a reference to its buffer, so the address is not reused while the entry exists.
    const auto made = m_thumbnails.constFind(slot.id());
    if (made != m_thumbnails.cend() && made->bytes.constData() == bytes->constData()
        && made->bytes.size() == bytes->size() && made->size == size)
        return made->image;
    if (const std::optional<QImage> kept = panelimages::keptThumbnail(*bytes, size)) {
        // Stored in the map as well, so the next paint finds it without asking the decoder.
        m_thumbnails.insert(slot.id(), {*bytes, size, *kept});
        return *kept;
    }
    // A first show draws every row at once: decoding there would hold the window for a moment per screenshot.
    thumbnailLater(slot.id(), *bytes, size);
    return {};
}

void GalleryList::thumbnailLater(const QUuid& id, const QByteArray& bytes, QSize size) const
{
    // One decode per buffer at a time. Another panel or size with the same bytes is not lost: the
    // repaint at the end of the decode makes the visible rows ask again.
    for (const QByteArray& decoding : std::as_const(m_decoding)) {
        if (decoding.constData() == bytes.constData())
            return;
    }
    m_decoding.append(bytes);
    // Started after the paint that asked: a first show asks for every row at once, and decodes on every core
    // would hold up the very paint that shows the rows.
    if (m_requested.isEmpty())
        QTimer::singleShot(0, const_cast<GalleryList*>(this), [this] { startDecodes(); });
    // Added after the test for an empty queue, so only the first request of a batch starts the
    // timer and the rest wait for the same one.
    m_requested.append({id, bytes, size});
}

GalleryList::~GalleryList()
{
    // Thumbnails asked for by a gallery closed before they were started are still made: the decoder keeps
    // them for the next gallery, which then shows them at once.
    for (const Request& request : std::as_const(m_requested)) {
        // The lambda has its own bytes and size and does not touch the list, which is gone by the
        // time it runs. Dropping the future neither stops the work nor waits for it.
        const QFuture<void> made = QtConcurrent::run(
            [bytes = request.bytes, size = request.size] { panelimages::thumbnail(bytes, size); });
        Q_UNUSED(made);
    }
}

void GalleryList::startDecodes() const
{
    // The queue is emptied before the work starts, so a request that comes later finds it empty
    // and sets a new timer.
    const QList<Request> requested = std::exchange(m_requested, {});
    for (const Request& request : requested) {
        // The watcher is the list's child: a gallery closed before the worker ends drops the result unseen.
        auto* watcher = new QFutureWatcher<QImage>(const_cast<GalleryList*>(this));
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, request] {
            watcher->deleteLater();
            const char* made = request.bytes.constData();
            // Takes the buffer off the list of running decodes, so the same bytes can be asked for
            // again, for instance at another size.
            m_decoding.removeIf([made](const QByteArray& b) { return b.constData() == made; });
            // A null result is stored too: the map then answers for these bytes at this size, and
            // they are not decoded again on every paint.
            m_thumbnails.insert(request.id, {request.bytes, request.size, watcher->result()});
            viewport()->update();
        });
        // Set after the signal is connected, so even a run that ends at once is noticed.
        watcher->setFuture(QtConcurrent::run(
            [bytes = request.bytes, size = request.size] { return panelimages::thumbnail(bytes, size); }));
    }
}

QImage GalleryList::tile(const PreviewSlot& slot) const
{
    // The thumbnail rounded and outlined once per image and look, so painting a row is one image draw.
    QCache<QString, QImage>& tiles = m_tiles;
    const qreal ratio = devicePixelRatioF();
    const QImage image = thumbnail(slot);
    const QString look = QStringLiteral("@%1|%2").arg(ratio).arg(palette().cacheKey());
    // A null image has the cache key 0, so all panels without a thumbnail share one grey tile for
    // each look.
    const QString key = QString::number(image.cacheKey()) + look;
    if (const QImage* hit = tiles.object(key))
        return *hit;
    const QSizeF logical(thumbnailSize());
    // Half a point inside the edge: a pen 1 wide is centred on its path, so the outline covers 0
    // to 1 and is not cut off.
    const QRectF shape = QRectF(QPointF(), logical).adjusted(0.5, 0.5, -0.5, -0.5);
    // Starts fully transparent, since a new image has undefined pixels, and has an alpha channel,
    // which the masking below depends on.
    const auto blank = [&] {
        QImage canvas(thumbnailSize() * ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        return canvas;
    };
    // Mask and outline do not depend on the panel, so all tiles share them; they are made again
    // only when the ratio or the palette changes.
    if (look != m_shapeKey) {
        QPainterPath rounded;
        rounded.addRoundedRect(shape, 4, 4);
        m_shapeMask = blank();
        QPainter mask(&m_shapeMask);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.fillPath(rounded, Qt::black);
        mask.end();
        m_shapeOutline = blank();
        QPainter outline(&m_shapeOutline);
        outline.setRenderHint(QPainter::Antialiasing);
        QColor edge = colors::color(ColorRole::Secondary);
        edge.setAlphaF(0.25f);
        outline.setPen(QPen(edge, 1));
        outline.drawPath(rounded);
        outline.end();
        m_shapeKey = look;
    }
    QImage tile = blank();
    QPainter painter(&tile);
    if (image.isNull()) {
        QColor grey = colors::color(ColorRole::Gray);
        grey.setAlphaF(0.2f);
        painter.fillRect(QRectF(QPointF(), logical), grey);
    } else {
        painter.drawImage(QRectF(QPointF(), logical), image);
    }
    // This mode keeps the picture only as far as the mask is opaque, which clears the corners with
    // smooth edges. The normal mode has to come back before the outline, or the outline would act
    // as a mask as well.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(), m_shapeMask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(), m_shapeOutline);
    painter.end();
    tiles.insert(key, new QImage(tile), std::max<qsizetype>(1, tile.sizeInBytes() / 1024));
    return tile;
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
    // The result is not used: dropEvent has already had the controller move the rows, so there is
    // nothing to remove here as a standard view would after a move.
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

// Each move event is answered by itself, so the test made on entering is repeated here.
void GalleryList::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if ((mime->hasFormat(kRowsMime) && event->source() == this)
        || (mime->hasUrls() && PreviewsController::dropHasFiles(mime->urls())))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Gives the place to insert at, from 0 to the row count; empty space below the rows means the end.
// With row 2 filling y 136 to 203, the centre is 169: a drop at 150 gives 2 and a drop at 180
// gives 3.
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
            // startDrag ends each number with a comma, so \"3,\" splits into \"3\" and an empty
            // part; the empty part fails to parse and is skipped.
            bool ok = false;
            const int row = part.toInt(&ok);
            if (ok)
                rows.append(row);
        }
        // The offset counts the rows as they stand before the move, with the dragged ones still in
        // place.
        m_controller.moveSlots(rows, dropOffset(event->position().toPoint()));
        // Not a move for the view to finish: the rows stay where the controller put them.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (mime->hasUrls() && PreviewsController::dropHasFiles(mime->urls())) {
        QStringList paths;
        for (const QUrl& url : mime->urls()) {
            // The host gets file paths, so links in a mixed drop that are not local files are left
            // out.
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
    // Over empty space the index is invalid and its row is -1; the menu belongs to a panel, so
    // without a slot none is shown.
    PreviewSlot* slot = m_controller.slotModel().at<PreviewSlot>(indexAt(event->pos()).row());
    if (!slot)
        return;
    // Shown with popup(), not exec(): no nested event loop while it is open.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("panelContextMenu"));
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(symbols::icon(QStringLiteral("trash"), ColorRole::Red), tr("Delete…"));
    remove->setObjectName(QStringLiteral("deletePanelAction"));
    // Only asks for the deletion; the slot is not changed here.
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
    // Only a row the user selects counts: when rows leave the list the view moves its current index by itself,
    // and that must not choose a panel.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A selection that only loses rows is ignored, so the controller keeps its
                // selected id.
                if (selected.isEmpty())
                    return;
                // Single selection means that the newly selected part has one row, so the first
                // index is enough.
                if (PreviewSlot* slot = m_controller.slotModel().at<PreviewSlot>(selected.indexes().first().row()))
                    m_controller.setSelectedSlotId(slot->id());
            });
    // The list shows the selected row only when an id names one of its panels: none selected, none shown.
    auto showSelection = [this] {
        const std::optional<QUuid>& id = m_controller.selectedSlotId();
        PreviewSlot* selected = id ? m_controller.selectedSlot() : nullptr;
        const int row = selected ? m_controller.slotModel().rowOf(selected) : -1;
        QItemSelectionModel* selection = m_list->selectionModel();
        // Without the block, showing the controller's choice would come back through the handler
        // above as if the user had made it. The view does not hear of the change either, which is
        // why the viewport is updated by hand at the end.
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
    // Rows shift when panels come, go or move: if row 0 is deleted, a selected panel at row 2 is
    // now at row 1 and must be looked up again.
    connect(&m_controller, &PreviewsController::slotsChanged, this, showSelection);
    connect(&m_controller, &PreviewsController::slotsChanged, this, &PanelGallery::render);
    // Neither signal has fired yet, so the count and the selection are first set by hand.
    render();
    showSelection();
}

void PanelGallery::render()
{
    // Only shows the count and does not limit it: 12 panels read as \"12 / 10\".
    m_counter->setText(tr("%1 / 10").arg(m_controller.slotList().size()));
}
