#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

// The bar that takes the add row's place while keywords are selected: the count, then Scan, Favorite,
// Unfavorite, Add tag, Change country and Delete for the whole selection, and Clear. The two forms that
// collect a tag or a country open as small popups under their buttons and keep what was typed when closed
// without applying (the tag's text until an Apply, the country's for good). The bar acts only through its
// callbacks.
class KeywordSelectionBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordSelectionBar)
public:
    struct Actions {
        std::function<void()> onScan;
        std::function<void(bool favorite)> onFavorite;
        std::function<void(const QString& tag)> onApplyTag;
        std::function<void(const QString& code)> onApplyCountry;
        std::function<void()> onDelete;
        std::function<void()> onClear;
        std::function<QStringList()> appTags;  // the distinct tags of the app, sorted
    };

    explicit KeywordSelectionBar(Actions actions, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    void setScanning(bool scanning);

    void openTagPopover();
    void openCountryPopover();
    QWidget* tagPopover() const { return m_tagPopover; }
    QWidget* countryPopover() const { return m_countryPopover; }
    QString tagTarget() const { return m_tagTarget; }
    QString countryTarget() const { return m_countryTarget; }

private:
    QWidget* makePopup(const QString& name, int width);
    void setCountryTarget(const QString& code);

    Actions m_actions;
    qsizetype m_count = 0;
    QString m_tagTarget;
    QString m_countryTarget;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_tagButton = nullptr;
    QPushButton* m_countryButton = nullptr;
    QPointer<QWidget> m_tagPopover;
    QPointer<QWidget> m_countryPopover;
    // The open country popover's controls; null once it has gone.
    QPointer<QComboBox> m_countryPicker;
    QPointer<QLineEdit> m_customCountry;
    QPointer<QPushButton> m_countryApply;
};

// The one-line tip under the add row that tells how to select several keywords; its dismiss button hides it
// for good, in every app (the preference "keywords.bulkHintDismissed").
class BulkSelectionTip : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(BulkSelectionTip)
public:
    explicit BulkSelectionTip(QWidget* parent = nullptr);
};
