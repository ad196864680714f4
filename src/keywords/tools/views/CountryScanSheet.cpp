/*
 * Shows the dialog in which a user picks countries and a keyword scope, starts a country scan and
 * follows it. The picks live in m_selected and m_scope; the handlers change those and then call
 * refresh(), which brings the widgets into line. Showing the sheet runs prepare(), which sets up
 * the scan service and the first selection. cloneAndScan() hands copies of the picks to a
 * CountryScanRun, whose changed signal leads to refreshRun() and from there to refresh(). A run
 * that finishes closes the sheet; one that was stopped or failed leaves it open.
 */
#include "keywords/tools/views/CountryScanSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "nav/holders/ScanHolder.h"
#include "platform/text/LocaleFlag.h"
#include "ui/content/SheetPresenter.h"
#include "ui/content/SheetWork.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/AdaptiveGridLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace countryscan;

namespace {

// Country names are translated under the "CountryScan" context, not the one tr() uses inside the
// sheet, so the lookup has to name it.
QString countryName(const Country& country)
{
    return QCoreApplication::translate("CountryScan", country.name);
}

} // namespace

CountryScanSheet::CountryScanSheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(context)
    , m_scanHolder(new ScanHolder(this))
    , m_work(new SheetWork(*this, nullptr))
{
    setObjectName(QStringLiteral("countryScanSheet"));
    setWindowTitle(tr("Country scan"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 420);
    resize(720, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(2);
    header->addWidget(styledLabel(tr("Country scan"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    header->addWidget(styledLabel(tr("Clone your tracked keywords into other storefronts and scan them all at once."),
                                  TextStyle::Caption, ColorRole::Secondary, this));
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(16, 16, 16, 16);
    controls->setSpacing(8);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(12);
    scopeRow->addWidget(new QLabel(tr("Scope"), this));
    m_scopePicker = new QComboBox(this);
    m_scopePicker->setObjectName(QStringLiteral("scopePicker"));
    m_scopePicker->addItem(tr("Favorites only"), int(Scope::favoritesOnly));
    m_scopePicker->addItem(tr("All tracked keywords"), int(Scope::allKeywords));
    m_scopePicker->setMaximumWidth(260);
    // Connected only after the items are in: the first item added to an empty combo box becomes
    // current and emits this signal, and setScope() would then reach refresh() before the summary
    // label and the buttons exist.
    connect(m_scopePicker, &QComboBox::currentIndexChanged, this,
            [this](int index) { setScope(Scope(m_scopePicker->itemData(index).toInt())); });
    scopeRow->addWidget(m_scopePicker);
    scopeRow->addStretch();
    m_summary = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_summary->setObjectName(QStringLiteral("scanSummaryLabel"));
    m_summary->setToolTip(tr("Each scan is one request to iTunes Search and typically takes 1–2 seconds, so the total "
                             "time scales linearly. Stop anytime by closing this sheet."));
    scopeRow->addWidget(m_summary);
    controls->addLayout(scopeRow);

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(6);
    auto* all = new QPushButton(tr("All"), this);
    all->setObjectName(QStringLiteral("selectAllCountriesButton"));
    all->setToolTip(tr("Select every country in the list (%1 total)").arg(countries().size()));
    connect(all, &QPushButton::clicked, this, [this] {
        QSet<QString> codes;
        for (const Country& country : countries())
            codes.insert(QString::fromLatin1(country.code));
        setSelectedCountries(codes);
    });
    presetRow->addWidget(all);
    m_none = new QPushButton(tr("None"), this);
    m_none->setObjectName(QStringLiteral("selectNoCountriesButton"));
    connect(m_none, &QPushButton::clicked, this, [this] { setSelectedCountries({}); });
    presetRow->addWidget(m_none);
    auto* rule = verticalDivider(this);
    rule->setFixedHeight(14);
    presetRow->addWidget(rule);
    // The click handler and m_presetButtons both refer to the list's own entries instead of
    // copies, so the list behind presets() has to stay in place for as long as the sheet lives.
    for (const Preset& preset : presets()) {
        auto* chip = new QPushButton(QCoreApplication::translate("CountryScan", preset.label), this);
        // Built from the untranslated label, so the name is the same in every language:
        // "English-speaking" gives "EnglishspeakingPresetButton".
        chip->setObjectName(QString::fromLatin1(preset.label).remove(u'-') + QStringLiteral("PresetButton"));
        connect(chip, &QPushButton::clicked, this, [this, &preset] { togglePreset(preset); });
        presetRow->addWidget(chip);
        m_presetButtons.append({chip, &preset});
    }
    presetRow->addStretch();
    controls->addLayout(presetRow);
    column->addLayout(controls);
    column->addWidget(horizontalDivider(this));

    // The grid: every storefront with the flag of its own country.
    auto* scroll = new QScrollArea(this);
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A frameless grid has nowhere to show focus; Tab walks the countries and the grid follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* gridPage = new QWidget(scroll);
    gridPage->setObjectName(QStringLiteral("countryGrid"));
    // As many columns as the width holds at 190 each, none wider than 260, so a wide sheet shows more countries
    // rather than stretching each name across the row.
    auto* grid = new AdaptiveGridLayout(190, 6, 6, gridPage);
    grid->setMaximumColumnWidth(260);
    grid->setContentsMargins(16, 16, 16, 16);
    for (const Country& country : countries()) {
        const QString code = QString::fromLatin1(country.code);
        auto* cell = new QWidget(gridPage);
        auto* cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->setSpacing(6);
        auto* box = new QCheckBox(localeflag::regionFlag(code) + u' ' + countryName(country), cell);
        box->setObjectName(code + QStringLiteral("CountryBox"));
        // The handler captures the code by value because the loop variable is gone by the time a
        // box is clicked. When the box already agrees with m_selected there is nothing to store,
        // and no refresh is needed.
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) {
            if (on == m_selected.contains(code))
                return;
            if (on)
                m_selected.insert(code);
            else
                m_selected.remove(code);
            refresh();
        });
        cellRow->addWidget(box);
        cellRow->addWidget(styledLabel(code.toUpper(), TextStyle::Caption2, ColorRole::Secondary, cell));
        cellRow->addStretch();
        grid->addWidget(cell);
        // Keyed by the same lower-case codes that m_selected holds; refresh() depends on this to
        // find the state of each box.
        m_boxes.insert(code, box);
    }
    scroll->setWidget(gridPage);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(8);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("scanProgressBar"));
    m_progress->setTextVisible(false);
    footer->addWidget(m_progress);
    m_caption = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_caption->setObjectName(QStringLiteral("scanProgressCaption"));
    footer->addWidget(m_caption);
    m_error = new ErrorLine(this);
    m_error->setObjectName(QStringLiteral("scanErrorLabel"));
    footer->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_stop = new QPushButton(tr("Stop"), this);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_stop->setToolTip(tr("Cancel the scan. Already-scanned countries keep their results."));
    // There is no run before the first start, hence the test. Stopping lets the pair under way
    // finish and leaves the sheet open, unlike the Close button, which goes through reject().
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->stop();
    });
    buttons->addWidget(m_stop);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    connect(m_close, &QPushButton::clicked, this, &CountryScanSheet::reject);
    buttons->addWidget(m_close);
    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("cloneAndScanButton"));
    SheetPresenter::markDefault(m_start);
    connect(m_start, &QPushButton::clicked, this, &CountryScanSheet::cloneAndScan);
    buttons->addWidget(m_start);
    footer->addLayout(buttons);
    column->addLayout(footer);

    // The seeds are the app's keywords as they are now (a favourite starred elsewhere counts at once).
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    connect(keywords, &RecordWatch::changed, this, &CountryScanSheet::refresh);
    // Both calls come last because they touch nearly every widget made above. refreshRun() also
    // gives Close and Start their captions, as they were created without one, and hides the
    // progress widgets while there is no run.
    refresh();
    refreshRun();
}

CountryScanSheet::~CountryScanSheet() = default;

// Runs for every show event, so a sheet that is shown again starts from the app's own countries
// and not from the earlier picks.
void CountryScanSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    prepare();
}

void CountryScanSheet::prepare()
{
    // cloneAndScan() does nothing without a service, so it has to be set up before the user can
    // press Start.
    m_scanHolder->ensureService(m_context, m_app);
    setSelectedCountries(preselection(m_app));
}

// Serves both the picker and direct callers. Setting the index from code emits currentIndexChanged
// and enters this method a second time; the index is then already right, no further signal follows
// and the recursion ends. m_scope is set first so that both passes see the new value.
void CountryScanSheet::setScope(Scope scope)
{
    m_scope = scope;
    m_scopePicker->setCurrentIndex(m_scopePicker->findData(int(scope)));
    refresh();
}

// Replaces the whole selection; the boxes are not touched here but follow in refresh().
void CountryScanSheet::setSelectedCountries(QSet<QString> codes)
{
    m_selected = std::move(codes);
    refresh();
}

QString CountryScanSheet::summaryText() const
{
    // Multiplies seeds by countries: 4 seeds in 3 countries make 12 scans, estimated at 18 s.
    return countryscan::summaryText(seedKeywords(m_app, m_scope).size(), m_selected.size());
}

bool CountryScanSheet::isRunning() const
{
    return m_run && m_run->isRunning();
}

void CountryScanSheet::togglePreset(const Preset& preset)
{
    // Decided before the loop, which changes the very set being tested. A partly picked group is
    // filled up first: if one of its countries is missing, a click adds that one, and only the
    // next click removes the whole group.
    const bool picked = presetSelected(preset, m_selected);
    for (const QString& code : preset.codes) {
        if (picked)
            m_selected.remove(code);
        else
            m_selected.insert(code);
    }
    refresh();
}

void CountryScanSheet::cloneAndScan()
{
    const QList<Keyword*> seeds = seedKeywords(m_app, m_scope);
    // Repeats the conditions of the Start button and adds two that the button does not show: a
    // scan service must exist and the app must not be deleted.
    if (isRunning() || !m_scanHolder->hasService() || m_selected.isEmpty() || seeds.isEmpty() || m_app.isDeleted())
        return;
    // Seeds and countries are taken now: changing them in the sheet changes only the next run.
    m_run = CountryScanRun::start(m_app, m_context, m_scanHolder->sharedService(), runTerms(seeds),
                                  runCountries(m_selected), m_work->begin());
    // Signals sent while start() was still executing came before this connection, so refreshRun()
    // is called once directly to pick up the state the run has by now.
    connect(m_run.get(), &CountryScanRun::changed, this, &CountryScanSheet::refreshRun);
    refreshRun();
}

// The Close button, the Escape key and the window's own close control all arrive here, since
// QDialog sends the latter two through reject().
void CountryScanSheet::reject()
{
    // Nothing of the run is lasting (what it stores is the app's own records, the pairs under way abandoned): the
    // sheet always closes at once.
    if (m_work->mayClose())
        QDialog::reject();
}

// Brings every widget that depends on the selection, the scope or the keywords up to date. It
// reads that state and never changes it, so it may be called at any time after construction.
void CountryScanSheet::refresh()
{
    m_summary->setText(summaryText());
    m_none->setEnabled(!m_selected.isEmpty());
    for (const auto& [chip, preset] : std::as_const(m_presetButtons)) {
        chip->setToolTip(presetSelected(*preset, m_selected)
                             ? tr("Click to remove these %1 countries from the selection.").arg(preset->codes.size())
                             : tr("Click to add these %1 countries to the selection.").arg(preset->codes.size()));
    }
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // m_selected decides and the box follows. Blocking the signals keeps setChecked() from
        // calling the toggled handler in the middle of the loop; the block ends with each pass.
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(m_selected.contains(it.key()));
    }
    const bool running = isRunning();
    const bool hasSeeds = !seedKeywords(m_app, m_scope).isEmpty();
    m_start->setEnabled(!running && !m_selected.isEmpty() && hasSeeds);
    // Only one reason is shown, the first that applies: a run under way, then an empty selection,
    // then no seeds.
    if (running)
        m_start->setToolTip(tr("Scan in progress — wait for it to finish or hit Cancel & close."));
    else if (m_selected.isEmpty())
        m_start->setToolTip(tr("Pick at least one country in the grid above to start scanning."));
    else if (!hasSeeds)
        m_start->setToolTip(tr("Add at least one keyword to your tracked list before scanning."));
    else
        m_start->setToolTip(tr("Clone the seed keywords into the selected countries and scan their ranks."));
}

// Follows the run: called once from the constructor without a run, once after a start, and then on
// each change the run reports.
void CountryScanSheet::refreshRun()
{
    const bool running = isRunning();
    // Closes the work that cloneAndScan() opened with begin(), as soon as the run is no longer
    // running. The second test covers calls with no work open, such as the one from the
    // constructor.
    if (!running && m_work->isRunning())
        m_work->end();
    m_stop->setVisible(running);
    // Qt reads a single "&" in a button's text as a shortcut marker, so captions that contain one
    // go through literalTitle().
    m_close->setText(running ? literalTitle(tr("Cancel & close")) : tr("Close"));
    m_close->setToolTip(running ? tr("Cancel the scan and close the sheet. Already-scanned countries keep their results.")
                                : tr("Close the sheet without starting a scan."));
    m_start->setText(running ? tr("Running…") : literalTitle(tr("Clone & scan")));
    // m_run is kept after its end, so the bar and caption go on showing how far the last run got.
    m_progress->setVisible(m_run != nullptr);
    m_caption->setVisible(m_run != nullptr);
    m_error->setVisible(m_run && !m_run->errorMessage().isEmpty());
    if (m_run) {
        const CountryScanRun::Progress& progress = m_run->progress();
        // The maximum is at least 1 because a range of 0 to 0 turns a QProgressBar into a busy
        // indicator.
        m_progress->setRange(0, int(std::max<qsizetype>(progress.total, 1)));
        m_progress->setValue(int(progress.done));
        // The three values go into one arg() call, which replaces all markers in a single pass.
        // With chained calls, a keyword such as "%2 off" would have its own "%2" replaced by the
        // count.
        if (m_run->waitingForApp())
            m_caption->setText(tr("Waiting for another scan of this app before '%1' — %2/%3")
                                   .arg(progress.current, QString::number(progress.done),
                                        QString::number(progress.total)));
        else
            m_caption->setText(tr("Scanning '%1' — %2/%3")
                                   .arg(progress.current, QString::number(progress.done),
                                        QString::number(progress.total)));
        m_error->setText(m_run->errorMessage());
    }
    refresh();
    // Only a full finish closes the sheet; after a failure it stays so that the error can be read.
    // accept() does not pass through reject(), and the work has already been ended above. A hidden
    // sheet is left alone.
    if (m_run && m_run->state() == CountryScanRun::State::finished && isVisible())
        accept();
}
