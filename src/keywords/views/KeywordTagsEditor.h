#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class FlowLayout;
class Keyword;
class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one keyword's tags, shown in a popup from its tags cell: the current tags as chips that remove
// themselves, a field to add one, and the app's other tags as chips that add themselves. Each change goes
// straight into the keyword, then `onSave` runs once.
class KeywordTagsEditor : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTagsEditor)
public:
    KeywordTagsEditor(Keyword& keyword, QStringList allTags, std::function<void()> onSave, QWidget* parent = nullptr);

    // Adds the field's text as a tag; a refused one (empty, or a current tag case aside) stays in the field.
    void addTag();
    void toggle(const QString& tag, bool isCurrent);
    QStringList suggestions() const;

    QLineEdit* field() const { return m_field; }
    // Its heading, which names a popup that holds it.
    QString title() const;
    QPushButton* addButton() const { return m_add; }

    QSize sizeHint() const override;

signals:
    // After each change of the keyword's tags, once `onSave` has run.
    void tagsChanged();

private:
    void refresh();
    void fillChips(FlowLayout* flow, const QStringList& tags, bool isCurrent);

    Keyword& m_keyword;
    QStringList m_allTags;
    std::function<void()> m_onSave;
    QLabel* m_title = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_currentLabel = nullptr;
    QWidget* m_current = nullptr;
    FlowLayout* m_currentFlow = nullptr;
    QLabel* m_suggestionsLabel = nullptr;
    QWidget* m_suggested = nullptr;
    FlowLayout* m_suggestedFlow = nullptr;
};
