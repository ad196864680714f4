#include "keywords/suggestions/views/KeywordSuggestionBatchSheet.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/KeywordCountryChoices.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/suggestions/SuggestionRules.h"
#include "keywords/suggestions/views/CandidateFooter.h"
#include "keywords/suggestions/views/SuggestionAutoFindPane.h"
#include "keywords/suggestions/views/SuggestionManualPane.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "nav/holders/SuggestionBatchHolder.h"
#include "platform/http/Cancel.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr KeywordTarget kMinTargetChoices[] = {KeywordTarget::easyWin, KeywordTarget::hiddenGem,
                                               KeywordTarget::sweetSpot, KeywordTarget::goodTarget,
                                               KeywordTarget::worthTrying};

QPushButton* segment(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    return button;
}

} // namespace

// The handle of one auto-find: cancelling it aborts the track-id look-up under way and stops the service's run.
struct KeywordSuggestionBatchSheet::AutoRun {
    http::Cancel cancel = std::make_shared<http::CancelToken>();
};

KeywordSuggestionBatchSheet::KeywordSuggestionBatchSheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(context)
    , m_holder(new SuggestionBatchHolder(this))
{
    setObjectName(QStringLiteral("keywordSuggestionBatchSheet"));
    setWindowTitle(tr("Keyword suggestions"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(580, 440);
    resize(760, 620);
    buildLayout();
    connect(m_holder, &PublishedHolderBase::changed, this, &KeywordSuggestionBatchSheet::render);
    render();
}

KeywordSuggestionBatchSheet::~KeywordSuggestionBatchSheet()
{
    cancelAutoFind();
}

KeywordSuggestionBatchService* KeywordSuggestionBatchSheet::service() const
{
    return m_holder->service();
}

void KeywordSuggestionBatchSheet::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Keyword suggestions"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    m_subtitle = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_subtitle->setObjectName(QStringLiteral("modeSubtitle"));
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch(1);
    auto* modes = new QButtonGroup(this);
    m_manualSegment = segment(tr("Manual review"), QStringLiteral("manualModeSegment"), this);
    m_autoSegment = segment(tr("Auto-research"), QStringLiteral("autoModeSegment"), this);
    modes->addButton(m_manualSegment);
    modes->addButton(m_autoSegment);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(m_manualSegment);
    segments->addWidget(m_autoSegment);
    header->addLayout(segments);
    connect(m_manualSegment, &QPushButton::clicked, this, [this] { setMode(Mode::manual); });
    connect(m_autoSegment, &QPushButton::clicked, this, [this] { setMode(Mode::autoResearch); });
    layout->addLayout(header);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildControls());
    layout->addWidget(horizontalDivider(this));

    m_mainStack = new QStackedWidget(this);
    m_manualPane = new SuggestionManualPane(m_mainStack);
    connect(m_manualPane, &SuggestionManualPane::toggled, this, [this](const QString& term, bool on) {
        QSet<QString> selected = m_selected;
        if (on)
            selected.insert(term);
        else
            selected.remove(term);
        selectionEdited(selected);
    });
    connect(m_manualPane, &SuggestionManualPane::selectAllClicked, this, &KeywordSuggestionBatchSheet::selectAll);
    connect(m_manualPane, &SuggestionManualPane::clearClicked, this, &KeywordSuggestionBatchSheet::clearSelection);
    m_mainStack->addWidget(m_manualPane);
    m_autoPane = new SuggestionAutoFindPane(m_mainStack);
    m_mainStack->addWidget(m_autoPane);
    layout->addWidget(m_mainStack, 1);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildFooter());
}

QWidget* KeywordSuggestionBatchSheet::buildControls()
{
    auto* controls = new QWidget(this);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    first->addWidget(styledLabel(tr("Source"), TextStyle::Body, ColorRole::Primary, controls));
    m_scopePicker = new QComboBox(controls);
    m_scopePicker->setObjectName(QStringLiteral("scopePicker"));
    m_scopePicker->setAccessibleName(tr("Source"));
    m_scopePicker->setMaximumWidth(260);
    m_scopePicker->addItem(tr("All tracked keywords"), int(Scope::allKeywords));
    m_scopePicker->addItem(tr("Favorites only"), int(Scope::favoritesOnly));
    connect(m_scopePicker, &QComboBox::activated, this,
            [this](int index) { setScope(Scope(m_scopePicker->itemData(index).toInt())); });
    first->addWidget(m_scopePicker);
    m_countryItem = new QWidget(controls);
    auto* countryRow = new QHBoxLayout(m_countryItem);
    countryRow->setContentsMargins(0, 0, 0, 0);
    countryRow->setSpacing(6);
    countryRow->addWidget(styledLabel(tr("Country"), TextStyle::Body, ColorRole::Primary, m_countryItem));
    m_countryPicker = new QComboBox(m_countryItem);
    m_countryPicker->setObjectName(QStringLiteral("countryPicker"));
    m_countryPicker->setAccessibleName(tr("Country"));
    m_countryPicker->setMaximumWidth(220);
    connect(m_countryPicker, &QComboBox::activated, this,
            [this](int index) { setCountry(m_countryPicker->itemData(index).toString()); });
    countryRow->addWidget(m_countryPicker);
    first->addWidget(m_countryItem);
    first->addStretch(1);
    m_actionButton = new QPushButton(controls);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    connect(m_actionButton, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::manual)
            fetchSuggestions();
        else if (isAutoRunning())
            cancelAutoFind();
        else
            startAutoFind();
    });
    first->addWidget(m_actionButton);
    column->addLayout(first);

    m_autoControls = new QWidget(controls);
    auto* second = new QHBoxLayout(m_autoControls);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(16);
    auto* targetRow = new QHBoxLayout;
    targetRow->setSpacing(6);
    targetRow->addWidget(styledLabel(tr("Minimum target"), TextStyle::Body, ColorRole::Primary, m_autoControls));
    m_targetPicker = new QComboBox(m_autoControls);
    m_targetPicker->setObjectName(QStringLiteral("minimumTargetPicker"));
    m_targetPicker->setAccessibleName(tr("Minimum target"));
    m_targetPicker->setMaximumWidth(220);
    m_targetPicker->setToolTip(tr("Only keywords at or above this target quality will be accepted"));
    for (const KeywordTarget target : kMinTargetChoices) {
        m_targetPicker->addItem(targetLabel(target), int(target));
        m_targetPicker->setItemData(m_targetPicker->count() - 1, colors::color(keywords::targetFace(target).color),
                                    Qt::ForegroundRole);
    }
    m_targetPicker->setCurrentIndex(m_targetPicker->findData(int(m_minTarget)));
    connect(m_targetPicker, &QComboBox::activated, this,
            [this](int index) { m_minTarget = KeywordTarget(m_targetPicker->itemData(index).toInt()); });
    targetRow->addWidget(m_targetPicker);
    second->addLayout(targetRow);
    m_targetStepper = new QSpinBox(m_autoControls);
    m_targetStepper->setObjectName(QStringLiteral("targetCountStepper"));
    m_targetStepper->setAccessibleName(tr("Target count"));
    m_targetStepper->setRange(1, 50);
    m_targetStepper->setValue(m_targetCount);
    m_targetStepper->setPrefix(tr("Target count: "));
    m_targetStepper->setMaximumWidth(220);
    connect(m_targetStepper, &QSpinBox::valueChanged, this, [this](int value) {
        m_targetCount = value;
        render();
    });
    second->addWidget(m_targetStepper);
    second->addStretch(1);
    column->addWidget(m_autoControls);

    m_trackIdErrorLabel = new ErrorLine(controls);
    m_trackIdErrorLabel->setObjectName(QStringLiteral("trackIdError"));
    column->addWidget(m_trackIdErrorLabel);
    return controls;
}

QWidget* KeywordSuggestionBatchSheet::buildFooter()
{
    m_footer = new CandidateFooter(QStringLiteral("footerCount"), QStringLiteral("addButton"), this);
    connect(m_footer, &CandidateFooter::closeClicked, this, &QDialog::reject);
    connect(m_footer, &CandidateFooter::addClicked, this, [this] {
        if (m_mode == Mode::manual)
            addSelected();
        else
            addAccepted();
    });
    return m_footer;
}

void KeywordSuggestionBatchSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    loadDefaults();
}

void KeywordSuggestionBatchSheet::done(int result)
{
    // Leaving the screen ends auto-find; a manual batch goes on to its end.
    cancelAutoFind();
    QDialog::done(result);
}

void KeywordSuggestionBatchSheet::loadDefaults()
{
    m_holder->ensureService();
    QString country = m_country;
    const AppSettings* settings = nullptr;
    try {
        settings = m_context.fetchFirst<AppSettings>();
    } catch (const std::exception& e) {
        // No settings to read counts as none: the first keyword's storefront decides.
        diag::log(QStringLiteral("Suggestions"), QStringLiteral("settings not readable: %1").arg(QString::fromUtf8(e.what())));
    }
    if (settings && !settings->defaultCountry().isEmpty())
        country = settings->defaultCountry();
    else if (!m_app.keywords().isEmpty())
        country = m_app.keywords().first()->country();
    m_country = country;
    m_autoTrackId = m_app.itunesTrackId();
    fillCountryPicker();
    render();
}

void KeywordSuggestionBatchSheet::fillCountryPicker()
{
    m_countryPicker->clear();
    for (const countrychoices::Choice& choice : countrychoices::pickerItems(m_country))
        m_countryPicker->addItem(choice.label, choice.code);
    m_countryPicker->setCurrentIndex(m_countryPicker->findData(m_country));
}

void KeywordSuggestionBatchSheet::setMode(Mode mode)
{
    if (isBusy() || mode == m_mode)
        return;
    m_mode = mode;
    inputsChanged();
}

void KeywordSuggestionBatchSheet::setScope(Scope scope)
{
    if (isBusy() || scope == m_scope)
        return;
    m_scope = scope;
    render();
}

void KeywordSuggestionBatchSheet::setCountry(const QString& country)
{
    if (isBusy() || country == m_country)
        return;
    m_country = country;
    fillCountryPicker();
    inputsChanged();
}

void KeywordSuggestionBatchSheet::setSelected(const QSet<QString>& selected)
{
    selectionEdited(selected);
}

void KeywordSuggestionBatchSheet::selectionEdited(const QSet<QString>& selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    inputsChanged();
}

void KeywordSuggestionBatchSheet::inputsChanged()
{
    m_addResultMessage.reset();
    render();
}

bool KeywordSuggestionBatchSheet::isAutoRunning() const
{
    const KeywordSuggestionBatchService* s = service();
    return s
           && (std::holds_alternative<SuggestionAutoPhase::GatheringCandidates>(s->autoPhase())
               || std::holds_alternative<SuggestionAutoPhase::Scanning>(s->autoPhase()));
}

bool KeywordSuggestionBatchSheet::isBusy() const
{
    const KeywordSuggestionBatchService* s = service();
    return isAutoRunning() || (s && std::holds_alternative<SuggestionPhase::Running>(s->phase()));
}

void KeywordSuggestionBatchSheet::fetchSuggestions()
{
    if (!service() || std::holds_alternative<SuggestionPhase::Running>(service()->phase()))
        return;
    runManual();
}

QCoro::Task<> KeywordSuggestionBatchSheet::runManual()
{
    const QPointer<KeywordSuggestionBatchSheet> self(this);
    const std::shared_ptr<KeywordSuggestionBatchService> batch = m_holder->sharedService();
    selectionEdited({});
    const QStringList seeds = suggestions::seedTerms(suggestions::seedKeywords(m_app, m_scope == Scope::favoritesOnly));
    co_await batch->generate(seeds, m_country, tracking::trackedTermsInCountry(m_app, m_country));
    if (!self)
        co_return;
    m_hasLoaded = true;
    render();
}

void KeywordSuggestionBatchSheet::startAutoFind()
{
    if (!service())
        return;
    auto run = std::make_shared<AutoRun>();
    m_autoTask = run;
    runAutoFind(run);
}

QCoro::Task<> KeywordSuggestionBatchSheet::runAutoFind(std::shared_ptr<AutoRun> run)
{
    const QPointer<KeywordSuggestionBatchSheet> self(this);
    const std::shared_ptr<KeywordSuggestionBatchService> batch = m_holder->sharedService();
    m_autoTrackIdError.reset();
    render();
    std::optional<qint64> trackId = m_autoTrackId ? m_autoTrackId : m_app.itunesTrackId();
    if (!trackId) {
        const QString country = m_country;
        const auto provider = std::make_unique<keywords::ITunesSearchProvider>(http::sharedNetwork(), 200);
        std::optional<keywords::AppLookupResult> found;
        std::optional<QString> failure;
        try {
            found = co_await provider->lookupApp(m_app.bundleId(), country, run->cancel);
        } catch (const keywords::KeywordProviderError& e) {
            failure = e.description();
        } catch (const http::Cancelled&) {
            // Closed during the look-up: there is nothing to report.
        }
        if (!self || run->cancel->isCancelled())
            co_return;
        if (failure) {
            diag::log(QStringLiteral("Suggestions"), QStringLiteral("track id look-up failed in %1").arg(country));
            m_autoTrackIdError = tr("iTunes lookup failed: %1").arg(*failure);
        } else if (!found) {
            m_autoTrackIdError = tr("Couldn't find this app on iTunes for country '%1'. Try a different country or "
                                    "add a keyword manually first.")
                                     .arg(country);
        }
        if (m_autoTrackIdError) {
            render();
            co_return;
        }
        trackId = found->trackId;
        m_autoTrackId = trackId;
    }
    const QStringList seeds = suggestions::seedTerms(suggestions::seedKeywords(m_app, m_scope == Scope::favoritesOnly));
    co_await batch->autoDiscover(seeds, m_country, tracking::trackedTermsInCountry(m_app, m_country), *trackId,
                                 m_minTarget, m_targetCount);
}

void KeywordSuggestionBatchSheet::cancelAutoFind()
{
    if (!m_autoTask)
        return;
    m_autoTask->cancel->cancel();
    // The service stops only the run it is making; a run still looking up its track id stops itself.
    if (KeywordSuggestionBatchService* s = service(); s && isAutoRunning())
        s->cancelAutoDiscover();
}

void KeywordSuggestionBatchSheet::selectAll()
{
    QSet<QString> all;
    if (const KeywordSuggestionBatchService* s = service()) {
        for (const KeywordSuggestion& suggestion : s->suggestions())
            all.insert(suggestion.term);
    }
    selectionEdited(all);
}

void KeywordSuggestionBatchSheet::clearSelection()
{
    selectionEdited({});
}

void KeywordSuggestionBatchSheet::addSelected()
{
    if (m_selected.isEmpty() || m_app.isDeleted())
        return;
    const tracking::TrackResult result = suggestions::addSelectedTerms(m_context, m_app, m_country, m_selected);
    if (result.skipped == 0) {
        accept();
        return;
    }
    // Only the skipped terms stay ticked; trimming the selection here is not the user's edit.
    m_selected.subtract(result.addedTerms);
    m_addResultMessage = tracking::addedMessage(result, m_country);
    render();
}

void KeywordSuggestionBatchSheet::addAccepted()
{
    if (m_app.isDeleted())
        return;
    const KeywordSuggestionBatchService* s = service();
    const QList<AutoAcceptedCandidate> accepted = s ? s->autoAccepted() : QList<AutoAcceptedCandidate>();
    const tracking::TrackResult result = suggestions::addAcceptedCandidates(m_context, m_app, accepted);
    if (result.skipped > 0 && result.added > 0) {
        m_addResultMessage = tracking::addedMessage(result, m_country);
        render();
        return;
    }
    if (isAutoRunning()) {
        render();
        return;
    }
    accept();
}

QString KeywordSuggestionBatchSheet::progressText() const
{
    return m_mode == Mode::manual ? m_manualPane->progressText() : m_autoPane->progressText();
}

void KeywordSuggestionBatchSheet::render()
{
    const bool busy = isBusy();
    const bool autoRunning = isAutoRunning();
    const bool manual = m_mode == Mode::manual;
    const KeywordSuggestionBatchService* s = service();
    const qsizetype seedCount = suggestions::seedKeywords(m_app, m_scope == Scope::favoritesOnly).size();

    m_subtitle->setText(manual ? tr("Aggregated ideas from apps currently ranking for your tracked terms.")
                               : tr("Auto-scan candidates and keep only those meeting your target quality."));
    m_manualSegment->setChecked(manual);
    m_autoSegment->setChecked(!manual);
    m_manualSegment->setEnabled(!busy);
    m_autoSegment->setEnabled(!busy);
    m_scopePicker->setCurrentIndex(m_scopePicker->findData(int(m_scope)));
    m_scopePicker->setEnabled(!busy);
    m_countryItem->setEnabled(!busy);
    m_autoControls->setVisible(!manual);
    m_targetPicker->setEnabled(!autoRunning);
    m_targetStepper->setEnabled(!autoRunning);
    m_trackIdErrorLabel->setVisible(!manual && m_autoTrackIdError.has_value());
    m_trackIdErrorLabel->setText(m_autoTrackIdError.value_or(QString()));

    if (!manual && autoRunning) {
        m_actionButton->setText(tr("Cancel"));
        m_actionButton->setIcon(symbols::icon(QStringLiteral("stop.circle"), ColorRole::Primary));
        m_actionButton->setEnabled(true);
    } else if (!manual) {
        m_actionButton->setText(tr("Auto-find %1").arg(m_targetCount));
        m_actionButton->setIcon(symbols::icon(QStringLiteral("wand.and.stars"), ColorRole::Primary));
        m_actionButton->setEnabled(seedCount > 0);
    } else {
        const bool running = s && std::holds_alternative<SuggestionPhase::Running>(s->phase());
        m_actionButton->setText(running ? tr("Fetching…") : m_hasLoaded ? tr("Refresh") : tr("Fetch suggestions"));
        m_actionButton->setIcon(running ? QIcon() : symbols::icon(QStringLiteral("sparkles"), ColorRole::Purple));
        m_actionButton->setEnabled(seedCount > 0 && !running);
    }
    m_mainStack->setCurrentIndex(manual ? 0 : 1);
    m_manualPane->render(s, m_selected, seedCount, m_country);
    m_autoPane->render(s, m_targetCount);
    renderFooter();
}

void KeywordSuggestionBatchSheet::renderFooter()
{
    const bool manual = m_mode == Mode::manual;
    const KeywordSuggestionBatchService* s = service();
    const qsizetype acceptedCount = s ? s->autoAccepted().size() : 0;
    m_footer->resultLine()->setToolTip(
        manual ? tr("Some terms you picked are already tracked under this storefront — they were skipped.")
               : tr("Some accepted terms are already tracked under this storefront — they were skipped."));
    m_footer->showLines(m_addResultMessage,
                        manual ? tr("%1 selected").arg(m_selected.size()) : tr("%1 accepted").arg(acceptedCount));
    QPushButton* add = m_footer->addButton();
    if (manual) {
        add->setText(tr("Add %1 to keywords").arg(m_selected.size()));
        add->setEnabled(!m_selected.isEmpty());
    } else {
        add->setText(isAutoRunning() ? tr("Add as they come") : tr("Add %1 to keywords").arg(acceptedCount));
        add->setEnabled(acceptedCount > 0);
    }
}
