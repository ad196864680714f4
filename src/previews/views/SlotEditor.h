#pragma once

#include <QList>
#include <QWidget>

class CharacterCounter;
class CharacterFillBar;
class PreviewSlot;
class PreviewsController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

// The form that edits one panel: headline and subheadline with their counters, layout, caption face, the two
// colours, device and caption size, the two resets, and the Describe button (which asks the workspace for a
// description through describeRequested). Every edit goes straight into the panel through the controller, which stamps and
// saves it; the form follows the panel when something else changes it (a canvas drag enables a reset).
class SlotEditor : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SlotEditor)
public:
    SlotEditor(PreviewSlot& slot, PreviewsController& controller, QWidget* parent = nullptr);

    QPushButton* describeButton() const { return m_describeButton; }

signals:
    // The Describe button was pressed; the workspace describes this panel.
    void describeRequested();

private:
    QWidget* colorField(const QString& label, const char* name, bool background);
    QWidget* sliderRow(const QString& label, const char* name, bool phone);
    void render();
    // Opens the colour chooser (window-modal) for a colour field; the colour chosen in it goes into the panel.
    void pickColor(bool background);

    PreviewSlot& m_slot;
    PreviewsController& m_controller;
    QLineEdit* m_headline = nullptr;
    CharacterCounter* m_headlineCounter = nullptr;
    CharacterFillBar* m_headlineBar = nullptr;
    QLabel* m_headlineWarning = nullptr;
    QLineEdit* m_subheadline = nullptr;
    CharacterCounter* m_subheadlineCounter = nullptr;
    QList<QPushButton*> m_layoutButtons;
    QComboBox* m_font = nullptr;
    QToolButton* m_backgroundWell = nullptr;
    QLineEdit* m_backgroundHex = nullptr;
    QToolButton* m_textWell = nullptr;
    QLineEdit* m_textHex = nullptr;
    QSlider* m_phoneSlider = nullptr;
    QLabel* m_phoneValue = nullptr;
    QSlider* m_headlineSlider = nullptr;
    QLabel* m_headlineValue = nullptr;
    QPushButton* m_resetPhone = nullptr;
    QPushButton* m_resetHeadline = nullptr;
    QPushButton* m_describeButton = nullptr;
};
