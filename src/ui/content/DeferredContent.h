#pragma once

#include "ui/content/ContentKey.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ContentLoadingPlaceholder;

// Shows a cheap loading placeholder first and builds the real content only after that placeholder has been
// painted, and again whenever the key (what the content shows: another app, another workspace) changes.
// The owner calls `render` with the current key, message and builder whenever its own state changes; the
// builder is called only when the content for the current key is to be shown. A quick run of keys A, B, C
// builds only C.
class DeferredContent : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DeferredContent)
public:
    using Builder = std::function<QWidget*()>;

    static QString slowLoadHint();

    explicit DeferredContent(QWidget* parent = nullptr);

    // `message`, shown under the spinner while the content waits; empty for none.
    void render(const ContentKey& key, const QString& message, Builder builder);

    // Gives the keyboard focus to the content's first control that Tab reaches (the content itself when it has
    // none), with the ring Tab would show. While the placeholder shows, the focus stays where it is and moves once
    // the content is built, unless the person has moved it elsewhere meanwhile. Content that holds the keyboard
    // when another takes its place stays under the placeholder, taking no keys, until the keyboard can go straight
    // to the new content: it moves once, never through the placeholder or what Tab order reaches in the window.
    void focusContent();

    QWidget* content() const { return m_content; }                    // null while the placeholder shows
    ContentLoadingPlaceholder* placeholder() const { return m_placeholder; }  // null while the content shows

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPlaceholder();
    void showContent();
    void discard(QWidget* widget);
    void holdUnderPlaceholder(QWidget* content, QWidget& focus);
    void release();
    void focusFirstControl();

    std::optional<ContentKey> m_key;
    QString m_message;
    Builder m_builder;
    std::optional<ContentKey> m_renderedKey;  // the key whose content was released for display
    std::optional<ContentKey> m_taskKey;      // the key of the latest deferral
    QList<ContentKey> m_pending;              // deferrals waiting for a painted placeholder, oldest first
    qsizetype m_releasable = 0;               // how many of them have seen it painted
    QPointer<QWidget> m_content;
    QPointer<ContentLoadingPlaceholder> m_placeholder;
    bool m_focusOnShow = false;
    QPointer<QWidget> m_focusAsked;    // where the keyboard was when it was asked for
    QPointer<QWidget> m_leaving;       // the content that went, kept under the placeholder while it holds the keyboard
    QPointer<QWidget> m_leavingFocus;  // its control that holds it
};
