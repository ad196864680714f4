#pragma once

#include "platform/http/RemoteIconCache.h"
#include "research/Competitors.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

class AppNavigationModel;
class AppRecord;
class EmptyStatePanel;
class ModelContext;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;

// The competitor list as an item model: one row per entry, the entry kept whole for the row's painter.
class CompetitorListModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorListModel)
public:
    explicit CompetitorListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setEntries(QList<competitors::CompetitorEntry> entries);
    const competitors::CompetitorEntry& entryAt(int row) const { return m_entries.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<competitors::CompetitorEntry> m_entries;
};

// Paints a competitor row: the icon (loaded only for rows painted, through RemoteImages), the name, developer and
// terms, and the count of appearances on the right.
class CompetitorRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorRowDelegate)
public:
    explicit CompetitorRowDelegate(QListView* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The loaded icon of the address, null while it loads, after a failure or for an address that is not a web
    // address; asks for it the first time.
    QPixmap icon(const std::optional<QString>& address) const;

private:
    QListView* m_list;
    mutable RemoteIconCache m_icons;
};

// The filter bar, the list and the empty state that the competitors sheet and section share; `Variant` holds
// where they differ (the count label's wording, the clear button's help, the empty state's texts and actions).
class CompetitorsPane : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorsPane)
public:
    enum class Variant { sheet, section };

    CompetitorsPane(Variant variant, AppRecord& app, QWidget* parent = nullptr);

    // The aggregated list, most frequent first; the filter applies to it at once.
    void setList(QList<competitors::CompetitorEntry> list);
    const QList<competitors::CompetitorEntry>& filtered() const { return m_filtered; }
    CompetitorListModel& model() const { return *m_model; }
    QLineEdit* filterField() const { return m_filter; }
    // The texts of the empty state and of the count label, as shown.
    QString countText() const;
    bool showsList() const;
    EmptyStatePanel* emptyState() const { return m_empty; }
    // Lays the empty state out again for the app's keywords as they are now.
    void refresh();

signals:
    // "Scan all keywords now".
    void scanRequested();
    // "Open Research" / "Open Research tab" (the sheet's).
    void researchRequested();
    // The filtered list changed.
    void filteredChanged();

private:
    void applyFilter();
    void rebuildEmptyState();

    Variant m_variant;
    AppRecord& m_app;
    QList<competitors::CompetitorEntry> m_list;
    QList<competitors::CompetitorEntry> m_filtered;
    CompetitorListModel* m_model;
    QLineEdit* m_filter = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_count = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_listView = nullptr;
    EmptyStatePanel* m_empty = nullptr;
    QString m_emptyShape;  // what the empty state was last built for
};

// The Competitors section of Research: the shared pane under one description line. It aggregates when built
// and again whenever the app's keywords or any of their scans change (added, removed, retermed), coalesced to
// one aggregation per turn. A scan request goes to the navigation model, where Research takes it to Tracked.
class CompetitorsSection : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorsSection)
public:
    CompetitorsSection(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);

    CompetitorsPane& pane() const { return *m_pane; }
    // How many times the list was aggregated (for the reload rule's tests).
    int aggregations() const { return m_aggregations; }

private:
    void reload();

    AppRecord& m_app;
    CompetitorsPane* m_pane;
    int m_aggregations = 0;
};

// The competitors sheet the workspace frame presents for its app (the Tools menu and the palette ask for it).
// It aggregates when built and again only when the number of the app's keywords changes; "Scan all keywords
// now" and "Open Research" ask the navigation model and close the sheet.
class CompetitorsSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorsSheet)
public:
    CompetitorsSheet(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);

    CompetitorsPane& pane() const { return *m_pane; }
    QString footerText() const;

private:
    void reload();

    AppRecord& m_app;
    CompetitorsPane* m_pane;
    QLabel* m_footer = nullptr;
    qsizetype m_keywordCount = -1;
};
