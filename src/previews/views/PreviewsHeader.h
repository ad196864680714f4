#pragma once

#include <QWidget>

class PreviewsController;
class QComboBox;
class QLabel;
class QPushButton;
class SymbolTextLabel;

// The row across the top of the Previews workspace: the authoring locale, the on-screen device and the
// workspace's commands. It keeps no state: everything it shows follows the controller. The AI commands
// ("Generate headlines", "Translate…") and the layout push with its badge come with the AI half; until then
// they are present and disabled, each saying what it will do, in members of their own so wiring them is small.
class PreviewsHeader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PreviewsHeader)
public:
    explicit PreviewsHeader(PreviewsController& controller, QWidget* parent = nullptr);

    QPushButton* generateHeadlinesButton() const { return m_generateHeadlinesButton; }
    QPushButton* translateButton() const { return m_translateButton; }
    QPushButton* applyLayoutButton() const { return m_applyLayoutButton; }

signals:
    void exportRequested();

private:
    void render();
    void fillLocales();

    PreviewsController& m_controller;
    QComboBox* m_localePicker;
    QComboBox* m_devicePicker;
    QPushButton* m_revealButton;
    QPushButton* m_generateHeadlinesButton;
    QPushButton* m_translateButton;
    QPushButton* m_connectButton;
    SymbolTextLabel* m_overwriteBadge;
    QPushButton* m_applyLayoutButton;
    QPushButton* m_exportButton;
};
