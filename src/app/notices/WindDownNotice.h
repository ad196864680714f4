#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class Banner;
class QuitWindDown;
class QWidget;

// What a quit that waits for work tells the user, where they look: a message over the top of every main window and
// the settings window, and of the sheet or prompt in front (followed as the user moves to another), naming each
// task the program finishes before it ends (platform/system/QuitWindDown.h), with a busy pointer over each
// of those windows. The message floats in no layout, so nothing under it moves, and wraps inside its window.
//
// Lives as long as the wait: taking it down takes the messages and the pointers away again.
class WindDownNotice : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WindDownNotice)
public:
    // `windows`: the program's main windows and its settings window, open now.
    WindDownNotice(QuitWindDown& windDown, std::function<QList<QWidget*>()> windows, QObject* parent = nullptr);
    ~WindDownNotice() override;

    // The message for `work`, one line for each task.
    static QString text(const QStringList& work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts a message over `window`, unless one is there already; the message it put there.
    Banner* cover(QWidget* window);
    void coverWindowInFront();
    // Has a screen reader say the message, where the user is.
    void announce();
    void render();
    void place(Banner& banner) const;

    QuitWindDown& m_windDown;
    std::function<QList<QWidget*>()> m_windows;
    QString m_text;
    QList<QPointer<Banner>> m_banners;
    QList<QPointer<QWidget>> m_busy;
    bool m_said = false;  // the message has been announced once
};
