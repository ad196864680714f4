/*
 * Runs the keywords screen of one app: it owns the filter, the selection and the table model, and
 * connects the header, table, sheets and background runs to the record store. User actions change
 * records and save; record watches then report the changes, and the handlers rebuild one row or
 * the whole list. Every change to the list or the filter ends in rearrange(), which filters and
 * sorts the rows and picks the body to show. The selection is kept here and not only in the table,
 * because it has to survive model resets. The scan and translation services are made when the
 * screen is first shown.
 */
#include "keywords/views/KeywordsView.h"

#include "clients/secrets/KeychainStore.h"
#include "keywords/engine/KeywordBulkActions.h"
#include "keywords/engine/KeywordCSVExporter.h"
#include "keywords/engine/KeywordNotesTranslator.h"
#include "keywords/engine/KeywordTags.h"
#include "keywords/suggestions/views/SuggestionsSheet.h"
#include "keywords/tools/views/CountryScanSheet.h"
#include "keywords/tools/views/KeywordDensitySheet.h"
#include "keywords/tools/views/KeywordImportSheet.h"
#include "keywords/views/CoverageCard.h"
#include "keywords/tools/views/KeywordInspectorSheet.h"
#include "keywords/views/AddKeywordRow.h"
#include "keywords/views/KeywordActionsDelegate.h"
#include "keywords/views/KeywordConfirmations.h"
#include "keywords/views/KeywordEmptyState.h"
#include "keywords/views/KeywordFilterBar.h"
#include "keywords/views/KeywordNoMatchState.h"
#include "keywords/views/KeywordPlayNote.h"
#include "keywords/views/KeywordTable.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordTagFilterStrip.h"
#include "keywords/views/KeywordTagsCell.h"
#include "keywords/views/KeywordsHeader.h"
#include "keywords/views/NotesTranslationLine.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/holders/NotesTranslationHolder.h"
#include "nav/holders/ScanHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ScrollPage.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using keywords::KeywordRow;

// Reads the stored filter and the key state, builds the widgets, subscribes to changes and only
// then fills the list. The widgets must exist before any subscription, since the handlers use them
// without null checks. The last call, refreshHeaderRow(), also creates the add row.
KeywordsView::KeywordsView(AppRecord& app, ModelContext& context, AppNavigationModel& nav,
                           std::function<void()> openPlatformCapabilities, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
    , m_nav(nav)
    , m_scanHolder(new ScanHolder(this))
    , m_translationHolder(new NotesTranslationHolder(this))
    , m_model(new KeywordTableModel(this))
{
    setObjectName(QStringLiteral("keywordsView"));
    m_filter.favoritesOnly = prefs().get(pref::KeywordsFavoritesOnly);
    m_hasOpenRouterKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    buildLayout(std::move(openPlatformCapabilities));

    auto* keywordWatch = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    connect(keywordWatch, &RecordWatch::changed, this, &KeywordsView::keywordsChanged);
    // Ranks and metrics are watched across the whole context, not just this app, so scansChanged()
    // has to sort out the keywords that belong here.
    auto* rankWatch = new RecordWatch(context, RecordType::KeywordRank, FieldSet::all(), this);
    connect(rankWatch, &RecordWatch::changed, this, &KeywordsView::scansChanged);
    auto* metricsWatch = new RecordWatch(context, RecordType::KeywordMetrics, FieldSet::all(), this);
    connect(metricsWatch, &RecordWatch::changed, this, &KeywordsView::scansChanged);
    // The import hint and every row's locale chips and seal depend on the listings' keyword fields, wherever
    // they were changed (the coverage card packs terms into them while this screen shows).
    auto* localeWatch =
        new RecordWatch(app, RecordType::Localization, fieldsOf<Localization>({"keywords", "locale"}), this);
    connect(localeWatch, &RecordWatch::changed, this, [this] {
        refreshEmptyState();
        refreshListingCoverage();
    });

    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        // The stored preference is the source for favorites only, so the filter copies it here
        // whoever changed it. The sort mode is not copied: rearrange() reads it afresh each time.
        if (key == pref::KeywordsFavoritesOnly) {
            m_filter.favoritesOnly = prefs().get(pref::KeywordsFavoritesOnly);
            rearrange();
        } else if (key == pref::KeywordsSortMode) {
            rearrange();
        } else if (key == pref::KeywordsBulkHintDismissed) {
            refreshHeaderRow();
        }
    });
    // A key stored in the settings window offers Translate at once.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) {
        m_hasOpenRouterKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
        refreshHeaderRow();
    });
    connect(m_translationHolder, &NotesTranslationHolder::changed, this, &KeywordsView::refreshTranslation);
    connect(m_scanHolder, &ScanHolder::changed, this, [this] {
        // A run that ends builds the list again, as the newest positions of many rows may have moved.
        const bool running = m_scanHolder->isRunning();
        // The holder reports progress as well as start and end. Comparing with m_scanWasRunning
        // singles out the step from running to stopped, so a run with many progress reports
        // rebuilds the list once, at its end.
        refreshScanning();
        if (running != m_scanWasRunning) {
            m_scanWasRunning = running;
            if (!running)
                rebuildAll();
        }
    });
    connect(&nav, &AppNavigationModel::pendingIntentChanged, this, [this] {
        // A hidden screen leaves the request pending; showEvent() looks at it again when the
        // screen appears.
        if (isVisible())
            handleIntent(m_nav.pendingIntent());
    });
    rebuildAll();
    refreshHeaderRow();
}

KeywordsView::~KeywordsView() = default;

// Builds the page from top to bottom: header, divider, translation line, status line, note,
// coverage card and body. The header comes first because the filter bar and tag strip used by
// later steps belong to it.
void KeywordsView::buildLayout(std::function<void()> openPlatformCapabilities)
{
    // In the shortest windows the rows above the table (a Google Play app's note among them) and the table's own
    // least height need more than the workspace has: the view then scrolls up and down instead of squeezing its
    // rows until their controls are cut.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("keywordsPage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scrollpage::setUp(*scroll);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Both groups of callbacks are filled by position, so their order must match the members of
    // the two Actions types. Several have the same signature, and swapping those would still
    // compile.
    m_header = new KeywordsHeader(
        m_app, m_context, *m_scanHolder,
        {[this] { startBulkScan(); }, [this](bool favorite) { setFavoriteForSelection(favorite); },
         [this](const QString& tag) { applyTagToSelection(tag); },
         [this](const QString& code) { applyCountryToSelection(code); }, [this] { requestBulkDelete(); },
         [this] { clearSelection(); }, [this] { return keywords::keywordtags::allTags(m_app); }},
        {[this](const QString& term, const QString& country) { addKeyword(term, country); }, [this] { openImport(); },
         [this] { requestNotesTranslation(); }, [this] { startScanAll(); },
         [this](AppToolsAction tool) {
             if (tool == AppToolsAction::exportKeywordsCSV)
                 exportCSV();
             else if (tool == AppToolsAction::keywordDensity)
                 openDensity();
             else if (tool == AppToolsAction::keywordCountryScan)
                 openCountryScan();
         }},
        this);
    m_filterBar = m_header->filterBar();
    connect(m_filterBar, &KeywordFilterBar::searchPublished, this, [this](const QString& text) {
        m_filter.search = text;
        rearrange();
    });
    connect(m_filterBar, &KeywordFilterBar::localeFilterChosen, this, [this](const std::optional<QString>& locale) {
        m_filter.localeFilter = locale;
        rearrange();
    });
    connect(m_filterBar, &KeywordFilterBar::resetRequested, this, &KeywordsView::resetFilters);
    connect(m_filterBar, &KeywordFilterBar::retryRequested, this, &KeywordsView::startRetryFailed);
    m_tagStrip = m_header->tagStrip();
    connect(m_tagStrip, &KeywordTagFilterStrip::selectedTagChanged, this, &KeywordsView::setTagFilter);
    layout->addWidget(m_header);
    layout->addWidget(horizontalDivider(this));
    // The strip needs its first count here: rebuildAll() does not touch it, and later counts come
    // from keyword changes and tag edits.
    refreshTagStrip();

    m_translationLine = new NotesTranslationLine(this);
    layout->addWidget(m_translationLine);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("keywordsStatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(16, 6, 16, 6);
    m_status->hide();
    layout->addWidget(m_status);

    // The note is made only for a Google Play app whose user has not dismissed it, and only then
    // is the callback used.
    if (m_app.storefront() == Storefront::playStore && !prefs().get(pref::KeywordsPlayPlatformNoteDismissed)) {
        m_playNote = new KeywordPlayNote(std::move(openPlatformCapabilities), this);
        layout->addWidget(m_playNote);
    }

    // The body: while the app tracks any keyword, the primary locale's keyword coverage heads it, above the
    // table or the no-match state; the empty state takes the whole body.
    m_coverage = new QWidget(this);
    m_coverage->setObjectName(QStringLiteral("coverageCardHolder"));
    auto* coverageBox = new QVBoxLayout(m_coverage);
    coverageBox->setContentsMargins(16, 10, 16, 0);
    coverageBox->addWidget(new CoverageCard(m_app, m_context, m_nav, {}, m_coverage));
    layout->addWidget(m_coverage);

    m_body = new QStackedWidget(this);
    // The body alone gets a stretch factor, so it takes the height the rows above leave free.
    layout->addWidget(m_body, 1);

    m_emptyState = new KeywordEmptyState([this] { openImport(); }, this);
    m_body->addWidget(m_emptyState);
    m_noMatchState = new KeywordNoMatchState([this] { resetFilters(); }, this);
    m_body->addWidget(m_noMatchState);

    m_table = new KeywordTable(
        m_app, *m_model,
        {[this](Keyword* keyword) { toggleFavorite(keyword); }, [this](const QString& tag) { setTagFilter(tag); },
         [this](Keyword* keyword, const QRect& anchor) { editTags(keyword, anchor); },
         [this](Keyword* keyword) { openSuggestions(keyword); }, [this](Keyword* keyword) { openInspector(keyword); },
         [this](Keyword* keyword) {
             if (ownsKeyword(keyword))
                 scan({keyword});
         },
         [this](Keyword* keyword) { requestDeleteKeyword(keyword); },
         [this](const QString& locale) { jumpToLocale(locale); },
         [this] {
             if (!m_selected.isEmpty())
                 requestBulkDelete();
         },
         [this] { m_context.saveLeavingFailure(); }, [this] { return m_scanHolder->isRunning(); },
         [this](const Keyword* keyword) { return m_selected.contains(keyword); }},
        this);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &KeywordsView::noteSelection);
    // A reset empties the selection model without emitting selectionChanged, so m_selected still
    // holds the old selection and can be put back into the table.
    connect(m_model, &QAbstractItemModel::modelReset, this, &KeywordsView::restoreSelection);
    m_body->addWidget(m_table);
    scroll->setWidget(page);
}

void KeywordsView::refreshEmptyState()
{
    m_emptyState->refresh(m_app);
}

// The answer is read from the stack itself, so there is no second state to keep in step with
// showBody().
KeywordsView::Body KeywordsView::body() const
{
    if (m_body->currentWidget() == m_emptyState)
        return Body::empty;
    return m_body->currentWidget() == m_noMatchState ? Body::noMatch : Body::table;
}

// Picks the body from the tracked count first, then from the rows left after filtering. With 12
// keywords and a filter that matches none, the no-match state shows; with no keywords at all the
// empty state wins even if a filter is set. No rows without a filter still shows the table. The
// model must be arranged before this is called.
void KeywordsView::showBody()
{
    const qsizetype count = m_app.keywords().size();
    if (count == 0) {
        refreshEmptyState();
        m_body->setCurrentWidget(m_emptyState);
    } else if (m_model->rowCount() == 0 && keywords::isFiltering(m_filter)) {
        m_noMatchState->setState(count, m_filter);
        m_body->setCurrentWidget(m_noMatchState);
    } else {
        m_body->setCurrentWidget(m_table);
    }
}

// Builds every row again from the app's keywords. The new rows are complete before setRows()
// receives them, so an exception while building leaves the model as it was. The final rearrange()
// runs in both cases.
void KeywordsView::rebuildAll()
{
    try {
        m_rowContext = keywords::KeywordRowContext::make(m_app);
        m_model->setRows(keywords::buildRows(m_app));
    } catch (const std::exception& e) {
        // A store that cannot be read leaves the last list on screen and says why.
        diag::log(QStringLiteral("Keywords"), QStringLiteral("building the keyword rows failed: %1").arg(e.what()));
        m_status->setText(tr("Couldn't read the keywords: %1").arg(QString::fromUtf8(e.what())));
        m_status->show();
    }
    rearrange();
}

// Recomputes only the parts of each row that depend on the listings. The fresh context is kept,
// because rebuildRow() makes later single rows from it.
void KeywordsView::refreshListingCoverage()
{
    if (m_app.isDeleted())
        return;
    m_rowContext = keywords::KeywordRowContext::make(m_app);
    // Neither a filter nor a sort mode reads these answers, so the rows stay where they are.
    m_model->updateRows([this](KeywordRow& row) { keywords::applyListingCoverage(row, m_rowContext); });
}

// Applies the filter and the stored sort mode, then brings everything that depends on the result
// in line. The model goes first, as the filter bar and showBody() read its row count: with 40
// keywords of which 7 pass, the bar is given 7 and 40. A deleted app counts as having none.
void KeywordsView::rearrange()
{
    m_model->arrange(m_filter, keywords::sortmode::fromStored(prefs().get(pref::KeywordsSortMode)));
    m_filterBar->setState(m_filter, m_model->rowCount(), m_app.isDeleted() ? 0 : m_app.keywords().size());
    m_coverage->setVisible(!m_app.isDeleted() && !m_app.keywords().isEmpty());
    showBody();
}

// Replaces one keyword's row in place. Keywords of other apps and keywords without a row are
// skipped, and a failed build is logged and leaves the old row. Callers that touch several rows
// pass false for reorder and arrange once at the end.
void KeywordsView::rebuildRow(Keyword* keyword, bool reorder)
{
    if (!ownsKeyword(keyword) || !m_model->hasRowFor(keyword))
        return;
    try {
        m_model->replaceRow(keywords::makeRow(*keyword, m_rowContext));
    } catch (const std::exception& e) {
        diag::log(QStringLiteral("Keywords"), QStringLiteral("building a keyword row failed: %1").arg(e.what()));
        return;
    }
    if (reorder)
        rearrange();
}

// The common guard for keyword pointers that arrive from the table, a watch or a callback: not
// null, not deleted and still linked to this app. The order matters, as each test relies on the
// one before it.
bool KeywordsView::ownsKeyword(const Keyword* keyword) const
{
    return keyword && !keyword->isDeleted() && keyword->app() == &m_app;
}

// Sorts a batch of keyword changes by how much has to be redone: the strip for tags, the whole
// list for membership, single rows for the rest. Deleted keywords leave m_selected before the
// header row is refreshed, so its count is right.
void KeywordsView::keywordsChanged(const QList<RecordChange>& changes)
{
    // A change of the "app" field counts like an insertion or deletion: addKeyword() inserts first
    // and links to the app second, and a keyword linked elsewhere leaves this list.
    const FieldSet link = fieldsOf<Keyword>({"app"});
    const bool countChanged = std::any_of(changes.cbegin(), changes.cend(), [&link](const RecordChange& change) {
        return change.isInserted() || change.isDeleted() || change.fields.intersects(link);
    });
    // A deleted keyword leaves the selection, which the bar counts.
    for (const RecordChange& change : changes) {
        if (change.isDeleted())
            m_selected.remove(static_cast<const Keyword*>(change.record));
    }
    // The strip counts keywords and their tags: a note or a rank typed or scanned leaves it as it is.
    const FieldSet counted = link | fieldsOf<Keyword>({"tags"});
    if (std::any_of(changes.cbegin(), changes.cend(), [&counted](const RecordChange& change) {
            return change.isInserted() || change.isDeleted() || change.fields.intersects(counted);
        }))
        refreshTagStrip();
    refreshHeaderRow();
    if (countChanged) {
        rebuildAll();
        return;
    }
    // Edits the list's order does not follow: the row shows the keyword as it is now, where it stands.
    for (const RecordChange& change : changes)
        rebuildRow(static_cast<Keyword*>(change.record), false);
}

// Serves both the rank watch and the metrics watch. Each changed record is traced to its keyword,
// and the rows concerned are rebuilt before one common rearrange(), since new figures can move a
// row in the order.
void KeywordsView::scansChanged(const QList<RecordChange>& changes)
{
    QList<Keyword*> touched;
    for (const RecordChange& change : changes) {
        Keyword* keyword = nullptr;
        // Only two record types are connected to this slot, which is what makes the cast in the
        // else branch valid. Another watch connected here would need its own branch.
        if (change.record->type() == RecordType::KeywordRank)
            keyword = static_cast<KeywordRank*>(change.record)->keyword();
        else
            keyword = static_cast<KeywordMetrics*>(change.record)->keyword();
        // Collected without duplicates: ten new ranks of one keyword rebuild its row once.
        if (ownsKeyword(keyword) && !touched.contains(keyword))
            touched.append(keyword);
    }
    if (touched.isEmpty())
        return;
    for (Keyword* keyword : std::as_const(touched))
        rebuildRow(keyword, false);
    rearrange();
}

void KeywordsView::noteSelection()
{
    // Without this, a restore under a narrow filter would be taken for a user's choice: with five
    // keywords selected and two of them listed, m_selected would shrink to those two.
    if (m_restoringSelection)
        return;
    m_selected = m_table->selectedKeywords();
    refreshHeaderRow();
}

void KeywordsView::restoreSelection()
{
    // A new order or a new list keeps the keywords selected that are still listed.
    m_restoringSelection = true;
    m_table->selectKeywords(m_selected);
    m_restoringSelection = false;
}

// Clears the filter and the controls that show it. The tag strip is set directly and not through
// setTagFilter(), which would arrange the rows on its own; the single call at the end does it for
// all parts.
void KeywordsView::resetFilters()
{
    prefs().set(pref::KeywordsFavoritesOnly, false);
    m_filter = keywords::KeywordFilter{};
    m_tagStrip->setSelectedTag(std::nullopt);
    m_filterBar->resetSearch();
    rearrange();
}

void KeywordsView::editTags(Keyword* keyword, const QRect& anchor)
{
    // The popup holds the keyword by reference, so it is opened only for a keyword that is alive
    // and belongs to this app.
    if (!ownsKeyword(keyword))
        return;
    const QPointer<KeywordsView> self(this);
    openKeywordTagsPopup(*keyword, keywords::keywordtags::allTags(m_app),
                         [self, keyword] {
                             if (!self || !self->ownsKeyword(keyword))
                                 return;
                             // The row and the strip show the change at once, not on the watch's next turn.
                             self->m_model->redraw(keyword);
                             self->refreshTagStrip();
                             self->m_context.saveLeavingFailure();
                         },
                         anchor, this);
}

QRect KeywordsView::tagChipRect(int row, int chip) const
{
    return m_table->tagChipRect(row, chip);
}

QRect KeywordsView::sealRect(int row) const
{
    return m_table->sealRect(row);
}

QTableView* KeywordsView::table() const
{
    return m_table;
}

void KeywordsView::refreshTagStrip()
{
    // Without tags the strip hides itself and takes no room; the header stays for the filter bar and the add
    // row or the selection bar.
    m_tagStrip->refresh();
}

// Takes the tag from the strip or from a chip in the table. The strip is set even when the filter
// already has this tag, so that its chips match the filter again; the rows are arranged only on a
// real change. A table chip passes its own tag, so tapping the active one leaves the filter on.
void KeywordsView::setTagFilter(const std::optional<QString>& tag)
{
    m_tagStrip->setSelectedTag(tag);
    if (m_filter.tag == tag)
        return;
    m_filter.tag = tag;
    rearrange();
}

void KeywordsView::toggleFavorite(Keyword* keyword)
{
    if (!ownsKeyword(keyword))
        return;
    keyword->setIsFavorite(!keyword->isFavorite());
    // The heart shows the new state at once, not on the watch's next turn.
    rebuildRow(keyword, false);
    m_context.saveLeavingFailure();
}

// Adds a suggested term unless the same country already has it, ignoring case: "Photo" is skipped
// if "photo" is tracked for that country, but added if it is tracked only for another.
void KeywordsView::addSuggestedKeyword(const QString& term, const QString& seedCountry)
{
    const QList<Keyword*> tracked = m_app.keywords();
    const bool known = std::any_of(tracked.cbegin(), tracked.cend(), [&](const Keyword* keyword) {
        return keyword->country() == seedCountry && keyword->term().compare(term, Qt::CaseInsensitive) == 0;
    });
    if (known)
        return;
    // The context takes ownership and hands back a plain pointer. The keyword joins this app only
    // with the setApp() call that follows.
    auto* keyword = m_context.insert(std::make_unique<Keyword>(term, seedCountry));
    keyword->setApp(&m_app);
    m_context.saveLeavingFailure();
}

void KeywordsView::openSuggestions(Keyword* seed)
{
    if (!ownsKeyword(seed))
        return;
    // Copied now, because the sheet stays open and the seed keyword may be deleted before a
    // suggestion is picked.
    const QString country = seed->country();
    auto* sheet = new SuggestionsSheet(*seed, m_app, m_context,
                                       [self = QPointer<KeywordsView>(this), country](const QString& term) {
                                           if (self)
                                               self->addSuggestedKeyword(term, country);
                                       },
                                       this);
    SheetPresenter::of(this).present(sheet);
}

// Runs at each showing. The services are ensured first, so that the state read next is real and a
// pending request that starts a scan finds its service; the request is therefore handled last. The
// key is looked up again, as it may have changed while the screen was hidden.
void KeywordsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_scanHolder->ensureService(m_context, m_app);
    // Set to the actual state, so that the next change report is not mistaken for the start or end
    // of a run.
    m_scanWasRunning = m_scanHolder->isRunning();
    m_translationHolder->ensureService(m_context, m_app);
    const bool hasKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    if (hasKey != m_hasOpenRouterKey) {
        m_hasOpenRouterKey = hasKey;
        refreshHeaderRow();
    }
    refreshScanning();
    handleIntent(m_nav.pendingIntent());
}

// Carries out a request from the navigation model if it is meant for this app, and otherwise
// leaves it pending. A single-keyword scan is matched by its keyword, the other kinds by their
// app.
void KeywordsView::handleIntent(const std::optional<AppIntent>& intent)
{
    using Kind = AppIntent::Kind;
    if (!intent || m_app.isDeleted())
        return;
    if (intent->kind() == Kind::scanKeyword) {
        const QList<Keyword*> tracked = m_app.keywords();
        // A request without a keyword id searches for null and so ends as not found.
        const auto found = std::find(tracked.cbegin(), tracked.cend(), intent->keywordId().value_or(nullptr));
        if (found == tracked.cend())
            return;  // another app's keyword: its own screen takes it
        // Taken off before the scan starts: clearing may signal pendingIntentChanged, and the
        // nested call then finds no request, so the scan cannot start twice.
        m_nav.setPendingIntent(std::nullopt);
        scan({*found});
        return;
    }
    // The switch only notes what to do. The app is checked once after it, for all four kinds,
    // before the request is cleared and run.
    std::function<void()> carryOut;
    switch (intent->kind()) {
    case Kind::scanAllKeywords: carryOut = [this] { scan(m_app.keywords()); }; break;
    case Kind::exportKeywordsCSV: carryOut = [this] { exportCSV(); }; break;
    case Kind::openKeywordDensity: carryOut = [this] { openDensity(); }; break;
    case Kind::openCountryScan: carryOut = [this] { openCountryScan(); }; break;
    // Every other request has its own owner.
    default: return;
    }
    if (intent->appId() != &m_app)
        return;
    m_nav.setPendingIntent(std::nullopt);
    carryOut();
}

void KeywordsView::openImport()
{
    auto* sheet = new KeywordImportSheet(m_app, m_context, m_nav, window());
    SheetPresenter::of(this).present(sheet);
}

void KeywordsView::openInspector(Keyword* keyword)
{
    if (!ownsKeyword(keyword))
        return;
    auto* sheet = new KeywordInspectorSheet(*keyword, m_context, window());
    SheetPresenter::of(this).present(sheet);
}

void KeywordsView::openCountryScan()
{
    auto* sheet = new CountryScanSheet(m_app, m_context, window());
    SheetPresenter::of(this).present(sheet);
}

void KeywordsView::openDensity()
{
    auto* sheet = new KeywordDensitySheet(m_app, window());
    SheetPresenter::of(this).present(sheet);
}

// Every scan of chosen keywords passes through here: one row, a selection or a request. Starting
// all from the header and retrying failures have their own calls on the holder.
void KeywordsView::scan(QList<Keyword*> keywords)
{
    m_scanHolder->startScan(std::move(keywords), &m_app);
}

void KeywordsView::startScanAll()
{
    m_scanHolder->startScanAll(&m_app);
}

void KeywordsView::startBulkScan()
{
    // Taken now, in the app's order: a selection changed during the run does not change the run.
    QList<Keyword*> selected = selectedKeywordsInOrder();
    if (selected.isEmpty())
        return;
    // One run, not one per keyword: a run per keyword would end showing only the last keyword's outcome and
    // forget the failures before it.
    scan(std::move(selected));
}

void KeywordsView::startRetryFailed()
{
    m_scanHolder->startRetryFailed(&m_app);
}

void KeywordsView::exportCSV()
{
    const QPointer<KeywordsView> self(this);
    AppRecord* app = &m_app;
    const QString suggested = KeywordCSVExporter::suggestedFileName(m_app, QDate::currentDate());
    // The file is chosen later, so both the screen and the app are checked again. write() returns
    // a message only on failure; a success hides whatever the status line said before.
    KeywordConfirmations::chooseCSVFile(suggested, [self, app](const QString& path) {
        if (!self || app->isDeleted())
            return;
        if (const std::optional<QString> failure = KeywordCSVExporter::write(*app, path)) {
            self->m_status->setText(*failure);
            self->m_status->show();
        } else {
            self->m_status->hide();
        }
    }, window());
}

// Goes through the navigation model: it switches to the markets view and names the locale both as
// the selected and as the pending one.
void KeywordsView::jumpToLocale(const QString& locale)
{
    m_nav.setActiveView(AppView::markets);
    m_nav.setMarketsSelectedLocale(locale);
    m_nav.setPendingLocale(locale);
}

// Inserts, links and saves, without touching the list: the keyword watch reports the change, and
// keywordsChanged() then rebuilds the rows.
void KeywordsView::addKeyword(const QString& term, const QString& country)
{
    if (m_app.isDeleted())
        return;
    auto* keyword = m_context.insert(std::make_unique<Keyword>(term, country));
    keyword->setApp(&m_app);
    m_context.saveLeavingFailure();
}

// Turns m_selected into a list in the app's order, which the bulk scan, edits and deletion share.
QList<Keyword*> KeywordsView::selectedKeywordsInOrder() const
{
    return keywords::selectedKeywords(m_app, m_selected);
}

void KeywordsView::refreshHeaderRow()
{
    // State is filled by position: selected count, key, translating, scanning. The last three are
    // all bool, so a swapped pair would compile unnoticed.
    m_header->refresh({m_selected.size(), m_hasOpenRouterKey, m_translationHolder->isTranslating(),
                       m_scanHolder->isRunning()});
}

void KeywordsView::refreshScanning()
{
    m_header->setScanning(m_scanHolder->isRunning());
}

void KeywordsView::refreshTranslation()
{
    // There is no service until the screen has been shown once, and without one there is no state
    // to display.
    if (!m_translationHolder->hasService())
        return;
    const KeywordNotesTranslator& translator = *m_translationHolder->service();
    m_translationLine->setState(translator.isTranslating(), translator.status(), translator.failures());
    m_header->setTranslating(translator.isTranslating());
}

void KeywordsView::setFavoriteForSelection(bool favorite)
{
    keywords::setFavoriteForSelection(selectedKeywordsInOrder(), favorite);
    m_context.saveLeavingFailure();
}

void KeywordsView::applyTagToSelection(const QString& tag)
{
    // Saves only if the helper reports a change; the country action below follows the same rule.
    if (keywords::applyTagToSelection(selectedKeywordsInOrder(), tag))
        m_context.saveLeavingFailure();
}

void KeywordsView::applyCountryToSelection(const QString& code)
{
    if (keywords::applyCountryToSelection(selectedKeywordsInOrder(), code))
        m_context.saveLeavingFailure();
}

// The count in the question is taken now, while the keywords to delete are read when the answer
// comes. The QPointer covers a screen closed in the meantime.
void KeywordsView::requestBulkDelete()
{
    if (m_selected.isEmpty())
        return;
    const QPointer<KeywordsView> self(this);
    KeywordConfirmations::confirmBulkDelete(m_selected.size(), [self] {
        if (self)
            self->deleteSelectedKeywords();
    }, this);
}

void KeywordsView::clearSelection()
{
    // Keywords the filters hide may be selected too: the table alone would not let them go.
    m_selected.clear();
    // The explicit refresh afterwards is needed when only hidden keywords were selected: the table
    // then has nothing to clear and sends no signal.
    m_table->clearSelection();
    refreshHeaderRow();
}

void KeywordsView::deleteSelectedKeywords()
{
    // The list is fixed before the first removal, as removing keywords changes the app's own list.
    const QList<Keyword*> doomed = selectedKeywordsInOrder();
    for (Keyword* keyword : doomed)
        m_context.remove(keyword);
    // Emptied right after the removals, so that no pointer to a removed keyword remains when the
    // table and header look at the selection.
    m_selected.clear();
    m_table->clearSelection();
    m_context.saveLeavingFailure();
    refreshHeaderRow();
}

void KeywordsView::requestDeleteKeyword(Keyword* keyword)
{
    if (!ownsKeyword(keyword))
        return;
    const QPointer<KeywordsView> self(this);
    KeywordConfirmations::confirmDeleteKeyword(keyword->term(), [self, keyword] {
        // The box waited for an answer: the keyword may have gone meanwhile.
        if (!self || !self->ownsKeyword(keyword))
            return;
        self->m_context.remove(keyword);
        self->m_context.saveLeavingFailure();
    }, this);
}

void KeywordsView::requestNotesTranslation()
{
    // A second press during a run is ignored.
    if (!m_translationHolder->hasService() || m_translationHolder->isTranslating())
        return;
    // With no notes yet there is nothing to lose, so the run starts without a question; otherwise
    // the user decides whether existing notes are replaced.
    if (!keywords::hasAnyNote(m_app)) {
        translateNotes(true);
        return;
    }
    const QPointer<KeywordsView> self(this);
    KeywordConfirmations::askTranslateOverwrite([self](bool overwrite) {
        if (self)
            self->translateNotes(overwrite);
    }, this);
}

void KeywordsView::translateNotes(bool overwrite)
{
    if (!m_translationHolder->hasService())
        return;
    // The translator outlives this screen; the run keeps it alive and checks every keyword after each answer.
    [](std::shared_ptr<KeywordNotesTranslator> translator, AppRecord* app, bool overwrite) -> QCoro::Task<> {
        // The lambda captures nothing and takes all it needs as parameters. Parameters are copied
        // into the coroutine's frame, while captures would vanish with the temporary lambda at the
        // first suspension. The returned task is dropped, and the run continues without it.
        co_await translator->translate(app, overwrite);
    }(m_translationHolder->sharedService(), &m_app, overwrite);
}

// Null while keywords are selected, although the header keeps the hidden row and its text, and
// null before the first header refresh.
AddKeywordRow* KeywordsView::addRow() const
{
    return m_selected.isEmpty() ? m_header->addRow() : nullptr;
}

KeywordSelectionBar* KeywordsView::selectionBar() const
{
    return m_header->selectionBar();
}
