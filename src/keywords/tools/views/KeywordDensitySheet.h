#pragma once

#include "keywords/tools/KeywordDensity.h"

#include <QDialog>
#include <QList>
#include <QString>

class AppRecord;
class DensityTableModel;
class EmptyStatePanel;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;

// Where each keyword tracked in a locale's storefront already occurs in that locale's six texts. Reads only.
// The rows are built again whenever the chosen locale's texts or the app's keywords (term, country, favourite,
// scores) change, never on a plain redraw; "Missing only" filters the rows as built.
class KeywordDensitySheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordDensitySheet)
public:
    explicit KeywordDensitySheet(AppRecord& app, QWidget* parent = nullptr);

    const QString& localeFilter() const { return m_localeFilter; }
    void setLocaleFilter(const QString& locale);
    bool showsMissingOnly() const { return m_missingOnly; }
    void setMissingOnly(bool on);
    // The rows as built for the chosen locale, and those shown.
    const QList<keywordtools::DensityRow>& rows() const { return m_rows; }
    QList<keywordtools::DensityRow> shownRows() const;
    QString countText() const;
    bool showsEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void render();

    AppRecord& m_app;
    QString m_localeFilter;
    bool m_missingOnly = false;
    QList<keywordtools::DensityRow> m_rows;

    QComboBox* m_localePicker = nullptr;
    QToolButton* m_missingButton = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyStatePanel* m_empty = nullptr;
    QTableView* m_table = nullptr;
    DensityTableModel* m_model = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_allPlaced = nullptr;
};
