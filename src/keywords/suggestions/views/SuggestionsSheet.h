#pragma once

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class AppRecord;
class EmptyStatePanel;
class Keyword;
class ModelContext;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ScanHolder;

// Names of the apps the store search returns for one tracked keyword (the seed) in its storefront, offered as
// new keywords of that storefront one by one or several at once. Nothing is scanned: `onPick` adds a term (and
// saves), and the sheet only reads the app's keywords to mark the names tracked there already.
//
// Each showing searches afresh through the app's scan service's provider; a search still running when the sheet
// closes no longer reaches it. A failed search reads like an empty one, with "Try again".
class SuggestionsSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(SuggestionsSheet)
public:
    SuggestionsSheet(const Keyword& seed, AppRecord& app, ModelContext& context,
                     std::function<void(const QString&)> onPick, QWidget* parent = nullptr);
    ~SuggestionsSheet() override;

    const QStringList& suggestions() const { return m_suggestions; }
    bool isLoading() const { return m_loading; }
    const QSet<QString>& selected() const { return m_selected; }
    void setSelected(const QSet<QString>& selected);
    bool isTracked(const QString& name) const;
    QStringList addableSuggestions() const;

    void load();
    void selectAll();
    void clearSelection();
    void addSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> search();
    void render();
    void rebuildRows();

    AppRecord& m_app;
    ModelContext& m_context;
    const QString m_term;
    const QString m_country;
    std::function<void(const QString&)> m_onPick;
    ScanHolder* m_scanHolder;
    QStringList m_suggestions;
    bool m_loading = false;
    QSet<QString> m_selected;

    QWidget* m_selectionBar = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_addSelectedButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
    EmptyStatePanel* m_empty = nullptr;
};
