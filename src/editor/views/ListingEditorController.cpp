/*
 * Holds the state of the listing editor and announces changes by signal, so that the widgets can
 * read it back. Which rows are listed comes from one predicate, admits(), that combines the app,
 * the filter and the attention sets; any change to the filter goes through refilter(), which
 * reapplies the predicate before it signals. Open cards are kept as locale codes, apart from the
 * filter, so hiding a card does not close it by itself. Pushes and AI work are handed to services
 * that shown() prepares, so it has to run before those actions are used.
 */
#include "editor/views/ListingEditorController.h"

#include "editor/AttentionTracker.h"
#include "editor/LocaleOrder.h"
#include "model/ModelContext.h"
#include "model/RecordListModel.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/holders/AIHolder.h"
#include "nav/holders/PushHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "platform/text/Text.h"
#include "sync/push/PushService.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The texts a revert puts back: those the app's store keeps.
QList<ListingField> revertedFields(Storefront store)
{
    // The order of the fields follows the resources: a Play app takes the one Play listing, any
    // other app the app-info texts first and then the version texts.
    QList<ListingField> fields;
    const auto add = [&fields](StoreResource resource) {
        for (const StoreField& stored : listingfield::storeFields(resource))
            fields.append(stored.field);
    };
    if (store == Storefront::playStore) {
        add(StoreResource::playListing);
    } else {
        add(StoreResource::ascAppInfoLocalization);
        add(StoreResource::ascVersionLocalization);
    }
    return fields;
}

} // namespace

ListingEditorController::ListingEditorController(AppRecord& app, AppNavigationModel& nav,
                                                 ListingEditorOptions options, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_nav(nav)
    , m_options(std::move(options))
    , m_attention(new AttentionTracker(app, this))
    , m_push(new PushHolder(this))
    , m_aiHolder(new AIHolder(this))
    , m_localeCount(app.localizations().size())
{
    // Set before the list model is created, because the model's filter, admits(), reads it. The
    // attention tracker is built earlier, in the initializer list, for the same reason.
    m_state.filter.pinnedLocale = m_options.pinnedLocale;
    RecordListModel::Options listing;
    listing.type = Localization::kType;
    listing.shownFields = fieldsOf<Localization>({"locale"});
    listing.lessThan = [this](const Record& a, const Record& b) {
        return localeorder::isBefore(static_cast<const Localization&>(a).locale(),
                                     static_cast<const Localization&>(b).locale(), m_app.primaryLocale());
    };
    listing.filter = [this](const Record& r) { return admits(static_cast<const Localization&>(r)); };
    m_visible = new RecordListModel(context(), std::move(listing), this);

    // The holder is an earlier child of this controller and may be destroyed before the AI actions
    // are. The QPointer turns null then, and the callback returns no service instead of using a
    // dead holder.
    m_ai = new LocaleAIActions(app, [holder = QPointer<AIHolder>(m_aiHolder)] {
        return holder ? holder->sharedService() : nullptr;
    }, this);
    connect(m_ai, &LocaleAIActions::changed, this, &ListingEditorController::aiChanged);
    connect(m_push, &PushHolder::changed, this, &ListingEditorController::pushPhaseChanged);
    // With the switch on, the attention sets decide which rows are listed, so the model must be
    // filtered again. With it off, they can still change the toolbar's count, and a signal is
    // enough.
    connect(m_attention, &AttentionTracker::changed, this, [this] {
        if (m_state.filter.needsAttentionOnly)
            refilter();
        else
            emit filterChanged();
    });
    auto* membership = new RecordWatch(app, Localization::kType, fieldsOf<Localization>({"app"}), this);
    connect(membership, &RecordWatch::changed, this, [this] {
        // The watch fires on changes to the app link of localizations, and the remembered count
        // tells whether one was really added or removed: going from 5 to 6 passes, 5 to 5 stops
        // here. Open cards are seeded again just for a full list that has been shown; before that,
        // shown() does the first seeding.
        if (m_app.localizations().size() == m_localeCount)
            return;
        m_localeCount = m_app.localizations().size();
        emit filterChanged();  // the total count
        if (!isPinned() && m_shown) {
            m_state.seedExpansion(m_app, true);
            emit expansionChanged();
        }
    });
    auto* brief = new RecordWatch(app, fieldsOf<AppRecord>({"appBrief"}), this);
    connect(brief, &RecordWatch::changed, this, &ListingEditorController::appBriefChanged);
    connect(&nav, &AppNavigationModel::pendingLocaleChanged, this, [this] {
        // A request made before the editor is shown stays in the navigation model, and shown()
        // picks it up.
        if (m_shown)
            revealPendingLocale();
    });
    connect(&nav, &AppNavigationModel::resumePushReviewChanged, this, &ListingEditorController::bannersChanged);
    connect(&PushRuns::shared(), &PushRuns::changed, this, [this](const QString& appAscId) {
        // Push runs are shared by all apps, so runs of other apps are filtered out by id. The
        // deleted check comes first to keep from reading a record that is gone.
        if (!m_app.isDeleted() && m_app.ascId() == appAscId)
            emit bannersChanged();
    });
    connect(&nav, &AppNavigationModel::resumePushReviewFieldsChanged, this, &ListingEditorController::bannersChanged);
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::MarketsPlayPlatformNoteDismissed)
            emit bannersChanged();
    });
}

ListingEditorController::~ListingEditorController() = default;

ModelContext& ListingEditorController::context() const
{
    return *m_app.context();
}

bool ListingEditorController::isPlayApp() const
{
    return m_app.storefront() == Storefront::playStore;
}

void ListingEditorController::shown()
{
    m_push->ensureService(context());
    m_aiHolder->ensureService(context());
    m_shown = true;
    if (!isPinned()) {
        // Read before seedExpansion(), so that expansionChanged goes out for the first seeding and
        // not at each later show. The reveal comes last because it adds its locale to the seeded
        // set.
        const bool seeding = !m_state.didSeedExpansion;
        m_state.seedExpansion(m_app, false);
        if (seeding)
            emit expansionChanged();
    }
    revealPendingLocale();
}

void ListingEditorController::refilter()
{
    // The filter reads the current search, switch and sets; the model lists what it now admits, row by row.
    m_visible->setFilter([this](const Record& r) { return admits(static_cast<const Localization&>(r)); });
    // Sent after the model has its new rows, so a listener that reads the row count gets the
    // filtered one.
    emit filterChanged();
}

bool ListingEditorController::admits(const Localization& loc) const
{
    // The app comparison comes first: the model works on the whole context, which can hold
    // localizations of other apps.
    return loc.app() == &m_app && m_state.filter.keeps(m_app, loc, m_attention->attentionLocales());
}

QList<Localization*> ListingEditorController::visibleLocalizations() const
{
    QList<Localization*> shown;
    shown.reserve(m_visible->rowCount());
    for (Record* record : m_visible->records())
        shown.append(static_cast<Localization*>(record));
    return shown;
}

Localization* ListingEditorController::pinnedLocalization() const
{
    // Null in two cases: no locale is pinned, or the app has no localization for the pinned code.
    return m_options.pinnedLocale ? m_app.localization(*m_options.pinnedLocale) : nullptr;
}

bool ListingEditorController::hasOtherLocales(const Localization& localization) const
{
    const QList<Localization*>& all = m_app.localizations();
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const Localization* other) { return other->locale() != localization.locale(); });
}

bool ListingEditorController::isExpanded(const Localization& localization) const
{
    // A pinned locale is open whatever the set holds, which is why toggleExpansion() can ignore
    // it.
    return isPinned() || m_state.expandedLocales.contains(localization.locale());
}

void ListingEditorController::toggleExpansion(const QString& code)
{
    if (isPinned())
        return;
    m_state.toggleExpansion(code);
    emit expansionChanged();
}

void ListingEditorController::expandAllVisible()
{
    // Works on the rows the filter lets through at this moment; allVisibleExpanded() asks about
    // the same rows.
    m_state.expandAllVisible(visibleLocalizations());
    emit expansionChanged();
}

void ListingEditorController::collapseAll()
{
    m_state.collapseAll();
    emit expansionChanged();
}

bool ListingEditorController::allVisibleExpanded() const
{
    return m_state.allVisibleExpanded(visibleLocalizations());
}

void ListingEditorController::setSearchQuery(const QString& query)
{
    // An unchanged query stops here, which spares the list a new filter pass and the widgets a
    // signal.
    if (query == m_state.filter.searchQuery())
        return;
    m_state.filter.setSearchQuery(query);
    refilter();
}

void ListingEditorController::setNeedsAttentionOnly(bool on)
{
    if (on == m_state.filter.needsAttentionOnly)
        return;
    m_state.filter.needsAttentionOnly = on;
    refilter();
}

void ListingEditorController::clearFilters()
{
    if (m_state.filter.searchQuery().isEmpty() && !m_state.filter.needsAttentionOnly)
        return;
    m_state.clearFilters();
    refilter();
}

int ListingEditorController::attentionCount() const
{
    // Counts over the whole app, so the number does not shrink when a search hides some of those
    // locales.
    return int(m_attention->attentionLocales().size());
}

int ListingEditorController::totalCount() const
{
    return int(m_app.localizations().size());
}

QList<Localization*> ListingEditorController::missingRequiredLocalizations() const
{
    return LocaleListState::localesOf(m_app, m_attention->missingRequiredLocales());
}

void ListingEditorController::showMissingRequired()
{
    // Both the open set and the filter are changed before the first signal, so cards that refresh
    // on expansionChanged already see the final state.
    m_state.expandAndFilterTo(missingRequiredLocalizations());
    emit expansionChanged();
    refilter();
}

PushPhase ListingEditorController::pushPhase() const
{
    return m_push->phase();
}

void ListingEditorController::pushLocalization(Localization* localization)
{
    if (const std::shared_ptr<PushService> service = m_push->sharedService(); service && localization)
        service->pushLocale(localization);
}

void ListingEditorController::revertLocalization(Localization* localization)
{
    if (!localization || localization->isDeleted())
        return;
    // Each text the store keeps is set to its own baseline, and one save follows the loop. Fields
    // belonging to the other store are left as they are.
    for (const ListingField field : revertedFields(m_app.storefront()))
        localization->setText(field, localization->baseline(field));
    context().saveLeavingFailure();
}

void ListingEditorController::propagateField(AIField field, Localization* source)
{
    m_ai->propagateField(field, source);
}

void ListingEditorController::syncFromPrimary(Localization* target)
{
    m_ai->syncFromPrimary(target);
}

void ListingEditorController::fillMissing(Localization* target)
{
    m_ai->fillMissing(target);
}

void ListingEditorController::openGenerateDraft(Localization* localization)
{
    if (!localization)
        return;
    // Without a brief the locale's code is remembered and briefAlertChanged makes the view show
    // its alert; the sheet locale stays unset. A brief of spaces alone counts as none.
    if (!hasAppBrief()) {
        m_briefRequiredLocale = localization->locale();
        emit briefAlertChanged();
        return;
    }
    m_generateSheetLocale = localization;
}

bool ListingEditorController::hasAppBrief() const
{
    return !text::isBlank(m_app.appBrief());
}

Localization* ListingEditorController::generateSheetLocale() const
{
    // The pointer is kept after the request, so a record deleted since then is reported as null.
    return m_generateSheetLocale && !m_generateSheetLocale->isDeleted() ? m_generateSheetLocale : nullptr;
}

void ListingEditorController::openBriefEditor()
{
    // Clears the request first, which closes the alert through briefAlertChanged, and then moves
    // to the overview and asks for the editor there.
    dismissBriefAlert();
    m_nav.setActiveView(AppView::overview);
    m_nav.addBriefEditRequest();
}

void ListingEditorController::dismissBriefAlert()
{
    // The early return ends a loop: clearing the request closes the alert, and the closing alert
    // calls this method again.
    if (!m_briefRequiredLocale)
        return;
    m_briefRequiredLocale.reset();
    emit briefAlertChanged();
}

bool ListingEditorController::showsResumeBanner() const
{
    // Needs both the request and a host callback, since the banner's button would have nothing to
    // call without one.
    return m_nav.resumePushReview() && m_options.onResumePushReview;
}

bool ListingEditorController::canResumePushReview() const
{
    return !PushService::isPushing(&m_app);
}

QString ListingEditorController::resumePushReviewMessage() const
{
    const QStringList fields = m_nav.resumePushReviewFields();
    if (fields.isEmpty())
        return tr("Trim the highlighted field, then resume to push your changes.");
    return tr("Trim %1 below the limit, then resume to push your changes.").arg(text::joinAsList(fields));
}

void ListingEditorController::dismissResumeBanner()
{
    m_nav.setResumePushReview(false);
    m_nav.setResumePushReviewFields({});
}

void ListingEditorController::resumePushReview()
{
    // The flag and the field names are cleared before the host is called, so a new request the
    // callback makes is not wiped out afterwards.
    dismissResumeBanner();
    if (m_options.onResumePushReview)
        m_options.onResumePushReview();
}

bool ListingEditorController::showsPlayNote() const
{
    return isPlayApp() && !prefs().get(pref::MarketsPlayPlatformNoteDismissed);
}

void ListingEditorController::dismissPlayNote()
{
    // No signal here: the banners follow through the Prefs::changed connection in the constructor,
    // which reaches other open editors as well.
    prefs().set(pref::MarketsPlayPlatformNoteDismissed, true);
}

void ListingEditorController::revealPendingLocale()
{
    const std::optional<QString> pending = m_nav.pendingLocale();
    // A request for a locale this app does not have is left in the navigation model untouched.
    if (!pending || !m_app.localization(*pending))
        return;
    if (isPinned()) {
        // The pinned card is already on screen; a request left here would steer a later selection.
        if (*pending == *m_options.pinnedLocale)
            m_nav.setPendingLocale(std::nullopt);
        return;
    }
    const QString code = *pending;
    const QList<Localization*> shown = visibleLocalizations();
    const bool visible
        = std::any_of(shown.cbegin(), shown.cend(), [&](const Localization* loc) { return loc->locale() == code; });
    // Filters are dropped just when they hide the card: with a search that leaves only "ja"
    // listed, a request for "de" clears the search and the switch, while a request for "ja" keeps
    // them.
    if (!visible) {
        m_state.clearFilters();
        refilter();
    }
    if (!m_state.expandedLocales.contains(code)) {
        m_state.expandedLocales.insert(code);
        emit expansionChanged();
    }
    // The view lays the opened card out first; the request is consumed once it has scrolled there.
    QTimer::singleShot(0, this, [this, code] {
        emit scrollRequested(code);
        // Another request may have come in before the timer fired. Comparing the codes clears just
        // the one handled here, and the newer one stays for its own reveal. With this controller
        // as the timer's context, nothing runs after its destruction.
        if (m_nav.pendingLocale() == code)
            m_nav.setPendingLocale(std::nullopt);
    });
}
