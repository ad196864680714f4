#pragma once

#include <QWidget>

class AppRecord;
class ClampedLabel;
class ErrorLine;
class ModelContext;
class PanelButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SymbolLabel;
class TintedPanel;

// The one place the app brief is written: an invitation while the app has none, a three-line summary once it
// has one, and an inline editor with a soft-limit counter. The closed looks follow the stored brief, whoever
// changes it. A save that fails keeps the editor open with the draft and says why; the brief stays in the app
// record for the next save that succeeds. A draft that differs from the stored brief outlives the card: the
// card built next for the app opens its editor on it.
class AppBriefCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AppBriefCard)
public:
    AppBriefCard(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    // Opens the editor on the stored brief, unless it is open already (the draft in progress stays).
    void openEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInvitation();
    void buildSummary();
    void buildEditor();
    void resetDraft(bool editing);
    void keepDraft();
    void save();
    void render();
    void renderEditorState();

    AppRecord& m_app;
    ModelContext& m_context;
    bool m_editing = false;
    bool m_saveFailed = false;

    TintedPanel* m_invitation = nullptr;
    PanelButton* m_summary = nullptr;
    QLabel* m_summaryCount = nullptr;
    ClampedLabel* m_summaryText = nullptr;
    TintedPanel* m_editor = nullptr;
    QPlainTextEdit* m_field = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_hint = nullptr;
    ErrorLine* m_error = nullptr;
    QPushButton* m_save = nullptr;
};
