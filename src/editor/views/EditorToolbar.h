#pragma once

#include <QWidget>

class IssuesSwitch;
class ListingEditorController;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QToolButton;

// The row above the full locale list: the search field, the "issues only" switch, the visible / total count,
// the missing-required shortcut and the overflow controls (Quick URLs, Expand all, Collapse all), wide as
// buttons while they fit beside the rest, otherwise as one "More" menu. Draws the controller's state and
// turns clicks into its calls.
class EditorToolbar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(EditorToolbar)
public:
    explicit EditorToolbar(ListingEditorController& controller, QWidget* parent = nullptr);

    // Whether the overflow controls show as the "More" menu.
    bool isCompact() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitOverflow();
    QMenu* buildMenu();

    ListingEditorController& m_controller;
    QLineEdit* m_search;
    QToolButton* m_clearSearch;
    IssuesSwitch* m_issues;
    QLabel* m_count;
    QPushButton* m_missing;
    QWidget* m_wide;
    QPushButton* m_quickURLs = nullptr;
    QPushButton* m_expandAll;
    QPushButton* m_collapseAll;
    QToolButton* m_more;
};
