#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class PreviewSlot;
class PreviewsController;
class QLabel;
class QPushButton;

// The list of the locale's panels: a thumbnail of each raw screenshot, its title, description and what it
// still misses. Clicking selects, dragging a row reorders, the context menu asks to delete, and screenshot
// files dropped on it are imported. Thumbnails and rows are drawn once per content and look, and kept.
class GalleryList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY(GalleryList)
public:
    explicit GalleryList(PreviewsController& controller, QWidget* parent = nullptr);
    ~GalleryList() override;

    // The raw screenshot scaled to fill the row's thumbnail; null when there are no bytes, they do not decode, or
    // they are still being decoded on a worker (the row is drawn again when they are ready).
    QImage thumbnail(const PreviewSlot& slot) const;
    // The row's thumbnail as painted: rounded, outlined, or the grey placeholder.
    QImage tile(const PreviewSlot& slot) const;
    static QSize thumbnailSize() { return {36, 64}; }

signals:
    void filesDropped(const QStringList& paths);
    void deleteRequested(PreviewSlot* slot);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The offset before which a drop at `pos` inserts.
    int dropOffset(QPoint pos) const;

    // Makes the thumbnail of `bytes` on a worker and repaints when it is ready.
    void thumbnailLater(const QUuid& id, const QByteArray& bytes, QSize size) const;
    // Starts the decodes the last paint asked for.
    void startDecodes() const;

    struct Thumbnail {
        QByteArray bytes;  // the buffer it was made from, shared with the panel
        QSize size;
        QImage image;
    };

    PreviewsController& m_controller;
    mutable QCache<QString, QImage> m_tiles{4 * 1024};  // kilobytes
    // The tile's rounded shape as a mask and its outline, drawn once per density and look: stroking and
    // clipping to a curved path cost more than the rest of a row.
    mutable QString m_shapeKey;
    mutable QImage m_shapeMask;
    mutable QImage m_shapeOutline;
    // Per panel, the last thumbnail made; a panel whose bytes or size changed makes a new one.
    mutable QHash<QUuid, Thumbnail> m_thumbnails;
    mutable QList<QByteArray> m_decoding;  // the bytes a worker is making a thumbnail of, or is about to
    struct Request {
        QUuid id;
        QByteArray bytes;
        QSize size;
    };
    mutable QList<Request> m_requested;  // asked for by the paint under way, started once it is on screen
};

// The gallery column: the list, and under it "Add screenshots…" and the count against the store's ten.
class PanelGallery : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PanelGallery)
public:
    explicit PanelGallery(PreviewsController& controller, QWidget* parent = nullptr);

    GalleryList* list() const { return m_list; }

signals:
    void addRequested();
    void filesDropped(const QStringList& paths);
    void deleteRequested(PreviewSlot* slot);

private:
    void render();

    PreviewsController& m_controller;
    GalleryList* m_list;
    QLabel* m_counter;
};
