/*
 * Runs a session in which an AI proposes keyword candidates for one language, shows them in two
 * lists as they are scanned, and adds the ticked ones to the app. The discovery service owns the
 * phase and the candidates; the sheet owns the ticks, the run's settings and the cancel token.
 * Each change of the service refills both list models and redraws, and each edit of the ticks goes
 * through selectionEdited(), so render() can derive the whole display from the current state. The
 * service is made when the sheet is first shown, so code that can run earlier copes with a null
 * one. Closing asks first while there are ticks or candidates, and ends any run.
 */
#include "keywords/suggestions/views/AIKeywordDiscoverySheet.h"

#include "ai/core/AIKeywordDiscoveryService.h"
#include "ai/core/AIService.h"
#include "ai/core/DiscoveryPicks.h"
#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "clients/itunes/StorefrontCountry.h"
#include "clients/secrets/KeychainStore.h"
#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/suggestions/views/CandidateFooter.h"
#include "keywords/suggestions/views/DiscoveryCandidateModel.h"
#include "keywords/suggestions/views/DiscoveryResultsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/Notifications.h"
#include "nav/OpenSettings.h"
#include "nav/holders/AIDiscoveryHolder.h"
#include "platform/http/SharedNetwork.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/Text.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The classes a user may ask for as a minimum, in the picker's order. The picker finds its entries
// by stored value and not by position, so the order can change freely, but the starting value of
// m_minTarget has to be among them or the picker shows nothing selected.
constexpr KeywordTarget kOfferedTargets[] = {KeywordTarget::easyWin, KeywordTarget::hiddenGem, KeywordTarget::sweetSpot,
                                             KeywordTarget::goodTarget, KeywordTarget::worthTrying};

} // namespace

AIKeywordDiscoverySheet::AIKeywordDiscoverySheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(context)
    , m_holder(new AIDiscoveryHolder(this))
    , m_hasOpenRouterKey(KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey))
{
    setObjectName(QStringLiteral("aiKeywordDiscoverySheet"));
    setWindowTitle(tr("AI keyword discovery"));
    setMinimumSize(540, 400);
    resize(760, 620);
    // Both models are built on m_selected and are told through selectionChanged() when it changes.
    // They must exist before buildLayout(), which passes them to the results view.
    m_topModel = new DiscoveryCandidateModel(m_selected, this);
    m_altModel = new DiscoveryCandidateModel(m_selected, this);
    for (DiscoveryCandidateModel* model : {m_topModel, m_altModel}) {
        // The edit is made on a copy, because selectionEdited() compares its argument with
        // m_selected and returns early when they are equal. Changing m_selected in place would
        // leave the lists and the footer as they were.
        connect(model, &DiscoveryCandidateModel::toggled, this, [this](const QString& term, bool on) {
            QSet<QString> selected = m_selected;
            if (on)
                selected.insert(term);
            else
                selected.remove(term);
            selectionEdited(selected);
        });
    }
    buildLayout();
    // The models are refilled before the redraw, so the lists and the counts shown with them come
    // from the same state of the service.
    connect(m_holder, &PublishedHolderBase::changed, this, [this] {
        followService();
        render();
    });
    // A key saved or removed in the settings while the sheet is open shows or hides the banner and
    // switches Discover at once.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) { refreshKey(); });
    // The service may still be null here, since ensureService() is first called in showEvent();
    // the render methods then show an idle session with no candidates.
    render();
}

AIKeywordDiscoverySheet::~AIKeywordDiscoverySheet()
{
    // A run still going ends at its next check; it no longer reaches this sheet.
    if (m_token)
        m_token->cancel();
}

AIKeywordDiscoveryService* AIKeywordDiscoverySheet::service() const
{
    // Null until the holder has a service, so callers that can run before the first show test the
    // result.
    return m_holder->service();
}

void AIKeywordDiscoverySheet::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    // No margins or spacing at this level, so the dividers reach the sheet's edges; each section
    // brings its own padding.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 16);
    headerColumn->setSpacing(2);
    headerColumn->addWidget(styledLabel(tr("AI keyword discovery"), TextStyle::Title2, ColorRole::Primary, header, QFont::Bold));
    QLabel* subtitle = styledLabel(tr("Pick a language and let the AI keep proposing candidates. Discovery runs "
                                      "continuously — hit Stop when you have enough."),
                                   TextStyle::Caption, ColorRole::Secondary, header);
    subtitle->setWordWrap(true);
    headerColumn->addWidget(subtitle);
    layout->addWidget(header);
    layout->addWidget(horizontalDivider(this));

    m_keyBanner = buildKeyBanner();
    layout->addWidget(m_keyBanner);
    layout->addWidget(buildControls());
    layout->addWidget(horizontalDivider(this));

    auto* status = new QWidget(this);
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(16, 10, 16, 10);
    statusColumn->setSpacing(6);
    // The status area holds three alternatives, this line, the spinner row and the progress
    // column, of which renderStatus() shows one at a time. The scan error below them is
    // independent and can stand beside any of the three.
    m_statusLabel = new ErrorLine(QString(), ColorRole::Secondary, TextStyle::Caption, status);
    m_statusLabel->setObjectName(QStringLiteral("discoveryStatus"));
    statusColumn->addWidget(m_statusLabel);
    m_asking = new QWidget(status);
    auto* askingRow = new QHBoxLayout(m_asking);
    askingRow->setContentsMargins(0, 0, 0, 0);
    askingRow->setSpacing(6);
    askingRow->addWidget(new BusySpinner(m_asking));
    m_askingText = styledLabel(QString(), TextStyle::Caption, ColorRole::Primary, m_asking);
    m_askingText->setObjectName(QStringLiteral("discoveryAskingText"));
    askingRow->addWidget(m_askingText, 1);
    statusColumn->addWidget(m_asking);
    m_scanning = new QWidget(status);
    auto* scanningColumn = new QVBoxLayout(m_scanning);
    scanningColumn->setContentsMargins(0, 0, 0, 0);
    scanningColumn->setSpacing(4);
    auto* bar = new QProgressBar(m_scanning);
    // An equal minimum and maximum of 0 makes Qt draw a busy bar: the run goes on until it is
    // stopped or out of ideas, so there is no total to measure against.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    scanningColumn->addWidget(bar);
    m_scanningText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_scanning);
    m_scanningText->setObjectName(QStringLiteral("discoveryScanningText"));
    m_scanningText->setWordWrap(true);
    scanningColumn->addWidget(m_scanningText);
    statusColumn->addWidget(m_scanning);
    m_lastScanError = new ErrorLine(QStringLiteral("exclamationmark.triangle"), ColorRole::Orange, TextStyle::Caption2,
                                    status);
    m_lastScanError->setObjectName(QStringLiteral("lastScanError"));
    statusColumn->addWidget(m_lastScanError);
    layout->addWidget(status);
    layout->addWidget(horizontalDivider(this));

    // The results alone have a stretch factor, so they take the height that the other sections
    // leave.
    layout->addWidget(buildResults(), 1);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildFooter());
}

QWidget* AIKeywordDiscoverySheet::buildKeyBanner()
{
    auto* banner = new Banner({ColorRole::Orange, 0.08, ColorRole::Secondary, 0.0, 0}, this);
    banner->setObjectName(QStringLiteral("openRouterKeyBanner"));
    banner->setPadding(QMargins(12, 12, 12, 12), 10);
    banner->setSymbolStyle(TextStyle::Body);
    banner->setTextStyle(TextStyle::Caption, QFont::Bold);
    banner->setTextRole(ColorRole::Primary);
    banner->setMessage(QStringLiteral("key.slash"), tr("OpenRouter API key required"), ColorRole::Orange);
    QLabel* detail = styledLabel(tr("AI keyword discovery needs an OpenRouter key to propose candidates. Add one in "
                                    "Settings → Credentials and Discover lights up here."),
                                 TextStyle::Caption2, ColorRole::Secondary, banner);
    detail->setWordWrap(true);
    banner->addDetail(detail);
    auto* open = new QPushButton(symbols::icon(QStringLiteral("key.horizontal"), ColorRole::Primary),
                                 tr("Open Credentials"), banner);
    open->setObjectName(QStringLiteral("openCredentialsButton"));
    open->setToolTip(tr("Open Settings → Credentials to paste an OpenRouter API key."));
    open->setAccessibleName(tr("Open Credentials to add an OpenRouter API key"));
    connect(open, &QPushButton::clicked, this, [] { opensettings::openOn(SettingsTab::credentials); });
    banner->addAction(open);
    // The banner and the divider under it share one wrapper, so hiding m_keyBanner removes both
    // and leaves no stray line.
    auto* wrapper = new QWidget(this);
    auto* column = new QVBoxLayout(wrapper);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner);
    column->addWidget(horizontalDivider(wrapper));
    return wrapper;
}

QWidget* AIKeywordDiscoverySheet::buildControls()
{
    auto* controls = new QWidget(this);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    m_languagePicker = new QComboBox(controls);
    m_languagePicker->setObjectName(QStringLiteral("languagePicker"));
    m_languagePicker->setAccessibleName(tr("Language"));
    m_languagePicker->setMaximumWidth(200);
    // Room for the flag and the longest code ("zh-Hant"), whatever width the font gives the flag.
    m_languagePicker->setMinimumContentsLength(10);
    m_languagePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The picker offers only the languages the app has a localization for. The code is stored as
    // item data, because the visible text also carries the flag; setLocale() and the findData() in
    // render() work with that data.
    QStringList codes;
    for (const Localization* localization : m_app.localizations())
        codes << localization->locale();
    std::sort(codes.begin(), codes.end());
    for (const QString& code : codes)
        m_languagePicker->addItem(localeflag::flagEmoji(code) + QStringLiteral("  ") + code, code);
    // activated comes only from the user's choice, so the setCurrentIndex() in render() does not
    // run back into setLocale(). The target picker relies on the same signal.
    connect(m_languagePicker, &QComboBox::activated, this,
            [this](int index) { setLocale(m_languagePicker->itemData(index).toString()); });
    first->addWidget(m_languagePicker);
    m_storefront = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, controls);
    m_storefront->setObjectName(QStringLiteral("storefrontLabel"));
    m_storefront->setFont(textstyle::monospaced(m_storefront->font()));
    first->addWidget(m_storefront);
    m_modelPicker = new ModelPicker(m_model, tr("Model"), OpenRouterModelStore::shared(), controls);
    m_modelPicker->setObjectName(QStringLiteral("discoveryModelPicker"));
    // The choice is only remembered here; runDiscovery() reads it when the next run starts.
    connect(m_modelPicker, &ModelPicker::selectionChanged, this, [this](const QString& model) { m_model = model; });
    first->addWidget(m_modelPicker);
    first->addStretch(1);
    m_discoverButton = new QPushButton(controls);
    m_discoverButton->setObjectName(QStringLiteral("discoverButton"));
    // One button starts and stops, and the state at the moment of the click decides which. During
    // the look-up before a run isRunning() is still false, but render() keeps the button disabled
    // then.
    connect(m_discoverButton, &QPushButton::clicked, this, [this] {
        if (isRunning())
            cancelDiscovery();
        else
            startDiscovery();
    });
    first->addWidget(m_discoverButton);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(16);
    m_ideaStepper = new QSpinBox(controls);
    m_ideaStepper->setObjectName(QStringLiteral("ideaCountStepper"));
    m_ideaStepper->setAccessibleName(tr("Ideas per round"));
    m_ideaStepper->setRange(5, 50);
    m_ideaStepper->setValue(m_ideaCount);
    m_ideaStepper->setPrefix(tr("Ideas per round: "));
    m_ideaStepper->setMaximumWidth(220);
    m_ideaStepper->setToolTip(tr("How many candidate terms the AI proposes each round. Discovery keeps looping new "
                                 "rounds until you hit Stop. Lower (5–10) = faster feedback; higher (20–50) = more "
                                 "variety per round."));
    // Connected after setValue(), so only later changes are written back to m_ideaCount.
    connect(m_ideaStepper, &QSpinBox::valueChanged, this, [this](int value) { m_ideaCount = value; });
    second->addWidget(m_ideaStepper);
    m_targetPicker = new QComboBox(controls);
    m_targetPicker->setObjectName(QStringLiteral("minimumTargetPicker"));
    m_targetPicker->setAccessibleName(tr("Minimum target"));
    m_targetPicker->setMaximumWidth(220);
    for (const KeywordTarget target : kOfferedTargets) {
        // The class is stored as an int so that the findData() below, which searches for an int,
        // can match it; the activated handler casts it back.
        m_targetPicker->addItem(targetLabel(target), int(target));
        m_targetPicker->setItemData(m_targetPicker->count() - 1, colors::color(keywords::targetFace(target).color),
                                    Qt::ForegroundRole);
    }
    m_targetPicker->setCurrentIndex(m_targetPicker->findData(int(m_minTarget)));
    connect(m_targetPicker, &QComboBox::activated, this,
            [this](int index) { m_minTarget = KeywordTarget(m_targetPicker->itemData(index).toInt()); });
    // Return in what the run is asked with starts the run; the Add button below has nothing to add until then.
    for (QWidget* field : {static_cast<QWidget*>(m_languagePicker), static_cast<QWidget*>(m_ideaStepper),
                           static_cast<QWidget*>(m_targetPicker)})
        sheetkeyboard::pressOnReturn(*field, *m_discoverButton);
    auto* targetRow = new QHBoxLayout;
    targetRow->setSpacing(6);
    targetRow->addWidget(styledLabel(tr("Minimum target"), TextStyle::Body, ColorRole::Primary, controls));
    targetRow->addWidget(m_targetPicker);
    second->addLayout(targetRow);
    second->addStretch(1);
    column->addLayout(second);

    m_trackIdErrorLabel = new ErrorLine(controls);
    m_trackIdErrorLabel->setObjectName(QStringLiteral("trackIdError"));
    column->addWidget(m_trackIdErrorLabel);
    return controls;
}

QWidget* AIKeywordDiscoverySheet::buildResults()
{
    m_results = new DiscoveryResultsView(m_topModel, m_altModel, this);
    // This replaces the selection with the top picks, so ticked alternatives are dropped.
    // Selecting all alternatives below adds to what is ticked instead: with 3 top picks ticked and
    // 4 alternatives listed, the first leaves only top picks and the second gives 7 ticks, if no
    // term is in both lists.
    connect(m_results, &DiscoveryResultsView::selectAllTopPicks, this, [this] {
        const QStringList terms = m_topModel->terms();
        selectionEdited(QSet<QString>(terms.cbegin(), terms.cend()));
    });
    connect(m_results, &DiscoveryResultsView::clearSelection, this, [this] { selectionEdited({}); });
    connect(m_results, &DiscoveryResultsView::selectAllAlternatives, this, [this] {
        QSet<QString> selected = m_selected;
        for (const QString& term : m_altModel->terms())
            selected.insert(term);
        selectionEdited(selected);
    });
    return m_results;
}

QWidget* AIKeywordDiscoverySheet::buildFooter()
{
    m_footer = new CandidateFooter(QStringLiteral("selectionLine"), QStringLiteral("addPicksButton"), this);
    m_footer->resultLine()->setToolTip(
        tr("Some terms you picked are already tracked under this storefront — they were skipped."));
    m_clearSessionButton = new QPushButton(tr("Clear session"), this);
    m_clearSessionButton->setObjectName(QStringLiteral("clearSessionButton"));
    m_clearSessionButton->setToolTip(tr("Wipe accumulated results and let the AI start over."));
    connect(m_clearSessionButton, &QPushButton::clicked, this, &AIKeywordDiscoverySheet::clearSession);
    // The footer widget is shared in form with its own Close and Add buttons; Clear session is the
    // one this sheet puts in. Close leads to reject(), so it asks the same question as Escape.
    m_footer->insertButton(m_clearSessionButton);
    connect(m_footer, &CandidateFooter::closeClicked, this, &AIKeywordDiscoverySheet::closeSheet);
    connect(m_footer, &CandidateFooter::addClicked, this, &AIKeywordDiscoverySheet::addSelectedPicks);
    return m_footer;
}

void AIKeywordDiscoverySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This must come first, since service() is dereferenced below without a null test.
    m_holder->ensureService(m_context);
    // A language or model chosen earlier survives another show, while the track id is read again
    // and the session starts empty.
    if (m_locale.isEmpty())
        m_locale = m_app.primaryLocale();
    if (m_model.isEmpty()) {
        m_model = effectiveModel();
        m_modelPicker->setSelection(m_model);
    }
    m_trackId = m_app.itunesTrackId();
    service()->reset();
    followService();
    // Also does the redraw for this method, so it stays last, after the locale, the model and the
    // lists are in place.
    refreshKey();
}

void AIKeywordDiscoverySheet::done(int result)
{
    // Closing by any way (Escape, Close, Discard and close, an add) ends the run.
    cancelDiscovery();
    QDialog::done(result);
}

QString AIKeywordDiscoverySheet::effectiveModel() const
{
    // Before the first show m_model is empty, and showEvent() uses the answer as the starting
    // choice. A run asks again with whatever is chosen by then.
    return AIService::effectiveModel(m_model, m_context);
}

void AIKeywordDiscoverySheet::setLocale(const QString& locale)
{
    // Choosing the current language again must not throw the session away, since any real change
    // resets the service.
    if (locale == m_locale)
        return;
    m_locale = locale;
    if (AIKeywordDiscoveryService* s = service())
        s->reset();
    m_addResultMessage.reset();
    // Copied after the reset, so the lists do not keep showing the candidates of the earlier
    // language.
    followService();
    render();
}

void AIKeywordDiscoverySheet::setSelected(const QSet<QString>& selected)
{
    selectionEdited(selected);
}

void AIKeywordDiscoverySheet::selectionEdited(const QSet<QString>& selected)
{
    // An unchanged selection keeps the message of the last add on screen; a real edit makes that
    // message out of date and clears it. m_selected is assigned before the models are told, so
    // what they redraw is the new state.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_addResultMessage.reset();
    m_topModel->selectionChanged();
    m_altModel->selectionChanged();
    render();
}

bool AIKeywordDiscoverySheet::isRunning() const
{
    const AIKeywordDiscoveryService* s = service();
    // Idle, Done, Cancelled and Error all count as not running. So does the track id look-up
    // before a run, which m_pending covers instead.
    return s
           && (std::holds_alternative<DiscoveryPhase::AskingAI>(s->phase())
               || std::holds_alternative<DiscoveryPhase::Scanning>(s->phase()));
}

bool AIKeywordDiscoverySheet::hasUnsavedWork() const
{
    const AIKeywordDiscoveryService* s = service();
    // Candidates count even when none is ticked, and so do those below the target, because closing
    // loses them all.
    return !m_selected.isEmpty() || (s && (!s->accepted().isEmpty() || !s->rejected().isEmpty()));
}

QString AIKeywordDiscoverySheet::discardMessage() const
{
    if (!m_selected.isEmpty()) {
        return tr("You've ticked %1 that haven't been added yet. Closing throws away your selection and the rest of "
                  "this session — you'd need to discover them again.")
            .arg(text::countedNoun(m_selected.size(), tr("keyword")));
    }
    const AIKeywordDiscoveryService* s = service();
    const qsizetype accepted = s ? s->accepted().size() : 0;
    // Both lists count as found, but only the accepted ones as above the target: 4 accepted and 6
    // rejected are reported as 10 found and 4 above.
    const qsizetype found = accepted + (s ? s->rejected().size() : 0);
    return tr("Closing discards this session (%1 found, %2 above your target). The next open starts from scratch.")
        .arg(text::countedNoun(found, tr("candidate")))
        .arg(accepted);
}

QString AIKeywordDiscoverySheet::statusText() const
{
    // isVisibleTo() asks whether the row would show if the sheet did, so the right text is
    // returned even while the sheet itself is hidden; isVisible() would be false for every row
    // then.
    if (m_asking->isVisibleTo(this))
        return m_askingText->text();
    if (m_scanning->isVisibleTo(this))
        return m_scanningText->text();
    return m_statusLabel->text();
}

void AIKeywordDiscoverySheet::refreshKey()
{
    m_hasOpenRouterKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    render();
}

void AIKeywordDiscoverySheet::followService()
{
    const AIKeywordDiscoveryService* s = service();
    // Without a service both models are emptied instead of left with old rows.
    m_topModel->follow(s ? s->accepted() : QList<AIDiscoveredCandidate>());
    m_altModel->follow(s ? s->rejected() : QList<AIDiscoveredCandidate>());
}

void AIKeywordDiscoverySheet::startDiscovery()
{
    // Return in a field can press the button too, so the conditions are tested here and not left
    // to the button's enabled state. m_pending is set before the coroutine first suspends, so a
    // second request cannot start a parallel run.
    if (m_pending || !service() || m_locale.isEmpty() || !m_hasOpenRouterKey)
        return;
    // The returned task is not kept: a QCoro task starts at once and runs on after its object is
    // gone. That is why the coroutine itself has to watch whether the sheet still exists.
    runDiscovery();
}

QCoro::Task<> AIKeywordDiscoverySheet::runDiscovery()
{
    // The sheet can be destroyed while the coroutine is suspended. After each co_await this
    // pointer is tested before any member is touched.
    const QPointer<AIKeywordDiscoverySheet> self(this);
    // A shared reference held in the coroutine's frame keeps the service alive until the run
    // returns, even if the sheet and its holder are gone by then.
    const std::shared_ptr<AIKeywordDiscoveryService> discovery = m_holder->sharedService();
    // The token is new for each run, because a cancelled one would stop the next run at once. The
    // sheet keeps it to cancel, and the coroutine keeps its own share.
    auto token = std::make_shared<http::CancelToken>();
    m_token = token;
    m_pending = true;
    selectionEdited({});
    m_trackIdError.reset();
    // Needed although selectionEdited() redraws as well: with nothing ticked it returns early, and
    // the button would stay enabled.
    render();

    // Copied before the first wait, so the look-up, its error text and the run all speak of the
    // same language.
    const QString locale = m_locale;
    const QString country = keywords::countryForLocale(locale);
    // The id known to the sheet comes first, then the app record's; only when both are missing is
    // iTunes asked by bundle id. The answer is stored in m_trackId, so the next run in this
    // showing skips the look-up.
    std::optional<qint64> trackId = m_trackId ? m_trackId : m_app.itunesTrackId();
    if (!trackId) {
        const auto provider = std::make_unique<keywords::ITunesSearchProvider>(http::sharedNetwork(), 200);
        std::optional<keywords::AppLookupResult> found;
        std::optional<QString> failure;
        try {
            found = co_await provider->lookupApp(m_app.bundleId(), country, token);
        } catch (const keywords::KeywordProviderError& e) {
            failure = e.description();
        } catch (const http::Cancelled&) {
            // Closed during the look-up: there is nothing to report.
        }
        if (!self)
            co_return;
        // Tested before the results, because a cancelled look-up also leaves found empty and would
        // otherwise be reported as an app missing from the store.
        if (token->isCancelled()) {
            m_pending = false;
            render();
            co_return;
        }
        if (failure)
            m_trackIdError = tr("iTunes lookup failed: %1").arg(*failure);
        else if (!found)
            m_trackIdError = tr("Couldn't find this app on iTunes for %1. Add a keyword manually first or pick a "
                                "different language.")
                                 .arg(country.toUpper());
        if (m_trackIdError) {
            m_pending = false;
            render();
            co_return;
        }
        // found holds a value here: a failure and an empty answer have both set m_trackIdError and
        // returned above.
        trackId = found->trackId;
        m_trackId = trackId;
    }
    co_await discovery->run(&m_app, locale, *trackId, effectiveModel(), m_ideaCount, m_minTarget, token);
    if (!self)
        co_return;
    // Cleared only after the run has returned, so Discover stays off in the short time between the
    // final phase and the end of this coroutine.
    m_pending = false;
    render();
}

void AIKeywordDiscoverySheet::cancelDiscovery()
{
    // This only signals the run and does not wait for it. The phase and the buttons change later,
    // when the service reports its end and runDiscovery() resumes.
    if (m_token)
        m_token->cancel();
}

void AIKeywordDiscoverySheet::clearSession()
{
    // The ticks go first, then the candidates they refer to. The message is cleared separately,
    // since selectionEdited() leaves it alone when nothing was ticked.
    selectionEdited({});
    if (AIKeywordDiscoveryService* s = service())
        s->reset();
    m_addResultMessage.reset();
    followService();
    render();
}

void AIKeywordDiscoverySheet::closeSheet()
{
    // Not done() directly, because the question about unsaved work sits in reject().
    reject();
}

bool AIKeywordDiscoverySheet::asksBeforeClosing() const
{
    return !m_discarding && hasUnsavedWork();
}

QDialog* AIKeywordDiscoverySheet::closingQuestion() const
{
    return m_discardBox;
}

void AIKeywordDiscoverySheet::closeWithoutAsking()
{
    // Only drops the question; the sheet stays open until something closes it.
    m_discarding = true;
}

void AIKeywordDiscoverySheet::reject()
{
    // Close, Escape and the window's close button all ask first while there is something to lose.
    if (asksBeforeClosing()) {
        confirmDiscard();
        return;
    }
    // QDialog::reject() goes on to done(), which cancels the run. An add that succeeds fully
    // closes through accept() and so is never asked about, although candidates may be left.
    QDialog::reject();
}

void AIKeywordDiscoverySheet::confirmDiscard()
{
    // With a question already up, another Escape or Close does not stack a second one.
    if (m_discardBox)
        return;
    const QString title = tr("Discard discovery session?");
    m_discardBox = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    // The title is the box's main text as well: a window manager may draw no title bar over a dialog.
    m_discardBox->setTextFormat(Qt::PlainText);
    m_discardBox->setInformativeText(discardMessage());
    m_discardBox->setObjectName(QStringLiteral("discardSessionBox"));
    QPushButton* keep = m_discardBox->addButton(tr("Keep open"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepOpenButton"));
    QPushButton* discard = m_discardBox->addButton(tr("Discard and close"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardAndCloseButton"));
    // Escape in the box and its default button both mean Keep open, so a hasty key press does not
    // lose the session.
    m_discardBox->setEscapeButton(keep);
    SheetPresenter::markDefault(keep);
    // The flag has to be set before reject(), or asksBeforeClosing() would still be true and the
    // sheet would stay open.
    connect(discard, &QPushButton::clicked, this, [this] {
        m_discarding = true;
        reject();
    });
    SheetPresenter::of(this).present(m_discardBox);
}

void AIKeywordDiscoverySheet::addSelectedPicks()
{
    // The app record can be deleted while the sheet is open, and keywords must not be added to it
    // then.
    AIKeywordDiscoveryService* s = service();
    if (m_selected.isEmpty() || !s || m_app.isDeleted())
        return;
    const QString country = keywords::countryForLocale(m_locale);
    // Ticks can come from either list, so both are handed over for the terms to be matched with
    // their scanned candidates.
    const tracking::TrackResult picks =
        discovery::addSelectedPicks(m_context, m_app, m_selected, s->accepted() + s->rejected());
    if (picks.skipped == 0) {
        accept();
        return;
    }
    // The skipped terms stay ticked and the line says why; trimming the selection here is not the user's edit.
    m_selected.subtract(picks.addedTerms);
    // The models are told by hand because selectionEdited(), which would do it, also clears the
    // result message. If 3 of 5 ticked terms were added, 2 stay ticked and the line explains them.
    m_topModel->selectionChanged();
    m_altModel->selectionChanged();
    m_addResultMessage = tracking::addedMessage(picks, country);
    render();
}

void AIKeywordDiscoverySheet::render()
{
    const AIKeywordDiscoveryService* s = service();
    const bool running = isRunning();
    m_keyBanner->setVisible(!m_hasOpenRouterKey);
    // findData() gives -1 for a language that is not in the list, or for none yet, and the picker
    // then shows no choice.
    const int index = m_languagePicker->findData(m_locale);
    m_languagePicker->setCurrentIndex(index);
    // The language, idea count and target are locked during a run, so what they show stays what
    // the run was started with.
    m_languagePicker->setEnabled(!running);
    m_storefront->setText(tr("→ storefront %1").arg(keywords::countryForLocale(m_locale).toUpper()));
    m_ideaStepper->setEnabled(!running);
    m_targetPicker->setEnabled(!running);
    // Pending covers the look-up of the app's track id, before the run's phase moves, and the moment after it ends.
    const bool enabled = running || (!m_pending && !m_locale.isEmpty() && m_hasOpenRouterKey);
    // Turned off with the focus, the button would hand it on round the sheet for good, and Stop would be a Shift+Tab
    // away; the sheet holds the focus meanwhile and gives it back once the button is Stop (or Discover again).
    if (!enabled && focusWidget() == m_discoverButton) {
        // This must happen before setEnabled(false) below: once the button is disabled, Qt has
        // already moved the focus on and its place is lost.
        setFocus(Qt::OtherFocusReason);
        m_holdingRunFocus = true;
    }
    if (running) {
        m_discoverButton->setText(tr("Stop"));
        m_discoverButton->setIcon(symbols::icon(QStringLiteral("stop.circle"), ColorRole::Red));
        m_discoverButton->setToolTip(QString());
    } else {
        m_discoverButton->setText(tr("Discover"));
        m_discoverButton->setIcon(symbols::icon(QStringLiteral("wand.and.stars"), ColorRole::Primary));
        m_discoverButton->setToolTip(m_hasOpenRouterKey
                                         ? tr("Generate AI keyword candidates for the selected language.")
                                         : tr("Add an OpenRouter key in Settings → Credentials to enable AI discovery."));
    }
    m_discoverButton->setEnabled(enabled);
    // The flag is cleared in any case, but the focus returns only if the sheet still has it.
    // Someone who moved to another control during the look-up is not pulled back.
    if (enabled && m_holdingRunFocus) {
        m_holdingRunFocus = false;
        if (focusWidget() == this)
            m_discoverButton->setFocus(Qt::OtherFocusReason);
    }
    m_trackIdErrorLabel->setVisible(m_trackIdError.has_value());
    m_trackIdErrorLabel->setText(m_trackIdError.value_or(QString()));

    m_results->render(running, s ? s->accepted().size() : 0, s ? s->rejected().size() : 0, !m_selected.isEmpty());
    renderStatus();
    renderFooter();
}

void AIKeywordDiscoverySheet::renderStatus()
{
    // A missing service is treated as Idle, so the branches below need no null case.
    const AIKeywordDiscoveryService* s = service();
    const DiscoveryPhase phase = s ? s->phase() : DiscoveryPhase(DiscoveryPhase::Idle{});
    m_asking->setVisible(std::holds_alternative<DiscoveryPhase::AskingAI>(phase));
    m_scanning->setVisible(std::holds_alternative<DiscoveryPhase::Scanning>(phase));
    // The plain line fills in for every phase without a row of its own: Idle, Done, Cancelled and
    // Error. It reads the visibility just set, so the two calls above must come first.
    m_statusLabel->setVisible(!m_asking->isVisibleTo(this) && !m_scanning->isVisibleTo(this));
    if (std::holds_alternative<DiscoveryPhase::Idle>(phase)) {
        m_statusLabel->setContent(QString(),
                                  tr("Idle — hit Discover to generate and scan AI proposals for %1.")
                                      .arg(m_locale.isEmpty() ? tr("the selected language") : m_locale),
                                  ColorRole::Secondary);
    } else if (std::holds_alternative<DiscoveryPhase::AskingAI>(phase)) {
        m_askingText->setText(tr("Asking AI for %1 in %2…")
                                  .arg(text::countedNoun(m_ideaCount, tr("candidate term")), m_locale));
    } else if (const auto* scanning = std::get_if<DiscoveryPhase::Scanning>(&phase)) {
        QString line = tr("%1 · %2 scanned").arg(text::countedNoun(scanning->accepted, tr("top pick"))).arg(scanning->tested);
        // The line carries a shortened term so that a long one does not stretch it, while the
        // tooltip below has it whole. Between terms the tooltip is emptied, or it would go on
        // naming the previous one.
        if (scanning->current)
            line += tr(" · scanning '%1'").arg(discovery::truncatedTerm(*scanning->current));
        line += tr(" — hit Stop when you have enough");
        m_scanningText->setText(line);
        m_scanningText->setToolTip(scanning->current ? tr("Currently scanning: %1").arg(*scanning->current) : QString());
    } else if (const auto* done = std::get_if<DiscoveryPhase::Done>(&phase)) {
        m_statusLabel->setContent(QStringLiteral("checkmark.circle.fill"),
                                  tr("Done — %1 from %2 scanned. AI is out of fresh ideas.")
                                      .arg(text::countedNoun(done->accepted, tr("top pick")))
                                      .arg(done->tested),
                                  ColorRole::Green);
    } else if (const auto* cancelled = std::get_if<DiscoveryPhase::Cancelled>(&phase)) {
        m_statusLabel->setContent(QStringLiteral("stop.circle.fill"),
                                  tr("Cancelled — %1 from %2 scanned")
                                      .arg(text::countedNoun(cancelled->accepted, tr("top pick")))
                                      .arg(cancelled->tested),
                                  ColorRole::Orange);
    } else if (const auto* error = std::get_if<DiscoveryPhase::Error>(&phase)) {
        m_statusLabel->setContent(QStringLiteral("exclamationmark.triangle.fill"), error->text, ColorRole::Red);
    }
    // Kept apart from the phase, so one failed scan can be shown while the run carries on. The
    // text is set even when empty, since the line is hidden then.
    const QString lastError = s ? s->lastScanError().value_or(QString()) : QString();
    m_lastScanError->setVisible(!lastError.isEmpty());
    m_lastScanError->setText(tr("Last scan error: %1").arg(lastError));
}

void AIKeywordDiscoverySheet::renderFooter()
{
    const AIKeywordDiscoveryService* s = service();
    const bool hasCandidates = s && (!s->accepted().isEmpty() || !s->rejected().isEmpty());
    m_footer->showLines(m_addResultMessage, tr("%1 selected · will be added under %2")
                                                .arg(m_selected.size())
                                                .arg(keywords::countryForLocale(m_locale).toUpper()));
    // Clearing is blocked during a run, which would otherwise go on filling the lists just
    // emptied.
    m_clearSessionButton->setEnabled(hasCandidates && !isRunning());
    // The tooltip uses the same test as the closing question, so it announces the question only
    // when there is something to lose.
    m_footer->closeButton()->setToolTip(
        hasUnsavedWork() ? tr("Close — you'll be asked to confirm because this session has unsaved candidates.")
                         : tr("Close the sheet."));
    // The button names the language, while the line beside it names the storefront that language
    // maps to, under which the terms are stored.
    m_footer->addButton()->setText(tr("Add %1 to %2").arg(m_selected.size()).arg(m_locale));
    m_footer->addButton()->setEnabled(!m_selected.isEmpty());
}
