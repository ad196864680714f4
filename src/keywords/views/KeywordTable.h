#pragma once

#include "keywords/views/KeywordTableView.h"

#include <QSet>

#include <functional>

class AppRecord;
class Keyword;
class KeywordCellDelegate;
class KeywordTableModel;

// The keywords table as the screen shows it: the model's columns with their delegates, widths and row height,
// the row menu and the Delete key. What a control or a menu item asks for is done by the screen through
// `Actions`, which also says which keywords are selected.
class KeywordTable : public KeywordTableView {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTable)
public:
    struct Actions {
        std::function<void(Keyword*)> toggleFavorite;
        std::function<void(const QString&)> filterByTag;
        std::function<void(Keyword*, const QRect&)> editTags;  // the edit button, in global coordinates
        std::function<void(Keyword*)> suggest;
        std::function<void(Keyword*)> inspect;
        std::function<void(Keyword*)> scan;
        std::function<void(Keyword*)> remove;  // asks first
        std::function<void(const QString&)> jumpToLocale;
        std::function<void()> deleteSelection;  // the Delete key; asks first
        std::function<void()> saveNote;
        std::function<bool()> isScanning;
        std::function<bool(const Keyword*)> isSelected;
    };

    KeywordTable(AppRecord& app, KeywordTableModel& model, Actions actions, QWidget* parent = nullptr);

    // Where the keyword cell of a visible row draws its tag chips (chip index `kEditTags`: the edit button), in
    // the viewport's coordinates; empty when there is no such chip.
    static constexpr int kEditTags = -1;
    QRect tagChipRect(int row, int chip) const;
    // Where the keyword cell of a visible row draws its seal; empty when the term is in no keyword field.
    QRect sealRect(int row) const;

    // The keywords of the selected rows.
    QSet<const Keyword*> selectedKeywords() const;
    // Selects the listed rows of these keywords, and only those.
    void selectKeywords(const QSet<const Keyword*>& keywords);

private:
    void showContextMenu(const QPoint& position);

    AppRecord& m_app;
    KeywordTableModel& m_model;
    Actions m_actions;
    KeywordCellDelegate* m_keywordDelegate = nullptr;
};
