#pragma once

#include "markets/KeywordPanelRules.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class AppNavigationModel;
class AppRecord;
class ModelContext;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One tracked keyword as a compact chip: its term (starred when a favourite) over its newest rank and a dot in
// its class's colour. A click opens the keyword in Research.
class KeywordChip : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordChip)
public:
    KeywordChip(const keywordpanel::PanelKeyword& entry, AppNavigationModel& nav, QWidget* parent = nullptr);

    Keyword* keyword() const { return m_entry.keyword; }
    QString term() const;
    QString rankText() const { return keywordpanel::rankText(m_entry); }
    QSize sizeHint() const override;
    // As narrow as it goes: its rank line, or the start of its term and "…", whichever is wider.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect dotRect() const;

    keywordpanel::PanelKeyword m_entry;
};

// Under the listing editor of one Markets locale: the keywords the app tracks in that locale's storefront, best
// newest rank first, at most 20 as chips. The list is ordered once per change of the app's keyword or scan
// count (or of the locale), never while drawing; it writes nothing but the navigation model.
class MarketsKeywordPanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(MarketsKeywordPanel)
public:
    static constexpr qsizetype kMaxChips = 20;

    MarketsKeywordPanel(AppRecord& app, ModelContext& context, AppNavigationModel& nav, const QString& locale,
                        QWidget* parent = nullptr);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString countryCode() const { return keywordpanel::panelCountry(m_locale); }
    const QList<keywordpanel::PanelKeyword>& cachedKeywords() const { return m_cached; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    QList<KeywordChip*> chips() const;

    void refreshKeywords();
    void openResearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameChevron();
    void rebuildChips();
    void fitChips();

    AppRecord& m_app;
    AppNavigationModel& m_nav;
    QString m_locale;
    bool m_collapsed = false;
    QList<keywordpanel::PanelKeyword> m_cached;

    QToolButton* m_chevron = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_chipViewport = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QPushButton* m_moreButton = nullptr;
    QLabel* m_emptyText = nullptr;
    QPushButton* m_addButton = nullptr;
};
