/*
 * Runs a two-page dialog over a creation service reached through m_driver: one page picks codes,
 * the other reviews drafts, and the primary button starts the run that fits the page. The choices
 * live in m_state, and render() derives texts, visible page and buttons from it and from the
 * driver's phase. A primary run opens with m_work->begin(), is awaited in a coroutine and closes
 * in ended(), which tells a closed, a stopped and a finished run apart. Holder announcements reach
 * onHolderChanged(), which feeds the phase into the state. The sheet may be deleted during an
 * await, so a coroutine touches members afterwards only behind a QPointer test.
 */
#include "locales/views/AddLocaleSheet.h"

#include "ai/core/AIService.h"
#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "locales/views/LocaleCreationDriver.h"
#include "locales/views/LocalePickingPage.h"
#include "locales/views/LocaleReviewPage.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "nav/holders/PublishedHolder.h"
#include "nav/holders/SyncHolder.h"
#include "platform/system/WorkStop.h"
#include "ui/content/SheetPresenter.h"
#include "ui/content/SheetWork.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace addlocale;

namespace {

// Plain text is set because QLabel otherwise detects markup by itself and would interpret a string
// that happens to contain tags.
QLabel* label(const QString& text, TextStyle style, ColorRole role, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(textstyle::font(style));
    tint::text(made, role);
    return made;
}

} // namespace

// Header, pages and footer are built before the holders' signals are connected, since the slots
// write to most of those widgets without a null test. The services are asked for later, in
// setUp(), when the sheet is shown.
LocaleSheet::LocaleSheet(Store store, AppRecord& app, ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_profile(profileFor(store))
    , m_app(app)
    , m_context(context)
    , m_driver(LocaleCreationDriver::make(store, this))
{
    m_state.store = store;
    setWindowModality(Qt::WindowModal);
    setMinimumSize(540, 420);
    resize(760, 640);
    // Without this profile flag m_syncHolder stays null, so every use of it is preceded by a null
    // test.
    if (m_profile.syncNow)
        m_syncHolder = new SyncHolder(this);

    m_steps = new QStackedWidget(this);
    m_picking = new LocalePickingPage(m_profile, m_app, m_state, this);
    connect(m_picking, &LocalePickingPage::edited, this, &LocaleSheet::render);
    // The order of the two addWidget calls matters: picking becomes index 0 and review index 1,
    // the numbers render() passes to setCurrentIndex().
    m_steps->addWidget(m_picking);
    m_review = new LocaleReviewPage(m_profile, m_state, this);
    connect(m_review, &LocaleReviewPage::edited, this, &LocaleSheet::render);
    connect(m_review, &LocaleReviewPage::backClicked, this, &LocaleSheet::goBack);
    // The lambda drops the task retryFailed() returns. A QCoro task starts when called and runs on
    // without its handle, so nothing is cancelled by that.
    connect(m_review, &LocaleReviewPage::retryClicked, this, [this] { retryFailed(); });
    connect(m_review, &LocaleReviewPage::dropClicked, this, [this](const QString& code) {
        if (busy())
            return;
        dropLocale(m_state, code);
        render();
    });
    m_steps->addWidget(m_review);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_steps, 1);
    column->addWidget(horizontalDivider(this));
    // This call also creates m_work, which render() and reject() use unchecked, so it must stay in
    // the constructor.
    column->addWidget(buildFooter());

    connect(m_driver->holder(), &PublishedHolderBase::changed, this, &LocaleSheet::onHolderChanged);
    if (m_syncHolder)
        connect(m_syncHolder, &PublishedHolderBase::changed, this, &LocaleSheet::renderStatus);
    // A locale the app gains or loses changes what can be picked.
    connect(&m_context, &ModelContext::changed, this, [this](RecordTypes types) {
        if (types.contains(RecordType::Localization))
            render();
    });
}

// Covers a sheet destroyed without passing through done(), for instance together with its parent.
LocaleSheet::~LocaleSheet()
{
    m_driver->cancelDrafting();
}

// QDialog's accept() and reject() both end here. m_closed is set first so that ended(), if the run
// finishes while the object still exists, neither renders nor reports. Only drafting is cancelled
// here; a creation is governed by m_work.
void LocaleSheet::done(int result)
{
    m_closed = true;
    m_driver->cancelDrafting();
    QDialog::done(result);
}

// Cancel, Escape and the window's close button all arrive here, and m_work may refuse, in which
// case the sheet stays open. accept() goes straight to done() and does not ask.
void LocaleSheet::reject()
{
    if (m_work->mayClose())
        QDialog::reject();
}

AddLocaleSheet::AddLocaleSheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : LocaleSheet(Store::appStore, app, context, parent)
{
    setObjectName(QStringLiteral("addLocaleSheet"));
    setWindowTitle(tr("Add locales"));
}

AddPlayLocaleSheet::AddPlayLocaleSheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : LocaleSheet(Store::googlePlay, app, context, parent)
{
    setObjectName(QStringLiteral("addPlayLocaleSheet"));
    setWindowTitle(tr("Add Play locales"));
}

// Labels start empty and get their texts from render().
QWidget* LocaleSheet::buildHeader()
{
    auto* header = new QWidget(this);
    m_title = label(QString(), TextStyle::Title2, ColorRole::Primary, header);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    auto* chip = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 4}, header);
    m_stepChip = label(QString(), TextStyle::Caption, ColorRole::Secondary, chip);
    m_stepChip->setObjectName(QStringLiteral("stepChip"));
    m_stepChip->setFont(textstyle::monospaced(TextStyle::Caption));
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(6, 2, 6, 2);
    chipLayout->addWidget(m_stepChip);
    // This chip is made for each profile and merely hidden, so render() can set its text
    // unconditionally. The already-added chip below is made only when its profile flag is set,
    // which is why render() tests that pointer.
    chip->setVisible(m_profile.stepChip);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title);
    titleRow->addWidget(chip, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    m_subtitle = label(QString(), TextStyle::Caption, ColorRole::Secondary, header);
    m_subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    m_subtitle->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleRow);
    texts->addWidget(m_subtitle);

    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(texts, 1);
    if (m_profile.alreadyAddedChip) {
        m_alreadyAdded = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, header);
        m_alreadyAdded->setObjectName(QStringLiteral("alreadyAddedChip"));
        m_alreadyAddedText = label(QString(), TextStyle::Caption, ColorRole::Secondary, m_alreadyAdded);
        auto* chipRow = new QHBoxLayout(m_alreadyAdded);
        chipRow->setContentsMargins(8, 4, 8, 4);
        chipRow->setSpacing(4);
        chipRow->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::Caption,
                                           m_alreadyAdded));
        chipRow->addWidget(m_alreadyAddedText);
        layout->addWidget(m_alreadyAdded, 0, Qt::AlignTop);
    }
    if (m_profile.storeChip) {
        auto* store = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, header);
        store->setObjectName(QStringLiteral("storeChip"));
        auto* storeRow = new QHBoxLayout(store);
        storeRow->setContentsMargins(10, 4, 10, 4);
        storeRow->addWidget(new SymbolTextLabel(QStringLiteral("play.circle"), tr("Google Play"), ColorRole::Secondary,
                                                TextStyle::Caption, store));
        layout->addWidget(store, 0, Qt::AlignTop);
    }
    return header;
}

// Builds the progress row, the message row and the button row, and wires the buttons. The two
// status rows are shown or hidden by renderStatus().
QWidget* LocaleSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    m_progressRow = new QWidget(footer);
    m_progressRow->setObjectName(QStringLiteral("progressRow"));
    m_progressText = label(QString(), TextStyle::Caption, ColorRole::Primary, m_progressRow);
    m_progressText->setObjectName(QStringLiteral("progressLabel"));
    auto* progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    progress->addWidget(new BusySpinner(m_progressRow));
    progress->addWidget(m_progressText, 1);

    m_messageRow = new QWidget(footer);
    m_message = new ErrorLine(m_messageRow);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    m_syncNow = new QPushButton(m_messageRow);
    m_syncNow->setObjectName(QStringLiteral("syncNowButton"));
    m_syncNow->setToolTip(tr("Pull the latest appInfo + version ids from App Store Connect, then retry."));
    auto* message = new QHBoxLayout(m_messageRow);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(8);
    message->addWidget(m_message, 1, Qt::AlignTop);
    message->addWidget(m_syncNow, 0, Qt::AlignTop);
    connect(m_syncNow, &QPushButton::clicked, this, [this] { syncNow(); });

    m_summary = label(QString(), TextStyle::Caption, ColorRole::Secondary, footer);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setWordWrap(true);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_primary = new QPushButton(footer);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    tint::prominent(m_primary);
    SheetPresenter::markDefault(m_primary);
    // SheetWork takes the Cancel button, so that button has to exist first. Cancel is still
    // connected to reject() below, where m_work decides whether the sheet may close.
    m_work = new SheetWork(*this, cancel);
    connect(m_work, &SheetWork::changed, this, &LocaleSheet::render);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QPushButton::clicked, this, [this] { runPrimaryAction(); });

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_summary, 1);
    row->addWidget(cancel);
    row->addWidget(m_primary);
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(m_progressRow);
    layout->addWidget(m_messageRow);
    // count() is 2 here, after the progress and message rows, so the notice is given the place
    // just above the button row added next.
    m_work->placeNotice(layout, layout->count());
    layout->addLayout(row);
    return footer;
}

void LocaleSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The page pointer is null until the constructor has made it, so a resize before that is
    // passed over.
    if (m_picking)
        m_picking->fitOptions(width());
}

void LocaleSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Must precede render(), which reads the driver's service and the defaults setUp() fills in.
    setUp();
    render();
}

// The services are ensured at each show, because those calls stand before the m_setUp test. The
// defaults and the picking page's start happen at the first show only, so showing the sheet again
// keeps what the user chose.
void LocaleSheet::setUp()
{
    m_driver->ensureService(m_context);
    if (m_syncHolder)
        m_syncHolder->ensureService(m_context);
    if (m_setUp)
        return;
    m_setUp = true;
    // Only an empty value is filled in, so a source locale or model already in the state wins over
    // the default.
    if (m_state.sourceLocale.isEmpty())
        m_state.sourceLocale = m_app.primaryLocale();
    if (m_state.model.isEmpty())
        m_state.model = effectiveModel();
    m_picking->start(existing());
}

// Resolved anew at each call from the state's model and the context, so a run uses the choice as
// it stands when the button is pressed.
QString LocaleSheet::effectiveModel() const
{
    return AIService::effectiveModel(m_state.model, m_context);
}

// A deleted app counts as having no codes, which spares the callers from reading its
// localizations.
QStringList LocaleSheet::existing() const
{
    return m_app.isDeleted() ? QStringList() : existingCodes(m_app);
}

// Answers from the service's phase, not from m_work: a retry makes the sheet busy without m_work
// having begun a run.
bool LocaleSheet::busy() const
{
    return isBusy(m_driver->phase());
}

void LocaleSheet::onHolderChanged()
{
    const Phase phase = m_driver->phase();
    // Compared before handlePhase() is given m_state, because lastPhase is part of that state. An
    // announcement repeating the same phase is thus no delivery, and the cards with the user's
    // edits are left in place.
    const bool delivered = phase.kind == Phase::Kind::readyForReview && phase != m_state.lastPhase;
    if (handlePhase(m_state, phase) == Reaction::dismiss) {
        // A creation stopped by Cancel stays to say what it had made.
        if (!m_work->isStopped())
            accept();
        return;
    }
    // Drafts a run delivered replace what the cards show, even under the same codes.
    if (delivered)
        m_review->renewCards();
    render();
}

// Redraws the whole sheet from the current state and can be called at any time, even twice in a
// row. A deleted app leaves the last picture standing, since its record is no longer to be read.
void LocaleSheet::render()
{
    if (m_app.isDeleted())
        return;
    const bool reviewing = m_state.step == Step::reviewing;
    // The state is brought in line with the app's current codes before any text is derived from
    // it, so title, summary and button label agree. During review it is left alone, and the drafts
    // stay as they are.
    if (!reviewing)
        dropExisting(m_state, existing());
    m_title->setText(Text::title(m_profile, m_state));
    m_stepChip->setText(Text::stepChip(m_state));
    m_stepChip->setAccessibleName(Text::stepChipAccessible(m_state));
    m_subtitle->setText(Text::subtitle(m_profile, m_state));
    if (m_alreadyAdded) {
        const QStringList codes = existing();
        m_alreadyAdded->setVisible(!reviewing && !codes.isEmpty());
        m_alreadyAddedText->setText(Text::alreadyAdded(int(codes.size())));
        m_alreadyAdded->setToolTip(codes.join(QStringLiteral(", ")));
    }
    m_steps->setCurrentIndex(reviewing ? 1 : 0);
    // The first argument locks the cards. It stays true after Cancel has stopped a run, even when
    // the service is no longer busy.
    if (reviewing)
        m_review->render(busy() || m_work->isStopped(), m_driver->hasService());
    else
        m_picking->render(existing());
    renderStatus();
    // This local hides the free function isBusy() for the rest of the method, so a phase cannot be
    // tested with it below.
    const bool isBusy = busy();
    m_summary->setText(Text::footerSummary(m_profile, m_state));
    m_primary->setText(Text::primaryLabel(m_state, isBusy));
    m_primary->setEnabled(!Text::primaryDisabled(m_state, isBusy) && !m_work->isStopped());
}

// Kept apart from render() so that a change in the sync holder redraws only the footer's status
// and leaves pages and cards untouched.
void LocaleSheet::renderStatus()
{
    // A locale whose answer never came reads as a pull has settled it since, while the sheet is open.
    const Phase phase = followChecks(m_profile, m_driver->phase(), m_app);
    // Once a stopped run has ended, its notice is worded again from the codes it sent and the
    // phase as later checks have settled it. While the run is still going there is no final
    // outcome to state.
    if (m_work->isStopped() && !m_work->isRunning())
        m_work->restate(Text::stoppedCreation(m_profile, m_stoppedSent, phase));
    const QString text = Text::status(m_profile, m_state, phase);
    m_progressRow->setVisible(isBusy(phase));
    m_progressText->setText(isBusy(phase) ? text : QString());
    // A creation whose answer never came is told in the review it returned to; once Cancel has stopped the run, the
    // notice that says what became of it tells that and a failure, once.
    const bool notKnown = phase.kind == Phase::Kind::readyForReview && !phase.notKnown.isEmpty();
    // A finished creation is always told here. A failure or an unknown outcome is told here only
    // if Cancel did not stop the run: with "de" in notKnown and no stop, the row appears in
    // orange; after a stop it stays hidden and the notice speaks.
    const bool message = phase.kind == Phase::Kind::done
        || ((phase.kind == Phase::Kind::error || notKnown) && !m_work->isStopped());
    m_messageRow->setVisible(message);
    if (phase.kind == Phase::Kind::done)
        m_message->setContent(QStringLiteral("checkmark.circle.fill"), text, ColorRole::Green);
    else if (phase.kind == Phase::Kind::error)
        m_message->setContent(QStringLiteral("exclamationmark.triangle.fill"), text, ColorRole::Red);
    else if (notKnown)
        m_message->setContent(QStringLiteral("exclamationmark.triangle.fill"), text, ColorRole::Orange);
    // The button sits in the message row, so it also disappears when that row is hidden, whatever
    // this flag says.
    const bool offerSync = m_profile.syncNow && phase.kind == Phase::Kind::error && isMissingIdsError(phase.message);
    m_syncNow->setVisible(offerSync);
    bool syncing = false;
    if (m_syncHolder && m_syncHolder->hasService()) {
        // Both listing the apps and the running sync count as syncing. The button is then
        // disabled, so a second press cannot start another sync.
        const SyncService::Phase& sync = m_syncHolder->service()->phase();
        syncing = std::holds_alternative<SyncService::ListingApps>(sync)
            || std::holds_alternative<SyncService::Running>(sync);
    }
    m_syncNow->setText(syncing ? tr("Syncing…") : tr("Sync now"));
    m_syncNow->setIcon(syncing ? QIcon() : symbols::icon(QStringLiteral("arrow.clockwise")));
    m_syncNow->setEnabled(!syncing);
}

// Leaves the review at once when no draft was edited, otherwise asks first. The answer comes
// through the discard button's click, not as a result in this method.
void LocaleSheet::goBack()
{
    if (busy())
        return;
    if (!hasEditedDrafts(m_state)) {
        discard();
        return;
    }
    // One question at a time: the QPointer is non-null while the box exists and clears itself when
    // the box is deleted, after which Back can ask again.
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Discard your edits?"), tr("Discard your edits?"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("discardConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        tr("You've changed at least one draft. Going back drops every draft so the next Prepare can run clean."));
    QPushButton* keep = box->addButton(tr("Keep editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditingButton"));
    QPushButton* discardButton = box->addButton(tr("Discard edits"), QMessageBox::DestructiveRole);
    discardButton->setObjectName(QStringLiteral("discardEditsButton"));
    // Escape and Return both keep the edits; discarding takes a deliberate choice of the other
    // button.
    box->setEscapeButton(keep);
    SheetPresenter::markDefault(keep);
    connect(discardButton, &QPushButton::clicked, this, &LocaleSheet::discard);
    m_confirmation = box;
    SheetPresenter::of(this).present(box);
}

// The cards are renewed because the next drafts may come under the same codes, and old cards would
// still hold the discarded texts.
void LocaleSheet::discard()
{
    discardDrafts(m_state, existing());
    m_review->renewCards();
    render();
}

// Creates the ready drafts when reviewing, otherwise prepares drafts for the picked codes and, in
// one case, creates them straight away. Each path that calls m_work->begin() goes on to ended() if
// the sheet still exists; the early returns all come before begin().
QCoro::Task<> LocaleSheet::runPrimaryAction()
{
    // Repeats the conditions behind the button, since the app or the service may have changed
    // since the last render().
    if (!m_driver->hasService() || busy() || m_app.isDeleted() || m_work->isStopped())
        co_return;
    const QPointer<LocaleSheet> self(this);
    AppRecord* app = &m_app;
    const QString model = effectiveModel();
    QStringList created;  // the codes the creation sends
    if (m_state.step == Step::reviewing) {
        // A draft with nothing in it would become a listing of empty texts.
        const Drafts ready = readyDrafts(m_state);
        if (ready.isEmpty())
            co_return;
        const std::shared_ptr<WorkStop> stop = m_work->begin();
        // The codes are noted before the run starts, because ended() needs them for the stopped
        // notice whatever phase the run leaves behind.
        created = ready.keys();
        // startBatch() is given the codes to be translated, so a creation passes none, as does a
        // preparation without translation below.
        startBatch(m_state, {}, Run::create);
        co_await started(m_driver->create(ready, app, stop));
    } else {
        const QStringList codes = targets(m_state, existing());
        if (codes.isEmpty()) {
            render();
            co_return;
        }
        // True only with translation off and a profile that skips the review. With translation on
        // it is false for both stores, so translated drafts wait for the user.
        const bool createAtOnce = !m_state.autoTranslate && m_profile.createsWithoutReview;
        // One stop covers both halves of the run. translate() does not receive it, so it is tested
        // again before create() is called.
        const std::shared_ptr<WorkStop> stop = m_work->begin();
        startBatch(m_state, m_state.autoTranslate ? codes : QStringList(), Run::prepare);
        // No source locale means there is nothing to translate from, and the service prepares
        // empty drafts.
        const std::optional<QString> source
            = m_state.autoTranslate ? std::optional<QString>(m_state.sourceLocale) : std::nullopt;
        co_await started(m_driver->translate(codes, app, source, model));
        // The empty drafts go to creation before the sheet has read them, so the review never shows for them.
        if (self && createAtOnce && !stop->isStopped() && m_driver->phase().kind == Phase::Kind::readyForReview) {
            m_state.running = Run::create;
            // Read before create() is called, as the creation moves the phase on and its drafts
            // may no longer be there.
            created = m_driver->phase().drafts.keys();
            co_await m_driver->create(m_driver->phase().drafts, app, stop);
        }
    }
    if (self)
        ended(created);
}

// The order of the tests matters: a closed sheet may also be a stopped one, and must not be given
// a notice nobody can see.
void LocaleSheet::ended(const QStringList& created)
{
    // Closed by Cancel before anything lasting was sent: the run ended unwatched.
    if (m_closed) {
        m_work->end();
        return;
    }
    if (m_work->isStopped()) {
        // Kept beyond this call because renderStatus() words the notice again from it. It is empty
        // if Cancel came before any creation began.
        m_stoppedSent = created;
        m_work->end(Text::stoppedCreation(m_profile, created, followChecks(m_profile, m_driver->phase(), m_app)));
        return;
    }
    m_work->end();
    // Reads the phase the run ended in without waiting for the holder to announce it. If it was
    // announced already, the comparison with lastPhase keeps the cards from being renewed a second
    // time.
    onHolderChanged();
}

// Redrafts only the codes retryTargets() names and hands over the present drafts and errors along
// with them. It begins no run in m_work because nothing is created at the store; closing the sheet
// ends it through cancelDrafting().
QCoro::Task<> LocaleSheet::retryFailed()
{
    const QStringList codes = retryTargets(m_state);
    if (codes.isEmpty() || !m_driver->hasService() || busy() || m_app.isDeleted())
        co_return;
    const QPointer<LocaleSheet> self(this);
    startBatch(m_state, codes, Run::retry);
    co_await started(m_driver->retranslate(codes, m_state.reviewDrafts, m_state.reviewErrors, &m_app,
                                           m_state.sourceLocale, effectiveModel()));
    if (self)
        onHolderChanged();
}

// QCoro tasks start eagerly, so by the time this body runs the argument has already gone to its
// first suspension. Nothing may follow the await here, since the sheet can be deleted while it
// waits.
QCoro::Task<> LocaleSheet::started(QCoro::Task<> run)
{
    // The run has begun and published its first phase: the sheet shows it busy at once, before the holder's
    // announcement, so nothing can be pressed twice in between.
    render();
    co_await std::move(run);
}

// Pulls from the store and does no more: a failed creation is not repeated, the user presses the
// primary button again. Progress shows through the sync holder's changes.
QCoro::Task<> LocaleSheet::syncNow()
{
    if (!m_syncHolder || !m_syncHolder->hasService())
        co_return;
    // The coroutine's own shared_ptr keeps the service alive to the end of syncAll(), even if the
    // sheet and its holder go first.
    const std::shared_ptr<SyncService> sync = m_syncHolder->sharedService();
    co_await sync->syncAll();
}
