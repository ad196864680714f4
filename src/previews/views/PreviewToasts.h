#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class ElidedLabel;
class FadingShadow;
class PreviewsController;
class QToolButton;
class QVariantAnimation;
class QWidget;
class SymbolLabel;
class TintedPanel;

// The Previews workspace's import and export toasts: two capsules that float over the top of the workspace (their
// host) in no layout, so that one that comes or goes moves no control from under the pointer. They keep to a band
// at the host's top that the host leaves them (bandHeight), and follow what the controller says to show.
class PreviewToasts : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PreviewToasts)
public:
    PreviewToasts(PreviewsController& controller, QWidget& host);
    ~PreviewToasts() override;

    // The height of the band the toasts stand in: their margin above and the tallest of them.
    int bandHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A toast over the top of the workspace, in no layout, and where it stands.
    struct Toast {
        bool exportToast = false;
        TintedPanel* widget = nullptr;
        ElidedLabel* text = nullptr;
        QToolButton* details = nullptr;
        FadingShadow* shadow = nullptr;
        QVariantAnimation* motion = nullptr;
        bool shown = false;             // by the controller; it may still be on its way in or out
        QString said;                   // its whole text while shown
        bool covered = false;           // a newer toast stands in its place
        std::optional<int> centre;      // its middle's distance from the workspace's middle, once placed
        quint64 arrival = 0;            // the newer of two covers the older
        qreal progress = 0;             // 0: above the top edge, out of sight; 1: in its place
    };

    void build(Toast& toast, const char* name);
    void render();
    void place();
    // The toast's text, shortened with its details a click away when the band has no room for all of it, and its
    // size for a band `room` wide.
    void fit(Toast& toast, int room);
    // Starts the toast on its way into its place or out of sight, unless it is already going there.
    void steer(Toast& toast, bool in);
    void slide(Toast& toast);
    void putAway(Toast& toast);
    void openDetails(bool exportToast);

    PreviewsController& m_controller;
    QWidget& m_host;
    SymbolLabel* m_exportSymbol = nullptr;
    QToolButton* m_openFolder = nullptr;
    QToolButton* m_close = nullptr;
    std::array<Toast, 2> m_toasts;
    Toast& m_import = m_toasts[0];
    Toast& m_export = m_toasts[1];
    quint64 m_arrivals = 0;
};
