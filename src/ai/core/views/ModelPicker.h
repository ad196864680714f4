#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class ModelPickerSheet;
class OpenRouterModelStore;
class QLabel;

// The compact button that shows which language model a feature uses and opens the model picker sheet. It holds
// the caller's model id (`selection`, any text: it is never checked against the catalogue) and shows the
// catalogue name of that id once the store lists it, the id itself until then. It never loads the list itself.
// Choosing a row in the sheet changes the selection and emits selectionChanged; nothing else is written.
class ModelPicker : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(ModelPicker)
public:
    // `labelPrefix` names the choice in the tooltip ("Default", "Model", "Translate model").
    ModelPicker(const QString& selection, const QString& labelPrefix, OpenRouterModelStore& store,
                QWidget* parent = nullptr);

    const QString& selection() const { return m_selection; }
    void setSelection(const QString& selection);
    // The sheet while it is open.
    ModelPickerSheet* sheet() const { return m_sheet; }

    QSize sizeHint() const override;

signals:
    void selectionChanged(const QString& selection);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openSheet();
    void render();

    QString m_selection;
    QString m_labelPrefix;
    OpenRouterModelStore& m_store;
    QLabel* m_label;
    QPointer<ModelPickerSheet> m_sheet;
};
