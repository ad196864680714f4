/*
 * Lets the user pick target locales and runs the copying and translating of one locale's panels
 * into them. startRun() creates a PanelTranslationRun and hands it to m_runs, which can return an
 * app's current run by the app's id; attach() connects a run to finishLocale() and render(). The
 * sheet holds the selection, the completed codes and the errors, and render() derives the widgets
 * from these, the run and the panels in the context. Closing passes through reject() and end(),
 * which reports the result once.
 */
#include "previews/views/TranslateSheet.h"

#include "ai/core/PreviewAIService.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/PreviewSlot.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "previews/PanelCopies.h"
#include "previews/PanelTranslationRun.h"
#include "previews/TranslateTargets.h"
#include "ui/content/SheetPresenter.h"
#include "ui/content/SheetWork.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// app must not be null, as the initialisers already read from it. Its id is kept apart from the
// record so that panels and runs can be looked up without going through m_app. m_available is
// built from the member m_sourceLocale because the parameter has been moved from by then, so
// m_sourceLocale has to be declared before it.
TranslateSheet::TranslateSheet(AppRecord* app, QString sourceLocale, ModelContext& context,
                               std::shared_ptr<PreviewAIService> service, QString model, PanelTranslationRuns& runs,
                               QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_appAscId(app->ascId())
    , m_sourceLocale(std::move(sourceLocale))
    , m_context(context)
    , m_service(std::move(service))
    , m_model(std::move(model))
    , m_runs(runs)
    , m_available(translatetargets::available(*app, m_sourceLocale))
{
    setObjectName(QStringLiteral("translateSheet"));
    setWindowTitle(tr("Translate previews"));
    // Blocks the parent window and not the whole application, so another window can start a run on
    // the same app while this sheet is open.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(480, 460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(styledLabel(tr("Translate previews"), TextStyle::Title, ColorRole::Primary, this, QFont::Bold));
    // Left empty here because the sentence contains the panel count, which render() fills in and
    // keeps current.
    m_explanation = styledLabel(QString(), TextStyle::Body, ColorRole::Secondary, this);
    m_explanation->setObjectName(QStringLiteral("explanationLabel"));
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);

    auto* from = new QHBoxLayout;
    from->setSpacing(6);
    from->addWidget(styledLabel(tr("From"), TextStyle::Body, ColorRole::Secondary, this));
    QLabel* source = styledLabel(localenames::englishName(m_sourceLocale), TextStyle::Body, ColorRole::Primary, this,
                                 QFont::Bold);
    source->setObjectName(QStringLiteral("sourceLabel"));
    from->addWidget(source);
    from->addStretch();
    layout->addLayout(from);

    // Without targets buildTargets() is not called, and its widgets are never made. render() takes
    // a null m_badge as the sign of that and skips the whole target block.
    if (m_available.isEmpty()) {
        QLabel* notice = styledLabel(tr("No other locales available. Add a locale on the Markets tab first."),
                                     TextStyle::Body, ColorRole::Secondary, this);
        notice->setObjectName(QStringLiteral("noTargetsLabel"));
        notice->setContentsMargins(0, 8, 0, 8);
        layout->addWidget(notice);
    } else {
        layout->addWidget(buildTargets());
    }

    m_progressRow = new QWidget(this);
    auto* progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    progress->addWidget(new BusySpinner(m_progressRow));
    m_progressText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_progressRow);
    m_progressText->setObjectName(QStringLiteral("progressLabel"));
    progress->addWidget(m_progressText);
    progress->addStretch();
    layout->addWidget(m_progressRow);
    layout->addWidget(buildErrors());
    layout->addStretch();

    m_openButton = new QPushButton(this);
    m_openButton->setObjectName(QStringLiteral("openLocaleButton"));
    // Works the locale out again at the click with the function that also labels the button. Since
    // finishLocale() renders after each change to m_completed, the label and the locale opened
    // agree.
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (const auto code = translatetargets::openChoice(m_completed))
            end(*code);
    });
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Its text stays: closing is what it does, with or without a run to stop.
    m_work = new SheetWork(*this, nullptr);
    // Goes to this class's reject(), the way Escape and the window's own close button do, so
    // SheetWork is asked whichever way the user closes.
    connect(close, &QPushButton::clicked, this, &TranslateSheet::reject);
    m_translateSpinner = new BusySpinner(this);
    m_translateButton = new QPushButton(this);
    m_translateButton->setObjectName(QStringLiteral("translateButton"));
    SheetPresenter::markDefault(m_translateButton);
    tint::prominent(m_translateButton);
    connect(m_translateButton, &QPushButton::clicked, this, &TranslateSheet::startRun);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openButton);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(m_translateSpinner);
    buttons->addWidget(m_translateButton);
    layout->addLayout(buttons);

    // Panels the run writes, or the workspace adds meanwhile, change the "has panels" marks and the count.
    connect(&m_context, &ModelContext::changed, this, [this] { render(); });
    // A run may already be going for this app, for example one started in another window. This has
    // to come after the widgets are built, since attaching can call render().
    if (const auto running = m_runs.current(m_appAscId))
        attach(running);
    // Needed even after attach(), which renders only if the run already has outcomes.
    render();
}

TranslateSheet::~TranslateSheet() = default;

// Builds the selection badge, the All and Clear buttons, the scrolling list and the overwrite box.
// The widgets land in members that render() updates as one block.
QWidget* TranslateSheet::buildTargets()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(styledLabel(tr("Translate into"), TextStyle::Caption, ColorRole::Primary, block, QFont::Bold));
    header->addStretch();
    m_badge = new TintedPanel({ColorRole::Secondary, 0.12, ColorRole::Secondary, 0.35, 9}, block);
    m_badge->setObjectName(QStringLiteral("selectionBadge"));
    // Holds the badge to its natural size, so that the header row doesn't stretch it.
    m_badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* badgeLayout = new QHBoxLayout(m_badge);
    badgeLayout->setContentsMargins(6, 2, 6, 2);
    m_badgeText = new SymbolTextLabel(QStringLiteral("checklist"), QString(), ColorRole::Secondary, TextStyle::Caption,
                                      m_badge);
    // Digits of equal width keep the badge from jittering as the numbers change.
    QFont digits = textstyle::monospaced(textstyle::font(TextStyle::Caption));
    digits.setWeight(QFont::DemiBold);
    m_badgeText->textLabel()->setFont(digits);
    badgeLayout->addWidget(m_badgeText);
    header->addWidget(m_badge);
    m_allButton = new QPushButton(tr("All"), block);
    m_allButton->setObjectName(QStringLiteral("allButton"));
    m_clearButton = new QPushButton(tr("Clear"), block);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    header->addWidget(m_allButton);
    header->addWidget(m_clearButton);
    // Changes the set of codes and leaves the check boxes to render(), so the selection is stored
    // in one place.
    connect(m_allButton, &QPushButton::clicked, this, [this] {
        m_selected = QSet<QString>(m_available.cbegin(), m_available.cend());
        render();
    });
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        m_selected.clear();
        render();
    });
    column->addLayout(header);

    auto* scroll = new QScrollArea(block);
    scroll->setObjectName(QStringLiteral("targetList"));
    // Tab walks the locales' check boxes and the list follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scrollpage::setUp(*scroll);
    // This and the next settings follow scrollpage::setUp() so that they have the last word.
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(220);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rows = new QWidget(scroll);
    // Has to be installed on the rows widget before addRow() runs, which finds the parent for a
    // new row through this layout.
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    for (const QString& code : m_available)
        addRow(code);
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    m_rowsLayout->addStretch();
    scroll->setWidget(rows);
    column->addWidget(scroll);

    m_overwriteToggle = new QCheckBox(tr("Overwrite existing panels in target locales"), block);
    m_overwriteToggle->setObjectName(QStringLiteral("overwriteToggle"));
    // Set before the signal is connected, so that showing the starting value doesn't count as a
    // change.
    m_overwriteToggle->setChecked(m_overwrite);
    // Off keeps only captions: the run still replaces screenshots and design and removes unmatched panels.
    m_overwriteToggle->setToolTip(
        tr("If off, headlines and subheadlines already written in a target locale are kept. Either way, its panels "
           "get this locale's screenshots, colors, and positions, and its panels without a counterpart here are "
           "removed."));
    connect(m_overwriteToggle, &QCheckBox::toggled, this, [this](bool on) {
        // Remembered for the next run, and passed on at once to a run that is still going.
        m_overwrite = on;
        if (m_run && m_run->isRunning())
            m_run->setOverwriteExisting(on);
    });
    column->addWidget(m_overwriteToggle);
    return block;
}

// Builds one locale's line and stores its widgets in m_rows. The "has panels" text and the status
// mark are both created here; render() shows one of them at most.
void TranslateSheet::addRow(const QString& code)
{
    auto* row = new QWidget(m_rowsLayout->parentWidget());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    Row r{code};
    r.toggle = new QCheckBox(localenames::englishName(code), row);
    r.toggle->setObjectName(QStringLiteral("targetToggle_") + code);
    // The code is captured by copy, since the handler lives longer than the reference passed in.
    connect(r.toggle, &QCheckBox::toggled, this, [this, code](bool on) { setSelected(code, on); });
    line->addWidget(r.toggle);
    QLabel* codeLabel = styledLabel(code, TextStyle::Caption2, ColorRole::Secondary, row);
    codeLabel->setFont(textstyle::monospaced(textstyle::font(TextStyle::Caption2)));
    line->addWidget(codeLabel);
    line->addStretch();
    r.hasPanels = styledLabel(tr("has panels"), TextStyle::Caption2, ColorRole::Orange, row);
    r.hasPanels->setObjectName(QStringLiteral("hasPanelsLabel_") + code);
    line->addWidget(r.hasPanels);
    r.mark = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), ColorRole::Green, TextStyle::Body, row);
    r.mark->setObjectName(QStringLiteral("statusMark_") + code);
    line->addWidget(r.mark);
    m_rowsLayout->addWidget(row);
    m_rows.append(r);
}

// Built even when there are no target locales, because renderErrors() uses these widgets without a
// null check.
QWidget* TranslateSheet::buildErrors()
{
    m_errorBlock = new QWidget(this);
    m_errorBlock->setObjectName(QStringLiteral("errorBlock"));
    auto* column = new QVBoxLayout(m_errorBlock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_errorHeader = styledLabel(QString(), TextStyle::Caption, ColorRole::Red, m_errorBlock, QFont::Bold);
    m_errorHeader->setObjectName(QStringLiteral("errorHeaderLabel"));
    m_errorLines = new ErrorLine(QString(), ColorRole::Secondary, TextStyle::Caption2, m_errorBlock);
    m_errorLines->setObjectName(QStringLiteral("errorLinesLabel"));
    column->addWidget(m_errorHeader);
    column->addWidget(m_errorLines);
    return m_errorBlock;
}

// A finished run stays in m_run, so a non-null pointer alone doesn't mean that work is going on.
bool TranslateSheet::isRunning() const
{
    return m_run && m_run->isRunning();
}

// Reached when a check box is toggled outside render(), which blocks the boxes' signals while it
// sets them.
void TranslateSheet::setSelected(const QString& code, bool on)
{
    if (on)
        m_selected.insert(code);
    else
        m_selected.remove(code);
    render();
}

// Repeats the conditions that enable the button and also checks that the app still exists, since
// things may have changed after the last render.
void TranslateSheet::startRun()
{
    if (m_selected.isEmpty() || isRunning() || sourcePanelCount() == 0 || !m_app || m_app->isDeleted())
        return;
    // Shared ownership lets a run go on after the sheet has closed.
    auto run = std::make_shared<PanelTranslationRun>(m_context, m_service, m_app, m_sourceLocale, m_model);
    run->setOverwriteExisting(m_overwrite);
    // Has its counterpart in attach(), where the work is ended once the run stops.
    run->setStop(m_work->begin());
    // The signals are wired before it starts: a target can finish before start() returns.
    const auto previous = m_run;
    attach(run);
    if (!m_runs.start(run, m_selected)) {
        // Another window started one on this app meanwhile: show that one.
        run->disconnect(this);
        // Goes back to the earlier run, which may be null, and then prefers the one that is now
        // current for the app.
        m_run = previous;
        if (const auto running = m_runs.current(m_appAscId))
            attach(running);
    }
    render();
}

// Makes the run the one shown. m_run is set first because finishLocale() renders, and render()
// reads the run's state through it.
void TranslateSheet::attach(const std::shared_ptr<PanelTranslationRun>& run)
{
    m_run = run;
    // Signals sent before this moment are not repeated, so earlier results are replayed: if two
    // locales are done when the sheet opens, both get their marks at once.
    for (const PanelTranslationRun::Outcome& outcome : run->outcomes())
        finishLocale(outcome.locale, outcome.error);
    connect(run.get(), &PanelTranslationRun::localeFinished, this, &TranslateSheet::finishLocale);
    connect(run.get(), &PanelTranslationRun::progressChanged, this, &TranslateSheet::render);
    connect(run.get(), &PanelTranslationRun::runningChanged, this, &TranslateSheet::render);
    // The connection belongs to the run, so capturing a shared pointer in it would make the run
    // keep itself alive. The comparison with m_run ignores an earlier run that is still connected,
    // whose stopping must not end the work of the current one.
    connect(run.get(), &PanelTranslationRun::runningChanged, this, [this, run = std::weak_ptr(run)] {
        const auto held = run.lock();
        if (held && held == m_run && !held->isRunning())
            m_work->end();
    });
}

// Records a result and redraws. If a locale fails in one run and succeeds in the next, its code
// enters m_completed and leaves m_errors. A failure after an earlier success leaves the code in
// both, and markFor() is given both to decide on one mark.
void TranslateSheet::finishLocale(const QString& code, const std::optional<QString>& error)
{
    if (error) {
        m_errors.insert(code, *error);
    } else {
        m_completed.insert(code);
        m_errors.remove(code);
    }
    render();
}

// Closes the sheet and reports how: an empty code means it was simply closed, any other names the
// locale to open.
void TranslateSheet::end(const QString& openLocale)
{
    if (m_ended)
        return;
    // Set before the signal is sent, so a receiver that closes the sheet again can't cause a
    // second report.
    m_ended = true;
    emit completed(openLocale);
    // Opening a translated locale is no cancelling: the run goes on to the locales left.
    if (openLocale.isEmpty())
        QDialog::reject();
    else
        QDialog::accept();
}

// When mayClose() refuses, the sheet stays open. end() calls QDialog::reject() by its full name,
// as a plain call would come back here.
void TranslateSheet::reject()
{
    if (m_work->mayClose())
        end(QString());
}

// Counted afresh from the context on each call, so panels added or removed while the sheet is open
// are reflected.
qsizetype TranslateSheet::sourcePanelCount() const
{
    return panelcopies::galleryOf(panelcopies::appPanels(m_context, m_appAscId), m_sourceLocale).size();
}

// Several panels of one locale collapse into a single entry: three in one locale and two in
// another give a set of two.
QSet<QString> TranslateSheet::localesWithPanels() const
{
    QSet<QString> locales;
    for (const PreviewSlot* panel : panelcopies::appPanels(m_context, m_appAscId))
        locales.insert(panel->locale());
    return locales;
}

// Brings the widgets in line with the current state, and can be called at any time once they are
// built. It runs for context changes as well as for the run's signals and the user's clicks.
void TranslateSheet::render()
{
    const qsizetype panels = sourcePanelCount();
    const bool running = isRunning();
    m_explanation->setText(tr("Duplicates these %1 panels into the selected locales. Only the headline and "
                              "subheadline are translated — images, layout, colors, and positions are preserved "
                              "exactly.")
                               .arg(panels));

    if (m_badge) {
        const ColorRole role = m_selected.isEmpty() ? ColorRole::Secondary : ColorRole::Accent;
        m_badge->setLook({role, 0.12, role, 0.35, 9});
        m_badgeText->setContent(QStringLiteral("checklist"),
                                tr("%1 of %2").arg(m_selected.size()).arg(m_available.size()), role);
        m_badge->setAccessibleName(
            tr("%1 of %2 target locales selected").arg(m_selected.size()).arg(m_available.size()));
        // Comparing sizes is enough, because the codes that enter the selection come from
        // m_available.
        m_allButton->setEnabled(m_selected.size() != m_available.size());
        m_clearButton->setEnabled(!m_selected.isEmpty());
        // Gathered once before the loop, so the app's panels aren't walked again for each row.
        const QSet<QString> withPanels = localesWithPanels();
        for (const Row& row : m_rows) {
            // Without this, setChecked() would send toggled, and setSelected() would call render()
            // again in the middle of this loop. The blocker covers one row and is gone at the
            // next.
            const QSignalBlocker quiet(row.toggle);
            row.toggle->setChecked(m_selected.contains(row.code));
            const auto mark =
                translatetargets::markFor(row.code, m_completed, m_errors, withPanels.contains(row.code));
            row.hasPanels->setVisible(mark == translatetargets::Mark::hasPanels);
            row.mark->setVisible(mark == translatetargets::Mark::translated || mark == translatetargets::Mark::failed);
            // Rows with any other mark keep their old symbol, which doesn't matter because the
            // label has just been hidden.
            if (mark == translatetargets::Mark::translated) {
                row.mark->setSymbol(QStringLiteral("checkmark.circle.fill"));
                row.mark->setRole(ColorRole::Green);
                row.mark->setAccessibleName(tr("Translated"));
            } else if (mark == translatetargets::Mark::failed) {
                row.mark->setSymbol(QStringLiteral("exclamationmark.circle.fill"));
                row.mark->setRole(ColorRole::Red);
                row.mark->setAccessibleName(tr("Failed"));
            }
        }
    }

    // The row follows the running state, so the text of a finished run isn't shown although m_run
    // still holds that run.
    m_progressRow->setVisible(running);
    m_progressText->setText(m_run ? m_run->progress() : QString());
    renderErrors();

    const auto open = translatetargets::openChoice(m_completed);
    m_openButton->setVisible(open.has_value());
    if (open)
        m_openButton->setText(tr("Open %1").arg(localenames::englishName(*open)));

    m_translateSpinner->setVisible(running);
    m_translateButton->setText(running ? tr("Translating…") : tr("Translate"));
    // startRun() tests the same three conditions again before it does anything.
    m_translateButton->setEnabled(!m_selected.isEmpty() && !running && panels > 0);
}

// Shows one line per failed locale, its code followed by the message. With no errors the block is
// hidden, so a header counting zero is never seen.
void TranslateSheet::renderErrors()
{
    m_errorBlock->setVisible(!m_errors.isEmpty());
    m_errorHeader->setText(tr("%1 failed").arg(text::countedNoun(m_errors.size(), tr("locale"))));
    QStringList lines;
    // A QMap iterates its codes in ascending order already.
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        lines << it.key() + QStringLiteral(": ") + it.value();
    m_errorLines->setText(lines.join(u'\n'));
}
