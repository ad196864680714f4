#pragma once

#include "keywords/engine/KeywordList.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppRecord;
class DebouncedSearchField;
class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class ScanHolder;
class ScanStatusIndicator;

// The first row of the keywords header: the search field, the favourites toggle, the locale menu and the sort
// picker with its hint; then the reset button (while filtering), the count of listed keywords and the scan
// status. On one row when the width it is given holds both groups, otherwise the status goes to a second row.
//
// The bar keeps no filter of its own: the screen hands it the filter and the counts (setState), and hears the
// user's choices through the signals. The favourites toggle and the sort picker write their preferences
// ("keywords.favoritesOnly", "keywords.sortMode") directly, as the screen follows those anyway.
class KeywordFilterBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordFilterBar)
public:
    KeywordFilterBar(AppRecord& app, ScanHolder& scanHolder, QWidget* parent = nullptr);

    // Shows the screen's filter and `shown` of its `total` keywords listed.
    void setState(const keywords::KeywordFilter& filter, qsizetype shown, qsizetype total);
    // Empties the search field, also of what it had not yet published.
    void resetSearch();

    // "3 of 10 · filtered" while the filters hide some keywords, "1 keyword", "12 keywords" otherwise.
    static QString countText(qsizetype shown, qsizetype total);

    bool isTwoRows() const { return m_twoRows; }
    DebouncedSearchField* searchField() const { return m_search; }
    ScanStatusIndicator* scanStatus() const { return m_scanStatus; }
    QToolButton* favoritesToggle() const { return m_favorites; }
    QToolButton* localeButton() const { return m_locale; }
    QPushButton* sortButton() const { return m_sort; }
    QLabel* sortHint() const { return m_sortHint; }
    QPushButton* resetButton() const { return m_reset; }
    QLabel* countLabel() const { return m_count; }

signals:
    void searchPublished(const QString& text);
    // The locale menu's choice: a locale code, or none for every localization.
    void localeFilterChosen(const std::optional<QString>& locale);
    void resetRequested();
    void retryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillLocaleMenu();
    void refreshLocaleButton();
    void fillSortMenu();
    void refreshSort();
    void relayout();

    AppRecord& m_app;
    std::optional<QString> m_localeFilter;
    bool m_twoRows = false;
    QBoxLayout* m_rows;
    QWidget* m_controls;
    QWidget* m_status;
    DebouncedSearchField* m_search;
    QToolButton* m_favorites;
    QToolButton* m_locale;
    QPushButton* m_sort;
    QLabel* m_sortHint;
    QPushButton* m_reset;
    QLabel* m_count;
    ScanStatusIndicator* m_scanStatus;
};
