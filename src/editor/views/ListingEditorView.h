#pragma once

#include "editor/views/ListingEditorController.h"
#include "editor/views/LocaleCardFactory.h"

#include <QPointer>
#include <QWidget>

class AddLocaleRow;
class EditorEmptyState;
class EditorToolbar;
class LocaleStack;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;
class ResultBanner;

// The listing editor, the one widget its host places (the markets workspace):
//
//   auto* editor = new ListingEditorView(app, nav, cards, {.pinnedLocale = code, .onAddLocale = …}, parent);
//
// - Full list (no pinned locale): the toolbar (search, "issues only", counts, missing-required, Quick URLs,
//   expand and collapse all), the push-review resume banner, the Google Play note, the AI result line, one card
//   per visible locale in locale order, the empty state when the filters leave none, and the add-locale row.
// - Single locale (pinned): the banners and that locale's card, always open; "Locale not found" when the app
//   has no such locale. Switching modes is the host's business: it makes a new editor, with fresh state.
// The callbacks in ListingEditorOptions are optional; what needs a missing one is not shown. The editor
// follows the navigation model's pending locale (it opens the card and scrolls to it), the resume flags and
// the brief request. `cards` makes each locale's card.
// The app and the navigation model must outlive the editor.
class ListingEditorView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ListingEditorView)
public:
    ListingEditorView(AppRecord& app, AppNavigationModel& nav, LocaleCardFactory cards,
                      ListingEditorOptions options = {}, QWidget* parent = nullptr);
    ~ListingEditorView() override;

    ListingEditorController& controller() const { return *m_controller; }
    // Null in single-locale mode.
    EditorToolbar* toolbar() const { return m_toolbar; }
    LocaleStack* stack() const { return m_stack; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The card of a shown locale, in either mode; null when it has none.
    QWidget* cardFor(const QString& code) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFullList(QVBoxLayout* column, const LocaleCardFactory& cards);
    void buildSingleLocale(QVBoxLayout* column, const LocaleCardFactory& cards);
    void refreshListEnds();
    void scrollTo(const QString& code);
    void showBriefAlert();
    void openPlatformCapabilities();

    ListingEditorController* m_controller;
    QScrollArea* m_scroll;
    EditorToolbar* m_toolbar = nullptr;
    LocaleStack* m_stack = nullptr;
    QWidget* m_pinnedCard = nullptr;
    ResultBanner* m_result;
    EditorEmptyState* m_empty = nullptr;
    AddLocaleRow* m_addLocale = nullptr;
    QPointer<QMessageBox> m_briefAlert;
};
