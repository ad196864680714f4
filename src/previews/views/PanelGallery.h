#pragma once

#include <QCache>
#include <QImage>
#include <QListView>
#include <QStringList>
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

    // The raw screenshot scaled to fill the row's thumbnail; null when there are no bytes or they do not decode.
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

    PreviewsController& m_controller;
    mutable QCache<QString, QImage> m_tiles{4 * 1024};  // kilobytes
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
