#pragma once

#include "model/records/AIField.h"

#include <QList>
#include <QMap>
#include <QWidget>

class BusySpinner;
class CountedTextInput;
class LocaleSectionModel;
class QPushButton;
class QToolButton;
class URLFieldRow;
class DirtyDot;

// The body of a locale's card: one input per store text of the locale, bound straight to the record. A
// Google Play app gets four (title, short description, description, video address); an App Store app six,
// each with its row of controls (the AI suggestion button, "Auto-optimize" beside the keywords, and on the
// primary of an app with other locales "Translate to every locale"), then the block of the three web
// addresses with the buttons that copy them between locales. Nothing here saves.
//
// Each App Store text's "Suggest" button asks the model for variants of that field (AISuggestButton).
class LocaleFieldEditors : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleFieldEditors)
public:
    // The model must outlive the editors (the card owns both).
    explicit LocaleFieldEditors(LocaleSectionModel& model, QWidget* parent = nullptr);

    const QList<CountedTextInput*>& inputs() const { return m_inputs; }
    const QList<URLFieldRow*>& urlRows() const { return m_urlRows; }
    QToolButton* translateButton(AIField field) const { return m_translate.value(field).button; }

signals:
    // "Translate to every locale" beside `field` was pressed.
    void propagateRequested(AIField field);
    // "Auto-optimize" was pressed (never while it is a disabled seam).
    void optimizerRequested();

private:
    void buildAppStore();
    void buildPlay();
    void addInput(CountedTextInput* input, ListingField field);
    // The controls beside `field`'s input.
    QList<QWidget*> fieldControls(AIField field);
    QWidget* urlBlock();
    void refresh();
    void copyFromPrimary();
    void copyToEveryLocale();

    LocaleSectionModel& m_model;
    QList<CountedTextInput*> m_inputs;
    QList<URLFieldRow*> m_urlRows;
    struct Translate {
        QToolButton* button = nullptr;
        BusySpinner* spinner = nullptr;
    };
    QMap<AIField, Translate> m_translate;
    DirtyDot* m_urlDot = nullptr;
    QPushButton* m_copyFromPrimary = nullptr;
    QPushButton* m_copyToEvery = nullptr;
};
