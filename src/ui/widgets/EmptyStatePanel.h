#pragma once

#include <QString>
#include <QWidget>

class BannerText;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The standard empty-state panel: a large symbol, a title, a description under it and the action buttons
// under that, centred in the space it is given.
class EmptyStatePanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(EmptyStatePanel)
public:
    EmptyStatePanel(const QString& symbol, const QString& title, const QString& description,
                    QWidget* parent = nullptr);

    // Lets the user select and copy the description (for error texts).
    void setDescriptionSelectable(bool selectable);
    void setTitle(const QString& title);
    void setDescription(const QString& description);
    // Shows `content` centred under the description, above the buttons; the panel takes it over.
    void addContent(QWidget* content);

    enum class ButtonKind { prominent, bordered };
    // Adds a button to the row of actions, left to right; `title` shows as written. `symbol` may be empty.
    QPushButton* addButton(const QString& title, const QString& symbol, ButtonKind kind, const QString& objectName);

    QString title() const;
    QString description() const;

private:
    BannerText* m_title;
    QLabel* m_description;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_content;
};
