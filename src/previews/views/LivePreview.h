#pragma once

#include <QWidget>

class BusySpinner;
class ErrorLine;
class PanelCanvas;
class PreviewSlot;
class PreviewsController;
class QLabel;
class WrapAnywhereLabel;

// The selected panel as it will be exported, on the canvas at the on-screen device's aspect (340 points wide),
// with its title, the gesture hints, what the AI sees in the screenshot and the last AI failure. A drag or a
// pinch on the canvas is saved once, when it ends.
class LivePreview : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LivePreview)
public:
    static constexpr double kCanvasWidth = 340;

    LivePreview(PreviewSlot& slot, PreviewsController& controller, QWidget* parent = nullptr);

    PanelCanvas* canvas() const { return m_canvas; }
    // The canvas's size in points for the controller's on-screen device.
    QSizeF canvasSize() const;

private:
    void render();

    PreviewSlot& m_slot;
    PreviewsController& m_controller;
    QLabel* m_title;
    BusySpinner* m_spinner;
    QLabel* m_task;
    PanelCanvas* m_canvas;
    QWidget* m_description;
    WrapAnywhereLabel* m_descriptionText;
    ErrorLine* m_error;
};
