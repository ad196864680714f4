#include "keywords/suggestions/views/KeywordSuggestionBatchSheet.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/workspace/KeywordGauges.h"
#include "keywords/suggestions/SuggestionRules.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "nav/holders/SuggestionBatchHolder.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "settings/KeywordCountryChoices.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr KeywordTarget kMinTargetChoices[] = {KeywordTarget::easyWin, KeywordTarget::hiddenGem,
                                               KeywordTarget::sweetSpot, KeywordTarget::goodTarget,
                                               KeywordTarget::worthTrying};

// Halves away from zero, as the row's integers read.
qint64 rounded(double value)
{
    return std::llround(value);
}

QPushButton* segment(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The handle of one auto-find: cancelling it stops the track-id look-up from going on and the service's run.
struct KeywordSuggestionBatchSheet::AutoRun {
    bool cancelled = false;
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
    m_mainStack->addWidget(buildManualArea());
    m_mainStack->addWidget(buildAutoArea());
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
    m_actionButton->setAutoDefault(false);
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

    m_trackIdErrorLabel = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(),
                                              ColorRole::Red, TextStyle::Caption, controls);
    m_trackIdErrorLabel->setObjectName(QStringLiteral("trackIdError"));
    m_trackIdErrorLabel->setSelectable(true);
    column->addWidget(m_trackIdErrorLabel);
    return controls;
}

QWidget* KeywordSuggestionBatchSheet::buildManualArea()
{
    m_manualStack = new QStackedWidget(this);
    m_idleState = new EmptyStatePanel(QStringLiteral("sparkles"), tr("Ready when you are"), QString(), m_manualStack);
    m_idleState->setObjectName(QStringLiteral("batchIdleState"));
    m_manualStack->addWidget(m_idleState);

    auto* running = new QWidget(m_manualStack);
    auto* runningColumn = new QVBoxLayout(running);
    runningColumn->setSpacing(10);
    runningColumn->addStretch(1);
    m_manualBar = new QProgressBar(running);
    m_manualBar->setTextVisible(false);
    m_manualBar->setMaximumWidth(260);
    m_manualBar->setMaximumHeight(6);
    runningColumn->addWidget(m_manualBar, 0, Qt::AlignHCenter);
    m_manualProgress = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, running);
    m_manualProgress->setObjectName(QStringLiteral("manualProgressText"));
    runningColumn->addWidget(m_manualProgress, 0, Qt::AlignHCenter);
    runningColumn->addStretch(1);
    m_manualStack->addWidget(running);

    auto* error = new QWidget(m_manualStack);
    auto* errorColumn = new QVBoxLayout(error);
    errorColumn->setContentsMargins(16, 16, 16, 16);
    m_manualError = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), ColorRole::Red,
                                        TextStyle::Body, error);
    m_manualError->setObjectName(QStringLiteral("manualError"));
    m_manualError->setSelectable(true);
    errorColumn->addWidget(m_manualError);
    errorColumn->addStretch(1);
    m_manualStack->addWidget(error);

    auto* none = new EmptyStatePanel(QStringLiteral("checkmark.seal"), tr("No new suggestions"),
                                     tr("Nothing beyond what you already track. Try scanning more seed keywords first."),
                                     m_manualStack);
    none->setObjectName(QStringLiteral("noSuggestionsState"));
    m_manualStack->addWidget(none);

    auto* scroll = new QScrollArea(m_manualStack);
    scroll->setObjectName(QStringLiteral("suggestionList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    m_candidateCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, content);
    m_candidateCount->setObjectName(QStringLiteral("candidateCount"));
    head->addWidget(m_candidateCount);
    head->addStretch(1);
    auto* selectAllButton = new QPushButton(tr("Select all"), content);
    selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    selectAllButton->setAutoDefault(false);
    connect(selectAllButton, &QPushButton::clicked, this, &KeywordSuggestionBatchSheet::selectAll);
    head->addWidget(selectAllButton);
    auto* clearButton = new QPushButton(tr("Clear"), content);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setAutoDefault(false);
    connect(clearButton, &QPushButton::clicked, this, &KeywordSuggestionBatchSheet::clearSelection);
    head->addWidget(clearButton);
    column->addLayout(head);
    m_suggestionRows = new QVBoxLayout;
    m_suggestionRows->setSpacing(0);
    column->addLayout(m_suggestionRows);
    column->addStretch(1);
    scroll->setWidget(content);
    m_manualStack->addWidget(scroll);

    auto* noSeeds = new EmptyStatePanel(
        QStringLiteral("key.slash"), tr("No tracked keywords yet"),
        tr("Add a few terms first — suggestions are derived from apps currently ranking for them."), m_manualStack);
    noSeeds->setObjectName(QStringLiteral("noSeedsState"));
    m_manualStack->addWidget(noSeeds);
    return m_manualStack;
}

QWidget* KeywordSuggestionBatchSheet::buildAutoArea()
{
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* line = new QWidget(area);
    auto* lineColumn = new QVBoxLayout(line);
    lineColumn->setContentsMargins(16, 10, 16, 10);
    m_autoLine = new SymbolTextLabel(QString(), QString(), ColorRole::Secondary, TextStyle::Caption, line);
    m_autoLine->setObjectName(QStringLiteral("autoProgressLine"));
    lineColumn->addWidget(m_autoLine);
    m_gathering = new QWidget(line);
    auto* gatheringRow = new QHBoxLayout(m_gathering);
    gatheringRow->setContentsMargins(0, 0, 0, 0);
    gatheringRow->setSpacing(6);
    gatheringRow->addWidget(new BusySpinner(m_gathering));
    gatheringRow->addWidget(styledLabel(tr("Gathering candidate keywords…"), TextStyle::Caption, ColorRole::Primary,
                                        m_gathering),
                            1);
    lineColumn->addWidget(m_gathering);
    m_scanning = new QWidget(line);
    auto* scanningColumn = new QVBoxLayout(m_scanning);
    scanningColumn->setContentsMargins(0, 0, 0, 0);
    scanningColumn->setSpacing(4);
    m_autoBar = new QProgressBar(m_scanning);
    m_autoBar->setTextVisible(false);
    m_autoBar->setMaximumHeight(6);
    scanningColumn->addWidget(m_autoBar);
    m_scanningText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_scanning);
    m_scanningText->setObjectName(QStringLiteral("autoScanningText"));
    scanningColumn->addWidget(m_scanningText);
    lineColumn->addWidget(m_scanning);
    column->addWidget(line);
    column->addWidget(horizontalDivider(area));

    m_acceptedStack = new QStackedWidget(area);
    m_acceptedEmpty = new EmptyStatePanel(QStringLiteral("wand.and.stars"), QString(), QString(), m_acceptedStack);
    m_acceptedEmpty->setObjectName(QStringLiteral("acceptedEmptyState"));
    m_acceptedStack->addWidget(m_acceptedEmpty);
    auto* scroll = new QScrollArea(m_acceptedStack);
    scroll->setObjectName(QStringLiteral("acceptedList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    m_acceptedRows = new QVBoxLayout;
    m_acceptedRows->setSpacing(0);
    rows->addLayout(m_acceptedRows);
    rows->addStretch(1);
    scroll->setWidget(content);
    m_acceptedStack->addWidget(scroll);
    column->addWidget(m_acceptedStack, 1);
    return area;
}

QWidget* KeywordSuggestionBatchSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 16, 16, 16);
    m_resultLine = new SymbolTextLabel(QStringLiteral("info.circle.fill"), QString(), ColorRole::Blue,
                                       TextStyle::Caption, footer);
    m_resultLine->setObjectName(QStringLiteral("addResultLine"));
    row->addWidget(m_resultLine);
    m_countLine = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, footer);
    m_countLine->setObjectName(QStringLiteral("footerCount"));
    row->addWidget(m_countLine);
    row->addStretch(1);
    m_closeButton = new QPushButton(tr("Close"), footer);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_closeButton);
    m_addButton = new QPushButton(footer);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setDefault(true);
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::manual)
            addSelected();
        else
            addAccepted();
    });
    row->addWidget(m_addButton);
    return footer;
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
            found = co_await provider->lookupApp(m_app.bundleId(), country);
        } catch (const keywords::KeywordProviderError& e) {
            failure = e.description();
        }
        if (!self || run->cancelled)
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
    m_autoTask->cancelled = true;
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
    if (m_mode == Mode::manual) {
        switch (m_manualStack->currentIndex()) {
        case 0: return m_idleState->description();
        case 5: return tr("No tracked keywords yet");
        case 1: return m_manualProgress->text();
        case 2: return m_manualError->text();
        case 3: return tr("No new suggestions");
        case 4: return m_candidateCount->text();
        default: return {};
        }
    }
    if (m_gathering->isVisibleTo(this))
        return tr("Gathering candidate keywords…");
    if (m_scanning->isVisibleTo(this))
        return m_scanningText->text();
    return m_autoLine->text();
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
    renderManual();
    renderAuto();
    renderFooter();
}

void KeywordSuggestionBatchSheet::renderManual()
{
    const KeywordSuggestionBatchService* s = service();
    const SuggestionPhase phase = s ? s->phase() : SuggestionPhase(SuggestionPhase::Idle{});
    if (const auto* running = std::get_if<SuggestionPhase::Running>(&phase)) {
        m_manualBar->setRange(0, int(std::max<qint64>(running->total, 1)));
        m_manualBar->setValue(int(running->done));
        m_manualProgress->setText(running->current ? tr("Scanning '%1' %2/%3…")
                                                         .arg(*running->current, QString::number(running->done),
                                                              QString::number(running->total))
                                                   : tr("Scanning %1/%2…").arg(running->done).arg(running->total));
        m_manualStack->setCurrentIndex(1);
    } else if (const auto* error = std::get_if<SuggestionPhase::Error>(&phase)) {
        m_manualError->setText(error->text);
        m_manualStack->setCurrentIndex(2);
    } else if (std::holds_alternative<SuggestionPhase::Done>(phase)) {
        const QList<KeywordSuggestion>& list = s->suggestions();
        if (list != m_shownSuggestions)
            rebuildSuggestionRows(list);
        for (auto* box : m_manualStack->findChildren<QCheckBox*>(QStringLiteral("suggestionCheck"))) {
            const QSignalBlocker quiet(box);
            box->setChecked(m_selected.contains(box->property("term").toString()));
        }
        m_candidateCount->setText(text::countedNoun(list.size(), tr("candidate")));
        m_manualStack->setCurrentIndex(list.isEmpty() ? 3 : 4);
    } else {
        const qsizetype seeds = suggestions::seedKeywords(m_app, m_scope == Scope::favoritesOnly).size();
        m_idleState->setDescription(tr("We'll aggregate candidate keywords from the top apps ranking for your %1 in %2.")
                                        .arg(text::countedNoun(seeds, tr("tracked term")), m_country.toUpper()));
        m_manualStack->setCurrentIndex(seeds > 0 ? 0 : 5);
    }
}

void KeywordSuggestionBatchSheet::rebuildSuggestionRows(const QList<KeywordSuggestion>& suggestions)
{
    m_shownSuggestions = suggestions;
    while (QLayoutItem* item = m_suggestionRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* content = m_suggestionRows->parentWidget();
    for (const KeywordSuggestion& suggestion : suggestions) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("suggestionRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 4, 16, 4);
        line->setSpacing(10);
        auto* box = new QCheckBox(suggestion.term, row);
        box->setObjectName(QStringLiteral("suggestionCheck"));
        box->setProperty("term", suggestion.term);
        const QString term = suggestion.term;
        connect(box, &QCheckBox::toggled, this, [this, term](bool on) {
            QSet<QString> selected = m_selected;
            if (on)
                selected.insert(term);
            else
                selected.remove(term);
            selectionEdited(selected);
        });
        line->addWidget(box);
        if (suggestion.score >= 2) {
            QLabel* score = styledLabel(tr("×%1").arg(suggestion.score), TextStyle::Caption2, ColorRole::Secondary, row);
            score->setObjectName(QStringLiteral("scoreChip"));
            score->setToolTip(
                tr("Seen across %1 seed keywords: %2")
                    .arg(QString::number(suggestion.score), suggestion.sources.join(QStringLiteral(", "))));
            line->addWidget(score);
        }
        line->addStretch(1);
        const QString firstTwo = suggestion.sources.mid(0, 2).join(QStringLiteral(", "));
        const QString summary = suggestion.sources.size() >= 3
                                    ? tr("%1 +%2 more").arg(firstTwo, QString::number(suggestion.sources.size() - 2))
                                    : firstTwo;
        QLabel* sources = styledLabel(summary, TextStyle::Caption, ColorRole::Tertiary, row);
        sources->setObjectName(QStringLiteral("sourcesSummary"));
        line->addWidget(sources);
        m_suggestionRows->addWidget(row);
    }
}

void KeywordSuggestionBatchSheet::renderAuto()
{
    const KeywordSuggestionBatchService* s = service();
    const SuggestionAutoPhase phase = s ? s->autoPhase() : SuggestionAutoPhase(SuggestionAutoPhase::Idle{});
    const bool gathering = std::holds_alternative<SuggestionAutoPhase::GatheringCandidates>(phase);
    const auto* scanning = std::get_if<SuggestionAutoPhase::Scanning>(&phase);
    m_gathering->setVisible(gathering);
    m_scanning->setVisible(scanning != nullptr);
    m_autoLine->setVisible(!gathering && !scanning);
    m_autoLine->setSelectable(false);
    if (scanning) {
        m_autoBar->setRange(0, m_targetCount);
        m_autoBar->setValue(int(std::min<qint64>(scanning->accepted, m_targetCount)));
        QString line = tr("%1 accepted · %2 of %3 candidates tested")
                           .arg(scanning->accepted)
                           .arg(scanning->tested)
                           .arg(scanning->totalCandidates);
        if (scanning->current)
            line = tr("%1 · scanning '%2'").arg(line, *scanning->current);
        m_scanningText->setText(line);
    } else if (const auto* done = std::get_if<SuggestionAutoPhase::Done>(&phase)) {
        m_autoLine->setContent(QStringLiteral("checkmark.circle.fill"),
                               tr("Done — %1 accepted from %2 candidates.").arg(done->accepted).arg(done->tested),
                               ColorRole::Green);
    } else if (const auto* cancelled = std::get_if<SuggestionAutoPhase::Cancelled>(&phase)) {
        m_autoLine->setContent(QStringLiteral("stop.circle.fill"),
                               tr("Cancelled — %1 accepted from %2 candidates.").arg(cancelled->accepted).arg(cancelled->tested),
                               ColorRole::Orange);
    } else if (const auto* error = std::get_if<SuggestionAutoPhase::Error>(&phase)) {
        m_autoLine->setContent(QStringLiteral("exclamationmark.triangle.fill"), error->text, ColorRole::Red);
        m_autoLine->setSelectable(true);
    } else if (!gathering) {
        m_autoLine->setContent(QString(), tr("Accepted keywords will appear below as they're found."),
                               ColorRole::Secondary);
    }

    const QList<AutoAcceptedCandidate> accepted = s ? s->autoAccepted() : QList<AutoAcceptedCandidate>();
    syncAcceptedRows(accepted);
    const bool running = gathering || scanning;
    m_acceptedEmpty->setTitle(running ? tr("Scanning…") : tr("Nothing accepted yet"));
    m_acceptedEmpty->setDescription(running ? tr("Candidates that meet your target quality will stream in here.")
                                            : tr("Set a minimum target and target count, then hit Auto-find."));
    m_acceptedStack->setCurrentIndex(accepted.isEmpty() ? 0 : 1);
}

void KeywordSuggestionBatchSheet::syncAcceptedRows(const QList<AutoAcceptedCandidate>& accepted)
{
    // The service only appends during a run and empties the list when one starts, so rows are appended in
    // order and rebuilt only after the list shrank.
    if (accepted.size() < m_acceptedShown) {
        while (QLayoutItem* item = m_acceptedRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_acceptedShown = 0;
    }
    QWidget* content = m_acceptedRows->parentWidget();
    for (qsizetype i = m_acceptedShown; i < accepted.size(); ++i) {
        const AutoAcceptedCandidate& candidate = accepted.at(i);
        auto* holder = new QWidget(content);
        holder->setObjectName(QStringLiteral("acceptedRow"));
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(16, 6, 16, 6);
        line->setSpacing(10);
        QLabel* term = styledLabel(candidate.term, TextStyle::Body, ColorRole::Primary, holder);
        term->setObjectName(QStringLiteral("acceptedTerm"));
        line->addWidget(term, 1);
        auto* chip = new TargetChip(candidate.target, holder);
        chip->setObjectName(QStringLiteral("targetChip"));
        line->addWidget(chip);
        const auto number = [holder](const QString& shown, ColorRole role, int width, const QString& name) {
            QLabel* label = styledLabel(shown, TextStyle::Caption, role, holder);
            label->setFont(textstyle::monospaced(TextStyle::Caption));
            label->setFixedWidth(width);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setObjectName(name);
            return label;
        };
        line->addWidget(number(tr("pop %1").arg(rounded(candidate.popularity)), ColorRole::Secondary, 60,
                               QStringLiteral("acceptedPopularity")));
        line->addWidget(number(tr("diff %1").arg(rounded(candidate.difficulty)), ColorRole::Secondary, 60,
                               QStringLiteral("acceptedDifficulty")));
        line->addWidget(candidate.rank ? number(tr("#%1").arg(*candidate.rank), ColorRole::Secondary, 48,
                                                QStringLiteral("acceptedRank"))
                                       : number(QStringLiteral("—"), ColorRole::Tertiary, 48,
                                                QStringLiteral("acceptedRank")));
        column->addLayout(line);
        column->addWidget(horizontalDivider(holder));
        m_acceptedRows->addWidget(holder);
    }
    m_acceptedShown = accepted.size();
}

void KeywordSuggestionBatchSheet::renderFooter()
{
    const bool manual = m_mode == Mode::manual;
    const KeywordSuggestionBatchService* s = service();
    const qsizetype acceptedCount = s ? s->autoAccepted().size() : 0;
    m_resultLine->setVisible(m_addResultMessage.has_value());
    m_resultLine->setText(m_addResultMessage.value_or(QString()));
    m_resultLine->setToolTip(
        manual ? tr("Some terms you picked are already tracked under this storefront — they were skipped.")
               : tr("Some accepted terms are already tracked under this storefront — they were skipped."));
    m_countLine->setVisible(!m_addResultMessage);
    m_countLine->setText(manual ? tr("%1 selected").arg(m_selected.size()) : tr("%1 accepted").arg(acceptedCount));
    if (manual) {
        m_addButton->setText(tr("Add %1 to keywords").arg(m_selected.size()));
        m_addButton->setEnabled(!m_selected.isEmpty());
    } else {
        m_addButton->setText(isAutoRunning() ? tr("Add as they come") : tr("Add %1 to keywords").arg(acceptedCount));
        m_addButton->setEnabled(acceptedCount > 0);
    }
}
