#pragma once

#include "ui/widgets/Banner.h"
#include "workspace/views/FrameText.h"

class QLabel;
class QPushButton;
class QScrollArea;

// One failure line under the frame's header: the symbol, the title and the service's whole message (scrolling
// once it is taller than the banner allows), with Retry (unless nothing failed that a retry would send) and Dismiss,
// and "Create new version" when the store refused because the version is locked. Its buttons only announce; the
// frame acts.
class FailureBanner : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(FailureBanner)
public:
    // `retryTitle`: "Retry" for a pull, "Retry unpushed locales" for a push.
    FailureBanner(const QString& retryTitle, QWidget* parent = nullptr);

    void render(const frametext::Banner& banner);
    // The most of its column's height the banner may take: its message scrolls within what the title and padding
    // leave of it, up to the banner's own limit, and is never given less than a line and a half: the cut line below
    // the whole one says that the message goes on.
    void setRoom(int height);
    // The least the banner takes in its column: its message in the least room it is ever given.
    int leastHeight() const;
    QString title() const;
    QString message() const;

signals:
    void retryClicked();
    void dismissClicked();
    void createVersionClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMessage();
    int leastMessageHeight() const;

    QLabel* m_message;
    QScrollArea* m_scroll;
    QPushButton* m_createVersion;
    QPushButton* m_retry;
    int m_messageLimit = 100;
    int m_room = QWIDGETSIZE_MAX;
};
