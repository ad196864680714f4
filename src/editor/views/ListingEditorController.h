#pragma once

#include "editor/LocaleAIActions.h"
#include "editor/LocaleListState.h"
#include "sync/push/PushPhase.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AIHolder;
class AppNavigationModel;
class AppRecord;
class AttentionTracker;
class Localization;
class ModelContext;
class PushHolder;
class RecordListModel;

// What the host of the listing editor gives it. Every callback is optional; without one, what would call it
// is not shown (the add-locale row, Quick URLs, the push-review resume banner) or does nothing (the store
// capability comparison, which the frame shows).
struct ListingEditorOptions {
    std::optional<QString> pinnedLocale = {};  // one locale, always open, no toolbar; none: every locale
    std::function<void()> onAddLocale = {};
    std::function<void()> onOpenBulkURLs = {};
    std::function<void()> onResumePushReview = {};
    std::function<void()> onOpenPlatformCapabilities = {};
};

// The listing editor's logic below its widgets: the locales it shows and which are open, the toolbar's filter
// and counts, the card actions (push, revert, the AI actions, the brief gate), the banners and the reveal of a
// locale another view asked for. The view draws what this says and turns clicks into these calls.
//
// The shown locales are a RecordListModel kept current row by row; the issue sets an AttentionTracker. The
// push and AI services are built when the editor is first shown and live as long as it (their runs longer).
// Main thread only; the app and the navigation model must outlive the controller.
class ListingEditorController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(ListingEditorController)
public:
    ListingEditorController(AppRecord& app, AppNavigationModel& nav, ListingEditorOptions options,
                            QObject* parent = nullptr);
    ~ListingEditorController() override;

    AppRecord& app() const { return m_app; }
    AppNavigationModel& nav() const { return m_nav; }
    const ListingEditorOptions& options() const { return m_options; }
    bool isPinned() const { return m_options.pinnedLocale.has_value(); }
    bool isPlayApp() const;

    // The editor came on screen: builds the services, seeds the open cards once and reveals a pending locale.
    void shown();

    // The locales shown, in locale order: the pinned code's, or the full list through the filter.
    RecordListModel& visibleModel() const { return *m_visible; }
    QList<Localization*> visibleLocalizations() const;
    Localization* pinnedLocalization() const;
    bool hasOtherLocales(const Localization& localization) const;

    // Open cards. A pinned card is always open and cannot be closed.
    bool isExpanded(const Localization& localization) const;
    const QSet<QString>& expandedLocales() const { return m_state.expandedLocales; }
    void toggleExpansion(const QString& code);
    void expandAllVisible();
    void collapseAll();
    bool allVisibleExpanded() const;

    // The toolbar.
    const QString& searchQuery() const { return m_state.filter.searchQuery(); }
    void setSearchQuery(const QString& query);
    bool needsAttentionOnly() const { return m_state.filter.needsAttentionOnly; }
    void setNeedsAttentionOnly(bool on);
    bool isFiltering() const { return m_state.filter.isFiltering(); }
    void clearFilters();
    int attentionCount() const;
    int totalCount() const;
    QList<Localization*> missingRequiredLocalizations() const;
    // Opens the locales missing a required text and shows only locales with issues.
    void showMissingRequired();

    // Card actions. The push holder is the editor's one push service, which every card shows and pushes through.
    PushHolder& pushHolder() const { return *m_push; }
    PushPhase pushPhase() const;
    void pushLocalization(Localization* localization);
    // The texts of the app's store back to their baselines, then a save (a failed one is left for the next).
    void revertLocalization(Localization* localization);
    LocaleAIActions& ai() const { return *m_ai; }
    void propagateField(AIField field, Localization* source);
    void syncFromPrimary(Localization* target);
    void fillMissing(Localization* target);
    // With an app brief (white space and line breaks aside): asks for the generate-listing sheet; otherwise
    // asks for a brief first (briefRequiredLocale).
    void openGenerateDraft(Localization* localization);
    const std::optional<QString>& briefRequiredLocale() const { return m_briefRequiredLocale; }
    // The app has a brief (white space and line breaks aside): Generate would open the generate-listing sheet.
    bool hasAppBrief() const;
    Localization* generateSheetLocale() const;
    // The brief alert's buttons: to the overview's brief editor, or back.
    void openBriefEditor();
    void dismissBriefAlert();

    // Banners.
    bool showsResumeBanner() const;
    // Not while a push of the app runs, which the reviewed push would wait for.
    bool canResumePushReview() const;
    QString resumePushReviewMessage() const;
    void dismissResumeBanner();
    void resumePushReview();
    bool showsPlayNote() const;
    void dismissPlayNote();

signals:
    void expansionChanged();
    // The search, the switch, the attention sets or the number of locales changed: the toolbar and the list
    // follow.
    void filterChanged();
    void pushPhaseChanged();
    // The AI actions' busy state, progress or result line changed.
    void aiChanged();
    void briefAlertChanged();
    void appBriefChanged();
    void bannersChanged();
    // Scroll the card of this locale to the top (the reveal of a pending locale).
    void scrollRequested(const QString& code);
    // The Google Play note asks for the store capability sheet.
    void platformCapabilitiesRequested();

private:
    void revealPendingLocale();
    void refilter();
    bool admits(const Localization& localization) const;
    ModelContext& context() const;

    AppRecord& m_app;
    AppNavigationModel& m_nav;
    ListingEditorOptions m_options;
    LocaleListState m_state;
    AttentionTracker* m_attention;
    RecordListModel* m_visible;
    PushHolder* m_push;
    AIHolder* m_aiHolder;
    LocaleAIActions* m_ai;
    std::optional<QString> m_briefRequiredLocale;
    Localization* m_generateSheetLocale = nullptr;
    qsizetype m_localeCount = 0;
    bool m_shown = false;
};
