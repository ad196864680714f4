#pragma once

#include <QString>
#include <QWidget>

#include <chrono>

class QLineEdit;
class QTimer;
class QToolButton;

// The search box above the keywords table. It shows every key at once but publishes the text only once typing
// has paused, so the table is not filtered again on every key: a pause publishes the text as it stands, unless
// it is the text published last (typing and deleting back publishes nothing). The clear button publishes the
// empty text at once. Main thread only.
class DebouncedSearchField : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DebouncedSearchField)
public:
    static constexpr std::chrono::milliseconds kDefaultDebounce{200};

    explicit DebouncedSearchField(QWidget* parent = nullptr);

    // The pause after the last key before the text is published.
    void setDebounce(std::chrono::milliseconds pause);
    // The screen's search text as it stands. Only a change of it reaches the field (which then shows it and
    // publishes nothing), so the screen may hand the same text again while the user types.
    void setPublishedText(const QString& text);
    // The screen reset its filters: the field empties, whatever it showed or had pending.
    void reset();

    QString publishedText() const { return m_published; }
    QString liveText() const;
    // A publication waits for the pause to end.
    bool isPending() const;
    QLineEdit* field() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }

signals:
    void published(const QString& text);

private:
    void liveChanged(const QString& text);
    void publish(const QString& text);

    QLineEdit* m_field;
    QToolButton* m_clear;
    QTimer* m_pause;
    QString m_published;
};
