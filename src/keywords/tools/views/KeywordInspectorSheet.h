#pragma once

#include <QDialog>
#include <QPointer>

class Keyword;
class KeywordRank;
class LineChartView;
class ModelContext;
class QLabel;
class QListView;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class ScanHistoryModel;

// Everything known of one tracked keyword on one page: its facts, popularity, difficulty, class and current rank,
// the rank over time, the top apps of its latest scan, every scan (a lazy list, newest first) and its note,
// which is written into the keyword as typed and saved after each change. The sheet follows the keyword: a scan
// that lands while it is open shows at once, and the keyword's deletion closes it.
class KeywordInspectorSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordInspectorSheet)
public:
    KeywordInspectorSheet(Keyword& keyword, ModelContext& context, QWidget* parent = nullptr);
    ~KeywordInspectorSheet() override;

    QString currentRankText() const;
    QString scanCountText() const;
    bool showsChart() const;
    LineChartView* chart() const { return m_chart; }
    QListView* history() const { return m_history; }
    QPlainTextEdit* noteEditor() const { return m_note; }
    int topAppCount() const;

private:
    QWidget* buildHeader();
    QWidget* card(const QString& heading, QWidget* headerExtra, QWidget* content);
    void render();
    void renderTiles();
    void renderChart();
    void renderTopApps();
    void renderTags();

    Keyword& m_keyword;
    ModelContext& m_context;
    QLabel* m_term = nullptr;
    QWidget* m_heart = nullptr;
    QLabel* m_country = nullptr;
    QLabel* m_added = nullptr;
    QWidget* m_inMetadata = nullptr;
    QVBoxLayout* m_tiles = nullptr;
    QWidget* m_tileRow = nullptr;
    QLabel* m_rank = nullptr;
    QStackedWidget* m_chartStack = nullptr;
    LineChartView* m_chart = nullptr;
    QWidget* m_topApps = nullptr;
    QLabel* m_scanCount = nullptr;
    QStackedWidget* m_historyStack = nullptr;
    QListView* m_history = nullptr;
    ScanHistoryModel* m_historyModel = nullptr;
    QWidget* m_tags = nullptr;
    QPlainTextEdit* m_note = nullptr;
    bool m_writingNote = false;
};
