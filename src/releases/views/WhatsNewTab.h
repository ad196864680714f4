#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AIHolder;
class AppNavigationModel;
class AppRecord;
class Banner;
class CharacterCounter;
class ErrorLine;
class ModelContext;
class ModelPicker;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SymbolLabel;
class TintedPanel;
class WhatsNewDraft;

// The what's-new translator of the Releases workspace: release notes typed once on the left, translated into
// the chosen locales by the view's own AI service, listed on the right with Apply, Apply all and the hand-over
// to the pre-push review. The state lives in the app's WhatsNewDraft, which outlives the tab (a tab built again
// shows the notes and translations as they were left); this view only shows it and forwards clicks.
class WhatsNewTab : public QWidget {
    Q_OBJECT
public:
    WhatsNewTab(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);
    ~WhatsNewTab() override;

    WhatsNewDraft& draft() const { return *m_draft; }
    QPlainTextEdit* editor() const { return m_editor; }
    // The height the translator asks for when the page has room for it; it works in less, scrolling its panes.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the grid of targets and the column of results show. Each is built again only when what it shows
    // changed: typing into the notes changes neither, and a grid built again on every key had a screen reader
    // told of dozens of widgets made and gone per character.
    struct TargetsShown {
        QStringList candidates;
        QSet<QString> selected;
        QStringList translated;
        std::optional<QString> current;
        bool operator==(const TargetsShown&) const = default;
    };
    struct ResultsShown {
        QMap<QString, QString> results;
        QSet<QString> applied;
        bool running = false;
        QString progress;
        QString sourceLocale;
        bool operator==(const ResultsShown&) const = default;
    };

    void refresh();
    void scheduleRebuild();
    void rebuildTargets();
    void rebuildResults();
    void useCurrent();
    void requestReviewAndPush();

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    AIHolder* m_ai;
    WhatsNewDraft* m_draft;
    QComboBox* m_source;
    CharacterCounter* m_counter;
    QPushButton* m_useCurrent;
    QPlainTextEdit* m_editor;
    TintedPanel* m_targetChipPanel;
    SymbolLabel* m_targetChipSymbol;
    QLabel* m_targetChip;
    QWidget* m_targets;
    ModelPicker* m_modelPicker;
    QPushButton* m_translate;
    QPushButton* m_applyAll;
    Banner* m_banner;
    QPushButton* m_reviewAndPush;
    ErrorLine* m_error;
    QVBoxLayout* m_resultsColumn;
    QScrollArea* m_resultsScroll;
    QWidget* m_results = nullptr;
    bool m_refreshing = false;
    bool m_rebuildQueued = false;
    std::optional<TargetsShown> m_targetsShown;
    std::optional<ResultsShown> m_resultsShown;
};
