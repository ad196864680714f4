#pragma once

#include "keywords/views/AddKeywordRow.h"
#include "keywords/views/KeywordSelectionBar.h"

#include <QPointer>
#include <QWidget>

class AppRecord;
class KeywordFilterBar;
class KeywordTagFilterStrip;
class ModelContext;
class ScanHolder;

// The head of the keywords screen: the filter bar, the tag strip, then the add row and the selection tip with
// nothing selected, or the selection bar while keywords are selected. The screen wires the bar's and the
// strip's signals and says through refresh() what the rows show.
class KeywordsHeader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordsHeader)
public:
    KeywordsHeader(AppRecord& app, ModelContext& context, ScanHolder& scans, KeywordSelectionBar::Actions selection,
                   AddKeywordRow::Actions add, QWidget* parent = nullptr);

    KeywordFilterBar* filterBar() const { return m_filterBar; }
    KeywordTagFilterStrip* tagStrip() const { return m_tagStrip; }
    KeywordSelectionBar* selectionBar() const { return m_selectionBar; }
    // The add row, once the first refresh made it; hidden while keywords are selected.
    AddKeywordRow* addRow() const { return m_addRow.data(); }

    struct State {
        qsizetype selected = 0;
        bool hasOpenRouterKey = false;
        bool translating = false;
        bool scanning = false;
    };
    void refresh(const State& state);
    void setScanning(bool scanning);
    void setTranslating(bool translating);

private:
    AppRecord& m_app;
    ModelContext& m_context;
    AddKeywordRow::Actions m_addActions;
    KeywordFilterBar* m_filterBar = nullptr;
    KeywordTagFilterStrip* m_tagStrip = nullptr;
    QWidget* m_row = nullptr;
    KeywordSelectionBar* m_selectionBar = nullptr;
    BulkSelectionTip* m_tip = nullptr;
    QPointer<AddKeywordRow> m_addRow;
};
