/*
 * Lets the user write release notes in one locale, have them translated into chosen targets and
 * apply the results to the app's locales. The text, choices, results and run state live in
 * WhatsNewDraft; the controls here send it the user's actions and are redrawn from it. Its changed
 * signal, a model change or a push run of this app leads to refresh(), which updates the fixed
 * controls at once and queues rebuildTargets() and rebuildResults() for the next turn of the event
 * loop. Those two compare a snapshot of what they last drew and stop when nothing differs.
 */
#include "releases/views/WhatsNewTab.h"

#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "nav/AppIntent.h"
#include "nav/AppNavigationModel.h"
#include "nav/holders/AIHolder.h"
#include "nav/holders/WorkspaceDrafts.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "releases/ReleasesRules.h"
#include "releases/WhatsNewDraft.h"
#include "sync/push/PushService.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"
#include "workspace/FrameCounts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A row that gives `widget` the width up to its maximum and centres it in what is left.
QHBoxLayout* centred(QWidget* widget)
{
    // The factor of 1000 against 1 and 1 gives the widget nearly the whole row until its maximum
    // width stops it. With a maximum of 460 in a row of 800, the remaining 340 falls to the two
    // stretches, about 170 on each side.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

// The three steps of the workflow under their heading, shown until the first translations arrive.
QWidget* buildInstructions(const QString& sourceLocale, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("instructions"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(14);
    column->addWidget(new SymbolLabel(QStringLiteral("character.book.closed"), ColorRole::Secondary,
                                      TextStyle::LargeTitle, block),
                      0, Qt::AlignHCenter);
    // A free function has no tr() of its own; going through WhatsNewTab keeps these strings in
    // that class's translation context.
    QLabel* title = styledLabel(WhatsNewTab::tr("Translate release notes to every locale"), TextStyle::Title3,
                                ColorRole::Primary, block, QFont::Bold);
    title->setObjectName(QStringLiteral("instructionsTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    QLabel* line = styledLabel(WhatsNewTab::tr("Write your What's New once, and Quorvix fans it out to every market."),
                               TextStyle::Callout, ColorRole::Secondary, block);
    line->setObjectName(QStringLiteral("instructionsLine"));
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    line->setMaximumWidth(460);
    column->addLayout(centred(line));

    auto* steps = new QWidget(block);
    steps->setMaximumWidth(520);
    auto* stepColumn = new QVBoxLayout(steps);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(8);
    // With no source locale, the first step says "the source locale" in place of a code such as
    // en-US.
    const QString source = sourceLocale.isEmpty() ? WhatsNewTab::tr("the source locale") : sourceLocale;
    // The order here is the order shown: the loop numbers the steps as it goes, so moving an entry
    // renumbers it.
    const QList<std::tuple<QString, QString, QString>> texts = {
        {QStringLiteral("text.alignleft"), WhatsNewTab::tr("Paste release notes"),
         WhatsNewTab::tr("In the left pane — or click \"Use current\" to load what's already on %1.").arg(source)},
        {QStringLiteral("checklist"), WhatsNewTab::tr("Pick target locales"),
         WhatsNewTab::tr("Below the editor. Defaults to every other locale on this app — uncheck any you want to skip.")},
        {QStringLiteral("wand.and.stars"), WhatsNewTab::tr("Click Translate"),
         WhatsNewTab::tr("AI generates a localized draft per target. Review here, then \"Apply all\" to write them into "
                         "each locale's What's New field.")},
    };
    int number = 0;
    for (const auto& [symbol, heading, body] : texts) {
        ++number;
        auto* step = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.18, 8}, steps);
        // Badge, heading and body are separate labels; this gives the step one name that reads as
        // a whole. The three-argument arg() fills its places in one pass, so a percent sign in the
        // heading or body is not taken for a placeholder.
        step->setAccessibleName(
            WhatsNewTab::tr("Step %1: %2 %3").arg(QString::number(number), text::sentence(heading), body));
        auto* stepRow = new QHBoxLayout(step);
        stepRow->setSpacing(12);
        auto* badge = new TintedPanel({ColorRole::Accent, 0.15, ColorRole::Accent, 0.0, 14}, step);
        badge->setFixedSize(28, 28);
        auto* badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        QLabel* digit = styledLabel(QString::number(number), TextStyle::Callout, ColorRole::Accent, badge, QFont::Bold);
        digit->setAlignment(Qt::AlignCenter);
        badgeRow->addWidget(digit);
        stepRow->addWidget(badge, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* headingRow = new QHBoxLayout;
        headingRow->setSpacing(6);
        headingRow->addWidget(new SymbolLabel(symbol, ColorRole::Secondary, TextStyle::Caption, step));
        headingRow->addWidget(styledLabel(heading, TextStyle::Callout, ColorRole::Primary, step, QFont::DemiBold));
        headingRow->addStretch(1);
        text->addLayout(headingRow);
        QLabel* bodyLabel = styledLabel(body, TextStyle::Caption, ColorRole::Secondary, step);
        bodyLabel->setWordWrap(true);
        text->addWidget(bodyLabel);
        stepRow->addLayout(text, 1);
        stepColumn->addWidget(step);
    }
    column->addLayout(centred(steps));
    return block;
}

} // namespace

// Builds the lasting controls once, several of them without text or state, connects them to the
// draft and lets refresh() fill them in. The draft is not owned here: it is looked up by context
// and app, so a tab built later for the same app can take up the typed text and the results.
WhatsNewTab::WhatsNewTab(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent)
    : QWidget(parent),
      m_app(app),
      m_context(context),
      m_nav(nav),
      m_ai(new AIHolder(this)),
      m_draft(&WorkspaceDrafts::of(context, app).whatsNew())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left pane: source, notes, targets, and the Translate bar fixed below them.
    auto* left = new QWidget(this);
    // The panes share the width 2 to 3 within these bounds: of 1000 the left pane gets about 400,
    // of 1400 it stops at 460, and of 700 it is kept at 320 rather than 280.
    left->setMinimumWidth(320);
    left->setMaximumWidth(460);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    auto* scroll = new QScrollArea(left);
    scroll->setAccessibleName(tr("Release notes to translate"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    // Pages: Tab walks their controls and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(14, 14, 14, 14);
    formColumn->setSpacing(10);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(new SymbolLabel(QStringLiteral("flag"), ColorRole::Secondary, TextStyle::Body, form));
    sourceRow->addWidget(styledLabel(tr("Source locale"), TextStyle::Body, ColorRole::Primary, form));
    sourceRow->addStretch(1);
    m_source = new QComboBox(form);
    m_source->setObjectName(QStringLiteral("sourceLocale"));
    m_source->setMaximumWidth(200);
    // Emoji flags measure narrower than they draw, so the code would be cut short at the natural width.
    m_source->setMinimumWidth(120);
    sourceRow->addWidget(m_source);
    formColumn->addLayout(sourceRow);

    auto* notesHeader = new QHBoxLayout;
    QLabel* notesLabel = styledLabel(tr("Release notes"), TextStyle::Body, ColorRole::Primary, form);
    notesHeader->addWidget(notesLabel);
    notesHeader->addStretch(1);
    m_counter = new CharacterCounter(form);
    notesHeader->addWidget(m_counter);
    m_useCurrent = new QPushButton(tr("Use current"), form);
    m_useCurrent->setObjectName(QStringLiteral("useCurrent"));
    m_useCurrent->setToolTip(
        tr("Load the What's New currently set on the source locale. Replaces any text you've typed here."));
    notesHeader->addWidget(m_useCurrent);
    formColumn->addLayout(notesHeader);

    m_editor = new PlainTextField(form);
    m_editor->setObjectName(QStringLiteral("sourceText"));
    m_editor->setMinimumHeight(180);
    // The buddy ties the label to the editor, so assistive tools can name a field that has no
    // caption of its own.
    notesLabel->setBuddy(m_editor);
    formColumn->addWidget(m_editor);
    formColumn->addWidget(horizontalDivider(form));

    auto* targetsHeader = new QHBoxLayout;
    m_targetChipPanel = new TintedPanel({ColorRole::Accent, 0.1, ColorRole::Accent, 0.35, 10}, form);
    m_targetChipPanel->setObjectName(QStringLiteral("targetChipPanel"));
    auto* chipRow = new QHBoxLayout(m_targetChipPanel);
    chipRow->setContentsMargins(8, 3, 8, 3);
    chipRow->setSpacing(4);
    m_targetChipSymbol = new SymbolLabel(QStringLiteral("checklist"), ColorRole::Accent, TextStyle::Caption,
                                         m_targetChipPanel);
    chipRow->addWidget(m_targetChipSymbol);
    m_targetChip = styledLabel(QString(), TextStyle::Caption, ColorRole::Accent, m_targetChipPanel);
    m_targetChip->setObjectName(QStringLiteral("targetChip"));
    chipRow->addWidget(m_targetChip);
    targetsHeader->addWidget(m_targetChipPanel);
    targetsHeader->addStretch(1);
    auto* all = new QPushButton(tr("All"), form);
    all->setObjectName(QStringLiteral("allTargets"));
    auto* clear = new QPushButton(tr("Clear"), form);
    clear->setObjectName(QStringLiteral("clearTargets"));
    targetsHeader->addWidget(all);
    targetsHeader->addWidget(clear);
    formColumn->addLayout(targetsHeader);
    m_targets = new QWidget(form);
    m_targets->setObjectName(QStringLiteral("targetGrid"));
    // Installs itself as the layout of m_targets. rebuildTargets() casts that layout back to
    // FlowLayout without a check, so another layout type here needs a change there.
    new FlowLayout(6, m_targets);
    formColumn->addWidget(m_targets);
    formColumn->addStretch(1);
    scroll->setWidget(form);
    leftColumn->addWidget(scroll, 1);
    leftColumn->addWidget(horizontalDivider(left));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    m_modelPicker = new ModelPicker(QString(), tr("Translate model"), OpenRouterModelStore::shared(), left);
    bar->addWidget(m_modelPicker);
    bar->addStretch(1);
    m_translate = new QPushButton(left);
    m_translate->setObjectName(QStringLiteral("translate"));
    m_translate->setDefault(true);
    bar->addWidget(m_translate);
    leftColumn->addLayout(bar);
    row->addWidget(left, 2);
    row->addWidget(verticalDivider(this));

    // Right pane: header, banner, error line and the results.
    auto* right = new QWidget(this);
    m_resultsColumn = new QVBoxLayout(right);
    m_resultsColumn->setContentsMargins(14, 10, 14, 10);
    m_resultsColumn->setSpacing(8);
    auto* resultsHeader = new QHBoxLayout;
    resultsHeader->addWidget(styledLabel(tr("Translations"), TextStyle::Headline, ColorRole::Primary, right));
    resultsHeader->addStretch(1);
    m_applyAll = new QPushButton(tr("Apply all to What's New"), right);
    m_applyAll->setObjectName(QStringLiteral("applyAll"));
    m_applyAll->setDefault(true);
    resultsHeader->addWidget(m_applyAll);
    m_resultsColumn->addLayout(resultsHeader);
    m_resultsColumn->addWidget(horizontalDivider(right));
    // Its text and visibility follow the draft's applyBanner() in refresh(); only the symbol and
    // colours are settled here.
    m_banner = new Banner({ColorRole::Green, 0.08, ColorRole::Green, 0, 0}, right);
    m_banner->setObjectName(QStringLiteral("applyBanner"));
    m_banner->setPadding(QMargins(10, 8, 10, 8), 8);
    m_banner->setTextStyle(TextStyle::Body);
    m_banner->setSymbolStyle(TextStyle::Body);
    m_banner->setMessage(QStringLiteral("checkmark.circle.fill"), QString(), ColorRole::Green);
    // A button reads "&" as a mnemonic marker; the doubled one shows the ampersand itself.
    m_reviewAndPush = new QPushButton(literalTitle(tr("Review & push")), m_banner);
    m_reviewAndPush->setObjectName(QStringLiteral("reviewAndPushIntent"));
    m_reviewAndPush->setToolTip(tr("Open the pre-push review with the locales that just changed."));
    m_banner->addAction(m_reviewAndPush);
    m_resultsColumn->addWidget(m_banner);
    m_error = new ErrorLine(right);
    m_error->setObjectName(QStringLiteral("errorMessage"));
    m_resultsColumn->addWidget(m_error);
    // A dozen translations are far taller than the pane: they scroll, each card at its whole height.
    m_resultsScroll = new QScrollArea(right);
    m_resultsScroll->setObjectName(QStringLiteral("resultsScroll"));
    m_resultsScroll->setAccessibleName(tr("Translations"));
    scrollpage::setUp(*m_resultsScroll);
    m_resultsScroll->setFrameShape(QFrame::NoFrame);
    m_resultsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_resultsScroll->setFocusPolicy(Qt::NoFocus);
    m_resultsColumn->addWidget(m_resultsScroll, 1);
    row->addWidget(right, 3);

    // activated comes from the user's choice, not from setCurrentIndex() or a refill, so refresh()
    // can move the selection without sending it back to the draft.
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        m_draft->chooseSourceLocale(m_source->itemData(index).toString());
    });
    // textChanged also fires when refresh() loads the draft's text into the editor. The flag keeps
    // that from being written back as if it had been typed.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_draft->setSourceText(m_editor->toPlainText());
    });
    connect(m_useCurrent, &QPushButton::clicked, this, &WhatsNewTab::useCurrent);
    connect(all, &QPushButton::clicked, m_draft, &WhatsNewDraft::selectAllTargets);
    connect(clear, &QPushButton::clicked, m_draft, &WhatsNewDraft::clearTargets);
    connect(m_modelPicker, &ModelPicker::selectionChanged, m_draft, &WhatsNewDraft::setModel);
    connect(m_translate, &QPushButton::clicked, this, [this] { m_draft->translateAll(); });
    connect(m_applyAll, &QPushButton::clicked, this, [this] { m_draft->applyAll(); });
    connect(m_reviewAndPush, &QPushButton::clicked, this, &WhatsNewTab::requestReviewAndPush);
    connect(m_draft, &WhatsNewDraft::changed, this, &WhatsNewTab::refresh);
    // refresh() also reads state outside the draft, such as the count of dirty locales, so a model
    // change must reach it too. It compares the locale menu, the editor's text and the two rebuilt
    // areas before redoing them, which keeps frequent calls cheap.
    connect(&m_context, &ModelContext::changed, this, &WhatsNewTab::refresh);
    connect(&PushRuns::shared(), &PushRuns::changed, this, [this](const QString& appAscId) {
        if (!m_app.isDeleted() && m_app.ascId() == appAscId)
            refresh();
    });
    // Has to come last, since it writes to the widgets made above.
    refresh();
}

WhatsNewTab::~WhatsNewTab() = default;

// The width is the layout's own, but the height is a fixed 560, the ideal that
// ReleasesView::shareHeight() aims for. Were it taken from the contents, the line between the
// panes could shift with the number of translations.
QSize WhatsNewTab::sizeHint() const
{
    return {QWidget::sizeHint().width(), 560};
}

void WhatsNewTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The draft outlives this tab; a service it already has (a run may be going on) stays.
    if (!m_draft->hasService()) {
        m_ai->ensureService(m_context);
        m_draft->setService(m_ai->sharedService());
    }
    // Runs at each show, even when the draft already had a service, and after it has been given
    // one.
    m_draft->prepare();
}

// The draft answers first: false ends the matter here, while true leads to the question below, and
// then replaceWithCurrent() does the loading only if the user agrees.
void WhatsNewTab::useCurrent()
{
    if (!m_draft->useCurrent())
        return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, tr("Replace the text you typed?"),
                                tr("Your draft will be replaced with the What's New currently saved on %1.")
                                    .arg(m_draft->sourceLocale()),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("replaceDraftQuestion"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* replace = box->addButton(tr("Replace with current What's New"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("replaceWithCurrentButton"));
    // Cancel has no handler of its own: the draft changes only through the other button.
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    SheetPresenter::markDefault(cancel);  // a stray Return keeps what was typed
    // The answer comes after this returns; the tab (and the box with it) may have gone by then, a pull or the app's
    // removal having ended meanwhile, and then nothing is replaced.
    connect(replace, &QPushButton::clicked, this, [this] { m_draft->replaceWithCurrent(); });
    SheetPresenter::of(this).present(box);
}

// This tab holds no link to the frame, so it leaves an intent for the app on the navigation model
// rather than opening the review itself.
void WhatsNewTab::requestReviewAndPush()
{
    m_nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::reviewAndPush, &m_app));
}

// Brings the fixed controls in line with the draft. Data runs one way here, from draft to widgets,
// and m_refreshing is raised meanwhile so the editor's signal is not taken for typing. The check
// for a deleted record comes before the flag is raised; an early return after it would leave the
// flag up and typed text would no longer reach the draft.
void WhatsNewTab::refresh()
{
    if (m_app.isDeleted())
        return;
    m_refreshing = true;
    const QStringList locales = m_draft->allLocales();
    // The codes the menu holds now, read from the item data because the visible text carries a
    // flag as well.
    QStringList listed;
    for (int i = 0; i < m_source->count(); ++i)
        listed << m_source->itemData(i).toString();
    // Rebuilt only when the codes change, so an open menu is not closed by an unrelated edit.
    if (listed != locales) {
        m_source->clear();
        for (const QString& code : locales)
            m_source->addItem(localeflag::flagEmoji(code) + QStringLiteral("  ") + code, code);
    }
    // indexOf() gives -1 for a source that is not among the locales, and the box then shows no
    // choice. A refill needs this line too, as clear() drops the selection.
    m_source->setCurrentIndex(int(locales.indexOf(m_draft->sourceLocale())));
    // The editor keeps its cursor unless the text really changed elsewhere ("Use current", a source switch).
    if (m_editor->toPlainText() != m_draft->sourceText())
        m_editor->setPlainText(m_draft->sourceText());
    // Counted as it would be sent: a note in which nothing reads counts nothing.
    const QString text = listingfield::sentText(ListingField::whatsNew, m_draft->sourceText());
    // Both lengths are handed over because they can differ: a party popper emoji is 2 UTF-16 units
    // in size() but one grapheme.
    m_counter->setCounts(text.size(), budget::limit(ListingField::whatsNew), text::graphemeCount(text));
    const std::optional<QString> saved = m_draft->currentSourceWhatsNew();
    // `saved` is tested before it is read. With no saved value, or a blank one, there is nothing
    // to load and the button is off.
    m_useCurrent->setEnabled(saved && !listingfield::isBlank(ListingField::whatsNew, *saved));
    // The chip goes quiet when nothing is chosen, so an empty choice does not look like a ready one.
    const ColorRole chipRole = m_draft->selectedTargets().isEmpty() ? ColorRole::Secondary : ColorRole::Accent;
    // Panel, symbol and text are three widgets, each given the role by itself; with one left out
    // the chip would show two colours.
    m_targetChipPanel->setLook({chipRole, 0.1, chipRole, 0.35, 10});
    m_targetChipSymbol->setRole(chipRole);
    tint::text(m_targetChip, chipRole);
    m_targetChip->setText(tr("%1 of %2 targets").arg(m_draft->selectedTargets().size()).arg(m_draft->targetCandidates().size()));
    accessibility::setName(*m_targetChip, tr("%1 of %2 target locales selected")
                                              .arg(m_draft->selectedTargets().size())
                                              .arg(m_draft->targetCandidates().size()));
    // Compared first, so a picker that already shows the draft's model is not set again and the
    // two cannot keep answering each other through selectionChanged.
    if (m_modelPicker->selection() != m_draft->model())
        m_modelPicker->setSelection(m_draft->model());
    m_translate->setText(m_draft->translateButtonText());
    // Turned off with the keyboard on it while the run goes on, it hands the keyboard to a named control of the
    // translator and takes it back once it can be pressed again (sheetkeyboard).
    m_translate->setEnabled(m_draft->canTranslate());
    // With no results there is nothing to apply and the button is hidden; with some, it stays
    // visible during a run but is off until the run has ended.
    m_applyAll->setVisible(!m_draft->results().isEmpty());
    m_applyAll->setEnabled(!m_draft->isRunning());
    // An empty optional hides the banner, and value_or() below then clears the old text.
    m_banner->setVisible(m_draft->applyBanner().has_value());
    m_banner->setText(m_draft->applyBanner().value_or(QString()));
    // Asked while a push of the app runs, the review would wait for it or be refused.
    m_reviewAndPush->setEnabled(framecounts::dirtyLocales(m_app) > 0 && !PushService::isPushing(&m_app));
    m_error->setVisible(m_draft->errorMessage().has_value());
    m_error->setText(m_draft->errorMessage().value_or(QString()));
    m_refreshing = false;
    scheduleRebuild();
}

void WhatsNewTab::scheduleRebuild()
{
    // A refresh can come from a target checkbox or an Apply button while it is still emitting; the rebuild
    // deletes it, so it waits for the signal to return.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered first, so a refresh that happens during the rebuild can queue the next one.
        m_rebuildQueued = false;
        if (m_app.isDeleted())
            return;
        rebuildTargets();
        rebuildResults();
    });
}

// Draws the grid of targets anew when something it shows has changed. The snapshot holds the
// values the cells are drawn from: candidates, choices, locales with results and the locale under
// way. A cell that is made to show anything more would go stale unless that value joined
// TargetsShown.
void WhatsNewTab::rebuildTargets()
{
    // Only the keys of the results are taken: a cell marks that a translation is there, not what
    // it says, so a changed text alone leaves the grid standing.
    TargetsShown shown{m_draft->targetCandidates(), m_draft->selectedTargets(), m_draft->results().keys(),
                       m_draft->currentLocale()};
    if (shown == m_targetsShown)
        return;
    m_targetsShown = std::move(shown);
    auto* flow = static_cast<FlowLayout*>(m_targets->layout());
    clearLayout(flow);
    for (const QString& code : m_draft->targetCandidates()) {
        auto* cell = new QWidget(m_targets);
        auto* cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->setSpacing(4);
        auto* box = new QCheckBox(localeflag::flagEmoji(code) + u' ' + code, cell);
        box->setObjectName(QStringLiteral("target-") + code);
        // Set before the connection is made, so showing the present choice is not reported as a
        // new one.
        box->setChecked(m_draft->selectedTargets().contains(code));
        connect(box, &QCheckBox::toggled, m_draft, [this, code](bool on) { m_draft->setTargetSelected(code, on); });
        cellRow->addWidget(box);
        // A result wins over the spinner: a locale that has one and is being translated again
        // keeps its check mark.
        if (m_draft->results().contains(code))
            cellRow->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), ColorRole::Green, TextStyle::Caption, cell));
        else if (m_draft->currentLocale() == code)
            cellRow->addWidget(new BusySpinner(cell));
        cellRow->addStretch(1);
        // A common least width lines up cells with short and long codes.
        cell->setMinimumWidth(150);
        flow->addWidget(cell);
    }
    // Made anew, after everything else: Tab takes them after All and Clear above them.
    focuschain::placeAfter(m_targets, focuschain::stopsIn(m_targets));
}

// Fills the right pane with one of three contents: a placeholder while a run has given nothing
// yet, the instructions when idle without results, or a card per result, even while the run goes
// on. The snapshot covers the progress text and the source locale too, since the placeholder and
// the instructions show them.
void WhatsNewTab::rebuildResults()
{
    ResultsShown shown{m_draft->results(), m_draft->appliedLocales(), m_draft->isRunning(), m_draft->progressText(),
                       m_draft->sourceLocale()};
    if (shown == m_resultsShown)
        return;
    m_resultsShown = std::move(shown);
    // Kept across the swap, so a reader halfway down is not thrown to the top when another
    // translation arrives.
    const int position = m_resultsScroll->verticalScrollBar()->value();
    m_results = new QWidget;
    m_results->setObjectName(QStringLiteral("results"));
    auto* column = new QVBoxLayout(m_results);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QMap<QString, QString>& results = m_draft->results();
    if (results.isEmpty() && m_draft->isRunning()) {
        column->addWidget(new EmptyStatePanel(QStringLiteral("character.book.closed"), tr("Translating…"),
                                              m_draft->progressText(), m_results));
    } else if (results.isEmpty()) {
        // Together with the stretch added after the branches, this centres the instructions in the
        // height of the pane.
        column->addStretch(1);
        column->addWidget(buildInstructions(m_draft->sourceLocale(), m_results));
    } else {
        // QMap walks its keys in order, so the cards stand by locale code, de-DE before fr-FR,
        // whatever order the translations came in; a late one may appear between two others.
        for (auto it = results.cbegin(); it != results.cend(); ++it) {
            // Code and text are copied for the Apply handler below: the click comes after this
            // loop, when the map may have changed, and it then applies the text this card shows.
            const QString code = it.key();
            const QString translated = it.value();
            const bool applied = m_draft->appliedLocales().contains(code);
            auto* card = new TintedPanel({std::nullopt, 1.0, applied ? ColorRole::Green : ColorRole::Secondary,
                                          applied ? 0.5 : 0.2, 10},
                                         m_results);
            card->setObjectName(QStringLiteral("result-") + code);
            auto* cardColumn = new QVBoxLayout(card);
            auto* first = new QHBoxLayout;
            first->setSpacing(8);
            first->addWidget(styledLabel(localeflag::flagEmoji(code), TextStyle::Body, ColorRole::Primary, card));
            first->addWidget(styledLabel(localenames::englishName(code), TextStyle::Headline, ColorRole::Primary, card));
            first->addWidget(styledLabel(code, TextStyle::Caption, ColorRole::Secondary, card));
            if (applied) {
                auto* mark = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), ColorRole::Green, TextStyle::Body, card);
                mark->setObjectName(QStringLiteral("applied"));
                mark->setAccessibleName(tr("Applied"));
                mark->setToolTip(tr("Applied to the What's New field — push from Markets to ship."));
                first->addWidget(mark);
            }
            first->addStretch(1);
            // Counted as it would be sent, like the source text, so the number can differ from the
            // length of the text drawn below.
            const QString counted = listingfield::sentText(ListingField::whatsNew, translated);
            first->addWidget(new CharacterCounter(counted.size(), budget::limit(ListingField::whatsNew),
                                                  text::graphemeCount(counted), card));
            // Applying stays possible after the first time, for instance when the field has been
            // edited since; only the wording changes.
            auto* apply = new QPushButton(applied ? tr("Re-apply") : tr("Apply"), card);
            apply->setObjectName(QStringLiteral("apply"));
            connect(apply, &QPushButton::clicked, this, [this, code, translated] { m_draft->applyOne(code, translated); });
            first->addWidget(apply);
            cardColumn->addLayout(first);
            auto* panel = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, card);
            auto* panelColumn = new QVBoxLayout(panel);
            panelColumn->setContentsMargins(8, 6, 8, 6);
            QLabel* body = styledLabel(translated, TextStyle::Body, ColorRole::Primary, panel);
            body->setObjectName(QStringLiteral("translation"));
            body->setWordWrap(true);
            // Lets the user copy part of a translation without applying it.
            body->setTextInteractionFlags(Qt::TextSelectableByMouse);
            panelColumn->addWidget(body);
            cardColumn->addWidget(panel);
            column->addWidget(card);
        }
    }
    column->addStretch(1);
    m_resultsScroll->setWidget(m_results);  // deletes the previous list
    // The new cards join the end of the tab order; this moves them to their place behind the
    // scroll area.
    focuschain::placeAfter(m_resultsScroll, focuschain::stopsIn(m_results));
    m_resultsScroll->verticalScrollBar()->setValue(position);
}
