#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class SymbolLabel;

// The dashed card in the middle of the Previews empty state; it lights up while files hover over the workspace.
class DropZoneCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DropZoneCard)
public:
    explicit DropZoneCard(QWidget* parent = nullptr);

    // The description mentions AI headlines only with an OpenRouter key.
    void render(bool hovering, bool hasKey);
    bool hovering() const { return m_hovering; }
    QPushButton* chooseButton() const { return m_choose; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hovering = false;
    SymbolLabel* m_icon;
    QLabel* m_title;
    QLabel* m_description;
    QPushButton* m_choose;
};

// The empty state's whole rectangle takes dropped screenshot files (local files only) and tells the card while
// one hovers.
class ScreenshotDropArea : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ScreenshotDropArea)
public:
    explicit ScreenshotDropArea(QWidget* parent = nullptr);

    std::function<void(bool hovering)> onHover;
    std::function<void(QStringList paths)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

namespace dropzone {

// Centres a fixed-width widget without an alignment flag, which would keep a wrapped label from its height.
QHBoxLayout* centred(QWidget* widget);

} // namespace dropzone
