#pragma once

#include "keywords/tools/KeywordImport.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <memory>

class AppNavigationModel;
class AppRecord;
class KeywordCountryPicker;
class ModelContext;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QWidget;

// Turns the App Store keyword fields of an app's listing into tracked keywords: one source locale (tracked in a
// picked storefront) or all of them (each in its locale's storefront), every parsed term ticked at first, terms
// already tracked in their storefront shown with a badge and left out. A Google Play app has no keyword field;
// an App Store app without a filled one is offered a pull ("Sync now").
class KeywordImportSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordImportSheet)
public:
    KeywordImportSheet(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);
    ~KeywordImportSheet() override;

    const QString& selectedLocale() const { return m_selectedLocale; }
    void setSelectedLocale(const QString& locale);
    const QString& country() const { return m_country; }
    void setCountry(const QString& country);
    const QSet<QString>& selectedKeys() const { return m_selectedKeys; }
    void setKeySelected(const QString& key, bool on);
    void selectAll();
    void selectNone();
    const QList<keywordtools::ImportEntry>& entries() const { return m_entries; }
    bool isAlreadyTracked(const keywordtools::ImportEntry& entry) const;
    qsizetype importableCount() const;
    // Inserts the importable keywords, saves and closes.
    void importSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildControls();
    QWidget* buildList();
    void rebuildEntries();
    void renderEntries();
    void render();

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    QString m_selectedLocale;
    QString m_country = QStringLiteral("us");
    QSet<QString> m_selectedKeys;
    QList<keywordtools::ImportEntry> m_entries;
    qsizetype m_tooLong = 0;       // terms of the source left out for their length
    qsizetype m_pastTheLimit = 0;  // terms left out past the most the sheet offers
    std::unique_ptr<keywordtools::TrackedKeywords> m_tracked;
    bool m_shown = false;

    QStackedWidget* m_body = nullptr;
    QComboBox* m_sourcePicker = nullptr;
    QWidget* m_countryRow = nullptr;
    KeywordCountryPicker* m_countryPicker = nullptr;
    QWidget* m_countryNote = nullptr;
    QLabel* m_foundLine = nullptr;
    QLabel* m_leftOutLine = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_selectNone = nullptr;
    QStandardItemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QLabel* m_footerCount = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_gotItButton = nullptr;
    bool m_rendering = false;
};
