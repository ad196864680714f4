#pragma once

#include "nav/AppToolsAction.h"

#include <QWidget>

#include <functional>

class AppRecord;
class AppSettings;
class BusySpinner;
class QLineEdit;
class QPushButton;
class QToolButton;

// The single line above the keywords table where a term and its storefront country are typed, with the
// whole-list actions beside it: import, the AI notes translation (or the way to connect AI), scan all and the
// tools menu. It decides nothing about the data: it cleans what was typed, follows the flags it is given and
// reports each action through its callbacks, synchronously. While keywords are selected the screen hides it,
// and what was typed is there again when it comes back. Each time it is shown for an app that already has
// keywords it takes the focus, so the next term can be typed at once.
class AddKeywordRow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AddKeywordRow)
public:
    struct Actions {
        std::function<void(const QString& term, const QString& country)> onAdd;
        std::function<void()> onImport;
        std::function<void()> onTranslate;
        std::function<void()> onScanAll;
        std::function<void(AppToolsAction)> onShowTool;
    };

    AddKeywordRow(const AppRecord& app, const AppSettings* settings, Actions actions, QWidget* parent = nullptr);

    // The screen's flags; the buttons follow them at once.
    void setScanning(bool scanning);
    void setTranslating(bool translating);
    void setHasOpenRouterKey(bool hasKey);

    // Adds the trimmed term in the field's country (or "us"), then empties the term field.
    void submit();
    // Puts the cursor in the term field, when the row is on screen in the active window.
    void focusTermField();
    // Reads the app's keyword count again (Translate and Scan all need one).
    void refresh();

    QLineEdit* termField() const { return m_term; }
    QLineEdit* countryField() const { return m_country; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const AppRecord& m_app;
    Actions m_actions;
    bool m_scanning = false;
    bool m_translating = false;
    bool m_hasKey = false;
    QLineEdit* m_term = nullptr;
    QLineEdit* m_country = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_translate = nullptr;
    BusySpinner* m_translateSpinner = nullptr;
    QPushButton* m_connectAI = nullptr;
    QPushButton* m_scanAll = nullptr;
    QToolButton* m_more = nullptr;
};
