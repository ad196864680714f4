#pragma once

#include <QWidget>

class ClampedLabel;
class DirtyDot;
class QPushButton;
class TextBinding;

// Under a changed field: the value as last pulled or pushed ("Last synced: …", at most three lines until
// "Show full" is pressed for a baseline of more than 180 characters) and, when the caller offers it, a
// Restore button. Restoring is the caller's: the hint only asks (restoreRequested).
class BaselineHint : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(BaselineHint)
public:
    // `restorable`: whether a Restore button is shown.
    BaselineHint(const QString& baseline, bool restorable, QWidget* parent = nullptr);

    void setBaseline(const QString& baseline);
    const QString& baseline() const { return m_baseline; }
    // A long baseline shown in full; back to collapsed each time the hint is shown anew (setExpanded(false)).
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // Shown, with the input's unpushed-changes dot, while the bound text differs from its baseline (which it
    // shows); a hint shown anew starts collapsed.
    void follow(const TextBinding& binding, DirtyDot* dot);

    ClampedLabel* textLabel() const { return m_text; }
    QPushButton* restoreButton() const { return m_restore; }  // null when not restorable
    QPushButton* toggleButton() const { return m_toggle; }

signals:
    void restoreRequested();

private:
    void render();

    QString m_baseline;
    bool m_expanded = false;
    ClampedLabel* m_text;
    QPushButton* m_restore = nullptr;
    QPushButton* m_toggle;
};
