#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class Keyword;
class KeywordTagsEditor;
class QHBoxLayout;
class QLabel;
class QToolButton;

// Opens the tag editor of `keyword` in a popup under `anchor` (global coordinates), a new one with an empty
// add field each time; it closes on a click outside, and goes with `parent`.
QWidget* openKeywordTagsPopup(Keyword& keyword, const QStringList& allTags, std::function<void()> onSave,
                              const QRect& anchor, QWidget* parent);

// The tags of one keyword row: its first three tags as chips that filter the table by their tag, a count of
// the rest, and a button that opens the tag editor in a popup under it.
class KeywordTagsCell : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTagsCell)
public:
    KeywordTagsCell(Keyword& keyword, QStringList allTags, std::function<void(const QString&)> onTapTag,
                    std::function<void()> onSave, QWidget* parent = nullptr);
    ~KeywordTagsCell() override;

    void setAllTags(QStringList allTags) { m_allTags = std::move(allTags); }
    // Shows the keyword's tags as they are now.
    void refresh();
    // Opens the editor popup; a new one each time, with an empty add field.
    void showEditor();
    KeywordTagsEditor* editor() const;

    QToolButton* editButton() const { return m_edit; }
    QLabel* moreLabel() const { return m_more; }

private:
    Keyword& m_keyword;
    QStringList m_allTags;
    std::function<void(const QString&)> m_onTapTag;
    std::function<void()> m_onSave;
    QHBoxLayout* m_chips = nullptr;
    QLabel* m_more = nullptr;
    QToolButton* m_edit = nullptr;
    QPointer<QWidget> m_popup;
};
