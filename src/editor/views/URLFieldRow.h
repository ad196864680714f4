#pragma once

#include "editor/TextBinding.h"

#include <QString>
#include <QWidget>

#include <optional>

class BaselineHint;
class DirtyDot;
class OversizeNote;
class QLabel;
class QLineEdit;
class QToolButton;
class SymbolLabel;

// One web address of a locale's App Store listing (privacy policy, marketing, support): a header with the
// symbol, the label, the requirement badge, the unpushed-changes dot, the help symbol and the browser button;
// the field; and, while the address differs from its baseline, the baseline hint with Restore. No budget.
//
// Like the counted inputs it writes every edit straight into the record, never trims or corrects it, and
// shows changes made elsewhere without taking them for edits. The browser button follows urlfield's rule. An
// oversized address (see OversizedTextRule) is shown read-only by its first part, with a way to trim it.
class URLFieldRow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(URLFieldRow)
public:
    enum class Requirement { required, optional };

    // `label` is shown as given; `help` and `requirement` may be absent (no info symbol, no badge).
    URLFieldRow(const QString& label, const QString& systemImage, const TextBinding& binding,
                const QString& placeholder, const std::optional<QString>& help,
                std::optional<Requirement> requirement, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QLabel* badge() const { return m_badge; }  // null without a requirement
    DirtyDot* dirtyDot() const { return m_dot; }
    SymbolLabel* helpSymbol() const { return m_help; }  // null without help
    QToolButton* browserButton() const { return m_browser; }
    BaselineHint* hint() const { return m_hint; }
    OversizeNote* oversizeNote() const { return m_oversize; }

private:
    void refresh();
    void measure();
    void edited(const QString& text);
    void openInBrowser();

    TextBinding m_binding;
    bool m_showing = false;
    QLineEdit* m_edit;
    QLabel* m_badge = nullptr;
    DirtyDot* m_dot;
    SymbolLabel* m_help = nullptr;
    QToolButton* m_browser;
    BaselineHint* m_hint;
    OversizeNote* m_oversize;
};
