#pragma once

#include <QWidget>

class PreviewsController;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class SymbolTextLabel;
class TintedPanel;

// The row across the top of the Previews workspace: the authoring locale, the on-screen device and the
// workspace's commands. When the commands do not fit beside the pickers they move to a second row, and flow on to
// a third when that row is too narrow for them, so every control shows whole at any window width the program
// supports. It keeps no state: everything it shows follows the controller, and a command it cannot
// run itself (the AI jobs, the translate sheet, the layout push) is asked of the workspace by a signal.
class PreviewsHeader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PreviewsHeader)
public:
    explicit PreviewsHeader(PreviewsController& controller, QWidget* parent = nullptr);

    QPushButton* generateHeadlinesButton() const { return m_generateHeadlinesButton; }
    QPushButton* translateButton() const { return m_translateButton; }
    QPushButton* applyLayoutButton() const { return m_applyLayoutButton; }
    // As narrow as the pickers' row or the widest command: the header wraps rather than widening the window.
    QSize minimumSizeHint() const override;
    // Whether the commands sit on a row of their own under the pickers.
    bool isWrapped() const { return m_wrapped; }

signals:
    void exportRequested();
    void generateHeadlinesRequested();
    void translateRequested();
    void applyLayoutRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void fillLocales();
    // One row when the pickers and the commands fit side by side at this width, two rows otherwise.
    void arrange();

    PreviewsController& m_controller;
    QComboBox* m_localePicker;
    QComboBox* m_devicePicker;
    QPushButton* m_revealButton;
    QPushButton* m_generateHeadlinesButton;
    QPushButton* m_translateButton;
    QPushButton* m_connectButton;
    SymbolTextLabel* m_overwriteBadge;
    TintedPanel* m_overwriteCapsule;
    QWidget* m_pickers;
    QWidget* m_commands;
    QGridLayout* m_grid;
    bool m_wrapped = false;
    QPushButton* m_applyLayoutButton;
    QPushButton* m_exportButton;
};
