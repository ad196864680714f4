#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

// What stands in for a workspace while it is being built: a spinner, an optional message, and a hint that
// fades in once the wait has lasted 2.5 s on screen. Cheap on purpose: it must be on screen at once.
class ContentLoadingPlaceholder : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ContentLoadingPlaceholder)
public:
    static constexpr std::chrono::milliseconds kSlowHintDelay{2500};

    // `slowHintDelay` is how long the wait must last on screen before the hint shows.
    ContentLoadingPlaceholder(const QString& message, const QString& slowLoadHint, QWidget* parent = nullptr,
                              std::chrono::milliseconds slowHintDelay = kSlowHintDelay);

    void setMessage(const QString& message);  // empty: no message
    QString message() const;
    bool isSlowHintShown() const;
    std::chrono::milliseconds slowHintDelay() const { return m_slowTimer.intervalAsDuration(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showSlowHint();

    QLabel* m_message;
    QLabel* m_slowHint;
    QTimer m_slowTimer;
};
