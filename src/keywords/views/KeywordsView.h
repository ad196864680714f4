#pragma once

#include "keywords/engine/KeywordList.h"
#include "keywords/engine/KeywordRow.h"
#include "nav/AppIntent.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class AddKeywordRow;
class AppNavigationModel;
class AppRecord;
class Keyword;
class KeywordEmptyState;
class KeywordFilterBar;
class KeywordNoMatchState;
class KeywordTable;
class KeywordTableModel;
class KeywordSelectionBar;
class KeywordTagFilterStrip;
class KeywordsHeader;
class ModelContext;
class NotesTranslationHolder;
class NotesTranslationLine;
class QFileDialog;
class QLabel;
class QStackedWidget;
class QTableView;
class ScanHolder;

// The tracked keywords of one app: a table of rows built once from the store and listed by the filters and
// the sort mode, the empty state of an app without keywords and the no-match state of filters that hide every
// keyword. It carries out the keyword requests of the navigation model (scan all, scan one, CSV export, density,
// country scan) for its
// app when it is shown and when they arrive, and leaves every other request pending.
//
// Its header holds the tag strip, then the add row and the selection tip or, while keywords are selected, the
// selection bar; deleting always asks first. Under the header a line follows the app's notes translation, which
// like a scan runs in a service kept beyond the screen.
//
// Rows are snapshots. A change of the keyword count builds every row again; a new scan or new metrics of one
// keyword builds its row again and moves it to its place; a change of its favourite flag, term, notes, tags or
// country redraws its row from the keyword as it is now and leaves it where it is, so a row un-starred under
// "favorites only" stays until the next change of the filters, the sort mode or the count. A change of a
// listing's keyword field, wherever it was made, redraws every row's locale chips and seal in place.
class KeywordsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordsView)
public:
    // `openPlatformCapabilities` shows the store capability matrix for the app's store (the frame's sheet); the
    // Google Play note offers it when given.
    KeywordsView(AppRecord& app, ModelContext& context, AppNavigationModel& nav,
                 std::function<void()> openPlatformCapabilities = {}, QWidget* parent = nullptr);
    ~KeywordsView() override;

    enum class Body { empty, noMatch, table };
    Body body() const;
    QTableView* table() const;
    KeywordTableModel& model() const { return *m_model; }
    ScanHolder& scanHolder() const { return *m_scanHolder; }
    const keywords::KeywordFilter& filter() const { return m_filter; }
    QSet<const Keyword*> selectedKeywords() const { return m_selected; }

    // Lists only the keywords with this exact tag (none: every keyword).
    void setTagFilter(const std::optional<QString>& tag);
    KeywordTagFilterStrip* tagStrip() const { return m_tagStrip; }
    KeywordFilterBar* filterBar() const { return m_filterBar; }
    // Where the keyword cell of a visible row draws its tag chips (chip index `kEditTags`: the edit button), in
    // the table viewport's coordinates; empty when there is no such chip.
    static constexpr int kEditTags = -1;
    QRect tagChipRect(int row, int chip) const;
    // Where the keyword cell of a visible row draws its seal; empty when the term is in no keyword field.
    QRect sealRect(int row) const;

    // Clears every filter (favourites only, locale, tag, search); the sort mode and the selection stay.
    void resetFilters();
    // Adds a picked suggestion in the seed keyword's country, unless the app already tracks the term there
    // (letter case aside, country exactly); the term is kept as picked.
    void addSuggestedKeyword(const QString& term, const QString& seedCountry);
    // Opens the seed suggestions sheet for one of the app's keywords; its picks go through addSuggestedKeyword.
    void openSuggestions(Keyword* seed);
    // Opens the locale in Markets: the workspace, then the selected and the pending locale.
    void jumpToLocale(const QString& locale);
    // The keyword tool sheets of the app: density, the import from its keyword fields, one keyword's inspector.
    void openDensity();
    // The country scan sheet: the app's keywords cloned into other storefronts and scanned there.
    void openCountryScan();
    void openImport();
    void openInspector(Keyword* keyword);
    // Flips the keyword's favourite flag and saves.
    void toggleFavorite(Keyword* keyword);
    // Tracks the term in the country, both as given (the add row has cleaned them), and saves.
    void addKeyword(const QString& term, const QString& country);

    // The header's third row: the add row and the tip with nothing selected, the selection bar otherwise.
    AddKeywordRow* addRow() const;
    KeywordSelectionBar* selectionBar() const;
    // The selected keywords of the app, in the app's order (hidden ones too); the targets of the bar.
    QList<Keyword*> selectedKeywordsInOrder() const;
    // What the selection bar does, each saving once.
    void setFavoriteForSelection(bool favorite);
    void applyTagToSelection(const QString& tag);
    void applyCountryToSelection(const QString& code);
    // Empties the selection, hidden keywords included (the bar's Clear).
    void clearSelection();
    // Asks before deleting the selection (from the bar or the Delete key while the table has focus).
    void requestBulkDelete();
    // Asks before deleting one keyword (the row menu's "Remove…").
    void requestDeleteKeyword(Keyword* keyword);

    // The notes translation: asks first when some keyword has a note, then runs in the app's translator.
    void requestNotesTranslation();
    void translateNotes(bool overwrite);
    NotesTranslationHolder& translationHolder() const { return *m_translationHolder; }

    // Scan runs: each starts one run of the app's scan service and returns at once; the outcome shows in the
    // filter bar's scan status. Without a service (before the screen was first shown) they do nothing.
    // Every keyword of the app.
    void startScanAll();
    // The selected keywords, in the app's order, as one run: a failure of one is listed with the others and
    // offered for Retry, and an app that cannot be looked up stops the run before any keyword.
    void startBulkScan();
    // The keywords that failed in the last run, those still the app's.
    void startRetryFailed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout(std::function<void()> openPlatformCapabilities);
    void refreshEmptyState();
    void rebuildAll();
    void refreshListingCoverage();
    void rearrange();
    void rebuildRow(Keyword* keyword, bool reorder);
    void showBody();
    void keywordsChanged(const QList<struct RecordChange>& changes);
    void scansChanged(const QList<struct RecordChange>& changes);
    void restoreSelection();
    void noteSelection();
    void handleIntent(const std::optional<AppIntent>& intent);
    void scan(QList<Keyword*> keywords);
    void exportCSV();
    bool ownsKeyword(const Keyword* keyword) const;
    void editTags(Keyword* keyword, const QRect& anchor);
    void refreshTagStrip();
    void refreshHeaderRow();
    void refreshTranslation();
    void refreshScanning();
    void deleteSelectedKeywords();

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    ScanHolder* m_scanHolder;
    NotesTranslationHolder* m_translationHolder;
    KeywordTableModel* m_model;
    keywords::KeywordFilter m_filter;
    keywords::KeywordRowContext m_rowContext;
    QSet<const Keyword*> m_selected;
    bool m_restoringSelection = false;
    bool m_scanWasRunning = false;

    QStackedWidget* m_body = nullptr;
    KeywordEmptyState* m_emptyState = nullptr;
    KeywordNoMatchState* m_noMatchState = nullptr;
    KeywordTable* m_table = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_coverage = nullptr;  // holds the coverage card
    KeywordTagFilterStrip* m_tagStrip = nullptr;
    KeywordsHeader* m_header = nullptr;
    KeywordFilterBar* m_filterBar = nullptr;
    QWidget* m_playNote = nullptr;
    NotesTranslationLine* m_translationLine = nullptr;
    bool m_hasOpenRouterKey = false;
};
